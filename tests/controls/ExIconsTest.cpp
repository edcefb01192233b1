// The library's cursors, the icon clipboard format and icon handles made from the bytes of icon files.
#include "controls/ExIcons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// ---- a small icon file, written by hand ----

void PutWord(QByteArray &data, unsigned value)
{
    // Values are stored low byte first, as icon files need them: 0x0102 becomes the bytes 02 01.
    // Bits above the sixteenth are dropped.
    data.append(char(value & 0xFF));
    data.append(char((value >> 8) & 0xFF));
}

// The low word goes first, which together with PutWord gives little-endian order: 0x00010002 is
// written as 02 00 01 00.
void PutDWord(QByteArray &data, std::uint32_t value)
{
    PutWord(data, value & 0xFFFF);
    PutWord(data, value >> 16);
}

// One image of an icon file: a square of Size pixels, Pixel(x, y) giving a palette index (or an RGB value
// for 24 bits), Transparent(x, y) the AND mask.
struct IconImage
{
    // IconFile writes Size into single bytes for width and height, so it has to stay below 256.
    int Size = 8;
    int BitCount = 4;
    // This count goes only into the directory entry, while ColorsUsed goes into the bitmap header.
    // Nothing derives it from BitCount, so whoever changes the depth must set both: 16 with 4
    // bits, 2 with 1 bit, 0 with 24 bits.
    Byte ColorCount = 16;
    // Entries of the colour table as the header counts them; 0 is the full table of the depth.
    int ColorsUsed = 0;
    // May be shorter than the colour table; Bytes fills the remaining entries with black.
    std::vector<TColor> Palette;
    // Has no default and must be set before Bytes runs, because calling an empty std::function
    // throws.
    std::function<std::uint32_t(int x, int y)> Pixel;
    std::function<bool(int x, int y)> Transparent = [](int, int) { return false; };

    // Builds a header of 40 bytes, the colour table, the colour rows and then the mask rows. The
    // default 8 x 8 image with 16 colours takes 40 + 64 + 32 + 32 = 168 bytes.
    QByteArray Bytes() const
    {
        QByteArray data;
        // The header starts with its own length; the fields written up to the colour table add up
        // to exactly these 40 bytes.
        PutDWord(data, 40);
        PutDWord(data, std::uint32_t(Size));
        PutDWord(data, std::uint32_t(2 * Size)); // image and mask
        PutWord(data, 1);
        PutWord(data, unsigned(BitCount));
        // Compression, image size and the two resolutions. Zero compression means plain rows, and
        // for those the image size may stay zero.
        for (int i = 0; i < 4; ++i)
            PutDWord(data, 0);
        // A zero is written as it is, yet the loop below still writes the full table, since that
        // is what zero means to a reader.
        PutDWord(data, std::uint32_t(ColorsUsed));
        PutDWord(data, 0);
        // ColorsOf gives 0 for 24 bits, so a true-colour image gets no table and its rows follow
        // the header directly.
        for (int i = 0; i < (ColorsUsed ? ColorsUsed : ColorsOf(BitCount)); ++i) {
            const TColor c = i < int(Palette.size()) ? Palette[std::size_t(i)] : clBlack;
            // Table entries run blue, green, red and a reserved byte, the reverse of the order in
            // a TColor, whose lowest byte is red.
            data.append(char(GetBValue(c)));
            data.append(char(GetGValue(c)));
            data.append(char(GetRValue(c)));
            data.append(char(0));
        }
        // Packs one plane of pixels at the given depth. It serves the picture and the mask alike,
        // so both get the same row order and padding.
        const auto rows = [&](int bits, const std::function<std::uint32_t(int, int)> &value) {
            // Rows are padded to whole groups of four bytes: 8 mask pixels need 8 bits but take 4
            // bytes, while 8 pixels of 24 bits fill 24 bytes exactly.
            const int stride = BytesPerScanline(Size * bits);
            for (int y = Size - 1; y >= 0; --y) { // bottom-up
                QByteArray line(stride, '\0');
                for (int x = 0; x < Size; ++x) {
                    const std::uint32_t v = value(x, y);
                    if (bits == 24) {
                        line[x * 3] = char(GetBValue(v));
                        line[x * 3 + 1] = char(GetGValue(v));
                        line[x * 3 + 2] = char(GetRValue(v));
                    } else {
                        // The leftmost pixel sits in the highest bits. With 4 bits there are two
                        // pixels per byte, shifted by 4 for x = 0 and by 0 for x = 1; with 1 bit
                        // the first pixel is shifted by 7.
                        const int perByte = 8 / bits;
                        const int shift = 8 - bits * (x % perByte + 1);
                        // The pixel is merged with its neighbours already in the byte, so a value
                        // must fit into its bits or it would spill into the pixel on its left.
                        line[x / perByte] = char(line[x / perByte] | char(v << shift));
                    }
                }
                data.append(line);
            }
        };
        rows(BitCount, Pixel);
        // The mask has to follow the colour rows. A set bit marks a see-through pixel.
        rows(1, [&](int x, int y) { return Transparent(x, y) ? 1u : 0u; });
        return data;
    }
};

