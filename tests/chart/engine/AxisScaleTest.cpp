// The axis' arithmetic without a window: value to pixel and back, the label step and the calendar steps.
#include "chart/engine/AxisScale.h"
#include "chart/engine/AxisIncrement.h"
#include "chart/engine/AxisLabelValues.h"
#include "chart/engine/AxisSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// One second as a fraction of a day, the unit in which date steps are counted.
constexpr double Second = 1.0 / 86400;

// The tables fill this by position: minimum, maximum, inverted, logarithmic. The two flags are
// both bool, so swapping them here would still compile and would quietly change what the rows
// mean.
struct ScaleSetup
{
    double minimum, maximum;
    bool inverted = false;
    bool logarithmic = false;
};

// Pixels 50 .. 450: 400 long, the middle at 250.
TAxisScale MakeScale(const ScaleSetup &s, bool horizontal = true)
{
    TAxisScale scale;
    scale.SetRange(s.minimum, s.maximum);
    scale.SetPixels(50, 450);
    scale.SetInverted(s.inverted);
    scale.SetLogarithmic(s.logarithmic);
    // The direction matters for the way back from a pixel. XPixelOf and YPixelOf each name their
    // own, so ValueToPixel leaves this at its default and still asks for both.
    scale.SetHorizontal(horizontal);
    return scale;
}

} // namespace

