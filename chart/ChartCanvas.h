// The chart library's drawing settings and its canvas: chart pens, the 3D view options, small numeric
// routines, and the 3D canvas that projects chart space onto any TCanvas (optionally through an off-screen
// bitmap).
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"

#include <functional>
#include <memory>
#include <vector>

class TControl;

// ---- pens and view options ----

// A platform pen that can be switched off, and drawn as alternate pixels when it is one pixel wide.
class TChartPen : public TPen
{
public:
    explicit TChartPen(TNotifyEvent OnChange = nullptr);

    bool SmallDots() const { return FSmallDots; }
    void SetSmallDots(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // From a chart pen Visible and SmallDots come first; then the platform pen's own values.
    void Assign(TPersistent *Source) override;
    void Assign(const TPen &Source);

private:
    bool FSmallDots = false;
    bool FVisible = true;
};

// Pen kinds that differ only in their defaults.
class TChartHiddenPen : public TChartPen
{
public:
    explicit TChartHiddenPen(TNotifyEvent OnChange = nullptr);
};

class TDottedGrayPen : public TChartPen
{
public:
    explicit TDottedGrayPen(TNotifyEvent OnChange = nullptr);
};

class TDarkGrayPen : public TChartPen
{
public:
    explicit TDarkGrayPen(TNotifyEvent OnChange = nullptr);
};

class TChartAxisPen : public TChartPen
{
public:
    explicit TChartAxisPen(TNotifyEvent OnChange = nullptr);
};

class TChartArrowPen : public TChartPen
{
public:
    explicit TChartArrowPen(TNotifyEvent OnChange = nullptr);
};

// How a chart panel is seen in 3D; the 3D canvas reads it at the start of every drawing pass.
class TView3DOptions : public TPersistent
{
public:
    // Parent repaints on every change; it is not owned.
    explicit TView3DOptions(TControl *Parent);

    Integer Elevation() const { return FElevation; }
    void SetElevation(Integer Value);
    Integer HorizOffset() const { return FHorizOffset; }
    void SetHorizOffset(Integer Value);
    bool Orthogonal() const { return FOrthogonal; }
    void SetOrthogonal(bool Value);
    Integer Perspective() const { return FPerspective; }
    void SetPerspective(Integer Value);
    Integer Rotation() const { return FRotation; }
    void SetRotation(Integer Value);
    Integer Tilt() const { return FTilt; }
    void SetTilt(Integer Value);
    Integer VertOffset() const { return FVertOffset; }
    void SetVertOffset(Integer Value);
    Integer Zoom() const { return FZoom; }
    void SetZoom(Integer Value);
    bool ZoomText() const { return FZoomText; }
    void SetZoomText(bool Value);
    TControl *Parent() const { return FParent; }

    std::function<void(bool Horizontal)> OnScrolled;
    std::function<void(Integer NewZoom)> OnChangedZoom;

    void Assign(TPersistent *Source) override;

private:
    void Repaint();
    template <class T> bool Store(T &Field, T Value);

    Integer FElevation = 345;
    Integer FHorizOffset = 0;
    bool FOrthogonal = true;
    Integer FPerspective = 15;
    Integer FRotation = 345;
    Integer FTilt = 0;
    Integer FVertOffset = 0;
    Integer FZoom = 100;
    bool FZoomText = true;
    TControl *FParent;
};

// ---- routines ----

void SinCos(double Angle, double &Sin, double &Cos);
// The angle of (X, Y) in radians, -pi to pi.
double ArcTan2(double Y, double X);
void RectSize(const TRect &R, Integer &Width, Integer &Height);
// Division towards zero, as everywhere in the chart's geometry.
void RectCenter(const TRect &R, Integer &X, Integer &Y);
double MaxDouble(double A, double B);
Integer MaxLong(Integer A, Integer B);
Integer MinLong(Integer A, Integer B);
void SwapInteger(Integer &A, Integer &B);
void SwapPoint(TPoint &A, TPoint &B);
// The colour as RGB with every channel lowered by Quantity, and 0 where it is not greater than Quantity.
TColor ApplyDark(TColor Color, Byte Quantity);
// A chart draws in the panel's pixels on every device (a printer page maps them onto the page): a font's size in
// points is the one the screen shows, whatever resolution the device's font reports, and a size in points
// becomes a height in those pixels.
Integer PanelFontSize(const TFont &Font);
Integer PanelFontHeight(Integer Size);

// ---- the canvas ----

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

class TView3DOptions;

// The chart canvas with chart space: X and Y in pixels of the chart rectangle, Z a depth in pixels.
class TCanvas3D : public TChartCanvas
{
public:
    TView3DOptions *View3DOptions() const { return FView3DOptions; }
    bool IsOrthogonal() const { return FIsOrthogonal; }

