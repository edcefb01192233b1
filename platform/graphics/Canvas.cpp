// The canvas: keeps the device-context state, realises pen, brush and font into it when they changed, and
// hands every operation to its device.
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"
#include "platform/rtl/Rounding.h"

#include <QImage>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// Scale v by num/den rounding half away from zero, as the platform's coordinate mapping does.
Integer ScaleRound(long long v, long long num, long long den)
{
    // With no divisor there is no scale to apply, so the value passes through unchanged.
    if (den == 0)
        return Integer(v);
    long long p = v * num;
    const bool negative = (p < 0) != (den < 0);
    // The sign is taken off first because integer division truncates toward zero. Adding half the
    // divisor then rounds the magnitude: 7 * 1 / 2 gives (14 + 2) / 4 = 4, and -7 gives -4. The
    // numerator and divisor are doubled so that an odd d still has an exact half.
    p = std::llabs(p);
    const long long d = std::llabs(den);
    const long long q = (2 * p + d) / (2 * d);
    return Integer(negative ? -q : q);
}

// Builds the union of the rectangles, so overlapping input is merged. Empty rectangles add
// nothing, and an empty list gives an empty region.
QRegion ToRegion(const std::vector<TRect> &rects)
{
    QRegion region;
    for (const TRect &r : rects)
        if (!IsRectEmpty(r))
            region += QRect(r.Left, r.Top, r.Width(), r.Height());
    return region;
}

std::vector<TRect> FromRegion(const QRegion &region)
{
    // Iterating a region yields rectangles that do not overlap. Width and height are used rather
    // than QRect's right() and bottom(), which name the last pixel inside and would make each
    // rectangle one pixel short here.
    std::vector<TRect> rects;
    for (const QRect &q : region)
        rects.push_back(Bounds(q.x(), q.y(), q.width(), q.height()));
    return rects;
}

} // namespace

TPoint TCanvasState::LPtoDP(TPoint p) const
{
    if (MapMode == MM_TEXT)
        return {p.X - WindowOrg.X + ViewportOrg.X, p.Y - WindowOrg.Y + ViewportOrg.Y};
    // The distance from the window origin is scaled, not the coordinate itself, so the window
    // origin lands exactly on the viewport origin. With a window extent of 1000, a viewport extent
    // of 500, window origin 0 and viewport origin 10, x = 3 becomes 1.5, rounds to 2 and ends at
    // 12.
    return {ScaleRound(p.X - WindowOrg.X, ViewportExt.cx, WindowExt.cx) + ViewportOrg.X,
            ScaleRound(p.Y - WindowOrg.Y, ViewportExt.cy, WindowExt.cy) + ViewportOrg.Y};
}

Integer TCanvasState::WidthToDevice(Integer width) const
{
    // An unscaled mapping returns the width as given, sign included; the absolute value below
    // applies only when scaling.
    if (MapMode == MM_TEXT || WindowExt.cx == 0)
        return width;
    return Integer(std::lround(std::abs(double(width) * ViewportExt.cx / WindowExt.cx)));
}

Integer TCanvasState::HeightToDevice(Integer height) const
{
    if (MapMode == MM_TEXT || WindowExt.cy == 0)
        return height;
    // Only the ratio loses its sign, so a flipped y axis cannot turn a negative font height
    // (character height) into a positive one (cell height). Height -12 with a window extent of 100
    // and a viewport extent of -200 gives -24.
    return Integer(std::lround(double(height) * std::abs(double(ViewportExt.cy) / WindowExt.cy)));
}

TPoint TCanvasState::DPtoLP(TPoint p) const
{
    if (MapMode == MM_TEXT)
        return {p.X - ViewportOrg.X + WindowOrg.X, p.Y - ViewportOrg.Y + WindowOrg.Y};
    // The inverse of LPtoDP, with the two extents exchanged. Rounding makes the round trip inexact
    // when the mapping shrinks: at 1000 to 500 with zero origins, logical 3 maps to device 2,
    // which maps back to 4.
    return {ScaleRound(p.X - ViewportOrg.X, WindowExt.cx, ViewportExt.cx) + WindowOrg.X,
            ScaleRound(p.Y - ViewportOrg.Y, WindowExt.cy, ViewportExt.cy) + WindowOrg.Y};
}