// Lays out a file header of 6 bytes, a directory entry of 16 bytes for each image and then the
// images. An empty list gives a file of just the 6 bytes.
QByteArray IconFile(const std::vector<IconImage> &images, unsigned type = 1)
{
    QByteArray data;
    PutWord(data, 0);
    PutWord(data, type);
    PutWord(data, unsigned(images.size()));
    // The images are built before the directory, because each entry records the length and
    // position of its image.
    std::vector<QByteArray> bodies;
    for (const IconImage &image : images)
        bodies.push_back(image.Bytes());
    // The first image starts behind the whole directory: at 6 + 16 = 22 with one image, at 38 with
    // two. If the first of two takes 168 bytes, the second starts at 206.
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        data.append(char(images[i].Size));
        data.append(char(images[i].Size));
        data.append(char(images[i].ColorCount));
        data.append(char(0));
        PutWord(data, 1);
        PutWord(data, unsigned(images[i].BitCount));
        PutDWord(data, std::uint32_t(bodies[i].size()));
        PutDWord(data, offset);
        offset += std::uint32_t(bodies[i].size());
    }
    // Must keep the order of the directory loop, as the offsets were summed in that order.
    for (const QByteArray &body : bodies)
        data.append(body);
    return data;
}

// 8 x 8, 16 colours: red left half, green right half, the top-left 2 x 2 see-through.
IconImage SixteenColours()
{
    // The depth, size and colour count are the defaults of IconImage. Only palette entries 0 to 2
    // are named, and the pixels use 1 and 2.
    IconImage image;
    image.Palette = {clBlack, clRed, clLime};
    image.Pixel = [](int x, int) { return x < 4 ? 1u : 2u; };
    image.Transparent = [](int x, int y) { return x < 2 && y < 2; };
    return image;
}

IconImage TrueColour(TColor color)
{
    IconImage image;
    image.BitCount = 24;
    image.ColorCount = 0;
    // The colour is captured by value because the function is called long after this parameter is
    // gone. Bytes takes the value apart into blue, green and red.
    image.Pixel = [color](int, int) { return std::uint32_t(color); };
    return image;
}

// Alpha is ignored, so the comparison is on colour alone.
TColor PixelOf(const TBitmap &bitmap, int x, int y)
{
    const QRgb p = bitmap.Image().pixel(x, y);
    return TColor(RGB(qRed(p), qGreen(p), qBlue(p)));
}

