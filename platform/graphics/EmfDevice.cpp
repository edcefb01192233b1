// The metafile canvas's device: primitives become enhanced-metafile records.
#include "platform/graphics/EmfDevice.h"

#include "platform/graphics/Dib.h"
#include "platform/graphics/FontEngine.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Records canvas primitives as metafile records in device coordinates. A primitive first has Sync
// or SyncClip bring the recorded context in line with the canvas state, then converts its geometry
// with LPtoDP and hands it to FWriter, which collects the records. The members that mirror the
// recorded context decide whether a state record is needed, so they must change together with what
// is written. Objects are created on demand, and Replace selects the new one before it frees the
// old one.
Cardinal ColorRef(TColor color)
{
    return Cardinal(ColorToRGB(color)) & 0xFFFFFF;
}

Cardinal HatchOf(TBrushStyle style)
{
    // Valid only for styles from bsHorizontal on, and only while both enumerations list the
    // hatches in the same order. Callers deal with clear and solid brushes first.
    return Cardinal(style - bsHorizontal) + emf::HS_HORIZONTAL;
}

} // namespace

TEmfDevice::TEmfDevice(const TEmfReference &reference, TSize size) : FWriter(reference), FSize(size) {}

Integer TEmfDevice::PixelsPerInch() const
{
    const TEmfReference &r = FWriter.Reference();
    // An inch is 25.4 mm: 1920 pixels across 508 mm give 1920 * 25.4 / 508 = 96. The lower limit
    // of 1 keeps a width of zero millimetres from dividing by zero.
    return Integer(std::lround(r.Pixels.cx * 25.4 / std::max(1, r.Millimeters.cx)));
}

void TEmfDevice::SetValue(Cardinal &emitted, Cardinal wanted, void (TEmfWriter::*write)(Cardinal))
{
    // A value equal to the last one written needs no record, so two texts in the same colour share
    // one colour record. The member pointer lets this one method serve each single-value state.
    if (emitted == wanted)
        return;
    (FWriter.*write)(wanted);
    // Noted only after the write, so an exception from the writer leaves the mirror at the old
    // value.
    emitted = wanted;
}

// Select the new object, then free the one it replaces, as a program recording through the system would.
void TEmfDevice::Replace(Cardinal &current, Cardinal next)
{
    // The order matters because GDI does not delete an object that is still selected.
    FWriter.SelectObject(next);
    // Stock objects belong to the system and not to the metafile, so they are only deselected.
    if (!(current & emf::StockObjectFlag))
        FWriter.DeleteObject(current);
    current = next;
}

void TEmfDevice::SyncPen(const TCanvasState &state)
{
    // The width is compared in device units, so a changed mapping leads to a new pen even when the
    // canvas pen is the same.
    const Integer width = state.WidthToDevice(state.Pen.Width);
    // FPenKnown covers the first use: FPen may then equal the wanted pen although the context
    // still holds the stock pen.
    if (!FPenKnown || !(FPen == state.Pen) || FPenWidth != width) {
        Cardinal next;
        if (state.Pen.Style == psClear)
            next = emf::StockObjectFlag | emf::NULL_PEN;
        else if (state.Pen.Style == psAlternate) // only an extended cosmetic pen can alternate
            next = FWriter.ExtCreatePen(emf::PS_ALTERNATE, 1, ColorRef(state.Pen.Color));
        else
            next = FWriter.CreatePen(Cardinal(state.Pen.Style), width, ColorRef(state.Pen.Color));
        // A created pen must be selected in any case. A stock pen is skipped when it is already
        // current, as when two clear pens differ only in colour and both become NULL_PEN.
        if (next != FPenHandle || !(next & emf::StockObjectFlag))
            Replace(FPenHandle, next);
        FPen = state.Pen;
        FPenWidth = width;
        FPenKnown = true;
    }
    // The drawing mode is state of the context and not part of the pen object, so it is checked
    // even when the pen itself has not changed.
    SetValue(FRop2, Cardinal(PenModeToRop2(state.Pen.Mode)), &TEmfWriter::SetRop2);
}

