// Bar and horizontal-bar series: width and place of bars side by side, range checks, settings shared by a kind,
// negative bars and their marks, stacking (to 100 per cent, with a total of 0), hidden points, flat bars of no
// height, clicks by shape, and golden call lists of every bar style, groups and stacks in 2D and turned 3D.
#include "chart/BarSeries.h"
#include "chart/ChartProcs.h"
#include "chart/CustomBarSeries.h"
#include "chart/HorizBarSeries.h"

#include "tests/chart/SeriesTestSupport.h"

using namespace charttest;

namespace {

// Lays the chart out at 400 x 250 so the horizontal axis spans exactly 400 pixels.
void SpanBottomAxis(TTestAxisChart *chart, double minimum, double maximum)
{
    chart->SetChartRectangle({0, 0, 400, 250});
    chart->BottomAxis()->SetAxisRange(minimum, maximum);
    chart->BottomAxis()->AdjustRange();
    chart->BottomAxis()->CalcPixelRange();
    chart->LeftAxis()->SetAxisRange(-10, 10);
    chart->LeftAxis()->AdjustRange();
    chart->LeftAxis()->CalcPixelRange();
}

template <class T> void ExpectBarException(T &&call, const char *message)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const BarException &e) {
        EXPECT_EQ(e.Message(), QString::fromLatin1(message));
    }
}

} // namespace

