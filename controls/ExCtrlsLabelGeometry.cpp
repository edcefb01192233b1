// Where the shadowed label draws.
#include "controls/ExCtrlsLabelGeometry.h"

#include <algorithm>

namespace exlabel {

// Pure integer arithmetic for placing a label's text and its shadow; no function keeps state, and
// ShadowUnion builds on ShadowRect.
TRect ShadowRect(const TRect &text, TShadowPosition position, int size)
{
    int dx = 0;
    int dy = 0;
    switch (position) {
    case spLeftTop:
        dx = -size;
        dy = -size;
        break;
    case spLeftBottom:
        dx = -size;
        dy = size;
        break;
    case spRightBottom:
        dx = size;
        dy = size;
        break;
    case spRightTop:
        dx = size;
        dy = -size;
        break;
    }
    return OffsetRect(text, dx, dy);
}

TRect ShadowUnion(const TRect &text, TShadowPosition position, int size)
{
    const TRect shadow = ShadowRect(text, position, size);
    return RectUnion(text, shadow);
}

int VerticalShift(VerticalLayout layout, int controlHeight, int measuredBottom)
{
    switch (layout) {
    case LayoutTop:
        return 0;
    case LayoutCenter:
        // Height 40 and measured bottom 16 give a shift of 12; text taller than the control gives
        // a negative shift, which moves it up.
        return (controlHeight - measuredBottom) / 2;
    case LayoutBottom:
        return controlHeight - measuredBottom;
    }
    return 0;
}

int AutoSizeLeft(bool rightJustified, int oldLeft, int oldWidth, int newWidth)
{
    // Left 10 with the width going from 50 to 30 gives 30, so the right edge stays at 60.
    return rightJustified ? oldLeft + (oldWidth - newWidth) : oldLeft;
}

} // namespace exlabel
