// The fast line: one polyline that skips points on the last drawn pixel, enters the visible range from the
// point before it, draws a new point's segment at once when it does not repaint, and finds points and
// segments under the mouse.
#include "chart/ChartPen.h"
#include "chart/SeriesFastLine.h"
#include "tests/chart/AxisChartTestSupport.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

// The line calls drawn in the line's colour, as "MoveTo(x,y)" / "LineTo(x,y)".
QStringList LineCalls(TCanvas &page, TColor color)
{
    // Axes, grid and frame also draw with MoveTo and LineTo; the pen colour separates the series'
    // own calls from them. The order of drawing is kept.
    QStringList out;
    for (const TRecordedCall &call : TTestAxisChart::Recorder(page).Calls)
        if ((call.Name == QLatin1String("MoveTo") || call.Name == QLatin1String("LineTo")) &&
            call.State.Pen.Color == color)
            out << call.Describe();
    return out;
}

// Writes a call the way the recorder describes it, from the point's screen position. It has to be
// used after a pass, as the position depends on the scales of that pass.
QString At(const char *name, const TChartSeries &series, Integer index)
{
    return QStringLiteral("%1(%2,%3)")
        .arg(QLatin1String(name))
        .arg(series.ScreenXOf(index))
        .arg(series.ScreenYOf(index));
}

// A flat chart with one red line; the red is what LineCalls searches for.
struct FastLineFixture : AxisChartFixture
{
    TFastLineSeries *line;
    FastLineFixture()
    {
        chart->SetView3D(false);
        line = AddSeries<TFastLineSeries>(QStringLiteral("Linie"));
        line->SetSeriesColor(clRed);
    }
};

} // namespace

TEST(FastLine, OnePolylineWithoutPointsOnTheLastPixel)
{
    FastLineFixture f;
    // Point 6 gets an X just beyond 5 and a Y of 5 instead of 36, so it shares its column with
    // point 5 but not its height.
    for (Integer i = 0; i < 9; ++i)
        f.line->AddPointXY(i == 6 ? 5.0000001 : i, i == 6 ? 5 : i * i);
    f.line->AddPointXY(5, 25); // the fifth point twice: same pixel
    auto page = f.chart->Record();
    const TFastLineSeries &s = *f.line;
    // Points in X order: 0 1 2 3 4 5(25) 5(25) 5.0000001(5) 7 8.
    QStringList expected{At("MoveTo", s, 0)};
    // Index 6 is left out because it falls on the pixel just drawn. Index 7 has the same X pixel
    // but another Y, so it must be drawn: both coordinates have to match for a point to be
    // skipped.
    for (Integer i : {1, 2, 3, 4, 5, 7, 8, 9})
        expected << At("LineTo", s, i);
    EXPECT_EQ(s.ScreenXOf(5), s.ScreenXOf(6));
    EXPECT_EQ(LineCalls(*page, clRed), expected);
    EXPECT_EQ(f.line->LinePen().Color(), clRed);
}

TEST(FastLine, TheLineEntersTheVisibleRangeFromThePointBefore)
{
    FastLineFixture f;
    for (Integer i = 0; i < 20; ++i)
        f.line->AddPointXY(i, i % 3);
    // The range begins between points 9 and 10, so point 10 is the first visible one and the
    // segment from point 9 crosses the left edge.
    f.chart->BottomAxis()->SetAxisRange(9.5, 19);
    auto page = f.chart->Record();
    ASSERT_EQ(f.line->FirstVisibleIndex(), 10);
    const QStringList calls = LineCalls(*page, clRed);
    // Guards the two index accesses below.
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[0], At("MoveTo", *f.line, 9));
    EXPECT_EQ(calls[1], At("LineTo", *f.line, 10));
}