// Asks one scale for both directions. Vertical pixels grow downwards while values grow upwards, so
// y mirrors x about 250 and x + y is 500 in each row.
TEST(AxisScaleEngine, ValueToPixel)
{
    struct Case
    {
        const char *name;
        ScaleSetup scale;
        double value;
        // Expected pixel along a horizontal and along a vertical axis. For 25 in 0 .. 100 the
        // offset is a quarter of 400, or 100 pixels: 50 + 100 = 150 across and 450 - 100 = 350
        // down.
        Integer x, y;
    };
    // Out of range is not clipped: 150 in 0 .. 100 is 600 pixels from the start, hence 650 and
    // -150. Only a result that no Integer can hold, or a range without length, falls back to the
    // middle at 250. On a logarithmic scale zero and negative values have no logarithm and go to
    // the end where the minimum lies, which is 450 across when inverted.
    const Case cases[] = {
        {"the minimum at the left and at the bottom", {0, 100, false, false}, 0, 50, 450},
        {"a quarter of the range", {0, 100, false, false}, 25, 150, 350},
        {"inverted runs from the other end", {0, 100, true, false}, 25, 350, 150},
        {"beyond the range lies beyond the ends", {0, 100, false, false}, 150, 650, -150},
        // 0.5 and 1.5 pixels: halves go to the even pixel.
        {"half a pixel rounds to even (down)", {0, 800, false, false}, 1, 50, 450},
        {"one and a half pixels rounds to even (up)", {0, 800, false, false}, 3, 52, 448},
        {"an empty range stands in the middle", {5, 5, false, false}, 7, 250, 250},
        {"a value past the integers stands in the middle", {0, 1, false, false}, 1e300, 250, 250},
        // ln 10 / ln 1000 of 400 pixels is 133.3.
        {"logarithmic: a third of the decades", {1, 1000, false, true}, 10, 183, 317},
        {"logarithmic inverted: two thirds", {1, 1000, true, true}, 10, 317, 183},
        {"logarithmic: zero and below at the minimum's end", {1, 1000, false, true}, 0, 50, 450},
        {"logarithmic inverted: zero at the other end", {1, 1000, true, true}, -5, 450, 50},
        {"logarithmic over one value stands in the middle", {10, 10, false, true}, 10, 250, 250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TAxisScale scale = MakeScale(c.scale);
        EXPECT_EQ(scale.XPixelOf(c.value), c.x);
        EXPECT_EQ(scale.YPixelOf(c.value), c.y);
    }
}

// The way back. One pixel comes in without saying whether it is an x or a y, so the direction set
// on the scale decides from which end it is counted.
TEST(AxisScaleEngine, PixelToValue)
{
    struct Case
    {
        const char *name;
        ScaleSetup scale;
        // Pixel 150 lies 100 past the start, which is 25 across. Read vertically it lies 300 above
        // the bottom at 450, which is 75. Inverting swaps the two answers.
        bool horizontal;
        Integer pixel;
        double value;
    };
    const Case cases[] = {
        {"horizontal grows to the right", {0, 100, false, false}, true, 150, 25},
        {"vertical grows upwards", {0, 100, false, false}, false, 150, 75},
        {"inverted horizontal", {0, 100, true, false}, true, 150, 75},
        {"inverted vertical", {0, 100, true, false}, false, 150, 25},
        {"logarithmic: the start is the minimum", {1, 1000, false, true}, true, 50, 1},
        {"logarithmic: the end is the maximum", {1, 1000, false, true}, true, 450, 1000},
        {"logarithmic vertical: the start is the maximum", {1, 1000, false, true}, false, 50, 1000},
        {"logarithmic: the middle is the geometric mean", {1, 1000, false, true}, true, 250, std::sqrt(1000.0)},
        {"logarithmic over one value gives the minimum", {10, 10, false, true}, true, 250, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with a tolerance, because the logarithmic rows pass through a logarithm and
        // back and need not return the exact double.
        EXPECT_NEAR(MakeScale(c.scale, c.horizontal).ValueAtPixel(c.pixel), c.value, 1e-9);
    }

    // Start and end are both 80, so there is no pixel length to divide by.
    TAxisScale none;
    none.SetRange(0, 100);
    none.SetPixels(80, 80);
    EXPECT_EQ(none.ValueAtPixel(80), 0) << "an axis without pixels maps every pixel to 0";
}

// The depth has no start and end of its own on the scale: its length is passed with the call, so
// the 50 .. 450 set by MakeScale does not enter the results.
TEST(AxisScaleEngine, DepthPixels)
{
    struct Case
    {
        const char *name;
        ScaleSetup scale;
        double value;
        // Counted from 0 over a depth of 100: 2.5 of 10 gives 25, inverted 100 - 25 = 75, and the
        // fallback to the middle is 50 here instead of 250.
        Integer pixel;
    };
    const Case cases[] = {
        {"a quarter of the depth", {0, 10, false, false}, 2.5, 25},
        {"inverted counts from the back", {0, 10, true, false}, 2.5, 75},
        {"an empty range stands in the middle", {3, 3, false, false}, 3, 50},
        {"a value past the integers stands in the middle", {0, 1, false, false}, 1e300, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeScale(c.scale).DepthPixelOf(c.value, 100), c.pixel);
    }
}

// The step grows until range divided by step is no more than the allowed labels. For 100 and ten
// labels, 1, 2 and 5 would give 100, 50 and 20 labels; 10 gives ten and is taken.
TEST(AxisIncrementEngine, StepForALabelCount)
{
    struct Case
    {
        const char *name;
        double range;
        // The axis' own increment, where 0 means none; the search then starts from 1 for numbers.
        // An own 30 gives about 3 labels and stays, an own 3 would give 33 and ends at 10.
        double increment;
        // Zero switches the search off: the step stays 1 although 100 labels are far more than the
        // ten allowed.
        Integer separation;
        bool dateTime;
        Integer maxLabels;
        double step;
    };
    // The date rows follow the same rule with other steps: 30 days by 3 make ten labels, and 3650
    // days by 365 would make ten where five are allowed, so the year doubles to 730.
    const Case cases[] = {
        {"1-2-5 until ten labels fit", 100, 0, 10, false, 10, 10},
        {"1-2-5 through the decades", 1000, 0, 10, false, 10, 100},
        {"the axis' own increment when it fits", 100, 30, 10, false, 10, 30},
        {"the own increment grows by the sequence", 100, 3, 10, false, 10, 10},
        {"no separation takes the step as it is", 100, 0, 0, false, 10, 1},
        {"no room for a label: the least number step", 100, 0, 10, false, 0, 1e-12},
        {"no room for a label: one second", 30, 0, 10, true, 0, Second},
        // 30 days from one second: a million labels at most, then the table up to 3 days.
        {"dates: the table until ten labels fit", 30, 0, 10, true, 10, 3},
        {"dates beyond a year double", 3650, 0, 10, true, 5, 730},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAxisIncrement increment;
        increment.SetScale(c.range, 400);
        increment.SetIncrement(c.increment);
        increment.SetLabelsSeparation(c.separation);
        increment.SetDateTime(c.dateTime);
        // The comparison is relative to the size of the numbers, so it is as strict for 1e-12 as
        // for 730.
        EXPECT_DOUBLE_EQ(increment.ForLabelCount(c.maxLabels), c.step);
    }

    // An infinite range divided by a finite step stays infinite, so the label count would never
    // drop to ten. The search has to stop by itself, and the step it returns is infinite too.
    TAxisIncrement infinite;
    infinite.SetScale(std::numeric_limits<double>::infinity(), 400);
    EXPECT_TRUE(std::isinf(infinite.ForLabelCount(10))) << "an infinite range ends instead of growing for ever";
}

// Turns a label's size into a count and then searches as for a count. With 9 labels allowed, a
// step of 10 would need 10, so the next one, 20, is taken with 5.
TEST(AxisIncrementEngine, StepForALabelSize)
{
    struct Case
    {
        const char *name;
        Integer labelSize;
        Integer separation;
        double step;
    };
    // A range of 100 along 400 pixels.
    const Case cases[] = {
        // 40 pixels and 10 % apart: 44, so 9 labels fit and 10 is too fine.
        {"labels with their separation", 40, 10, 20},
        {"labels without separation", 40, 0, 1},
        {"no label size: one label", 0, 10, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAxisIncrement increment;
        increment.SetScale(100, 400);
        increment.SetLabelsSeparation(c.separation);
        EXPECT_DOUBLE_EQ(increment.ForLabelSize(c.labelSize), c.step);
    }
}

// Steps of whole months land on the 1st, so the day of the start is dropped and 31 January cannot
// overflow February. A year's step keeps the day and shortens 29 February to the 28th when the
// target year has none.
TEST(AxisStepsEngine, CalendarSteps)
{
    struct Case
    {
        const char *name;
        bool up;
        TDateTime from;
        // Position in the table of date steps. The rows use 18 for half a month, 19 for one month,
        // 20 for two, 23 for six and 24 for a year.
        Integer stepIndex;
        TDateTime to;
    };
    // Months carry into the year: November 2024 plus two is month 13, January 2025, and March 2024
    // less six is September 2023.
    const Case cases[] = {
        {"half month: after the 15th to the 15th", true, EncodeDate(2024, 5, 20), 18, EncodeDate(2024, 5, 15)},
        {"half month: inside the first half to the 1st", true, EncodeDate(2024, 5, 10), 18, EncodeDate(2024, 5, 1)},
        {"half month up from the 1st", true, EncodeDate(2024, 5, 1), 18, EncodeDate(2024, 6, 15)},
        {"half month down from the 1st", false, EncodeDate(2024, 5, 1), 18, EncodeDate(2024, 4, 15)},
        {"a month up to the 1st", true, EncodeDate(2024, 1, 31), 19, EncodeDate(2024, 2, 1)},
        {"a month down over the year's start", false, EncodeDate(2024, 1, 31), 19, EncodeDate(2023, 12, 1)},
        {"two months up over the year's end", true, EncodeDate(2024, 11, 3), 20, EncodeDate(2025, 1, 1)},
        {"half a year down over the year's start", false, EncodeDate(2024, 3, 15), 23, EncodeDate(2023, 9, 1)},
        {"a year up from 29 February", true, EncodeDate(2024, 2, 29), 24, EncodeDate(2025, 2, 28)},
        {"a year down from 29 February", false, EncodeDate(2024, 2, 29), 24, EncodeDate(2023, 2, 28)},
        {"a year keeps the day", true, EncodeDate(2023, 7, 9), 24, EncodeDate(2024, 7, 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepCalendar(c.up, c.from, c.stepIndex), c.to);
    }
}

// Labels come out from the greatest to the smallest. The order of the expected vectors is part of
// the check.
TEST(AxisLabelValuesEngine, ValuesDownByTheStep)
{
    struct Case
    {
        const char *name;
        double minimum, maximum, increment;
        // The rows on plain numbers pass DateTimeStepCount; the date rows pass 19, the month step.
        Integer stepIndex;
        // With roundFirst the first label is the greatest multiple of the step within the range: 9
        // for a maximum of 10 and a step of 3. Without it the maximum itself starts the row. With
        // onAxis false, labels equal to the minimum or the maximum are left out.
        bool exactDates, roundFirst, onAxis;
        std::vector<double> values;
    };
    // In the middle of a month, so the two date rows differ: by the calendar the first label falls
    // back to 1 March, by plain days it stays on the 20th and goes on to 19 February and 20
    // January.
    const TDateTime march20 = EncodeDate(2024, 3, 20);
    const Case cases[] = {
        {"from a multiple of the step down to the minimum", 1, 10, 3, DateTimeStepCount, false, true, true, {9, 6, 3}},
        {"labels on both ends", 0, 10, 5, DateTimeStepCount, false, true, true, {10, 5, 0}},
        {"no labels on the ends", 0, 10, 5, DateTimeStepCount, false, true, false, {5}},
        {"the maximum first when not rounded", 1, 10, 3, DateTimeStepCount, false, false, true, {10, 7, 4, 1}},
        {"one value: the maximum alone", 5, 5, 1, DateTimeStepCount, false, true, true, {5}},
        {"a step too fine for the range: none", 0, 10000, 1, DateTimeStepCount, false, true, true, {}},
        {"no step: none", 0, 10, 0, DateTimeStepCount, false, true, true, {}},
        {"exact dates: whole months by the calendar",
         EncodeDate(2024, 1, 1),
         march20,
         30,
         19,
         true,
         true,
         true,
         {EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1), EncodeDate(2024, 1, 1)}},
        {"dates not exact: by 30 days from the maximum",
         EncodeDate(2024, 1, 1),
         march20,
         30,
         19,
         false,
         false,
         true,
         {march20, march20 - 30, march20 - 60}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAxisLabelValues values;
        values.SetRange(c.minimum, c.maximum);
        values.SetIncrement(c.increment, c.stepIndex);
        values.SetExactDates(c.exactDates);
        values.SetRoundFirstLabel(c.roundFirst);
        values.SetLabelsOnAxis(c.onAxis);
        // Exact equality holds because ranges and steps are whole numbers, which repeated
        // subtraction keeps exact in a double.
        EXPECT_EQ(values.Linear(), c.values);
    }
}

// These labels rise, unlike the linear ones. The exponent nearest to the minimum starts them:
// log10 of 5 is about 0.7, so 10 comes first; log10 of 20 is about 1.3, so 10 would come first
// again, but it lies below 20 and is dropped.
TEST(AxisLabelValuesEngine, PowersOfTheBase)
{
    struct Case
    {
        const char *name;
        double minimum, maximum, base;
        bool raised;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"powers of ten from the one nearest to the minimum", 5, 2000, 10, false, {10, 100, 1000}},
        {"a power below the minimum is no label", 20, 2000, 10, false, {100, 1000}},
        {"a raised minimum is the first label", 0.1, 1000, 10, true, {0.1, 1, 10, 100, 1000}},
        {"base two", 1, 20, 2, false, {1, 2, 4, 8, 16}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAxisLabelValues values;
        values.SetRange(c.minimum, c.maximum);
        EXPECT_EQ(values.Logarithmic(c.base, c.raised), c.values);
    }
}
