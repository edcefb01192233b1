// Builds the bytes of an enhanced metafile record by record.
#include "platform/graphics/EmfWriter.h"

#include "platform/graphics/Dib.h"
#include "platform/rtl/ErrorTexts.h"

#include <algorithm>
#include <limits>

using namespace emf;

namespace {

// Records drawing calls as enhanced metafile records and assembles them into a complete file.
// Record methods append to the shared body buffer between Begin, which notes where the record
// starts, and End, which pads it, patches in its size and counts it. Object creation takes a slot
// from a handle table that deletion gives back. Drawing calls also grow an inclusive bounding box,
// cut to the clip box when one is set. Finish leaves this state untouched and wraps a copy of the
// body in a header and an end record, since sizes, counts and bounds are known only then.
bool FitsInt16(Integer v)
{
    return v >= std::numeric_limits<SmallInt>::min() && v <= std::numeric_limits<SmallInt>::max();
}

// Shifting the bytes out by hand fixes the file order whatever the host's own order is: 0x464D4520
// is stored as 20 45 4D 46.
void PutU32(QByteArray &out, Cardinal v)
{
    char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    out.append(b, 4);
}

void PutU16(QByteArray &out, Word v)
{
    char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    out.append(b, 2);
}

void PutRect(QByteArray &out, const TRect &r)
{
    // The cast keeps the two's complement bits, so -1 is stored as FFFFFFFF and reads back as -1.
    PutU32(out, Cardinal(r.Left));
    PutU32(out, Cardinal(r.Top));
    PutU32(out, Cardinal(r.Right));
    PutU32(out, Cardinal(r.Bottom));
}

// Writes UTF-16 units without a terminator. Callers add the NULs or a character count, and a
// character outside the basic plane takes two units.
void PutUtf16(QByteArray &out, const QString &text)
{
    for (QChar c : text)
        PutU16(out, c.unicode());
}

void PadTo4(QByteArray &out)
{
    while (out.size() % 4 != 0)
        out.append('\0');
}

} // namespace

TEmfWriter::TEmfWriter(const TEmfReference &reference) : FReference(reference) {}

void TEmfWriter::SetFrame(const TRect &frame)
{
    FFrame = frame;
    FHasFrame = true;
}

void TEmfWriter::SetDescription(const QString &createdBy, const QString &description)
{
    FCreatedBy = createdBy;
    FDescription = description;
}

// Only one record can be open at a time, because its start is kept in a single field. Anything
// that may throw, such as allocating a handle, is best done before this call so that no
// half-written record stays in the body.
void TEmfWriter::Begin(Cardinal type)
{
    FRecordStart = FBody.size();
    PutU32(FBody, type);
    PutU32(FBody, 0); // size, filled in by End
}

void TEmfWriter::End()
{
    // Padding comes before measuring because the stored size must include it. Since records end on
    // a multiple of four, the next one starts aligned too.
    PadTo4(FBody);
    const Cardinal size = Cardinal(FBody.size() - FRecordStart);
    // Overwrites the zero that Begin left at offset 4 of the record, low byte first.
    for (int i = 0; i < 4; ++i)
        FBody[FRecordStart + 4 + i] = char((size >> (8 * i)) & 0xFF);
    ++FRecordCount;
}

void TEmfWriter::U32(Cardinal v)
{
    PutU32(FBody, v);
}
void TEmfWriter::PointL(const TPoint &p)
{
    I32(p.X);
    I32(p.Y);
}
void TEmfWriter::RectL(const TRect &r)
{
    PutRect(FBody, r);
}

// The box is copied, so the caller's rectangle need not outlive the call. Its right and bottom
// edges lie outside, unlike those of the accumulated bounds.
void TEmfWriter::SetClipBounds(const TRect *box)
{
    FHasClipBounds = box != nullptr;
    if (box)
        FClipBounds = *box;
}

void TEmfWriter::IncludeBounds(const TRect &given)
{
    TRect inclusive = given;
    if (FHasClipBounds) {
        // Subtracting one turns the clip box into inclusive form to match the given rectangle: a
        // clip from 0 to 100 admits pixels 0 to 99.
        inclusive =
            RectIntersection(given, {FClipBounds.Left, FClipBounds.Top, FClipBounds.Right - 1, FClipBounds.Bottom - 1});
        // An inverted result means the shape lies wholly outside the clip. In inclusive form equal
        // edges still cover one pixel, so only a strictly greater edge counts as empty.
        if (inclusive.Left > inclusive.Right || inclusive.Top > inclusive.Bottom)
            return;
    }
    // The first rectangle replaces the initial 0,0,-1,-1 instead of being joined with it, which
    // would pull the origin into the bounds.
    if (!FHasBounds) {
        FBounds = inclusive;
        FHasBounds = true;
        return;
    }
    FBounds = RectUnion(FBounds, inclusive);
}

