// Record numbers, constants and little-endian field access of the enhanced metafile format, shared by the
// writer, the validating reader, the decoder and the player.
#pragma once

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace emf {

enum RecordType : Cardinal {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_SETBRUSHORGEX = 13,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETROP2 = 20,
    EMR_SETSTRETCHBLTMODE = 21,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_LINETO = 54,
    EMR_GDICOMMENT = 70,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_EXTCREATEPEN = 95,
};

// Fixed sizes of the records as this program writes them (the reader accepts larger ones where the
// format allows trailing data).
constexpr Cardinal HeaderBaseSize = 88;       // up to szlMillimeters
constexpr Cardinal HeaderWrittenSize = 108;   // with the pixel-format and micrometre extensions
constexpr Cardinal EmfSignature = 0x464D4520; // " EMF"
constexpr Cardinal EmfVersion = 0x10000;

constexpr Cardinal StockObjectFlag = 0x80000000;
enum StockObject : Cardinal {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17,
};

// Pen styles of LOGPEN / the low bits of an extended pen.
enum PenStyle : Cardinal {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_ALTERNATE = 8,
    PS_STYLE_MASK = 0xF,
    PS_GEOMETRIC = 0x10000,
};

enum BrushStyle : Cardinal { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
enum HatchStyle : Cardinal {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

enum BkMode : Cardinal { TRANSPARENT = 1, OPAQUE = 2 };
enum PolyFillMode : Cardinal { ALTERNATE = 1, WINDING = 2 };
enum RegionMode : Cardinal { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// Text alignment flags.
enum TextAlign : Cardinal {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

enum ExtTextOutOptions : Cardinal { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_PDY = 0x2000 };

enum RasterOp : Cardinal {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    SRCERASE = 0x00440328,
    NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6,
    MERGECOPY = 0x00C000CA,
    MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};

constexpr Cardinal GM_COMPATIBLE = 1;
constexpr Cardinal DIB_RGB_COLORS = 0;
constexpr Cardinal BI_RGB = 0;
constexpr Cardinal LogFontSize = 92;     // LOGFONTW
constexpr Cardinal ExtLogFontSize = 320; // EXTLOGFONTW, what the writer stores
constexpr int FaceNameChars = 32;
constexpr Cardinal MaxSaveDepth = 1024; // nested SAVEDC the reader accepts
constexpr Cardinal MaxFileSize = 256u << 20;

// The name a decoder prints for a record number ("EMR_RECTANGLE"), or an empty string when unknown.
const char *RecordName(Cardinal type);

[[noreturn]] void Fail(const QString &message);

// A bounds-checked view on one record: every read outside the record raises EInvalidGraphic, so a
// damaged file can never make the reader look past its own bytes.
class RecordView
{
public:
    RecordView(const char *data, Cardinal size, Cardinal type) : FData(data), FSize(size), FType(type) {}

    Cardinal Type() const { return FType; }
    Cardinal Size() const { return FSize; }
    const char *Data() const { return FData; }

    void Require(Cardinal offset, Cardinal length) const
    {
        if (offset > FSize || length > FSize - offset)
            Fail(SMetafileRecordTooShort.arg(FType));
    }
    Cardinal U32(Cardinal offset) const
    {
        Require(offset, 4);
        Cardinal v;
        std::memcpy(&v, FData + offset, 4);
        return v;
    }
    Integer I32(Cardinal offset) const { return static_cast<Integer>(U32(offset)); }
    Word U16(Cardinal offset) const
    {
        Require(offset, 2);
        Word v;
        std::memcpy(&v, FData + offset, 2);
        return v;
    }
    SmallInt I16(Cardinal offset) const { return static_cast<SmallInt>(U16(offset)); }
    Byte U8(Cardinal offset) const
    {
        Require(offset, 1);
        return static_cast<Byte>(FData[offset]);
    }
    float F32(Cardinal offset) const
    {
        Cardinal bits = U32(offset);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    TPoint Point(Cardinal offset) const { return {I32(offset), I32(offset + 4)}; }
    TRect Rect(Cardinal offset) const { return {I32(offset), I32(offset + 4), I32(offset + 8), I32(offset + 12)}; }
    TSize Size2(Cardinal offset) const { return {I32(offset), I32(offset + 4)}; }

private:
    const char *FData;
    Cardinal FSize;
    Cardinal FType;
};

} // namespace emf
