// Where the legend's parts go: how many columns and rows fit at its side of the chart rectangle, the legend's
// rectangle, frame and shadow, each item's text and symbol, and the room left to the chart. Computed from the
// measured text widths and the font height, so it needs no canvas.
#pragma once

#include "platform/rtl/Types.h"

#include <vector>

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };

// The legend's own settings, in pixels and per cent as the legend keeps them.
struct TLegendLayoutOptions
{
    TLegendAlignment Alignment = laRight;
    // Symbol width in per cent of the text column.
    Integer ColorWidth = 12;
    // Left or right: the legend's top in per cent of the chart's height; top or bottom: the shift of the centred
    // legend in per cent of the free width.
    Integer TopPos = 10;
    Integer MaxNumRows = 10;
    Integer ShadowSize = 3;
    // The frame's width counts in the fit even when the frame is hidden; only a shown frame moves the legend.
    Integer FrameWidth = 1;
    bool FrameVisible = true;
    Integer FirstValue = 0;
    bool Inverted = false;
    bool ResizeChart = true;
    // 0: 3 per cent of the chart's width (left, right) or 4 per cent of its height (top, bottom).
    Integer HorizMargin = 0;
    Integer VertMargin = 0;
};

// The chart's rectangles as the legend finds them.
struct TLegendChartArea
{
    // Where axes and series go so far; the legend takes its room from it.
    TRect ChartRect;
    // The panel's drawing rectangle, which TopPos is measured in.
    TRect ChartBounds;
    Integer ChartWidth = 0;
    Integer ChartHeight = 0;
    Integer ChartXCenter = 0;
};

class TLegendLayout
{
public:
    void SetOptions(const TLegendLayoutOptions &Options) { FOptions = Options; }
    void SetChartArea(const TLegendChartArea &Area) { FArea = Area; }
    // The text widths of the items from FirstValue on (one per item to list) and the height of a text line.
    void SetItems(std::vector<Integer> TextWidths, Integer ItemHeight);
    void Calculate();

    // How many items of ItemSize pixels fit from Start on; never more than Total.
    static Integer FitCount(const TLegendChartArea &Area, bool Vertical, Integer FrameWidth, Integer Total,
                            Integer Start, Integer ItemSize);

    Integer Columns() const { return FColumns; }
    Integer Rows() const { return FRows; }
    Integer ColorWidthPixels() const { return FColorWidthPixels; }
    // The legend's rectangle before the chart's event may move it.
    const TRect &LegendRect() const { return FRect; }
    // How many places the legend has; 0 or less draws nothing.
    Integer Places() const { return FPlaces; }
    // How many items are drawn, and which item goes to place Place (0 is the first drawn).
    Integer DrawnCount() const;
    Integer ItemAtPlace(Integer Place) const;

    // The frame drawn around the legend at Legend, and its shadow (empty without a shadow).
    TRect FrameRect(const TRect &Legend) const;
    TRect ShadowRect(const TRect &Legend) const;
    // Where the text of place Place is written in the legend at Legend.
    TPoint TextPos(Integer Place, const TRect &Legend) const;
    // The symbol beside a text written at Text.
    TRect SymbolRect(const TPoint &Text) const;
    // The dividing line before a column of a top or bottom legend whose text is written at TextX.
    Integer DividerX(Integer TextX) const { return TextX - FColorWidthPixels - 8; }
    // The symbol's left of the first column, as the chart's position event receives it.
    Integer SymbolX() const { return FSymbolX; }
    // The chart rectangle ChartRect after the legend at Legend has taken its room and the margin.
    TRect ChartRectBeside(const TRect &Legend) const;

private:
    bool IsVertical() const { return FOptions.Alignment == laLeft || FOptions.Alignment == laRight; }
    Integer Total() const { return Integer(FWidths.size()); }
    // The widest of the first Count texts.
    Integer Widest(Integer Count) const;
    Integer Fit(Integer Start, Integer ItemSize) const;
    void LayColumns();

    TLegendLayoutOptions FOptions;
    TLegendChartArea FArea;
    std::vector<Integer> FWidths;
    Integer FItemHeight = 0;

    Integer FColumns = 0, FRows = 0;
    Integer FColorWidthPixels = 0;
    // The width of a text column (the widest text, plus 4 in a top or bottom legend).
    Integer FTextWidth = 0;
    TRect FRect;
    Integer FSymbolX = 0, FTextX = 0;
    Integer FPlaces = 0;
};