// Shapes take a box whose right and bottom edges lie outside; bounds are inclusive.
void TEmfWriter::IncludeBox(const TRect &box)
{
    // A box from 10 to 20 covers pixels 10 to 19. The max keeps a box of zero width at 10 to 10
    // rather than inverting it to 10 to 9.
    const TRect n = NormalizedRect(box);
    IncludeBounds({n.Left, n.Top, std::max(n.Left, n.Right - 1), std::max(n.Top, n.Bottom - 1)});
}

Cardinal TEmfWriter::AllocateHandle()
{
    // The lowest free index, as the system's recorder reuses handle slots.
    for (size_t i = 1; i < FHandlesInUse.size(); ++i)
        if (!FHandlesInUse[i]) {
            FHandlesInUse[i] = true;
            return Cardinal(i);
        }
    // The table size, index 0 included, goes into a 16-bit header field, so it may not pass 65535
    // entries. That leaves 65534 objects alive at once.
    if (FHandlesInUse.size() >= 0xFFFF)
        throw EOutOfResources(SOutOfResources);
    FHandlesInUse.push_back(true);
    return Cardinal(FHandlesInUse.size() - 1);
}

void TEmfWriter::WriteValue(RecordType type, Cardinal value)
{
    Begin(type);
    U32(value);
    End();
}

Cardinal TEmfWriter::CreatePen(Cardinal style, Integer width, Cardinal color)
{
    const Cardinal handle = AllocateHandle();
    Begin(EMR_CREATEPEN);
    U32(handle);
    U32(style);
    I32(width);
    // The format stores the pen width as a point; the width is its x and this zero its y.
    I32(0);
    U32(color);
    End();
    return handle;
}

Cardinal TEmfWriter::ExtCreatePen(Cardinal style, Cardinal width, Cardinal color)
{
    const Cardinal handle = AllocateHandle();
    Begin(EMR_EXTCREATEPEN);
    U32(handle);
    U32(0); // no brush bitmap
    U32(0);
    U32(0);
    U32(0);
    U32(style);
    U32(width);
    U32(BS_SOLID);
    U32(color);
    U32(0);
    U32(0); // no custom dash entries
    End();
    return handle;
}

Cardinal TEmfWriter::CreateBrush(Cardinal style, Cardinal color, Cardinal hatch)
{
    const Cardinal handle = AllocateHandle();
    Begin(EMR_CREATEBRUSHINDIRECT);
    U32(handle);
    U32(style);
    U32(color);
    U32(hatch);
    End();
    return handle;
}

Cardinal TEmfWriter::CreateFont(const TEmfLogFont &font)
{
    const Cardinal handle = AllocateHandle();
    Begin(EMR_EXTCREATEFONTINDIRECTW);
    U32(handle);
    const qsizetype start = FBody.size();
    I32(font.Height);
    I32(font.Width);
    I32(font.Escapement);
    I32(font.Orientation);
    I32(font.Weight);
    // The order of these eight bytes is fixed by LOGFONTW, directly after the five 32-bit fields.
    const char flags[8] = {char(font.Italic ? 1 : 0), char(font.Underline ? 1 : 0), char(font.StrikeOut ? 1 : 0),
                           char(font.CharSet),        char(font.OutPrecision),      char(font.ClipPrecision),
                           char(font.Quality),        char(font.PitchAndFamily)};
    FBody.append(flags, 8);
    // Cut to 31 units so that the 32-unit field keeps at least one terminating NUL.
    const QString face = font.FaceName.left(FaceNameChars - 1);
    PutUtf16(FBody, face);
    for (int i = int(face.size()); i < FaceNameChars; ++i)
        PutU16(FBody, 0);
    // The full name repeats the face; the rest of the extended structure stays zero.
    PutUtf16(FBody, face);
    // Fills up to exactly 320 bytes measured from the start of the font data, not of the record. A
    // 5-unit face has used 92 + 10 bytes by now, so 218 zeros follow; these also terminate the
    // full name.
    FBody.append(QByteArray(qsizetype(ExtLogFontSize) - (FBody.size() - start), '\0'));
    End();
    return handle;
}

