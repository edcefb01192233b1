// The 3D canvas on the platform canvas: drawing passes through the off-screen bitmap, the projection of chart
// space, and the solid shapes with their shaded faces.
#include "chart/ChartCanvas3D.h"

#include "chart/ChartCanvas.h"
#include "chart/ChartCanvasRoutines.h"
#include "chart/View3DOptions.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Coordinates computed in floating point become pixels by rounding halves to even.
Integer Rounded(long double value)
{
    // For example 2.5 becomes 2 and 3.5 becomes 4.
    return Integer(Round(value));
}

} // namespace

TChartCanvas3D::TChartCanvas3D() = default;

TChartCanvas3D::~TChartCanvas3D() = default;

// ---- device context state ----

TColor TChartCanvas3D::GetBackColor()
{
    return FCanvas ? FCanvas->BkColor() : clWhite;
}

Integer TChartCanvas3D::GetBackMode()
{
    return FCanvas ? FCanvas->BkMode() : OPAQUE;
}

Integer TChartCanvas3D::GetTextAlign()
{
    return FCanvas ? FCanvas->TextAlign() : TA_LEFT | TA_TOP;
}

void TChartCanvas3D::SetBackColor(TColor Color)
{
    if (FCanvas)
        FCanvas->SetBkColor(Color);
}

void TChartCanvas3D::SetBackMode(Integer Mode)
{
    if (FCanvas)
        FCanvas->SetBkMode(Mode);
}

void TChartCanvas3D::SetTextAlign(Integer Align)
{
    if (FCanvas)
        FCanvas->SetTextAlign(Align);
}

void TChartCanvas3D::SetMonochrome(bool Value)
{
    if (FMonochrome == Value)
        return;
    FMonochrome = Value;
    // The bitmap was made for the old setting, so it is dropped and the next InitWindow creates
    // one with the new value. FDirty keeps RedrawBuffer from answering a repaint until ShowBuffer
    // has shown a new picture.
    FBitmap.reset();
    FDirty = true;
    if (FView3DOptions && FView3DOptions->Parent())
        FView3DOptions->Parent()->Invalidate();
}

void TChartCanvas3D::SetBufferedDisplay(bool Value)
{
    FBufferedDisplay = Value;
    if (!Value) {
        // Without buffering InitWindow never looks at the bitmap, so its memory is released here;
        // switching buffering on needs nothing, as InitWindow creates the bitmap on demand.
        FBitmap.reset();
        FDirty = true;
    }
}

// ---- flat drawing ----

void TChartCanvas3D::SetPixel(Integer X, Integer Y, TColor Color)
{
    if (FCanvas)
        FCanvas->SetPixel(X, Y, Color);
}

void TChartCanvas3D::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4)
{
    if (FCanvas)
        FCanvas->Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TChartCanvas3D::Draw(Integer X, Integer Y, const TGraphic *Graphic)
{
    if (FCanvas)
        FCanvas->Draw(X, Y, Graphic);
}

void TChartCanvas3D::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    if (FCanvas)
        FCanvas->Ellipse(X1, Y1, X2, Y2);
}

void TChartCanvas3D::FillRect(const TRect &Rect)
{
    if (FCanvas)
        FCanvas->FillRect(Rect);
}

void TChartCanvas3D::Frame3D(TRect &Rect, TColor TopColor, TColor BottomColor, Integer Width)
{
    if (FCanvas)
        FCanvas->Frame3D(Rect, TopColor, BottomColor, Width);
}

void TChartCanvas3D::LineTo(Integer X, Integer Y)
{
    if (FCanvas)
        FCanvas->LineTo(X, Y);
}

void TChartCanvas3D::MoveTo(Integer X, Integer Y)
{
    if (FCanvas)
        FCanvas->MoveTo(X, Y);
}

void TChartCanvas3D::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4)
{
    if (FCanvas)
        FCanvas->Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TChartCanvas3D::Rectangle(Integer X0, Integer Y0, Integer X1, Integer Y1)
{
    if (FCanvas)
        FCanvas->Rectangle(X0, Y0, X1, Y1);
}

void TChartCanvas3D::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3)
{
    if (FCanvas)
        FCanvas->RoundRect(X1, Y1, X2, Y2, X3, Y3);
}

void TChartCanvas3D::StretchDraw(const TRect &Rect, const TGraphic *Graphic)
{
    if (FCanvas)
        FCanvas->StretchDraw(Rect, Graphic);
}

void TChartCanvas3D::TextOut(Integer X, Integer Y, const QString &Text)
{
    if (FCanvas)
        FCanvas->TextOut(X, Y, Text);
}

