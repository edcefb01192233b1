// The axis panel: the order a chart body is painted in (recorded), depth slices and series that share one,
// the axes shown, data extremes with pages of points, legend titles and a rendering to look at.
#include "chart/ChartProcs.h"

#include "tests/chart/AxisChartTestSupport.h"

#include "platform/graphics/Bitmap.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

// The index of the first recorded call that satisfies Match, or -1.
template <class Match> int FirstCall(const std::vector<TRecordedCall> &calls, Match match)
{
    for (size_t i = 0; i < calls.size(); ++i)
        if (match(calls[i]))
            return int(i);
    return -1;
}

// Same contract as FirstCall but searched from the end, so a test can say that all calls of one
// kind come before the first of another.
template <class Match> int LastCall(const std::vector<TRecordedCall> &calls, Match match)
{
    // The counter is unsigned, so it is tested before it is decremented: the body sees size - 1
    // down to 0, and an empty list skips the loop and gives -1.
    for (size_t i = calls.size(); i-- > 0;)
        if (match(calls[i]))
            return int(i);
    return -1;
}

// Compares the whole string, so a search for the label "0" does not stop at "10".
bool IsText(const TRecordedCall &call, const QString &text)
{
    return call.Name == QLatin1String("ExtTextOut") && call.Text == text;
}

// Either shape counts, so a check does not depend on which of the two a face is drawn with. The
// solid style is required because a brush with another style can carry the same color.
bool IsFilledWith(const TRecordedCall &call, TColor color)
{
    return (call.Name == QLatin1String("Polygon") || call.Name == QLatin1String("Rectangle")) &&
           call.State.Brush.Style == bsSolid && call.State.Brush.Color == color;
}

} // namespace

