// Device-independent bitmaps as metafiles and icon files carry them: a BITMAPINFOHEADER, its colour table and
// rows of pixels padded to 32 bits. The one decoder of them checks every size, count and colour index against
// the bytes that are really there and raises EInvalidGraphic on a fault; each reader reports it its own way.
#pragma once

#include "platform/rtl/Types.h"

#include <QByteArrayView>
#include <QImage>

class TDib
{
public:
    // An icon image's header counts the image and the AND mask below it in its height.
    enum TKind { dkBitmap, dkIconImage };
    // Keeps a decoded picture within 128 MB.
    static constexpr quint64 MaxPixels = quint64(1) << 25;

    // Reads and checks the header and the colour table at the start of Info (which may go on after them).
    explicit TDib(QByteArrayView Info, TKind Kind = dkBitmap);

    Integer Width() const { return FWidth; }
    // Rows of the picture (an icon's mask not counted).
    Integer Height() const { return FHeight; }
    // The header counts the rows from the top (a negative height); else the bottom row comes first.
    bool TopDown() const { return FTopDown; }
    Word BitCount() const { return FBitCount; }
    // Bytes of the header and the colour table.
    qsizetype InfoSize() const { return qsizetype(FHeaderSize) + 4 * qsizetype(FColors); }
    // Bytes of the pixel rows, and of an icon's AND mask that follows them.
    quint64 BitsSize() const { return Stride(FWidth, FBitCount) * quint64(FHeight); }
    quint64 MaskSize() const { return Stride(FWidth, 1) * quint64(FHeight); }

    // Checks that Bits holds every row and that every colour index lies inside the colour table, without
    // making a picture.
    void CheckBits(QByteArrayView Bits) const;
    // The picture, top row first; raises what CheckBits raises.
    QImage Decode(QByteArrayView Bits) const;
    // An icon's AND mask, top row first: white where the icon is transparent, black where it is drawn.
    QImage DecodeMask(QByteArrayView Mask) const;

    // Bytes of one row of Width pixels of BitCount bits each.
    static quint64 Stride(Integer Width, Integer BitCount)
    {
        return (quint64(Width) * quint64(BitCount) + 31) / 32 * 4;
    }

private:
    Cardinal FHeaderSize = 0;
    Integer FWidth = 0;
    Integer FHeight = 0;
    bool FTopDown = false;
    Word FBitCount = 0;
    Cardinal FColors = 0;  // entries of the colour table
    QByteArrayView FTable; // blue, green, red, reserved per entry
};

// What the metafile writers store of a picture: a BITMAPINFOHEADER of a 32-bit uncompressed bitmap and its rows
// bottom-up, the one layout every reader handles.
QByteArray DibInfoHeader32(const QImage &Image);
QByteArray DibRows32(const QImage &Image);
// Transparency as the metafile formats can hold it: a mask to AND (white where the picture is transparent, black
// where it is drawn) and the picture with black where transparent, to OR on top.
void SplitTransparency(const QImage &Argb, QImage &Mask, QImage &Colour);
