// Line, point and area series: the look of each kind, the marker's checks and margins, the segments and
// markers of a pass (breaks, far points, the left edge, a single point), stacked areas, the room a thick 3D
// line needs, clicks, and golden call lists of every marker style and line look in 2D and turned 3D.
#include "chart/LineSeries.h"
#include "chart/AreaSeries.h"
#include "chart/BarSeries.h"
#include "chart/ChartProcs.h"
#include "chart/CustomSeries.h"
#include "chart/PointSeries.h"
#include "chart/SeriesPointer.h"

#include "tests/chart/SeriesTestSupport.h"

using namespace charttest;

namespace {

TPoint At(TChartSeries *series, Integer index)
{
    return {series->ScreenXOf(index), series->ScreenYOf(index)};
}

QString MoveTo(TPoint p)
{
    return QStringLiteral("MoveTo(%1,%2)").arg(p.X).arg(p.Y);
}

QString LineTo(TPoint p)
{
    return QStringLiteral("LineTo(%1,%2)").arg(p.X).arg(p.Y);
}

// The 2D rectangle marker of default size around p.
QString Marker(TPoint p)
{
    return QStringLiteral("Rectangle(%1,%2,%3,%4)").arg(p.X - 4).arg(p.Y - 4).arg(p.X + 5).arg(p.Y + 5);
}

const QStringList kLinesAndMarkers{"MoveTo", "LineTo", "Rectangle"};

} // namespace

TEST(SeriesKinds, EachKindHasItsLookAndKeepsItWhenCopied)
{
    AxisChartFixture f;
    auto *line = f.AddSeries<TLineSeries>();
    auto *points = f.AddSeries<TPointSeries>();
    auto *area = f.AddSeries<TAreaSeries>();
    struct Case
    {
        const char *name;
        TCustomSeries *series;
        bool drawLine, drawArea, pointer, clickableLine, singleFunctionPoint;
        Integer arrowLength;
        const char *editor;
    };
    const Case cases[] = {
        {"line", line, true, false, false, true, false, 8, "TCustomSeriesEditor"},
        {"point", points, false, false, true, false, true, 0, "TSeriesPointerEditor"},
        {"area", area, true, true, false, true, false, 8, "TAreaSeriesEditor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.series->DrawLine(), c.drawLine);
        EXPECT_EQ(c.series->DrawArea(), c.drawArea);
        EXPECT_EQ(c.series->Pointer().Visible(), c.pointer);
        EXPECT_EQ(c.series->ClickableLine(), c.clickableLine);
        EXPECT_EQ(c.series->SingleFunctionPoint(), c.singleFunctionPoint);
        EXPECT_EQ(c.series->Marks().ArrowLength(), c.arrowLength);
        EXPECT_EQ(c.series->EditorClassName(), QString::fromLatin1(c.editor));
        EXPECT_TRUE(c.series->KeepPointBeyondEdge());
        EXPECT_EQ(area->MultiArea(), maNone);
    }
    EXPECT_TRUE(line->KindIncludes(line));
    EXPECT_FALSE(line->KindIncludes(area));
    EXPECT_FALSE(area->KindIncludes(line));

    // A series replaced by another kind takes that kind's look, with the settings both kinds share.
    points->SetStairs(true);
    points->Pointer().SetStyle(psDiamond);
    auto *replaced = f.AddSeries<TLineSeries>();
    replaced->Assign(points);
    EXPECT_TRUE(replaced->DrawLine());
    EXPECT_FALSE(replaced->Pointer().Visible());
    EXPECT_TRUE(replaced->Stairs());
    EXPECT_EQ(replaced->Pointer().Style(), psDiamond);
    // A copy of its own kind keeps the markers the source shows.
    line->Pointer().SetVisible(true);
    auto *copy = f.AddSeries<TLineSeries>();
    copy->Assign(line);
    EXPECT_TRUE(copy->Pointer().Visible());
}

TEST(SeriesPointer, SizeChecksAndMargins)
{
    AxisChartFixture f;
    auto *points = f.AddSeries<TPointSeries>();
    TSeriesPointer &pointer = points->Pointer();
    for (Integer size : {0, -3}) {
        SCOPED_TRACE(size);
        try {
            pointer.SetHorizSize(size);
            ADD_FAILURE() << "no exception";
        } catch (const ChartException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Pointer size must be greater than zero"));
        }
        EXPECT_THROW(pointer.SetVertSize(size), ChartException);
    }
    EXPECT_EQ(pointer.HorizSize(), 4);
    pointer.SetHorizSize(6);
    pointer.SetVertSize(3);
    Integer left = 2, right = 9, top = 0, bottom = 0;
    points->GetHorizMargins(left, right);
    points->GetVertMargins(top, bottom);
    EXPECT_EQ(left, 7);
    EXPECT_EQ(right, 7);
    EXPECT_EQ(top, 4);
    EXPECT_EQ(bottom, 4);
    pointer.SetInflateMargins(false);
    points->GetHorizMargins(left, right);
    EXPECT_EQ(left, 0);

    // A line series with a 3D line 5 pixels thick leaves room for it below its lowest point.
    auto *line = f.AddSeries<TLineSeries>();
    line->SetLineHeight(5);
    line->GetVertMargins(top, bottom);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 5);
    line->SetStairs(true);
    line->LinePen().SetWidth(3);
    line->GetVertMargins(top, bottom);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(bottom, 5);
    line->SetLineHeight(0);
    line->GetVertMargins(top, bottom);
    EXPECT_EQ(bottom, 4);
}