TEST(IconHandles, ImageChoice)
{
    struct Case
    {
        const char *name;
        std::vector<Word> colors;
        // Uses the same scale as the entries, where 0 stands for true colour.
        Word display;
        int chosen;
    };
    const Case cases[] = {
        {"equal count wins at once", {16, 256, 2}, 2, 2},
        {"first not above the display", {256, 16, 2}, 16, 1},
        // The later 16 is larger than the first candidate's 2; 256 lies above the display but is still larger.
        {"larger later entry replaces the first candidate", {2, 16, 256}, 8, 2},
        {"true colour display takes the 0 entry", {16, 0, 2}, 0, 1},
        {"nothing fits: entry 0", {16, 256}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TIconDirEntry> entries;
        for (Word colors : c.colors) {
            TIconDirEntry e;
            // The count is split over two bytes of the entry: 256 gives ColorCount 0 and Reserved
            // 1. A real 0 leaves both at zero, which keeps the two apart.
            e.ColorCount = Byte(colors & 0xFF);
            e.Reserved = Byte(colors >> 8);
            entries.push_back(e);
        }
        EXPECT_EQ(ChooseIconImage(entries, c.display), c.chosen);
    }

    struct Sizes
    {
        int bits, bytesPerLine, colors;
    };
    // The first value serves both as a row length in bits and as a colour depth. One bit already
    // takes a row of 4 bytes, and 33 bits are the first to need 8.
    for (const Sizes &s : {Sizes{1, 4, 2}, Sizes{4, 4, 16}, Sizes{8, 4, 256}, Sizes{24, 4, 0}, Sizes{33, 8, 0}}) {
        SCOPED_TRACE(s.bits);
        EXPECT_EQ(BytesPerScanline(s.bits), s.bytesPerLine);
        EXPECT_EQ(ColorsOf(s.bits), s.colors);
    }
    // The count is two to the power of the bits, so 8 gives 256. At 16 bits the result 65536 no
    // longer fits and wraps to 0, the value that also means true colour.
    EXPECT_EQ(DisplayColorCount(8, 1), 256);
    EXPECT_EQ(DisplayColorCount(4, 1), 16);
    EXPECT_EQ(DisplayColorCount(16, 1), 0) << "65536 held in 16 bits";
    EXPECT_EQ(DisplayColorCount(24, 1), 0);
}

TEST(IconHandles, BestImageStretchedToTheSystemSize)
{
    const QByteArray file = IconFile({SixteenColours(), TrueColour(clBlue)});

    // A display of 16 colours equals the ColorCount of the first entry, so the red and green image
    // is expected rather than the blue one.
    const HICON sixteen = CreateRealSizeIconFromBytes(file, 16);
    ASSERT_TRUE(sixteen && sixteen->Color && sixteen->Mask);
    Integer width = 0, height = 0;
    GetIconSize(sixteen.get(), width, height);
    EXPECT_EQ(width, SystemIconSize);
    EXPECT_EQ(height, SystemIconSize);
    // Each source pixel became 4 x 4; rows were stored bottom-up.
    EXPECT_EQ(PixelOf(*sixteen->Color, 4, 20), clRed);
    // Column 20 comes from source column 20 / 4 = 5, in the green half; column 4 above comes from
    // source column 1, in the red half.
    EXPECT_EQ(PixelOf(*sixteen->Color, 20, 20), clLime);
    // Target pixel (7, 7) comes from source pixel (1, 1), the last see-through one, and (8, 8)
    // from (2, 2), the first opaque one.
    EXPECT_EQ(PixelOf(*sixteen->Mask, 7, 7), clWhite) << "see-through corner";
    EXPECT_EQ(PixelOf(*sixteen->Mask, 8, 8), clBlack);
    // This is source row 7 in a see-through column. It would be white if the stored rows were
    // taken top-down.
    EXPECT_EQ(PixelOf(*sixteen->Mask, 7, 30), clBlack);

    const HICON trueColour = CreateRealSizeIconFromBytes(file, 0);
    ASSERT_TRUE(trueColour && trueColour->Color);
    EXPECT_EQ(PixelOf(*trueColour->Color, 16, 16), clBlue) << "a true-colour display takes the 24-bit image";
}

TEST(IconHandles, AColourTableAsLongAsTheHeaderSays)
{
    // Three colours used: the pixel rows start right after the third entry.
    IconImage threeColours = SixteenColours();
    // The table shrinks from 64 to 12 bytes. A reader that skipped 16 entries regardless would
    // start the pixels 52 bytes too late.
    threeColours.ColorsUsed = 3;
    const HICON icon = CreateRealSizeIconFromBytes(IconFile({threeColours}), 16);
    ASSERT_TRUE(icon && icon->Color && icon->Mask);
    EXPECT_EQ(PixelOf(*icon->Color, 4, 20), clRed);
    EXPECT_EQ(PixelOf(*icon->Color, 20, 20), clLime);
    EXPECT_EQ(PixelOf(*icon->Mask, 7, 7), clWhite) << "see-through corner";
    EXPECT_EQ(PixelOf(*icon->Mask, 8, 8), clBlack);
}

TEST(IconHandles, MonochromeStandardAndBrokenIcons)
{
    IconImage mono;
    mono.BitCount = 1;
    mono.ColorCount = 2;
    mono.Palette = {clBlack, clWhite};
    // A checkerboard, white where x + y is even.
    mono.Pixel = [](int x, int y) { return (x + y) % 2 == 0 ? 1u : 0u; };
    const HICON monochrome = CreateRealSizeIconFromBytes(IconFile({mono}), 2);
    ASSERT_TRUE(monochrome && monochrome->Mask);
    EXPECT_FALSE(monochrome->Color) << "image and mask share one bitmap";
    EXPECT_EQ(monochrome->Mask->Height(), 2 * SystemIconSize);
    Integer width = 0, height = 0;
    GetIconSize(monochrome.get(), width, height);
    EXPECT_EQ(width, SystemIconSize);
    EXPECT_EQ(height, SystemIconSize) << "half the mask's height";

    // Type 0 without images yields a usable icon, whereas the same empty directory with type 1 is
    // among the broken files below.
    const HICON standard = CreateRealSizeIconFromBytes(IconFile({}, 0), 0);
    ASSERT_TRUE(standard);
    GetIconSize(standard.get(), width, height);
    EXPECT_EQ(width, SystemIconSize);

    GetIconSize(nullptr, width, height);
    EXPECT_EQ(height, SystemIconSize) << "no icon reports the system size";

    // Pixels naming colour 1 of a table that holds only colour 0 (with room after the image, so that reading
    // a whole table of two colours would not run out of data).
    IconImage shortTable = mono;
    // The table is now 4 bytes instead of 8, while half of the pixels still ask for entry 1.
    shortTable.ColorsUsed = 1;
    QByteArray shortTableFile = IconFile({shortTable});
    shortTableFile.append(QByteArray(16, '\0'));

    QByteArray truncated = IconFile({SixteenColours()});
    // The file has 22 + 168 = 190 bytes, so the cut falls within the 32 mask bytes and leaves
    // header, table and colour rows complete.
    truncated.chop(10);
    const QByteArray noDirectory = IconFile({}, 1);
    QByteArray badOffset = IconFile({SixteenColours()});
    // The offset field occupies bytes 18 to 21. Changing its second byte turns 22 into 0xFF16,
    // which is 65302 in a file of 190 bytes.
    badOffset[19] = char(0xFF); // the image offset now points far past the end
    // The literal of two zero bytes needs its explicit length, since it would otherwise end at the
    // first zero. It is too short even for the file header.
    for (const QByteArray &bad : {truncated, noDirectory, badOffset, QByteArray("\0\0", 2), shortTableFile}) {
        // Caught by hand so that the message can be compared as well; an exception of another type
        // leaves the loop and fails the test.
        try {
            CreateRealSizeIconFromBytes(bad, 16);
            ADD_FAILURE() << "a broken icon was accepted";
        } catch (const EOutOfResources &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Systemressourcen erschöpft."));
        }
    }
}

TEST(IconHandles, FromAnIconObject)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // Everything outside the square keeps alpha 0, from which the icon's mask has to come.
    image.fill(qRgba(0, 0, 0, 0));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            image.setPixel(x, y, qRgba(0, 0, 255, 255));
    TIcon icon;
    icon.SetImage(image);
    const HICON handle = CreateRealSizeIcon(icon);
    ASSERT_TRUE(handle && handle->Mask);
    Integer width = 0, height = 0;
    GetIconSize(handle.get(), width, height);
    EXPECT_EQ(width, SystemIconSize);
    EXPECT_EQ(height, SystemIconSize);

    // Drawn with its mask, the square lands doubled and the rest leaves the canvas alone.
    TBitmap canvas(SystemIconSize, SystemIconSize);
    // Yellow occurs nowhere in the icon, so a pixel that is still yellow was not painted.
    canvas.Canvas()->Brush().SetColor(clYellow);
    canvas.Canvas()->FillRect(Rect(0, 0, SystemIconSize, SystemIconSize));
    DrawIconHandle(canvas.Canvas(), 0, 0, *handle);
    // Doubling maps (16, 16) to source pixel (8, 8) inside the square and (2, 2) to (1, 1) outside
    // it.
    EXPECT_EQ(PixelOf(canvas, 16, 16), clBlue);
    EXPECT_EQ(PixelOf(canvas, 2, 2), clYellow);
}

