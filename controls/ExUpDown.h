// The spin edit's standard button: an up-down control that never holds a value of its own.
#pragma once

#include "platform/controls/UpDown.h"

class TExUpDown : public TCustomUpDown
{
public:
    explicit TExUpDown(TComponent *AOwner);
    // The width is always the narrow scroll-bar width.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
    // Every move of the position is a click up (positive) or down (negative), and the position goes back to 0.
    void PositionChanged(TUDBtnType Button) override;
};
