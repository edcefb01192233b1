// The device of a control canvas: draws on another device at an offset, clipped to a rectangle of that device.
#include "platform/graphics/WindowDevice.h"

#include <algorithm>

// Forwards drawing to another device by shifting the state and leaving the primitive's own
// coordinates alone. The primitives go through Run, which refreshes the binding, maps the state,
// draws on Target and, if Live is set, reports the touched area. Map moves the viewport origin by
// Offset and combines the caller's clip with the binding's clip. Since binding may change Target,
// Offset and Clip, mapping has to come after it.
TCanvasState TWindowDevice::Map(const TCanvasState &state) const
{
    TCanvasState s = state;
    s.ViewportOrg.X += Offset.X;
    s.ViewportOrg.Y += Offset.Y;
    std::vector<TRect> rects;
    if (state.HasClip) {
        for (TRect r : state.ClipRects) {
            // The caller's clip is relative to the control's corner: with an offset of (100,40),
            // 0,0,50,20 becomes 100,40,150,60. A binding clip of 0,0,120,100 then cuts it to
            // 100,40,120,60.
            r = OffsetRect(r, Offset.X, Offset.Y);
            if (!Clipped) {
                rects.push_back(r);
                continue;
            }
            for (const TRect &c : Clip) {
                const TRect x = RectIntersection(r, c);
                if (!IsRectEmpty(x))
                    rects.push_back(x);
            }
        }
        // Stays set even when no rectangle survived the intersection: an empty list with HasClip
        // means nothing may be drawn, whereas a cleared flag would mean no limit.
        s.HasClip = true;
    } else if (Clipped) {
        rects = Clip;
        s.HasClip = true;
    }
    s.ClipRects = rects;
    return s;
}

// Draws through the binding; outside a paint the touched part of the window (box in logical units, grown
// by the pen; the whole drawable area without a box) is shown at once.
template <class Draw> void TWindowDevice::Run(const TCanvasState &state, std::optional<TRect> box, Draw draw)
{
    // Comes first because the draw function and Map both read the binding. Target may still be
    // null afterwards, and then the primitive is dropped.
    Rebind();
    if (!Target)
        return;
    const TCanvasState mapped = Map(state);
    draw(mapped);
    if (!Live)
        return;
    TRect area = Bounds(Offset.X, Offset.Y, Extent.cx, Extent.cy);
    if (box) {
        // The corners are sorted with min and max since a mapping can flip an axis. Under a plain
        // shift by (100,40), a box of 10,10,20,20 with pen width 1 grows by 2 and gives
        // 108,48,122,62.
        const TPoint a = mapped.LPtoDP(box->TopLeft()), b = mapped.LPtoDP(box->BottomRight());
        const Integer grow = std::max<Integer>(1, state.Pen.Width) + 1;
        const TRect touched{std::min(a.X, b.X) - grow, std::min(a.Y, b.Y) - grow, std::max(a.X, b.X) + grow,
                            std::max(a.Y, b.Y) + grow};
        // Keeps the reported area inside the control, even where the grown box reaches past its
        // edge.
        area = RectIntersection(area, touched);
    }
    // A copy: showing may paint the window, and a paint binds the canvas anew.
    const auto show = Live;
    show(area);
}

// The line starts at the state's pen position, so the touched box has to span that point as well
// as p.
void TWindowDevice::LineTo(const TCanvasState &state, TPoint p)
{
    Run(state, Span({state.PenPos, p}), [&](const TCanvasState &s) { Target->LineTo(s, p); });
}

void TWindowDevice::Polyline(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Run(state, Span(points), [&](const TCanvasState &s) { Target->Polyline(s, points); });
}

void TWindowDevice::Polygon(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Run(state, Span(points), [&](const TCanvasState &s) { Target->Polygon(s, points); });
}

// A Bezier curve stays within the hull of its control points, so the box around all of them covers
// it.
void TWindowDevice::PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points)
{
    Run(state, Span(points), [&](const TCanvasState &s) { Target->PolyBezier(s, points); });
}

void TWindowDevice::Rectangle(const TCanvasState &state, const TRect &r)
{
    Run(state, r, [&](const TCanvasState &s) { Target->Rectangle(s, r); });
}

void TWindowDevice::RoundRect(const TCanvasState &state, const TRect &r, TSize corner)
{
    Run(state, r, [&](const TCanvasState &s) { Target->RoundRect(s, r, corner); });
}

