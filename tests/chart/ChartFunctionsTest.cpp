// The calculation functions: whole-source and period points (by point count and by X range, date ranges
// included), point by point across several sources, the period settings and moving a function between
// series.
#include "chart/AddChartFunction.h"
#include "chart/AverageChartFunction.h"
#include "chart/DivideChartFunction.h"
#include "chart/HighChartFunction.h"
#include "chart/LowChartFunction.h"
#include "chart/MultiplyChartFunction.h"
#include "chart/SeriesFastLine.h"
#include "chart/SubtractChartFunction.h"
#include "tests/chart/AxisChartTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace charttest;

namespace {

using Points = std::vector<std::pair<double, double>>;

// Reads the series back as (X, Y) pairs in index order. Tests that compare the whole vector with
// EXPECT_EQ need results that are exact in floating point; the others go through the pairs with a
// tolerance.
Points PointsOf(const TChartSeries &series)
{
    Points out;
    for (Integer i = 0; i < series.Count(); ++i)
        out.emplace_back(series.XValueAt(i), series.YValueAt(i));
    return out;
}

void Fill(TChartSeries *series, const Points &points)
{
    for (const auto &[x, y] : points)
        series->AddPointXY(x, y);
}

// A kind whose values lie along the X axis, as horizontal bars do.
class THorizTestSeries : public TTestSeries
{
public:
    using TTestSeries::TTestSeries;
    // This decides which coordinate a function reads as the value and which as the position, and
    // also how its result is written back to a host of this kind.
    TChartValueList *MainValueList() const override { return XValues(); }
};

using MakeFunction = std::function<TChartFunction *(TComponent *)>;
// Returns a factory rather than an object, so the const case tables hold no live functions and
// each case gets a fresh one, built with the owner of its own fixture.
template <class T> MakeFunction Make()
{
    return [](TComponent *owner) { return new T(owner); };
}

struct PeriodCase
{
    const char *what;
    MakeFunction make;
    // 0 takes the whole source as one group. Otherwise it is a number of points with psNumPoints,
    // or a width along X with psRange.
    double period;
    TFunctionPeriodStyle style;
    TFunctionPeriodAlign align;
    bool lineHost; // a host that draws a level line (two points) for a whole-source value
    Points source;
    Points expected;
};

} // namespace

