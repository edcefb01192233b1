/*
 * Docks items against the edges of a shrinking rectangle. AlignItems takes one alignment kind at a
 * time, sorts its visible items with InsertBefore, then has Position place each one and cut its
 * strip off the rectangle for the next. In a client area of 200 by 100, a top item 20 high and a
 * left item 50 wide leave (50, 20) to (200, 100).
 */
#include "platform/controls/AlignLayout.h"

namespace {

// Ties depend on the side: the strict test for top and left keeps the item already listed ahead,
// while bottom and right put the newcomer first.
bool InsertBefore(const TRect &c1, const TRect &c2, TAlign align)
{
    switch (align) {
    case alTop:
        return c1.Top < c2.Top;
    case alBottom:
        return c1.Bottom >= c2.Bottom;
    case alLeft:
        return c1.Left < c2.Left;
    case alRight:
        return c1.Right >= c2.Right;
    default:
        return false;
    }
}

void Position(TAlignItem &item, TAlign align, TRect &rect)
{
    Integer left = rect.Left;
    Integer top = rect.Top;
    Integer width = rect.Right - rect.Left;
    Integer height = rect.Bottom - rect.Top;
    switch (align) {
    case alTop:
        height = item.Bounds.Height();
        break;
    case alBottom:
        height = item.Bounds.Height();
        top = rect.Bottom - height;
        break;
    case alLeft:
        width = item.Bounds.Width();
        break;
    case alRight:
        width = item.Bounds.Width();
        left = rect.Right - width;
        break;
    default:
        break;
    }
    item.Bounds = Bounds(left, top, width, height);
    switch (align) {
    case alTop:
        rect.Top += height;
        break;
    case alBottom:
        rect.Bottom -= height;
        break;
    case alLeft:
        rect.Left += width;
        break;
    case alRight:
        rect.Right -= width;
        break;
    // alClient cuts nothing off, so several such items all receive the same remaining area.
    default:
        break;
    }
}

} // namespace

TRect AlignItems(std::vector<TAlignItem> &Items, TRect ClientRect, int Moving)
{
    std::vector<int> order;
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        order.clear();
        if (Moving >= 0 && Moving < int(Items.size()) && Items[Moving].Align == align && Items[Moving].Visible)
            order.push_back(Moving);
        for (int i = 0; i < int(Items.size()); ++i) {
            if (i == Moving || Items[i].Align != align || !Items[i].Visible)
                continue;
            std::size_t j = 0;
            while (j < order.size() && !InsertBefore(Items[i].Bounds, Items[order[j]].Bounds, align))
                ++j;
            order.insert(order.begin() + j, i);
        }
        // Placing waits until the whole kind is sorted, because Position overwrites the Bounds
        // that the sort compares.
        for (int i : order)
            Position(Items[i], align, ClientRect);
    }
    return ClientRect;
}
