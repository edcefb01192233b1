// The 3D canvas on a platform canvas: the projection, the shapes in chart space, the off-screen buffer.
#pragma once

#include "chart/Canvas3D.h"
#include "chart/ChartCanvas.h"
#include "chart/View3DOptions.h"
#include "platform/graphics/Bitmap.h"

#include <initializer_list>
#include <memory>
#include <vector>

// The 3D canvas on the platform canvas.
class TChartCanvas3D : public TCanvas3D
{
public:
    // Builds on the default member values below, so a new canvas starts flat, buffered and marked
    // dirty.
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
    // Null while no canvas is attached. The shape methods test the same pointer first and draw
    // nothing then, so a caller that draws through the handle needs its own test.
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
    // Rect comes in by non-const reference, so a caller that needs its rectangle afterwards should
    // pass a copy.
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
    // Only raises the flag that Dirty() reports; nothing is redrawn by this call.
    void InvalidateBuffer() override { FDirty = true; }
    void Line(Integer X0, Integer Y0, Integer X1, Integer Y1) override;
    void Polygon(const TPoint *Points, Integer HighIndex) override;
    void RotatedTextOut(Integer X, Integer Y, const QString &Text, Integer Angle) override;
    void UnClipRectangle() override;

    void SetPixel3D(Integer X, Integer Y, Integer Z, TColor Color) override;
    bool QueryFlagA() override { return false; }
    bool QueryFlagB() override { return false; }
    // X and Y are both input and output, while Z is only read: the caller names the depth, since a
    // screen point alone does not fix a point in space.
    void UnprojectPoint(Integer &X, Integer &Y, Integer Z) override;
    TPoint ProjectPoint(Integer X, Integer Y, Integer Z) override;
    TRect InitWindow(TCanvas *DestCanvas, TView3DOptions *Options, TColor PanelColor, bool Is3D,
                     const TRect &Rect) override;
    void SetProjection(Integer MaxDepth, const TRect &Rect) override;
    void ShowBuffer(TCanvas *DestCanvas, TCanvas *DefaultCanvas, const TRect &Rect) override;
    bool RedrawBuffer() override;
    // HeadHeight is measured along the shaft and HeadWidth across it, both in chart units before
    // projection. The head is cut to the length of the shaft, and an arrow with equal ends draws
    // nothing.
    void Arrow(bool Filled, TPoint FromPoint, TPoint ToPoint, Integer HeadWidth, Integer HeadHeight,
               Integer Z) override;
    void ClipBox3D(const TRect &Rect, Integer MinZ, Integer MaxZ) override;
    // Mind the order: both horizontal limits come first here, while Cylinder3D and Pyramid3D take
    // Left, Top, Right, Bottom. All are integers, so a mix-up still compiles.
    void Box3D(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1,
               bool DarkSides) override;
    // Vertical means the axis runs between Top and Bottom, otherwise between Left and Right. Those
    // two limits may come in either order, as the cover is placed at the upper or the right end by
    // comparison.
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
    // Angles are in radians and grow anticlockwise on an unrotated view. The slice itself lies at
    // Z1 and the rim reaches to Z0; DrawSides adds the cut faces, and DarkSides shades them and
    // the rim.
    void PieSlice3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius, Integer Z0, Integer Z1,
                    double StartAngle, double EndAngle, bool DarkSides, bool DrawSides) override;
    void DepthPlane3D(TPoint P1, TPoint P2, Integer Z0, Integer Z1) override;
    void Quad3D(TPoint P1, TPoint P2, TPoint P3, TPoint P4, Integer Z) override;
    // The reference to an array makes the compiler insist on exactly four points; a pointer or a
    // shorter array is rejected.
    void QuadSpan3D(const TPoint (&Points)[4], Integer Z0, Integer Z1) override;
    // The base lies at Bottom or, when not Vertical, at Left, and the apex at the opposite limit,
    // so swapping these two limits turns the pyramid over.
    void Pyramid3D(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0, Integer Z1,
                   bool DarkSides) override;
    void Rectangle3D(const TRect &Rect, Integer Z) override;
    // Y stands between Left and Right in this list, unlike the order in HorizontalLine3D.
    void HorizontalPlane3D(Integer Left, Integer Y, Integer Right, Integer Z0, Integer Z1) override;
    void VerticalPlane3D(Integer X, Integer Top, Integer Bottom, Integer Z0, Integer Z1) override;
    void RotatedTextOut3D(Integer X, Integer Y, Integer Z, const QString &Text, Integer Angle) override;
    void TextOut3D(Integer X, Integer Y, Integer Z, const QString &Text) override;
    void Triangle3D(TPoint P1, TPoint P2, TPoint P3, Integer Z) override;

private:
    // The projection in place.
    void Calc3DPoint(Integer &X, Integer &Y, Integer Z) const;
    TPoint Calc3DTPoint(TPoint P, Integer Z) const;
    // The shapes project their corners before calling this, so it takes canvas points and not
    // chart coordinates.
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
    // The start values fit an unrotated view: for zero angles the sine and the product with a sine
    // are 0, and the product of the cosines is 1.
    long double FSinE = 0, FCosESinR = 0;
    double FC12 = 0, FC22 = 1, FCosRCosE = 1, FC11 = 1, FC21 = 0, FC13 = 0, FC23 = 0;
    bool FWas3D = false;
    bool FIs3D = false;
    // Owned here. Bitmap() lends the raw pointer, which dangles once this bitmap is replaced or
    // the canvas destroyed.
    std::unique_ptr<TBitmap> FBitmap;
    bool FBufferedDisplay = true;
    bool FMonochrome = false;
    // Starts true, so a new canvas counts as out of date before anything has been drawn.
    bool FDirty = true;
    TRect FBounds;
    bool FZoomText = true;
    double FZoomFactor = 1.0;
    double FPerspectiveFactor = 0;
};
