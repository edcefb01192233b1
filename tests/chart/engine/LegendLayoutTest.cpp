// The legend's geometry on a chart rectangle of 300 x 200 pixels at (10, 20) inside a panel of 400 x 300, with
// text lines 10 pixels high: where the legend goes at each side, what fits, and where items, frame and shadow go.
#include "chart/engine/LegendLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TLegendChartArea Area(TRect ChartRect = {10, 20, 310, 220})
{
    return {ChartRect, {0, 0, 400, 300}, ChartRect.Width(), ChartRect.Height(), (ChartRect.Left + ChartRect.Right) / 2};
}

TLegendLayout Laid(const TLegendLayoutOptions &Options, std::vector<Integer> Widths,
                   const TLegendChartArea &Chart = Area())
{
    TLegendLayout layout;
    layout.SetOptions(Options);
    layout.SetChartArea(Chart);
    layout.SetItems(std::move(Widths), 10);
    layout.Calculate();
    return layout;
}

TLegendLayoutOptions Side(TLegendAlignment Alignment)
{
    TLegendLayoutOptions options;
    options.Alignment = Alignment;
    return options;
}

struct SideCase
{
    const char *name;
    TLegendLayoutOptions options;
    std::vector<Integer> widths;
    TLegendChartArea area;
    TRect legend;
    Integer columns, rows, colorWidthPixels, places;
    // The text of the last drawn item, its symbol, and the chart rectangle left beside the legend.
    TPoint lastText;
    TRect lastSymbol;
    TRect chartBeside;
};

TLegendLayoutOptions Options(TLegendAlignment Alignment, void (*Change)(TLegendLayoutOptions &))
{
    TLegendLayoutOptions options = Side(Alignment);
    Change(options);
    return options;
}

const std::vector<Integer> kThree{30, 50, 40};

} // namespace

TEST(LegendLayout, PlacesTheLegendAtEachSide)
{
    const SideCase cases[] = {
        // Top 10 % of 300; the symbol is 12 % of the widest text + 10 (7.2); the right edge keeps the frame
        // (1 + 1) and the shadow (3) inside the chart; the margin is 3 % of 300 (9).
        {"right: one column below TopPos, texts flush with the widest",
         Side(laRight),
         kThree,
         Area(),
         {238, 30, 305, 62},
         1,
         3,
         7,
         3,
         {253, 51},
         {242, 53, 249, 59},
         {10, 20, 229, 220}},
        {"left without a frame: starts at the chart's left",
         Options(laLeft, [](auto &o) { o.FrameVisible = false; }),
         kThree,
         Area(),
         {10, 30, 77, 62},
         1,
         3,
         7,
         3,
         {25, 51},
         {14, 53, 21, 59},
         {86, 20, 310, 220}},
        {"left at TopPos 0: at the top of the panel",
         Options(laLeft, [](auto &o) { o.TopPos = 0; }),
         kThree,
         Area(),
         {12, 0, 79, 32},
         1,
         3,
         7,
         3,
         {27, 21},
         {16, 23, 23, 29},
         {88, 20, 310, 220}},
        {"left, chart not resized: only the margin moves the chart's edge",
         Options(laLeft,
                 [](auto &o) {
                     o.ResizeChart = false;
                     o.HorizMargin = 5;
                 }),
         kThree,
         Area(),
         {12, 30, 79, 62},
         1,
         3,
         7,
         3,
         {27, 51},
         {16, 53, 23, 59},
         {15, 20, 310, 220}},
        // Only 12 lines fit below the top at 30 in a chart 135 high: (135 - 2 - 30 + 20) div 10.
        {"right with 25 items where 12 fit",
         Side(laRight),
         std::vector<Integer>(25, 20),
         Area({10, 20, 310, 155}),
         {271, 30, 305, 152},
         1,
         12,
         4,
         12,
         {283, 141},
         {275, 143, 279, 149},
         {10, 20, 262, 155}},
        // Columns of 54 + 6 + 8 fit four times in 300 - 2 - 8, three are needed; the row (206 with the shadows)
        // is centred on 160 and shifted by 10 % of the free 194 pixels; the margin is 4 % of 200 (8).
        {"top: one row of three, centred and shifted by TopPos",
         Side(laTop),
         kThree,
         Area(),
         {76, 22, 282, 34},
         3,
         1,
         6,
         3,
         {218, 23},
         {208, 25, 214, 31},
         {10, 45, 310, 220}},
        {"bottom: seven items in rows of five",
         Side(laBottom),
         std::vector<Integer>(7, 40),
         Area(),
         {33, 193, 311, 215},
         5,
         2,
         5,
         10,
         {99, 204},
         {90, 206, 95, 212},
         {10, 20, 310, 185}},
        {"bottom with one row at most",
         Options(laBottom, [](auto &o) { o.MaxNumRows = 1; }),
         std::vector<Integer>(7, 40),
         Area(),
         {33, 203, 311, 215},
         5,
         1,
         5,
         5,
         {258, 204},
         {249, 206, 254, 212},
         {10, 20, 310, 195}},
        // The empty row is still placed: centred on 35, shifted by 10 % of 400 - 14.
        {"top on a chart too narrow for one column lists nothing",
         Side(laTop),
         kThree,
         Area({10, 20, 60, 220}),
         {67, 22, 81, 24},
         0,
         0,
         6,
         0,
         {},
         {},
         {}},
    };
    for (const SideCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TLegendLayout layout = Laid(c.options, c.widths, c.area);
        EXPECT_EQ(layout.LegendRect(), c.legend);
        EXPECT_EQ(layout.Columns(), c.columns);
        EXPECT_EQ(layout.Rows(), c.rows);
        EXPECT_EQ(layout.ColorWidthPixels(), c.colorWidthPixels);
        EXPECT_EQ(layout.Places(), c.places);
        if (layout.Places() <= 0)
            continue;
        const TPoint last = layout.TextPos(layout.DrawnCount() - 1, c.legend);
        EXPECT_EQ(last, c.lastText);
        EXPECT_EQ(layout.SymbolRect(last), c.lastSymbol);
        EXPECT_EQ(layout.ChartRectBeside(c.legend), c.chartBeside);
    }
}