void TWindowDevice::Ellipse(const TCanvasState &state, const TRect &r)
{
    Run(state, r, [&](const TCanvasState &s) { Target->Ellipse(s, r); });
}

// The box is r alone: start and end merely set the directions in which the arc begins and stops,
// and may lie far outside it.
void TWindowDevice::Arc(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    Run(state, r, [&](const TCanvasState &s) { Target->Arc(s, r, start, end); });
}

void TWindowDevice::Pie(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    Run(state, r, [&](const TCanvasState &s) { Target->Pie(s, r, start, end); });
}

void TWindowDevice::Chord(const TCanvasState &state, const TRect &r, TPoint start, TPoint end)
{
    Run(state, r, [&](const TCanvasState &s) { Target->Chord(s, r, start, end); });
}

void TWindowDevice::FillRect(const TCanvasState &state, const TRect &r)
{
    Run(state, r, [&](const TCanvasState &s) { Target->FillRect(s, r); });
}

void TWindowDevice::FrameRect(const TCanvasState &state, const TRect &r)
{
    Run(state, r, [&](const TCanvasState &s) { Target->FrameRect(s, r); });
}

void TWindowDevice::DrawFocusRect(const TCanvasState &state, const TRect &r)
{
    Run(state, r, [&](const TCanvasState &s) { Target->DrawFocusRect(s, r); });
}

void TWindowDevice::ExtTextOut(const TCanvasState &state, TPoint p, Integer options, const TRect *rect,
                               const QString &text)
{
    // A text's pixels reach beyond its cell (italics, alignment): the whole clip is shown.
    Run(state, std::nullopt, [&](const TCanvasState &s) { Target->ExtTextOut(s, p, options, rect, text); });
}

void TWindowDevice::SetPixel(const TCanvasState &state, TPoint p, TColor color)
{
    Run(state, Span({p}), [&](const TCanvasState &s) { Target->SetPixel(s, p, color); });
}

// Reading needs a current binding too, and binding alters the device, hence the cast in this const
// method. Without a target the answer is clNone.
TColor TWindowDevice::GetPixel(const TCanvasState &state, TPoint p) const
{
    const_cast<TWindowDevice *>(this)->Rebind();
    return Target ? Target->GetPixel(Map(state), p) : clNone;
}

void TWindowDevice::StretchBlt(const TCanvasState &state, const TRect &dest, const TBlitSource *source,
                               const TRect &sourceRect, Cardinal rop)
{
    Run(state, dest, [&](const TCanvasState &s) { Target->StretchBlt(s, dest, source, sourceRect, rop); });
}

void TWindowDevice::DrawImage(const TCanvasState &state, const TRect &dest, const QImage &image,
                              const TRect &sourceRect)
{
    Run(state, dest, [&](const TCanvasState &s) { Target->DrawImage(s, dest, image, sourceRect); });
}

// The state is passed on unmapped because an offset and a clip do not change the size of a text.
// Without a target the base class measures.
TSize TWindowDevice::TextExtent(const TCanvasState &state, const QString &text) const
{
    return Target ? Target->TextExtent(state, text) : TCanvasDevice::TextExtent(state, text);
}

TTextMetric TWindowDevice::TextMetrics(const TCanvasState &state) const
{
    return Target ? Target->TextMetrics(state) : TCanvasDevice::TextMetrics(state);
}

TRect TWindowDevice::Span(std::initializer_list<TPoint> points)
{
    return Span(std::vector<TPoint>(points));
}

// The box is half-open, with right and bottom one past the outermost point: (3,4) and (10,2) give
// 3,2,11,5. A single point therefore gives a box of one by one and not an empty one.
TRect TWindowDevice::Span(const std::vector<TPoint> &points)
{
    if (points.empty())
        return {};
    TRect box{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1};
    for (const TPoint &p : points) {
        box.Left = std::min(box.Left, p.X);
        box.Top = std::min(box.Top, p.Y);
        box.Right = std::max(box.Right, p.X + 1);
        box.Bottom = std::max(box.Bottom, p.Y + 1);
    }
    return box;
}

// A target handed in from outside is kept as it is; an automatic one is looked up again at each
// call, since the window may have entered or left a paint since the last primitive.
void TWindowDevice::Rebind()
{
    if (!Target || Automatic)
        FBind();
}