TRect TCanvasState::LPtoDP(const TRect &r) const
{
    // Only two corners are mapped. If the extents of an axis have opposite signs the corners
    // change places, so the result can be reversed; the clip methods normalise it before use.
    const TPoint a = LPtoDP(r.TopLeft());
    const TPoint b = LPtoDP(r.BottomRight());
    return {a.X, a.Y, b.X, b.Y};
}

bool TCanvasState::IsIdentityMapping() const
{
    // Equal extents scale by one whatever their size, and equal origins cancel each other, so
    // neither has to be at its default for the mapping to be the identity.
    const bool unscaled = MapMode == MM_TEXT || (WindowExt.cx == ViewportExt.cx && WindowExt.cy == ViewportExt.cy);
    return unscaled && WindowOrg == ViewportOrg;
}

TCanvasDevice::~TCanvasDevice() = default;

// By default a device needs no notice of a move, since the canvas keeps the position in its state
// and passes that state with each primitive.
void TCanvasDevice::MoveTo(const TCanvasState &, TPoint) {}

TSize TCanvasDevice::TextExtent(const TCanvasState &state, const QString &text) const
{
    return FontTextExtent(state.Font, text);
}

TTextMetric TCanvasDevice::TextMetrics(const TCanvasState &state) const
{
    return FontTextMetrics(state.Font);
}

TCanvas::TCanvas()
{
    // The handlers only mark an object as changed; its values are copied into FState by
    // RealizeObjects when next needed, so several edits in a row cost one copy. Replacing OnChange
    // on the canvas's own font, pen or brush would stop later edits from reaching the drawing
    // state.
    FFont.OnChange = [this](TObject *) { FFontDirty = true; };
    FPen.OnChange = [this](TObject *) { FPenDirty = true; };
    FBrush.OnChange = [this](TObject *) { FBrushDirty = true; };
    ResetState();
}

TCanvas::TCanvas(std::unique_ptr<TCanvasDevice> device) : TCanvas()
{
    SetDevice(std::move(device));
}

TCanvas::~TCanvas() = default;

void TCanvas::SetDevice(std::unique_ptr<TCanvasDevice> device)
{
    // Takes ownership and destroys a device held before. Null is accepted and leaves a canvas
    // whose primitives do nothing.
    FDevice = std::move(device);
    if (FDevice)
        FFont.SetPixelsPerInch(FDevice->PixelsPerInch());
    ResetState();
}

std::unique_ptr<TCanvasDevice> TCanvas::ReleaseDevice()
{
    // The caller becomes the owner; the result is null when there was no device. Saved states are
    // dropped along with the current one.
    auto device = std::move(FDevice);
    ResetState();
    return device;
}

void TCanvas::ResetState()
{
    // Only the context state and the save stack return to defaults, including CopyMode, the
    // mapping and the clip. FFont, FPen and FBrush keep their values, and setting the dirty flags
    // makes the next RealizeObjects copy them into the fresh state.
    FState = TCanvasState();
    FSaved.clear();
    FFontDirty = FPenDirty = FBrushDirty = true;
}

void TCanvas::RealizeObjects() const
{
    // Each object is realised independently, so a pen change does not disturb colours set
    // explicitly on the context. A font change does replace the text colour, and a brush change
    // replaces the background colour and mode.
    if (FFontDirty) {
        FState.Font = FFont.Data();
        FState.TextColor = ColorToRGB(FFont.Color());
        FFontDirty = false;
    }
    if (FPenDirty) {
        FState.Pen = FPen.Data();
        FPenDirty = false;
    }
    if (FBrushDirty) {
        // Selecting a brush sets the background the way the class library's canvas does: a solid brush makes
        // text backgrounds and pen gaps opaque in its colour, any other brush makes them transparent.
        FState.Brush = FBrush.Data();
        if (FBrush.Style() == bsSolid) {
            FState.BkColor = ColorToRGB(FBrush.Color());
            FState.BkMode = OPAQUE;
        } else {
            // The background becomes the complement of the brush colour, with the mask keeping
            // just the three colour bytes: 0x0000FF gives 0xFFFF00.
            FState.BkColor = ~ColorToRGB(FBrush.Color()) & 0xFFFFFF;
            FState.BkMode = TRANSPARENT;
        }
        FBrushDirty = false;
    }
}

