// Smaller type for a text too wide for its place.
#include "platform/controls/FontFit.h"

#include <algorithm>

TFontFit FitFontHeight(Integer Height, Integer Room, const std::function<Integer(Integer Height)> &WidthAt)
{
    const Integer sign = Height < 0 ? -1 : 1;
    const Integer size = Height < 0 ? -Height : Height;
    // Three fifths rounded up, never below one pixel nor above the font's own size.
    const Integer smallest = std::min(size, std::max<Integer>(1, (size * 3 + 4) / 5));
    for (Integer h = size; h >= smallest; --h)
        if (WidthAt(sign * h) <= Room)
            return {sign * h, true};
    return {sign * smallest, false};
}
