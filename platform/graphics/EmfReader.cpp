// The validating reader of enhanced metafiles.
#include "platform/graphics/EmfReader.h"

#include "platform/graphics/Dib.h"
#include "platform/rtl/ErrorTexts.h"

#include <algorithm>

using namespace emf;

namespace emf {

// Shared exit for the reader's checks: it throws EInvalidGraphic, so control does not come back
// and the code after a failed check can rely on the condition it tested. Callers need no return or
// break after it.
void Fail(const QString &message)
{
    throw EInvalidGraphic(message);
}

// Maps a record type to a string literal without its EMR_ prefix, so the result has static
// lifetime and must not be freed. Types outside the switch share the default result, which
// therefore cannot tell them apart.
const char *RecordName(Cardinal type)
{
    switch (type) {
    case EMR_HEADER:
        return "HEADER";
    case EMR_POLYBEZIER:
        return "POLYBEZIER";
    case EMR_POLYGON:
        return "POLYGON";
    case EMR_POLYLINE:
        return "POLYLINE";
    case EMR_SETWINDOWEXTEX:
        return "SETWINDOWEXTEX";
    case EMR_SETWINDOWORGEX:
        return "SETWINDOWORGEX";
    case EMR_SETVIEWPORTEXTEX:
        return "SETVIEWPORTEXTEX";
    case EMR_SETVIEWPORTORGEX:
        return "SETVIEWPORTORGEX";
    case EMR_SETBRUSHORGEX:
        return "SETBRUSHORGEX";
    case EMR_EOF:
        return "EOF";
    case EMR_SETPIXELV:
        return "SETPIXELV";
    case EMR_SETMAPMODE:
        return "SETMAPMODE";
    case EMR_SETBKMODE:
        return "SETBKMODE";
    case EMR_SETPOLYFILLMODE:
        return "SETPOLYFILLMODE";
    case EMR_SETROP2:
        return "SETROP2";
    case EMR_SETSTRETCHBLTMODE:
        return "SETSTRETCHBLTMODE";
    case EMR_SETTEXTALIGN:
        return "SETTEXTALIGN";
    case EMR_SETTEXTCOLOR:
        return "SETTEXTCOLOR";
    case EMR_SETBKCOLOR:
        return "SETBKCOLOR";
    case EMR_MOVETOEX:
        return "MOVETOEX";
    case EMR_EXCLUDECLIPRECT:
        return "EXCLUDECLIPRECT";
    case EMR_INTERSECTCLIPRECT:
        return "INTERSECTCLIPRECT";
    case EMR_SAVEDC:
        return "SAVEDC";
    case EMR_RESTOREDC:
        return "RESTOREDC";
    case EMR_SELECTOBJECT:
        return "SELECTOBJECT";
    case EMR_CREATEPEN:
        return "CREATEPEN";
    case EMR_CREATEBRUSHINDIRECT:
        return "CREATEBRUSHINDIRECT";
    case EMR_DELETEOBJECT:
        return "DELETEOBJECT";
    case EMR_ELLIPSE:
        return "ELLIPSE";
    case EMR_RECTANGLE:
        return "RECTANGLE";
    case EMR_ROUNDRECT:
        return "ROUNDRECT";
    case EMR_ARC:
        return "ARC";
    case EMR_CHORD:
        return "CHORD";
    case EMR_PIE:
        return "PIE";
    case EMR_LINETO:
        return "LINETO";
    case EMR_GDICOMMENT:
        return "GDICOMMENT";
    case EMR_EXTSELECTCLIPRGN:
        return "EXTSELECTCLIPRGN";
    case EMR_BITBLT:
        return "BITBLT";
    case EMR_STRETCHDIBITS:
        return "STRETCHDIBITS";
    case EMR_EXTCREATEFONTINDIRECTW:
        return "EXTCREATEFONTINDIRECTW";
    case EMR_EXTTEXTOUTW:
        return "EXTTEXTOUTW";
    case EMR_POLYBEZIER16:
        return "POLYBEZIER16";
    case EMR_POLYGON16:
        return "POLYGON16";
    case EMR_POLYLINE16:
        return "POLYLINE16";
    case EMR_EXTCREATEPEN:
        return "EXTCREATEPEN";
    default:
        return "";
    }
}

} // namespace emf