TEST(LineSeries, AHiddenPointBreaksTheLineAndEachMarkerFollowsItsSegment)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *line = f.AddSeries<TLineSeries>();
    line->Pointer().SetVisible(true);
    line->AddPointXY(0, 10);
    line->AddPointXY(1, 20);
    line->AddHiddenPointXY(2, 25, {});
    line->AddPointXY(3, 30);
    line->AddPointXY(4, 40);
    const QStringList drawn = Described(CallsNamed(RecordSeries(f.chart), kLinesAndMarkers));
    const QStringList expected{MoveTo(At(line, 0)), LineTo(At(line, 1)), Marker(At(line, 0)), Marker(At(line, 1)),
                               MoveTo(At(line, 3)), LineTo(At(line, 4)), Marker(At(line, 3)), Marker(At(line, 4))};
    EXPECT_EQ(drawn, expected);

    // A point far beyond the screen is skipped: the line goes on from the last drawn point.
    f.chart->LeftAxis()->SetAxisRange(0, 50);
    line->YValues()->SetValueAt(2, 1e6);
    line->SetPointColor(2, clRed);
    line->Pointer().SetVisible(false);
    const QStringList skipped = Described(CallsNamed(RecordSeries(f.chart), kLinesAndMarkers));
    EXPECT_EQ(skipped, QStringList({MoveTo(At(line, 0)), LineTo(At(line, 1)), MoveTo(At(line, 1)), LineTo(At(line, 3)),
                                    MoveTo(At(line, 3)), LineTo(At(line, 4))}));
}

TEST(LineSeries, ALineScrolledInStartsAtTheLeftEdge)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *line = f.AddSeries<TLineSeries>();
    line->AddPointXY(0, 10);
    line->AddPointXY(2, 30);
    line->AddPointXY(4, 20);
    f.chart->BottomAxis()->SetAxisRange(1, 4);
    std::vector<TRecordedCall> calls = CallsNamed(RecordSeries(f.chart), kLinesAndMarkers);
    const Integer left = f.chart->ChartRect().Left;
    // The height of the straight line from (0, 10) to (2, 30) where the chart begins.
    const Integer y = line->YScreenPos(10 + 20 * (line->XScreenToValue(left) - 0) / 2);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].Describe(), MoveTo({left, y}));
    EXPECT_EQ(calls[1].Describe(), LineTo(At(line, 1)));

    // With stairs at the height of the hidden point, then up at the first visible one.
    line->SetStairs(true);
    calls = CallsNamed(RecordSeries(f.chart), kLinesAndMarkers);
    const Integer y0 = line->ScreenYOf(0);
    EXPECT_EQ(Described(calls).mid(0, 3),
              QStringList({MoveTo({left, y0}), LineTo({line->ScreenXOf(1), y0}), LineTo(At(line, 1))}));

    // A single visible point draws only its marker.
    line->SetStairs(false);
    line->Pointer().SetVisible(true);
    f.chart->BottomAxis()->SetAxisRange(-1, 0.5);
    line->ClearPoints();
    line->AddPointXY(0, 10);
    // Drawn before the expected place is asked for: the axes take the new range only when the chart is drawn,
    // and the two sides of one comparison are evaluated in an order each compiler picks.
    const QStringList single = Described(CallsNamed(RecordSeries(f.chart), kLinesAndMarkers));
    EXPECT_EQ(single, QStringList({Marker(At(line, 0))}));
}

