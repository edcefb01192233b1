// The point marker: its settings, its shapes flat and solid, its legend symbol and the room it asks of the axes.
#include "chart/SeriesPointer.h"

#include "chart/ChartCanvas3D.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/CustomAxisPanel.h"
#include "chart/CustomSeries.h"

// Host may be null for the setters and Assign, which then repaint nothing. PrepareCanvas and Draw
// go through its parent chart and need both to exist.
TSeriesPointer::TSeriesPointer(TCustomSeries *Host) : FHostSeries(Host)
{
    // Brush and pen share one callback that captures this, so they must not outlive the marker;
    // owning them through unique_ptr ensures that.
    auto repaint = [this](TObject *) { Repaint(); };
    FBrush = std::make_unique<TChartBrush>(repaint);
    FPen = std::make_unique<TChartPen>(repaint);
}

TSeriesPointer::~TSeriesPointer() = default;

void TSeriesPointer::Repaint()
{
    if (FHostSeries)
        FHostSeries->RepaintSeries();
}

void TSeriesPointer::CheckSize(Integer Value)
{
    // Throws before Store runs, so a rejected size leaves the old one in place and repaints
    // nothing.
    if (Value < 1)
        throw ChartException(QStringLiteral("Pointer size must be greater than zero"));
}

void TSeriesPointer::SetHorizSize(Integer Value)
{
    CheckSize(Value);
    Store(FHorizSize, Value);
}

void TSeriesPointer::SetVertSize(Integer Value)
{
    CheckSize(Value);
    Store(FVertSize, Value);
}

void TSeriesPointer::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TSeriesPointer *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Fields are copied directly rather than through Store, so they share the one Repaint at the
    // end. The host is not copied: the marker stays with its own series.
    FDark3D = source->FDark3D;
    FDraw3D = source->FDraw3D;
    FBrush->Assign(*source->FBrush);
    FHorizSize = source->FHorizSize;
    FInflateMargins = source->FInflateMargins;
    FPen->Assign(*source->FPen);
    FStyle = source->FStyle;
    FVertSize = source->FVertSize;
    FVisible = source->FVisible;
    Repaint();
}

// Call this before Draw, which sets neither brush nor pen style itself. Automatic colours are
// replaced on the canvas, not in FPen or FBrush, so the next point can resolve them to another
// Color.
void TSeriesPointer::PrepareCanvas(TColor Color)
{
    TChartCanvas3D &canvas = FHostSeries->ParentChart()->Canvas3D();
    canvas.AssignVisiblePen(*FPen);
    if (FPen->Visible() && FPen->Color() == clAutomaticColor)
        canvas.Pen()->SetColor(Color);
    canvas.Brush()->Assign(*FBrush);
    if (FBrush->Color() == clAutomaticColor)
        canvas.Brush()->SetColor(Color);
}