void TEmfDevice::SyncBrush(const TCanvasState &state)
{
    // A brush has no size to scale, so comparing the canvas brush is enough and the mapping plays
    // no part.
    if (FBrushKnown && FBrush == state.Brush)
        return;
    Cardinal next;
    // A pattern bitmap has no record here; its brush colour stands in for it.
    if (state.Brush.Style == bsClear && !state.Brush.Bitmap)
        next = emf::StockObjectFlag | emf::NULL_BRUSH;
    else if (state.Brush.Style == bsSolid || state.Brush.Bitmap)
        next = FWriter.CreateBrush(emf::BS_SOLID, ColorRef(state.Brush.Color), 0);
    else
        next = FWriter.CreateBrush(emf::BS_HATCHED, ColorRef(state.Brush.Color), HatchOf(state.Brush.Style));
    // As with the pen, a created brush is always selected, and NULL_BRUSH only if it is not
    // current already.
    if (next != FBrushHandle || !(next & emf::StockObjectFlag))
        Replace(FBrushHandle, next);
    FBrush = state.Brush;
    FBrushKnown = true;
}

void TEmfDevice::SyncFont(const TCanvasState &state)
{
    // Like the pen width, the height is kept in device units, so a change of mapping produces a
    // new font.
    const Integer height = state.HeightToDevice(state.Font.Height);
    // The colour of a font is the text colour, a state of its own in the metafile.
    TFontData shape = state.Font;
    // A fixed colour in the compared copy means that a mere change of text colour creates no new
    // font object.
    shape.Color = clBlack;
    if (FFontKnown && FFont == shape && FFontHeight == height)
        return;
    TEmfLogFont f;
    f.Height = height;
    // 700 and 400 are the GDI weights for bold and normal.
    f.Weight = state.Font.Style.Contains(fsBold) ? 700 : 400;
    f.Italic = state.Font.Style.Contains(fsItalic);
    f.Underline = state.Font.Style.Contains(fsUnderline);
    f.StrikeOut = state.Font.Style.Contains(fsStrikeOut);
    // Both angles get the same value, so the glyphs turn together with their baseline.
    f.Escapement = f.Orientation = state.Font.Orientation;
    f.CharSet = state.Font.CharSet;
    // The GDI pitch values are 1 for fixed, 2 for variable and 0 for the default.
    f.PitchAndFamily = state.Font.Pitch == fpFixed ? 1 : state.Font.Pitch == fpVariable ? 2 : 0;
    f.FaceName = state.Font.Name;
    // No stock font is chosen here, so each change of shape or height creates an object and frees
    // the one before it.
    Replace(FFontHandle, FWriter.CreateFont(f));
    FFont = shape;
    FFontHeight = height;
    FFontKnown = true;
}

void TEmfDevice::SyncClip(const TCanvasState &state)
{
    // The rectangles count only while clipping is on; with clipping off on both sides a differing
    // list writes nothing.
    if (state.HasClip == FHasClip && (!state.HasClip || state.ClipRects == FClip))
        return;
    if (!state.HasClip) {
        FWriter.SelectClipRects({}, emf::RGN_COPY);
    } else if (state.ClipRects.size() <= 1) {
        // A rectangle goes out as GDI records its own: back to no clipping, then intersect. Some other
        // readers ignore the region of a copied clipping region and would draw unclipped.
        if (FHasClip)
            FWriter.SelectClipRects({}, emf::RGN_COPY);
        // Clipping with an empty list means that nothing may be drawn. It goes out as an
        // intersection with an empty rectangle, since an empty list given to SelectClipRects would
        // mean the opposite, no clipping at all.
        FWriter.IntersectClipRect(state.ClipRects.empty() ? TRect{0, 0, 0, 0} : state.ClipRects.front());
    } else {
        // Several rectangles cannot be expressed by one intersection, so they replace the region
        // as a whole.
        FWriter.SelectClipRects(state.ClipRects, emf::RGN_COPY);
    }
    FHasClip = state.HasClip;
    FClip = state.ClipRects;
    // The union starts from the first rectangle and not from the origin, so that the box encloses
    // just the clipping.
    TRect box = FClip.empty() ? TRect{0, 0, 0, 0} : FClip.front();
    for (const TRect &r : FClip)
        box = RectUnion(box, r);
    // The writer is given the enclosing box, or a null pointer when drawing is not clipped.
    FWriter.SetClipBounds(FHasClip ? &box : nullptr);
}

