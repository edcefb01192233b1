// An axis as a scale: settings and their checks, the explicit and the automatic range, value-to-pixel
// mappings, the label increment for numbers and dates and calendar stepping.
#include "chart/ChartProcs.h"

#include "tests/chart/AxisChartTestSupport.h"

#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace charttest;

namespace {

// Date-times count in days, so a second is a fraction of 1.
constexpr double Second = 1.0 / 86400;

// An axis over Minimum .. Maximum along a chart rectangle of 400 x 200 at (50, 20).
struct ScaleFixture : AxisChartFixture
{
    // The base class is built before this member, so the chart is there to take the series, and
    // the constructor body can already use it.
    TChartSeries *series = AddSeries();
    explicit ScaleFixture(bool dateTime = false)
    {
        // The date-time flag belongs to the X values of the series; the bottom axis takes it from
        // there.
        series->XValues()->SetDateTime(dateTime);
        chart->SetChartRectangle({50, 20, 450, 220});
    }
    // Gives a bottom axis that can be measured without painting. The order matters: the range is
    // set first, then turned into the scale, then the pixel ends are taken from the chart
    // rectangle.
    TChartAxis &Bottom(double minimum, double maximum)
    {
        TChartAxis &axis = *chart->BottomAxis();
        axis.SetAxisRange(minimum, maximum);
        axis.AdjustRange();
        axis.CalcPixelRange();
        // The scale's date-time flag is taken when the axis lays out.
        TRect r = chart->ChartRect();
        // Works on a copy, so space reserved for labels does not shrink the chart rectangle that
        // the pixel checks count on.
        axis.ReserveSpace(r, false);
        return axis;
    }
};

} // namespace

TEST(AxisScale, ExplicitRange)
{
    ScaleFixture f;
    TChartAxis &axis = *f.chart->BottomAxis();
    // Bounds in the wrong order are swapped, and setting a range turns off the automatic flags of
    // both ends.
    axis.SetAxisRange(10, 5);
    EXPECT_EQ(axis.Minimum(), 5);
    EXPECT_EQ(axis.Maximum(), 10);
    EXPECT_FALSE(axis.Automatic());
    EXPECT_FALSE(axis.AutomaticMinimum());
    EXPECT_FALSE(axis.AutomaticMaximum());
    // Equal bounds are moved apart by 1e-10, so an explicit range is not empty.
    axis.SetAxisRange(3, 3);
    EXPECT_EQ(axis.Maximum(), 3 + 1e-10);

    // The automatic flags follow each other.
    axis.SetAutomaticMinimum(true);
    // The axis as a whole is automatic only while both ends are; setting the whole sets both.
    EXPECT_FALSE(axis.Automatic());
    axis.SetAutomaticMaximum(true);
    EXPECT_TRUE(axis.Automatic());
    axis.SetAutomaticMaximum(false);
    EXPECT_FALSE(axis.Automatic());
    axis.SetAutomatic(true);
    EXPECT_TRUE(axis.AutomaticMinimum());
    EXPECT_TRUE(axis.AutomaticMaximum());
}