void TEmfWriter::SelectObject(Cardinal handle)
{
    Begin(EMR_SELECTOBJECT);
    U32(handle);
    End();
}

void TEmfWriter::DeleteObject(Cardinal handle)
{
    Begin(EMR_DELETEOBJECT);
    U32(handle);
    End();
    // Stock handles carry the top bit and so lie far beyond the table, which leaves them out of
    // the slot bookkeeping. The freed slot may be handed out by the next creation.
    if (handle < FHandlesInUse.size())
        FHandlesInUse[handle] = false;
}

void TEmfWriter::MoveTo(const TPoint &p)
{
    Begin(EMR_MOVETOEX);
    PointL(p);
    End();
    FCurrent = p;
}

void TEmfWriter::LineTo(const TPoint &p)
{
    Begin(EMR_LINETO);
    PointL(p);
    End();
    // The record holds only the end point, so the start comes from the position kept by MoveTo and
    // the previous LineTo.
    IncludeBounds(NormalizedRect({FCurrent.X, FCurrent.Y, p.X, p.Y}));
    FCurrent = p;
}

void TEmfWriter::Poly(RecordType type16, const std::vector<TPoint> &points)
{
    // One coordinate outside -32768 to 32767 moves the whole record to the 32-bit form, as the two
    // forms cannot be mixed. An empty list counts as small.
    const bool small =
        std::all_of(points.begin(), points.end(), [](const TPoint &p) { return FitsInt16(p.X) && FitsInt16(p.Y); });
    // With no points the record carries this inverted, empty box and the picture's bounds stay as
    // they are.
    TRect bounds{0, 0, -1, -1};
    if (!points.empty()) {
        bounds = {points[0].X, points[0].Y, points[0].X, points[0].Y};
        // For Béziers this includes the control points, so the box may be larger than the curve
        // but always contains it.
        for (const TPoint &p : points) {
            bounds.Left = std::min(bounds.Left, p.X);
            bounds.Top = std::min(bounds.Top, p.Y);
            bounds.Right = std::max(bounds.Right, p.X);
            bounds.Bottom = std::max(bounds.Bottom, p.Y);
        }
        IncludeBounds(bounds);
    }
    RecordType type = type16;
    if (!small)
        type = type16 == EMR_POLYGON16 ? EMR_POLYGON : type16 == EMR_POLYBEZIER16 ? EMR_POLYBEZIER : EMR_POLYLINE;
    Begin(type);
    RectL(bounds);
    U32(Cardinal(points.size()));
    for (const TPoint &p : points) {
        if (small) {
            PutU16(FBody, Word(SmallInt(p.X)));
            PutU16(FBody, Word(SmallInt(p.Y)));
        } else {
            PointL(p);
        }
    }
    End();
}

void TEmfWriter::Rectangle(const TRect &box)
{
    Begin(EMR_RECTANGLE);
    RectL(box);
    End();
    IncludeBox(box);
}

void TEmfWriter::Ellipse(const TRect &box)
{
    Begin(EMR_ELLIPSE);
    RectL(box);
    End();
    IncludeBox(box);
}

void TEmfWriter::RoundRect(const TRect &box, const TSize &corner)
{
    Begin(EMR_ROUNDRECT);
    RectL(box);
    I32(corner.cx);
    I32(corner.cy);
    End();
    IncludeBox(box);
}

void TEmfWriter::ArcLike(RecordType type, const TRect &box, const TPoint &start, const TPoint &end)
{
    Begin(type);
    RectL(box);
    PointL(start);
    PointL(end);
    End();
    // The full box is counted even when the arc covers only part of it, so the bounds may be
    // generous.
    IncludeBox(box);
}

void TEmfWriter::SetPixel(const TPoint &p, Cardinal color)
{
    Begin(EMR_SETPIXELV);
    PointL(p);
    U32(color);
    End();
    IncludeBounds({p.X, p.Y, p.X, p.Y});
}