void TEmfDevice::Sync(const TCanvasState &state, unsigned parts)
{
    // Clipping affects every primitive, so it is brought up to date whatever parts the caller asks
    // for. The remaining states are written only when the primitive depends on them.
    SyncClip(state);
    if (parts & Pen)
        SyncPen(state);
    if (parts & Brush)
        SyncBrush(state);
    if (parts & Font)
        SyncFont(state);
    if (parts & Text) {
        SetValue(FTextColor, ColorRef(state.TextColor), &TEmfWriter::SetTextColor);
        SetValue(FTextAlign, Cardinal(state.TextAlign), &TEmfWriter::SetTextAlign);
    }
    // Background mode and colour also fill the gaps of dashed lines and of hatched brushes, which
    // is why shapes without text ask for this part.
    if (parts & Background) {
        SetValue(FBkMode, Cardinal(state.BkMode), &TEmfWriter::SetBkMode);
        SetValue(FBkColor, ColorRef(state.BkColor), &TEmfWriter::SetBkColor);
    }
    if (parts & Fill)
        SetValue(FPolyFillMode, Cardinal(state.PolyFillMode), &TEmfWriter::SetPolyFillMode);
}

void TEmfDevice::MoveTo(const TCanvasState &state, TPoint p)
{
    // Moving paints nothing, so no state is synchronised. The position is kept in device units
    // because that is what the records hold.
    FPosition = state.LPtoDP(p);
    FPositionKnown = true;
    FWriter.MoveTo(FPosition);
}

void TEmfDevice::LineTo(const TCanvasState &state, TPoint p)
{
    Sync(state, Pen | Background);
    // The start comes from the canvas state and is compared with the recorded position. A move to
    // (0,0) followed by lines to (10,0) and (10,10) therefore gives one move and two line records,
    // as long as the pen position follows the lines.
    const TPoint from = state.LPtoDP(state.PenPos);
    // The first line always states where it starts: a player's canvas may stand anywhere.
    if (!FPositionKnown || from != FPosition)
        FWriter.MoveTo(from);
    FPositionKnown = true;
    FPosition = state.LPtoDP(p);
    FWriter.LineTo(FPosition);
}

void TEmfDevice::Polyline(const TCanvasState &state, const std::vector<TPoint> &points)
{
    // The recorded position stays untouched, because a GDI polyline neither uses nor moves it.
    Sync(state, Pen | Background);
    std::vector<TPoint> device;
    device.reserve(points.size());
    for (const TPoint &p : points)
        device.push_back(state.LPtoDP(p));
    FWriter.Poly(emf::EMR_POLYLINE16, device);
}

void TEmfDevice::Polygon(const TCanvasState &state, const std::vector<TPoint> &points)
{
    // The fill mode decides which areas of a self-crossing outline are inside, so this primitive
    // needs it in addition to pen and brush.
    Sync(state, Pen | Brush | Background | Fill);
    std::vector<TPoint> device;
    device.reserve(points.size());
    for (const TPoint &p : points)
        device.push_back(state.LPtoDP(p));
    FWriter.Poly(emf::EMR_POLYGON16, device);
}

void TEmfDevice::PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points)
{
    // GDI reads the list as a start point followed by three points for each curve; here the points
    // are only converted and passed on.
    Sync(state, Pen | Background);
    std::vector<TPoint> device;
    device.reserve(points.size());
    for (const TPoint &p : points)
        device.push_back(state.LPtoDP(p));
    FWriter.Poly(emf::EMR_POLYBEZIER16, device);
}

