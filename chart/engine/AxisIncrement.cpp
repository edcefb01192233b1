// The label step of an axis.
#include "chart/engine/AxisIncrement.h"

#include "chart/engine/AxisSteps.h"
#include "chart/engine/ScaleRounding.h"

#include <algorithm>
#include <cmath>

namespace {

// Finds the label step by growing a smallest step until the rounded label count fits. The setters
// come first; ForLabelSize turns a label's pixels into a count and passes it to ForLabelCount,
// which climbs either the number sequence or the date table.
constexpr double OneSecond = 1.0 / 86400;
constexpr double IntegerLimit = 2147483647.0;

} // namespace

void TAxisIncrement::SetScale(double Range, Integer LengthPixels)
{
    FRange = Range;
    FLengthPixels = LengthPixels;
}

double TAxisIncrement::ForLabelCount(Integer MaxLabels) const
{
    if (MaxLabels < 1)
        return FDateTime ? OneSecond : 1e-12;
    if (!FDateTime) {
        double step = FIncrement > 0 ? FIncrement : (std::fabs(FRange) < 1 ? 1e-12 : 1);
        if (FLabelsSeparation > 0) {
            // An infinite range would grow the step for ever.
            while (std::isfinite(step)) {
                const double labels = FRange / step;
                // The negated test also catches NaN and keeps ScaleNearest within Integer. Range
                // 100 with at most 10 labels goes 1, 2, 5, 10.
                if (!(std::fabs(labels) < IntegerLimit) || ScaleNearest(labels) > MaxLabels)
                    step = NextRoundStep(step);
                else
                    break;
            }
        }
        return std::max(step, 1e-12);
    }
    double step = std::max(FIncrement, OneSecond);
    if (FRange / step > 1000000)
        step = FRange * 0.000001;
    // NextDateStep stops at 365, so longer steps double, or the loop would not end.
    while (ScaleNearest(FRange / step) > MaxLabels)
        step = step < 365 ? NextDateStep(step) : 2 * step;
    return std::max(step, OneSecond);
}

double TAxisIncrement::ForLabelSize(Integer LabelSize) const
{
    Integer size = LabelSize;
    // Size 20 with separation 10 becomes 22; 220 pixels then hold 10 labels.
    if (FLabelsSeparation > 0)
        size += ScaleNearest(size * FLabelsSeparation * 0.01);
    if (size > 0)
        return ForLabelCount(ScaleNearest(FLengthPixels * 1.0 / size));
    return ForLabelCount(1);
}