    virtual void SetPixel3D(Integer X, Integer Y, Integer Z, TColor Color) = 0;
    virtual bool QueryFlagA() = 0;
    virtual bool QueryFlagB() = 0;
    virtual void UnprojectPoint(Integer &X, Integer &Y, Integer Z) = 0;
    virtual TPoint ProjectPoint(Integer X, Integer Y, Integer Z) = 0;
    virtual TRect InitWindow(TCanvas *DestCanvas, TView3DOptions *Options, TColor PanelColor, bool Is3D,
                             const TRect &Rect) = 0;
    virtual void AssignCanvasSettings(TCanvas3D *Source);
    virtual void SetProjection(Integer MaxDepth, const TRect &Rect) = 0;
    virtual void ShowBuffer(TCanvas *DestCanvas, TCanvas *DefaultCanvas, const TRect &Rect) = 0;
    virtual bool RedrawBuffer() = 0;
    virtual void Arrow(bool Filled, TPoint FromPoint, TPoint ToPoint, Integer HeadWidth, Integer HeadHeight,
                       Integer Z) = 0;
    virtual void ClipBox3D(const TRect &Rect, Integer MinZ, Integer MaxZ) = 0;
    virtual void Box3D(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1,
                       bool DarkSides) = 0;
    virtual void Cylinder3D(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
                            Integer Z1, bool DarkCover) = 0;
    virtual void HorizontalLine3D(Integer X0, Integer X1, Integer Y, Integer Z) = 0;
    virtual void VerticalLine3D(Integer X, Integer Y0, Integer Y1, Integer Z) = 0;
    virtual void DepthLine3D(Integer X, Integer Y, Integer Z0, Integer Z1) = 0;
    virtual void Ellipse3D(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z) = 0;
    virtual void Suspend3D() = 0;
    virtual void Resume3D() = 0;
    virtual void Line3D(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z) = 0;
    virtual void MoveTo3D(Integer X, Integer Y, Integer Z) = 0;
    virtual void LineTo3D(Integer X, Integer Y, Integer Z) = 0;
    virtual void PieSlice3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius, Integer Z0, Integer Z1,
                            double StartAngle, double EndAngle, bool DarkSides, bool DrawSides) = 0;
    virtual void DepthPlane3D(TPoint P1, TPoint P2, Integer Z0, Integer Z1) = 0;
    virtual void Quad3D(TPoint P1, TPoint P2, TPoint P3, TPoint P4, Integer Z) = 0;
    virtual void QuadSpan3D(const TPoint (&Points)[4], Integer Z0, Integer Z1) = 0;
    virtual void Pyramid3D(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
                           Integer Z1, bool DarkSides) = 0;
    virtual void Rectangle3D(const TRect &Rect, Integer Z) = 0;
    virtual void HorizontalPlane3D(Integer Left, Integer Y, Integer Right, Integer Z0, Integer Z1) = 0;
    virtual void VerticalPlane3D(Integer X, Integer Top, Integer Bottom, Integer Z0, Integer Z1) = 0;
    virtual void RotatedTextOut3D(Integer X, Integer Y, Integer Z, const QString &Text, Integer Angle) = 0;
    virtual void TextOut3D(Integer X, Integer Y, Integer Z, const QString &Text) = 0;
    virtual void Triangle3D(TPoint P1, TPoint P2, TPoint P3, Integer Z) = 0;

protected:
    TView3DOptions *FView3DOptions = nullptr;
    bool FIsOrthogonal = false;
};

// The 3D canvas on the platform canvas.
class TChartCanvas3D : public TCanvas3D
{
public:
    TChartCanvas3D();
    ~TChartCanvas3D() override;

    // The off-screen bitmap (null until a buffered pass needs it) and the state of the last pass.
    TBitmap *Bitmap() const { return FBitmap.get(); }
    bool Dirty() const { return FDirty; }
    TRect Bounds() const { return FBounds; }
    bool Is3D() const { return FIs3D; }
    bool ZoomText() const { return FZoomText; }
    double ZoomFactor() const { return FZoomFactor; }
    double PerspectiveFactor() const { return FPerspectiveFactor; }
    Integer XCenter() const { return FXCenter; }
    Integer YCenter() const { return FYCenter; }
    Integer ZCenter() const { return FZCenter; }
    Integer XCenterOffset() const { return FXCenterOffset; }
    Integer YCenterOffset() const { return FYCenterOffset; }

