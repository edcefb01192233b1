// The chart's flat canvas: the drawing operations of the chart on a platform canvas.
#pragma once

#include "chart/ChartPen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"

#include <QString>

enum TGradientDirection {
    gdTopBottom,
    gdBottomTop,
    gdLeftRight,
    gdRightLeft,
    gdFromCenter,
    gdFromTopLeft,
    gdFromBottomLeft
};

class TGraphic;

// The flat drawing operations of the chart on a platform canvas.
class TChartCanvas : public TObject
{
public:
    TChartCanvas() = default;
    TChartCanvas(const TChartCanvas &) = delete;
    TChartCanvas &operator=(const TChartCanvas &) = delete;
    ~TChartCanvas() override = default;

    // The platform canvas drawn on now (not owned) and its font, pen and brush.
    TCanvas *ReferenceCanvas() const { return FCanvas; }
    TFont *Font() const { return FFont; }
    TPen *Pen() const { return FPen; }
    TBrush *Brush() const { return FBrush; }
    // Drawing is being recorded into a metafile (the panel sets it for the clipboard and the printer).
    bool Metafiling() const { return FMetafiling; }
    void SetMetafiling(bool Value) { FMetafiling = Value; }

    void SetCanvas(TCanvas *Canvas);
    // Black solid pen of width 1, white solid brush, black 10-point font, white transparent background.
    void ResetState();
    // Makes the canvas pen follow a chart pen: invisible is clear, small dots are alternate pixels.
    void AssignVisiblePen(const TChartPen &Pen);
    Integer FontHeight() { return TextHeight(QStringLiteral("W")); }

    virtual TColor GetBackColor() = 0;
    virtual Integer GetBackMode() = 0;
    virtual HDC GetHandle() = 0;
    virtual bool GetMonochrome() = 0;
    virtual Integer GetTextAlign() = 0;
    virtual bool GetBufferedDisplay() = 0;
    virtual void SetBackColor(TColor Color) = 0;
    virtual void SetBackMode(Integer Mode) = 0;
    virtual void SetMonochrome(bool Value) = 0;
    virtual void SetPixel(Integer X, Integer Y, TColor Color) = 0;
    virtual void SetTextAlign(Integer Align) = 0;
    virtual void SetBufferedDisplay(bool Value) = 0;
    virtual void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                     Integer Y4) = 0;
    virtual void Draw(Integer X, Integer Y, const TGraphic *Graphic) = 0;
    virtual void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) = 0;
    virtual void FillRect(const TRect &Rect) = 0;
    virtual void Frame3D(TRect &Rect, TColor TopColor, TColor BottomColor, Integer Width) = 0;
    virtual void LineTo(Integer X, Integer Y) = 0;
    virtual void MoveTo(Integer X, Integer Y) = 0;
    virtual void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4,
                     Integer Y4) = 0;
    virtual void Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1) = 0;
    virtual void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) = 0;
    virtual void StretchDraw(const TRect &Rect, const TGraphic *Graphic) = 0;
    virtual void TextOut(Integer X, Integer Y, const QString &Text) = 0;
    // Measured in Font (the canvas font is refreshed from it first); 0 without a canvas.
    virtual Integer TextWidth(const QString &Text);
    virtual Integer TextHeight(const QString &Text);
    virtual void ClipRectangle(const TRect &Rect) = 0;
    virtual void HorizontalLine(Integer X0, Integer X1, Integer Y) = 0;
    virtual void RectangleOf(const TRect &Rect) = 0;
    virtual void VerticalLine(Integer X, Integer Y0, Integer Y1) = 0;
    virtual void EraseBackground(const TRect &Rect) = 0;
    virtual void GradientFill(const TRect &Rect, TColor StartColor, TColor EndColor, TGradientDirection Direction) = 0;
    virtual void InvalidateBuffer() = 0;
    virtual void Line(Integer X0, Integer Y0, Integer X1, Integer Y1) = 0;
    virtual void Polygon(const TPoint *Points, Integer HighIndex) = 0;
    virtual void RotatedTextOut(Integer X, Integer Y, const QString &Text, Integer Angle) = 0;
    virtual void UnClipRectangle() = 0;

protected:
    TCanvas *FCanvas = nullptr;
    TFont *FFont = nullptr;
    TPen *FPen = nullptr;
    TBrush *FBrush = nullptr;
    bool FMetafiling = false;
};