namespace {

// The smallest size of each record the reader understands; 0 for records it passes over.
Cardinal MinimumSize(Cardinal type)
{
    // Sizes are in bytes and include the eight bytes of type and size that open a record.
    switch (type) {
    case EMR_SAVEDC:
        return 8;
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SETMAPMODE:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
        return 12;
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETBRUSHORGEX:
    case EMR_GDICOMMENT:
        return 12;
    case EMR_EOF:
    case EMR_SETPIXELV:
        return 20;
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
        return 24;
    case EMR_CREATEPEN:
        return 28;
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    // 28 bytes end just after the point count at offset 24; the points themselves are checked by
    // ReadPoints.
    case EMR_POLYLINE16:
        return 28;
    case EMR_ROUNDRECT:
        return 32;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
        return 40;
    // 52 bytes end just after the style entry count at offset 48, so ReadPen can read that count
    // before checking the entries behind it.
    case EMR_EXTCREATEPEN:
        return 52;
    case EMR_EXTCREATEFONTINDIRECTW:
        return 12 + LogFontSize;
    // 76 bytes cover the fixed fields ReadText uses, the last being the advance offset at byte 72.
    case EMR_EXTTEXTOUTW:
        return 76;
    case EMR_STRETCHDIBITS:
        return 80;
    // 100 bytes end after the bits size at offset 96, so a fill without a source bitmap must still
    // carry the bitmap fields.
    case EMR_BITBLT:
        return 100;
    case EMR_EXTSELECTCLIPRGN:
        return 16;
    default:
        return 0;
    }
}

// Whether [offset, offset + length) lies inside a record of the given size, without overflow.
bool Inside(Cardinal size, Cardinal offset, quint64 length)
{
    // The first test keeps the subtraction from wrapping below zero. With size 40 and offset 36, a
    // length of 4 fits and 8 does not. Callers widen count times element size to 64 bits first,
    // since 0x40000000 * 4 would wrap to 0 in 32 bits and pass.
    return offset <= size && length <= size - offset;
}

// What a handle slot holds at the current point of the record walk. None marks a free slot, and
// the checks only ask whether a slot is free, not which kind fills it.
enum class ObjectKind : Byte { None, Pen, Brush, Font };

// State carried from record to record while Parse walks the file, so the checks depend on records
// being validated in file order. Objects is indexed by handle and sized from the header.
struct ValidationState
{
    std::vector<ObjectKind> Objects;
    // Number of saves not yet restored; it stays between 0 and MaxSaveDepth.
    Cardinal SaveDepth = 0;
};

// Claims a free slot for a new object. A handle can be reused only after a delete record has set
// its slot back to None.
void CheckCreate(ValidationState &state, Cardinal handle, ObjectKind kind)
{
    // Slot 0 is the metafile itself; re-creating an occupied slot would leak the old object.
    if (handle == 0 || handle >= state.Objects.size())
        Fail(SMetafileHandleRange.arg(handle));
    if (state.Objects[handle] != ObjectKind::None)
        Fail(SMetafileObjectTwice.arg(handle));
    state.Objects[handle] = kind;
}

// Checks that a handle names a live object. Stock objects are accepted only when selecting; for a
// delete the flagged value is treated as a plain table index.
void CheckUse(const ValidationState &state, Cardinal handle, bool select)
{
    if (select && (handle & StockObjectFlag)) {
        const Cardinal stock = handle & ~StockObjectFlag;
        // Stock object numbers run up to DEFAULT_GUI_FONT with a gap at 9, which names no object.
        if (stock > DEFAULT_GUI_FONT || stock == 9)
            Fail(SMetafileUnknownStockObject.arg(stock));
        return;
    }
    if (handle == 0 || handle >= state.Objects.size() || state.Objects[handle] == ObjectKind::None)
        Fail(SMetafileObjectMissing.arg(handle));
}

// Checks one record against its minimum size and the state left by the records before it, then
// updates that state. The Read functions are called here for their checks and their results are
// dropped, so a bad record is refused at parse time rather than during drawing.
void Validate(const RecordView &r, ValidationState &state)
{
    // The size check comes first because the cases below read fields at fixed offsets. Types with
    // no minimum get 0, pass it and end in the default case, so unknown records are accepted.
    const Cardinal minimum = MinimumSize(r.Type());
    if (r.Size() < minimum)
        Fail(SMetafileRecordTooShort.arg(r.Type()));
    switch (r.Type()) {
    case EMR_HEADER:
        // Parse handles the leading header itself, so one met here is a duplicate. Fail throws, so
        // control does not run on into the pen case.
        Fail(SMetafileSecondHeader);
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
        // The pen is read before its slot is claimed, so malformed contents are reported ahead of
        // a handle problem.
        ReadPen(r);
        CheckCreate(state, ObjectHandle(r), ObjectKind::Pen);
        break;
    case EMR_CREATEBRUSHINDIRECT:
        ReadBrush(r);
        CheckCreate(state, ObjectHandle(r), ObjectKind::Brush);
        break;
    case EMR_EXTCREATEFONTINDIRECTW:
        ReadFont(r);
        CheckCreate(state, ObjectHandle(r), ObjectKind::Font);
        break;
    case EMR_SELECTOBJECT:
        CheckUse(state, ObjectHandle(r), true);
        break;
    case EMR_DELETEOBJECT:
        CheckUse(state, ObjectHandle(r), false);
        // Frees the slot, so a later create may use this handle again and a later select of it
        // fails.
        state.Objects[ObjectHandle(r)] = ObjectKind::None;
        break;
    case EMR_SAVEDC:
        if (++state.SaveDepth > MaxSaveDepth)
            Fail(SMetafileSavesTooDeeply);
        break;
    case EMR_RESTOREDC: {
        const Integer relative = r.I32(8);
        // Only relative restores are accepted: -1 undoes the latest save. At depth 3, -2 leaves
        // depth 1 and -4 is refused. Widening to 64 bits before negating matters because the
        // lowest 32-bit value has no positive counterpart.
        if (relative >= 0 || Cardinal(-Int64(relative)) > state.SaveDepth)
            Fail(SMetafileRestoresUnsaved);
        state.SaveDepth -= Cardinal(-Int64(relative));
        break;
    }
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
        ReadPoints(r);
        break;
    case EMR_EXTTEXTOUTW:
        ReadText(r);
        break;
    case EMR_EXTSELECTCLIPRGN: {
        Cardinal mode;
        ReadRegion(r, mode);
        break;
    }
    case EMR_STRETCHDIBITS:
    case EMR_BITBLT:
        // Passing false checks the bitmap without building its image, so parsing does not decode
        // the pictures.
        ReadBitmap(r, false);
        break;
    case EMR_EOF: {
        const Cardinal entries = r.U32(8);
        // Palette entries take four bytes each. The offset is looked at only when there are
        // entries, so it may hold anything when the count is zero.
        if (entries != 0 && !Inside(r.Size(), r.U32(12), quint64(entries) * 4))
            Fail(SMetafilePaletteOutside);
        break;
    }
    default:
        break;
    }
}

// A sum of record fields pinned to what 32 bits hold, rather than wrapped into a far-away coordinate.
Integer ClampToInteger(Int64 v)
{
    // The range is symmetric and leaves out the lowest 32-bit value, so a clamped result can be
    // negated without overflow.
    return Integer(std::clamp<Int64>(v, -0x7FFFFFFF, 0x7FFFFFFF));
}

} // namespace

