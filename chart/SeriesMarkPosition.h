// The place of one mark of a series on the chart.
#pragma once

#include "platform/rtl/Types.h"

// Where one mark sits; a mark moved by hand (Custom) keeps its place.
class TSeriesMarkPosition
{
public:
    TPoint ArrowStart;
    TPoint ArrowEnd;
    bool Custom = false;
    Integer Height = 0;
    TPoint TopLeft;
    Integer Width = 0;

    TRect Bounds() const { return {TopLeft.X, TopLeft.Y, TopLeft.X + Width, TopLeft.Y + Height}; }
    // The geometry, never Custom.
    void Assign(const TSeriesMarkPosition &Source);
};
