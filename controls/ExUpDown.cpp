// The spin edit's standard button.
#include "controls/ExUpDown.h"

#include "platform/controls/Screen.h"

#include <algorithm>

// Turns the moves of an up-down control into clicks: the range -1 to 1 leaves room for one move
// either way from the resting 0.
TExUpDown::TExUpDown(TComponent *AOwner) : TCustomUpDown(AOwner)
{
    SetOrientation(udVertical);
    SetMin(-1);
    SetMax(1);
    SetPosition(0);
    FWidth = std::min(GetSystemMetrics(SM_CXVSCROLL), 15);
}

void TExUpDown::SetBounds(Integer ALeft, Integer ATop, Integer, Integer AHeight)
{
    TCustomUpDown::SetBounds(ALeft, ATop, std::min(GetSystemMetrics(SM_CXVSCROLL), 15), AHeight);
}

void TExUpDown::PositionChanged(TUDBtnType)
{
    const SmallInt position = Position();
    // The direction is read before this reset wipes it.
    SetPosition(0);
    if (position != 0)
        Click(position > 0 ? btNext : btPrev);
}