const TCanvasState &TCanvas::State() const
{
    // The reference returned below is to the live state, so later calls on the canvas show through
    // it; copy it to keep a snapshot.
    RealizeObjects();
    return FState;
}

void TCanvas::Changing()
{
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TCanvas::DrawPrimitive(const std::function<void(TCanvasDevice &, const TCanvasState &)> &draw)
{
    // Without a device the operation ends here, before either event fires.
    if (!FDevice)
        return;
    // OnChanging runs before the objects are realised, so a pen, brush or font edited by its
    // handler already applies to this operation. OnChange follows once the device has returned.
    Changing();
    RealizeObjects();
    draw(*FDevice, FState);
    Changed();
}

void TCanvas::MoveTo(Integer x, Integer y)
{
    // The device is told before PenPos changes, so the state it receives still holds the old
    // position. A move draws nothing and therefore raises no change events.
    if (FDevice) {
        RealizeObjects();
        FDevice->MoveTo(FState, {x, y});
    }
    FState.PenPos = {x, y};
}

void TCanvas::LineTo(Integer x, Integer y)
{
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.LineTo(s, {x, y}); });
    // Updated only after drawing, because the device takes the start of the line from
    // state.PenPos. The position advances even when there is no device.
    FState.PenPos = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint> &points)
{
    if (points.empty())
        return;
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.Polyline(s, points); });
}

void TCanvas::Polygon(const std::vector<TPoint> &points)
{
    // Fewer than two points are dropped here, before the change events.
    if (points.size() < 2)
        return;
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.Polygon(s, points); });
}

void TCanvas::PolyBezier(const std::vector<TPoint> &points)
{
    // One start point and three points per curve.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.PolyBezier(s, points); });
}

void TCanvas::PolyBezierTo(const std::vector<TPoint> &points)
{
    // Each curve takes three points, its start being the end of the previous one. Six points plus
    // the current position make seven, which PolyBezier accepts as two curves.
    if (points.empty() || points.size() % 3 != 0)
        return;
    std::vector<TPoint> curve;
    curve.reserve(points.size() + 1);
    curve.push_back(FState.PenPos);
    curve.insert(curve.end(), points.begin(), points.end());
    PolyBezier(curve);
    // PolyBezier leaves the current position alone. MoveTo is used rather than writing PenPos so
    // that the device hears of the move too.
    MoveTo(points.back().X, points.back().Y);
}

void TCanvas::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2)
{
    // Opposite corners may be given in either order; the device receives them normalised. The
    // other shapes bounded by a rectangle do the same.
    const TRect r = NormalizedRect({x1, y1, x2, y2});
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.Rectangle(s, r); });
}

void TCanvas::RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3)
{
    const TRect r = NormalizedRect({x1, y1, x2, y2});
    // The corner size is a magnitude, so negative values for x3 and y3 are accepted.
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.RoundRect(s, r, {std::abs(x3), std::abs(y3)}); });
}

void TCanvas::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2)
{
    const TRect r = NormalizedRect({x1, y1, x2, y2});
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.Ellipse(s, r); });
}

void TCanvas::Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4)
{
    const TRect r = NormalizedRect({x1, y1, x2, y2});
    // The start and end points are passed on as given and in the order given; only the bounding
    // rectangle is normalised.
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.Arc(s, r, {x3, y3}, {x4, y4}); });
}

void TCanvas::Pie(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4)
{
    const TRect r = NormalizedRect({x1, y1, x2, y2});
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.Pie(s, r, {x3, y3}, {x4, y4}); });
}

void TCanvas::Chord(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4)
{
    const TRect r = NormalizedRect({x1, y1, x2, y2});
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.Chord(s, r, {x3, y3}, {x4, y4}); });
}

void TCanvas::FillRect(const TRect &r)
{
    // An empty rectangle returns before DrawPrimitive, so it raises no change events. Unlike
    // Rectangle, the coordinates are not normalised.
    if (IsRectEmpty(r))
        return;
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.FillRect(s, r); });
}

void TCanvas::FrameRect(const TRect &r)
{
    if (IsRectEmpty(r))
        return;
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.FrameRect(s, r); });
}

void TCanvas::DrawFocusRect(const TRect &r)
{
    if (IsRectEmpty(r))
        return;
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.DrawFocusRect(s, r); });
}

