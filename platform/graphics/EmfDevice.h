// The canvas device behind a metafile canvas: every primitive becomes enhanced-metafile records, with the
// pen, brush, font and colours written as objects and state records only when they change.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/EmfWriter.h"

class TEmfDevice : public TCanvasDevice
{
public:
    // Size is the picture's size in device pixels ((0, 0) when it follows the drawing).
    TEmfDevice(const TEmfReference &reference, TSize size);

    TEmfWriter &Writer() { return FWriter; }
    const TEmfWriter &Writer() const { return FWriter; }

    TSize Size() const override { return FSize; }
    Integer PixelsPerInch() const override;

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
    enum SyncParts : unsigned { Pen = 1, Brush = 2, Font = 4, Text = 8, Background = 16, Fill = 32 };
    void Sync(const TCanvasState &state, unsigned parts);
    void SyncPen(const TCanvasState &state);
    void SyncBrush(const TCanvasState &state);
    void SyncFont(const TCanvasState &state);
    void SyncClip(const TCanvasState &state);
    // The frame FrameRect and DrawFocusRect paint: one-pixel pattern fills with the given raster operation.
    void PatFrame(const TCanvasState &state, const TRect &r, Cardinal rop);
    void SetValue(Cardinal &emitted, Cardinal wanted, void (TEmfWriter::*write)(Cardinal));
    void Replace(Cardinal &current, Cardinal next);
    void ShapeBox(const TCanvasState &state, const TRect &r, TRect &box) const;

    TEmfWriter FWriter;
    TSize FSize;
    TPoint FPosition;
    bool FPositionKnown = false;
    // What the metafile's device context holds so far; a fresh context has the stock objects selected.
    Cardinal FPenHandle = emf::StockObjectFlag | emf::BLACK_PEN;
    Cardinal FBrushHandle = emf::StockObjectFlag | emf::WHITE_BRUSH;
    Cardinal FFontHandle = emf::StockObjectFlag | emf::SYSTEM_FONT;
    bool FPenKnown = false;
    bool FBrushKnown = false;
    bool FFontKnown = false;
    TPenData FPen;
    Integer FPenWidth = 0;
    TBrushData FBrush;
    TFontData FFont;
    Integer FFontHeight = 0;
    Cardinal FTextColor = 0;
    Cardinal FBkColor = 0xFFFFFF;
    Cardinal FBkMode = emf::OPAQUE;
    Cardinal FTextAlign = 0;
    Cardinal FRop2 = 13; // R2_COPYPEN
    Cardinal FPolyFillMode = emf::ALTERNATE;
    Cardinal FStretchMode = 1; // BLACKONWHITE
    bool FHasClip = false;
    std::vector<TRect> FClip;
};
