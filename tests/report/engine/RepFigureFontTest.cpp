// The font height at which a figure fits its control's width: the largest that fits, never below the smallest
// readable one, also when a hinted font does not widen evenly with its height. Widths are ten units a pixel of height
// unless a case says otherwise.
#include "report/engine/RepLabelLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct FigureHeightCase
{
    const char *name;
    Integer height, minHeight;
    Extended room;
    Integer expected;
};

const FigureHeightCase kFigureHeightCases[] = {
    {"a figure that fits keeps its font", 13, 7, 130, 13},
    {"one pixel too wide takes the next smaller height", 13, 7, 129, 12},
    {"half the room would be below the smallest height: the smallest", 13, 7, 65, 7},
    {"the largest height that fits, not a smaller one", 20, 5, 115, 11},
    {"no room at all: the smallest height, the figure whole", 13, 7, 0, 7},
    {"a font already at the smallest height stays", 7, 7, 10, 7},
};

TEST(RepFigureFont, LargestHeightThatFitsTheRoom)
{
    for (const auto &c : kFigureHeightCases) {
        SCOPED_TRACE(c.name);
        const auto widthAt = [](Integer height) { return 10.0L * height; };
        EXPECT_EQ(TRepLabelLayout::FigureFontHeight(c.height, c.minHeight, c.room, widthAt), c.expected);
    }
}

TEST(RepFigureFont, HintedWidthsThatDoNotScaleEvenlyStillFit)
{
    // A hinted font: some heights are wider than their neighbours above; the result fits and is the largest that
    // does.
    const std::map<Integer, Extended> widths{{13, 140}, {12, 121}, {11, 118}, {10, 99}, {9, 96}, {8, 80}, {7, 70}};
    const auto widthAt = [&](Integer height) { return widths.at(height); };
    EXPECT_EQ(TRepLabelLayout::FigureFontHeight(13, 7, 120, widthAt), 11);
    EXPECT_EQ(TRepLabelLayout::FigureFontHeight(13, 7, 100, widthAt), 10);
    EXPECT_EQ(TRepLabelLayout::FigureFontHeight(13, 7, 97, widthAt), 9);
}

} // namespace