void TCanvas::Frame3D(TRect &r, TColor topColor, TColor bottomColor, Integer width)
{
    // Top and left lines leave the top-right and bottom-left corner pixels to the bottom colour.
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) {
        // The two colours go into copies of the state, leaving the canvas's brush and background
        // colours untouched. The whole frame counts as one operation with one pair of change
        // events.
        TCanvasState top = s;
        top.Brush = {topColor, bsSolid, nullptr};
        TCanvasState bottom = s;
        bottom.Brush = {bottomColor, bsSolid, nullptr};
        // Stops early once r has shrunk to nothing, however large width is. For r = (0, 0, 10, 10)
        // the first ring fills (0, 0, 9, 1) and (0, 1, 1, 9) in the top colour, then (9, 0, 10,
        // 10) and (0, 9, 9, 10) in the bottom colour; r becomes (1, 1, 9, 9) for the next ring.
        for (Integer i = 0; i < width && !IsRectEmpty(r); ++i) {
            d.FillRect(top, {r.Left, r.Top, r.Right - 1, r.Top + 1});
            d.FillRect(top, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
            d.FillRect(bottom, {r.Right - 1, r.Top, r.Right, r.Bottom});
            d.FillRect(bottom, {r.Left, r.Bottom - 1, r.Right - 1, r.Bottom});
            r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
        }
    });
}

void TCanvas::Draw(Integer x, Integer y, const TGraphic *graphic)
{
    if (!graphic || graphic->Empty())
        return;
    // The graphic draws itself back onto this canvas, so the change events depend on the
    // operations it calls.
    graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect &r, const TGraphic *graphic)
{
    if (!graphic || graphic->Empty())
        return;
    graphic->Draw(this, r);
}

void TCanvas::CopyRect(const TRect &dest, TCanvas *source, const TRect &sourceRect)
{
    // The raster operation comes from this canvas, the destination; the source's own CopyMode
    // plays no part.
    StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), source, sourceRect.Left, sourceRect.Top,
               sourceRect.Width(), sourceRect.Height(), Cardinal(FState.CopyMode));
}

void TCanvas::BrushCopy(const TRect &dest, const TBitmap *bitmap, const TRect &source, TColor color)
{
    if (!bitmap || bitmap->Empty())
        return;
    // The pixels of color take the brush colour; everything else is copied.
    QImage image = bitmap->Image().copy();
    // Both colours are resolved once before the loop. The comparison forces alpha to opaque on
    // both sides, so only the red, green and blue values decide a match.
    const QRgb from = ColorToQColor(color).rgb();
    const QRgb to = ColorToQColor(FBrush.Color()).rgb();
    for (int y = 0; y < image.height(); ++y) {
        // Treating a scan line as QRgb values requires a 32-bit image.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == (from | 0xFF000000u))
                line[x] = to;
    }
    // The image is marked as not monochrome, so its two colour fields stay at their defaults. It
    // lives on the stack, which suffices because the device is called before this method returns.
    TBlitSource src{&image, false, clWhite, clBlack};
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.StretchBlt(s, dest, &src, source, SRCCOPY); });
}

void TCanvas::DrawImage(const TRect &dest, const QImage &image, const TRect &sourceRect)
{
    if (image.isNull())
        return;
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.DrawImage(s, dest, image, sourceRect); });
}

void TCanvas::ExtTextOut(Integer x, Integer y, Integer options, const TRect *rect, const QString &text)
{
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.ExtTextOut(s, {x, y}, options, rect, text); });
}

void TCanvas::TextOut(Integer x, Integer y, const QString &text)
{
    ExtTextOut(x, y, 0, nullptr, text);
}

void TCanvas::TextRect(const TRect &r, Integer x, Integer y, const QString &text)
{
    RealizeObjects();
    // Text is always clipped to r. Every brush style except bsClear also asks for the rectangle's
    // background to be filled.
    Integer options = ETO_CLIPPED;
    if (FBrush.Style() != bsClear)
        options |= ETO_OPAQUE;
    ExtTextOut(x, y, options, &r, text);
}

TSize TCanvas::TextExtent(const QString &text) const
{
    RealizeObjects();
    return FDevice ? FDevice->TextExtent(FState, text) : FontTextExtent(FState.Font, text);
}

TTextMetric TCanvas::TextMetrics() const
{
    RealizeObjects();
    return FDevice ? FDevice->TextMetrics(FState) : FontTextMetrics(FState.Font);
}

