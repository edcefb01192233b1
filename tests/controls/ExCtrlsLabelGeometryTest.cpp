// Shadow offsets, vertical placement and the auto-size edge of the shadowed label.
#include "controls/ExCtrlsLabelGeometry.h"

#include <gtest/gtest.h>

using namespace exlabel;

namespace {

// The shadow is the text rectangle moved by size in both directions, with the sign chosen by the
// corner. For left top and size 2, 10 - 2 = 8 and 20 - 2 = 18.
TEST(LabelGeometry, ShadowOffsets)
{
    const TRect text{10, 20, 50, 35};
    struct Case
    {
        const char *name;
        TShadowPosition position;
        int size;
        // both is the smallest rectangle around text and shadow: right bottom with 3 keeps the
        // corner (10, 20) and grows to (53, 38).
        TRect shadow, both;
    };
    const Case cases[] = {
        {"left top", spLeftTop, 2, {8, 18, 48, 33}, {8, 18, 50, 35}},
        {"left bottom", spLeftBottom, 2, {8, 22, 48, 37}, {8, 20, 50, 37}},
        {"right bottom", spRightBottom, 3, {13, 23, 53, 38}, {10, 20, 53, 38}},
        {"right top", spRightTop, 1, {11, 19, 51, 34}, {10, 19, 51, 35}},
        {"size 0 coincides with the text", spRightBottom, 0, text, text},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShadowRect(text, c.position, c.size), c.shadow);
        EXPECT_EQ(ShadowUnion(text, c.position, c.size), c.both);
    }
}

TEST(LabelGeometry, VerticalShiftAndAutoSizeEdge)
{
    EXPECT_EQ(VerticalShift(LayoutTop, 40, 15), 0);
    EXPECT_EQ(VerticalShift(LayoutCenter, 40, 15), 12) << "half of 25 rounds toward zero";
    EXPECT_EQ(VerticalShift(LayoutBottom, 40, 15), 25);
    // (10 - 15) / 2 is cut to -2; rounding down would give -3.
    EXPECT_EQ(VerticalShift(LayoutCenter, 10, 15), -2) << "text taller than the label moves up";

    EXPECT_EQ(AutoSizeLeft(false, 100, 60, 90), 100);
    // 100 + 60 = 160 is the old right edge, so the new left is 160 - 90 = 70.
    EXPECT_EQ(AutoSizeLeft(true, 100, 60, 90), 70) << "right edge stays at 160";
}

} // namespace
