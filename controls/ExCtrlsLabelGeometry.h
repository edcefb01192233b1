// Where the shadowed label draws: the shadow's offset, the vertical placement and the auto-size edge.
#pragma once

#include "platform/rtl/Types.h"

enum TShadowPosition : Byte { spLeftTop, spLeftBottom, spRightBottom, spRightTop };

namespace exlabel {

// The rectangle the shadow copy of the text goes into.
TRect ShadowRect(const TRect &text, TShadowPosition position, int size);

// Union of the text and its shadow, what the label reports back as the drawn area.
TRect ShadowUnion(const TRect &text, TShadowPosition position, int size);

enum VerticalLayout : Byte { LayoutTop, LayoutCenter, LayoutBottom };

// How far the text moves down for a centred or bottom layout, given the control height and the bottom
// of the measured text.
int VerticalShift(VerticalLayout layout, int controlHeight, int measuredBottom);

// The left edge after auto-sizing: a right-justified label keeps its right edge.
int AutoSizeLeft(bool rightJustified, int oldLeft, int oldWidth, int newWidth);

} // namespace exlabel