TColor TCanvas::Pixel(Integer x, Integer y) const
{
    // Reading raises no change events; without a device there is no pixel to report and the answer
    // is clNone.
    if (!FDevice)
        return clNone;
    RealizeObjects();
    return FDevice->GetPixel(FState, {x, y});
}

void TCanvas::SetPixel(Integer x, Integer y, TColor color)
{
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.SetPixel(s, {x, y}, color); });
}

// Setting a context colour or mode first realises the objects, so that a brush or font selected before
// does not overwrite the explicit value at the next drawing call.
TColor TCanvas::SetTextColor(TColor color)
{
    RealizeObjects();
    const TColor old = FState.TextColor;
    FState.TextColor = ColorToRGB(color);
    return old;
}

TColor TCanvas::SetBkColor(TColor color)
{
    RealizeObjects();
    const TColor old = FState.BkColor;
    FState.BkColor = ColorToRGB(color);
    return old;
}

Integer TCanvas::SetBkMode(Integer mode)
{
    RealizeObjects();
    const Integer old = FState.BkMode;
    // An unknown mode is ignored, and the caller still gets the current mode back.
    if (mode == TRANSPARENT || mode == OPAQUE)
        FState.BkMode = mode;
    return old;
}

Integer TCanvas::SetTextAlign(Integer align)
{
    // No realising is needed here, because neither the font, the pen nor the brush writes the text
    // alignment.
    const Integer old = FState.TextAlign;
    FState.TextAlign = align;
    return old;
}

Integer TCanvas::SetStretchBltMode(Integer mode)
{
    const Integer old = FState.StretchMode;
    FState.StretchMode = mode;
    return old;
}

Integer TCanvas::SetPolyFillMode(Integer mode)
{
    const Integer old = FState.PolyFillMode;
    if (mode == ALTERNATE || mode == WINDING)
        FState.PolyFillMode = mode;
    return old;
}

void TCanvas::BitBlt(Integer x, Integer y, Integer w, Integer h, TCanvas *source, Integer sx, Integer sy, Cardinal rop)
{
    StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

void TCanvas::StretchBlt(Integer x, Integer y, Integer w, Integer h, TCanvas *source, Integer sx, Integer sy,
                         Integer sw, Integer sh, Cardinal rop)
{
    // Only a zero size ends the call; negative sizes go on to the device.
    if (w == 0 || h == 0)
        return;
    // Bits 16 to 23 of rop are the truth table of the operation, and entries two apart differ only
    // in the source bit. If shifting by two changes one of the compared entries, the source
    // matters. SRCCOPY (0xCC) leaves 0x330000, so a source is required; PATCOPY (0xF0) leaves 0,
    // so source may be null.
    const bool usesSource = ((rop >> 2) ^ rop) & 0x330000;
    TBlitSource src;
    if (usesSource) {
        if (!source || !source->FDevice || !source->FDevice->Image())
            return;
        // The source may have a brush or font change pending, which would alter the background and
        // text colours read below.
        source->RealizeObjects();
        src.Image = source->FDevice->Image();
        src.Monochrome = source->FDevice->Monochrome();
        src.BkColor = source->FState.BkColor;
        src.TextColor = source->FState.TextColor;
    }
    const TRect dest = Bounds(x, y, w, h);
    const TRect from = Bounds(sx, sy, sw, sh);
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) {
        d.StretchBlt(s, dest, usesSource ? &src : nullptr, from, rop);
    });
}

void TCanvas::PatBlt(Integer x, Integer y, Integer w, Integer h, Cardinal rop)
{
    const TRect dest = Bounds(x, y, w, h);
    // A null source tells the device that no pixels are read; dest also fills the source rectangle
    // parameter.
    DrawPrimitive([&](TCanvasDevice &d, const TCanvasState &s) { d.StretchBlt(s, dest, nullptr, dest, rop); });
}

Integer TCanvas::SetMapMode(Integer mode)
{
    const Integer old = FState.MapMode;
    FState.MapMode = mode;
    // Returning to the text mapping discards the extents but keeps both origins, which still shift
    // coordinates there. Other modes keep the extents already set.
    if (mode == MM_TEXT) {
        FState.WindowExt = {1, 1};
        FState.ViewportExt = {1, 1};
    }
    return old;
}