TEST(BarSeries, WidthAndPlaceOfBarsSideBySide)
{
    AxisChartFixture f;
    TBarSeries *bars[3];
    for (auto *&bar : bars) {
        bar = f.AddSeries<TBarSeries>();
        for (Integer i = 0; i < 10; ++i)
            bar->AddPointXY(i, 1);
    }
    SpanBottomAxis(f.chart, 0, 9);
    // Slot 400 div 11 = 36; 36 x 0.7 = 25.2, rounded 25; 25 div 3 = 8.
    for (auto *bar : bars)
        bar->CalcBarWidth();
    EXPECT_EQ(bars[0]->BarWidth(), 8);
    const Integer x = f.chart->BottomAxis()->XPixelOf(4);
    EXPECT_EQ(bars[0]->ScreenXOf(4) - x, -12);
    EXPECT_EQ(bars[1]->ScreenXOf(4) - x, -4);
    EXPECT_EQ(bars[2]->ScreenXOf(4) - x, 4);
    EXPECT_EQ(bars[2]->GroupPosition(), 3);
    EXPECT_EQ(bars[2]->GroupSize(), 3);

    struct Case
    {
        const char *name;
        TMultiBar multiBar;
        bool sideMargins;
        Integer percent, customWidth, offset;
        Integer width, shift;
    };
    const Case cases[] = {
        // 400 div 11 = 36; 36 x 0.2 = 7.2 -> 7, odd -> 8.
        {"odd width grows by one", mbNone, true, 20, 0, 0, 8, -4},
        // 400 div 10 = 40; 40 x 0.7 = 28.
        {"without side margins", mbNone, false, 70, 0, 0, 28, -14},
        {"fixed width", mbNone, true, 70, 15, 0, 15, -7},
        // 25 div 3 = 8, shifted by half its width.
        {"offset", mbSide, true, 70, 0, 50, 8, -12 + 4},
        {"offset backwards", mbSide, true, 70, 0, -100, 8, -12 - 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bars[0]->SetMultiBar(c.multiBar);
        bars[0]->SetSideMargins(c.sideMargins);
        bars[0]->SetBarWidthPercent(c.percent);
        bars[0]->SetCustomBarWidth(c.customWidth);
        bars[0]->SetOffsetPercent(c.offset);
        bars[0]->CalcBarWidth();
        EXPECT_EQ(bars[0]->BarWidth(), c.width);
        EXPECT_EQ(bars[0]->ScreenXOf(4) - x, c.shift);
    }
    // Groups and stacks share one depth in 3D; bars without a group have their own.
    RecordSeries(f.chart);
    EXPECT_EQ(bars[0]->DepthIndex(), bars[1]->DepthIndex());
    bars[0]->SetMultiBar(mbNone);
    RecordSeries(f.chart);
    EXPECT_NE(bars[0]->DepthIndex(), bars[1]->DepthIndex());
}

TEST(BarSeries, RangeChecksAndSettingsSharedByAKind)
{
    AxisChartFixture f;
    auto *bar = f.AddSeries<TBarSeries>();
    auto *other = f.AddSeries<TBarSeries>();
    auto *horizontal = f.AddSeries<THorizBarSeries>();
    for (Integer percent : {0, 101})
        ExpectBarException([&] { bar->SetBarWidthPercent(percent); }, "Bar Width Percent must be between 1 and 100");
    for (Integer percent : {-101, 101})
        ExpectBarException([&] { bar->SetOffsetPercent(percent); },
                           "Bar Offset Percent must be between -100% and 100%");
    EXPECT_EQ(bar->BarWidthPercent(), 70);
    EXPECT_EQ(bar->OffsetPercent(), 0);

    bar->SetMultiBar(mbStacked);
    bar->SetSideMargins(false);
    EXPECT_EQ(other->MultiBar(), mbStacked);
    EXPECT_FALSE(other->SideMargins());
    EXPECT_EQ(horizontal->MultiBar(), mbSide);
    EXPECT_TRUE(horizontal->SideMargins());

    EXPECT_EQ(bar->YValues()->Name(), QStringLiteral("Bar"));
    EXPECT_EQ(bar->YValues()->Order(), loNone);
    EXPECT_EQ(horizontal->MainValueList(), horizontal->XValues());
    EXPECT_EQ(horizontal->XValues()->Name(), QStringLiteral("Bar"));
    EXPECT_TRUE(bar->Marks().Visible());
    EXPECT_EQ(bar->Marks().ArrowLength(), 20);
    EXPECT_EQ(bar->SampleValueCount(), 6);

    other->SetBarStyle(bsCilinder);
    other->SetYOrigin(5);
    bar->Assign(other);
    EXPECT_EQ(bar->BarStyle(), bsCilinder);
    EXPECT_DOUBLE_EQ(bar->YOrigin(), 5);

    // Horizontal sample values walk from between 1000 and 2000, one position apart.
    horizontal->AddSampleValues(5);
    ASSERT_EQ(horizontal->Count(), 5);
    EXPECT_GE(horizontal->XValueAt(0), 1000);
    EXPECT_LT(horizontal->XValueAt(0), 2000);
    for (Integer i = 1; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(horizontal->YValueAt(i) - horizontal->YValueAt(i - 1), 1);
        EXPECT_LE(std::abs(horizontal->XValueAt(i) - horizontal->XValueAt(i - 1)), 250);
    }
}

TEST(BarSeries, NegativeBarsHangFromTheOriginWithTheirMarkBelow)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *bar = f.AddSeries<TBarSeries>();
    bar->AddPointXY(0, 5);
    bar->AddPointXY(1, -4);
    bar->AddHiddenPointXY(2, 0, {});
    bar->AddPointXY(3, 0);
    RecordSeries(f.chart);
    const Integer zero = bar->YScreenPos(0);
    EXPECT_EQ(bar->BasePosition(1), zero);
    EXPECT_GT(bar->ScreenYOf(1), zero);
    // Both marks sit on the far side of their bar's end, by the arrow length.
    TSeriesMarkPosition *up = bar->Marks().Positions().Position(0);
    TSeriesMarkPosition *down = bar->Marks().Positions().Position(1);
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->ArrowEnd.Y, bar->ScreenYOf(0) - 20);
    EXPECT_EQ(up->TopLeft.Y + up->Height - 1, up->ArrowEnd.Y);
    EXPECT_EQ(down->ArrowEnd.Y, bar->ScreenYOf(1) + 20);
    EXPECT_EQ(down->TopLeft.Y - 1, down->ArrowEnd.Y);
    EXPECT_EQ(down->ArrowEnd.X, bar->ScreenXOf(1) + bar->BarWidth() / 2);

    bar->Marks().SetVisible(false);
    const std::vector<TRecordedCall> shapes = CallsNamed(RecordSeries(f.chart), {"Rectangle", "LineTo"});
    const Integer base = bar->YScreenPos(0);
    // The hidden point draws nothing; the bar of height 0 is a line in the bar's colour.
    const TColor color = bar->SeriesColor();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].Describe(), QStringLiteral("Rectangle(%1,%2,%3,%4)")
                                        .arg(bar->ScreenXOf(0))
                                        .arg(bar->ScreenYOf(0))
                                        .arg(bar->ScreenXOf(0) + bar->BarWidth())
                                        .arg(base));
    EXPECT_EQ(shapes[1].Describe(), QStringLiteral("Rectangle(%1,%2,%3,%4)")
                                        .arg(bar->ScreenXOf(1))
                                        .arg(base)
                                        .arg(bar->ScreenXOf(1) + bar->BarWidth())
                                        .arg(bar->ScreenYOf(1)));
    EXPECT_EQ(shapes[2].Describe(), QStringLiteral("LineTo(%1,%2)").arg(bar->ScreenXOf(3) + bar->BarWidth()).arg(base));
    EXPECT_EQ(shapes[2].State.Pen.Color, color);

    // The marks ask for room at both ends of the value axis.
    bar->Marks().SetVisible(true);
    Integer top = 0, bottom = 0;
    bar->GetVertMargins(top, bottom);
    EXPECT_GT(top, 20);
    EXPECT_EQ(bottom, top);
    bar->YValues()->SetValueAt(1, 4);
    bar->GetVertMargins(top, bottom);
    EXPECT_EQ(bottom, 0);
}

