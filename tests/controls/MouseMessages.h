// Left-button mouse messages sent straight to a control, the way the window system delivers them.
#pragma once

#include "platform/controls/Controls.h"

namespace controltest {

inline void Press(TControl *c, int x, int y)
{
    c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({x, y}));
}
inline void Move(TControl *c, int x, int y)
{
    c->Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam({x, y}));
}
inline void Release(TControl *c, int x, int y)
{
    c->Perform(WM_LBUTTONUP, 0, PointToLParam({x, y}));
}

} // namespace controltest