TEST(AxisScale, SettingChecks)
{
    ScaleFixture f;
    // The -5 makes the automatic minimum of the left axis negative, which the logarithmic case
    // below needs in order to be refused.
    f.series->AddPointXY(1, -5);
    f.series->AddPointXY(2, 40);
    TChartAxis &axis = *f.chart->BottomAxis();
    TChartAxis &left = *f.chart->LeftAxis();
    // With 0 to 10 set, 11 and -1 are just outside the opposite bound.
    axis.SetAxisRange(0, 10);
    struct Case
    {
        const char *name;
        std::function<void()> set;
        QString message;
    };
    const Case cases[] = {
        {"minimum above the maximum", [&] { axis.SetMinimum(11); },
         QStringLiteral("Axis Minimum Value must be <= Maximum")},
        {"maximum below the minimum", [&] { axis.SetMaximum(-1); },
         QStringLiteral("Axis Maximum Value must be >= Minimum")},
        {"negative increment", [&] { axis.SetIncrement(-1); }, QStringLiteral("Axis increment must be >= 0")},
        {"logarithmic base 1", [&] { axis.SetLogarithmicBase(1); },
         QStringLiteral("Axis Logarithmic Base should be >= 2")},
        {"negative separation", [&] { axis.SetLabelsSeparation(-1); },
         QStringLiteral("Labels Separation % must be greater than 0")},
        {"labels angle 360", [&] { axis.SetLabelsAngle(360); },
         QStringLiteral("Axis Labels Angle must be between 0 and 359 degrees")},
        {"title angle -1", [&] { axis.Title().SetAngle(-1); },
         QStringLiteral("Axis Title Angle must be between 0 and 359 degrees")},
        {"logarithmic over a negative automatic minimum", [&] { left.SetLogarithmic(true); },
         QStringLiteral("Logarithmic Axis Min and Max values should be >= 0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.set();
            // Reached only when the setter accepts the value. It records a failure without
            // throwing, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const ChartException &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // A refused value leaves the old one in place: range, base, angle and linear scale are as they
    // were before the cases.
    EXPECT_EQ(axis.Minimum(), 0);
    EXPECT_EQ(axis.Maximum(), 10);
    EXPECT_EQ(axis.LogarithmicBase(), 10);
    EXPECT_EQ(axis.LabelsAngle(), 0);
    EXPECT_FALSE(left.Logarithmic());
    // 2 and 359 are the last accepted values next to the refused 1 and 360.
    axis.SetLogarithmicBase(2);
    EXPECT_EQ(axis.LogarithmicBase(), 2);
    axis.SetLabelsAngle(359);
    EXPECT_EQ(axis.LabelsAngle(), 359);

    // A minor tick count below 0 is none.
    axis.SetMinorTickCount(-3);
    EXPECT_EQ(axis.MinorTickCount(), 0);

    ScaleFixture dates(true);
    // The date is a positive number, so the logarithmic scale is refused because of the date-time
    // flag and not because of the sign.
    dates.series->AddPointXY(EncodeDate(1999, 1, 1), 1);
    try {
        dates.chart->BottomAxis()->SetLogarithmic(true);
        ADD_FAILURE() << "no exception";
    } catch (const AxisException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("DateTime Axis cannot be Logarithmic"));
    }
}

TEST(AxisScale, AutomaticRangeFromTheSeries)
{
    AxisChartFixture f;
    auto *a = f.AddSeries();
    auto *b = f.AddSeries();
    a->AddPointXY(1, 50);
    a->AddPointXY(4, -20);
    b->AddPointXY(-2, 10);
    b->AddPointXY(3, 75);
    auto *right = f.AddSeries();
    // Only the vertical axis is changed; the series stays on the bottom axis. Its X of 100
    // therefore stretches the bottom range while its Y of 1000 leaves the left one alone.
    right->SetVertAxis(aRightAxis);
    right->AddPointXY(100, 1000);
    struct Case
    {
        const char *name;
        TCustomChartAxis *axis;
        double minimum, maximum;
    };
    // The bottom minimum of -2 comes from the second series and the maximum of 100 from the third.
    // A single point gives equal ends, and they stay equal here, unlike those of an explicit
    // range; no series gives 0 to 0.
    const Case cases[] = {
        {"bottom: X of the series on it", f.chart->BottomAxis(), -2, 100},
        {"left: Y of the two series on it", f.chart->LeftAxis(), -20, 75},
        {"right: the one series on it", f.chart->RightAxis(), 1000, 1000},
        {"top: no series", f.chart->TopAxis(), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.axis->AdjustRange();
        EXPECT_EQ(c.axis->Minimum(), c.minimum);
        EXPECT_EQ(c.axis->Maximum(), c.maximum);
        EXPECT_EQ(c.axis->ScaleRange(), c.maximum - c.minimum);
    }
    // A fixed maximum stays while the minimum follows the data.
    TChartAxis &left = *f.chart->LeftAxis();
    // The flag has to be cleared before the range is adjusted, or the data would replace the 80.
    // With the second series inactive, the first alone would give -20 to 50; the minimum follows
    // it and the maximum stays.
    left.SetMaximum(80);
    left.SetAutomaticMaximum(false);
    b->SetActive(false);
    left.AdjustRange();
    EXPECT_EQ(left.Minimum(), -20);
    EXPECT_EQ(left.Maximum(), 80);
}

TEST(AxisScale, PixelsAndValues)
{
    ScaleFixture f;
    // 400 pixels for 100 units, so 4 pixels a unit, starting at 50.
    TChartAxis &bottom = f.Bottom(0, 100);
    EXPECT_EQ(bottom.StartPixel(), 50);
    EXPECT_EQ(bottom.EndPixel(), 450);
    EXPECT_EQ(bottom.CenterPixel(), 250);
    TChartAxis &left = *f.chart->LeftAxis();
    // 200 pixels for 10 units, so 20 a unit. Pixels grow downwards, so value 0 is at the bottom
    // edge, 220.
    left.SetAxisRange(0, 10);
    left.AdjustRange();
    left.CalcPixelRange();
    struct Case
    {
        const char *name;
        TChartAxis *axis;
        bool inverted;
        double value;
        Integer pixel;
    };
    // 25 is 100 pixels from the start, so 150, or 350 when inverted. 150 is past the maximum and
    // is not clamped: 50 + 600 = 650. On the left axis 2.5 is 50 pixels from the bottom, so 170,
    // or 70 from the top when inverted.
    const Case cases[] = {
        {"horizontal start", &bottom, false, 0, 50},
        {"horizontal quarter", &bottom, false, 25, 150},
        {"horizontal beyond the end", &bottom, false, 150, 650},
        {"horizontal inverted", &bottom, true, 25, 350},
        {"vertical bottom", &left, false, 0, 220},
        {"vertical 2.5 of 10", &left, false, 2.5, 170},
        {"vertical inverted", &left, true, 2.5, 70},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.axis->SetInverted(c.inverted);
        EXPECT_EQ(c.axis->PixelOf(c.value), c.pixel);
        // The way back must give the same value, also beyond the end and when inverted.
        EXPECT_DOUBLE_EQ(c.axis->ValueAtPixel(c.pixel), c.value);
        // The cases share two axes, so the direction is put back for the next one.
        c.axis->SetInverted(false);
    }
    // A huge value lands in the middle instead of overflowing.
    EXPECT_EQ(bottom.XPixelOf(1e300), 250);

    // 20 .. 80 per cent of a 500-pixel rectangle at x = 50.
    f.chart->SetChartRectangle({50, 20, 550, 220});
    // 20 per cent of 500 is 100 and 80 per cent is 400, so the axis runs from 150 to 450. The
    // pixel ends are computed again after the positions change.
    bottom.SetStartPosition(20);
    bottom.SetEndPosition(80);
    bottom.CalcPixelRange();
    EXPECT_EQ(bottom.StartPixel(), 150);
    EXPECT_EQ(bottom.EndPixel(), 450);

    // Margins widen the scale so they fit inside the axis.
    bottom.SetStartPosition(0);
    bottom.SetEndPosition(100);
    bottom.CalcPixelRange();
    // Needs the pixel length from the call before. Of 500 pixels, 50 at each side are margin,
    // which leaves 400 for 0 to 100, or 4 a unit; each margin is thus worth 12.5 units. The axis
    // keeps its pixels and only the scale grows, so value 0 moves from 50 to 100.
    bottom.AdjustRangeForMargins({50, 0, 50, 0});
    EXPECT_DOUBLE_EQ(bottom.ScaleMinimum(), -12.5);
    EXPECT_DOUBLE_EQ(bottom.ScaleMaximum(), 112.5);
    EXPECT_EQ(bottom.StartPixel(), 50);
    EXPECT_EQ(bottom.XPixelOf(0), 100);
}

TEST(AxisScale, LogarithmicAndDegenerateScales)
{
    ScaleFixture f;
    TChartAxis &bottom = f.Bottom(1, 10000);
    // 1 to 10000 is four decades over 400 pixels, so each takes 100, and 100 lies in the middle.
    bottom.SetLogarithmic(true);
    EXPECT_EQ(bottom.XPixelOf(1), 50);
    EXPECT_EQ(bottom.XPixelOf(100), 250);
    EXPECT_EQ(bottom.XPixelOf(10000), 450);
    EXPECT_EQ(bottom.XPixelOf(0), 50) << "no logarithm: the end of the minimum";
    // The ends must come back exactly; between them the power is subject to rounding, hence the
    // tolerance for the middle.
    EXPECT_EQ(bottom.ValueAtPixel(50), 1);
    EXPECT_EQ(bottom.ValueAtPixel(450), 10000);
    EXPECT_NEAR(bottom.ValueAtPixel(250), 100, 1e-9);
    // One decade from the end at 450 is 350, and the first pixel now stands for the maximum.
    bottom.SetInverted(true);
    EXPECT_EQ(bottom.XPixelOf(10), 350);
    EXPECT_EQ(bottom.ValueAtPixel(50), 10000);

    // A chart rectangle of no width: every pixel is the value 0, logarithmic or not, and nothing divides by 0.
    f.chart->SetChartRectangle({50, 20, 51, 220});
    // With the end position at 0 the end falls on the start, which gives a length of 0.
    bottom.SetEndPosition(0);
    bottom.CalcPixelRange();
    ASSERT_EQ(bottom.LengthPixels(), 0);
    EXPECT_EQ(bottom.ValueAtPixel(50), 0);
    EXPECT_EQ(bottom.ValueAtPixel(77), 0);
    // The linear mapping is a second path that must also cope with the length of 0.
    bottom.SetLogarithmic(false);
    EXPECT_EQ(bottom.ValueAtPixel(77), 0);

    // A range of 0 puts every value at the centre.
    f.chart->SetChartRectangle({50, 20, 450, 220});
    TChartAxis &top = *f.chart->TopAxis();
    // No series uses the top axis, so its automatic range is 0 to 0. With nothing to scale by, the
    // value 7 goes to the middle of 50 to 450, and every pixel maps back to the minimum.
    top.AdjustRange();
    top.CalcPixelRange();
    ASSERT_EQ(top.ScaleRange(), 0);
    EXPECT_EQ(top.XPixelOf(7), 250);
    EXPECT_EQ(top.ValueAtPixel(300), 0);
}

TEST(AxisScale, RoundStepsAndDateSteps)
{
    // The steps are 1, 2 and 5 in each decade. A value between two steps goes to the next larger
    // one: 3 to 5, 0.3 to 0.5, 70 to 100.
    const std::pair<double, double> round[] = {{1, 2},     {2, 5},   {5, 10},  {3, 5},
                                               {0.3, 0.5}, {10, 20}, {20, 50}, {70, 100}};
    for (auto [step, next] : round)
        EXPECT_DOUBLE_EQ(NextRoundStep(step), next) << step;
    struct DateCase
    {
        const char *name;
        double step;
        double next;
        Integer index;
    };
    // The index runs from 0 for a second to 24 for a year. 31.5 seconds is no step of its own and
    // gets 25, yet its next step is found. A year is its own next step, so a caller that needs
    // more has to grow it itself. Below a second the index is 0 and the next step is a year.
    const DateCase dates[] = {
        {"one second", Second, 5 * Second, 0},
        {"half a minute", 30 * Second, 60 * Second, 4},
        {"31.5 seconds", 31.5 * Second, 60 * Second, 25},
        {"one day", 1, 2, 14},
        {"a week", 7, 15, 17},
        {"half a year", 182, 365, 23},
        {"a year", 365, 365, 24},
        {"below a second", 0.1 * Second, 365, 0},
    };
    for (const DateCase &c : dates) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(NextDateStep(c.step), c.next);
        EXPECT_EQ(DateStepIndex(c.step), c.index);
    }
}

TEST(AxisScale, Increments)
{
    struct Case
    {
        const char *name;
        bool dateTime;
        double minimum, maximum, increment;
        Integer maxLabels;
        double expected;
    };
    // An increment of 0 means none is set. The step grows until range / step fits the label count:
    // 100 / 10 is 10 labels, too many for 7, while 100 / 20 is 5. A set increment is the starting
    // point, so 3 grows to 20 as well. For dates, 730 / 90 is about 8 and fits 10; 3650 days pass
    // a year and double, 365, 730, 1460. With room for no label the search does not run and the
    // smallest step is returned.
    const Case cases[] = {
        {"0 .. 100, 7 labels: 1, 2, 5, 10, 20", false, 0, 100, 0, 7, 20},
        {"0 .. 0.5, 5 labels climbs the decades from 1e-12", false, 0, 0.5, 0, 5, 0.1},
        {"a set increment that fits", false, 0, 100, 25, 7, 25},
        {"a set increment 3 grows 5, 10, 20", false, 0, 100, 3, 7, 20},
        {"no room: the smallest step", false, 0, 100, 0, 0, 1e-12},
        {"365 days, 20 labels", true, 0, 365, 0, 20, 30},
        {"two years by days, 10 labels", true, 0, 730, 1, 10, 90},
        {"ten years: doubling beyond a year", true, 0, 3650, 0, 4, 1460},
        {"dates without room: one second", true, 0, 10, 0, 0, Second},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScaleFixture f(c.dateTime);
        TChartAxis &axis = f.Bottom(c.minimum, c.maximum);
        axis.SetIncrement(c.increment);
        // The tolerance is relative because the expected steps range from 1e-12 to 1460.
        EXPECT_NEAR(axis.CalcIncrement(c.maxLabels), c.expected, c.expected * 1e-9);
    }

    // A range too large for a double ends the search at an infinite step instead of climbing for ever.
    ScaleFixture f;
    // The difference of 2e308 is beyond the largest double, so the range is infinite and no finite
    // step divides it into 10 labels. The assertion makes sure the case is really reached.
    TChartAxis &axis = f.Bottom(-1e308, 1e308);
    ASSERT_TRUE(std::isinf(axis.ScaleRange()));
    EXPECT_TRUE(std::isinf(axis.CalcIncrement(10)));
}

TEST(AxisScale, CalendarSteps)
{
    struct Case
    {
        const char *name;
        bool up;
        TDateTime from;
        Integer stepIndex;
        TDateTime to;
    };
    // Steps of whole months land on the 1st: 31 March goes down to 1 February, and 30 November
    // goes three months up to 1 February. Half months stop at the 15th and the 1st, crossing into
    // the month before when started on the 1st. A year keeps day and month where the date exists
    // and drops the time. A week subtracts 7 days and keeps the time.
    const Case cases[] = {
        {"a month down from 31 March", false, EncodeDate(1999, 3, 31), 19, EncodeDate(1999, 2, 1)},
        {"half a month down from the 20th", false, EncodeDate(1999, 3, 20), 18, EncodeDate(1999, 3, 15)},
        {"half a month down from the 10th", false, EncodeDate(1999, 3, 10), 18, EncodeDate(1999, 3, 1)},
        {"half a month down from the 1st", false, EncodeDate(1999, 3, 1), 18, EncodeDate(1999, 2, 15)},
        {"a month down from 10 January", false, EncodeDate(1999, 1, 10), 19, EncodeDate(1998, 12, 1)},
        {"six months down from May", false, EncodeDate(1999, 5, 3), 23, EncodeDate(1998, 11, 1)},
        {"three months up from November", true, EncodeDate(1999, 11, 30), 21, EncodeDate(2000, 2, 1)},
        {"a year down drops the time", false, EncodeDate(2000, 3, 29) + 0.5, 24, EncodeDate(1999, 3, 29)},
        {"a year from 29 February ends on the 28th", false, EncodeDate(2000, 2, 29), 24, EncodeDate(1999, 2, 28)},
        {"a week is plain arithmetic", false, EncodeDate(1999, 3, 10) + 0.25, 17, EncodeDate(1999, 3, 3) + 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScaleFixture f(true);
        TChartAxis &axis = f.Bottom(0, 1000);
        double value = c.from;
        // The value is changed in place. The index selects the calendar rule; the step in days
        // serves where plain arithmetic applies.
        axis.StepDateTime(c.up, value, DateTimeStep(c.stepIndex), c.stepIndex);
        // Comparing text to the minute ignores tiny rounding differences and shows readable dates
        // on failure.
        EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), value),
                  FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), c.to));
    }
    // Without exact date-times every step is plain arithmetic.
    ScaleFixture f(true);
    TChartAxis &axis = f.Bottom(0, 1000);
    axis.SetExactDateTime(false);
    double value = EncodeDate(1999, 3, 31);
    // 31 March less 30 days is 1 March; with exact date-times the same index led to 1 February
    // above.
    axis.StepDateTime(false, value, 30, 19);
    EXPECT_EQ(value, EncodeDate(1999, 3, 1));

    // Truncation goes back to the start of the step: the 15th or the 1st for half a month, 1
    // January for a year, midnight for a day. Three months go to the 1st of the date's own month,
    // not to the start of a quarter. The date in March 1899 is negative as a date-time and comes
    // back unchanged.
    const std::tuple<Integer, TDateTime, TDateTime> truncated[] = {
        {18, EncodeDate(1999, 3, 20) + 0.5, EncodeDate(1999, 3, 15)},
        {18, EncodeDate(1999, 3, 14), EncodeDate(1999, 3, 1)},
        {21, EncodeDate(1999, 3, 14), EncodeDate(1999, 3, 1)},
        {24, EncodeDate(1999, 3, 14), EncodeDate(1999, 1, 1)},
        {14, EncodeDate(1999, 3, 14) + 0.75, EncodeDate(1999, 3, 14)},
        {24, EncodeDate(1899, 3, 14) + 0.75, EncodeDate(1899, 3, 14) + 0.75},
    };
    for (auto [index, from, to] : truncated)
        EXPECT_EQ(TruncDateToStep(index, from), to) << index;
}
