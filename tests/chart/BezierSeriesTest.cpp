// The Bezier series: cubic sections through the platform in 2D, quadratic ones in straight pieces in 3D,
// three points a section, at most 8000 points, a pointer at every point.
#include "chart/ChartCanvas3D.h"
#include "chart/ChartProcs.h"
#include "chart/SeriesBezier.h"
#include "chart/SeriesPointer.h"
#include "tests/chart/ChartTestFixture.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

// Builds a red curve on a chart in either view, with x equal to the index and y = (i * 37) % 11,
// so the first seven heights are 0, 4, 8, 1, 5, 9, 2. The red pen is what lets Calls tell the
// curve's drawing from the rest of the chart's.
struct BezierFixture : ChartFixture
{
    TBezierSeries *curve;
    explicit BezierFixture(bool is3D, Integer points)
    {
        chart->SetView3D(is3D);
        curve = AddSeries<TBezierSeries>(QStringLiteral("Kurve"));
        curve->SetSeriesColor(clRed);
        curve->Pointer().SetStyle(psCircle);
        for (Integer i = 0; i < points; ++i)
            curve->AddPointXY(i, (i * 37) % 11);
    }
    // Returns pointers into the recorder's own list, so the page has to outlive the result and
    // must not be drawn on again meanwhile.
    std::vector<const TRecordedCall *> Calls(TCanvas &page, const char *name, TColor penColor)
    {
        std::vector<const TRecordedCall *> out;
        for (const TRecordedCall &call : Recorder(page).Calls)
            if (call.Name == QLatin1String(name) && call.State.Pen.Color == penColor)
                out.push_back(&call);
        return out;
    }
    // Both ends are included. The x, y pairs lie flat in one list, the layout of a recorded call's
    // Args, so the two compare directly.
    std::vector<Integer> ScreenPoints(Integer from, Integer to) const
    {
        std::vector<Integer> out;
        for (Integer k = from; k <= to; ++k) {
            out.push_back(curve->ScreenXOf(k));
            out.push_back(curve->ScreenYOf(k));
        }
        return out;
    }
};

} // namespace

TEST(BezierSeries, NumberOfPieces)
{
    TBezierSeries curve(nullptr);
    EXPECT_EQ(curve.NumBezierPoints(), 32);
    try {
        curve.SetNumBezierPoints(1);
        FAIL() << "no exception";
    } catch (const ChartException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Number of Bezier points should be > 1"));
    }
    // The rejected value must leave the earlier setting in place.
    EXPECT_EQ(curve.NumBezierPoints(), 32);
    curve.SetNumBezierPoints(2);
    EXPECT_EQ(curve.NumBezierPoints(), 2);
    // The series colour has to reach the line pen, because the fixture finds the curve's calls by
    // that pen colour.
    curve.SetSeriesColor(clBlue);
    EXPECT_EQ(curve.LinePen().Color(), clBlue);
}

TEST(BezierSeries, SevenPointsMakeTwoSectionsIn2D)
{
    BezierFixture f(false, 7);
    f.chart->Legend().SetVisible(false);
    auto page = f.Record();
    // From point 0 through points 0, 1 to 2, then through 3, 4 to 5; point 6 is no part of the curve.
    const auto curves = f.Calls(*page, "PolyBezier", clRed);
    ASSERT_EQ(curves.size(), 1u);
    // Point 0 appears twice, as the start and as the first control point: 1 + 2 * 3 = 7 points, or
    // 14 numbers.
    std::vector<Integer> expected = f.ScreenPoints(0, 0);
    const std::vector<Integer> table = f.ScreenPoints(0, 5);
    expected.insert(expected.end(), table.begin(), table.end());
    EXPECT_EQ(curves[0]->Args, expected);
    // Every point has its pointer, point 6 included, each in its colour.
    EXPECT_EQ(f.Calls(*page, "Ellipse", clBlack).size() + f.Calls(*page, "Ellipse", clRed).size(), 7u);
}