TEST(BarSeries, StackedBarsToAHundredPerCent)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *lower = f.AddSeries<TBarSeries>();
    auto *upper = f.AddSeries<TBarSeries>();
    lower->AddPointXY(0, 1);
    lower->AddPointXY(1, 0);
    upper->AddPointXY(0, 3);
    upper->AddPointXY(1, 0);
    lower->SetMultiBar(mbStacked);
    EXPECT_DOUBLE_EQ(upper->MaxYValue(), 4);
    EXPECT_DOUBLE_EQ(upper->MinYValue(), 0);
    RecordSeries(f.chart);
    EXPECT_EQ(upper->ScreenYOf(0), upper->YScreenPos(4));
    EXPECT_EQ(upper->BasePosition(0), upper->YScreenPos(1));
    EXPECT_EQ(lower->ScreenXOf(0), upper->ScreenXOf(0));

    lower->SetMultiBar(mbStacked100);
    EXPECT_DOUBLE_EQ(upper->MaxYValue(), 100);
    RecordSeries(f.chart);
    EXPECT_EQ(lower->ScreenYOf(0), lower->YScreenPos(25));
    EXPECT_EQ(upper->BasePosition(0), upper->YScreenPos(25));
    EXPECT_EQ(upper->ScreenYOf(0), upper->YScreenPos(100));
    // A total of 0: the bars lie on the zero line, not at the panel's top edge.
    EXPECT_EQ(upper->ScreenYOf(1), upper->YScreenPos(0));
    EXPECT_EQ(upper->BasePosition(1), upper->YScreenPos(0));
    EXPECT_NE(upper->ScreenYOf(1), f.chart->ChartRect().Top);

    // Stacks grow away from zero: a negative part is drawn before the parts it hangs from on an inverted axis.
    EXPECT_TRUE(lower->DrawSeriesForward(0));
    lower->YValues()->SetValueAt(0, -1);
    EXPECT_FALSE(lower->DrawSeriesForward(0));
    f.chart->LeftAxis()->SetInverted(true);
    EXPECT_TRUE(lower->DrawSeriesForward(0));
}