TEST(FastLine, WithoutRepaintANewPointDrawsItsSegmentAtOnce)
{
    FastLineFixture f;
    f.line->AddPointXY(0, 0);
    f.line->AddPointXY(10, 10);
    // Fixed ranges keep the scale unchanged when a point is added, so the positions of the last
    // pass remain valid for the new segment.
    f.chart->BottomAxis()->SetAxisRange(0, 20);
    f.chart->LeftAxis()->SetAxisRange(0, 20);
    auto page = f.chart->Record();
    int afterAdd = 0;
    f.line->OnAfterAdd = [&](TChartSeries *, Integer) { ++afterAdd; };

    TCanvas direct(std::make_unique<TRecordingDevice>(TSize{400, 250}));
    // From here on the chart's canvas draws onto a second recorder, which holds just what is drawn
    // outside a full pass.
    f.chart->Canvas3D().SetCanvas(&direct);
    f.line->SetAutoRepaint(false);
    // The new point is the last one, so its segment starts at index 1. It is drawn without
    // OnAfterAdd being called.
    f.line->AddPointXY(20, 5);
    EXPECT_EQ(afterAdd, 0);
    EXPECT_EQ(LineCalls(direct, clRed), (QStringList{At("MoveTo", *f.line, 1), At("LineTo", *f.line, 2)}));

    TTestAxisChart::Recorder(direct).Clear();
    f.line->SetAutoRepaint(true);
    // With repainting on, the event fires and nothing is drawn directly; the line is left to the
    // next pass.
    f.line->AddPointXY(15, 5);
    EXPECT_EQ(afterAdd, 1);
    EXPECT_TRUE(LineCalls(direct, clRed).isEmpty());
    // The local canvas is destroyed before the fixture, so the chart must let go of it first.
    f.chart->Canvas3D().SetCanvas(nullptr);
}

TEST(FastLine, HitTestFindsPointsAndSegments)
{
    FastLineFixture f;
    f.line->AddPointXY(0, 0);
    f.line->AddPointXY(10, 10);
    f.line->AddPointXY(20, 0);
    f.chart->BottomAxis()->SetAxisRange(0, 20);
    f.chart->LeftAxis()->SetAxisRange(0, 20);
    f.chart->Record();
    const TFastLineSeries &s = *f.line;
    EXPECT_EQ(s.HitTestValue(s.ScreenXOf(1), s.ScreenYOf(1)), 1);
    // Half way between points 1 and 2 no point is near, so the segment answers, with the index of
    // its starting point.
    const Integer midX = (s.ScreenXOf(1) + s.ScreenXOf(2)) / 2, midY = (s.ScreenYOf(1) + s.ScreenYOf(2)) / 2;
    EXPECT_EQ(s.HitTestValue(midX, midY), 1);
    EXPECT_EQ(s.HitTestValue(midX, midY - 30), -1);
}

TEST(FastLine, PenColourAndCopy)
{
    FastLineFixture f;
    TChartPen pen;
    pen.SetColor(clBlue);
    pen.SetWidth(3);
    // The pen's colour also becomes the series colour, so the two cannot differ.
    f.line->SetLinePen(pen);
    EXPECT_EQ(f.line->SeriesColor(), clBlue);
    f.line->SetAutoRepaint(false);
    f.line->AddPointXY(1, 2);
    auto *copy = f.AddSeries<TFastLineSeries>();
    // The copy takes over the repaint setting, the pen and the points.
    copy->Assign(f.line);
    EXPECT_FALSE(copy->AutoRepaint());
    EXPECT_EQ(copy->LinePen().Width(), 3);
    EXPECT_EQ(copy->SeriesColor(), clBlue);
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_FALSE(copy->SingleFunctionPoint());
}

TEST(FastLine, WithoutRepaintBeforeAnyDrawingNothingBreaks)
{
    FastLineFixture f;
    // No pass has run yet, so there is no drawn line to which a segment could be added; the points
    // must still be stored.
    f.line->SetAutoRepaint(false);
    for (Integer i = 0; i < 3; ++i)
        f.line->AddPointXY(i, i);
    EXPECT_EQ(f.line->Count(), 3);
    // This series has no chart at all: adding still works, and the hit test answers -1.
    TFastLineSeries alone(nullptr);
    alone.SetAutoRepaint(false);
    alone.AddPointXY(1, 1);
    EXPECT_EQ(alone.Count(), 1);
    EXPECT_EQ(alone.HitTestValue(0, 0), -1);
}
