// The checked decoder of device-independent bitmaps.
#include "platform/graphics/Dib.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"

#include <QtEndian>

namespace {

// Turns packed bitmap bytes into QImage pictures and back. The TDib constructor reads and checks
// the header and colour table; CheckBits, Decode and DecodeMask then work from the fields it has
// set, so pixel and mask bytes are handed over separately. Each of them compares the size needed,
// computed in 64 bits, with the bytes present before it reads a row. The free functions go the
// other way: they write a 32-bit header and its rows, or split an image into mask and colour.
constexpr qsizetype HeaderBaseSize = 40;
constexpr Cardinal BI_RGB = 0;

[[noreturn]] void Fail(const QString &message)
{
    throw EInvalidGraphic(message);
}

// Does not check bounds: the caller must know that four bytes lie at this offset. The
// constructor's test for 40 bytes covers its furthest read, bytes 32 to 35.
Cardinal U32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.data() + at);
}

Word U16(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.data() + at);
}

// The colour index of pixel X of a row of 1, 4 or 8 bits per pixel.
Cardinal IndexAt(const uchar *line, Integer x, Word bitCount)
{
    switch (bitCount) {
    case 1:
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 and shifts it by 5.
        return (line[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        // The even pixel is the high half of the byte: x = 2 and x = 3 both read byte 1, high half
        // first.
        return x % 2 ? line[x / 2] & 0x0F : line[x / 2] >> 4;
    default:
        return line[x];
    }
}

} // namespace

TDib::TDib(QByteArrayView Info, TKind Kind)
{
    if (Info.size() < HeaderBaseSize)
        Fail(SBitmapHeaderOutside);
    FHeaderSize = U32(Info, 0);
    FWidth = Integer(U32(Info, 4));
    const Integer height = Integer(U32(Info, 8));
    const Word planes = U16(Info, 12);
    FBitCount = U16(Info, 14);
    const Cardinal compression = U32(Info, 16);
    const Cardinal colorsUsed = U32(Info, 32);
    if (FHeaderSize < HeaderBaseSize || FHeaderSize > quint64(Info.size()) || planes != 1 || compression != BI_RGB)
        Fail(SBitmapHeaderUnsupported);
    if (FBitCount != 1 && FBitCount != 4 && FBitCount != 8 && FBitCount != 24 && FBitCount != 32)
        Fail(SBitmapDepthUnsupported.arg(FBitCount));
    FTopDown = height < 0;
    // Widened before the sign is turned, because the lowest 32-bit height has no positive
    // counterpart in 32 bits.
    const quint64 rows = FTopDown ? quint64(-Int64(height)) : quint64(height);
    // An icon stores its rows bottom-up, its picture above its mask.
    FHeight =
        Kind == dkIconImage ? (FTopDown ? 0 : Integer(rows / 2)) : Integer(std::min<quint64>(rows, MaxPixels + 1));
    // This also refuses a top-down icon, whose height was set to 0 above, and a huge row count,
    // which was capped at MaxPixels + 1 to fit an Integer and still fails for any positive width.
    // An icon header with height 64 goes on as 32 rows.
    if (FWidth <= 0 || FHeight <= 0 || quint64(FWidth) * quint64(FHeight) > MaxPixels)
        Fail(SBitmapSizeRefused.arg(FWidth).arg(height));
    // The table has as many entries as the header says are used; above 8 bits it only helps a palette display.
    const quint64 maxColors = FBitCount <= 8 ? (quint64(1) << FBitCount) : 0;
    // A count of 0 means a full table up to 8 bits, such as 16 entries at 4 bits, and no table
    // above.
    FColors = colorsUsed != 0 || FBitCount > 8 ? colorsUsed : Cardinal(maxColors);
    // Summed in 64 bits so that a huge count cannot wrap around. A full 8-bit table behind a
    // 40-byte header needs 40 + 4 * 256 = 1064 bytes.
    if ((FBitCount <= 8 && FColors > maxColors) || quint64(FHeaderSize) + 4 * quint64(FColors) > quint64(Info.size()))
        Fail(SBitmapColorTableOutside);
    // A view, not a copy: the bytes behind Info must stay alive until the last Decode.
    FTable = Info.sliced(FHeaderSize, 4 * qsizetype(FColors));
}

void TDib::CheckBits(QByteArrayView Bits) const
{
    if (quint64(Bits.size()) < BitsSize())
        Fail(SBitmapBitsTruncated);
    // With a full table no index can miss. A table of 10 entries at 4 bits needs the scan, since
    // pixels may hold 10 to 15.
    if (FBitCount > 8 || FColors >= (Cardinal(1) << FBitCount))
        return;
    // A short colour table: every pixel must name one of its entries.
    const quint64 stride = Stride(FWidth, FBitCount);
    for (Integer row = 0; row < FHeight; ++row) {
        const auto *line = reinterpret_cast<const uchar *>(Bits.data()) + stride * quint64(row);
        for (Integer x = 0; x < FWidth; ++x)
            if (const Cardinal index = IndexAt(line, x, FBitCount); index >= FColors)
                Fail(SBitmapColorIndexOutside.arg(index).arg(FColors));
    }
}

QImage TDib::Decode(QByteArrayView Bits) const
{
    // Must come first: the loops below read rows and index the table without further tests.
    CheckBits(Bits);
    std::vector<QRgb> table(FColors);
    for (Cardinal i = 0; i < FColors; ++i) {
        const auto *entry = reinterpret_cast<const uchar *>(FTable.data()) + 4 * i;
        table[i] = qRgb(entry[2], entry[1], entry[0]);
    }
    QImage image(FWidth, FHeight, QImage::Format_RGB32);
    if (image.isNull())
        throw EOutOfMemory(SBitmapTooLargeForMemory.arg(FWidth).arg(FHeight));
    const quint64 stride = Stride(FWidth, FBitCount);
    for (Integer row = 0; row < FHeight; ++row) {
        const auto *line = reinterpret_cast<const uchar *>(Bits.data()) + stride * quint64(row);
        // Bottom-up rows are turned over: of 3 rows, stored row 0 becomes image row 2.
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(FTopDown ? row : FHeight - 1 - row));
        for (Integer x = 0; x < FWidth; ++x) {
            switch (FBitCount) {
            case 24:
                out[x] = qRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
                break;
            case 32:
                out[x] = qRgb(line[4 * x + 2], line[4 * x + 1], line[4 * x]);
                break;
            default:
                out[x] = table[IndexAt(line, x, FBitCount)];
                break;
            }
        }
    }
    return image;
}

