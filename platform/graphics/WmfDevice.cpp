// Windows-metafile records from canvas primitives. Coordinates are device units in 16 bits; text is the
// Windows-1252 code page the format's byte strings are read in.
#include "platform/graphics/WmfDevice.h"

#include "platform/graphics/Dib.h"
#include "platform/graphics/EmfPlayer.h"
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Builds the bytes of a placeable Windows metafile from canvas primitives. Where a primitive
// depends on canvas state, Sync first writes the clip, object and value records that differ from
// those already written; the primitive's own record follows, with coordinates mapped to device
// units. The bytes gather in FRecords, while FSlots mirrors the reader's object table and the
// remembered pen, brush, font and values mirror its device context. Finish ends the stream and
// puts the headers in front, so it must come last and once. WindowsMetafileBytes runs the whole
// path for a stored picture.
enum : Word {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_EXTTEXTOUT = 0x0A32,
    META_STRETCHDIB = 0x0F43,
};

constexpr Word PS_DOT = 2;
constexpr Word PS_NULL = 5;
constexpr Word BS_SOLID = 0;
constexpr Word BS_NULL = 1;
constexpr Word BS_HATCHED = 2;

// Clamps instead of wrapping, so a coordinate of 40000 becomes 32767 and does not jump to the
// negative side. Negative values are kept in two's complement: -1 is written as 0xFFFF.
Word W(Integer v)
{
    return Word(SmallInt(std::clamp<Integer>(v, -32768, 32767)));
}

// Colours and raster operations take two words in a record, the low one first.
Word Low(Cardinal v)
{
    return Word(v & 0xFFFF);
}

Word High(Cardinal v)
{
    return Word(v >> 16);
}

// Resolves system colours to plain RGB and clears the top byte, as a stored picture cannot refer
// to the palette of the machine it was made on.
Cardinal ColorRef(TColor color)
{
    return Cardinal(ColorToRGB(color)) & 0xFFFFFF;
}

// One cubic segment after another, as short lines: the format has no curves of this kind.
std::vector<TPoint> FlattenBezier(const std::vector<TPoint> &p)
{
    std::vector<TPoint> out;
    if (p.empty())
        return out;
    out.push_back(p[0]);
    constexpr int Steps = 16;
    // Adjacent segments share an end point, so the index moves by three and s starts at 1 to avoid
    // writing the shared point twice. Four points give 17 and seven give 33; points left over that
    // do not complete a segment are ignored, and fewer than four yield just the first.
    for (size_t i = 0; i + 3 < p.size(); i += 3)
        for (int s = 1; s <= Steps; ++s) {
            const double t = double(s) / Steps, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            out.push_back({Integer(std::lround(a * p[i].X + b * p[i + 1].X + c * p[i + 2].X + d * p[i + 3].X)),
                           Integer(std::lround(a * p[i].Y + b * p[i + 1].Y + c * p[i + 2].Y + d * p[i + 3].Y))});
        }
    return out;
}

} // namespace

// The anisotropic mode lets a reader stretch the window extent to whatever box it draws in. These
// records come before any primitive so that all coordinates are read in this window. As in the
// other coordinate records, y stands before x.
TWmfDevice::TWmfDevice(TSize Size) : FSize(Size)
{
    Record(META_SETMAPMODE, {MM_ANISOTROPIC});
    Record(META_SETWINDOWORG, {0, 0});
    Record(META_SETWINDOWEXT, {W(Size.cy), W(Size.cx)});
}

// Appends one record: its size in words, the function number, the parameters and the tail, in
// little-endian order. The size counts its own two words and the function, so a record with two
// parameters and no tail is 5 words long. An odd tail is padded because sizes are whole words.
void TWmfDevice::Record(Word Function, const std::vector<Word> &Params, const QByteArray &Tail)
{
    QByteArray tail = Tail;
    if (tail.size() % 2)
        tail.append('\0');
    const Cardinal words = 3 + Cardinal(Params.size()) + Cardinal(tail.size() / 2);
    char head[6];
    qToLittleEndian<quint32>(words, head);
    qToLittleEndian<quint16>(Function, head + 4);
    FRecords.append(head, 6);
    for (Word p : Params) {
        char b[2];
        qToLittleEndian<quint16>(p, b);
        FRecords.append(b, 2);
    }
    FRecords.append(tail);
    // The file header states the largest record, so the maximum is tracked here, where all records
    // pass.
    FMaxRecordWords = std::max(FMaxRecordWords, words);
}

