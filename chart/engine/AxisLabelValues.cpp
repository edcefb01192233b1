// The values an axis labels.
#include "chart/engine/AxisLabelValues.h"

#include "chart/engine/AxisSteps.h"
#include "chart/engine/ScaleRounding.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

// Lists label values for a range. After SetRange and SetIncrement, Linear picks a start near the
// maximum and calls Down until it passes the minimum; Logarithmic needs only the range and
// multiplies upwards.
void TAxisLabelValues::SetRange(double Minimum, double Maximum)
{
    FMinimum = Minimum;
    FMaximum = Maximum;
}

void TAxisLabelValues::SetIncrement(double Increment, Integer StepIndex)
{
    FIncrement = Increment;
    FStepIndex = StepIndex;
}

double TAxisLabelValues::Down(double Value) const
{
    // Months differ in length, so subtracting a fixed number of days would drift off the 1st and
    // the 15th.
    if (FExactDates && FStepIndex >= 18 && FStepIndex <= 24)
        return StepCalendar(false, Value, FStepIndex);
    return Value - FIncrement;
}

std::vector<double> TAxisLabelValues::Linear() const
{
    std::vector<double> values;
    const double inc = FIncrement;
    // A step of 0 would never reach the minimum, and 10000 steps or more give no labels.
    if (inc <= 0 || std::fabs(FMaximum / inc) >= 2147483647.0 || std::fabs((FMaximum - FMinimum) / inc) >= 10000)
        return values;
    double value;
    if (FExactDates && FStepIndex >= 14 && FStepIndex < DateTimeStepCount)
        value = TruncDateToStep(FStepIndex, FMaximum);
    else if (FMinimum == FMaximum || !FRoundFirstLabel)
        value = FMaximum;
    else
        value = Int(FMaximum / inc) * inc;
    if (FLabelsOnAxis) {
        while (value > FMaximum)
            value = Down(value);
        while (value >= FMinimum) {
            values.push_back(value);
            value = Down(value);
        }
    } else {
        // Labels on the ends are left out: 0 to 100 by 25 gives 75, 50, 25.
        while (value >= FMaximum)
            value = Down(value);
        while (value > FMinimum) {
            values.push_back(value);
            value = Down(value);
        }
    }
    return values;
}

std::vector<double> TAxisLabelValues::Logarithmic(double Base, bool StartAtMinimum) const
{
    std::vector<double> values;
    // For base 10 a minimum of 20 starts at 10, which the loop skips; 50 starts at 100.
    double value = StartAtMinimum ? FMinimum : std::pow(Base, ScaleNearest(std::log(FMinimum) / std::log(Base)));
    while (value <= FMaximum) {
        if (value >= FMinimum)
            values.push_back(value);
        value *= Base;
    }
    return values;
}
