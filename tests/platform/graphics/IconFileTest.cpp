// The icon files the layer writes: every byte of a small icon, the picture and its alpha read back, the same
// bytes from every save of the same picture, and the limits of the format.
#include "platform/graphics/Bitmap.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// 3 x 2 pixels: opaque red, half-transparent green, clear blue on top; opaque white, black, clear grey below.
QImage SmallPicture()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 128));
    image.setPixel(2, 0, qRgba(0, 0, 255, 0));
    image.setPixel(0, 1, qRgba(255, 255, 255, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 255));
    image.setPixel(2, 1, qRgba(128, 128, 128, 0));
    return image;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

} // namespace

TEST(IconFile, EveryByteOfASmallIcon)
{
    TIcon icon;
    icon.SetImage(SmallPicture());
    const QByteArray file = icon.SaveToBytes();
    // Header, one directory entry, the image's header, 2 rows of 3 colour pixels and 2 mask rows of 4 bytes.
    ASSERT_EQ(file.size(), 6 + 16 + 40 + 24 + 8);
    struct Part
    {
        const char *name;
        int offset;
        QByteArray bytes;
    };
    const Part parts[] = {
        {"file header: reserved, icon, one image", 0, Bytes({0, 0, 1, 0, 1, 0})},
        {"entry: 3 x 2, no palette, 1 plane, 32 bits, 72 bytes at 22", 6,
         Bytes({3, 2, 0, 0, 1, 0, 32, 0, 72, 0, 0, 0, 22, 0, 0, 0})},
        // The image's height counts the mask's rows too; the size of the bits is colour plus mask.
        {"image header", 22, Bytes({40, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0,
                                    32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0})},
        {"bottom row first: white, black, clear grey", 62, Bytes({255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 0})},
        {"top row: red, half-green, clear blue", 74, Bytes({0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0})},
        // The third pixel of each row is clear; the rest of each 32-bit mask row is zero.
        {"mask rows, padding zero", 86, Bytes({0x20, 0, 0, 0, 0x20, 0, 0, 0})},
    };
    for (const Part &part : parts) {
        SCOPED_TRACE(part.name);
        EXPECT_EQ(file.mid(part.offset, part.bytes.size()), part.bytes);
    }
}

TEST(IconFile, AnIconReadsBackAndSavesTheSameBytes)
{
    // Opaque and clear pixels: the toolkit's reader takes a partly transparent pixel's colour as premultiplied.
    QImage picture(9, 3, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 0, 0));
    for (int x = 0; x < picture.width(); x += 2)
        picture.setPixel(x, x % 3, qRgba(20 * x, 255 - 20 * x, 7, 255));
    TIcon icon;
    icon.SetImage(picture);
    const QByteArray saved = icon.SaveToBytes();
    TIcon loaded;
    loaded.LoadFromBytes(saved);
    EXPECT_EQ(loaded.Image(), icon.Image()) << "colours and transparency come back";
    EXPECT_EQ(loaded.SaveToBytes(), saved) << "the icon read back saves the bytes it came from";
    // The same picture again, built in memory that held other bytes first.
    QImage copy(picture.size(), QImage::Format_ARGB32);
    copy.fill(qRgba(1, 2, 3, 4));
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            copy.setPixel(x, y, picture.pixel(x, y));
    TIcon other;
    other.SetImage(copy);
    EXPECT_EQ(other.SaveToBytes(), saved);
}

TEST(IconFile, SizesTheFormatCanAndCannotHold)
{
    struct Case
    {
        const char *name;
        QSize picture;
        QSize stored;
        int entryWidth, entryHeight; // the directory's bytes, 0 standing for 256
    };
    const Case cases[] = {
        {"the largest icon", {256, 256}, {256, 256}, 0, 0},
        {"wider than the format, scaled to fit", {512, 128}, {256, 64}, 0, 64},
        {"taller than the format, scaled to fit", {100, 400}, {64, 256}, 64, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.picture, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        TIcon saved;
        saved.SetImage(image);
        const QByteArray file = saved.SaveToBytes();
        ASSERT_GT(file.size(), 22);
        EXPECT_EQ(quint8(file[6]), c.entryWidth);
        EXPECT_EQ(quint8(file[7]), c.entryHeight);
        TIcon icon;
        icon.LoadFromBytes(file);
        EXPECT_EQ(QSize(icon.Width(), icon.Height()), c.stored);
        EXPECT_EQ(icon.Image().pixel(c.stored.width() / 2, c.stored.height() / 2), qRgba(10, 20, 30, 255));
    }
    EXPECT_TRUE(TIcon().SaveToBytes().isEmpty()) << "an empty icon writes nothing";
}
