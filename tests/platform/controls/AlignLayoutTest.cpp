// The alignment rule on plain rectangles: which edge each aligned child takes and what is left.
#include "platform/controls/AlignLayout.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of layouts through AlignItems, which rewrites the items' bounds in place and
// returns the rectangle left over. Tops and bottoms take the full width first, lefts and rights
// then share the remaining height, and client items get the rest, whatever the order of the list.
struct AlignCase
{
    const char *name;
    std::vector<TAlignItem> items;
    // Index of the item being moved, or -1 for none. It goes first on a tie: with 1, the second of
    // two tops at 0 takes 0 to 30 and the first moves to 30.
    int moving;
    // Listed in the order of items, not of placement; hidden and unaligned items keep their
    // bounds.
    std::vector<TRect> expected;
    // Given as edges, not sizes, and may be inverted: a top of 80 and a bottom of 50 in a height
    // of 100 leave top 80 and bottom 50, a height of -30.
    TRect remaining;
};

TAlignItem Item(TAlign align, TRect bounds, bool visible = true)
{
    return {align, visible, bounds};
}

// Client rectangle 200 x 100 in every case.
const AlignCase kAlignCases[] = {
    {"top takes the full width at the top, keeping its height",
     {Item(alTop, Bounds(30, 40, 10, 20))},
     -1,
     {Bounds(0, 0, 200, 20)},
     Rect(0, 20, 200, 100)},
    {"client fills what top, bottom, left and right leave",
     {Item(alClient, Bounds(0, 0, 5, 5)), Item(alLeft, Bounds(0, 0, 30, 5)), Item(alBottom, Bounds(0, 0, 5, 10)),
      Item(alTop, Bounds(0, 0, 5, 15)), Item(alRight, Bounds(0, 0, 40, 5))},
     -1,
     {Bounds(30, 15, 130, 75), Bounds(0, 15, 30, 75), Bounds(0, 90, 200, 10), Bounds(0, 0, 200, 15),
      Bounds(160, 15, 40, 75)},
     Rect(30, 15, 160, 90)},
    {"two tops stack in the order of their current tops, not of the child list",
     {Item(alTop, Bounds(0, 50, 10, 10)), Item(alTop, Bounds(0, 5, 10, 20))},
     -1,
     {Bounds(0, 20, 200, 10), Bounds(0, 0, 200, 20)},
     Rect(0, 30, 200, 100)},
    {"two bottoms: the lower one is placed at the very bottom",
     {Item(alBottom, Bounds(0, 10, 10, 10)), Item(alBottom, Bounds(0, 80, 10, 15))},
     -1,
     {Bounds(0, 75, 200, 10), Bounds(0, 85, 200, 15)},
     Rect(0, 0, 200, 75)},
    {"two rights: the one further right stays outermost",
     {Item(alRight, Bounds(150, 0, 20, 10)), Item(alRight, Bounds(10, 0, 30, 10))},
     -1,
     {Bounds(180, 0, 20, 100), Bounds(150, 0, 30, 100)},
     Rect(0, 0, 150, 100)},
    {"equal tops keep the child order",
     {Item(alTop, Bounds(0, 0, 10, 10)), Item(alTop, Bounds(0, 0, 10, 30))},
     -1,
     {Bounds(0, 0, 200, 10), Bounds(0, 10, 200, 30)},
     Rect(0, 40, 200, 100)},
    {"the moved control wins a tie with a sibling at the same top",
     {Item(alTop, Bounds(0, 0, 10, 10)), Item(alTop, Bounds(0, 0, 10, 30))},
     1,
     {Bounds(0, 30, 200, 10), Bounds(0, 0, 200, 30)},
     Rect(0, 40, 200, 100)},
    {"hidden and unaligned children are left alone and take no room",
     {Item(alTop, Bounds(0, 0, 10, 10), false), Item(alNone, Bounds(7, 8, 9, 10)), Item(alClient, Bounds(0, 0, 1, 1))},
     -1,
     {Bounds(0, 0, 10, 10), Bounds(7, 8, 9, 10), Bounds(0, 0, 200, 100)},
     Rect(0, 0, 200, 100)},
    {"children taller than the room overflow and leave an inverted rectangle",
     {Item(alTop, Bounds(0, 0, 10, 80)), Item(alBottom, Bounds(0, 0, 10, 50)), Item(alClient, Bounds(0, 0, 1, 1))},
     -1,
     {Bounds(0, 0, 200, 80), Bounds(0, 50, 200, 50), Bounds(0, 80, 200, -30)},
     Rect(0, 80, 200, 50)},
};

} // namespace

TEST(AlignItems, PlacesAlignedChildrenInTurn)
{
    for (const auto &c : kAlignCases) {
        SCOPED_TRACE(c.name);
        // The table is const and AlignItems changes the bounds, so it works on a copy.
        std::vector<TAlignItem> items = c.items;
        TRect left = AlignItems(items, Rect(0, 0, 200, 100), c.moving);
        // Must hold before the loop, which uses the item index on the expected list too.
        ASSERT_EQ(items.size(), c.expected.size());
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].Bounds, c.expected[i]);
        }
        EXPECT_EQ(left, c.remaining);
    }
}