    TColor GetBackColor() override;
    Integer GetBackMode() override;
    HDC GetHandle() override { return FCanvas; }
    bool GetMonochrome() override { return FMonochrome; }
    Integer GetTextAlign() override;
    bool GetBufferedDisplay() override { return FBufferedDisplay; }
    void SetBackColor(TColor Color) override;
    void SetBackMode(Integer Mode) override;
    void SetMonochrome(bool Value) override;
    void SetPixel(Integer X, Integer Y, TColor Color) override;
    void SetTextAlign(Integer Align) override;
    void SetBufferedDisplay(bool Value) override;
    void Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) override;
    void Draw(Integer X, Integer Y, const TGraphic *Graphic) override;
    void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) override;
    void FillRect(const TRect &Rect) override;
    void Frame3D(TRect &Rect, TColor TopColor, TColor BottomColor, Integer Width) override;
    void LineTo(Integer X, Integer Y) override;
    void MoveTo(Integer X, Integer Y) override;
    void Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) override;
    void Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1) override;
    void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) override;
    void StretchDraw(const TRect &Rect, const TGraphic *Graphic) override;
    void TextOut(Integer X, Integer Y, const QString &Text) override;
    void ClipRectangle(const TRect &Rect) override;
    void HorizontalLine(Integer X0, Integer X1, Integer Y) override;
    void RectangleOf(const TRect &Rect) override;
    void VerticalLine(Integer X, Integer Y0, Integer Y1) override;
    void EraseBackground(const TRect &Rect) override;
    void GradientFill(const TRect &Rect, TColor StartColor, TColor EndColor, TGradientDirection Direction) override;
    void InvalidateBuffer() override { FDirty = true; }
    void Line(Integer X0, Integer Y0, Integer X1, Integer Y1) override;
    void Polygon(const TPoint *Points, Integer HighIndex) override;
    void RotatedTextOut(Integer X, Integer Y, const QString &Text, Integer Angle) override;
    void UnClipRectangle() override;

    void SetPixel3D(Integer X, Integer Y, Integer Z, TColor Color) override;
    bool QueryFlagA() override { return false; }
    bool QueryFlagB() override { return false; }
    void UnprojectPoint(Integer &X, Integer &Y, Integer Z) override;
    TPoint ProjectPoint(Integer X, Integer Y, Integer Z) override;
    TRect InitWindow(TCanvas *DestCanvas, TView3DOptions *Options, TColor PanelColor, bool Is3D,
                     const TRect &Rect) override;
    void SetProjection(Integer MaxDepth, const TRect &Rect) override;
    void ShowBuffer(TCanvas *DestCanvas, TCanvas *DefaultCanvas, const TRect &Rect) override;
    bool RedrawBuffer() override;
    void Arrow(bool Filled, TPoint FromPoint, TPoint ToPoint, Integer HeadWidth, Integer HeadHeight,
               Integer Z) override;
    void ClipBox3D(const TRect &Rect, Integer MinZ, Integer MaxZ) override;
    void Box3D(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1,
               bool DarkSides) override;
    void Cylinder3D(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0, Integer Z1,
                    bool DarkCover) override;
    void HorizontalLine3D(Integer X0, Integer X1, Integer Y, Integer Z) override;
    void VerticalLine3D(Integer X, Integer Y0, Integer Y1, Integer Z) override;
    void DepthLine3D(Integer X, Integer Y, Integer Z0, Integer Z1) override;
    void Ellipse3D(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z) override;
    void Suspend3D() override;
    void Resume3D() override;
    void Line3D(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z) override;
    void MoveTo3D(Integer X, Integer Y, Integer Z) override;
    void LineTo3D(Integer X, Integer Y, Integer Z) override;
    void PieSlice3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius, Integer Z0, Integer Z1,
                    double StartAngle, double EndAngle, bool DarkSides, bool DrawSides) override;
    void DepthPlane3D(TPoint P1, TPoint P2, Integer Z0, Integer Z1) override;
    void Quad3D(TPoint P1, TPoint P2, TPoint P3, TPoint P4, Integer Z) override;
    void QuadSpan3D(const TPoint (&Points)[4], Integer Z0, Integer Z1) override;
    void Pyramid3D(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0, Integer Z1,
                   bool DarkSides) override;
    void Rectangle3D(const TRect &Rect, Integer Z) override;
    void HorizontalPlane3D(Integer Left, Integer Y, Integer Right, Integer Z0, Integer Z1) override;
    void VerticalPlane3D(Integer X, Integer Top, Integer Bottom, Integer Z0, Integer Z1) override;
    void RotatedTextOut3D(Integer X, Integer Y, Integer Z, const QString &Text, Integer Angle) override;
    void TextOut3D(Integer X, Integer Y, Integer Z, const QString &Text) override;
    void Triangle3D(TPoint P1, TPoint P2, TPoint P3, Integer Z) override;

private:
    // The projection in place.
    void Calc3DPoint(Integer &X, Integer &Y, Integer Z) const;
    TPoint Calc3DTPoint(TPoint P, Integer Z) const;
    void PolygonOf(std::initializer_list<TPoint> Points);
    void PolygonOf(const std::vector<TPoint> &Points);
    // The colour solid shapes are shaded from, and the face set darker by Quantity (0 sets the face itself).
    TColor FaceColor();
    void SetFace(TColor Face, Integer Quantity);
    // The font zoomed for one text output (a copy selected, then the canvas's own font back).
    Integer ZoomedFontHeight() const;
    void CalcTrigValues();

    Integer FXCenter = 0, FYCenter = 0, FZCenter = 0;
    Integer FXCenterOffset = 0, FYCenterOffset = 0;
    long double FSinE = 0, FCosESinR = 0;
    double FC12 = 0, FC22 = 1, FCosRCosE = 1, FC11 = 1, FC21 = 0, FC13 = 0, FC23 = 0;
    bool FWas3D = false;
    bool FIs3D = false;
    std::unique_ptr<TBitmap> FBitmap;
    bool FBufferedDisplay = true;
    bool FMonochrome = false;
    bool FDirty = true;
    TRect FBounds;
    bool FZoomText = true;
    double FZoomFactor = 1.0;
    double FPerspectiveFactor = 0;
};
