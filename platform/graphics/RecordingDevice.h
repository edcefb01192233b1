// A canvas device that draws nothing and records every primitive with the state it was called with, so tests
// compare text output and drawing order by calls instead of by font-dependent pixels.
#pragma once

#include "platform/graphics/Canvas.h"

#include <QStringList>

#include <vector>

struct TRecordedCall
{
    // The primitive's name: "LineTo", "Rectangle", "ExtTextOut", "StretchBlt", ...
    QString Name;
    // Coordinates and numbers in the order of the primitive's parameters.
    std::vector<Integer> Args;
    QString Text;
    TCanvasState State;

    // "Rectangle(0,0,10,10)", "ExtTextOut(5,7,'Hallo')".
    QString Describe() const;
};

class TRecordingDevice : public TCanvasDevice
{
public:
    explicit TRecordingDevice(TSize size = {}, Integer pixelsPerInch = ScreenPixelsPerInch);

    std::vector<TRecordedCall> Calls;
    // Describe() of every call, in order.
    QStringList Described() const;
    // Only the text outputs, each as "x,y:text".
    QStringList Texts() const;
    void Clear() { Calls.clear(); }

    TSize Size() const override { return FSize; }
    Integer PixelsPerInch() const override { return FPixelsPerInch; }

    void MoveTo(const TCanvasState &state, TPoint p) override;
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

private:
    void Record(const TCanvasState &state, const QString &name, std::vector<Integer> args, const QString &text = {});
    TSize FSize;
    Integer FPixelsPerInch;
};
