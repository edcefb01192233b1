/*
 * Turns the series' points into a curve, three points to a section, and then draws the markers
 * over it. DrawAllValues takes the screen positions once, and both the curve and the markers read
 * that copy. In 3D the quadratic pieces are computed here, while in 2D the canvas draws cubic
 * sections, so the same points give different shapes in the two views.
 */
#include "chart/SeriesBezier.h"

#include "chart/ChartCanvas3D.h"
#include "chart/ChartProcs.h"
#include "chart/CustomAxisPanel.h"
#include "chart/CustomSeries.h"
#include "platform/rtl/Rounding.h"

TBezierSeries::TBezierSeries(TComponent *AOwner) : TCustomSeries(AOwner) {}

void TBezierSeries::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TBezierSeries *>(Source))
        FNumBezierPoints = source->FNumBezierPoints;
    TCustomSeries::Assign(Source);
}

void TBezierSeries::SetNumBezierPoints(Integer Value)
{
    // The check comes before the store, so a refused value leaves the old count, which
    // DrawAllValues divides by.
    if (Value < 2)
        throw ChartException(QStringLiteral("Number of Bezier points should be > 1"));
    Store(FNumBezierPoints, Value);
}

void TBezierSeries::SetSeriesColor(TColor Value)
{
    TCustomSeries::SetSeriesColor(Value);
    // The curve is stroked in the line pen's own colour, so the pen has to follow the series.
    LinePen().SetColor(Value);
}

void TBezierSeries::PrepareForGallery(bool Flag)
{
    TCustomSeries::PrepareForGallery(Flag);
    // Three samples make exactly one section.
    AddSampleValues(3);
    SetColorEachPoint(Flag);
    Pointer().SetDraw3D(false);
}

void TBezierSeries::DrawAllValues()
{
    TCustomAxisPanel *chart = ParentChart();
    TChartCanvas3D &canvas = chart->Canvas3D();
    const Integer count = std::min(MaxCurvePoints, Count());
    std::vector<TPoint> points(static_cast<size_t>(count));
    for (Integer k = 0; k < count; ++k)
        points[size_t(k)] = {ScreenXOf(k), ScreenYOf(k)};
    canvas.AssignVisiblePen(LinePen());
    canvas.Brush()->SetStyle(bsClear);
    // Only whole sections are drawn: 8 points give 2 sections, and points 6 and 7 get a marker but
    // no curve.
    const Integer sections = count / 3;
    if (count > 0 && chart->View3D()) {
        // Each section a quadratic curve from A through the pull of B to C, in straight pieces.
        const Integer z = FrontDepth();
        canvas.MoveTo3D(points[0].X, points[0].Y, z);
        for (Integer s = 1; s <= sections; ++s) {
            const TPoint a = points[size_t(3 * s - 3)], b = points[size_t(3 * s - 2)], c = points[size_t(3 * s - 1)];
            // Starting at 1 skips A itself, so from the second section on, the first piece also
            // bridges the gap from the previous C.
            for (Integer k = 1; k <= FNumBezierPoints; ++k) {
                const double t = double(k) / FNumBezierPoints, u = 1 - t;
                const Integer x = Integer(Round(a.X * u * u + 2 * b.X * u * t + c.X * t * t));
                const Integer y = Integer(Round(a.Y * u * u + 2 * b.Y * u * t + c.Y * t * t));
                canvas.LineTo3D(x, y, z);
            }
        }
    } else if (count > 0) {
        // Cubic sections from the current position through two control points to an end point.
        canvas.MoveTo(points[0].X, points[0].Y);
        if (sections > 0 && canvas.ReferenceCanvas())
            canvas.ReferenceCanvas()->PolyBezierTo({points.begin(), points.begin() + 3 * sections});
    }
    if (!Pointer().Visible())
        return;
    for (Integer k = 0; k < count; ++k) {
        const TColor color = ValueColorAt(k);
        Pointer().PrepareCanvas(color);
        Pointer().Draw(chart->View3D(), points[size_t(k)].X, points[size_t(k)].Y, Pointer().HorizSize(),
                       Pointer().VertSize(), color, Pointer().Style());
    }
}
