// The step table of date axes, the 1-2-5 sequence of number axes and truncating a date to a step.
#include "chart/engine/AxisSteps.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

// Supplies the steps that axis labels are spaced by and moves dates along them. NextRoundStep and
// NextDateStep enlarge a step, DateStepIndex turns a step in days into its table index, and
// TruncDateToStep and StepCalendar take that index to choose whole calendar units instead of day
// counts. The case numbers in both switches are positions in the table, so a change to the table
// must be carried into them.
constexpr double OneSecond = 1.0 / 86400;

// Ascending order is required: NextDateStep takes the first entry from the top that is not above
// the step. Index 14 is one day, 18 the half month, 24 the year.
constexpr double kDateTimeSteps[DateTimeStepCount] = {1 * OneSecond,
                                                      5 * OneSecond,
                                                      10 * OneSecond,
                                                      15 * OneSecond,
                                                      30 * OneSecond,
                                                      60 * OneSecond,
                                                      300 * OneSecond,
                                                      600 * OneSecond,
                                                      900 * OneSecond,
                                                      1800 * OneSecond,
                                                      1.0 / 24,
                                                      2.0 / 24,
                                                      6.0 / 24,
                                                      12.0 / 24,
                                                      1,
                                                      2,
                                                      3,
                                                      7,
                                                      15,
                                                      30,
                                                      60,
                                                      90,
                                                      120,
                                                      182,
                                                      365};

} // namespace

double DateTimeStep(Integer Index)
{
    return Index >= 0 && Index < DateTimeStepCount ? kDateTimeSteps[Index] : 0;
}

double NextRoundStep(double Step)
{
    // Brings the step into 1 to 10 and scales the result back: 30 becomes 3, then 5, then 50.
    if (Step >= 10)
        return 10 * NextRoundStep(Step * 0.1);
    if (Step < 1)
        return NextRoundStep(10 * Step) * 0.1;
    if (Step < 2)
        return 2;
    if (Step < 5)
        return 5;
    return 10;
}

double NextDateStep(double Step)
{
    // Starts one below the last entry so that i + 1 exists: a step of 10 days passes 15 and stops
    // at 7, giving 15.
    for (Integer i = DateTimeStepCount - 2; i >= 0; --i)
        if (Step >= kDateTimeSteps[i])
            return kDateTimeSteps[i + 1];
    return kDateTimeSteps[DateTimeStepCount - 1];
}

Integer DateStepIndex(double Step)
{
    // Entries lie at least four seconds apart, so the tolerance of a second absorbs rounding and
    // matches one at most.
    for (Integer i = DateTimeStepCount - 1; i >= 0; --i)
        if (std::fabs(kDateTimeSteps[i] - Step) < OneSecond)
            return i;
    return DateTimeStepCount;
}

TDateTime TruncDateToStep(Integer StepIndex, TDateTime Value)
{
    if (Value <= EncodeDate(1900, 1, 1))
        return Value;
    Word year, month, day;
    DecodeDate(Value, year, month, day);
    switch (StepIndex) {
    case 18:
        day = day >= 15 ? 15 : 1;
        break;
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
        day = 1;
        break;
    case 24:
        day = 1;
        month = 1;
        break;
    default:
        break;
    }
    // Rebuilding the date drops the time of day, even for steps that leave the day alone.
    return EncodeDate(year, month, day);
}

TDateTime StepCalendar(bool Up, TDateTime Value, Integer StepIndex)
{
    Word year, month, day;
    DecodeDate(Value, year, month, day);
    auto stepMonths = [&](Integer n) {
        day = 1;
        if (Up) {
            month += n;
            if (month > 12) {
                ++year;
                month -= 12;
            }
        } else if (n < month) {
            month -= n;
        } else {
            // Going back past January borrows a year: February less 3 months is 12 - (3 - 2),
            // November.
            --year;
            month = 12 - (n - month);
        }
    };
    switch (StepIndex) {
    // Downwards, the 20th gives the 15th, the 15th the 1st, and the 1st the 15th of the month
    // before.
    case 18:
        if (day > 15) {
            day = 15;
        } else if (day >= 2) {
            day = 1;
        } else {
            stepMonths(1);
            day = 15;
        }
        break;
    case 19:
        stepMonths(1);
        break;
    case 20:
        stepMonths(2);
        break;
    case 21:
        stepMonths(3);
        break;
    case 22:
        stepMonths(4);
        break;
    case 23:
        stepMonths(6);
        break;
    case 24:
        year = Up ? year + 1 : year - 1;
        // 29 February steps to the 28th of a year without it, instead of failing to make a date. A year the
        // calendar does not have counts no days and fails in EncodeDate like any other.
        day = Word(std::min<Integer>(day, QDate(year, month, 1).daysInMonth()));
        break;
    default:
        break;
    }
    return EncodeDate(year, month, day);
}