void TEmfDevice::Rectangle(const TCanvasState &state, const TRect &r)
{
    Sync(state, Pen | Brush | Background);
    FWriter.Rectangle(state.LPtoDP(r));
}

void TEmfDevice::RoundRect(const TCanvasState &state, const TRect &r, TSize corner)
{
    Sync(state, Pen | Brush | Background);
    // The corner is an extent and not a position, so it is scaled without the offset of the origin
    // that LPtoDP applies to points.
    FWriter.RoundRect(state.LPtoDP(r), {state.WidthToDevice(corner.cx), state.HeightToDevice(corner.cy)});
}

void TEmfDevice::Ellipse(const TCanvasState &state, const TRect &r)
{
    Sync(state, Pen | Brush | Background);
    FWriter.Ellipse(state.LPtoDP(r));
}

void TEmfDevice::Arc(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    // An arc is an open line with no inside, so the brush is not needed.
    Sync(state, Pen | Background);
    FWriter.ArcLike(emf::EMR_ARC, state.LPtoDP(r), state.LPtoDP(start), state.LPtoDP(end));
}

void TEmfDevice::Pie(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    Sync(state, Pen | Brush | Background);
    FWriter.ArcLike(emf::EMR_PIE, state.LPtoDP(r), state.LPtoDP(start), state.LPtoDP(end));
}

void TEmfDevice::Chord(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    Sync(state, Pen | Brush | Background);
    FWriter.ArcLike(emf::EMR_CHORD, state.LPtoDP(r), state.LPtoDP(start), state.LPtoDP(end));
}

void TEmfDevice::FillRect(const TCanvasState &state, const TRect &r)
{
    Sync(state, Brush | Background);
    // A pattern copy paints the brush with no outline, so the pen does not matter. The rectangle
    // is normalised because a mapping may swap its edges.
    FWriter.PatBlt(NormalizedRect(state.LPtoDP(r)), emf::PATCOPY);
}

void TEmfDevice::FrameRect(const TCanvasState &state, const TRect &r)
{
    // The frame is painted with the brush and not with the pen.
    Sync(state, Brush | Background);
    PatFrame(state, r, emf::PATCOPY);
}

void TEmfDevice::DrawFocusRect(const TCanvasState &state, const TRect &r)
{
    // Inverting the destination uses neither brush nor colours, so only the clipping has to be
    // right.
    SyncClip(state);
    // A metafile has no dotted inversion; an inverted frame keeps "twice removes it".
    PatFrame(state, r, emf::DSTINVERT);
}

void TEmfDevice::PatFrame(const TCanvasState &state, const TRect &r, Cardinal rop)
{
    // The strips are laid out after the mapping, so they stay one device pixel thick at any scale.
    const TRect d = NormalizedRect(state.LPtoDP(r));
    if (IsRectEmpty(d))
        return;
    // Four one-pixel strips inside the rectangle, none painted twice (an inversion would undo itself).
    FWriter.PatBlt({d.Left, d.Top, d.Right, d.Top + 1}, rop);
    if (d.Height() > 1)
        FWriter.PatBlt({d.Left, d.Bottom - 1, d.Right, d.Bottom}, rop);
    // For a device rectangle (0,0)-(10,5), top and bottom take ten pixels each, and the sides fill
    // rows 1 to 3 in columns 0 and 9. At a width of one the left strip is the right one too, so
    // the second is left out.
    if (d.Height() > 2) {
        FWriter.PatBlt({d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1}, rop);
        if (d.Width() > 1)
            FWriter.PatBlt({d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1}, rop);
    }
}