TPoint TCanvas::SetWindowOrg(Integer x, Integer y)
{
    const TPoint old = FState.WindowOrg;
    FState.WindowOrg = {x, y};
    return old;
}

TSize TCanvas::SetWindowExt(Integer cx, Integer cy)
{
    // SetMapMode has to come first, since extents are refused in the text mapping. A refused call
    // returns the current extent, just as a successful one returns the previous extent.
    const TSize old = FState.WindowExt;
    // The text mapping has fixed extents; a zero extent would divide by zero.
    if (FState.MapMode != MM_TEXT && cx != 0 && cy != 0)
        FState.WindowExt = {cx, cy};
    return old;
}

TPoint TCanvas::SetViewportOrg(Integer x, Integer y)
{
    const TPoint old = FState.ViewportOrg;
    FState.ViewportOrg = {x, y};
    return old;
}

TSize TCanvas::SetViewportExt(Integer cx, Integer cy)
{
    const TSize old = FState.ViewportExt;
    if (FState.MapMode != MM_TEXT && cx != 0 && cy != 0)
        FState.ViewportExt = {cx, cy};
    return old;
}

TRect TCanvas::ClipRect() const
{
    TRect device;
    if (FState.HasClip) {
        // Several clip rectangles are reported as their bounding box, which can include areas that
        // are not drawable. A clip with no rectangles gives an empty result.
        const QRect box = ToRegion(FState.ClipRects).boundingRect();
        device = box.isEmpty() ? TRect{} : Bounds(box.x(), box.y(), box.width(), box.height());
    } else {
        const TSize size = FDevice ? FDevice->Size() : TSize{};
        device = {0, 0, size.cx, size.cy};
    }
    // The box is in device pixels and must be mapped back. A 100 by 50 surface in the text mapping
    // with window origin (10, 20) reports (10, 20, 110, 70). Normalising covers axes that the
    // mapping flips.
    const TPoint a = FState.DPtoLP(device.TopLeft());
    const TPoint b = FState.DPtoLP(device.BottomRight());
    return NormalizedRect({a.X, a.Y, b.X, b.Y});
}

void TCanvas::IntersectClipRect(const TRect &r)
{
    // The rectangle is fixed in device pixels at this moment; later changes to the mapping do not
    // move the clip.
    const TRect d = NormalizedRect(FState.LPtoDP(r));
    if (!FState.HasClip) {
        SelectClipRects({d});
        return;
    }
    // If the areas do not meet, the list becomes empty while HasClip stays set, so nothing is
    // drawable until the clip is replaced or removed.
    SelectClipRects(FromRegion(ToRegion(FState.ClipRects) & ToRegion({d})));
}

void TCanvas::ExcludeClipRect(const TRect &r)
{
    const TRect d = NormalizedRect(FState.LPtoDP(r));
    QRegion current;
    if (FState.HasClip) {
        current = ToRegion(FState.ClipRects);
    } else {
        const TSize size = FDevice ? FDevice->Size() : TSize{};
        // A surface without a size (a recorder) clips against a very large area.
        current = size.cx > 0 ? QRegion(0, 0, size.cx, size.cy) : QRegion(-0x3FFFFFF, -0x3FFFFFF, 0x7FFFFFE, 0x7FFFFFE);
    }
    // The result is stored as an explicit clip even if r touched none of the area. When there was
    // no clip before, this also fixes the clip to the size the surface has now.
    SelectClipRects(FromRegion(current - ToRegion({d})));
}

void TCanvas::SelectClipRect(const TRect &r)
{
    SelectClipRects({NormalizedRect(FState.LPtoDP(r))});
}

void TCanvas::SelectClipPolygon(const std::vector<TPoint> &points, Integer fillMode)
{
    // Each vertex is mapped to whole device pixels before the region is built. The fill rule is
    // the fillMode argument, not the canvas's PolyFillMode.
    QPolygon polygon;
    for (const TPoint &p : points) {
        const TPoint d = FState.LPtoDP(p);
        polygon << QPoint(d.X, d.Y);
    }
    SelectClipRects(FromRegion(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill)));
}

