// Writes icon files byte by byte: the image writer the toolkit brings leaves the padding of the mask's rows as it
// finds it in memory, so the same icon came out different from one save to the next.
#include "platform/graphics/IconFile.h"

#include "platform/graphics/Dib.h"

#include <QImage>
#include <QtEndian>

namespace {

// The directory keeps a side in one byte, 0 standing for 256.
constexpr int MaxSide = 256;
constexpr int FileHeaderSize = 6;
constexpr int EntrySize = 16;
constexpr int InfoHeaderSize = 40;

} // namespace

QByteArray EncodeIconFile(const QImage &Image)
{
    if (Image.isNull())
        return {};
    QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    if (argb.width() > MaxSide || argb.height() > MaxSide)
        argb = argb.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int width = argb.width(), height = argb.height();
    const qsizetype colourSize = qsizetype(width) * height * 4;
    const qsizetype maskStride = qsizetype(TDib::Stride(width, 1));
    const qsizetype imageSize = InfoHeaderSize + colourSize + maskStride * height;

    // Zero-filled, so the mask's padding bits and the reserved fields are zero.
    QByteArray file(FileHeaderSize + EntrySize + imageSize, '\0');
    char *p = file.data();
    qToLittleEndian<quint16>(0, p);
    qToLittleEndian<quint16>(1, p + 2); // an icon, not a cursor
    qToLittleEndian<quint16>(1, p + 4); // one image
    char *entry = p + FileHeaderSize;
    entry[0] = char(width % MaxSide);
    entry[1] = char(height % MaxSide);
    // Colour count 0 (no palette) and the reserved byte stay zero.
    qToLittleEndian<quint16>(1, entry + 4);
    qToLittleEndian<quint16>(32, entry + 6);
    qToLittleEndian<quint32>(quint32(imageSize), entry + 8);
    qToLittleEndian<quint32>(quint32(FileHeaderSize + EntrySize), entry + 12);

    char *info = entry + EntrySize;
    qToLittleEndian<quint32>(InfoHeaderSize, info);
    qToLittleEndian<qint32>(width, info + 4);
    // The height counts the colour rows and the mask's rows below them.
    qToLittleEndian<qint32>(2 * height, info + 8);
    qToLittleEndian<quint16>(1, info + 12);
    qToLittleEndian<quint16>(32, info + 14);
    qToLittleEndian<quint32>(quint32(colourSize + maskStride * height), info + 20);

    // Both bitmaps bottom row first; blue, green, red, alpha per pixel; a mask bit is set where the icon is clear,
    // by the layer's one rule for transparency without alpha.
    char *colour = info + InfoHeaderSize;
    char *mask = colour + colourSize;
    for (int row = 0; row < height; ++row) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(height - 1 - row));
        char *out = colour + qsizetype(row) * width * 4;
        char *bits = mask + qsizetype(row) * maskStride;
        for (int x = 0; x < width; ++x) {
            out[4 * x] = char(qBlue(line[x]));
            out[4 * x + 1] = char(qGreen(line[x]));
            out[4 * x + 2] = char(qRed(line[x]));
            out[4 * x + 3] = char(qAlpha(line[x]));
            if (qAlpha(line[x]) < 128)
                bits[x / 8] = char(bits[x / 8] | (0x80 >> (x % 8)));
        }
    }
    return file;
}