void TEmfDevice::ExtTextOut(const TCanvasState &state, TPoint p, Integer options, const TRect *rect,
                            const QString &text)
{
    Sync(state, Font | Text | Background);
    TEmfTextOut t;
    t.Reference = state.LPtoDP(p);
    t.Text = text;
    // Both options refer to the rectangle, so they are dropped when there is none.
    t.Options = rect ? Cardinal(options) & (emf::ETO_OPAQUE | emf::ETO_CLIPPED) : 0;
    if (rect)
        t.Rect = NormalizedRect(state.LPtoDP(*rect));
    // The font reports advances in logical units. Each is converted and rounded separately, and
    // width adds up the rounded values, so that the box below agrees with the recorded spacing.
    const std::vector<Integer> advances = FontCharAdvances(state.Font, text);
    t.Dx.reserve(advances.size());
    Int64 width = 0;
    for (Integer a : advances) {
        t.Dx.push_back(state.WidthToDevice(a));
        width += t.Dx.back();
    }
    // The record needs one advance for each UTF-16 unit of the text, so a shorter list is filled
    // up with zeros.
    t.Dx.resize(size_t(text.size()), 0);

    const TTextMetric metric = FontTextMetrics(state.Font);
    const Integer height = state.HeightToDevice(metric.Height);
    const Integer ascent = state.HeightToDevice(metric.Ascent);
    TRect box;
    // Rotated text gets a square around its reference point that does not depend on the angle: a
    // width of 100 and a height of 16 reach 100 units each way.
    if (state.Font.Orientation != 0) {
        const Integer reach = Integer(std::max<Int64>(width, height));
        box = {t.Reference.X - reach, t.Reference.Y - reach, t.Reference.X + reach, t.Reference.Y + reach};
    } else {
        Integer left = t.Reference.X;
        // TA_CENTER contains the bit of TA_RIGHT, so it has to be tested first and with its full
        // mask. With the reference at 100 and a width of 40, centred text starts at 80 and
        // right-aligned text at 60.
        if ((state.TextAlign & TA_CENTER) == TA_CENTER)
            left -= Integer(width / 2);
        else if (state.TextAlign & TA_RIGHT)
            left -= Integer(width);
        Integer top = t.Reference.Y;
        // The same holds here, as TA_BASELINE contains the bit of TA_BOTTOM.
        if ((state.TextAlign & TA_BASELINE) == TA_BASELINE)
            top -= ascent;
        else if (state.TextAlign & TA_BOTTOM)
            top -= height;
        box = {left, top, Integer(left + width), top + height};
    }
    // Clipped text cannot reach beyond the rectangle, while an opaque one is filled even where no
    // text stands. With both options set, the two steps together give the rectangle itself.
    if (t.Options & emf::ETO_CLIPPED)
        box = RectIntersection(box, t.Rect);
    if (t.Options & emf::ETO_OPAQUE)
        box = RectUnion(box, t.Rect);
    // Metafile bounds include their last pixel, so (10,10)-(50,26) is stored as (10,10)-(49,25). A
    // right edge left of the left edge marks empty bounds.
    t.Bounds = IsRectEmpty(box) ? TRect{0, 0, -1, -1} : TRect{box.Left, box.Top, box.Right - 1, box.Bottom - 1};
    FWriter.ExtTextOut(t);
}

void TEmfDevice::SetPixel(const TCanvasState &state, TPoint p, TColor color)
{
    // The colour travels in the record itself, so neither pen nor brush has to be current.
    SyncClip(state);
    FWriter.SetPixel(state.LPtoDP(p), ColorRef(color));
}

TColor TEmfDevice::GetPixel(const TCanvasState &, TPoint) const
{
    // Records hold no pixels that could be read back.
    return clNone;
}