// The order of the list matters beyond this test's first lines: the shown strings below are built
// by walking it.
TEST(AxisPanel, FiveAxesInDrawingOrder)
{
    AxisChartFixture f;
    const std::vector<TCustomChartAxis *> &axes = f.chart->AxisList();
    ASSERT_EQ(axes.size(), 5u);
    EXPECT_EQ(axes[0], f.chart->BottomAxis());
    EXPECT_EQ(axes[1], f.chart->TopAxis());
    EXPECT_EQ(axes[2], f.chart->LeftAxis());
    EXPECT_EQ(axes[3], f.chart->RightAxis());
    EXPECT_EQ(axes[4], f.chart->DepthAxis());
    EXPECT_FALSE(f.chart->DepthAxis()->Visible());
    EXPECT_TRUE(f.chart->TopAxis()->IsOtherSide());
    EXPECT_EQ(f.chart->LeftAxis()->Title().Angle(), 90);
    EXPECT_EQ(f.chart->RightAxis()->Title().Angle(), 270);

    struct Case
    {
        const char *name;
        bool withSeries, view3D, depthVisible;
        const char *shown; // bottom, top, left, right, depth
    };
    // Adjacent literals join, so "1010" "0" is the five-character string 10100: bottom and left
    // are shown, top, right and depth are not. Without a series the four edge axes appear; with
    // one, only those it uses do.
    const Case cases[] = {
        {"no series: every axis", false, true, false,
         "1111"
         "0"},
        {"a series on bottom and left", true, true, false,
         "1010"
         "0"},
        {"the depth axis in 3D", true, true, true,
         "1010"
         "1"},
        {"the depth axis is hidden in 2D", true, false, true,
         "1010"
         "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new chart for each case keeps the series and the visibility of one case out of the
        // next.
        AxisChartFixture g;
        if (c.withSeries)
            g.AddSeries();
        g.chart->SetView3D(c.view3D);
        g.chart->DepthAxis()->SetVisible(c.depthVisible);
        QString shown;
        for (TCustomChartAxis *axis : g.chart->AxisList())
            shown += g.chart->AxisShown(axis) ? u'1' : u'0';
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    }
    // The chart-wide switch wins over the rule for an empty chart, under which the bottom axis
    // would be shown.
    f.chart->SetAxisVisible(false);
    EXPECT_FALSE(f.chart->AxisShown(f.chart->BottomAxis()));
}

// The order is checked twice: by a log that the chart, the series and the events write to, and by
// the calls that reached the recorded canvas.
TEST(AxisPanel, ChartBodyIsPaintedInItsOrder)
{
    AxisChartFixture f;
    auto *series = f.AddSeries(QStringLiteral("Eingang"));
    for (int i = 0; i < 4; ++i)
        series->AddPointXY(i, 10 + 5 * i, QString(), clAutomaticColor);
    series->Marks().SetVisible(true);
    series->Marks().SetStyle(smsValue);
    // The prefix keeps marks apart from axis labels: the mark of the first point would otherwise
    // read "10", the same text as a label on the value axis.
    series->OnGetMarkText = [](TChartSeries *, Integer, QString &text) { text = QStringLiteral("Marke ") + text; };
    QStringList &steps = f.chart->Steps;
    // Chart and series share one list, so the points appear in it between the events around them.
    series->Log = &steps;
    f.chart->OnBeforeDrawAxes = [&](TObject *) { steps << QStringLiteral("before axes"); };
    f.chart->OnBeforeDrawSeries = [&](TObject *) { steps << QStringLiteral("before series"); };
    f.chart->OnAfterDraw = [&](TObject *) { steps << QStringLiteral("after draw"); };
    series->BeforeDrawValues = [&](TObject *) { steps << QStringLiteral("before values"); };
    series->AfterDrawValues = [&](TObject *) { steps << QStringLiteral("after values"); };

    auto page = f.chart->Record();
    EXPECT_EQ(steps, QString::fromLatin1("titles|area|margins|walls|before axes|before series|before values|Eingang[0]|"
                                         "Eingang[1]|Eingang[2]|Eingang[3]|after values|after draw")
                         .split(u'|'));

    // On the canvas: background, title, back wall, axes with their labels, points, marks.
    const std::vector<TRecordedCall> &calls = TTestAxisChart::Recorder(*page).Calls;
    const int background = FirstCall(calls, [](const TRecordedCall &c) { return c.Name == QLatin1String("FillRect"); });
    const int title = FirstCall(calls, [](const TRecordedCall &c) { return IsText(c, QStringLiteral("Titel")); });
    const int wall = FirstCall(calls, [](const TRecordedCall &c) { return IsFilledWith(c, clSilver); });
    // X runs from 0 to 3 and Y from 10 to 25, so "10" is a label of the Y values and "0" one of
    // the X values.
    const int firstLabel = FirstCall(calls, [](const TRecordedCall &c) { return IsText(c, QStringLiteral("10")); });
    // The last match is used so that even a repeated "0" has to come before the first point.
    const int lastLabel = LastCall(calls, [](const TRecordedCall &c) { return IsText(c, QStringLiteral("0")); });
    const int firstPoint = FirstCall(calls, [](const TRecordedCall &c) { return IsFilledWith(c, clRed); });
    const int lastPoint = LastCall(calls, [](const TRecordedCall &c) { return IsFilledWith(c, clRed); });
    // 25 is the value of the last point, 10 + 5 * 3.
    const int firstMark =
        FirstCall(calls, [](const TRecordedCall &c) { return IsText(c, QStringLiteral("Marke 25")); });
    // A search that finds nothing gives -1. With the background known to be at 0 or later, a
    // missing title, wall or first label also fails the comparisons that follow, since each must
    // exceed the index before it.
    ASSERT_GE(background, 0);
    EXPECT_LT(background, title);
    EXPECT_LT(title, wall);
    EXPECT_LT(wall, firstLabel);
    EXPECT_LT(lastLabel, firstPoint) << "axes are drawn before the series";
    EXPECT_LT(lastPoint, firstMark) << "marks after the points";
    EXPECT_TRUE(calls[size_t(firstPoint)].State.HasClip) << "points are clipped to the chart area";
    EXPECT_FALSE(calls[size_t(firstLabel)].State.HasClip);
    EXPECT_FALSE(calls[size_t(firstMark)].State.HasClip) << "marks are clipped only when asked";
    EXPECT_EQ(series->Marks().ZPosition(), series->MidDepth());

    // Without axes nothing of them is drawn; the series still is.
    f.chart->SetAxisVisible(false);
    // The log is expected to start anew with each recording; otherwise "before axes" from the
    // first one would still be in it. The calls above belong to the first page, so the new page is
    // asked for its own list.
    page = f.chart->Record();
    EXPECT_FALSE(steps.contains(QStringLiteral("before axes")));
    EXPECT_TRUE(steps.contains(QStringLiteral("Eingang[3]")));
    EXPECT_EQ(FirstCall(TTestAxisChart::Recorder(*page).Calls,
                        [](const TRecordedCall &c) { return IsText(c, QStringLiteral("10")); }),
              -1);
}

// In 3D, series at the same depth have to be painted together, point index by point index, or a
// later series would cover all of an earlier one that shares its slice.
TEST(AxisPanel, SeriesSharingADepthDrawPointByPoint)
{
    struct Case
    {
        const char *name;
        bool view3D;
        bool shareDepth;
        const char *drawn;
    };
    // Each entry is a series name and a point index. With A and B at one depth, point 0 of both
    // comes before point 1 of either; C has a depth of its own and follows as a whole.
    const Case cases[] = {
        {"3D, one depth: interleaved by point", true, true, "A[0]|B[0]|A[1]|B[1]|A[2]|B[2]|C[0]|C[1]|C[2]"},
        {"3D, own depths: series by series", true, false, "A[0]|A[1]|A[2]|B[0]|B[1]|B[2]|C[0]|C[1]|C[2]"},
        {"2D: series by series", false, true, "A[0]|A[1]|A[2]|B[0]|B[1]|B[2]|C[0]|C[1]|C[2]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AxisChartFixture f;
        f.chart->SetView3D(c.view3D);
        QStringList drawn;
        for (const char *name : {"A", "B", "C"}) {
            auto *series = f.AddSeries(QString::fromLatin1(name));
            series->Log = &drawn;
            for (int i = 0; i < 3; ++i)
                series->AddPointXY(i, i + 1);
        }
        // A and B get the same fixed order while C keeps the one the chart gives it. The 2D case
        // sets this too, to show that it changes nothing there.
        if (c.shareDepth) {
            f.chart->SeriesAt(0)->SetFixedZOrder(1);
            f.chart->SeriesAt(1)->SetFixedZOrder(1);
        }
        f.chart->Record();
        EXPECT_EQ(drawn, QString::fromLatin1(c.drawn).split(u'|'));
    }
}

TEST(AxisPanel, DepthOrderAndSlices)
{
    AxisChartFixture f;
    auto *first = f.AddSeries(QStringLiteral("Erste"));
    auto *second = f.AddSeries(QStringLiteral("Zweite"));
    auto *hidden = f.AddSeries(QStringLiteral("Aus"));
    // An inactive series takes no depth: the highest order below is 1, for two series, and not 2.
    hidden->SetActive(false);
    first->AddPointXY(0, 1);
    second->AddPointXY(0, 2);
    // The depth order and sizes are read only after a recording, since painting settles them.
    f.chart->Record();
    EXPECT_EQ(f.chart->HighestZOrder(), 1);
    EXPECT_EQ(first->DepthIndex(), 1) << "the first series of the list lies farthest back";
    EXPECT_EQ(second->DepthIndex(), 0);
    // Slices are counted from the front: index 1 runs from one slice to two, with its middle at
    // one and a half. With a slice of 6 that is 6, 12 and 9; the middle is an integer division.
    const Integer slice = f.chart->SeriesDepth();
    EXPECT_GT(slice, 0);
    EXPECT_EQ(first->FrontDepth(), slice);
    EXPECT_EQ(first->BackDepth(), 2 * slice);
    EXPECT_EQ(first->MidDepth(), (3 * slice) / 2);
    EXPECT_EQ(f.chart->ChartDepth(), 2 * slice);

    // 15 per cent of a 400-pixel-wide area in an orthogonal view: 6 pixels per series.
    f.chart->SetChartRectangle({0, 0, 400, 200});
    // Changing the rectangle or the view options alone is not relied on to renew the depths, so
    // each change is followed by a new computation. Two series at 6 pixels make a chart depth of
    // 12.
    f.chart->ComputeDepthSize();
    EXPECT_EQ(f.chart->SeriesDepth(), 6);
    EXPECT_EQ(f.chart->ChartDepth(), 12);
    EXPECT_EQ(f.chart->Height3D(), 12);
    // The same rectangle gives twice the slice once the view is no longer orthogonal: 12 instead
    // of 6.
    f.chart->View3DOptions().SetOrthogonal(false);
    f.chart->ComputeDepthSize();
    EXPECT_EQ(f.chart->SeriesDepth(), 12);
    f.chart->SetDepthSlices(false);
    f.chart->ComputeDepthSize();
    // Two slices of 12 would make 24; sharing one slice leaves 12.
    EXPECT_EQ(f.chart->ChartDepth(), 12) << "one slice without depth slices";

    // In 2D everything lies in one plane: the index of the rear series falls from 1 to 0 and all
    // depths are 0.
    f.chart->SetView3D(false);
    f.chart->Record();
    EXPECT_EQ(first->DepthIndex(), 0);
    EXPECT_EQ(f.chart->SeriesDepth(), 0);
    EXPECT_EQ(f.chart->ChartDepth(), 0);
}

TEST(AxisPanel, ExtremesAndPages)
{
    AxisChartFixture empty;
    EXPECT_EQ(empty.chart->NumberOfPages(), 1);
    // The casts give the braced list a single element type; the two axes have a more derived one.
    for (TCustomChartAxis *axis : {static_cast<TCustomChartAxis *>(empty.chart->BottomAxis()),
                                   static_cast<TCustomChartAxis *>(empty.chart->LeftAxis())}) {
        EXPECT_EQ(empty.chart->SeriesExtreme(axis, true, axis->IsHorizontal()), 0);
        EXPECT_EQ(empty.chart->SeriesExtreme(axis, false, axis->IsHorizontal()), 0);
    }
    // The second argument selects the minimum when true and the maximum when false. Unlike the
    // other axes, the depth axis has an extent without any series, half a step to each side of 0.
    EXPECT_EQ(empty.chart->SeriesExtreme(empty.chart->DepthAxis(), true, false), -0.5);
    EXPECT_EQ(empty.chart->SeriesExtreme(empty.chart->DepthAxis(), false, false), 0.5);

    AxisChartFixture f;
    auto *series = f.AddSeries();
    // X runs from 100 to 168 in steps of 2. At 10 points a page, 35 points need 4 pages, the last
    // with 5.
    for (int i = 0; i < 35; ++i)
        series->AddPointXY(100 + 2 * i, i);
    QList<Integer> changes;
    f.chart->OnPageChange = [&](TObject *) { changes << f.chart->Page(); };
    EXPECT_THROW(f.chart->SetMaxPointsPerPage(-1), ChartException);
    f.chart->SetMaxPointsPerPage(10);
    EXPECT_EQ(f.chart->NumberOfPages(), 4);
    TCustomChartAxis *bottom = f.chart->BottomAxis();
    auto range = [&] { return std::make_pair(f.chart->SeriesMinX(bottom), f.chart->SeriesMaxX(bottom)); };
    // Page 1 holds points 0 to 9, so X ends at 100 + 2 * 9 = 118.
    EXPECT_EQ(range(), std::make_pair(100.0, 118.0));
    f.chart->SetPage(4);
    EXPECT_EQ(range(), std::make_pair(160.0, 168.0)) << "the last page's five points";
    f.chart->SetScaleLastPage(false);
    // The five points span 8; stretched to ten points they span 16, so the maximum becomes 176 and
    // the spacing matches that of a full page.
    EXPECT_EQ(range(), std::make_pair(160.0, 160.0 + (168.0 - 160.0) * 10 / 5)) << "scaled as a full page";
    f.chart->SetScaleLastPage(true);
    // Page 4 holds only Y values from 30 to 34, so a minimum of 0 shows that all points were
    // searched.
    EXPECT_EQ(f.chart->SeriesMinY(f.chart->LeftAxis()), 0) << "the value axis is not paged";

    // Fewer points leave the page beyond the end: it shows the last page of points.
    for (int i = 0; i < 10; ++i)
        series->DeletePoint(series->Count() - 1);
    // The stored page stays 4 although 25 points fill only 3 pages. The range falls back to page
    // 3, points 20 to 24, so X is 140 to 148.
    ASSERT_EQ(f.chart->Page(), 4);
    EXPECT_EQ(range(), std::make_pair(140.0, 148.0));

    struct PageCase
    {
        const char *name;
        std::function<void()> set;
        Integer page;
    };
    // The cases run in order on one chart, and each starts from the page the one before left. 25
    // points at 10 a page make 3 pages, at 5 a page 5.
    const PageCase pages[] = {
        {"page 0 is page 1", [&] { f.chart->SetPage(0); }, 1},
        {"page 99 is the last", [&] { f.chart->SetPage(99); }, 3},
        {"5 per page keeps page 3 of 5", [&] { f.chart->SetMaxPointsPerPage(5); }, 3},
        {"no paging: page 1", [&] { f.chart->SetMaxPointsPerPage(0); }, 1},
    };
    // Drops the change to page 4 made above, so that only the cases are counted.
    changes.clear();
    for (const PageCase &c : pages) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_EQ(f.chart->Page(), c.page);
    }
    // Three entries for four cases: the event fires for 4 to 1, 1 to 3 and 3 to 1, but not when
    // the page size changes and page 3 stays valid.
    EXPECT_EQ(changes, (QList<Integer>{1, 3, 1}));
}

TEST(AxisPanel, LegendTitlesAndWidestTexts)
{
    AxisChartFixture f;
    auto *titled = f.AddSeries(QStringLiteral("Erste"));
    titled->SetTitle(QStringLiteral("Einnahmen"));
    auto *off = f.AddSeries(QStringLiteral("Zweite"));
    off->SetShowInLegend(false);
    f.AddSeries(QStringLiteral("Dritte"));
    f.AddSeries();
    // The index counts legend entries, not series: "Zweite" is left out, so "Dritte" is entry 1. A
    // title goes before the name, and the series with neither gets a numbered default. Past the
    // end the text is empty and the series null.
    EXPECT_EQ(f.chart->LegendSeriesTitle(0), QStringLiteral("Einnahmen"));
    EXPECT_EQ(f.chart->LegendSeriesTitle(1), QStringLiteral("Dritte"));
    EXPECT_EQ(f.chart->LegendSeriesTitle(2), QStringLiteral("Series 2"));
    EXPECT_EQ(f.chart->LegendSeriesTitle(3), QString());
    EXPECT_EQ(f.chart->LegendSeries(3), nullptr);

    titled->AddPointXY(0, 5, QStringLiteral("kurz"));
    off->AddPointXY(0, 123456, QStringLiteral("ein viel längerer Text"));
    // Widths depend on the selected font, so it is set once before both sides of the comparisons
    // are measured.
    f.chart->SetCanvasFont(f.chart->BottomAxis()->LabelsFont());
    // The longest label belongs to the series kept out of the legend, which still counts here.
    EXPECT_EQ(f.chart->WidestLabelText(), f.chart->Canvas3D().TextWidth(QStringLiteral("ein viel längerer Text")));
    off->Marks().SetStyle(smsValue);
    // The value style replaces the label as mark text, so 123456 is measured with its thousands
    // separator. Once that series is inactive, only "kurz" is left.
    EXPECT_EQ(f.chart->WidestMarkText(), f.chart->Canvas3D().TextWidth(QStringLiteral("123.456")));
    off->SetActive(false);
    EXPECT_EQ(f.chart->WidestMarkText(), f.chart->Canvas3D().TextWidth(QStringLiteral("kurz")));

    f.chart->DestroyAllSeries();
    EXPECT_EQ(f.chart->SeriesCount(), 0);
}

// Saves a 3D and a 2D picture for inspection; the automatic check is one pixel in each.
TEST(AxisPanel, RenderedChart)
{
    AxisChartFixture f;
    f.chart->SetWidth(480);
    f.chart->SetHeight(300);
    const char *months[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun"};
    auto *receipts = f.AddSeries(QStringLiteral("Eingang"));
    auto *payments = f.AddSeries(QStringLiteral("Ausgang"));
    for (int i = 0; i < 6; ++i) {
        // The month names need the UTF-8 conversion because of the umlaut in "Mär".
        receipts->AddPointXY(i, 1200 + 150 * (i % 3), QString::fromUtf8(months[i]));
        payments->AddPointXY(i, 800 + 90 * i, QString::fromUtf8(months[i]));
    }
    receipts->Marks().SetVisible(true);
    receipts->Marks().SetStyle(smsValue);
    f.chart->LeftAxis()->Title().SetCaption(QStringLiteral("Betrag"));
    f.chart->BottomAxis()->Title().SetCaption(QStringLiteral("Monat 1999"));
    f.chart->DepthAxis()->SetVisible(true);
    TBitmap bitmap;
    bitmap.SetSize(480, 300);
    f.chart->DrawPanel(bitmap.Canvas(), {0, 0, 480, 300});
    bitmap.Image().save(kbtest::ScreenshotPath(QStringLiteral("axis_panel_3d.png")));
    // Points land where the axes put them.
    const Integer x = payments->ScreenXOf(2), y = payments->ScreenYOf(2);
    const TPoint p = f.chart->Canvas3D().ProjectPoint(x, y, payments->MidDepth());
    EXPECT_EQ(bitmap.Canvas()->Pixel(p.X, p.Y), payments->SeriesColor());

    f.chart->SetView3D(false);
    f.chart->DrawPanel(bitmap.Canvas(), {0, 0, 480, 300});
    bitmap.Image().save(kbtest::ScreenshotPath(QStringLiteral("axis_panel_2d.png")));
    // Without depth the screen position is already the pixel, and no projection is needed.
    EXPECT_EQ(bitmap.Canvas()->Pixel(payments->ScreenXOf(4), payments->ScreenYOf(4)), payments->SeriesColor());
}