// The index is not written to the file; a reader derives it by the same rule. With slots used,
// free, used the new object gets 1. FSlots must therefore change in step with the create and
// delete records, or later selections would pick the wrong object.
Integer TWmfDevice::CreateObject(Word Function, const std::vector<Word> &Params, const QByteArray &Tail)
{
    // A new object takes the lowest free index of the table, as every reader assigns them.
    const auto free = std::find(FSlots.begin(), FSlots.end(), false);
    const auto slot = Integer(free - FSlots.begin());
    if (free == FSlots.end())
        FSlots.push_back(true);
    else
        *free = true;
    Record(Function, Params, Tail);
    return slot;
}

// Selects the new object before deleting the old one, so that no object is deleted while it is
// selected. Within a saved clip the old object may be the one the save refers to, so its deletion
// waits until SyncClip has restored.
void TWmfDevice::Replace(std::optional<Integer> &Current, Integer Next)
{
    Record(META_SELECTOBJECT, {Word(Next)});
    if (Current) {
        if (FClipSaved) {
            FPendingDelete.push_back(*Current);
        } else {
            Record(META_DELETEOBJECT, {Word(*Current)});
            FSlots[size_t(*Current)] = false;
        }
    }
    Current = Next;
}

// An empty optional equals no value, so the first call, and the first after a restore, writes a
// record. Long is for colours, which need two words.
void TWmfDevice::SetValue(std::optional<Cardinal> &Emitted, Cardinal Wanted, Word Function, bool Long)
{
    if (Emitted == Wanted)
        return;
    if (Long)
        Record(Function, {Low(Wanted), High(Wanted)});
    else
        Record(Function, {Word(Wanted)});
    Emitted = Wanted;
}

// The device width is compared apart from the pen, because the same logical pen gets another width
// when the mapping changes.
void TWmfDevice::SyncPen(const TCanvasState &state)
{
    const Integer width = state.WidthToDevice(state.Pen.Width);
    if (!FPenSlot || !(FPen == state.Pen) || FPenWidth != width) {
        // The remaining pen styles are written with their own enum numbers, which have to match
        // those of the format.
        Word style = Word(state.Pen.Style);
        if (state.Pen.Style == psClear)
            style = PS_NULL;
        else if (state.Pen.Style == psAlternate) // no alternating pen in this format: the nearest is dotted
            style = PS_DOT;
        const Cardinal color = ColorRef(state.Pen.Color);
        // GDI draws a dotted pen wider than one unit as a solid line, so the substitute for the
        // alternating pen is kept at width 1.
        const Integer w = state.Pen.Style == psAlternate ? 1 : width;
        Replace(FPenSlot, CreateObject(META_CREATEPENINDIRECT, {style, W(w), 0, Low(color), High(color)}));
        FPen = state.Pen;
        FPenWidth = width;
    }
    // Outside the test above, because the raster operation is a value of the device context and
    // not part of the pen object.
    SetValue(FRop2, Cardinal(PenModeToRop2(state.Pen.Mode)), META_SETROP2);
}

void TWmfDevice::SyncBrush(const TCanvasState &state)
{
    if (FBrushSlot && FBrush == state.Brush)
        return;
    Word style = BS_SOLID, hatch = 0;
    // A pattern bitmap has no record here; its brush colour stands in for it.
    if (state.Brush.Style == bsClear && !state.Brush.Bitmap) {
        // With a clear brush the shape's inside is left untouched; colour and hatch are still
        // written but have no effect.
        style = BS_NULL;
    } else if (state.Brush.Style != bsSolid && !state.Brush.Bitmap) {
        style = BS_HATCHED;
        // Hatch numbers count from zero in the order of the brush styles, starting at
        // bsHorizontal.
        hatch = Word(state.Brush.Style - bsHorizontal);
    }
    const Cardinal color = ColorRef(state.Brush.Color);
    Replace(FBrushSlot, CreateObject(META_CREATEBRUSHINDIRECT, {style, Low(color), High(color), hatch}));
    FBrush = state.Brush;
}

