// The series base: adding points in X order with their colours and labels, the links between a series and
// the series that read from it, chart membership, copying; mark and legend texts with German formats, the
// visible range, clicks and sample values.
#include "chart/ChartCanvas3D.h"
#include "chart/ChartFunction.h"
#include "chart/ChartProcs.h"

#include "tests/chart/AxisChartTestSupport.h"

#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {

// A kind whose values lie along the X axis (as horizontal bars do).
class THorizTestSeries : public TTestSeries
{
public:
    using TTestSeries::TTestSeries;
    // AddPoint puts its value into this list and the position into the other one, so for this kind
    // the value becomes X and the position Y.
    TChartValueList *MainValueList() const override { return XValues(); }
};

// A kind of its own: neither it nor the test kind descends from the other.
class TUnrelatedSeries : public TChartSeries
{
public:
    using TChartSeries::TChartSeries;
    // The cast examines Other, not this object. A plain TTestSeries therefore yields false, and so
    // does a null pointer.
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TUnrelatedSeries *>(Other) != nullptr;
    }
};

// A descendant of the test kind: it stacks with it.
class TDerivedTestSeries : public TTestSeries
{
public:
    using TTestSeries::TTestSeries;
    // The question runs one way: a plain TTestSeries is not a TDerivedTestSeries, so asking this
    // class about one yields false. DepthAndStackingOrigin still expects the two to stack.
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TDerivedTestSeries *>(Other) != nullptr;
    }
};

// A function that copies its source's points doubled.
class TDoubleFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    int Fills = 0;
    // This only adds points and never clears, so the host series has to be empty when it runs.
    // LinkedSeriesFollowTheirSource sees four values after a refresh, not eight.
    void FillFromSource(TComponent *Source) override
    {
        ++Fills;
        // The cast is unchecked: the component passed in must be a series, as it is for each link
        // made to this function here.
        auto *source = static_cast<TChartSeries *>(Source);
        for (Integer i = 0; i < source->Count(); ++i)
            HostSeries()->AddPointXY(source->XValueAt(i), 2 * source->YValueAt(i));
    }
};

// Reads the values in stored order, so comparing the result with a list checks the order of the
// points as well as their values.
std::vector<double> Ys(const TChartSeries &series)
{
    std::vector<double> out;
    for (Integer i = 0; i < series.Count(); ++i)
        out.push_back(series.YValueAt(i));
    return out;
}

} // namespace