void TEmfWriter::ExtTextOut(const TEmfTextOut &text)
{
    // Size of the record up to the string, including type and size; offsets in the record count
    // from its start.
    constexpr Cardinal fixedSize = 76;
    const Cardinal chars = Cardinal(text.Text.size());
    // The string's bytes rounded up to a multiple of four: 3 characters take 6 bytes and occupy 8,
    // so the advances start at 76 + 8 = 84. The PadTo4 after the string must agree with this.
    const Cardinal stringBytes = (chars * 2 + 3) & ~3u;
    const bool withDx = !text.Dx.empty();
    Begin(EMR_EXTTEXTOUTW);
    RectL(text.Bounds);
    U32(GM_COMPATIBLE);
    // Hundredths of a millimetre per pixel: 100 * 508 / 1920 is about 26.46 for the default
    // device. The max guards against a zero pixel size.
    const float scaleX = 100.0f * float(FReference.Millimeters.cx) / float(std::max(1, FReference.Pixels.cx));
    const float scaleY = 100.0f * float(FReference.Millimeters.cy) / float(std::max(1, FReference.Pixels.cy));
    Cardinal bits;
    std::memcpy(&bits, &scaleX, 4);
    U32(bits);
    std::memcpy(&bits, &scaleY, 4);
    U32(bits);
    PointL(text.Reference);
    U32(chars);
    U32(fixedSize);
    U32(text.Options);
    RectL(text.Rect);
    U32(withDx ? fixedSize + stringBytes : 0);
    PutUtf16(FBody, text.Text);
    PadTo4(FBody);
    if (withDx)
        for (Cardinal i = 0; i < chars; ++i)
            I32(i < text.Dx.size() ? text.Dx[i] : 0);
    End();
    // An inverted box means the text has no extent and must not disturb the bounds.
    if (text.Bounds.Right >= text.Bounds.Left && text.Bounds.Bottom >= text.Bounds.Top)
        IncludeBounds(text.Bounds);
}

void TEmfWriter::SaveDC()
{
    Begin(EMR_SAVEDC);
    End();
}

void TEmfWriter::RestoreDC(Integer relative)
{
    Begin(EMR_RESTOREDC);
    I32(relative);
    End();
}

void TEmfWriter::IntersectClipRect(const TRect &r)
{
    Begin(EMR_INTERSECTCLIPRECT);
    RectL(r);
    End();
}

void TEmfWriter::ExcludeClipRect(const TRect &r)
{
    Begin(EMR_EXCLUDECLIPRECT);
    RectL(r);
    End();
}

void TEmfWriter::SelectClipRects(const std::vector<TRect> &rects, Cardinal mode)
{
    Begin(EMR_EXTSELECTCLIPRGN);
    if (rects.empty()) {
        U32(0);
        U32(mode);
        End();
        return;
    }
    TRect bound = rects.front();
    for (const TRect &r : rects)
        bound = RectUnion(bound, r);
    const Cardinal rectBytes = Cardinal(rects.size()) * 16;
    // Region data is a 32-byte header plus 16 bytes per rectangle, so two rectangles give 64. The
    // empty case above stores zero and no header at all.
    U32(32 + rectBytes);
    U32(mode);
    U32(32);
    U32(1); // RDH_RECTANGLES
    U32(Cardinal(rects.size()));
    U32(rectBytes);
    RectL(bound);
    for (const TRect &r : rects)
        RectL(r);
    End();
}

void TEmfWriter::StretchDIBits(const TRect &dest, const QImage &image, const TRect &source, Cardinal rop)
{
    constexpr Cardinal fixedSize = 80;
    const QByteArray bmi = DibInfoHeader32(image);
    const QByteArray bits = DibRows32(image);
    Begin(EMR_STRETCHDIBITS);
    const TRect n = NormalizedRect(dest);
    // Only the bounds are normalized and made inclusive; the destination below is stored as the
    // caller gave it.
    const TRect bounds{n.Left, n.Top, std::max(n.Left, n.Right - 1), std::max(n.Top, n.Bottom - 1)};
    RectL(bounds);
    I32(dest.Left);
    I32(dest.Top);
    I32(source.Left);
    // Source rows count from the bottom of the bottom-up bitmap.
    I32(image.height() - source.Bottom);
    I32(source.Width());
    I32(source.Height());
    // Bitmap header and pixels follow the 80 fixed bytes back to back, so the pixel offset is the
    // header offset plus the header size.
    U32(fixedSize);
    U32(Cardinal(bmi.size()));
    U32(fixedSize + Cardinal(bmi.size()));
    U32(Cardinal(bits.size()));
    U32(DIB_RGB_COLORS);
    U32(rop);
    I32(dest.Width());
    I32(dest.Height());
    FBody.append(bmi);
    FBody.append(bits);
    End();
    IncludeBounds(bounds);
}