TEST(BezierSeries, SectionsIn3DAreDrawnInStraightPieces)
{
    BezierFixture f(true, 7);
    f.curve->SetNumBezierPoints(4);
    f.curve->Pointer().SetVisible(false);
    auto page = f.Record();
    const auto lines = f.Calls(*page, "LineTo", clRed);
    ASSERT_EQ(lines.size(), 8u) << "two sections of four pieces";
    TChartCanvas3D &canvas = f.chart->Canvas3D();
    const Integer z = f.curve->FrontDepth();
    // Recorded 3D lines hold projected pixels, so the expected points go through the same
    // projection at the series' front depth.
    auto at = [&](Integer k) {
        const TPoint p = canvas.ProjectPoint(f.curve->ScreenXOf(k), f.curve->ScreenYOf(k), z);
        return std::vector<Integer>{p.X, p.Y};
    };
    // Each section ends on its third point.
    EXPECT_EQ(lines[3]->Args, at(2));
    EXPECT_EQ(lines[7]->Args, at(5));
    // Halfway along the first section: a quarter of A and C and half of B, rounded.
    const double ax = f.curve->ScreenXOf(0), bx = f.curve->ScreenXOf(1), cx = f.curve->ScreenXOf(2);
    const double ay = f.curve->ScreenYOf(0), by = f.curve->ScreenYOf(1), cy = f.curve->ScreenYOf(2);
    const TPoint half = canvas.ProjectPoint(Integer(std::lround(0.25 * ax + 0.5 * bx + 0.25 * cx)),
                                            Integer(std::lround(0.25 * ay + 0.5 * by + 0.25 * cy)), z);
    // Two of four pieces give t = 0.5, with weights 0.25, 0.5 and 0.25. One pixel of tolerance
    // covers rounding before and after the projection.
    EXPECT_NEAR(lines[1]->Args[0], half.X, 1);
    EXPECT_NEAR(lines[1]->Args[1], half.Y, 1);
}

TEST(BezierSeries, OnlyTheFirst8000PointsAreDrawn)
{
    BezierFixture f(false, 9000);
    f.curve->Pointer().SetVisible(false);
    auto page = f.Record();
    const auto curves = f.Calls(*page, "PolyBezier", clRed);
    ASSERT_EQ(curves.size(), 1u);
    // 8000 div 3 gives 2666 whole sections, which use 7998 points; with the start point in front
    // and two numbers a point that is 15998. Points 7998 and 7999 begin a section they cannot
    // finish, so the curve ends on point 7997.
    ASSERT_EQ(curves[0]->Args.size(), size_t(2 * (1 + 7998)));
    EXPECT_EQ(std::vector<Integer>(curves[0]->Args.end() - 2, curves[0]->Args.end()), f.ScreenPoints(7997, 7997));
}

TEST(BezierSeries, Rendered)
{
    // Starts empty so that the test can supply its own heights. Ten points make three sections
    // from points 0 to 8, and point 9 is left over.
    BezierFixture f(false, 0);
    const double ys[] = {2, 9, 3, 4, 1, 8, 6, 10, 5, 7};
    for (int i = 0; i < 10; ++i)
        f.curve->AddPointXY(i, ys[i]);
    f.curve->Pointer().SetStyle(psRectangle);
    f.curve->LinePen().SetWidth(2);
    const QImage image = f.Render(QStringLiteral("bezier_2d.png"));
    // The curve passes through the end of its first section.
    const QRgb red = qRgb(255, 0, 0);
    // Searches the 3 by 3 pixels around point 2, since the stroke may land one pixel beside the
    // computed position.
    bool found = false;
    for (int dx = -1; dx <= 1 && !found; ++dx)
        for (int dy = -1; dy <= 1 && !found; ++dy)
            found = image.pixel(f.curve->ScreenXOf(2) + dx, f.curve->ScreenYOf(2) + dy) == red;
    EXPECT_TRUE(found);
}
