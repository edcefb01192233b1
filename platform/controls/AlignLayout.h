// The alignment rule of windowed controls: aligned children take their edge of the client rectangle in turn.
#pragma once

#include "platform/rtl/Types.h"

#include <cstddef>
#include <vector>

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// One child as the alignment sees it. Bounds is read as the current position and receives the new one.
struct TAlignItem
{
    TAlign Align = alNone;
    bool Visible = true;
    TRect Bounds;
};

// Lays out the aligned items inside ClientRect: all alTop, then alBottom, alLeft, alRight and alClient.
// Within one kind the items keep the order of their positions (the topmost top-aligned first, the lowest
// bottom-aligned first, ...); Moving, when not -1, is the item whose move started this layout: it goes
// first among its kind so that a dragged control lands where it was dropped. Items are listed in the
// control's child order, which decides between equal positions. Returns the client rectangle that is left.
TRect AlignItems(std::vector<TAlignItem> &Items, TRect ClientRect, int Moving = -1);