TEST(BarSeries, ClicksFollowTheBarsShape)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *bar = f.AddSeries<TBarSeries>();
    bar->SetMultiBar(mbNone);
    bar->Marks().SetVisible(false);
    bar->AddPointXY(0, 10);
    bar->AddPointXY(1, 10);
    RecordSeries(f.chart);
    const TRect r = bar->CalcBarBounds(0);
    const TPoint nearTopCorner{r.Left + 1, r.Top + 2};
    const TPoint middle{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    struct Case
    {
        TBarStyle style;
        bool corner;
    };
    const Case cases[] = {{bsRectangle, true}, {bsPyramid, false}, {bsInvPyramid, true},
                          {bsEllipse, false},  {bsArrow, true},    {bsCilinder, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.style));
        bar->SetBarStyle(c.style);
        EXPECT_EQ(bar->HitTestValue(middle.X, middle.Y), 0);
        EXPECT_EQ(bar->HitTestValue(nearTopCorner.X, nearTopCorner.Y), c.corner ? 0 : -1);
        EXPECT_EQ(bar->HitTestValue(r.Right + 3, middle.Y), -1);
    }

    auto *horizontal = f.AddSeries<THorizBarSeries>();
    horizontal->Marks().SetVisible(false);
    horizontal->AddPointXY(8, 0);
    bar->SetActive(false);
    RecordSeries(f.chart);
    const TRect h = horizontal->CalcBarBounds(0);
    EXPECT_EQ(horizontal->HitTestValue((h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2), 0);
    EXPECT_EQ(horizontal->HitTestValue(h.Right + 3, (h.Top + h.Bottom) / 2), -1);
}

// Seven bars, one per style (picked per point), and a hidden point.
TEST(BarSeriesGolden, BarStyles)
{
    ChartFixture f;
    auto *bar = f.AddSeries<TBarSeries>();
    bar->Marks().SetVisible(false);
    bar->SetColorEachPoint(true);
    const TBarStyle styles[] = {bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient};
    for (Integer i = 0; i < 8; ++i) {
        if (i == 4)
            bar->AddHiddenPointXY(i, 0, {});
        else
            bar->AddPointXY(i, 20 + 7 * ((i * 3) % 5), {}, GetDefaultColor(i));
    }
    bar->OnGetBarStyle = [&](TChartSeries *, Integer index, TBarStyle &style) {
        style = styles[index > 4 ? index - 1 : index];
    };
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("bar-styles-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("bar-styles-3d"));
}

// Three series side by side with marks and a negative bar; then stacked, and stacked to 100 per cent with an
// index whose total is 0.
TEST(BarSeriesGolden, SideBySideAndStacked)
{
    ChartFixture f;
    TBarSeries *bars[3];
    for (Integer s = 0; s < 3; ++s) {
        bars[s] = f.AddSeries<TBarSeries>();
        bars[s]->Marks().SetStyle(smsValue);
        for (Integer i = 0; i < 4; ++i)
            bars[s]->AddPointXY(i, i == 2 ? 0 : 4 + s * 2 + i);
    }
    bars[1]->YValues()->SetValueAt(3, -3);
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("bars-side-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("bars-side-3d"));
    bars[1]->YValues()->SetValueAt(3, 3);
    for (auto *bar : bars)
        bar->Marks().SetVisible(false);
    bars[0]->SetMultiBar(mbStacked);
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("bars-stacked-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("bars-stacked-3d"));
    bars[0]->SetMultiBar(mbStacked100);
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("bars-stacked100-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("bars-stacked100-3d"));
}

// Horizontal bars, two series side by side, one in pyramids, with marks and a negative bar.
TEST(BarSeriesGolden, HorizontalBars)
{
    ChartFixture f;
    auto *first = f.AddSeries<THorizBarSeries>();
    auto *second = f.AddSeries<THorizBarSeries>();
    for (Integer i = 0; i < 4; ++i) {
        first->AddPointXY(10 + 5 * i, i);
        second->AddPointXY(i == 1 ? -8 : 20 - 3 * i, i);
    }
    first->Marks().SetStyle(smsValue);
    second->Marks().SetVisible(false);
    second->SetBarStyle(bsPyramid);
    f.chart->SetView3D(false);
    ExpectGoldenSeries(f.chart, QStringLiteral("horiz-bars-2d"));
    RotateView(f.chart);
    ExpectGoldenSeries(f.chart, QStringLiteral("horiz-bars-3d"));
}
