// How far apart an axis' labels step, computed without a window: the 1-2-5 sequence for numbers, the step
// table for dates, grown until the labels fit.
#pragma once

#include "platform/rtl/Types.h"

class TAxisIncrement
{
public:
    // The scale's range and the axis' length in pixels.
    void SetScale(double Range, Integer LengthPixels);
    // The axis' own smallest step; 0 leaves it to the range.
    void SetIncrement(double Value) { FIncrement = Value; }
    // The room between two labels in per cent of a label's size; 0 takes the step as it is.
    void SetLabelsSeparation(Integer Percent) { FLabelsSeparation = Percent; }
    void SetDateTime(bool Value) { FDateTime = Value; }

    // The step that puts at most MaxLabels labels on the range.
    double ForLabelCount(Integer MaxLabels) const;
    // The step that keeps labels of LabelSize pixels apart by the separation.
    double ForLabelSize(Integer LabelSize) const;

private:
    double FRange = 0;
    Integer FLengthPixels = 0;
    double FIncrement = 0;
    Integer FLabelsSeparation = 10;
    bool FDateTime = false;
};