TEST(AreaSeries, StackedAreasReachTheSumOrTheirShare)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *lower = f.AddSeries<TAreaSeries>();
    auto *upper = f.AddSeries<TAreaSeries>();
    auto *line = f.AddSeries<TLineSeries>();
    lower->AddPointXY(0, 1);
    lower->AddPointXY(1, 0);
    upper->AddPointXY(0, 3);
    upper->AddPointXY(1, 0);
    line->AddPointXY(0, 50);
    line->AddPointXY(1, 50);
    lower->SetMultiArea(maStacked);
    EXPECT_EQ(upper->MultiArea(), maStacked);
    EXPECT_DOUBLE_EQ(upper->MaxYValue(), 4);
    RecordSeries(f.chart);
    EXPECT_EQ(lower->ScreenYOf(0), lower->YScreenPos(1));
    EXPECT_EQ(upper->ScreenYOf(0), upper->YScreenPos(4));
    EXPECT_EQ(upper->OriginPosition(0), upper->YScreenPos(1));
    EXPECT_EQ(lower->OriginPosition(0), lower->YScreenPos(0));

    upper->SetMultiArea(maStacked100);
    EXPECT_EQ(lower->MultiArea(), maStacked100);
    EXPECT_DOUBLE_EQ(lower->MaxYValue(), 100);
    EXPECT_DOUBLE_EQ(lower->MinYValue(), 0);
    RecordSeries(f.chart);
    EXPECT_EQ(lower->ScreenYOf(0), lower->YScreenPos(25));
    EXPECT_EQ(upper->ScreenYOf(0), upper->YScreenPos(100));
    EXPECT_EQ(upper->OriginPosition(0), upper->YScreenPos(25));
    // Nothing to share out at index 1: both lie on the zero line, not at the panel's top edge.
    EXPECT_EQ(lower->ScreenYOf(1), lower->YScreenPos(0));
    EXPECT_EQ(upper->ScreenYOf(1), upper->YScreenPos(0));
    EXPECT_EQ(upper->OriginPosition(1), upper->YScreenPos(0));
    EXPECT_NE(upper->ScreenYOf(1), f.chart->ChartRect().Top);

    // In 3D the stack shares one depth, the line has its own.
    f.chart->SetView3D(true);
    RecordSeries(f.chart);
    EXPECT_EQ(lower->DepthIndex(), upper->DepthIndex());
    EXPECT_NE(lower->DepthIndex(), line->DepthIndex());
}

