// Which values of a value axis get labels, computed without a window: from the top of the range down by the
// label step (by the calendar on an exact date axis), or by powers of the base on a logarithmic axis.
#pragma once

#include "platform/rtl/Types.h"

#include <vector>

class TAxisLabelValues
{
public:
    void SetRange(double Minimum, double Maximum);
    // The label step and its place in the date step table (DateTimeStepCount: none).
    void SetIncrement(double Increment, Integer StepIndex);
    // Dates start at a whole step and go by the calendar from the half month on.
    void SetExactDates(bool Value) { FExactDates = Value; }
    // The first label is a multiple of the step rather than the maximum.
    void SetRoundFirstLabel(bool Value) { FRoundFirstLabel = Value; }
    // Labels may stand on the range's ends.
    void SetLabelsOnAxis(bool Value) { FLabelsOnAxis = Value; }

    // From the top down; none when the step is too fine for the range.
    std::vector<double> Linear() const;
    // Powers of Base within the range from the bottom up, starting at the power nearest to the minimum, or at the
    // minimum itself when it had to be raised above 0.
    std::vector<double> Logarithmic(double Base, bool StartAtMinimum) const;

private:
    double Down(double Value) const;

    double FMinimum = 0, FMaximum = 0;
    double FIncrement = 0;
    Integer FStepIndex = 0;
    bool FExactDates = false;
    bool FRoundFirstLabel = true;
    bool FLabelsOnAxis = true;
};
