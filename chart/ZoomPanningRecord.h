// The state of a zoom rectangle or of a scroll by mouse on a chart panel.
#pragma once

#include "platform/classes/Classes.h"

// The state of a zoom rectangle or of a scroll by mouse.
class TZoomPanningRecord : public TObject
{
public:
    bool Active = false;
    Integer X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    void Activate(Integer X, Integer Y);
    // Orders the corners: X0 <= X1, Y0 <= Y1.
    void Check();
};
