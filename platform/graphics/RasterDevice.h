// The canvas device that draws pixels: on a QImage (bitmaps, window back buffers) with GDI's pixel rules, or
// through a QPainter on any paint device (a widget in its paint event, a printer page).
#pragma once

#include "platform/graphics/Canvas.h"

#include <memory>

class QImage;
class QPainter;

class TRasterDevice : public TCanvasDevice
{
public:
    // Draws into image, which the caller keeps alive and does not paint on while the device is in use.
    explicit TRasterDevice(QImage *image);
    // Draws through painter (active, owned by the caller) on a surface of size device pixels. Pixel reads
    // answer clNone there, and raster operations other than plain copies use the painter's nearest
    // composition mode.
    TRasterDevice(QPainter *painter, TSize size, Integer pixelsPerInch = ScreenPixelsPerInch);
    ~TRasterDevice() override;

    // A monochrome surface maps every colour drawn to black or white.
    void SetMonochrome(bool value) { FMonochrome = value; }
    bool Monochrome() const override { return FMonochrome; }
    // Ends the device's own painter on the image so that the image may be read or resized.
    void Flush() const;
    // After the caller resized or replaced the image.
    void ImageChanged();

    TSize Size() const override;
    Integer PixelsPerInch() const override { return FPixelsPerInch; }
    const QImage *Image() const override;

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
    struct Private;
    std::unique_ptr<Private> d;
    bool FMonochrome = false;
    Integer FPixelsPerInch = ScreenPixelsPerInch;
};