void TCanvas::SelectClipRects(const std::vector<TRect> &deviceRects)
{
    // These rectangles are already in device pixels and are not mapped. An empty list means that
    // nothing is drawable, which differs from RemoveClip. The list passed in must not be
    // FState.ClipRects itself, since that is cleared before the input is read.
    FState.HasClip = true;
    FState.ClipRects.clear();
    for (const TRect &r : deviceRects)
        if (!IsRectEmpty(r))
            FState.ClipRects.push_back(r);
}

void TCanvas::RemoveClip()
{
    FState.HasClip = false;
    FState.ClipRects.clear();
}

Integer TCanvas::SaveDC()
{
    // Pending object changes are realised first so that the saved copy matches what the next
    // primitive would have used. The returned number is the depth of the stack, starting at 1.
    RealizeObjects();
    FSaved.push_back(FState);
    return Integer(FSaved.size());
}

bool TCanvas::RestoreDC(Integer saved)
{
    const Integer count = Integer(FSaved.size());
    // A positive number names a level as returned by SaveDC, a negative one counts back from the
    // newest. With three saved states, -1 selects index 2 and 1 selects index 0. Zero and levels
    // out of range are refused with nothing changed.
    const Integer index = saved < 0 ? count + saved : saved - 1;
    if (index < 0 || index >= count)
        return false;
    FState = FSaved[std::size_t(index)];
    // The restored state leaves the stack together with those saved after it, so each level can be
    // restored once.
    FSaved.resize(std::size_t(index));
    // The objects take the restored values without re-realising, which would reset the context colours.
    const auto fontEvent = std::move(FFont.OnChange);
    const auto penEvent = std::move(FPen.OnChange);
    const auto brushEvent = std::move(FBrush.OnChange);
    FFont.SetData(FState.Font);
    FPen.SetColor(FState.Pen.Color);
    FPen.SetWidth(FState.Pen.Width);
    FPen.SetStyle(FState.Pen.Style);
    FPen.SetMode(FState.Pen.Mode);
    FBrush.SetColor(FState.Brush.Color);
    FBrush.SetStyle(FState.Brush.Style);
    FBrush.SetBitmap(FState.Brush.Bitmap);
    FFont.OnChange = fontEvent;
    FPen.OnChange = penEvent;
    FBrush.OnChange = brushEvent;
    // Cleared last, so that the setters above cannot leave an object marked as changed. The next
    // RealizeObjects would otherwise overwrite restored text and background colours that had been
    // set explicitly.
    FFontDirty = FPenDirty = FBrushDirty = false;
    return true;
}

void TCanvas::Lock()
{
    // The mutex is recursive, so the owning thread may lock again, and each successful Lock or
    // TryLock needs its own Unlock. The count changes only while the mutex is held.
    FLock.lock();
    ++FLockCount;
}

bool TCanvas::TryLock()
{
    if (!FLock.try_lock())
        return false;
    ++FLockCount;
    return true;
}

void TCanvas::Unlock()
{
    // Decremented before the mutex is released, because another thread may change the count
    // immediately afterwards.
    --FLockCount;
    FLock.unlock();
}

Integer GetDeviceCaps(HDC dc, Integer index)
{
    // A null context, or one without a device, is answered with screen values.
    const TCanvasDevice *device = dc ? dc->Device() : nullptr;
    // A device without a surface of its own (a recorder) answers like the screen it stands for.
    TSize size = device ? device->Size() : TSize{};
    const Integer ppi = device ? device->PixelsPerInch() : ScreenPixelsPerInch;
    // Scaling by the resolution keeps the physical size constant: a device with twice the screen's
    // pixels per inch reports 2048 by 1536 pixels, and so the same millimetres.
    if (size.cx <= 0 || size.cy <= 0)
        size = {MulDiv(1024, ppi, ScreenPixelsPerInch), MulDiv(768, ppi, ScreenPixelsPerInch)};
    switch (index) {
    case HORZSIZE:
        // An inch is 25.4 mm, written as 254 over 10 to stay in integers. At 96 pixels per inch,
        // 1024 pixels come to 1024 * 254 / 960, about 271 mm.
        return MulDiv(size.cx, 254, ppi * 10);
    case VERTSIZE:
        return MulDiv(size.cy, 254, ppi * 10);
    case HORZRES:
        return size.cx;
    case VERTRES:
        return size.cy;
    case BITSPIXEL:
        return device && device->Monochrome() ? 1 : 24;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return ppi;
    default:
        return 0;
    }
}