// ---- start-up: cursors and the clipboard format ----

TEST(LibraryGraphics, CursorsAndClipboardFormat)
{
    RegisterLibraryGraphics();
    // The second call covers repeated registration; every check below runs on the state it leaves
    // behind.
    RegisterLibraryGraphics();
    ASSERT_NE(Screen, nullptr);
    for (const TLibraryCursor &cursor : LibraryCursors()) {
        SCOPED_TRACE(cursor.ResourceName.toStdString());
        EXPECT_NE(Screen->Cursors(cursor.Number), 0);
        const QImage image(cursor.ResourceName);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_TRUE(image.rect().contains(cursor.HotSpot.X, cursor.HotSpot.Y));
        // The hot spot lies on the drawing, not in the see-through surround.
        bool drawnNear = false;
        // Looks at the 5 x 5 pixels around the hot spot. Near an edge some of them lie outside the
        // image, hence the valid test before each is read.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.valid(cursor.HotSpot.X + dx, cursor.HotSpot.Y + dy) &&
                    qAlpha(image.pixel(cursor.HotSpot.X + dx, cursor.HotSpot.Y + dy)) != 0)
                    drawnNear = true;
        EXPECT_TRUE(drawnNear);
    }
    EXPECT_EQ(LibraryCursors().at(0).Number, 14000);
    EXPECT_EQ(LibraryCursors().at(1).Number, 14001);

    // Zero would mean that the format could not be registered.
    EXPECT_NE(CF_VESTAICON(), 0u);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("VESTA ICON")), CF_VESTAICON()) << "names compare without case";
    EXPECT_NE(RegisterClipboardFormat(QStringLiteral("Another Format")), CF_VESTAICON());
}