void TWmfDevice::SyncFont(const TCanvasState &state)
{
    const Integer height = state.HeightToDevice(state.Font.Height);
    TFontData shape = state.Font;
    // The colour is neutralised before comparing, since text colour has a record of its own: the
    // same font in red and then in blue needs just one font object.
    shape.Color = clBlack;
    if (FFontSlot && FFont == shape && FFontHeight == height)
        return;
    const TFontStyles style = state.Font.Style;
    const Word pitch = state.Font.Pitch == fpFixed ? 1 : state.Font.Pitch == fpVariable ? 2 : 0;
    // The texts are written in Windows-1252: the font says so (ANSI_CHARSET), whatever the canvas asked for.
    QByteArray face = EncodeWindows1252(state.Font.Name).left(31);
    // At most 31 bytes of name and the closing zero fit the format's 32-byte face field.
    face.append('\0');
    // The single-byte fields are packed in pairs, the first in the low byte: italic and underline
    // together give 0x0101. The character set sits in the high byte after strikeout and stays 0.
    Replace(FFontSlot,
            CreateObject(META_CREATEFONTINDIRECT,
                         {W(height), 0, W(state.Font.Orientation), W(state.Font.Orientation),
                          Word(style.Contains(fsBold) ? 700 : 400),
                          Word((style.Contains(fsItalic) ? 1 : 0) | (style.Contains(fsUnderline) ? 1 << 8 : 0)),
                          Word(style.Contains(fsStrikeOut) ? 1 : 0), 0, Word(pitch << 8)},
                         face));
    FFont = shape;
    FFontHeight = height;
}

// A clip in the file can be narrowed but not widened, so a changed clip is made by going back to
// the unclipped save and cutting anew. An equal clip, or none both times, writes nothing.
void TWmfDevice::SyncClip(const TCanvasState &state)
{
    if (state.HasClip == FHasClip && (!state.HasClip || state.ClipRects == FClip))
        return;
    if (FClipSaved) {
        // The restore brings back the objects and values of the save: what is current is selected and set again.
        Record(META_RESTOREDC, {Word(-1)});
        FClipSaved = false;
        // Select first, delete afterwards: the restore may have brought back an object that waits
        // in FPendingDelete, and it must no longer be selected when it is deleted.
        for (const std::optional<Integer> &slot : {FPenSlot, FBrushSlot, FFontSlot})
            if (slot)
                Record(META_SELECTOBJECT, {Word(*slot)});
        for (Integer slot : FPendingDelete) {
            Record(META_DELETEOBJECT, {Word(slot)});
            FSlots[size_t(slot)] = false;
        }
        FPendingDelete.clear();
        // After the restore the reader holds the values from the time of the save. Forgetting what
        // was written makes SetValue write them again when next needed.
        for (std::optional<Cardinal> *value :
             {&FTextColor, &FBkColor, &FBkMode, &FTextAlign, &FRop2, &FPolyFillMode, &FStretchMode})
            value->reset();
    }
    FHasClip = state.HasClip;
    FClip = state.ClipRects;
    if (!FHasClip)
        return;
    // The save comes before the clip record so that a later restore returns to a context without a
    // clip.
    Record(META_SAVEDC, {});
    FClipSaved = true;
    // Several rectangles are clipped to the box around them: the format's regions are not read alike by readers.
    TRect box = FClip.empty() ? TRect{0, 0, 0, 0} : FClip.front();
    // Clips of 0,0,10,10 and 20,20,30,30 are written as 0,0,30,30, so drawing between them shows
    // up in the file. A clip without rectangles is written as the box 0,0,0,0.
    for (const TRect &r : FClip)
        box = RectUnion(box, r);
    Record(META_INTERSECTCLIPRECT, {W(box.Bottom), W(box.Right), W(box.Top), W(box.Left)});
}

// The clip has to be settled first: its restore discards values and selections, so those written
// earlier would be lost. The bits in parts name what the primitive depends on, which keeps
// needless records out of the file.
void TWmfDevice::Sync(const TCanvasState &state, unsigned parts)
{
    SyncClip(state);
    if (parts & Pen)
        SyncPen(state);
    if (parts & Brush)
        SyncBrush(state);
    if (parts & Font)
        SyncFont(state);
    if (parts & Text) {
        SetValue(FTextColor, ColorRef(state.TextColor), META_SETTEXTCOLOR, true);
        SetValue(FTextAlign, Cardinal(state.TextAlign), META_SETTEXTALIGN);
    }
    if (parts & Background) {
        SetValue(FBkMode, Cardinal(state.BkMode), META_SETBKMODE);
        SetValue(FBkColor, ColorRef(state.BkColor), META_SETBKCOLOR, true);
    }
    if (parts & Fill)
        SetValue(FPolyFillMode, Cardinal(state.PolyFillMode), META_SETPOLYFILLMODE);
}