void TEmfWriter::PatBlt(const TRect &r, Cardinal rop)
{
    Begin(EMR_BITBLT);
    const TRect n = NormalizedRect(r);
    const TRect bounds{n.Left, n.Top, std::max(n.Left, n.Right - 1), std::max(n.Top, n.Bottom - 1)};
    RectL(bounds);
    I32(r.Left);
    I32(r.Top);
    I32(r.Width());
    I32(r.Height());
    U32(rop);
    I32(0);
    I32(0);
    // The format requires a source transform even though this record has no source; the identity
    // stands in, and the zero offsets and sizes further down mark the bitmap as absent.
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    for (float f : identity) {
        Cardinal bits;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    U32(0); // background colour of the source
    U32(DIB_RGB_COLORS);
    U32(0);
    U32(0);
    U32(0);
    U32(0);
    End();
    IncludeBounds(bounds);
}

QByteArray TEmfWriter::Finish() const
{
    QByteArray description;
    if (!FCreatedBy.isEmpty() || !FDescription.isEmpty()) {
        PutUtf16(description, FCreatedBy);
        PutU16(description, 0);
        PutUtf16(description, FDescription);
        PutU16(description, 0);
        PutU16(description, 0);
    }
    // Counted before padding, so the filler is not taken for text. "App" and "Pic" give 3 + 1 + 3
    // + 2 = 9 characters, 18 bytes padded to 20, and a header of 128 bytes.
    const Cardinal descriptionChars = Cardinal(description.size() / 2);
    PadTo4(description);

    const TRect bounds = FHasBounds ? FBounds : TRect{0, 0, -1, -1};
    TRect frame = FFrame;
    if (!FHasFrame) {
        // Device pixels to 0.01 mm through the reference device, the edges inclusive as in the bounds.
        auto toMM = [](Integer v, Integer mm, Integer px) {
            // Adding half the divisor with the sign of v rounds to nearest on both sides of zero,
            // and 64-bit arithmetic keeps the product from overflowing. On the default device 96
            // pixels become 2540, one inch.
            return Integer((Int64(v) * mm * 100 + (v >= 0 ? px / 2 : -px / 2)) / std::max(1, px));
        };
        const TSize &px = FReference.Pixels;
        const TSize &mm = FReference.Millimeters;
        // The added one moves the right and bottom from the last covered pixel to its outer edge,
        // so pixels 0 to 95 measure a full 96.
        frame = FHasBounds ? TRect{toMM(bounds.Left, mm.cx, px.cx), toMM(bounds.Top, mm.cy, px.cy),
                                   toMM(bounds.Right + 1, mm.cx, px.cx), toMM(bounds.Bottom + 1, mm.cy, px.cy)}
                           : TRect{0, 0, 0, 0};
    }

    const Cardinal headerSize = HeaderWrittenSize + Cardinal(description.size());
    constexpr Cardinal eofSize = 20;
    const Cardinal total = headerSize + Cardinal(FBody.size()) + eofSize;

    QByteArray out;
    out.reserve(total);
    PutU32(out, EMR_HEADER);
    PutU32(out, headerSize);
    PutRect(out, bounds);
    PutRect(out, frame);
    PutU32(out, EmfSignature);
    PutU32(out, EmfVersion);
    PutU32(out, total);
    // The body count leaves out the header and the end record, hence the two.
    PutU32(out, FRecordCount + 2);
    // The count covers the highest slot ever used plus index 0, and does not shrink when objects
    // are deleted.
    PutU16(out, Word(std::max<size_t>(1, FHandlesInUse.size())));
    PutU16(out, 0);
    PutU32(out, descriptionChars);
    PutU32(out, descriptionChars ? HeaderWrittenSize : 0);
    PutU32(out, 0); // no palette
    PutU32(out, Cardinal(FReference.Pixels.cx));
    PutU32(out, Cardinal(FReference.Pixels.cy));
    PutU32(out, Cardinal(FReference.Millimeters.cx));
    PutU32(out, Cardinal(FReference.Millimeters.cy));
    PutU32(out, 0); // no pixel format
    PutU32(out, 0);
    PutU32(out, 0); // not OpenGL
    // The same device size in micrometres.
    PutU32(out, Cardinal(FReference.Millimeters.cx * 1000));
    PutU32(out, Cardinal(FReference.Millimeters.cy * 1000));
    out.append(description);
    out.append(FBody);
    PutU32(out, EMR_EOF);
    PutU32(out, eofSize);
    PutU32(out, 0);
    PutU32(out, 16); // offset of the (empty) palette: right after these fields
    // The end record repeats its size in its last field, which lets a reader find its start from
    // the end of the file.
    PutU32(out, eofSize);
    return out;
}
