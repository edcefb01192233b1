// The layout of one grid axis without a window: the edges the grid windows do not reach cheaply.
#include "platform/controls/GridAxis.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An axis of the given cell extents; cells past them have the extent 20, as a grid's default width serves there.
TGridAxisDrawInfo Axis(std::vector<Integer> extents, Integer fixed, Integer first, Integer lineWidth, Integer client)
{
    const Integer count = Integer(extents.size());
    return CalcGridAxis({.CellCount = count,
                         .FixedCount = fixed,
                         .FirstCell = first,
                         .LineWidth = lineWidth,
                         .ClientExtent = client,
                         .Extent = [extents = std::move(extents)](Integer i) {
                             return i >= 0 && size_t(i) < extents.size() ? extents[size_t(i)] : 20;
                         }});
}

// Five cells of 20 with lines of 1, one fixed, scrolled to cell 2, in 70 pixels: cell 0 at 0..20 with its line
// at 20, cell 2 at 21..41, cell 3 at 42..62, cell 4 from 63 cut at the edge.
TGridAxisDrawInfo Scrolled()
{
    return Axis({20, 20, 20, 20, 20}, 1, 2, 1, 70);
}

} // namespace

TEST(GridAxis, LaysOutFixedAndScrolledCells)
{
    struct Case
    {
        const char *name;
        TGridAxisDrawInfo axis;
        Integer fixedBoundary, gridBoundary, lastFull, fullVisBoundary;
    };
    const Case cases[] = {
        {"three cells of 20 with their lines fill 63 exactly", Axis({20, 20, 20}, 1, 1, 1, 63), 21, 63, 2, 63},
        {"a cell whose line alone is cut counts as whole", Axis({20, 20, 20}, 1, 1, 1, 62), 21, 63, 2, 63},
        {"a cell cut by the edge is not whole and the grid ends at the edge", Axis({20, 20, 20}, 1, 1, 1, 61), 21, 61,
         1, 42},
        {"without lines cells lie side by side", Axis({20, 20, 20}, 0, 0, 0, 45), 0, 45, 1, 40},
        {"wide lines", Axis({20, 20, 20}, 1, 1, 3, 100), 23, 69, 2, 69},
        {"cells scrolled out before the first one take no room", Axis({10, 20, 30, 40}, 1, 3, 1, 60), 11, 52, 3, 52},
        {"hidden cells take only what is left of their line", Axis({20, 0, -1, 20}, 0, 0, 1, 100), 0, 43, 3, 43},
        // The first scrolled cell stands as the last whole one even where nothing of it shows.
        {"no cells at all", Axis({}, 0, 0, 1, 50), 0, 0, 0, 0},
        {"every cell fixed", Axis({20, 20, 20}, 3, 3, 1, 100), 63, 63, 3, 63},
        {"a client narrower than the fixed cells", Axis({30, 30, 30}, 2, 2, 1, 40), 62, 40, 2, 62},
        {"a client of nothing", Axis({20, 20}, 0, 0, 1, 0), 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.axis.FixedBoundary, c.fixedBoundary);
        EXPECT_EQ(c.axis.GridBoundary, c.gridBoundary);
        EXPECT_EQ(c.axis.LastFullVisibleCell, c.lastFull);
        EXPECT_EQ(c.axis.FullVisBoundary, c.fullVisBoundary);
    }
}

TEST(GridAxis, FindsTheCellAtAPoint)
{
    struct Case
    {
        const char *name;
        TGridAxisDrawInfo axis;
        Integer pos, expected;
    };
    const Case cases[] = {
        {"inside the fixed cell", Scrolled(), 0, 0},
        {"on the fixed cell's line", Scrolled(), 20, 0},
        {"first pixel after the fixed part is the first scrolled cell", Scrolled(), 21, 2},
        {"on a scrolled cell's line", Scrolled(), 41, 2},
        {"in the cell cut at the edge", Scrolled(), 69, 4},
        {"past the client, still on the last cell", Scrolled(), 80, 4},
        {"past the last cell", Scrolled(), 84, -1},
        {"the line of a hidden cell belongs to it", Axis({20, 0, -1, 20}, 0, 0, 1, 100), 21, 1},
        {"a cell of -1 has no room, not even for its line", Axis({20, 0, -1, 20}, 0, 0, 1, 100), 22, 3},
        {"no cells at all", Axis({}, 0, 0, 1, 50), 5, -1},
        {"a fixed cell beyond a narrow client", Axis({30, 30, 30}, 2, 2, 1, 40), 45, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.axis.CellAt(c.pos), c.expected);
    }
}