// Needs no Sync, as moving draws nothing.
void TWmfDevice::MoveTo(const TCanvasState &state, TPoint p)
{
    const TPoint d = state.LPtoDP(p);
    Record(META_MOVETO, {W(d.Y), W(d.X)});
}

void TWmfDevice::LineTo(const TCanvasState &state, TPoint p)
{
    Sync(state, Pen | Background);
    // The start is taken from the state and written again for each line, so the result does not
    // depend on the position the reader holds, which a restore may have changed.
    const TPoint from = state.LPtoDP(state.PenPos), to = state.LPtoDP(p);
    Record(META_MOVETO, {W(from.Y), W(from.X)});
    Record(META_LINETO, {W(to.Y), W(to.X)});
}

// Here the order is x before y, unlike the records that take single coordinates. The count comes
// first and goes through the same clamp, so it cannot exceed 32767.
void TWmfDevice::Points(Word Function, const TCanvasState &state, const std::vector<TPoint> &points)
{
    std::vector<Word> params{W(Integer(points.size()))};
    for (const TPoint &p : points) {
        const TPoint d = state.LPtoDP(p);
        params.push_back(W(d.X));
        params.push_back(W(d.Y));
    }
    Record(Function, params);
}

void TWmfDevice::Polyline(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Sync(state, Pen | Background);
    Points(META_POLYLINE, state, points);
}

void TWmfDevice::Polygon(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Sync(state, Pen | Brush | Background | Fill);
    Points(META_POLYGON, state, points);
}

// Uses the pen and no brush, as the curve is open. One segment of four points is written as a
// polyline of 17.
void TWmfDevice::PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Sync(state, Pen | Background);
    Points(META_POLYLINE, state, FlattenBezier(points));
}

// The box is stored backwards: bottom, right, top, left. Before holds what the record wants ahead
// of it, such as the corner size or the end points of an arc.
void TWmfDevice::Shape(Word Function, const TRect &r, const std::vector<Word> &Before)
{
    std::vector<Word> params = Before;
    params.insert(params.end(), {W(r.Bottom), W(r.Right), W(r.Top), W(r.Left)});
    Record(Function, params);
}

void TWmfDevice::Rectangle(const TCanvasState &state, const TRect &r)
{
    Sync(state, Pen | Brush | Background);
    Shape(META_RECTANGLE, state.LPtoDP(r));
}

void TWmfDevice::RoundRect(const TCanvasState &state, const TRect &r, TSize corner)
{
    Sync(state, Pen | Brush | Background);
    Shape(META_ROUNDRECT, state.LPtoDP(r), {W(state.HeightToDevice(corner.cy)), W(state.WidthToDevice(corner.cx))});
}

void TWmfDevice::Ellipse(const TCanvasState &state, const TRect &r)
{
    Sync(state, Pen | Brush | Background);
    Shape(META_ELLIPSE, state.LPtoDP(r));
}

// Parameters run in reverse, so the end point precedes the start point; swapping them would draw
// the other part of the ellipse.
void TWmfDevice::Arc(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    Sync(state, Pen | Background);
    const TPoint s = state.LPtoDP(start), e = state.LPtoDP(end);
    Shape(META_ARC, state.LPtoDP(r), {W(e.Y), W(e.X), W(s.Y), W(s.X)});
}

void TWmfDevice::Pie(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    Sync(state, Pen | Brush | Background);
    const TPoint s = state.LPtoDP(start), e = state.LPtoDP(end);
    Shape(META_PIE, state.LPtoDP(r), {W(e.Y), W(e.X), W(s.Y), W(s.X)});
}

void TWmfDevice::Chord(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    Sync(state, Pen | Brush | Background);
    const TPoint s = state.LPtoDP(start), e = state.LPtoDP(end);
    Shape(META_CHORD, state.LPtoDP(r), {W(e.Y), W(e.X), W(s.Y), W(s.X)});
}

// Paints with the brush currently selected in the file, so the caller has to sync it first.
// Expects device units.
void TWmfDevice::PatBlt(const TRect &r, Cardinal rop)
{
    Record(META_PATBLT, {Low(rop), High(rop), W(r.Height()), W(r.Width()), W(r.Top), W(r.Left)});
}

void TWmfDevice::FillRect(const TCanvasState &state, const TRect &r)
{
    Sync(state, Brush | Background);
    // Normalised because the mapping may flip an axis, which would turn width or height negative.
    PatBlt(NormalizedRect(state.LPtoDP(r)), PATCOPY);
}