namespace emf {

// Create, select and delete records all keep their handle in the first field after type and size,
// so one reader serves them all.
Cardinal ObjectHandle(const RecordView &r)
{
    return r.U32(8);
}

// Reads both pen record kinds into style, width and colour. The brush bitmap and custom dash
// entries of an extended pen are only checked to lie inside the record; they are not returned.
TEmfPen ReadPen(const RecordView &r)
{
    if (r.Type() == EMR_CREATEPEN)
        return {r.U32(12), r.I32(16), r.U32(24)};
    // Extended pen: a brush bitmap, when present, must lie inside the record.
    if (r.U32(16) != 0 && !Inside(r.Size(), r.U32(12), r.U32(16)))
        Fail(SMetafilePenBitmapOutside);
    if (r.U32(24) != 0 && !Inside(r.Size(), r.U32(20), r.U32(24)))
        Fail(SMetafilePenBitmapOutside);
    if (!Inside(r.Size(), 52, quint64(r.U32(48)) * 4))
        Fail(SMetafilePenStyleOutside);
    // The extended width is unsigned in the record, so it is capped before the cast; a larger
    // value would turn negative.
    return {r.U32(28), Integer(std::min<Cardinal>(r.U32(32), 0x7FFFFFFF)), r.U32(40)};
}

TEmfBrush ReadBrush(const RecordView &r)
{
    return {r.U32(12), r.U32(16), r.U32(20)};
}

TEmfLogFont ReadFont(const RecordView &r)
{
    // Covers the whole font structure up front, so the fixed offsets below stay inside the record
    // even when the caller has not checked the size.
    r.Require(12, LogFontSize);
    TEmfLogFont f;
    f.Height = r.I32(12);
    f.Width = r.I32(16);
    f.Escapement = r.I32(20);
    f.Orientation = r.I32(24);
    f.Weight = r.I32(28);
    f.Italic = r.U8(32) != 0;
    f.Underline = r.U8(33) != 0;
    f.StrikeOut = r.U8(34) != 0;
    f.CharSet = r.U8(35);
    f.OutPrecision = r.U8(36);
    f.ClipPrecision = r.U8(37);
    f.Quality = r.U8(38);
    f.PitchAndFamily = r.U8(39);
    // The face name ends at its first null or after FaceNameChars characters, so a name that fills
    // the field needs no terminator.
    for (int i = 0; i < FaceNameChars; ++i) {
        const Word c = r.U16(40 + 2 * i);
        if (c == 0)
            break;
        f.FaceName.append(QChar(c));
    }
    return f;
}

// Reads the points of the six poly records, widening the 16-bit forms so callers get one point
// type.
std::vector<TPoint> ReadPoints(const RecordView &r)
{
    const bool small = r.Type() == EMR_POLYBEZIER16 || r.Type() == EMR_POLYGON16 || r.Type() == EMR_POLYLINE16;
    const Cardinal count = r.U32(24);
    const Cardinal pointSize = small ? 4 : 8;
    // This must come before the reserve, since it limits the allocation to what the record can
    // hold. A 60-byte record has 32 bytes for points: four 32-bit points or eight 16-bit ones.
    if (!Inside(r.Size(), 28, quint64(count) * pointSize))
        Fail(SMetafilePointCount.arg(count));
    std::vector<TPoint> points;
    points.reserve(count);
    for (Cardinal i = 0; i < count; ++i) {
        const Cardinal at = 28 + i * pointSize;
        points.push_back(small ? TPoint{r.I16(at), r.I16(at + 2)} : r.Point(at));
    }
    return points;
}

// Reads the text and its optional advances. The string and advance offsets count from the start of
// the record, and both ranges are checked before any memory is reserved.
TEmfTextOut ReadText(const RecordView &r)
{
    TEmfTextOut t;
    t.Bounds = r.Rect(8);
    t.Reference = r.Point(36);
    const Cardinal chars = r.U32(44);
    const Cardinal offString = r.U32(48);
    t.Options = r.U32(52);
    t.Rect = r.Rect(56);
    const Cardinal offDx = r.U32(72);
    if (!Inside(r.Size(), offString, quint64(chars) * 2))
        Fail(SMetafileTextOutside);
    // With ETO_PDY each character has a horizontal and a vertical advance, eight bytes in all. The
    // loop below steps by that size and keeps only the horizontal one.
    const Cardinal dxSize = (t.Options & ETO_PDY) ? 8 : 4;
    if (offDx != 0 && !Inside(r.Size(), offDx, quint64(chars) * dxSize))
        Fail(SMetafileAdvancesOutside);
    t.Text.reserve(chars);
    for (Cardinal i = 0; i < chars; ++i)
        t.Text.append(QChar(r.U16(offString + 2 * i)));
    // A zero offset means the record has no advances, and Dx is left without entries. Otherwise Dx
    // gets exactly one entry per character.
    if (offDx != 0) {
        t.Dx.reserve(chars);
        for (Cardinal i = 0; i < chars; ++i)
            t.Dx.push_back(r.I32(offDx + i * dxSize));
    }
    return t;
}

// Returns the clip rectangles and passes the combine mode back through the reference, which is set
// before the mode is checked.
std::vector<TRect> ReadRegion(const RecordView &r, Cardinal &mode)
{
    const Cardinal bytes = r.U32(8);
    mode = r.U32(12);
    if (mode < RGN_AND || mode > RGN_COPY)
        Fail(SMetafileUnknownClipMode.arg(mode));
    if (!Inside(r.Size(), 16, bytes))
        Fail(SMetafileRegionOutside);
    std::vector<TRect> rects;
    // Only RGN_COPY may come without region data; the empty list returned then stands for no
    // region given. The other modes need a region to combine with.
    if (bytes == 0) {
        if (mode != RGN_COPY)
            Fail(SMetafileClipWithoutRegion);
        return rects;
    }
    // The region header must be 32 bytes of the rectangle type. Testing the byte count first keeps
    // the header reads inside the region data and the subtraction below from wrapping.
    if (bytes < 32 || r.U32(16) != 32 || r.U32(20) != 1)
        Fail(SMetafileRegionLayout);
    const Cardinal count = r.U32(24);
    if (quint64(count) * 16 > bytes - 32)
        Fail(SMetafileRegionCount.arg(count));
    rects.reserve(count);
    // Rectangles begin at 48: the 16 fixed bytes of the record plus the 32-byte region header.
    for (Cardinal i = 0; i < count; ++i)
        rects.push_back(r.Rect(48 + 16 * i));
    return rects;
}

// Brings both bitmap records to one form, with Dest and Source as edges instead of origin and
// extent. With decode false the bits are checked but Image is not filled.
TEmfBitmapRecord ReadBitmap(const RecordView &r, bool decode)
{
    TEmfBitmapRecord b;
    Cardinal offBmi, cbBmi, offBits, cbBits, usage;
    Integer xSrc, ySrc, cxSrc, cySrc;
    if (r.Type() == EMR_STRETCHDIBITS) {
        const TPoint dest = r.Point(24);
        xSrc = r.I32(32);
        ySrc = r.I32(36);
        cxSrc = r.I32(40);
        cySrc = r.I32(44);
        offBmi = r.U32(48);
        cbBmi = r.U32(52);
        offBits = r.U32(56);
        cbBits = r.U32(60);
        usage = r.U32(64);
        b.Rop = r.U32(68);
        // The sum is taken in 64 bits and then clamped. A negative extent is kept as it is: x 100
        // with width -40 gives a right edge of 60, left of the left edge.
        b.Dest = {dest.X, dest.Y, ClampToInteger(Int64(dest.X) + r.I32(72)), ClampToInteger(Int64(dest.Y) + r.I32(76))};
    } else {
        const TPoint dest = r.Point(24);
        const TSize size = r.Size2(32);
        b.Rop = r.U32(40);
        xSrc = r.I32(44);
        ySrc = r.I32(48);
        cxSrc = size.cx;
        cySrc = size.cy;
        usage = r.U32(80);
        offBmi = r.U32(84);
        cbBmi = r.U32(88);
        offBits = r.U32(92);
        cbBits = r.U32(96);
        b.Dest = {dest.X, dest.Y, ClampToInteger(Int64(dest.X) + size.cx), ClampToInteger(Int64(dest.Y) + size.cy)};
        if (cbBmi == 0)
            return b; // a pattern fill, no source
    }
    if (!Inside(r.Size(), offBmi, cbBmi) || !Inside(r.Size(), offBits, cbBits))
        Fail(SMetafileBitmapOutside);
    if (usage != DIB_RGB_COLORS)
        Fail(SMetafileBitmapPalette);
    try {
        const TDib dib(QByteArrayView(r.Data() + offBmi, cbBmi));
        const QByteArrayView bits(r.Data() + offBits, cbBits);
        // The source rectangle in top-down rows; a bottom-up bitmap counts its source rows from the bottom.
        const Int64 top =
            (!dib.TopDown() && r.Type() == EMR_STRETCHDIBITS) ? Int64(dib.Height()) - ySrc - cySrc : Int64(ySrc);
        b.Source = {ClampToInteger(xSrc), ClampToInteger(top), ClampToInteger(Int64(xSrc) + cxSrc),
                    ClampToInteger(top + cySrc)};
        if (decode)
            b.Image = dib.Decode(bits);
        else
            dib.CheckBits(bits);
    } catch (const EInvalidGraphic &e) {
        // Rethrows the bitmap's own message inside the metafile one, so the reader reports both in
        // a single error.
        Fail(SMetafileBitmap.arg(e.Message()));
    }
    return b;
}

} // namespace emf

