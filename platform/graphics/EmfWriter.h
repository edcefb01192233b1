// Builds the bytes of an enhanced metafile record by record; the metafile canvas drives it.
#pragma once

#include "platform/graphics/EmfRecords.h"

#include <QImage>

#include <vector>

// The device a metafile is recorded against. Logical units are its pixels; the header states its size in
// pixels and millimetres so that a reader can turn the frame into pixels. The default is a 96 ppi screen
// whose size in millimetres is exact.
struct TEmfReference
{
    TSize Pixels{1920, 1440};
    TSize Millimeters{508, 381};
    friend bool operator==(const TEmfReference &, const TEmfReference &) = default;
};

struct TEmfLogFont
{
    Integer Height = 0; // negative: character height in pixels; positive: cell height
    Integer Width = 0;
    Integer Escapement = 0; // tenths of a degree, counter-clockwise
    Integer Orientation = 0;
    Integer Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    Byte CharSet = 1; // DEFAULT_CHARSET
    Byte OutPrecision = 0;
    Byte ClipPrecision = 0;
    Byte Quality = 0;
    Byte PitchAndFamily = 0;
    QString FaceName;
    friend bool operator==(const TEmfLogFont &, const TEmfLogFont &) = default;
};

struct TEmfTextOut
{
    TPoint Reference;
    QString Text;
    std::vector<Integer> Dx; // advance of each UTF-16 unit; empty when the reader should measure
    Cardinal Options = 0;    // ETO_ flags
    TRect Rect;              // the clipping/opaquing rectangle for ETO_CLIPPED and ETO_OPAQUE
    TRect Bounds;            // inclusive bounds in device units, as the header accumulates them
};

class TEmfWriter
{
public:
    explicit TEmfWriter(const TEmfReference &reference = {});

    const TEmfReference &Reference() const { return FReference; }
    // The picture's frame in 0.01 mm; when never set, the frame follows what was drawn.
    void SetFrame(const TRect &frame);
    void SetDescription(const QString &createdBy, const QString &description);

    Cardinal CreatePen(Cardinal style, Integer width, Cardinal color);
    Cardinal ExtCreatePen(Cardinal style, Cardinal width, Cardinal color);
    Cardinal CreateBrush(Cardinal style, Cardinal color, Cardinal hatch);
    Cardinal CreateFont(const TEmfLogFont &font);
    void SelectObject(Cardinal handle);
    void SelectStockObject(emf::StockObject object) { SelectObject(emf::StockObjectFlag | object); }
    void DeleteObject(Cardinal handle);

    void SetBkMode(Cardinal mode) { WriteValue(emf::EMR_SETBKMODE, mode); }
    void SetPolyFillMode(Cardinal mode) { WriteValue(emf::EMR_SETPOLYFILLMODE, mode); }
    void SetRop2(Cardinal mode) { WriteValue(emf::EMR_SETROP2, mode); }
    void SetTextAlign(Cardinal align) { WriteValue(emf::EMR_SETTEXTALIGN, align); }
    void SetTextColor(Cardinal color) { WriteValue(emf::EMR_SETTEXTCOLOR, color); }
    void SetBkColor(Cardinal color) { WriteValue(emf::EMR_SETBKCOLOR, color); }
    void SetStretchBltMode(Cardinal mode) { WriteValue(emf::EMR_SETSTRETCHBLTMODE, mode); }

    void MoveTo(const TPoint &p);
    void LineTo(const TPoint &p);
    // Type is EMR_POLYLINE16, EMR_POLYGON16 or EMR_POLYBEZIER16; points beyond 16 bits switch to the
    // 32-bit form of the same record.
    void Poly(emf::RecordType type16, const std::vector<TPoint> &points);
    void Rectangle(const TRect &box);
    void Ellipse(const TRect &box);
    void RoundRect(const TRect &box, const TSize &corner);
    // Type is EMR_ARC, EMR_CHORD or EMR_PIE.
    void ArcLike(emf::RecordType type, const TRect &box, const TPoint &start, const TPoint &end);
    void SetPixel(const TPoint &p, Cardinal color);
    void ExtTextOut(const TEmfTextOut &text);

    void SaveDC();
    void RestoreDC(Integer relative);
    void IntersectClipRect(const TRect &r);
    void ExcludeClipRect(const TRect &r);
    // Region in device units; an empty list with RGN_COPY removes the clipping.
    void SelectClipRects(const std::vector<TRect> &rects, Cardinal mode);

    // Draws Source (a part of Image, in its pixels) stretched into Dest with a raster operation.
    void StretchDIBits(const TRect &dest, const QImage &image, const TRect &source, Cardinal rop);
    // A fill with the selected brush (or a raster operation without source): a source-less BITBLT.
    void PatBlt(const TRect &r, Cardinal rop);

    // Drawing outside the clipping adds nothing to the bounds; nullptr when nothing is clipped.
    void SetClipBounds(const TRect *box);

    Cardinal RecordCount() const { return FRecordCount + 2; }
    // The whole file: header, the records so far and the end record. The writer stays usable.
    QByteArray Finish() const;

private:
    void WriteValue(emf::RecordType type, Cardinal value);
    void Begin(Cardinal type);
    void End();
    void U32(Cardinal v);
    void I32(Integer v) { U32(static_cast<Cardinal>(v)); }
    void PointL(const TPoint &p);
    void RectL(const TRect &r);
    void IncludeBounds(const TRect &inclusive);
    void IncludeBox(const TRect &box);
    Cardinal AllocateHandle();

    TEmfReference FReference;
    TRect FFrame;
    bool FHasFrame = false;
    QString FCreatedBy;
    QString FDescription;
    QByteArray FBody;
    qsizetype FRecordStart = 0;
    Cardinal FRecordCount = 0;
    std::vector<bool> FHandlesInUse{true}; // index 0 is the metafile itself
    TRect FBounds{0, 0, -1, -1};
    bool FHasBounds = false;
    TRect FClipBounds;
    bool FHasClipBounds = false;
    TPoint FCurrent;
};