void TWmfDevice::FrameRect(const TCanvasState &state, const TRect &r)
{
    Sync(state, Brush | Background);
    // The edges are computed after mapping, so the frame stays one device unit thick at any scale.
    // The strips overlap at the corners, which does no harm since PATCOPY gives the same result
    // when painted twice.
    const TRect d = NormalizedRect(state.LPtoDP(r));
    if (IsRectEmpty(d))
        return;
    PatBlt({d.Left, d.Top, d.Right, d.Top + 1}, PATCOPY);
    PatBlt({d.Left, d.Bottom - 1, d.Right, d.Bottom}, PATCOPY);
    PatBlt({d.Left, d.Top, d.Left + 1, d.Bottom}, PATCOPY);
    PatBlt({d.Right - 1, d.Top, d.Right, d.Bottom}, PATCOPY);
}

void TWmfDevice::DrawFocusRect(const TCanvasState &, const TRect &)
{
    // Inverted feedback of a window; a stored picture has none.
}

// Writes the string as single bytes followed by one advance per byte, which fixes the spacing
// whatever font the reader ends up with. Both lists must keep the same length: an A, a surrogate
// pair and a B give three bytes, the middle one a question mark, and three advances.
void TWmfDevice::ExtTextOut(const TCanvasState &state, TPoint p, Integer options, const TRect *rect,
                            const QString &text)
{
    Sync(state, Font | Text | Background);
    const TPoint at = state.LPtoDP(p);
    // One byte per character; a pair of surrogates is one character, its advances added up.
    const std::vector<Integer> advances = FontCharAdvances(state.Font, text);
    QByteArray bytes;
    std::vector<Word> dx;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Integer advance = i < qsizetype(advances.size()) ? state.WidthToDevice(advances[size_t(i)]) : 0;
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
            // The high half has already added an entry, so back exists. The cast to SmallInt
            // recovers the sign before adding.
            dx.back() = W(SmallInt(dx.back()) + advance);
            continue;
        }
        // Characters outside the code page, and both kinds of surrogate, become a question mark.
        const int b = text[i].isSurrogate() ? -1 : Windows1252Byte(text[i].unicode());
        bytes.append(b < 0 ? '?' : char(b));
        dx.push_back(W(advance));
    }
    // The rectangle is present in the record just when one of these two flags is set; a reader
    // decides by the flags whether to expect it, so both must agree.
    const Word opts = rect ? Word(options & (ETO_OPAQUE | ETO_CLIPPED)) : 0;
    std::vector<Word> params{W(at.Y), W(at.X), Word(bytes.size()), opts};
    if (opts) {
        const TRect d = NormalizedRect(state.LPtoDP(*rect));
        params.insert(params.end(), {W(d.Left), W(d.Top), W(d.Right), W(d.Bottom)});
    }
    // The advances have to start on a word boundary. The count in params was taken before this
    // padding: three characters are counted as 3 but take 4 bytes, followed by 6 bytes of
    // advances.
    if (bytes.size() % 2)
        bytes.append('\0');
    QByteArray tail = bytes;
    for (Word w : dx) {
        char b[2];
        qToLittleEndian<quint16>(w, b);
        tail.append(b, 2);
    }
    Record(META_EXTTEXTOUT, params, tail);
}

// The record carries its own colour, so neither pen nor brush is synced.
void TWmfDevice::SetPixel(const TCanvasState &state, TPoint p, TColor color)
{
    SyncClip(state);
    const TPoint d = state.LPtoDP(p);
    const Cardinal c = ColorRef(color);
    Record(META_SETPIXEL, {Low(c), High(c), W(d.Y), W(d.X)});
}

TColor TWmfDevice::GetPixel(const TCanvasState &, TPoint) const
{
    return clNone;
}

// Stores the whole image as a bitmap of 32 bits per pixel in the record's tail, with the source
// origin at 0,0. Callers cut out the wanted part beforehand, which also keeps unused pixels out of
// the file.
void TWmfDevice::Blit(const TRect &dest, const QImage &image, Cardinal rop)
{
    Record(META_STRETCHDIB,
           {Low(rop), High(rop), 0 /* DIB_RGB_COLORS */, W(image.height()), W(image.width()), 0, 0, W(dest.Height()),
            W(dest.Width()), W(dest.Top), W(dest.Left)},
           DibInfoHeader32(image) + DibRows32(image));
}

