// The validating reader of enhanced metafiles: it checks every record of a file once, up front, and the
// typed readers below give the decoder and the player the contents of single records.
#pragma once

#include "platform/graphics/EmfWriter.h"

#include <vector>

struct TEmfHeader
{
    TRect Bounds; // device units, inclusive
    TRect Frame;  // 0.01 mm, as stored
    Cardinal Bytes = 0;
    Cardinal Records = 0;
    Word Handles = 0;
    TEmfReference Reference; // the device the picture was recorded against
    QString Description;     // "created by" and "description", NUL separated
};

struct TEmfRecordRef
{
    Cardinal Type = 0;
    Cardinal Offset = 0;
    Cardinal Size = 0;
};

class TEmfDocument
{
public:
    // Checks the whole file; raises EInvalidGraphic on the first fault (truncated, oversized,
    // inconsistent counts, offsets or object handles). Never reads outside Bytes.
    static TEmfDocument Parse(const QByteArray &bytes);
    // The size the file claims in its header, after checking the header's first fields; 0 when the bytes do
    // not start an enhanced metafile. Needs at least HeaderBaseSize bytes.
    static Cardinal DeclaredSize(const QByteArray &headerBytes);

    const TEmfHeader &Header() const { return FHeader; }
    const QByteArray &Bytes() const { return FBytes; }
    const std::vector<TEmfRecordRef> &Records() const { return FRecords; }
    emf::RecordView Record(size_t index) const;

private:
    QByteArray FBytes;
    TEmfHeader FHeader;
    std::vector<TEmfRecordRef> FRecords;
};

// Contents of single records. Each checks what it reads and raises EInvalidGraphic on a fault.
struct TEmfPen
{
    Cardinal Style = 0;
    Integer Width = 0;
    Cardinal Color = 0;
};
struct TEmfBrush
{
    Cardinal Style = 0;
    Cardinal Color = 0;
    Cardinal Hatch = 0;
};
struct TEmfBitmapRecord
{
    TRect Dest;   // device rectangle the bits go to (right and bottom outside)
    TRect Source; // part of Image, top-down pixel coordinates
    Cardinal Rop = 0;
    QImage Image; // null for a fill without source
};

namespace emf {
Cardinal ObjectHandle(const RecordView &r); // CREATE*, SELECTOBJECT, DELETEOBJECT
TEmfPen ReadPen(const RecordView &r);       // EMR_CREATEPEN or EMR_EXTCREATEPEN
TEmfBrush ReadBrush(const RecordView &r);
TEmfLogFont ReadFont(const RecordView &r);
// EMR_POLY*16 and their 32-bit forms.
std::vector<TPoint> ReadPoints(const RecordView &r);
TEmfTextOut ReadText(const RecordView &r);
// EMR_EXTSELECTCLIPRGN: the rectangles and the combine mode.
std::vector<TRect> ReadRegion(const RecordView &r, Cardinal &mode);
// EMR_STRETCHDIBITS and EMR_BITBLT; Decode false only checks the bitmap's layout.
TEmfBitmapRecord ReadBitmap(const RecordView &r, bool decode = true);
} // namespace emf