void TEmfDevice::StretchBlt(const TCanvasState &state, const TRect &dest, const TBlitSource *source,
                            const TRect &sourceRect, Cardinal rop)
{
    // Many raster operations combine the source with the brush, so the brush must be current even
    // when there is an image.
    Sync(state, Brush | Background);
    SetValue(FStretchMode, Cardinal(state.StretchMode), &TEmfWriter::SetStretchBltMode);
    const TRect d = state.LPtoDP(dest);
    // Without an image only the brush and the destination can take part, which is what a pattern
    // fill records.
    if (!source || !source->Image) {
        FWriter.PatBlt(NormalizedRect(d), rop);
        return;
    }
    const QImage &image = *source->Image;
    const TRect from = NormalizedRect(sourceRect);
    const TRect inside = RectIntersection(from, {0, 0, image.width(), image.height()});
    // Nothing is drawn when the source lies wholly outside the image. The check also keeps the
    // division in along from meeting a zero length.
    if (IsRectEmpty(inside) || IsRectEmpty(from))
        return;
    // Only the part of the source that exists is stored; the destination shrinks in proportion.
    auto along = [](Integer v, Integer a0, Integer a1, Integer b0, Integer b1) {
        // Maps v from the range a0..a1 to b0..b1. If the source runs from -10 to 10 and the
        // destination from 100 to 140, a part starting at 0 begins at 100 + 10 * 40 / 20 = 120.
        return b0 + Integer(std::lround(double(v - a0) * (b1 - b0) / double(a1 - a0)));
    };
    const TRect target{along(inside.Left, from.Left, from.Right, d.Left, d.Right),
                       along(inside.Top, from.Top, from.Bottom, d.Top, d.Bottom),
                       along(inside.Right, from.Left, from.Right, d.Left, d.Right),
                       along(inside.Bottom, from.Top, from.Bottom, d.Top, d.Bottom)};
    QImage part =
        image.copy(inside.Left, inside.Top, inside.Width(), inside.Height()).convertToFormat(QImage::Format_RGB32);
    if (source->Monochrome) {
        // A monochrome source takes the destination's colours: black bits the text colour, white the background.
        const QRgb fore = qRgb(GetRValue(ColorRef(state.TextColor)), GetGValue(ColorRef(state.TextColor)),
                               GetBValue(ColorRef(state.TextColor)));
        // The channels are picked out one by one because a colour reference keeps red in its
        // lowest byte, where QRgb keeps blue.
        const QRgb back = qRgb(GetRValue(ColorRef(state.BkColor)), GetGValue(ColorRef(state.BkColor)),
                               GetBValue(ColorRef(state.BkColor)));
        // Each pixel is decided by its brightness, with grey values from 128 up counting as white.
        for (int y = 0; y < part.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
            for (int x = 0; x < part.width(); ++x)
                line[x] = qGray(line[x]) >= 128 ? back : fore;
        }
    }
    // The part has been cut out already, so its own rectangle starts at the origin.
    FWriter.StretchDIBits(target, part, {0, 0, part.width(), part.height()}, rop);
}

void TEmfDevice::DrawImage(const TCanvasState &state, const TRect &dest, const QImage &image, const TRect &sourceRect)
{
    SyncClip(state);
    const TRect from = RectIntersection(NormalizedRect(sourceRect), {0, 0, image.width(), image.height()});
    if (IsRectEmpty(from))
        return;
    const TRect d = state.LPtoDP(dest);
    const QImage part =
        image.copy(from.Left, from.Top, from.Width(), from.Height()).convertToFormat(QImage::Format_ARGB32);
    // Alpha is read as on or off here: an image whose pixels all have 128 or more goes out as a
    // single copy. The first pixel below that ends both loops.
    bool opaque = true;
    for (int y = 0; y < part.height() && opaque; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(part.constScanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if (qAlpha(line[x]) < 128) {
                opaque = false;
                break;
            }
    }
    const TRect all{0, 0, part.width(), part.height()};
    if (opaque) {
        FWriter.StretchDIBits(d, part, all, emf::SRCCOPY);
        return;
    }
    // Transparency as every metafile reader understands it: the mask ANDed (white keeps the background),
    // then the picture with black where transparent ORed on top.
    QImage mask, colour;
    SplitTransparency(part, mask, colour);
    // The order must stay. For an opaque pixel the black mask first clears the background, so that
    // the OR leaves just the picture's colour. For a transparent one, white in the AND and black
    // in the OR both leave the background as it was.
    FWriter.StretchDIBits(d, mask, all, emf::SRCAND);
    FWriter.StretchDIBits(d, colour, all, emf::SRCPAINT);
}