void TWmfDevice::StretchBlt(const TCanvasState &state, const TRect &dest, const TBlitSource *source,
                            const TRect &sourceRect, Cardinal rop)
{
    Sync(state, Brush | Background);
    SetValue(FStretchMode, Cardinal(state.StretchMode), META_SETSTRETCHBLTMODE);
    const TRect d = state.LPtoDP(dest);
    // Without a source image the operation works on the brush and the destination alone, which is
    // a pattern fill.
    if (!source || !source->Image) {
        PatBlt(NormalizedRect(d), rop);
        return;
    }
    const TRect from =
        RectIntersection(NormalizedRect(sourceRect), {0, 0, source->Image->width(), source->Image->height()});
    // A source rectangle wholly outside the image writes no picture record.
    if (IsRectEmpty(from))
        return;
    Blit(d, source->Image->copy(from.Left, from.Top, from.Width(), from.Height()), rop);
}

void TWmfDevice::DrawImage(const TCanvasState &state, const TRect &dest, const QImage &image, const TRect &sourceRect)
{
    SyncClip(state);
    const TRect from = RectIntersection(NormalizedRect(sourceRect), {0, 0, image.width(), image.height()});
    if (IsRectEmpty(from))
        return;
    // Transparency as the format can hold it: a mask ANDed (white keeps the background), the picture ORed on top.
    QImage mask, colour;
    SplitTransparency(image.copy(from.Left, from.Top, from.Width(), from.Height()), mask, colour);
    const TRect d = state.LPtoDP(dest);
    // The order matters: the AND blackens the pixels the picture covers, and the OR then puts its
    // colours onto black. The other way round the mask would wipe the picture out.
    Blit(d, mask, SRCAND);
    Blit(d, colour, SRCPAINT);
}

QByteArray TWmfDevice::Finish(Integer UnitsPerInch)
{
    // Balances a save that is still open, so that saves and restores pair up in the finished file.
    if (FClipSaved)
        Record(META_RESTOREDC, {Word(-1)});
    FClipSaved = false;
    Record(META_EOF, {});
    QByteArray file;
    const auto put16 = [&file](Word v) {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        file.append(b, 2);
    };
    const auto put32 = [&](Cardinal v) {
        put16(Low(v));
        put16(High(v));
    };
    // The placeable header: key, no handle, the picture's box, its units per inch, and the words' checksum.
    put32(0x9AC6CDD7);
    put16(0);
    put16(0);
    put16(0);
    put16(W(FSize.cx));
    put16(W(FSize.cy));
    put16(Word(UnitsPerInch));
    put32(0);
    Word checksum = 0;
    // XOR over the ten words written so far, which are the 20 bytes of the placeable header ahead
    // of the checksum itself.
    for (int i = 0; i < 10; ++i)
        checksum ^= qFromLittleEndian<quint16>(file.constData() + 2 * i);
    put16(checksum);
    // The metafile header: in memory, 9 words, version 3.0, size in words, objects, largest record, no members.
    put16(1);
    put16(9);
    put16(0x0300);
    // Counted in words: the nine of this header plus the records. The placeable header in front is
    // left out.
    put32(Cardinal(9 + FRecords.size() / 2));
    // Slots are reused and the list never shrinks, so its length is the largest number of objects
    // alive at one time, which is the table size a reader has to provide.
    put16(Word(FSlots.size()));
    put32(FMaxRecordWords);
    put16(0);
    return file + FRecords;
}

// Sizes in hundredths of a millimetre are rounded to tenths: 21000 becomes 2100 and 21005 becomes
// 2101. The lower bound of 1 keeps a picture without extent from getting an empty window. Without
// a document the result is empty.
QByteArray WindowsMetafileBytes(const TMetafile &Metafile)
{
    if (!Metafile.Document())
        return {};
    // 0.1 mm a unit: fine enough for print, and a page stays far inside the format's 16-bit coordinates.
    const TSize size{std::clamp<Integer>((Metafile.MMWidth() + 5) / 10, 1, 32767),
                     std::clamp<Integer>((Metafile.MMHeight() + 5) / 10, 1, 32767)};
    TCanvas canvas(std::make_unique<TWmfDevice>(size));
    PlayEmf(*Metafile.Document(), canvas, {0, 0, size.cx, size.cy});
    // The cast holds because the canvas was built on this device just above. 254 units of 0.1 mm
    // make 25.4 mm, one inch.
    return static_cast<TWmfDevice *>(canvas.Device())->Finish(254);
}