TEST(LibraryGraphics, AControlWithALibraryCursorShowsItsImageAndHotSpot)
{
    RegisterLibraryGraphics();
    TForm form(nullptr);
    form.SetBounds(0, 0, 120, 80);
    auto *box = new TPaintBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 40, 40);
    box->SetCursor(crHand);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(60, 0, 60, 80);
    panel->SetCursor(crDragHand);
    form.Show();
    Application->ProcessMessages();

    struct Case
    {
        const char *name;
        TWinControl *window; // where the mouse moves
        QPoint at;
        TCursor cursor;
    };
    // The paint box has no window of its own, so its mouse move is sent to the form, at a point
    // inside the box. The panel receives its own.
    const Case cases[] = {
        {"graphic control with the hand", &form, {10, 10}, crHand},
        {"windowed control with the drag cursor", panel, {10, 10}, crDragHand},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controltest::SendMouse(c.window->Widget(), QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton);
        // Begin and end come from separate calls, so LibraryCursors must hand out the same
        // container each time.
        const auto library = std::find_if(LibraryCursors().begin(), LibraryCursors().end(),
                                          [&](const TLibraryCursor &l) { return l.Number == c.cursor; });
        ASSERT_NE(library, LibraryCursors().end());
        const QCursor shown = c.window->Widget()->cursor();
        // Stops here for a standard shape, as only a bitmap cursor carries the pixmap and hot spot
        // compared below.
        ASSERT_EQ(shown.shape(), Qt::BitmapCursor);
        // Both sides are brought to one format, because images of different formats do not compare
        // equal even when they look alike.
        const QImage expected = QImage(library->ResourceName).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.pixmap().size(), expected.size());
        EXPECT_EQ(shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), expected);
        EXPECT_EQ(shown.hotSpot(), QPoint(library->HotSpot.X, library->HotSpot.Y));
    }
}

TEST(LibraryGraphics, IconThroughTheClipboard)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 255));
    TIcon icon;
    icon.SetImage(image);
    // Allocated on the heap and not deleted here, since the clipboard takes ownership in
    // setMimeData.
    auto *data = new QMimeData;
    IconToMimeData(icon, *data);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);

    TIcon back;
    ASSERT_TRUE(IconFromMimeData(*clipboard->mimeData(), back));
    EXPECT_EQ(back.Width(), 16);
    // The top byte is masked off, so alpha does not matter.
    EXPECT_EQ(back.Image().pixel(8, 8) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);

    clipboard->setText(QStringLiteral("kein Symbol"));
    TIcon none;
    EXPECT_FALSE(IconFromMimeData(*clipboard->mimeData(), none));
    QMimeData garbage;
    // The right format name with unreadable contents must be refused just like a clipboard without
    // the format.
    garbage.setData(VestaIconMimeType(), QByteArray("not an icon"));
    EXPECT_FALSE(IconFromMimeData(garbage, none));
    // The clipboard is shared by the whole process, so nothing is left there for later tests.
    clipboard->clear();
}

} // namespace