// Each case runs one function over one source and compares the points that arrive in the host.
TEST(ChartFunctions, WholeSourceAndPeriods)
{
    const Points oneToFive{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
    // Whole source: (2 + 4 + 9) / 3 = 5, drawn at X 1 and 3 on a line host, or once at the middle,
    // (1 + 3) / 2 = 2. Groups by count must be full: pairs out of five points give 1 + 2 = 3 and 3
    // + 4 = 7, and the 5 is dropped. Ranges of 10 start at the first X, so 0 and 3 fall in the
    // first, none in the second and 25 in the third; an empty range still yields a point. Centred
    // ranges sit at 4.995, not 5, and the tolerance below is tight enough to tell them apart.
    const PeriodCase cases[] = {
        {"average of the whole source, line host",
         Make<TAverageChartFunction>(),
         0,
         psNumPoints,
         TFunctionPeriodAlign::paCenter,
         true,
         {{1, 2}, {2, 4}, {3, 9}},
         {{1, 5}, {3, 5}}},
        {"average of the whole source, one-point host",
         Make<TAverageChartFunction>(),
         0,
         psNumPoints,
         TFunctionPeriodAlign::paCenter,
         false,
         {{1, 2}, {2, 4}, {3, 9}},
         {{2, 5}}},
        {"sum of the whole source",
         Make<TAddChartFunction>(),
         0,
         psNumPoints,
         TFunctionPeriodAlign::paCenter,
         false,
         oneToFive,
         {{2, 15}}},
        {"highest of the whole source",
         Make<THighChartFunction>(),
         0,
         psNumPoints,
         TFunctionPeriodAlign::paCenter,
         false,
         {{0, -3}, {1, -1}, {2, -8}},
         {{1, -1}}},
        {"lowest of the whole source",
         Make<TLowChartFunction>(),
         0,
         psNumPoints,
         TFunctionPeriodAlign::paCenter,
         false,
         {{0, -3}, {1, -1}, {2, -8}},
         {{1, -8}}},
        {"sum of pairs, centred; the fifth point is dropped",
         Make<TAddChartFunction>(),
         2,
         psNumPoints,
         TFunctionPeriodAlign::paCenter,
         false,
         oneToFive,
         {{0.5, 3}, {2.5, 7}}},
        {"sum of pairs at their first point",
         Make<TAddChartFunction>(),
         2,
         psNumPoints,
         TFunctionPeriodAlign::paFirst,
         false,
         oneToFive,
         {{0, 3}, {2, 7}}},
        {"sum of pairs at their last point",
         Make<TAddChartFunction>(),
         2,
         psNumPoints,
         TFunctionPeriodAlign::paLast,
         false,
         oneToFive,
         {{1, 3}, {3, 7}}},
        {"a period of 2.5 rounds to 2 points",
         Make<TAddChartFunction>(),
         2.5,
         psNumPoints,
         TFunctionPeriodAlign::paFirst,
         false,
         oneToFive,
         {{0, 3}, {2, 7}}},
        {"a period that rounds to no point counts as one",
         Make<TAddChartFunction>(),
         0.4,
         psNumPoints,
         TFunctionPeriodAlign::paFirst,
         false,
         {{0, 1}, {1, 2}, {2, 3}},
         {{0, 1}, {1, 2}, {2, 3}}},
        {"highest, lowest and average of triples",
         Make<THighChartFunction>(),
         3,
         psNumPoints,
         TFunctionPeriodAlign::paFirst,
         false,
         {{0, 4}, {1, 9}, {2, 1}, {3, 2}, {4, 8}, {5, 5}},
         {{0, 9}, {3, 8}}},
        {"lowest of triples",
         Make<TLowChartFunction>(),
         3,
         psNumPoints,
         TFunctionPeriodAlign::paFirst,
         false,
         {{0, 4}, {1, 9}, {2, 1}, {3, 2}, {4, 8}, {5, 5}},
         {{0, 1}, {3, 2}}},
        {"average of triples",
         Make<TAverageChartFunction>(),
         3,
         psNumPoints,
         TFunctionPeriodAlign::paFirst,
         false,
         {{0, 4}, {1, 9}, {2, 1}, {3, 2}, {4, 8}, {5, 5}},
         {{0, 14.0 / 3}, {3, 5}}},
        {"X ranges of 10, an empty one gives 0",
         Make<TAddChartFunction>(),
         10,
         psRange,
         TFunctionPeriodAlign::paCenter,
         false,
         {{0, 1}, {3, 2}, {25, 4}},
         {{4.995, 3}, {14.995, 0}, {24.995, 4}}},
        {"X ranges at their first value",
         Make<TAddChartFunction>(),
         10,
         psRange,
         TFunctionPeriodAlign::paFirst,
         false,
         {{0, 1}, {3, 2}, {25, 4}},
         {{0, 3}, {10, 0}, {20, 4}}},
        {"a many-source function over one source gives 0",
         Make<TSubtractChartFunction>(),
         0,
         psNumPoints,
         TFunctionPeriodAlign::paCenter,
         false,
         {{0, 5}, {1, 7}},
         {{0.5, 0}}},
        {"a source without points gives none",
         Make<TAddChartFunction>(),
         2,
         psNumPoints,
         TFunctionPeriodAlign::paCenter,
         false,
         {},
         {}},
    };
    for (const PeriodCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps series and functions of earlier cases out of the
        // chart.
        AxisChartFixture f;
        auto *source = f.AddSeries(QStringLiteral("Quelle"));
        Fill(source, c.source);
        // Both branches are cast to the base pointer because the conditional operator needs one
        // common type.
        TChartSeries *host = c.lineHost ? static_cast<TChartSeries *>(f.AddSeries<TFastLineSeries>())
                                        : static_cast<TChartSeries *>(f.AddSeries());
        TChartFunction *function = c.make(f.owner.get());
        // The period settings are made while the function has no host, and the source is already
        // filled, so linking the source below calculates with everything in place.
        function->SetPeriod(c.period);
        function->SetPeriodStyle(c.style);
        function->SetPeriodAlign(c.align);
        host->AssignFunction(function);
        host->SetDataSource(source);
        const Points got = PointsOf(*host);
        // Has to stop the test on a mismatch, since the loop indexes both vectors by the size of
        // one.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-9) << i;
            EXPECT_NEAR(got[i].second, c.expected[i].second, 1e-9) << i;
        }
    }
}