TEST(LineSeries, ClicksFindMarkersSegmentsAndAreas)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *line = f.AddSeries<TLineSeries>();
    line->Pointer().SetVisible(true);
    line->AddPointXY(0, 10);
    line->AddPointXY(1, 30);
    line->AddPointXY(2, 20);
    auto *area = f.AddSeries<TAreaSeries>();
    area->AddPointXY(0, 15);
    area->AddPointXY(2, 15);
    RecordSeries(f.chart);
    Integer clicked = -1;
    line->OnClickPointer = [&](TCustomSeries *, Integer index, Integer, Integer) { clicked = index; };
    const TPoint p1 = At(line, 1), p2 = At(line, 2);
    EXPECT_EQ(line->HitTestValue(p1.X + 3, p1.Y - 3), 1);
    EXPECT_EQ(clicked, 1);
    // On the segment from 1 to 2: the segment's first point.
    EXPECT_EQ(line->HitTestValue((p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2), 1);
    EXPECT_EQ(line->HitTestValue(p1.X, p1.Y + 40), -1);
    line->SetClickableLine(false);
    EXPECT_EQ(line->HitTestValue((p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2), -1);
    // Inside the area below the line.
    const TPoint a0 = At(area, 0);
    EXPECT_EQ(area->HitTestValue(a0.X + 20, a0.Y + 5), 0);
    EXPECT_EQ(area->HitTestValue(a0.X + 20, a0.Y - 15), -1);
}

// Nine point series, one per marker style, and a point series that picks its style per point.
TEST(LineSeriesGolden, PointerStyles)
{
    ChartFixture f;
    const TSeriesPointerStyle styles[] = {psRectangle, psCircle, psTriangle, psDownTriangle, psCross,
                                          psDiagCross, psStar,   psDiamond,  psSmallDot};
    Integer k = 0;
    for (TSeriesPointerStyle style : styles) {
        auto *series = f.AddSeries<TPointSeries>();
        series->Pointer().SetStyle(style);
        for (Integer i = 0; i < 4; ++i)
            series->AddPointXY(i, 10 * k + 3 * i);
        ++k;
    }
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("pointer-styles-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("pointer-styles-3d"));
}

// A line with markers and a hidden point, a line in steps, and an area below them.
TEST(LineSeriesGolden, LinesStairsAndArea)
{
    ChartFixture f;
    auto *area = f.AddSeries<TAreaSeries>();
    auto *stairs = f.AddSeries<TLineSeries>();
    auto *line = f.AddSeries<TLineSeries>();
    const double values[] = {12, 18, 15, 25, 22, 30, 27};
    for (Integer i = 0; i < 7; ++i) {
        area->AddPointXY(i, values[i] / 2);
        stairs->AddPointXY(i, values[i] - 4);
        if (i == 3)
            line->AddHiddenPointXY(i, values[i], {});
        else
            line->AddPointXY(i, values[i] + 6);
    }
    stairs->SetStairs(true);
    line->Pointer().SetVisible(true);
    line->Pointer().SetStyle(psCircle);
    line->SetLineHeight(3);
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("lines-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("lines-3d"));
}

// Three areas stacked, then stacked to 100 per cent with an index whose total is 0.
TEST(LineSeriesGolden, StackedAreas)
{
    ChartFixture f;
    TAreaSeries *areas[3];
    for (Integer s = 0; s < 3; ++s) {
        areas[s] = f.AddSeries<TAreaSeries>();
        for (Integer i = 0; i < 6; ++i)
            areas[s]->AddPointXY(i, i == 4 ? 0 : 5 + 3 * s + ((i + s) % 3) * 2);
    }
    areas[0]->SetMultiArea(maStacked);
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("areas-stacked-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("areas-stacked-3d"));
    areas[0]->SetMultiArea(maStacked100);
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("areas-stacked100-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("areas-stacked100-3d"));
}

TEST(SeriesLegend, EachKindDrawsItsSymbol)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *line = f.AddSeries<TLineSeries>();
    auto *marked = f.AddSeries<TLineSeries>();
    marked->Pointer().SetVisible(true);
    auto *area = f.AddSeries<TAreaSeries>();
    auto *bar = f.AddSeries<TBarSeries>();
    bar->BarPen().SetColor(clRed);
    auto device = std::make_unique<TRecordingDevice>(TSize{400, 250});
    TRecordingDevice &recorder = *device;
    TCanvas page(std::move(device));
    const TRect rect{10, 10, 30, 20};
    auto symbol = [&](TChartSeries *series) {
        f.chart->Canvas3D().SetCanvas(&page);
        recorder.Clear();
        series->DrawLegendItem(-1, rect);
        QStringList drawn;
        for (const TRecordedCall &call : recorder.Calls)
            drawn << DescribeWithColors(call);
        return drawn;
    };
    auto colored = [](const char *call, TColor pen, TColor brush, int brushStyle) {
        return QStringLiteral("%1 pen=%2/0 brush=%3/%4")
            .arg(QLatin1String(call), ColorText(pen), ColorText(brush))
            .arg(brushStyle);
    };
    // A line in 2D: a line through the middle in the series' colour.
    EXPECT_EQ(symbol(line).mid(1),
              QStringList({colored("LineTo(30,15)", line->SeriesColor(), line->SeriesColor(), 1)}));
    // With markers: the marker over it, no larger than a third of the symbol with the line visible.
    EXPECT_EQ(symbol(marked).last(), colored("Rectangle(16,12,25,19)", clBlack, marked->SeriesColor(), 0));
    EXPECT_EQ(symbol(area), QStringList({colored("Rectangle(10,10,30,20)", clBlack, area->SeriesColor(), 0)}));
    EXPECT_EQ(symbol(bar), QStringList({colored("Rectangle(10,10,30,20)", clRed, bar->SeriesColor(), 0)}));
    // A line in 3D: the ribbon's colour as a rectangle.
    f.chart->SetView3D(true);
    EXPECT_EQ(symbol(line), QStringList({colored("Rectangle(10,10,30,20)", clBlack, line->SeriesColor(), 0)}));
}

TEST(LineSeries, MarksStandAboveTheirPointAndTheGalleryPicksMarkers)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *line = f.AddSeries<TLineSeries>();
    line->Marks().SetVisible(true);
    line->AddPointXY(0, 10);
    line->AddPointXY(1, 20);
    RecordSeries(f.chart);
    for (Integer i = 0; i < 2; ++i) {
        TSeriesMarkPosition *mark = line->Marks().Positions().Position(i);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->ArrowStart.Y, line->ScreenYOf(i));
        EXPECT_EQ(mark->ArrowEnd.Y, line->ScreenYOf(i) - line->Marks().ArrowLength());
    }

    auto *points = f.AddSeries<TPointSeries>();
    points->PrepareForGallery(true);
    EXPECT_EQ(points->Pointer().HorizSize(), 6);
    EXPECT_EQ(points->Pointer().Style(), psTriangle);
    EXPECT_EQ(points->Count(), 4);
    points->Pointer().Brush().SetColor(clRed);
    points->SetColorEachPoint(true);
    EXPECT_EQ(points->Pointer().Brush().Color(), clAutomaticColor);
}
