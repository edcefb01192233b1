// Grid steps, offsets, snapping and stored button entries of the speed bar.
#include "controls/SpeedBarGeometry.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace speedbar;

namespace {

TEST(SpeedBarGrid, StepForButtonLength)
{
    struct Case
    {
        const char *name;
        int length, step;
    };
    // In each row the step divides the length, so buttons set side by side stay on the grid. The
    // cap of 8 seen at 40 does not bind everywhere: 85 gives 17 = 85 / 5.
    const Case cases[] = {
        {"small button", 24, 8},
        {"large button: capped at 8", 40, 8},
        {"25 has no divisor up to 8: 5 by search", 25, 5},
        // The search reaches 7 itself and no smaller divisor than 7 exists.
        {"prime length below 8 gives 1", 7, 1},
        {"prime length above 8 gives 1", 23, 1},
        {"main window buttons, 85 wide", 85, 17},
        {"length 9 gives 3", 9, 3},
        {"length 2 gives 1", 2, 1},
        {"length 1 gives 1", 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridStep(c.length), c.step);
    }
}

// The sum is 2 for raised buttons, plus the border width, plus the bevel width once for each bevel
// present. The third line gives 2 + 2 + 3 + 3 = 10.
TEST(SpeedBarGrid, MinimumOffset)
{
    EXPECT_EQ(MinimumOffset(false, 0, 1, true, false), 3) << "default raised bar";
    EXPECT_EQ(MinimumOffset(true, 0, 1, true, false), 1) << "flat buttons need no room";
    EXPECT_EQ(MinimumOffset(false, 2, 3, true, true), 10) << "border and both bevels";
    EXPECT_EQ(MinimumOffset(true, 0, 5, false, false), 0) << "bevel width without bevels";
}

TEST(SpeedBarGrid, Snapping)
{
    struct Case
    {
        const char *name;
        int position, offset, step, expected;
    };
    // Along the bar the nearest cell wins and an exact half goes to the even one: (23 - 3) / 8 =
    // 2.5 becomes 2, so 3 + 2 * 8 = 19.
    const Case along[] = {
        {"on a grid line", 19, 3, 8, 19},       {"rounds down below half", 13, 3, 8, 11},
        {"1.5 cells round to 2", 15, 3, 8, 19}, {"half a cell rounds to 0", 7, 3, 8, 3},
        {"2.5 cells round to 2", 23, 3, 8, 19}, {"above half rounds up", 48, 3, 8, 51},
    };
    for (const auto &c : along) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SnapAlong(c.position, c.offset, c.step), c.expected);
    }
    // Across the bar the row is rounded down: (48 - 3) / 23 is just under 2, so row 1, at 3 + 23 =
    // 26.
    const Case across[] = {
        {"first row", 25, 3, 23, 3},
        {"second row starts", 26, 3, 23, 26},
        {"near the end of the second row", 48, 3, 23, 26},
    };
    for (const auto &c : across) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SnapAcross(c.position, c.offset, c.step), c.expected);
    }
}

TEST(SpeedBarSections, UniqueCaption)
{
    QStringList present;
    // Captures the list by reference, so every call in the loop sees the captions added before it.
    const auto exists = [&](const QString &s) { return present.contains(s); };
    for (int i = 0; i < 3; ++i)
        present << UniqueSectionCaption(QStringLiteral("Datei"), exists);
    EXPECT_EQ(present, (QStringList{"Datei", "Datei (1)", "Datei (2)"}));
    // A number already in the caption is not counted up; the suffix is added to the whole text.
    EXPECT_EQ(UniqueSectionCaption(QStringLiteral("Datei (1)"), exists), QStringLiteral("Datei (1) (1)"));
}

TEST(SpeedBarLayoutEntry, Parse)
{
    struct Case
    {
        const char *name;
        const char *value;
        const char *item;
        // Empty means missing or unreadable, which a plain 0 could not express. A bad left does
        // not stop the top from being read.
        std::optional<int> left, top;
    };
    const Case cases[] = {
        {"as written", "btnNeu,10,20", "btnNeu", 10, 20},
        {"blanks and commas", "btnNeu, 10 ,  20", "btnNeu", 10, 20},
        {"negative numbers", "btnNeu,-4,7", "btnNeu", -4, 7},
        {"malformed left", "btnNeu,x1,20", "btnNeu", std::nullopt, 20},
        {"name only", "btnNeu", "btnNeu", std::nullopt, std::nullopt},
        {"empty", "", "", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ButtonEntry e = ParseButtonEntry(QString::fromUtf8(c.value));
        EXPECT_EQ(e.Name, QString::fromUtf8(c.item));
        EXPECT_EQ(e.Left, c.left);
        EXPECT_EQ(e.Top, c.top);
    }
}

} // namespace
