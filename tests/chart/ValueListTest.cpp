// Value lists: ordered insertion, statistics through the multiplier, sorting whole points, change notices to
// the series that read from a list's series; marks: stored positions and drawing one mark.
#include "chart/ChartProcs.h"

#include "tests/chart/AxisChartTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace charttest;

namespace {

// ValueAt applies the multiplier, so the result holds the scaled values and not the raw ones that
// were added.
std::vector<double> Values(const TChartValueList &list)
{
    std::vector<double> out;
    for (Integer i = 0; i < list.Count(); ++i)
        out.push_back(list.ValueAt(i));
    return out;
}

} // namespace

TEST(ValueList, OrderedInsertion)
{
    struct Case
    {
        const char *name;
        TChartListOrder order;
        std::vector<double> added;
        std::vector<Integer> indices;
        std::vector<double> stored;
    };
    // The indices are those returned at each insertion. For 1, 3, 2, 2 the first 2 goes to 1 and
    // the second behind it to 2, which pushes 3 to index 3.
    const Case cases[] = {
        {"ascending puts 2 between 1 and 3", loAscending, {1, 3, 2}, {0, 1, 1}, {1, 2, 3}},
        {"an equal value goes after the last of its equals", loAscending, {1, 3, 2, 2}, {0, 1, 1, 2}, {1, 2, 2, 3}},
        {"a value below all goes first", loAscending, {5, 7, -1}, {0, 1, 0}, {-1, 5, 7}},
        {"descending", loDescending, {3, 1, 2}, {0, 1, 1}, {3, 2, 1}},
        {"descending equal values keep their arrival", loDescending, {3, 1, 3}, {0, 1, 1}, {3, 3, 1}},
        {"no order appends", loNone, {3, 1, 2}, {0, 1, 2}, {3, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TChartValueList list(nullptr, QStringLiteral("Y"));
        list.SetOrder(c.order);
        std::vector<Integer> indices;
        for (double v : c.added)
            indices.push_back(list.AddValue(v));
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(Values(list), c.stored);
    }
}

TEST(ValueList, StatisticsReadThroughTheMultiplier)
{
    TChartValueList list(nullptr, QStringLiteral("Y"));
    // An empty list reports 0 for each statistic instead of failing.
    EXPECT_EQ(list.MaxValue(), 0);
    EXPECT_EQ(list.MinValue(), 0);
    EXPECT_EQ(list.Total(), 0);
    EXPECT_EQ(list.TotalAbsolute(), 0);

    list.AddValue(-4);
    // A maximum of -4 shows that the search starts from the first value. Starting from 0 would
    // give 0 for a list of negative values.
    EXPECT_EQ(list.MaxValue(), -4);
    EXPECT_EQ(list.MinValue(), -4);
    EXPECT_EQ(list.Total(), -4);
    EXPECT_EQ(list.TotalAbsolute(), 4);

    // The cache is refreshed after every change, and ordering compares the raw values.
    list.SetOrder(loAscending);
    list.AddValue(5);
    // The raw values -4 and 5 now read as -8 and 10, so the absolute total is 18.
    list.SetMultiplier(2);
    EXPECT_EQ(list.ValueAt(1), 10);
    EXPECT_EQ(list.MaxValue(), 10);
    EXPECT_EQ(list.MinValue(), -8);
    EXPECT_EQ(list.TotalAbsolute(), 18);
    EXPECT_EQ(list.AddValue(4), 1) << "a raw 4 lies below the raw 5";
    // The search compares scaled values: the raw 4 is found as 8, and looking for 4 finds nothing.
    EXPECT_EQ(list.IndexOfValue(8), 1);
    EXPECT_EQ(list.IndexOfValue(4), -1);

    // The new value is taken as raw, so 100 reads as 200. The list is then no longer ascending,
    // although its order setting still says so.
    list.SetValueAt(0, 100);
    EXPECT_EQ(Values(list), (std::vector<double>{200, 8, 10})) << "SetValueAt does not move the point";
    EXPECT_EQ(list.MaxValue(), 200);
}

TEST(ValueList, ScrollFillAndIndexErrors)
{
    TChartValueList list(nullptr, QStringLiteral("X"));
    // Scrolling an empty list does nothing and does not throw.
    list.ScrollValues();
    EXPECT_EQ(list.Count(), 0);
    for (double v : {1.0, 2.0, 3.0})
        list.AddValue(v);
    // The first value moves to the end and the others move up one place: 1, 2, 3 becomes 2, 3, 1.
    list.ScrollValues();
    EXPECT_EQ(Values(list), (std::vector<double>{2, 3, 1}));
    list.FillWithIndices();
    EXPECT_EQ(Values(list), (std::vector<double>{0, 1, 2}));

    EXPECT_THROW(list.ValueAt(3), EListError);
    EXPECT_THROW(list.SetValueAt(-1, 0), EListError);
    EXPECT_THROW(list.DeleteAt(3), EListError);
    EXPECT_THROW(list.InsertValueAt(5, 0), EListError);
    // The four failed calls above left the values as they were, so the index is checked before
    // anything is changed.
    EXPECT_EQ(Values(list), (std::vector<double>{0, 1, 2}));
    list.ClearValues();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ValueList, SortMovesWholePoints)
{
    struct Case
    {
        const char *name;
        TChartListOrder order;
        std::vector<double> expectedY;
    };
    const Case cases[] = {
        {"ascending", loAscending, {-3, 0, 1, 2, 2, 7, 9}},
        {"descending", loDescending, {9, 7, 2, 2, 1, 0, -3}},
        {"none leaves the points", loNone, {7, 2, -3, 9, 0, 2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTestSeries series(nullptr);
        // Each point's X is its index in this array, which identifies it after sorting. The value
        // 2 occurs twice, at X 1 and X 5.
        const double ys[] = {7, 2, -3, 9, 0, 2, 1};
        for (int i = 0; i < 7; ++i)
            series.AddPointXY(i, ys[i], QString::number(ys[i]), TColor(0x100 + i));
        // The order is set only after the points are in. Moving them is left to Sort.
        series.YValues()->SetOrder(c.order);
        series.YValues()->Sort();
        EXPECT_EQ(Values(*series.YValues()), c.expectedY);
        // Every point keeps its X, label and colour.
        for (Integer i = 0; i < series.Count(); ++i) {
            // Looking the point up by its X keeps the check independent of which of the two equal
            // values comes first.
            const Integer original = Integer(series.XValueAt(i));
            EXPECT_EQ(series.YValueAt(i), ys[original]);
            EXPECT_EQ(series.ValueLabelAt(i), QString::number(ys[original]));
            EXPECT_EQ(series.ValueColorAt(i), TColor(0x100 + original));
        }
    }
}

TEST(ValueList, SortOrdersRandomData)
{
    // A fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        TChartValueList list(nullptr, QStringLiteral("Y"));
        const int n = 1 + int(random() % 60);
        // Up to 60 values drawn from only ten different ones produce many duplicates, and a list
        // of one value can occur as well.
        for (int i = 0; i < n; ++i)
            list.AddValue(double(random() % 10));
        list.SetOrder(round % 2 ? loAscending : loDescending);
        list.Sort();
        std::vector<double> values = Values(list), expected = values;
        if (round % 2)
            std::sort(expected.begin(), expected.end());
        else
            std::sort(expected.begin(), expected.end(), std::greater<>());
        EXPECT_EQ(values, expected) << "round " << round;
    }
}

TEST(ValueList, ChangesReachTheSeriesReadingThem)
{
    AxisChartFixture f;
    auto *source = f.AddSeries(QStringLiteral("Quelle"));
    auto *copy = f.AddSeries(QStringLiteral("Kopie"));
    source->AddPointXY(1, 10);
    source->AddPointXY(2, 20);
    copy->SetDataSource(source);
    // The copy has to be filled before the checks below read it by index.
    ASSERT_EQ(copy->Count(), 2);

    source->YValues()->SetValueAt(1, 25);
    EXPECT_EQ(copy->YValueAt(1), 25) << "a modified value is copied again";

    // The copy receives the scaled value, 10 times 2, as a value of its own.
    source->YValues()->SetMultiplier(2);
    EXPECT_EQ(copy->YValueAt(0), 20) << "a new multiplier refreshes the copy";

    // Without modify updates the copy keeps the old values until a refresh.
    copy->SetSourceUpdates({suAdd, suDelete, suClear});
    // With the multiplier of 2 a refreshed copy would show 2 here, so the unchanged 20 proves that
    // the notice was not acted on.
    source->YValues()->SetValueAt(0, 1);
    EXPECT_EQ(copy->YValueAt(0), 20);
}

TEST(SeriesMarks, PositionsKeepAMarkPlacedByHand)
{
    TSeriesMarksPositions positions;
    TSeriesMarkPosition computed;
    computed.TopLeft = {10, 20};
    computed.Width = 30;
    computed.Height = 12;
    positions.StorePosition(2, computed);
    // Storing at index 2 grows the list to three places. The two before it stay null, and an index
    // past the end also gives null instead of throwing.
    ASSERT_EQ(positions.Count(), 3);
    EXPECT_EQ(positions.Position(0), nullptr);
    ASSERT_NE(positions.Position(2), nullptr);
    EXPECT_EQ(positions.Position(2)->Bounds(), (TRect{10, 20, 40, 32}));
    EXPECT_EQ(positions.Position(7), nullptr);

    positions.Position(2)->Custom = true;
    positions.Position(2)->TopLeft = {100, 50};
    TSeriesMarkPosition again;
    again.TopLeft = {11, 21};
    again.Width = 30;
    again.Height = 12;
    // The argument works both ways: since the stored mark is custom, its place is written back
    // into again, replacing (11,21).
    positions.StorePosition(2, again);
    EXPECT_EQ(again.TopLeft, (TPoint{100, 50})) << "the stored custom place wins";
    EXPECT_FALSE(again.Custom) << "copying never copies Custom";
}

TEST(SeriesMarks, DrawItemDrawsArrowBoxAndCutLines)
{
    AxisChartFixture f;
    f.chart->SetView3D(false);
    auto *series = f.AddSeries();
    series->AddPointXY(0, 1);
    TCanvas page(std::make_unique<TRecordingDevice>(TSize{400, 250}));
    f.chart->Canvas3D().InitWindow(&page, &f.chart->View3DOptions(), clWhite, false, {0, 0, 400, 250});
    TRecordingDevice &recorder = TTestAxisChart::Recorder(page);
    // The chart's earlier drawing is dropped, so the recorded calls begin with the arrow.
    recorder.Clear();

    TSeriesMarkPosition p;
    p.ArrowStart = {50, 100};
    p.ArrowEnd = {50, 92};
    // Width 40 and height 22 take the box from (30,70) to (70,92). Its bottom edge meets the
    // arrow's end at Y 92.
    p.TopLeft = {30, 70};
    p.Width = 40;
    p.Height = 22;
    // At 300 characters this line is longer than the limit of 255 and has to be cut.
    const QString longTail = QString(300, u'x');
    series->Marks().DrawItem(0, clRed, p, QStringLiteral("Miete") + ChartLineSeparator + longTail);

    const QStringList calls = recorder.Described();
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls[0], QStringLiteral("MoveTo(50,100)"));
    EXPECT_EQ(calls[1], QStringLiteral("LineTo(50,92)"));
    EXPECT_TRUE(calls[2].startsWith(QStringLiteral("Rectangle(30,70,70,92)"))) << calls[2].toStdString();
    EXPECT_EQ(recorder.Calls[2].State.Brush.Color, 0x80FFFF);
    const QStringList texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 2);
    // Centred text, the frame's width below the box's top.
    EXPECT_EQ(texts[0], QStringLiteral("50,71:Miete"));
    // A recorded text starts with its position and a colon. Taking the part after the colon counts
    // only the characters drawn.
    EXPECT_EQ(texts[1].section(u':', 1).size(), 255) << "the rest after a separator is cut to 255 characters";
    EXPECT_EQ(recorder.Calls.back().State.TextAlign, TA_CENTER);
}