TEST(LegendLayout, ItemsFollowTheLegendWhereverItIsMoved)
{
    // The chart's event may move the legend; items keep their places relative to its top, the column steps stay.
    const TLegendLayout layout = Laid(Side(laBottom), std::vector<Integer>(7, 40));
    const TRect moved{0, 100, 278, 122};
    EXPECT_EQ(layout.TextPos(0, moved), (TPoint{46, 101}));
    EXPECT_EQ(layout.TextPos(4, moved), (TPoint{46 + 4 * 53, 101}));
    EXPECT_EQ(layout.TextPos(5, moved), (TPoint{46, 111}));
    EXPECT_EQ(layout.DividerX(layout.TextPos(1, moved).X), 46 + 53 - 5 - 8);
}

TEST(LegendLayout, DrawsTheItemsThatFitFromFirstValueOn)
{
    struct Case
    {
        const char *name;
        Integer firstValue;
        bool inverted;
        Integer items;
        std::vector<Integer> expected;
    };
    const Case cases[] = {
        {"all in order", 0, false, 3, {0, 1, 2}},
        {"from the third on", 2, false, 3, {2, 3, 4}},
        {"inverted: the last item on top", 2, true, 3, {4, 3, 2}},
        // 12 places; the last drawn item is counted from FirstValue.
        {"inverted with more than fit", 1, true, 25, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"nothing to list", 0, false, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLegendLayoutOptions options = Side(laRight);
        options.FirstValue = c.firstValue;
        options.Inverted = c.inverted;
        const TLegendLayout layout = Laid(options, std::vector<Integer>(size_t(c.items), 20), Area({10, 20, 310, 155}));
        std::vector<Integer> drawn;
        for (Integer p = 0; p < layout.DrawnCount(); ++p)
            drawn.push_back(layout.ItemAtPlace(p));
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST(LegendLayout, FrameAndShadow)
{
    struct Case
    {
        const char *name;
        Integer frameWidth;
        bool frameVisible;
        Integer shadowSize;
        TRect frame, shadow;
    };
    const TRect legend{100, 50, 200, 90};
    const Case cases[] = {
        {"thin frame", 1, true, 3, {99, 49, 201, 91}, {102, 52, 205, 95}},
        {"no frame: the shadow ends a pixel short of its size", 1, false, 3, legend, {103, 53, 202, 92}},
        // The shadow's far edges add half of the frame beyond its first pixel: 3 + 3 + 1.
        {"three pixel frame", 3, true, 3, {97, 47, 203, 93}, {100, 50, 210, 100}},
        {"no shadow", 1, true, 0, {99, 49, 201, 91}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TLegendLayoutOptions options;
        options.FrameWidth = c.frameWidth;
        options.FrameVisible = c.frameVisible;
        options.ShadowSize = c.shadowSize;
        const TLegendLayout layout = Laid(options, kThree);
        EXPECT_EQ(layout.FrameRect(legend), c.frame);
        EXPECT_EQ(layout.ShadowRect(legend), c.shadow);
    }
}

TEST(LegendLayout, HowManyFit)
{
    struct Case
    {
        const char *name;
        bool vertical;
        Integer frameWidth, total, start, itemSize, expected;
    };
    const Case cases[] = {
        // (200 - 2 - 30 + 20) div 10
        {"down the chart's height", true, 1, 100, 30, 10, 18},
        {"no more than there are", true, 1, 5, 30, 10, 5},
        {"a wide frame takes room twice", true, 10, 100, 30, 10, 17},
        {"start below the chart's bottom", true, 1, 100, 220, 10, 0},
        {"items without size", true, 1, 100, 30, 0, 0},
        // (300 - 2 - 8) div 68
        {"across the chart's width", false, 1, 100, 8, 68, 4},
        {"start beyond the chart's right", false, 1, 100, 310, 10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TLegendLayout::FitCount(Area(), c.vertical, c.frameWidth, c.total, c.start, c.itemSize), c.expected);
    }
}