// With several sources a function combines the values that share an index t, instead of grouping
// neighbouring points of one source.
TEST(ChartFunctions, PointByPointAcrossSources)
{
    struct Case
    {
        const char *what;
        MakeFunction make;
        // The inner vectors may differ in length; a short one has no value at the later indexes.
        std::vector<std::vector<double>> sources; // Y values at X 0, 1, ...
        std::vector<double> expected;
    };
    // Traced by index: 10 - 3 = 7, then 20 alone; 2 * 4 * 0.5 = 4 and 3 * 5 * 2 = 30; 6 / 0 is
    // skipped and leaves 6, then 8 / 2 = 4. The averages divide by the sources that took part: (1
    // + 2 + 6) / 3 = 3, but (1 + 3) / 2 = 2. In the highest case the values 4 and 3 at index 2 are
    // ignored, because the first source has only two points.
    const Case cases[] = {
        {"subtraction; a source without value t is left out", Make<TSubtractChartFunction>(), {{10, 20}, {3}}, {7, 20}},
        {"multiplication", Make<TMultiplyChartFunction>(), {{2, 3}, {4, 5}, {0.5, 2}}, {4, 30}},
        {"division by 0 keeps the running value", Make<TDivideChartFunction>(), {{6, 8}, {0, 2}}, {6, 4}},
        {"sum", Make<TAddChartFunction>(), {{1, 2}, {10}, {100, 200}}, {111, 202}},
        {"highest starts at 0 unless the first source has the value",
         Make<THighChartFunction>(),
         {{-7, 1}, {-2, -2, 4}, {-5, -5, 3}},
         {-2, 1}},
        {"lowest", Make<TLowChartFunction>(), {{7, 1}, {2, 5}, {5, 9}}, {2, 1}},
        {"average over the sources that have value t", Make<TAverageChartFunction>(), {{1, 1}, {2}, {6, 3}}, {3, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisChartFixture f;
        auto *host = f.AddSeries(QStringLiteral("Ergebnis"));
        host->AssignFunction(c.make(f.owner.get()));
        for (size_t s = 0; s < c.sources.size(); ++s) {
            auto *source = f.AddSeries(QStringLiteral("Quelle%1").arg(s));
            for (size_t t = 0; t < c.sources[s].size(); ++t)
                source->AddPointXY(double(t), c.sources[s][t], QStringLiteral("P%1").arg(t));
            // The order of linking matters: the first source sets the number of points and is the
            // value that the others are subtracted from or divided into.
            host->AddDataSource(source);
        }
        // Asked for after the last source is linked, so that the result covers all of them.
        host->CheckDataSource();
        // One point per point of the first source, with its labels.
        ASSERT_EQ(host->Count(), Integer(c.expected.size()));
        for (Integer t = 0; t < host->Count(); ++t) {
            EXPECT_DOUBLE_EQ(host->YValueAt(t), c.expected[size_t(t)]) << t;
            EXPECT_EQ(host->ValueLabelAt(t), QStringLiteral("P%1").arg(t));
        }
    }
    // The first source missing value t and the others at -2 and -5: the running 0 stays.
    AxisChartFixture f;
    auto *host = f.AddSeries();
    auto *high = new THighChartFunction(f.owner.get());
    host->AssignFunction(high);
    auto *a = f.AddSeries(), *b = f.AddSeries(), *c = f.AddSeries();
    a->AddPointXY(0, 1);
    b->AddPointXY(0, 1);
    b->AddPointXY(1, -2);
    c->AddPointXY(0, 1);
    c->AddPointXY(1, -5);
    // Called directly with index 1, which the host would not reach: the first source has one
    // point, so the host gets only index 0. As a has no value there, the search starts from 0, and
    // neither -2 nor -5 is higher.
    EXPECT_EQ(high->ComputeAcrossSources({a, b, c}, 1), 0);
}

// Source and host both keep their values in X, so sums must land in X and positions in Y.
TEST(ChartFunctions, ResultsAreTurnedForSourcesAlongX)
{
    AxisChartFixture f;
    auto *source = f.AddSeries<THorizTestSeries>();
    // Values along X, positions along Y.
    source->AddPointXY(4, 0);
    source->AddPointXY(6, 1);
    source->AddPointXY(8, 2);
    source->AddPointXY(10, 3);
    auto *host = f.AddSeries<THorizTestSeries>();
    auto *sum = new TAddChartFunction(f.owner.get());
    sum->SetPeriod(2);
    sum->SetPeriodAlign(TFunctionPeriodAlign::paFirst);
    host->AssignFunction(sum);
    host->SetDataSource(source);
    // The pairs give 4 + 6 = 10 at position 0 and 8 + 10 = 18 at position 2, each written value
    // first.
    EXPECT_EQ(PointsOf(*host), (Points{{10, 0}, {18, 2}}));
    // The whole source on a host with its values along X: the value is the X, the middle position the Y.
    sum->SetPeriod(0);
    // 4 + 6 + 8 + 10 = 28, at (0 + 3) / 2 = 1.5. Changing the period was enough to recalculate the
    // host.
    EXPECT_EQ(PointsOf(*host), (Points{{28, 1.5}}));
}

TEST(ChartFunctions, TheValueSourceChoosesTheSourcesList)
{
    AxisChartFixture f;
    auto *source = f.AddSeries();
    // The list is created on the source series under a name, and the host later finds it there by
    // that name.
    auto *extra = new TChartValueList(source, QStringLiteral("Menge"));
    for (Integer i = 0; i < 3; ++i) {
        source->AddPointXY(i, 100);
        // Filled in step with the points, so entry i of the extra list belongs to point i.
        extra->AddValue(i + 1);
    }
    auto *host = f.AddSeries();
    host->AssignFunction(new TAddChartFunction(f.owner.get()));
    host->SetDataSource(source);
    EXPECT_EQ(PointsOf(*host), (Points{{1, 300}}));
    // The name is set on the host's main list but picks a list of the source. The sum changes from
    // 3 * 100 = 300 to 1 + 2 + 3 = 6, while the position stays at the middle X, 1.
    host->MainValueList()->SetValueSource(QStringLiteral("Menge"));
    EXPECT_EQ(PointsOf(*host), (Points{{1, 6}}));
}

TEST(ChartFunctions, DateRangesStepByTheCalendar)
{
    AxisChartFixture f;
    auto *source = f.AddSeries();
    // Marks X as dates, which makes range periods follow the calendar; the flag is passed on to
    // the host's X values as well.
    source->XValues()->SetDateTime(true);
    // From the 3rd: half months end on the 15th and on the 1st of the next month.
    const TDateTime days[] = {EncodeDate(2026, 1, 3), EncodeDate(2026, 1, 10), EncodeDate(2026, 1, 20),
                              EncodeDate(2026, 2, 5), EncodeDate(2026, 3, 2)};
    // Every value is 1, so each sum is the number of days that fell into the range.
    for (TDateTime day : days)
        source->AddPointXY(day, 1);
    auto *host = f.AddSeries();
    auto *sum = new TAddChartFunction(f.owner.get());
    sum->SetPeriodStyle(psRange);
    sum->SetPeriodAlign(TFunctionPeriodAlign::paFirst);
    // With date X values 15 stands for half a month, not 15 days: the second range starts on 15
    // January, where plain addition would give the 18th.
    sum->SetPeriod(15);
    host->AssignFunction(sum);
    host->SetDataSource(source);
    EXPECT_TRUE(host->XValues()->DateTime());
    // The 3rd and 10th of January make 2, the 20th makes 1 and 5 February makes 1. The half from
    // 15 February holds no day but keeps its point with 0, and 2 March falls in the last one.
    EXPECT_EQ(PointsOf(*host), (Points{{EncodeDate(2026, 1, 3), 2},
                                       {EncodeDate(2026, 1, 15), 1},
                                       {EncodeDate(2026, 2, 1), 1},
                                       {EncodeDate(2026, 2, 15), 0},
                                       {EncodeDate(2026, 3, 1), 1}}));
    // Calendar months.
    sum->SetPeriod(30);
    // A period of 30 moves to the first of the next month, so only the first range starts inside a
    // month. Adding 30 days to 3 January would give 2 February instead.
    EXPECT_EQ(PointsOf(*host),
              (Points{{EncodeDate(2026, 1, 3), 3}, {EncodeDate(2026, 2, 1), 1}, {EncodeDate(2026, 3, 1), 1}}));
}

TEST(ChartFunctions, APeriodTooSmallToMoveTheStartEndsTheCalculation)
{
    AxisChartFixture f;
    auto *source = f.AddSeries();
    source->AddPointXY(1e6, 1);
    source->AddPointXY(1e6 + 1, 2);
    auto *host = f.AddSeries();
    auto *sum = new TAddChartFunction(f.owner.get());
    sum->SetPeriodStyle(psRange);
    // Doubles near 1e6 are about 1e-10 apart, so adding 1e-12 leaves the range start where it was.
    // The calculation has to notice this, or it would loop without end.
    sum->SetPeriod(1e-12);
    host->AssignFunction(sum);
    host->SetDataSource(source);
    // It stops before writing a point, so the host stays empty rather than holding a partial
    // result.
    EXPECT_EQ(host->Count(), 0);
    // Without a chart the period is plain addition.
    TTestSeries loose(nullptr), looseSource(nullptr);
    Fill(&looseSource, {{0, 1}, {3, 2}, {25, 4}});
    auto *range = new TAddChartFunction(nullptr);
    range->SetPeriodStyle(psRange);
    range->SetPeriod(10);
    loose.AssignFunction(range);
    // These series are not linked through a data source, so the calculation is started by hand.
    // The ranges start at 0, 10 and 20, which makes three points, the middle one without source
    // values.
    loose.CopyValuesFrom(&looseSource);
    EXPECT_EQ(loose.Count(), 3);
}

// No call here asks for a recalculation; each setter must bring the host up to date by itself.
TEST(ChartFunctions, PeriodSettingsRecomputeAndANegativePeriodIsRefused)
{
    AxisChartFixture f;
    auto *source = f.AddSeries();
    Fill(source, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    auto *host = f.AddSeries();
    auto *sum = new TAddChartFunction(f.owner.get());
    host->AssignFunction(sum);
    host->SetDataSource(source);
    // The period starts at 0, so all four values are summed: 10 at (0 + 3) / 2 = 1.5.
    EXPECT_EQ(PointsOf(*host), (Points{{1.5, 10}}));
    sum->SetPeriod(2);
    EXPECT_EQ(PointsOf(*host), (Points{{0.5, 3}, {2.5, 7}}));
    sum->SetPeriodAlign(TFunctionPeriodAlign::paLast);
    EXPECT_EQ(PointsOf(*host), (Points{{1, 3}, {3, 7}}));
    try {
        // The exception is caught by hand because its message is compared too. FAIL is reached
        // only if the setter accepts the value.
        sum->SetPeriod(-1);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Function Period should be >= 0"));
    }
    // The check comes before the store, so a refused period leaves the old one in force.
    EXPECT_EQ(sum->Period(), 2);

    TAverageChartFunction copy(nullptr);
    // The settings carry over between different kinds of function, but the link to the host does
    // not: the copy stays without a series.
    copy.Assign(sum);
    EXPECT_EQ(copy.Period(), 2);
    EXPECT_EQ(copy.PeriodAlign(), TFunctionPeriodAlign::paLast);
    EXPECT_EQ(copy.PeriodStyle(), psNumPoints);
    EXPECT_EQ(copy.HostSeries(), nullptr);
}

// A function has one host at a time, and a series has one function, so attaching must update both
// series and the function's own link.
TEST(ChartFunctions, AttachingMovesTheFunctionToAnotherSeries)
{
    AxisChartFixture f;
    auto *source = f.AddSeries();
    Fill(source, {{0, 1}, {2, 5}});
    auto *first = f.AddSeries(), *second = f.AddSeries();
    first->SetDataSource(source);
    second->SetDataSource(source);
    auto *sum = new TAddChartFunction(f.owner.get());
    // Both series already have their source, so attaching calculates at once: 1 + 5 = 6 at the
    // middle of 0 and 2.
    sum->AttachToSeries(first);
    EXPECT_EQ(first->FunctionObject(), sum);
    EXPECT_EQ(PointsOf(*first), (Points{{1, 6}}));
    auto *previous = new THighChartFunction(f.owner.get());
    // The second series gets a function of its own first, to show that attaching replaces it.
    second->AssignFunction(previous);
    sum->AttachToSeries(second);
    EXPECT_EQ(first->FunctionObject(), nullptr);
    EXPECT_EQ(second->FunctionObject(), sum);
    EXPECT_EQ(sum->HostSeries(), second);
    // The 6 shows that the sum was recalculated here; the highest value left by the replaced
    // function would be 5.
    EXPECT_EQ(PointsOf(*second), (Points{{1, 6}}));
    // Attaching to the host again changes nothing.
    sum->AttachToSeries(second);
    EXPECT_EQ(second->FunctionObject(), sum);
}