// Shape and size come from the arguments, not from FStyle, FHorizSize and FVertSize; only the
// host, FDraw3D and FDark3D are read here. X = 10 with HalfWidth = 4 gives l = 6 and r = 14, nine
// pixels counting both ends.
void TSeriesPointer::Draw(bool Is3D, Integer X, Integer Y, Integer HalfWidth, Integer HalfHeight, TColor Color,
                          TSeriesPointerStyle Style)
{
    TChartCanvas3D &canvas = FHostSeries->ParentChart()->Canvas3D();
    const Integer l = X - HalfWidth, r = X + HalfWidth, t = Y - HalfHeight, b = Y + HalfHeight;
    const Integer front = FHostSeries->FrontDepth(), back = FHostSeries->BackDepth();
    // Lines end one pixel short of their last point: one more keeps the cross symmetric.
    auto cross = [&] {
        if (Is3D) {
            canvas.HorizontalLine3D(l, r + 1, Y, front);
            canvas.VerticalLine3D(X, t, b + 1, front);
        } else {
            canvas.HorizontalLine(l, r + 1, Y);
            canvas.VerticalLine(X, t, b + 1);
        }
    };
    auto diagonalCross = [&] {
        if (Is3D) {
            canvas.Line3D(l, t, r + 1, b + 1, front);
            // This line runs upwards, so its extra pixel is t - 1, not b + 1.
            canvas.Line3D(l, b, r + 1, t - 1, front);
        } else {
            canvas.Line(l, t, r + 1, b + 1);
            canvas.Line(l, b, r + 1, t - 1);
        }
    };
    // Passing the top as baseY and the bottom as apexY turns the same shape upside down.
    auto triangle = [&](Integer baseY, Integer apexY) {
        if (Is3D && FDraw3D)
            canvas.Pyramid3D(true, l, apexY, r, baseY, front, back, FDark3D);
        else if (Is3D)
            canvas.Triangle3D({l, baseY}, {r, baseY}, {X, apexY}, front);
        else {
            const TPoint points[] = {{l, baseY}, {r, baseY}, {X, apexY}};
            // The second argument is one less than the number of points.
            canvas.Polygon(points, 2);
        }
    };
    switch (Style) {
    case psRectangle:
        if (Is3D && FDraw3D)
            canvas.Box3D(l, r, t, b, front, back, FDark3D);
        else if (Is3D)
            canvas.Rectangle3D({l, t, r + 1, b + 1}, front);
        else
            canvas.Rectangle(l, t, r + 1, b + 1);
        break;
    case psCircle:
        if (Is3D)
            canvas.Ellipse3D(l, t, r, b, front);
        else
            canvas.Ellipse(l, t, r, b);
        break;
    case psTriangle:
        triangle(b, t);
        break;
    case psDownTriangle:
        triangle(t, b);
        break;
    case psCross:
        // The crosses consist of lines alone, so they take the point's Color even when FPen has a
        // fixed colour; the filled shapes keep what PrepareCanvas chose.
        canvas.Pen()->SetColor(Color);
        cross();
        break;
    case psDiagCross:
        canvas.Pen()->SetColor(Color);
        diagonalCross();
        break;
    case psStar:
        canvas.Pen()->SetColor(Color);
        cross();
        diagonalCross();
        break;
    case psDiamond:
        // Like the circle and the crosses, the diamond has no solid form: FDraw3D does not affect
        // it, and in 3D it lies flat at the front depth.
        if (Is3D)
            canvas.Quad3D({l, Y}, {X, t}, {r, Y}, {X, b}, front);
        else {
            const TPoint points[] = {{l, Y}, {X, t}, {r, Y}, {X, b}};
            canvas.Polygon(points, 3);
        }
        break;
    // One pixel in Color, whatever the half sizes, pen and brush.
    case psSmallDot:
        if (Is3D)
            canvas.SetPixel3D(X, Y, front, Color);
        else
            canvas.SetPixel(X, Y, Color);
        break;
    }
}

void TSeriesPointer::DrawLegendSymbol(TColor Color, const TRect &Rect, bool LineVisible)
{
    const Integer width = Rect.Right - Rect.Left, height = Rect.Bottom - Rect.Top;
    Integer h, v;
    if (LineVisible) {
        // These are half sizes, so a third makes the marker about two thirds of Rect. In a 9 by 9
        // Rect this gives 3 with a line and 5 without, which the default size of 4 then caps at 4.
        h = width / 3;
        v = height / 3;
    } else {
        h = width / 2 + 1;
        v = height / 2 + 1;
    }
    h = std::min(h, FHorizSize);
    v = std::min(v, FVertSize);
    PrepareCanvas(Color);
    Draw(false, (Rect.Left + Rect.Right) / 2, (Rect.Top + Rect.Bottom) / 2, h, v, Color, FStyle);
}

void TSeriesPointer::HorizMargins(Integer &A, Integer &B) const
{
    // A and B come in with the margins asked for so far and can only grow: size 4 raises 3 to 5
    // and leaves 8 alone.
    if (FVisible && FInflateMargins) {
        A = std::max(A, FHorizSize + 1);
        B = std::max(B, FHorizSize + 1);
    }
}

void TSeriesPointer::VertMargins(Integer &A, Integer &B) const
{
    if (FVisible && FInflateMargins) {
        A = std::max(A, FVertSize + 1);
        B = std::max(B, FVertSize + 1);
    }
}