TEST(Series, PointsComeInXOrderWithTheirColoursAndLabels)
{
    TTestSeries series(nullptr);
    std::vector<Integer> indices;
    indices.push_back(series.AddPointXY(3, 30, QStringLiteral("drei"), clRed));
    indices.push_back(series.AddPointXY(1, 10, QStringLiteral("eins"), clGreen));
    indices.push_back(series.AddPointXY(2, 20, QString(), clAutomaticColor));
    // Each index is the place the point took when it was added, not where it ends up. X 3 goes to
    // 0, X 1 goes to 0 and pushes 3 to index 1, and X 2 goes between them at 1.
    EXPECT_EQ(indices, (std::vector<Integer>{0, 0, 1}));
    EXPECT_EQ(Ys(series), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(series.ValueLabelAt(0), QStringLiteral("eins"));
    EXPECT_EQ(series.ValueLabelAt(1), QString());
    EXPECT_EQ(series.ValueLabelAt(2), QStringLiteral("drei"));
    EXPECT_EQ(series.ValueColorAt(0), clGreen);
    EXPECT_EQ(series.ValueColorAt(2), clRed);

    // An automatic point colour is the series' colour, or the palette's with ColorEachPoint.
    series.SetSeriesColor(clNavy);
    // Point 1 is the one added with clAutomaticColor, so it follows the series' colour without
    // being touched itself.
    EXPECT_EQ(series.ValueColorAt(1), clNavy);
    series.SetColorEachPoint(true);
    // The palette is read by point index. Point 2 was given clRed explicitly, so it keeps that
    // colour while ColorEachPoint is on.
    EXPECT_EQ(series.ValueColorAt(1), GetDefaultColor(1));
    EXPECT_EQ(series.ValueColorAt(2), clRed);
    series.SetColorEachPoint(false);
    EXPECT_EQ(series.ValueColorAt(2), clNavy) << "switching ColorEachPoint off makes every point automatic";

    // AddPoint places the value at the next position.
    EXPECT_EQ(series.AddPoint(40, QStringLiteral("vier")), 3);
    // The position is the number of points before the add, here 3. A point with X 3 already sits
    // at index 2, and the newcomer goes behind its equal, at index 3.
    EXPECT_EQ(series.XValueAt(3), 3);
    THorizTestSeries horizontal(nullptr);
    horizontal.AddPoint(7);
    horizontal.AddPoint(5);
    // The values 7 and 5 got the positions 0 and 1. Ordering by X then puts the 5 first, and its Y
    // of 1 shows that it was added second.
    EXPECT_EQ(horizontal.XValueAt(0), 5);
    EXPECT_EQ(horizontal.YValueAt(0), 1);
    // Index 0 means the hidden point sorted ahead of 5, so hidden points take part in the
    // ordering. The colour clNone is what makes the point hidden.
    EXPECT_EQ(horizontal.AddHiddenPoint(QStringLiteral("leer")), 0);
    EXPECT_EQ(horizontal.ValueColorAt(0), clNone);

    // This removes "eins". The unlabelled point moves to index 0 and "drei" to 1, so labels have
    // to shift together with the values. With three points left, index 3 is one past the end and
    // throws.
    series.DeletePoint(0);
    EXPECT_EQ(series.Count(), 3);
    EXPECT_EQ(series.ValueLabelAt(0), QString());
    EXPECT_EQ(series.ValueLabelAt(1), QStringLiteral("drei"));
    EXPECT_THROW(series.DeletePoint(3), EListError);
}

TEST(Series, BeforeAndAfterAddEvents)
{
    // What the handlers write outlives the series: its destructor clears the points and calls them once more.
    bool allow = false;
    QList<Integer> added;
    int cleared = 0;
    TTestSeries series(nullptr);
    series.OnBeforeAdd = [&](TChartSeries *) { return allow; };
    series.OnAfterAdd = [&](TChartSeries *, Integer index) { added << index; };
    // A refusal is reported as -1 instead of an index, and the point count stays as it was.
    EXPECT_EQ(series.AddPointXY(1, 2), -1);
    EXPECT_EQ(series.Count(), 0);
    EXPECT_EQ(series.XValues()->PendingValue(), 1) << "the refused point is still pending";
    allow = true;
    EXPECT_EQ(series.AddPointXY(1, 2), 0);
    EXPECT_EQ(added, QList<Integer>{0});
    // The counter is attached only now, so the 1 checked below is the call made by ClearPoints.
    // The destructor's call comes after the check.
    series.OnClearValues = [&](TChartSeries *) { ++cleared; };
    series.ClearPoints();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(series.Count(), 0);
}

TEST(Series, LinkedSeriesFollowTheirSource)
{
    AxisChartFixture f;
    auto *source = f.AddSeries(QStringLiteral("Quelle"));
    auto *copy = f.AddSeries(QStringLiteral("Kopie"));
    auto *computed = f.AddSeries(QStringLiteral("Doppelt"));
    // The points are (0,0), (1,10), (2,20) and (3,30). Only the second has a colour of its own,
    // which shows whether colours are copied along with values and labels.
    for (int i = 0; i < 4; ++i)
        source->AddPointXY(i, 10 * i, QStringLiteral("P%1").arg(i), i == 1 ? clRed : clAutomaticColor);
    copy->SetDataSource(source);
    auto *function = new TDoubleFunction(f.owner.get());
    // The function is in place before the source is set, so the link's first fill already goes
    // through it: 10 becomes 20 where a plain copy keeps 10.
    computed->AssignFunction(function);
    computed->SetDataSource(source);
    EXPECT_EQ(Ys(*copy), (std::vector<double>{0, 10, 20, 30}));
    EXPECT_EQ(copy->ValueLabelAt(2), QStringLiteral("P2"));
    EXPECT_EQ(copy->ValueColorAt(1), clRed);
    EXPECT_EQ(Ys(*computed), (std::vector<double>{0, 20, 40, 60}));

    // Added and deleted points reach the plain copy; the computed series waits for a refresh.
    source->AddPointXY(4, 40);
    // Index 2 is the point with Y 20, so the source now holds 0, 10, 30 and 40.
    source->DeletePoint(2);
    EXPECT_EQ(Ys(*copy), (std::vector<double>{0, 10, 30, 40}));
    EXPECT_EQ(Ys(*computed), (std::vector<double>{0, 20, 40, 60}));
    // Modifying a value refreshes the computed series as a whole. It is rebuilt from 5, 10, 30 and
    // 40, so it catches up with the earlier add and delete too.
    source->YValues()->SetValueAt(0, 5);
    EXPECT_EQ(Ys(*computed), (std::vector<double>{10, 20, 60, 80}));

    // A copy without clear updates keeps its points when the source is cleared.
    copy->SetSourceUpdates({suAdd, suDelete, suModify});
    // Only the copy has suClear left out of its updates. The computed series was not restricted
    // and empties with the source.
    source->ClearPoints();
    EXPECT_EQ(copy->Count(), 4);
    EXPECT_EQ(computed->Count(), 0);

    // A source that goes leaves its readers without it.
    delete source;
    // The reader's pointer is reset, so nothing can follow it to the deleted series. The source
    // also leaves the chart, which then holds two of its three series.
    EXPECT_EQ(copy->DataSource(), nullptr);
    EXPECT_TRUE(computed->DataSources().empty());
    EXPECT_EQ(f.chart->SeriesCount(), 2);
}

TEST(Series, DataSourceChecks)
{
    AxisChartFixture f;
    auto *a = f.AddSeries(QStringLiteral("A"));
    auto *b = f.AddSeries(QStringLiteral("B"));
    auto *c = f.AddSeries(QStringLiteral("C"));
    // This series has neither an owner nor a chart. It serves the case where a link cannot be
    // validated.
    TTestSeries loose(nullptr);
    loose.SetName(QStringLiteral("Lose"));

    struct Case
    {
        const char *name;
        std::function<void()> link;
        QString message;
    };
    // These two links form a chain: c reads from b and b reads from a. Linking a to b would close
    // a loop directly, and linking a to c would close one through b.
    b->SetDataSource(a);
    c->SetDataSource(b);
    // The lambdas capture by reference and run only in the loop below, so each link is tried
    // inside its own try block.
    const Case cases[] = {
        {"a series as its own source", [&] { a->SetDataSource(a); }, QStringLiteral("No valid DataSource: A")},
        {"a source that reads from the series", [&] { a->SetDataSource(b); },
         QStringLiteral("Circular Series dependences are not allowed")},
        {"a chain two series long", [&] { a->SetDataSource(c); },
         QStringLiteral("Circular Series dependences are not allowed")},
        {"a series outside a chart", [&] { loose.SetDataSource(a); },
         QStringLiteral("No ParentChart to validate DataSource")},
        {"a component that is no series", [&] { a->SetDataSource(f.owner.get()); },
         QStringLiteral("No valid DataSource: ")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        try {
            test.link();
            // ADD_FAILURE does not end the test, so a link that is wrongly accepted is reported
            // and the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const ChartException &e) {
            EXPECT_EQ(e.Message(), test.message);
        }
    }
    EXPECT_EQ(a->DataSource(), nullptr) << "a refused link changes nothing";
    EXPECT_EQ(b->DataSource(), a);
    // The list holds direct readers only. c depends on a through b and is therefore not in it.
    EXPECT_EQ(a->LinkedSeries(), std::vector<TChartSeries *>{b});

    // A null source unlinks both ends: b drops out of a's list of readers.
    b->SetDataSource(nullptr);
    EXPECT_TRUE(a->LinkedSeries().empty());
    EXPECT_EQ(b->Count(), 0);
}

TEST(Series, JoiningAChartPicksFreeColoursAndResolvesAxes)
{
    AxisChartFixture f;
    auto *first = f.AddSeries();
    auto *second = f.AddSeries();
    // This series gets its colour before it joins the chart. The order matters, because joining is
    // what gives the other series their automatic colours.
    auto *own = new TTestSeries(f.owner.get());
    own->SetSeriesColor(clNavy);
    own->SetParentChart(f.chart);
    auto *third = f.AddSeries();
    EXPECT_EQ(first->SeriesColor(), clRed);
    EXPECT_EQ(second->SeriesColor(), clGreen);
    EXPECT_EQ(own->SeriesColor(), clNavy);
    // The preset clNavy survives joining, and the third automatic pick is still a colour that no
    // other series uses.
    EXPECT_EQ(third->SeriesColor(), clYellow);
    EXPECT_EQ(f.chart->SeriesCount(), 4);
    EXPECT_EQ(first->ActualHorizAxis(), f.chart->BottomAxis());
    EXPECT_EQ(first->ActualVertAxis(), f.chart->LeftAxis());
    first->SetHorizAxis(aTopAxis);
    first->SetVertAxis(aRightAxis);
    EXPECT_EQ(first->ActualHorizAxis(), f.chart->TopAxis());
    EXPECT_EQ(first->ActualVertAxis(), f.chart->RightAxis());
    EXPECT_TRUE(first->UsesAxis(f.chart->TopAxis()));
    EXPECT_FALSE(first->UsesAxis(f.chart->BottomAxis()));
    // With aBothHorizAxis the series counts as using the bottom axis again, although the setting
    // before this one had moved it to the top axis alone.
    first->SetHorizAxis(aBothHorizAxis);
    EXPECT_TRUE(first->UsesAxis(f.chart->BottomAxis()));

    // Leaving the chart closes the gap in its list: own moves from index 2 to 1, and 3 is no
    // longer a valid index. Without a chart there is no axis to resolve, so the result is null.
    second->SetParentChart(nullptr);
    EXPECT_EQ(f.chart->SeriesCount(), 3);
    EXPECT_EQ(second->ActualHorizAxis(), nullptr);
    EXPECT_EQ(f.chart->SeriesAt(1), own);
    EXPECT_THROW(f.chart->SeriesAt(3), EListError);
    // Leaving the chart only detached the series. The object still exists, and the test deletes it
    // itself.
    delete second;
}

TEST(Series, AssignCopiesSettingsStraightOrCrossed)
{
    AxisChartFixture f;
    // In this horizontal kind X holds the values and Y the positions. The two lists get different
    // settings, so a swap, or a missing one, shows up in the checks.
    auto *source = f.AddSeries<THorizTestSeries>(QStringLiteral("Balken"));
    source->XValues()->SetDateTime(true);
    source->YValues()->SetOrder(loDescending);
    source->SetTitle(QStringLiteral("Einnahmen"));
    source->SetValueFormat(QStringLiteral("0.00"));
    source->Marks().SetVisible(true);
    source->SetTag(7);
    source->AddPointXY(2, 1, QStringLiteral("a"));

    // Source and target lay their values along the same axis, so X settings go to X and Y settings
    // to Y.
    auto *same = f.AddSeries<THorizTestSeries>();
    same->Assign(source);
    EXPECT_TRUE(same->XValues()->DateTime());
    EXPECT_EQ(same->YValues()->Order(), loDescending);
    EXPECT_EQ(same->Title(), QStringLiteral("Einnahmen"));
    EXPECT_EQ(same->ValueFormat(), QStringLiteral("0.00"));
    EXPECT_TRUE(same->Marks().Visible());
    EXPECT_EQ(same->Tag(), 7);
    EXPECT_EQ(same->Count(), 1);
    EXPECT_EQ(same->ValueLabelAt(0), QStringLiteral("a"));

    // The plain test kind keeps its values in Y, so the lists are matched by role instead of by
    // axis. DateTime goes from the source's X to Y, and the descending order from its Y to X.
    auto *crossed = f.AddSeries();
    crossed->Assign(source);
    EXPECT_TRUE(crossed->YValues()->DateTime());
    EXPECT_EQ(crossed->XValues()->Order(), loDescending);
    // The point's values swap too: the position of a vertical series is the horizontal one's Y.
    EXPECT_EQ(crossed->XValueAt(0), 1);
    EXPECT_EQ(crossed->YValueAt(0), 2);
}

TEST(Series, MarkTextsWithGermanFormats)
{
    TTestSeries series(nullptr);
    series.AddPointXY(0, 1234.5, QStringLiteral("Miete"));
    series.AddPointXY(1, -250, QString());
    series.AddPointXY(2, 1515.5, QStringLiteral("Bank"));
    // Percentages divide the absolute value by the absolute total. For -250 that is 250 / 3000 =
    // 8,33 %, without a sign, for 1234.5 it is 41,15 %, and for 1515.5 it is 50,52 % after
    // rounding.
    struct Case
    {
        const char *name;
        TSeriesMarksStyle style;
        Integer index;
        QString text;
    };
    // TotalAbsolute is 3000.
    const Case cases[] = {
        {"value", smsValue, 0, QStringLiteral("1.234,5")},
        {"negative value", smsValue, 1, QStringLiteral("-250")},
        {"label", smsLabel, 0, QStringLiteral("Miete")},
        {"label falls back to the value", smsLabel, 1, QStringLiteral("-250")},
        {"percent of the absolute total", smsPercent, 1, QStringLiteral("8,33 %")},
        {"label and percent", smsLabelPercent, 0, QStringLiteral("Miete 41,15 %")},
        {"label and value", smsLabelValue, 2, QStringLiteral("Bank 1.515,5")},
        {"percent with total", smsPercentTotal, 2, QStringLiteral("50,52 % of 3.000")},
        {"label, percent and total", smsLabelPercentTotal, 0, QStringLiteral("Miete 41,15 % of 3.000")},
        {"X value without axis", smsXValue, 2, QStringLiteral("2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        series.Marks().SetStyle(c.style);
        EXPECT_EQ(series.GetMarkText(c.index), c.text);
    }
    // The loop ended with smsXValue, so the style is set back to the value. Without a handler,
    // point 1 would show "-250".
    series.Marks().SetStyle(smsValue);
    // The handler receives the finished text by reference and can replace or empty it. GetMarkText
    // returns what it leaves behind.
    series.OnGetMarkText = [](TChartSeries *, Integer index, QString &text) {
        if (index == 1)
            text.clear();
    };
    EXPECT_EQ(series.GetMarkText(1), QString());

    // One point of 0 gives a total of 0, which cannot serve as a divisor. The text must be a fixed
    // one here.
    TTestSeries zero(nullptr);
    zero.AddPointXY(0, 0);
    zero.Marks().SetStyle(smsPercent);
    EXPECT_EQ(zero.GetMarkText(0), QStringLiteral("100 %")) << "a total of 0 shows 100 per cent";
}

TEST(Series, LegendTextsShowTheSignedShare)
{
    // The plain sum of -2 and 2 is 0, so a share of it could not be computed. The absolute total
    // is 4, which makes the shares -50 % and 50 %. The legend keeps the sign.
    TTestSeries series(nullptr);
    series.AddPointXY(0, -2, QStringLiteral("Ausgang"));
    series.AddPointXY(1, 2, QStringLiteral("Eingang"));
    struct Case
    {
        const char *name;
        TLegendTextStyle style;
        Integer index;
        QString text;
    };
    const Case cases[] = {
        {"plain", ltsPlain, 0, QStringLiteral("Ausgang")},
        {"value left", ltsLeftValue, 0, QStringLiteral("-2 Ausgang")},
        {"value right", ltsRightValue, 1, QStringLiteral("Eingang 2")},
        {"percent left, negative", ltsLeftPercent, 0, QStringLiteral("-50 % Ausgang")},
        {"percent right", ltsRightPercent, 1, QStringLiteral("Eingang 50 %")},
        {"X value", ltsXValue, 1, QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(series.LegendItemText(c.index, c.style), c.text);
    }
    series.Marks().SetStyle(smsPercent);
    EXPECT_EQ(series.GetMarkText(0), QStringLiteral("50 %")) << "marks show the absolute share";
}

TEST(Series, VisibleRangeFollowsTheAxis)
{
    struct Case
    {
        const char *name;
        double minimum, maximum;
        bool keepBeyondEdge;
        bool ordered;
        Integer first, last;
    };
    // The points have X 1 to 10 at indices 0 to 9, so an index is X minus 1. With a maximum of 6.5
    // the last point inside is X 6 at index 5, and the flag adds X 7 at index 6. With a maximum of
    // 6 that point lies exactly on the edge, and nothing is added. -1 for both ends means that no
    // point is visible.
    const Case cases[] = {
        {"3 .. 6 shows X 3 to 6", 3, 6, false, true, 2, 5},
        {"3 .. 6 keeping the point beyond the edge", 3, 6, true, true, 2, 5},
        {"3 .. 6.5 stops before X 7", 3, 6.5, false, true, 2, 5},
        {"3 .. 6.5 keeping X 7", 3, 6.5, true, true, 2, 6},
        {"everything", 0, 20, false, true, 0, 9},
        {"beyond the last point", 11, 20, false, true, -1, -1},
        {"unordered positions draw every point", 3, 6, false, false, 0, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new chart for each case keeps one case's axis range from affecting the next.
        AxisChartFixture f;
        f.chart->SetView3D(false);
        class TKeepingSeries : public TTestSeries
        {
        public:
            TKeepingSeries(TComponent *owner, bool keep) : TTestSeries(owner) { SetKeepPointBeyondEdge(keep); }
        };
        auto *series = new TKeepingSeries(f.owner.get(), c.keepBeyondEdge);
        series->SetParentChart(f.chart);
        // The points are added in ascending X anyway, so the stored data are the same with or
        // without an order. Only the list's order setting makes the range 0 to 9 here.
        if (!c.ordered)
            series->XValues()->SetOrder(loNone);
        for (int x = 1; x <= 10; ++x)
            series->AddPointXY(x, x);
        f.chart->BottomAxis()->SetAxisRange(c.minimum, c.maximum);
        // The pass lays the chart out with the new axis range. It has to come after SetAxisRange
        // and before the indices are read.
        f.chart->Record();
        series->CalcFirstLastVisible();
        EXPECT_EQ(series->FirstVisibleIndex(), c.first);
        EXPECT_EQ(series->LastVisibleIndex(), c.last);
    }
}

TEST(Series, ClicksAndSampleValues)
{
    TTestSeries series(nullptr);
    QStringList fired;
    series.OnClick = [&](TChartSeries *, Integer index, TMouseButton, TShiftState, Integer, Integer) {
        fired << QStringLiteral("click %1").arg(index);
    };
    // There is no OnDblClick yet, so a double click falls back to OnClick and still counts as
    // handled.
    EXPECT_TRUE(series.DoSeriesClick(&series, 3, mbLeft, TShiftState{ssLeft, ssDouble}, 0, 0));
    series.OnDblClick = [&](TChartSeries *, Integer index, TMouseButton, TShiftState, Integer, Integer) {
        fired << QStringLiteral("double %1").arg(index);
    };
    // With both handlers set, ssDouble selects OnDblClick alone. The list of fired events holds
    // one entry for this call, not two.
    EXPECT_TRUE(series.DoSeriesClick(&series, 4, mbLeft, TShiftState{ssLeft, ssDouble}, 0, 0));
    EXPECT_TRUE(series.DoSeriesClick(&series, 5, mbLeft, TShiftState{ssLeft}, 0, 0));
    EXPECT_EQ(fired, (QStringList{QStringLiteral("click 3"), QStringLiteral("double 4"), QStringLiteral("click 5")}));
    TTestSeries silent(nullptr);
    // The return value tells whether a handler ran. A series without handlers reports false.
    EXPECT_FALSE(silent.DoSeriesClick(&silent, 0, mbLeft, {}, 0, 0));

    // One point is present so that the checks can tell a refused call, which leaves it there, from
    // a successful one, which replaces it.
    series.AddPointXY(1, 1);
    try {
        series.AddSampleValues(0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("FillSampleValues NumValues must be > 0"));
    }
    EXPECT_EQ(series.Count(), 1);
    series.AddSampleValues(5);
    // A count of 5 and not 6 shows that the earlier point is gone. ASSERT is used because the loop
    // below would read past the end of a shorter series.
    ASSERT_EQ(series.Count(), 5);
    for (Integer i = 0; i < 5; ++i) {
        EXPECT_EQ(series.XValueAt(i), i);
        // The sample heights are not fixed, so only their lower bound is checked. The positions
        // are exactly 0 to 4.
        EXPECT_GE(series.YValueAt(i), 0);
    }
}

TEST(Series, DepthAndStackingOrigin)
{
    AxisChartFixture f;
    auto *a = f.AddSeries(QStringLiteral("A"));
    auto *b = f.AddSeries<TUnrelatedSeries>(QStringLiteral("B"));
    auto *c = f.AddSeries<TDerivedTestSeries>(QStringLiteral("C"));
    // The list needs its element type spelled out, because the three pointers have different types
    // and a plain braced list could not deduce a common one.
    for (TChartSeries *s : std::initializer_list<TChartSeries *>{a, b, c})
        for (int i = 0; i < 3; ++i)
            s->AddPointXY(i, 10 * (i + 1));
    // Only C has a point at index 3. At index 1 each series has the value 20.
    c->AddPointXY(3, 100);
    // B is another kind; C descends from A's kind, so A stacks under C and C over A.
    EXPECT_EQ(c->PointOrigin(1, false), 20);
    // With true the whole stack is added up, the series itself included: 20 from A and 20 from C.
    // With false C gets only what lies beneath it, A's 20.
    EXPECT_EQ(c->PointOrigin(1, true), 40);
    EXPECT_EQ(a->PointOrigin(1, true), 40);
    EXPECT_EQ(a->PointOrigin(3, true), 100) << "only series with that many points count";

    f.chart->Record();
    // Depth runs against the order of joining: A joined first and gets the highest of the three
    // indices, C joined last and gets 0.
    EXPECT_EQ(a->DepthIndex(), 2);
    EXPECT_EQ(c->DepthIndex(), 0);
    EXPECT_FALSE(a->SharesDepth());
    // C is pinned to A's depth, so the two now share a group without another pass. A, which joined
    // earlier, is the first of that group.
    c->SetFixedZOrder(a->ZOrder());
    EXPECT_TRUE(a->SharesDepth());
    EXPECT_TRUE(a->IsFirstOfDepthGroup());
    EXPECT_FALSE(c->IsFirstOfDepthGroup());
}

TEST(Series, SourcesNamedWhileLoadingAreFoundAfterwards)
{
    AxisChartFixture f;
    auto *income = f.AddSeries(QStringLiteral("Eingang"));
    auto *costs = f.AddSeries(QStringLiteral("Ausgang"));
    income->AddPointXY(1, 100);
    costs->AddPointXY(1, 40);
    costs->AddPointXY(2, 60);

    // A window built in code: the link is made while loading, the points come when loading ends.
    f.owner->BeginLoading();
    auto *copy = f.AddSeries(QStringLiteral("Kopie"));
    // The link is accepted at once, but no points are copied while the owner is loading. That is
    // why the count is still 0.
    copy->SetDataSource(costs);
    EXPECT_EQ(copy->Count(), 0);
    auto *both = f.AddSeries(QStringLiteral("Beide"));
    // Only names are stored here. They are looked up when loading ends, so a name may belong to a
    // series that does not exist, as "Fehlt" shows.
    both->SetPendingSourceNames({QStringLiteral("Eingang"), QStringLiteral("Fehlt"), QStringLiteral("Ausgang")});
    f.owner->EndLoading();
    EXPECT_EQ(Ys(*copy), (std::vector<double>{40, 60}));
    EXPECT_EQ(both->DataSources(), (std::vector<TComponent *>{income, costs})) << "a name not found is skipped";
    EXPECT_EQ(Ys(*both), (std::vector<double>{100})) << "the first source fills a series without function";
    // Readers are listed in the order they were linked: copy during loading, both when its names
    // were resolved. A series counts as a reader of costs even though its points come from income.
    EXPECT_EQ(costs->LinkedSeries(), (std::vector<TChartSeries *>{copy, both}));
}

namespace {

// A laid-out 2D chart whose canvas records again after the pass, for drawing one part alone.
struct DrawFixture : AxisChartFixture
{
    // The base fixture is constructed before this member, so the chart already exists when
    // AddSeries runs.
    TTestSeries *series = AddSeries(QStringLiteral("Umsatz"));
    // The chart's 3D canvas is given a plain pointer to this canvas, so the fixture keeps it alive
    // for the drawing that follows.
    std::unique_ptr<TCanvas> page;
    // Runs a full pass so that positions and axes are computed, points the 3D canvas at the
    // recorded page and drops the calls made so far. What the recorder holds afterwards comes from
    // the part drawn next. The returned reference belongs to page and is valid until the next
    // Redraw.
    TRecordingDevice &Redraw()
    {
        page = chart->Record();
        chart->Canvas3D().SetCanvas(page.get());
        TRecordingDevice &recorder = TTestAxisChart::Recorder(*page);
        recorder.Clear();
        return recorder;
    }
};

} // namespace

TEST(Series, MarksSkipHiddenPointsAndEmptyTexts)
{
    DrawFixture f;
    f.chart->SetView3D(false);
    f.series->AddPointXY(0, 10, QStringLiteral("Miete"));
    f.series->AddPointXY(1, 20, QStringLiteral("versteckt"), clNone);
    f.series->AddPointXY(2, 30, QStringLiteral("leer"));
    f.series->AddPointXY(3, 40, QStringLiteral("Bank") + ChartLineSeparator + QStringLiteral("Zinsen"));
    f.series->OnGetMarkText = [](TChartSeries *, Integer index, QString &text) {
        if (index == 2)
            text.clear();
    };
    TRecordingDevice &recorder = f.Redraw();
    // DrawMarks is called here outside a pass of the chart, so the visible range is worked out
    // first.
    f.series->CalcFirstLastVisible();
    f.series->DrawMarks();
    // Three texts come from two marks: one line for "Miete" and two for the last point, whose
    // label is split at the separator. Point 1 is hidden and the handler empties the text of point
    // 2.
    EXPECT_EQ(recorder.Texts().size(), 3);
    QStringList texts;
    for (const TRecordedCall &call : recorder.Calls)
        if (call.Name == QLatin1String("ExtTextOut"))
            texts << call.Text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Miete"), QStringLiteral("Bank"), QStringLiteral("Zinsen")}));

    // The box: the widest line plus a "W", a line height per line, the frame around; its bottom on the point.
    TChartCanvas3D &canvas = f.chart->Canvas3D();
    // Text is measured in the canvas's current font. The marks' font has to be set first, or the
    // widths and heights below would belong to another font.
    f.chart->SetCanvasFont(f.series->Marks().Font());
    const Integer w = canvas.TextWidth(QStringLiteral("Zinsen")) + canvas.TextWidth(QStringLiteral("W")) + 2;
    const Integer h = 2 * canvas.FontHeight() + 2;
    const Integer x = f.series->ScreenXOf(3), y = f.series->ScreenYOf(3);
    const TSeriesMarkPosition *stored = f.series->Marks().Positions().Position(3);
    ASSERT_NE(stored, nullptr);
    // Right and bottom lie one past the last pixel. With h = 30 and y = 100 the box runs from 71
    // to 101, which is 30 rows with the last one on the point at 100.
    EXPECT_EQ(stored->Bounds(), (TRect{x - w / 2, y - h + 1, x - w / 2 + w, y + 1}));
    EXPECT_EQ(f.series->Marks().Positions().Position(1), nullptr) << "a hidden point gets no mark";
}

TEST(Series, LegendSymbols)
{
    struct Case
    {
        const char *name;
        TColor color;
        bool colorEachPoint;
        Integer valueIndex;
        TColor legendColor;
        int rectangles;
        TColor outlinePen;
    };
    // A value index of -1 asks for the symbol of the whole series. Two rectangles mean a filled
    // symbol followed by an outline, which is needed when the symbol would vanish against the
    // legend's background.
    const Case cases[] = {
        {"a point in its colour", clRed, false, 0, clWhite, 1, clNone},
        {"the whole series", clGreen, false, -1, clWhite, 1, clNone},
        {"the whole series of a series coloured per point: nothing", clGreen, true, -1, clWhite, 0, clNone},
        {"a hidden point: nothing", clNone, false, 0, clWhite, 0, clNone},
        {"the legend's own colour gets an outline", clWhite, false, 0, clWhite, 2, clBlack},
        {"black on black: a white outline", clBlack, false, 0, clBlack, 2, clWhite},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawFixture f;
        f.series->SetSeriesColor(c.color);
        f.series->AddPointXY(0, 1, QString(), c.color);
        f.series->SetColorEachPoint(c.colorEachPoint);
        f.chart->SetLegendColor(c.legendColor);
        TRecordingDevice &recorder = f.Redraw();
        // The pen starts out black, so a black outline is what a white symbol gets. For a black
        // symbol on a black legend the pen has to change to white.
        f.chart->Canvas3D().Pen()->SetColor(clBlack);
        f.series->DrawLegendItem(c.valueIndex, {10, 10, 20, 18});
        std::vector<TRecordedCall> rectangles;
        for (const TRecordedCall &call : recorder.Calls)
            if (call.Name == QLatin1String("Rectangle"))
                rectangles.push_back(call);
        ASSERT_EQ(int(rectangles.size()), c.rectangles);
        // With no rectangle recorded, the element accesses below would be out of range.
        if (c.rectangles == 0)
            continue;
        EXPECT_EQ(rectangles[0].Args, (std::vector<Integer>{10, 10, 20, 18}));
        EXPECT_EQ(rectangles[0].State.Brush.Color, c.color);
        if (c.rectangles == 2) {
            // The outline is drawn with a clear brush, so it leaves the fill of the first
            // rectangle visible.
            EXPECT_EQ(rectangles[1].State.Brush.Style, bsClear);
            EXPECT_EQ(rectangles[1].State.Pen.Color, c.outlinePen);
        }
    }
}