// Returns the file length claimed by the header, or 0 when the bytes are too few or not a
// metafile. Only the first HeaderBaseSize bytes are needed, and the claim is not checked here.
Cardinal TEmfDocument::DeclaredSize(const QByteArray &headerBytes)
{
    if (headerBytes.size() < qsizetype(HeaderBaseSize))
        return 0;
    const RecordView r(headerBytes.constData(), HeaderBaseSize, EMR_HEADER);
    if (r.U32(0) != EMR_HEADER || r.U32(40) != EmfSignature)
        return 0;
    return r.U32(48);
}

// Builds a document only if the header and every record pass; the first failure throws, so no
// partly filled document is returned. The header is checked first because its handle and record
// counts steer the walk over the records.
TEmfDocument TEmfDocument::Parse(const QByteArray &bytes)
{
    if (bytes.size() < qsizetype(HeaderBaseSize))
        Fail(SMetafileTruncated);
    if (quint64(bytes.size()) > MaxFileSize)
        Fail(SMetafileTooLarge);
    const auto total = Cardinal(bytes.size());
    // A view of the fixed part only, used to learn the real header size; the second view covers
    // the full header once that size is checked.
    const RecordView first(bytes.constData(), HeaderBaseSize, EMR_HEADER);
    if (first.U32(0) != EMR_HEADER || first.U32(40) != EmfSignature)
        Fail(SNotAMetafile);
    const Cardinal headerSize = first.U32(4);
    if (headerSize < HeaderBaseSize || headerSize % 4 != 0 || headerSize > total)
        Fail(SMetafileHeaderSizeInvalid.arg(headerSize));
    const RecordView h(bytes.constData(), headerSize, EMR_HEADER);

    TEmfDocument doc;
    TEmfHeader &hd = doc.FHeader;
    hd.Bounds = h.Rect(8);
    hd.Frame = h.Rect(24);
    hd.Bytes = h.U32(48);
    hd.Records = h.U32(52);
    hd.Handles = h.U16(56);
    const Cardinal descriptionChars = h.U32(60);
    const Cardinal descriptionOffset = h.U32(64);
    hd.Reference.Pixels = h.Size2(72);
    hd.Reference.Millimeters = h.Size2(80);
    if (hd.Bytes > total)
        Fail(SMetafileTruncatedAt.arg(total).arg(hd.Bytes));
    // Together with the check above this demands an exact match, so trailing bytes are refused as
    // well as missing ones.
    if (hd.Bytes < total)
        Fail(SMetafileBeyondEnd.arg(total - hd.Bytes));
    // A metafile needs at least a header and an end record, and the handle count includes slot 0.
    if (hd.Records < 2 || hd.Handles == 0)
        Fail(SMetafileCountsInvalid);
    auto plausible = [](const TSize &s) { return s.cx > 0 && s.cy > 0 && s.cx <= 1000000 && s.cy <= 1000000; };
    if (!plausible(hd.Reference.Pixels) || !plausible(hd.Reference.Millimeters))
        Fail(SMetafileDeviceInvalid);
    // A picture's size is the extent of its frame, or of its inclusive bounds when the frame is empty: extents
    // that no 32-bit number holds are no picture (a damaged page would overflow every size taken from them).
    const auto extentFits = [](Integer from, Integer to, Integer inclusive) {
        // Bounds include their last pixel, hence the extra 1: from 0 to 0x7FFFFFFF fits as a frame
        // but not as bounds. Negative extents pass as long as their size fits.
        const Int64 extent = Int64(to) - from + inclusive;
        return extent >= -Int64(0x7FFFFFFF) && extent <= Int64(0x7FFFFFFF);
    };
    if (!extentFits(hd.Frame.Left, hd.Frame.Right, 0) || !extentFits(hd.Frame.Top, hd.Frame.Bottom, 0) ||
        !extentFits(hd.Bounds.Left, hd.Bounds.Right, 1) || !extentFits(hd.Bounds.Top, hd.Bounds.Bottom, 1))
        Fail(SMetafileExtentInvalid);
    if (descriptionChars != 0) {
        // The description must start after the fixed header fields and end within the header, not
        // merely within the file.
        if (descriptionOffset < HeaderBaseSize || !Inside(headerSize, descriptionOffset, quint64(descriptionChars) * 2))
            Fail(SMetafileDescriptionOutside);
        for (Cardinal i = 0; i < descriptionChars; ++i)
            hd.Description.append(QChar(h.U16(descriptionOffset + 2 * i)));
        // Drops closing nulls only; those between the parts of a description stay.
        while (hd.Description.endsWith(QChar(0)))
            hd.Description.chop(1);
    }

    ValidationState state;
    // A count of 4 gives slots 0 to 3, of which records may use 1 to 3.
    state.Objects.assign(hd.Handles, ObjectKind::None);
    // The header takes index 0, so record indexes and the declared count both include it.
    doc.FRecords.push_back({EMR_HEADER, 0, headerSize});
    Cardinal offset = headerSize;
    bool ended = false;
    while (offset < total) {
        if (ended)
            Fail(SMetafileAfterEnd);
        // Type and size must be readable before the record's real length is known. Offset is below
        // total here, so the subtraction cannot wrap.
        if (total - offset < 8)
            Fail(SMetafileTruncatedInRecord);
        const RecordView head(bytes.constData() + offset, 8, 0);
        const Cardinal type = head.U32(0);
        const Cardinal size = head.U32(4);
        // A zero size would make every later reader spin on the same record.
        if (size < 8 || size % 4 != 0)
            Fail(SMetafileRecordSizeInvalid.arg(size));
        if (size > total - offset)
            Fail(SMetafileRecordPastEnd.arg(size));
        // Checked before the record is added, so the list cannot grow past the declared count,
        // however many small records the file holds.
        if (doc.FRecords.size() >= hd.Records)
            Fail(SMetafileMoreRecords);
        Validate(RecordView(bytes.constData() + offset, size, type), state);
        doc.FRecords.push_back({type, offset, size});
        // Set only after the record has passed validation; any byte that follows makes the next
        // turn of the loop fail.
        ended = type == EMR_EOF;
        offset += size;
    }
    if (!ended)
        Fail(SMetafileNoEnd);
    // Too many records were refused in the loop, so this catches files with fewer than declared.
    if (doc.FRecords.size() != hd.Records)
        Fail(SMetafileRecordCount.arg(doc.FRecords.size()).arg(hd.Records));
    doc.FBytes = bytes;
    return doc;
}

// Builds a view over the document's own bytes from the stored offset. Keeping offsets rather than
// pointers lets the references stay valid when the document is copied or moved.
RecordView TEmfDocument::Record(size_t index) const
{
    const TEmfRecordRef &ref = FRecords.at(index);
    return RecordView(FBytes.constData() + ref.Offset, ref.Size, ref.Type);
}
