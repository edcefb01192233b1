// The chart canvas with chart space, as the chart classes draw on it.
#pragma once

#include "chart/ChartCanvas.h"
#include "platform/graphics/Canvas.h"

// Gives the chart classes one set of drawing calls in chart space, so they can draw walls, bars
// and lines without working out where a depth lands on the screen. Apart from AssignCanvasSettings
// the virtual calls are pure, so a concrete canvas must supply them and the view state they share.
// Flat parts such as titles are drawn between Suspend3D and Resume3D.
class TView3DOptions;

// The chart canvas with chart space: X and Y in pixels of the chart rectangle, Z a depth in pixels.
class TCanvas3D : public TChartCanvas
{
public:
    // Null until a derived class sets the field.
    TView3DOptions *View3DOptions() const { return FView3DOptions; }
    bool IsOrthogonal() const { return FIsOrthogonal; }

    virtual void SetPixel3D(Integer X, Integer Y, Integer Z, TColor Color) = 0;
    virtual bool QueryFlagA() = 0;
    virtual bool QueryFlagB() = 0;
    // Overwrites X and Y in place for the given depth, while ProjectPoint leaves its arguments
    // alone and returns a new point.
    virtual void UnprojectPoint(Integer &X, Integer &Y, Integer Z) = 0;
    virtual TPoint ProjectPoint(Integer X, Integer Y, Integer Z) = 0;
    // Rect is read only; the rectangle that results is the return value, so a caller that ignores
    // it keeps the old one.
    virtual TRect InitWindow(TCanvas *DestCanvas, TView3DOptions *Options, TColor PanelColor, bool Is3D,
                             const TRect &Rect) = 0;
    virtual void AssignCanvasSettings(TCanvas3D *Source);
    virtual void SetProjection(Integer MaxDepth, const TRect &Rect) = 0;
    virtual void ShowBuffer(TCanvas *DestCanvas, TCanvas *DefaultCanvas, const TRect &Rect) = 0;
    virtual bool RedrawBuffer() = 0;
    virtual void Arrow(bool Filled, TPoint FromPoint, TPoint ToPoint, Integer HeadWidth, Integer HeadHeight,
                       Integer Z) = 0;
    virtual void ClipBox3D(const TRect &Rect, Integer MinZ, Integer MaxZ) = 0;
    // The edges come as Left, Right, Top, Bottom, but Cylinder3D and Pyramid3D take Left, Top,
    // Right, Bottom. All are plain Integers, so a mixed-up order still compiles.
    virtual void Box3D(Integer Left, Integer Right, Integer Top, Integer Bottom, Integer Z0, Integer Z1,
                       bool DarkSides) = 0;
    virtual void Cylinder3D(bool Vertical, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Z0,
                            Integer Z1, bool DarkCover) = 0;
    virtual void HorizontalLine3D(Integer X0, Integer X1, Integer Y, Integer Z) = 0;
    virtual void VerticalLine3D(Integer X, Integer Y0, Integer Y1, Integer Z) = 0;
    virtual void DepthLine3D(Integer X, Integer Y, Integer Z0, Integer Z1) = 0;
    virtual void Ellipse3D(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer Z) = 0;
    // To be paired with Resume3D on every path, or whatever is drawn next stays in the suspended
    // state.
    virtual void Suspend3D() = 0;
    virtual void Resume3D() = 0;
    virtual void Line3D(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z) = 0;
    virtual void MoveTo3D(Integer X, Integer Y, Integer Z) = 0;
    virtual void LineTo3D(Integer X, Integer Y, Integer Z) = 0;
    virtual void PieSlice3D(Integer XCenter, Integer YCenter, Integer XRadius, Integer YRadius, Integer Z0, Integer Z1,
                            double StartAngle, double EndAngle, bool DarkSides, bool DrawSides) = 0;
    virtual void DepthPlane3D(TPoint P1, TPoint P2, Integer Z0, Integer Z1) = 0;
    virtual void Quad3D(TPoint P1, TPoint P2, TPoint P3, TPoint P4, Integer Z) = 0;
    // Takes a reference to an array of exactly four points, so an array of another length does not
    // compile.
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
    // Not freed by this class, which only keeps the pointer.
    TView3DOptions *FView3DOptions = nullptr;
    bool FIsOrthogonal = false;
};