TEST(GridAxis, SpansOfCellsAsFarAsTheyShow)
{
    struct Case
    {
        const char *name;
        TGridAxisDrawInfo axis;
        Integer first, last;
        bool shown;
        Integer start, stop;
    };
    const Case cases[] = {
        {"the fixed cell", Scrolled(), 0, 0, true, 0, 20},
        {"a scrolled cell without its line", Scrolled(), 2, 2, true, 21, 41},
        {"a cell scrolled out", Scrolled(), 1, 1, false, 0, 0},
        {"a range from a cell scrolled out starts at the first shown", Scrolled(), 1, 3, true, 21, 62},
        {"the last cell is cut at the client edge", Scrolled(), 4, 4, true, 63, 70},
        {"a whole line of cells ends at the client edge", Scrolled(), 0, 4, true, 0, 70},
        {"a cell past the last", Scrolled(), 5, 5, false, 0, 0},
        {"a reversed range", Scrolled(), 3, 2, false, 0, 0},
        {"a range past the last whole cell ends at the client edge", Axis({20, 20, 20, 20}, 0, 0, 1, 50), 0, 3, true, 0,
         50},
        {"the first cell of an axis without fixed cells", Axis({20, 20}, 0, 0, 0, 50), 0, 0, true, 0, 20},
        {"a range across a hidden first cell without lines", Axis({0, 20}, 0, 0, 0, 50), 0, 1, true, 0, 20},
        // Cell 2 ends at 62 with its line cut: cell 3 starts past the edge and does not show at all.
        {"a cell after one whose line alone is cut", Axis({20, 20, 20, 20, 20}, 1, 1, 1, 62), 3, 3, false, 0, 0},
        {"a range up to it ends at the edge", Axis({20, 20, 20, 20, 20}, 1, 1, 1, 62), 1, 3, true, 21, 62},
        {"a fixed cell beyond a narrow client", Axis({30, 30, 30, 30}, 3, 3, 1, 40), 2, 2, false, 0, 0},
        {"a scrolled cell behind fixed cells wider than the client", Axis({30, 30, 30}, 2, 2, 1, 40), 2, 2, false, 0,
         0},
        {"fixed cells into a narrow client end at its edge", Axis({30, 30, 30, 30}, 3, 3, 1, 40), 0, 2, true, 0, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Integer start = 0;
        Integer stop = 0;
        EXPECT_EQ(c.axis.CellSpan(c.first, c.last, start, stop), c.shown);
        if (c.shown) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(stop, c.stop);
        }
    }
}

TEST(GridAxis, ScrollsNoFurtherThanTheLastCellShownWhole)
{
    struct Case
    {
        const char *name;
        TGridAxisDrawInfo axis;
        Integer maxFirst, pageBack, pageForward;
    };
    const Case cases[] = {
        // 70 - 21 = 49 pixels for scrolled cells of 21: cells 3 and 4 fit, so 3 is the last first cell.
        {"cells of 20 after a fixed one", Axis({20, 20, 20, 20, 20}, 1, 4, 1, 70), 3, 1, 1},
        {"only a line cut still shows the last cell whole", Axis({20, 20, 20, 20, 20}, 1, 4, 1, 62), 3, 1, 1},
        {"at the start", Axis({20, 20, 20, 20, 20}, 1, 1, 1, 70), 3, 1, 1},
        {"without lines", Axis({20, 20, 20, 20, 20}, 0, 0, 0, 60), 2, 1, 2},
        // The hidden last cells are passed over: the last first cell is the one that shows cell 2 last.
        {"hidden cells at the end", Axis({20, 20, 20, 0, -1}, 0, 4, 1, 42), 1, 3, 1},
        {"a hidden first cell", Axis({0, 20, 20}, 0, 0, 1, 21), 2, 1, 1},
        {"a last cell wider than the client is its own first cell", Axis({20, 20, 90}, 1, 2, 1, 70), 2, 1, 1},
        {"a client narrower than the fixed cells", Axis({30, 30, 30, 30}, 2, 2, 1, 40), 3, 1, 1},
        {"every cell shows", Axis({20, 20, 20}, 1, 1, 1, 200), 1, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.axis.MaxFirstCell(), c.maxFirst);
        EXPECT_EQ(c.axis.PageBack(), c.pageBack);
        EXPECT_EQ(c.axis.PageForward(), c.pageForward);
    }
}

TEST(GridAxis, ScrollPositionsAndFirstCellsMapBothWays)
{
    // Thirty rows of 20 after a fixed one in 104 pixels: four fit, so rows 1 to 26 can be the top row.
    auto at = [](Integer first) { return Axis(std::vector<Integer>(30, 20), 1, first, 1, 104); };
    EXPECT_EQ(at(1).MaxFirstCell(), 26);
    struct Case
    {
        const char *name;
        Integer first, pos;
    };
    const Case cases[] = {{"top", 1, 0}, {"one row down", 2, 5}, {"middle", 14, 66}, {"bottom", 26, 127}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.first).ScrollPos(127), c.pos);
        EXPECT_EQ(at(1).FirstCellAtScrollPos(c.pos, 127), c.first);
    }
    // An axis whose cells all show cannot scroll: its thumb stays at the start.
    EXPECT_EQ(Axis({20, 20}, 1, 1, 1, 100).ScrollPos(127), 0);
    EXPECT_EQ(Axis({20, 20}, 1, 1, 1, 100).FirstCellAtScrollPos(127, 127), 1);
}

TEST(GridAxis, TheLineToSizeACellByIsFoundAFewPixelsAround)
{
    struct Case
    {
        const char *name;
        Integer pos, expected;
    };
    // Scrolled(): the lines after cells 2 and 3 stand at 41 and 62.
    const Case cases[] = {
        {"three pixels before the line", 38, 2},
        {"on the line", 41, 2},
        {"two pixels after the line", 43, 2},
        {"between the grab zones", 50, -1},
        {"the next line", 62, 3},
        {"the fixed cell's line cannot be dragged", 20, -1},
    };
    const TGridAxisDrawInfo axis = Scrolled();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(axis.SizingCellAt(c.pos), c.expected);
    }
}
