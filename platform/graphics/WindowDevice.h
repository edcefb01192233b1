// The device of a control canvas: draws on another device at an offset, clipped to a rectangle of that device.
#pragma once

#include "platform/graphics/Canvas.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// Where a control canvas draws: the device underneath, where the control's corner lies on it (device pixels) and
// the clip there.
struct TWindowBinding
{
    TCanvasDevice *Target = nullptr;
    TPoint Offset;
    std::vector<TRect> Clip;
    bool Clipped = false;
    TSize Extent;
    // Outside a paint: shows a touched rectangle (device pixels) of the window whose surface is drawn on, after
    // every primitive; empty inside a paint.
    std::function<void(const TRect &Area)> Live;
    // Bound by the canvas itself rather than to a context handed in: bound again before each primitive, so
    // that it follows the window into and out of its paints.
    bool Automatic = false;
};

// Draws on another device at an offset, clipped to a rectangle of that device: a graphic control draws on its
// parent's window this way, as the class library hands it the parent's device context. Outside a paint the
// device binds itself to the window's surface before each primitive (through Bind, which the canvas owning it
// gives: only the canvas knows its window), as a device context got for the window would, and shows what it
// touched.
class TWindowDevice : public TCanvasDevice, public TWindowBinding
{
public:
    explicit TWindowDevice(std::function<void()> Bind) : FBind(std::move(Bind)) {}

    TSize Size() const override { return Extent; }

    TCanvasState Map(const TCanvasState &state) const;

    void LineTo(const TCanvasState &state, TPoint p) override;
    void Polyline(const TCanvasState &state, const std::vector<TPoint> &points) override;
    void Polygon(const TCanvasState &state, const std::vector<TPoint> &points) override;
    void PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points) override;
    void Rectangle(const TCanvasState &state, const TRect &r) override;
    void RoundRect(const TCanvasState &state, const TRect &r, TSize corner) override;
    void Ellipse(const TCanvasState &state, const TRect &r) override;
    void Arc(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override;
    void Pie(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override;
    void Chord(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override;
    void FillRect(const TCanvasState &state, const TRect &r) override;
    void FrameRect(const TCanvasState &state, const TRect &r) override;
    void DrawFocusRect(const TCanvasState &state, const TRect &r) override;
    void ExtTextOut(const TCanvasState &state, TPoint p, Integer options, const TRect *rect,
                    const QString &text) override;
    void SetPixel(const TCanvasState &state, TPoint p, TColor color) override;
    TColor GetPixel(const TCanvasState &state, TPoint p) const override;
    void StretchBlt(const TCanvasState &state, const TRect &dest, const TBlitSource *source, const TRect &sourceRect,
                    Cardinal rop) override;
    void DrawImage(const TCanvasState &state, const TRect &dest, const QImage &image, const TRect &sourceRect) override;
    TSize TextExtent(const TCanvasState &state, const QString &text) const override;
    TTextMetric TextMetrics(const TCanvasState &state) const override;

private:
    static TRect Span(std::initializer_list<TPoint> points);
    static TRect Span(const std::vector<TPoint> &points);

    void Rebind();

    // Draws through the binding; outside a paint the touched part of the window (box in logical units, grown
    // by the pen; the whole drawable area without a box) is shown at once.
    template <class Draw> void Run(const TCanvasState &state, std::optional<TRect> box, Draw draw);

    std::function<void()> FBind;
};
