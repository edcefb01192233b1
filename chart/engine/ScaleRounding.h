// How the axis arithmetic rounds a scaled value to a whole pixel or count.
#pragma once

#include "platform/rtl/Rounding.h"
#include "platform/rtl/Types.h"

// nearest() of the scale: halves to the even neighbour.
inline Integer ScaleNearest(double Value)
{
    return Integer(Round(Value));
}
