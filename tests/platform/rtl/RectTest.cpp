// Rectangle helpers at their edges: touching, disjoint, empty and crossed rectangles.
#include "platform/rtl/Types.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the global
// namespace and not move into the unnamed one below. With it a failed comparison shows the four
// edges instead of raw bytes.
void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

namespace {

// The intersection takes the larger left and top and the smaller right and bottom. For "apart"
// that gives max(0, 30) = 30, max(0, 40) = 40, min(10, 50) = 10 and min(10, 60) = 10, the crossed
// {30, 40, 10, 10}.
TEST(RectHelpers, IntersectionAndUnionAtTheEdges)
{
    struct Case
    {
        const char *name;
        TRect a;
        TRect b;
        TRect shared; // RectIntersection, edges left crossed when the rectangles miss each other
        // Right and bottom lie outside a rectangle: {10, 0, 10, 10} has width 0 and counts as
        // empty, although it is not crossed.
        bool sharedEmpty;
        TRect both; // RectUnion
    } cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, false, {0, 0, 15, 15}},
        {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, false, {0, 0, 10, 10}},
        {"touching at the right edge", {0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, true, {0, 0, 20, 10}},
        {"touching at a corner", {0, 0, 10, 10}, {10, 10, 20, 20}, {10, 10, 10, 10}, true, {0, 0, 20, 20}},
        {"apart", {0, 0, 10, 10}, {30, 40, 50, 60}, {30, 40, 10, 10}, true, {0, 0, 50, 60}},
        {"zero width inside", {0, 0, 10, 10}, {5, 2, 5, 8}, {5, 2, 5, 8}, true, {0, 0, 10, 10}},
        {"negative size", {0, 0, 10, 10}, {8, 8, 2, 2}, {8, 8, 2, 2}, true, {0, 0, 10, 10}},
        {"negative coordinates", {-20, -20, -5, -5}, {-10, -30, 0, -8}, {-10, -20, -5, -8}, false, {-20, -30, 0, -5}},
        // An empty rectangle far away still stretches the union: callers guard against it where that matters.
        {"empty far away", {0, 0, 10, 10}, {100, 100, 100, 100}, {100, 100, 10, 10}, true, {0, 0, 100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RectIntersection(c.a, c.b), c.shared);
        EXPECT_EQ(RectIntersection(c.b, c.a), c.shared);
        EXPECT_EQ(IsRectEmpty(c.shared), c.sharedEmpty);
        // The union takes the outermost edges without asking whether a rectangle is empty. {8, 8,
        // 2, 2} adds nothing only because its edges lie within 0 to 10.
        EXPECT_EQ(RectUnion(c.a, c.b), c.both);
        EXPECT_EQ(RectUnion(c.b, c.a), c.both);
    }
}

// Normalizing swaps left with right and top with bottom independently, so a rectangle crossed on
// one axis keeps the other as it was.
TEST(RectHelpers, NormalizeUncrossesAndOffsetMovesAsGiven)
{
    struct Case
    {
        const char *name;
        TRect given;
        TRect normalized;
        // Normalizing does not always cure emptiness: {5, 7, 1, 7} becomes {1, 7, 5, 7}, whose
        // height is still 0.
        bool empty; // IsRectEmpty of the given rectangle, before normalizing
    } cases[] = {
        {"already in order", {1, 2, 3, 4}, {1, 2, 3, 4}, false},
        {"drawn from the bottom right", {30, 40, 10, 20}, {10, 20, 30, 40}, true},
        {"crossed only horizontally", {30, 20, 10, 40}, {10, 20, 30, 40}, true},
        {"crossed only vertically", {10, 40, 30, 20}, {10, 20, 30, 40}, true},
        {"zero height", {5, 7, 1, 7}, {1, 7, 5, 7}, true},
        {"negative coordinates", {-1, -2, -30, -40}, {-30, -40, -1, -2}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NormalizedRect(c.given), c.normalized);
        EXPECT_EQ(IsRectEmpty(c.given), c.empty);
    }
    // The same offset goes to both edges of an axis: 30 - 7 = 23 and 10 - 7 = 3, 40 + 9 = 49 and
    // 20 + 9 = 29. The parentheses around the expected value keep the macro from splitting it at
    // its commas.
    EXPECT_EQ(OffsetRect({30, 40, 10, 20}, -7, 9), (TRect{23, 49, 3, 29})) << "a crossed rectangle stays crossed";
}

} // namespace