QImage TDib::DecodeMask(QByteArrayView Mask) const
{
    if (quint64(Mask.size()) < MaskSize())
        Fail(SBitmapMaskTruncated);
    QImage image(FWidth, FHeight, QImage::Format_RGB32);
    if (image.isNull())
        throw EOutOfMemory(SBitmapTooLargeForMemory.arg(FWidth).arg(FHeight));
    // The mask has one bit per pixel whatever the picture's depth: 40 pixels take (40 + 31) / 32 *
    // 4 = 8 bytes a row.
    const quint64 stride = Stride(FWidth, 1);
    for (Integer row = 0; row < FHeight; ++row) {
        const auto *line = reinterpret_cast<const uchar *>(Mask.data()) + stride * quint64(row);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(FTopDown ? row : FHeight - 1 - row));
        for (Integer x = 0; x < FWidth; ++x)
            out[x] = IndexAt(line, x, 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return image;
}

QByteArray DibInfoHeader32(const QImage &Image)
{
    // Fields not written below stay zero, among them the count of colours used, so TDib finds no
    // colour table after these 40 bytes.
    QByteArray bmi(40, '\0');
    char *p = bmi.data();
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(Image.width(), p + 4);
    qToLittleEndian<qint32>(Image.height(), p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(32, p + 14);
    qToLittleEndian<quint32>(0, p + 16); // BI_RGB
    qToLittleEndian<quint32>(quint32(Image.width()) * quint32(Image.height()) * 4, p + 20);
    return bmi;
}

QByteArray DibRows32(const QImage &Image)
{
    const QImage rgb = Image.convertToFormat(QImage::Format_RGB32);
    QByteArray bits;
    bits.reserve(qsizetype(rgb.width()) * rgb.height() * 4);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Written byte by byte, so the order is blue, green, red on any machine. At four bytes
            // a pixel the rows need no padding.
            const char px[4] = {char(qBlue(line[x])), char(qGreen(line[x])), char(qRed(line[x])), 0};
            bits.append(px, 4);
        }
    }
    return bits;
}

void SplitTransparency(const QImage &Argb, QImage &Mask, QImage &Colour)
{
    const QImage part = Argb.convertToFormat(QImage::Format_ARGB32);
    Mask = QImage(part.size(), QImage::Format_RGB32);
    Colour = QImage(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(part.constScanLine(y));
        auto *m = reinterpret_cast<QRgb *>(Mask.scanLine(y));
        auto *c = reinterpret_cast<QRgb *>(Colour.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            // Partial transparency is rounded to all or nothing: alpha 127 becomes clear, 128 is
            // drawn.
            const bool clear = qAlpha(in[x]) < 128;
            m[x] = clear ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            c[x] = clear ? qRgb(0, 0, 0) : (in[x] | 0xFF000000u);
        }
    }
}