void TChartCanvas3D::ClipRectangle(const TRect &Rect)
{
    // The canvas converts logical units to device units itself.
    if (FCanvas)
        FCanvas->SelectClipRect(Rect);
}

void TChartCanvas3D::HorizontalLine(Integer X0, Integer X1, Integer Y)
{
    // No canvas test is needed here, since MoveTo and LineTo each make their own.
    MoveTo(X0, Y);
    LineTo(X1, Y);
}

void TChartCanvas3D::RectangleOf(const TRect &Rect)
{
    Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

void TChartCanvas3D::VerticalLine(Integer X, Integer Y0, Integer Y1)
{
    MoveTo(X, Y0);
    LineTo(X, Y1);
}

void TChartCanvas3D::EraseBackground(const TRect &Rect)
{
    FillRect(Rect);
}

void TChartCanvas3D::Line(Integer X0, Integer Y0, Integer X1, Integer Y1)
{
    MoveTo(X0, Y0);
    LineTo(X1, Y1);
}

void TChartCanvas3D::Polygon(const TPoint *Points, Integer HighIndex)
{
    // HighIndex is the last index, not the count: 3 passes four points, and -1 draws nothing.
    if (FCanvas && HighIndex >= 0)
        FCanvas->Polygon(std::vector<TPoint>(Points, Points + HighIndex + 1));
}

void TChartCanvas3D::PolygonOf(std::initializer_list<TPoint> Points)
{
    PolygonOf(std::vector<TPoint>(Points));
}

void TChartCanvas3D::PolygonOf(const std::vector<TPoint> &Points)
{
    if (FCanvas && !Points.empty())
        FCanvas->Polygon(Points);
}

void TChartCanvas3D::UnClipRectangle()
{
    if (FCanvas)
        FCanvas->RemoveClip();
}

// ---- text ----

Integer TChartCanvas3D::ZoomedFontHeight() const
{
    // The result 0 means that the font is to be left as it is, not a height of zero.
    if (!FZoomText || FZoomFactor == 1.0)
        return 0;
    // In the screen's points, not the device's: at 1200 dpi a font of 8 pixels is half a point, rounds up to 1
    // and comes back as 17 pixels, twice as large before the page's mapping scales it again.
    const Integer size = PanelFontSize(*FFont);
    // At least 1, so that a strong reduction still leaves a font: size 10 at a factor of 0.04
    // gives 0.4, rounds to 0 and is raised to 1.
    const Integer zoomed = std::max<Integer>(1, Rounded((long double)size * FZoomFactor));
    // A zoom too small to change the whole point size keeps the original font: size 10 at 1.04
    // rounds back to 10.
    if (zoomed == size)
        return 0;
    return PanelFontHeight(zoomed);
}

void TChartCanvas3D::TextOut3D(Integer X, Integer Y, Integer Z, const QString &Text)
{
    if (!FCanvas)
        return;
    // X and Y are local copies that the projection overwrites with the pixel position; the zoom
    // changes only the size of the letters.
    Calc3DPoint(X, Y, Z);
    const Integer height = ZoomedFontHeight();
    if (height == 0) {
        TextOut(X, Y, Text);
        return;
    }
    const Integer saved = FFont->Height();
    FFont->SetHeight(height);
    TextOut(X, Y, Text);
    FFont->SetHeight(saved);
}

void TChartCanvas3D::RotatedTextOut(Integer X, Integer Y, const QString &Text, Integer Angle)
{
    if (!FCanvas)
        return;
    // Keeps the text's background from being filled. The font is restored at the end but the brush
    // stays clear, so a caller that fills afterwards must set its style again.
    FBrush->SetStyle(bsClear);
    // Takes off a single turn: 450 becomes 90, while 360 itself stays.
    if (Angle > 360)
        Angle -= 360;
    const TFontData saved = FFont->Data();
    TFontData rotated = saved;
    // The orientation counts tenths of a degree, so 90 degrees is 900.
    rotated.Orientation = Angle * 10;
    if (const Integer height = ZoomedFontHeight())
        rotated.Height = height;
    FFont->SetData(rotated);
    FCanvas->TextOut(X, Y, Text);
    FFont->SetData(saved);
}

void TChartCanvas3D::RotatedTextOut3D(Integer X, Integer Y, Integer Z, const QString &Text, Integer Angle)
{
    Calc3DPoint(X, Y, Z);
    RotatedTextOut(X, Y, Text, Angle);
}

// ---- drawing passes ----

void TChartCanvas3D::CalcTrigValues()
{
    // Without options the angles stay 0, which leaves x and y unturned: FC11 and FC22 are 1 and
    // the other FC factors 0.
    long double r = 0, e = 0, t = 0;
    if (FView3DOptions) {
        r = FView3DOptions->Rotation() * M_PIl / 180;
        e = FView3DOptions->Elevation() * M_PIl / 180;
        t = FView3DOptions->Tilt() * M_PIl / 180;
    }
    const long double sR = std::sin(r), cR = std::cos(r), sE = std::sin(e), cE = std::cos(e), sT = std::sin(t),
                      cT = std::cos(t);
    // FC11 and FC22 are divisors in UnprojectPoint, so they are kept positive. At a rotation of 90
    // degrees without tilt or elevation the cosine is practically 0 and FC11 becomes 0.00001.
    FC11 = std::max<double>(double(sR * sE * sT + cR * cT), 0.00001);
    FC12 = double(cE * sT);
    FC13 = double(cR * sE * sT - cT * sR);
    FC21 = double(cT * sR * sE - cR * sT);
    FC22 = std::max<double>(double(cE * cT), 0.00001);
    FC23 = double(cR * cT * sE + sR * sT);
    FCosESinR = cE * sR;
    FSinE = sE;
    FCosRCosE = double(cR * cE);
    // Cleared here and set again by SetProjection, which therefore has to run after InitWindow.
    FPerspectiveFactor = 0;
}

TRect TChartCanvas3D::InitWindow(TCanvas *DestCanvas, TView3DOptions *Options, TColor PanelColor, bool Is3D,
                                 const TRect &Rect)
{
    (void)PanelColor;
    FBounds = Rect;
    FView3DOptions = Options;
    FIs3D = Is3D;
    // Values for a flat chart; the branch below replaces them only when the chart is 3D and has
    // options.
    FIsOrthogonal = false;
    FZoomFactor = 1.0;
    if (Is3D && Options) {
        FIsOrthogonal = Options->Orthogonal();
        // The option is a percentage: 150 gives a factor of 1.5.
        FZoomFactor = Options->Zoom() * 0.01;
        FZoomText = Options->ZoomText();
    }
    // The orthogonal projection returns before it would use the rotation factors, so they are not
    // computed for it.
    if (Is3D && !FIsOrthogonal)
        CalcTrigValues();
    if (!FBufferedDisplay) {
        SetCanvas(DestCanvas);
        return Rect;
    }
    const Integer w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
    // A bitmap of the right size is reused from one pass to the next; only a change of size makes
    // a new one.
    if (FBitmap && (FBitmap->Width() != w || FBitmap->Height() != h))
        FBitmap.reset();
    if (!FBitmap) {
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->SetMonochrome(FMonochrome);
        FBitmap->SetSize(w, h);
    }
    SetCanvas(FBitmap->Canvas());
    // The bitmap has its own origin, so the caller must lay out the chart in the returned
    // rectangle: (10, 20, 410, 320) becomes (0, 0, 400, 300). ShowBuffer adds the position again
    // when it copies.
    return {0, 0, w, h};
}

void TChartCanvas3D::SetProjection(Integer MaxDepth, const TRect &Rect)
{
    RectCenter(Rect, FXCenter, FYCenter);
    FZCenter = MaxDepth / 2;
    // Points are measured from the plain centre and moved to the offset centre after scaling, so
    // the user's offsets stay in pixels whatever the zoom.
    FXCenterOffset = FXCenter;
    FYCenterOffset = FYCenter;
    if (FView3DOptions) {
        FXCenterOffset += FView3DOptions->HorizOffset();
        FYCenterOffset += FView3DOptions->VertOffset();
        // A perspective of 0 leaves the factor at the value InitWindow left, which is 0 after
        // CalcTrigValues.
        if (FView3DOptions->Perspective() > 0)
            FPerspectiveFactor = FView3DOptions->Perspective() / 35000.0;
    }
}

void TChartCanvas3D::ShowBuffer(TCanvas *DestCanvas, TCanvas *DefaultCanvas, const TRect &Rect)
{
    if (FBufferedDisplay && FBitmap && DestCanvas) {
        DestCanvas->BitBlt(Rect.Left, Rect.Top, FBitmap->Width(), FBitmap->Height(), FBitmap->Canvas(), 0, 0, SRCCOPY);
        // The bitmap now holds a finished picture that RedrawBuffer may repeat.
        FDirty = false;
    }
    // Ends the pass: later drawing and measuring use the default canvas instead of the bitmap's,
    // and RedrawBuffer needs this canvas as its target.
    SetCanvas(DefaultCanvas);
}

bool TChartCanvas3D::RedrawBuffer()
{
    // False tells the caller that nothing was copied and the chart has to be drawn in full.
    if (FDirty || !FBitmap || !FCanvas)
        return false;
    FCanvas->BitBlt(0, 0, FBitmap->Width(), FBitmap->Height(), FBitmap->Canvas(), 0, 0, SRCCOPY);
    return true;
}

// ---- projection ----

void TChartCanvas3D::Calc3DPoint(Integer &X, Integer &Y, Integer Z) const
{
    // Depth shifts a point right and up by equal amounts before scaling. With the centre at (200,
    // 150), no offsets and a factor of 0.5, the point (250, 100) at depth 20 becomes 70 * 0.5 +
    // 200 = 235 and -70 * 0.5 + 150 = 115.
    if (FIsOrthogonal) {
        X = Rounded((long double)(X - FXCenter + Z) * FZoomFactor) + FXCenterOffset;
        Y = Rounded((long double)(Y - FYCenter - Z) * FZoomFactor) + FYCenterOffset;
        return;
    }
    if (!FIs3D)
        return;
    // Taken relative to the centre of the chart space, so that the chart turns about its middle.
    const long double x = X - FXCenter, y = Y - FYCenter, z = Z - FZCenter;
    long double f = FZoomFactor;
    // The bracket is the point's depth after turning, so farther points are scaled less. Unturned,
    // at depth 100 behind the centre and with a perspective factor of 0.001, the scale is 0.9 of
    // the zoom and an x of 50 becomes 45.
    if (FPerspectiveFactor > 0)
        f = FZoomFactor * (1 - (x * FCosESinR - y * FSinE + z * FCosRCosE) * FPerspectiveFactor);
    X = Rounded((x * FC11 + y * FC12 + z * FC13) * f) + FXCenterOffset;
    Y = Rounded((x * FC21 + y * FC22 + z * FC23) * f) + FYCenterOffset;
}

TPoint TChartCanvas3D::Calc3DTPoint(TPoint P, Integer Z) const
{
    Calc3DPoint(P.X, P.Y, Z);
    return P;
}

TPoint TChartCanvas3D::ProjectPoint(Integer X, Integer Y, Integer Z)
{
    Calc3DPoint(X, Y, Z);
    return {X, Y};
}

void TChartCanvas3D::UnprojectPoint(Integer &X, Integer &Y, Integer Z)
{
    // Guards the divisions below; the point is then left unchanged.
    if (FZoomFactor == 0)
        return;
    if (FIsOrthogonal) {
        // Reverses the steps of Calc3DPoint: 235 at depth 20 gives 35 / 0.5 - 20 + 200 = 250 with
        // the centre at 200.
        X = Rounded((X - FXCenterOffset) / (long double)FZoomFactor) - Z + FXCenter;
        Y = Rounded((Y - FYCenterOffset) / (long double)FZoomFactor) + Z + FYCenter;
        return;
    }
    if (!FIs3D || FC11 == 0 || FC22 == 0)
        return;
    const long double z = Z - FZCenter;
    // X is overwritten before Y is computed, and Y's formula needs the incoming value.
    const Integer x0 = X;
    // Z must be the depth the point is assumed to lie at, since one pixel matches many points in
    // space. With tilt and elevation 0, FC12 and FC21 vanish and, without perspective, this undoes
    // Calc3DPoint up to rounding.
    X = Rounded(((x0 - FXCenterOffset) / (long double)FZoomFactor - z * FC13 - (Y - FYCenter) * FC12) / FC11) +
        FXCenter;
    Y = Rounded(((Y - FYCenterOffset) / (long double)FZoomFactor - z * FC23 - (x0 - FXCenter) * FC21) / FC22) +
        FYCenter;
}

void TChartCanvas3D::Suspend3D()
{
    // Only one state is kept, so calls must be paired with Resume3D and not nested: a second
    // Suspend3D would save false and 3D would stay off.
    FWas3D = FIs3D;
    FIs3D = false;
}

void TChartCanvas3D::Resume3D()
{
    FIs3D = FWas3D;
}

// ---- projected lines and points ----

void TChartCanvas3D::SetPixel3D(Integer X, Integer Y, Integer Z, TColor Color)
{
    if (!FCanvas)
        return;
    Calc3DPoint(X, Y, Z);
    if (FPen->Width() > 1) {
        // A wide pen's dot: a line of no length.
        FCanvas->MoveTo(X, Y);
        // The dot takes its colour from the pen; Color serves only the single pixel below.
        FCanvas->LineTo(X, Y);
    } else {
        FCanvas->SetPixel(X, Y, Color);
    }
}

void TChartCanvas3D::MoveTo3D(Integer X, Integer Y, Integer Z)
{
    Calc3DPoint(X, Y, Z);
    MoveTo(X, Y);
}

void TChartCanvas3D::LineTo3D(Integer X, Integer Y, Integer Z)
{
    Calc3DPoint(X, Y, Z);
    LineTo(X, Y);
}

void TChartCanvas3D::Line3D(Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Z)
{
    // The canvas' current position links the two calls, so nothing may move it in between.
    MoveTo3D(X0, Y0, Z);
    LineTo3D(X1, Y1, Z);
}

void TChartCanvas3D::HorizontalLine3D(Integer X0, Integer X1, Integer Y, Integer Z)
{
    Line3D(X0, Y, X1, Y, Z);
}

void TChartCanvas3D::VerticalLine3D(Integer X, Integer Y0, Integer Y1, Integer Z)
{
    Line3D(X, Y0, X, Y1, Z);
}

void TChartCanvas3D::DepthLine3D(Integer X, Integer Y, Integer Z0, Integer Z1)
{
    MoveTo3D(X, Y, Z0);
    LineTo3D(X, Y, Z1);
}

// ---- projected planes ----

void TChartCanvas3D::Quad3D(TPoint P1, TPoint P2, TPoint P3, TPoint P4, Integer Z)
{
    // The corners must come in order around the outline, or the polygon crosses itself.
    PolygonOf({Calc3DTPoint(P1, Z), Calc3DTPoint(P2, Z), Calc3DTPoint(P3, Z), Calc3DTPoint(P4, Z)});
}

void TChartCanvas3D::QuadSpan3D(const TPoint (&Points)[4], Integer Z0, Integer Z1)
{
    // The first two points lie at Z0 and the last two at Z1, which allows slanted faces whose far
    // edge differs from the near one.
    PolygonOf({Calc3DTPoint(Points[0], Z0), Calc3DTPoint(Points[1], Z0), Calc3DTPoint(Points[2], Z1),
               Calc3DTPoint(Points[3], Z1)});
}

void TChartCanvas3D::DepthPlane3D(TPoint P1, TPoint P2, Integer Z0, Integer Z1)
{
    // The far edge runs back from P2 to P1, so that the outline closes without crossing.
    PolygonOf({Calc3DTPoint(P1, Z0), Calc3DTPoint(P2, Z0), Calc3DTPoint(P2, Z1), Calc3DTPoint(P1, Z1)});
}

void TChartCanvas3D::Triangle3D(TPoint P1, TPoint P2, TPoint P3, Integer Z)
{
    PolygonOf({Calc3DTPoint(P1, Z), Calc3DTPoint(P2, Z), Calc3DTPoint(P3, Z)});
}

void TChartCanvas3D::Rectangle3D(const TRect &Rect, Integer Z)
{
    // Drawn as a polygon because a turned rectangle no longer has upright sides on the screen.
    Quad3D({Rect.Left, Rect.Top}, {Rect.Right, Rect.Top}, {Rect.Right, Rect.Bottom}, {Rect.Left, Rect.Bottom}, Z);
}

void TChartCanvas3D::HorizontalPlane3D(Integer Left, Integer Y, Integer Right, Integer Z0, Integer Z1)
{
    PolygonOf(
        {ProjectPoint(Left, Y, Z0), ProjectPoint(Right, Y, Z0), ProjectPoint(Right, Y, Z1), ProjectPoint(Left, Y, Z1)});
}

void TChartCanvas3D::VerticalPlane3D(Integer X, Integer Top, Integer Bottom, Integer Z0, Integer Z1)
{
    PolygonOf(
        {ProjectPoint(X, Top, Z0), ProjectPoint(X, Top, Z1), ProjectPoint(X, Bottom, Z1), ProjectPoint(X, Bottom, Z0)});
}

// ---- shading ----

TColor TChartCanvas3D::FaceColor()
{
    // With a patterned brush the background colour counts as the face, and SetFace writes to the
    // same place.
    return FBrush->Style() == bsSolid ? FBrush->Color() : GetBackColor();
}

// Replaces the colour that FaceColor reads, so a shape with several faces has to fetch its colour
// once beforehand; reading it again after this call would darken an already darkened colour.
void TChartCanvas3D::SetFace(TColor Face, Integer Quantity)
{
    // Limited before the cast, since a byte would wrap 300 to 44 and make the face lighter instead
    // of darker; 0 or less leaves the colour unshaded.
    const TColor color = Quantity > 0 ? ApplyDark(Face, Byte(std::min<Integer>(Quantity, 255))) : Face;
    if (FBrush->Style() == bsSolid)
        FBrush->SetColor(color);
    else
        SetBackColor(color);
}
