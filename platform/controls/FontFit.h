// Smaller type for a text too wide for its place: a figure cut at an edge loses its sign or its leading digits and
// reads as another figure, so cells and edits set it smaller instead. Plain arithmetic over a measure, no window.
#pragma once

#include "platform/rtl/Types.h"

#include <functional>

struct TFontFit
{
    // The font height to set the text in, signed as the font's own (negative: character height).
    Integer Height = 0;
    // False when even the smallest height allowed is too wide: Height is then that smallest one.
    bool Fits = false;
};

// The largest type from the font's own Height down to three fifths of it (smaller would no longer read well) in
// which the text is no wider than Room; WidthAt measures the text at a height.
TFontFit FitFontHeight(Integer Height, Integer Room, const std::function<Integer(Integer Height)> &WidthAt);
