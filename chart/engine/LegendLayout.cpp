// The legend's geometry; the legend measures its texts and draws what this decides.
#include "chart/engine/LegendLayout.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>

// Computes where a legend, its texts and its colour symbols go. Calculate must run after the
// items, area and options are set: it works out how many rows and columns fit, then the rectangle
// and the first item's X positions. DrawnCount, TextPos and SymbolRect read those results, and
// ChartRectBeside returns the chart area left over once the legend has its place. TextPos takes
// only the top from the rectangle it is given; its X comes from Calculate.
void TLegendLayout::SetItems(std::vector<Integer> TextWidths, Integer ItemHeight)
{
    FWidths = std::move(TextWidths);
    FItemHeight = ItemHeight;
}

Integer TLegendLayout::FitCount(const TLegendChartArea &Area, bool Vertical, Integer FrameWidth, Integer Total,
                                Integer Start, Integer ItemSize)
{
    const TRect &area = Area.ChartRect;
    Integer fit = 0;
    if (Vertical) {
        // A start beyond the edge or a size below 1 fits nothing, which also guards the division.
        // Height 300, frame 1, start 20, top 10 and size 14 give 288 / 14, so 20 items.
        if (area.Bottom > Start && ItemSize >= 1)
            fit = (Area.ChartHeight - 2 * FrameWidth - Start + area.Top) / ItemSize;
    } else if (area.Right > Start && ItemSize >= 1) {
        fit = (Area.ChartWidth - 2 * FrameWidth - Start) / ItemSize;
    }
    return std::max(0, std::min(fit, Total));
}

Integer TLegendLayout::Fit(Integer Start, Integer ItemSize) const
{
    return FitCount(FArea, IsVertical(), FOptions.FrameWidth, Total(), Start, ItemSize);
}

Integer TLegendLayout::Widest(Integer Count) const
{
    Integer widest = 0;
    for (Integer i = 0; i < std::min(Count, Total()); ++i)
        widest = std::max(widest, FWidths[size_t(i)]);
    return widest;
}

void TLegendLayout::LayColumns()
{
    FTextWidth = Widest(Total()) + 4;
    FColumns = Fit(8, FTextWidth + FColorWidthPixels + 8);
    FRows = 0;
    // A partly filled row counts: 7 items in 3 columns need 3 rows, unless MaxNumRows is less.
    if (FColumns >= 1)
        FRows = std::min(Total() / FColumns + (Total() % FColumns != 0 ? 1 : 0), FOptions.MaxNumRows);
}

void TLegendLayout::Calculate()
{
    const TLegendLayoutOptions &o = FOptions;
    const TRect &area = FArea.ChartRect;
    const TRect &bounds = FArea.ChartBounds;
    const Integer frame = o.FrameVisible ? o.FrameWidth + 1 : 0;
    // LayColumns needs this width before it can count columns; the left and right cases replace it
    // later.
    FColorWidthPixels = Integer(Round(o.ColorWidth * (Widest(Total()) + 4) * 0.01));
    FTextWidth = 0;
    FRect = {};

    switch (o.Alignment) {
    case laTop:
        FRect.Top = area.Top + frame;
        LayColumns();
        FRect.Bottom = FRect.Top + 2 + FRows * FItemHeight;
        break;
    case laBottom:
        FRect.Bottom = area.Bottom - o.ShadowSize - frame;
        LayColumns();
        FRect.Top = FRect.Bottom - 2 - FRows * FItemHeight;
        break;
    case laLeft:
    case laRight:
        FRect.Top = Integer(Round(o.TopPos * (bounds.Bottom - bounds.Top) * 0.01)) + bounds.Top;
        FColumns = 1;
        FRows = Fit(FRect.Top, FItemHeight);
        FRect.Bottom = FRect.Top + 2 + FRows * FItemHeight;
        break;
    }

    // The sides come second because at the left and right only the texts of the rows that fit
    // decide the width.
    switch (o.Alignment) {
    case laLeft:
        FTextWidth = Widest(FRows);
        FRect.Left = area.Left + frame;
        FSymbolX = FRect.Left + 4;
        // Text width 50 and ColorWidth 30 give 60 * 0.3 = 18 pixels, so the text begins 26 right
        // of FRect.Left.
        FColorWidthPixels = Integer(Round((FTextWidth + 10) * o.ColorWidth * 0.01));
        FTextX = FSymbolX + FColorWidthPixels + 4;
        FRect.Right = FTextX + FTextWidth + 2;
        FPlaces = FRows;
        break;
    case laRight:
        FTextWidth = Widest(FRows);
        FRect.Right = area.Right - frame - o.ShadowSize;
        FTextX = FRect.Right - FTextWidth - 2;
        FColorWidthPixels = Integer(Round((FTextWidth + 10) * o.ColorWidth * 0.01));
        FSymbolX = FTextX - FColorWidthPixels - 4;
        FRect.Left = FSymbolX - 4;
        FPlaces = FRows;
        break;
    case laTop:
    case laBottom: {
        const Integer rowWidth = (FColorWidthPixels + FTextWidth + 4) * FColumns + 8;
        const Integer width = std::min(FArea.ChartWidth, rowWidth + 2 * o.ShadowSize);
        // TopPos is here a share of the free width, added to the centred position: bounds 400
        // wide, width 200 and TopPos 10 shift by 20.
        const Integer shift = Integer(Round(o.TopPos * ((bounds.Right - bounds.Left) - width) * 0.01));
        FRect.Left = FArea.ChartXCenter - width / 2 + shift;
        FRect.Right = FArea.ChartXCenter + width / 2 + shift;
        FSymbolX = FRect.Left + 4;
        FTextX = FSymbolX + FColorWidthPixels + 4;
        FPlaces = FColumns * FRows;
        break;
    }
    }
}

Integer TLegendLayout::DrawnCount() const
{
    // The last row may have empty places.
    return std::max(0, std::min(Total(), FPlaces));
}

Integer TLegendLayout::ItemAtPlace(Integer Place) const
{
    // The last item is counted from FirstValue, not from 0.
    const Integer last = FOptions.FirstValue + DrawnCount() - 1;
    // With FirstValue 5 and 4 drawn, inverted place 0 shows item 8 and place 3 item 5.
    return FOptions.Inverted ? last - Place : FOptions.FirstValue + Place;
}

TRect TLegendLayout::FrameRect(const TRect &Legend) const
{
    if (!FOptions.FrameVisible)
        return Legend;
    const Integer fw = FOptions.FrameWidth;
    return {Legend.Left - fw, Legend.Top - fw, Legend.Right + fw, Legend.Bottom + fw};
}

TRect TLegendLayout::ShadowRect(const TRect &Legend) const
{
    const Integer size = FOptions.ShadowSize;
    if (size <= 0)
        return {};
    const Integer fw = FOptions.FrameWidth;
    // With size 3 and frame 1 the right and bottom move by 4, the left and top by 3.
    const Integer offset = FOptions.FrameVisible ? size + fw + (fw - 1) / 2 : size - 1;
    const TRect box = FrameRect(Legend);
    return {box.Left + size, box.Top + size, box.Right + offset, box.Bottom + offset};
}

TPoint TLegendLayout::TextPos(Integer Place, const TRect &Legend) const
{
    TPoint at{FTextX, Legend.Top + 1};
    if (IsVertical()) {
        at.Y += Place * FItemHeight;
    } else {
        // Items fill row by row: with 3 columns, place 4 is in the second row, second column.
        at.Y += (Place / FColumns) * FItemHeight;
        at.X += (Place % FColumns) * (FTextWidth + FColorWidthPixels + 4);
    }
    return at;
}

TRect TLegendLayout::SymbolRect(const TPoint &Text) const
{
    // Steps back from the text by the gap of 4 that Calculate put between symbol and text.
    return {Text.X - 4 - FColorWidthPixels, Text.Y + 2, Text.X - 4, Text.Y + FItemHeight - 2};
}

TRect TLegendLayout::ChartRectBeside(const TRect &Legend) const
{
    const TLegendLayoutOptions &o = FOptions;
    TRect chart = FArea.ChartRect;
    // A margin of 0 means 3 per cent of the chart's width, 18 for 600; it applies even without
    // ResizeChart.
    const Integer horizMargin = o.HorizMargin != 0 ? o.HorizMargin : Integer(Round(FArea.ChartWidth * 0.03));
    const Integer vertMargin = o.VertMargin != 0 ? o.VertMargin : Integer(Round(FArea.ChartHeight * 0.04));
    switch (o.Alignment) {
    case laLeft:
        if (o.ResizeChart)
            chart.Left = Legend.Right;
        chart.Left += horizMargin;
        break;
    case laRight:
        if (o.ResizeChart)
            chart.Right = Legend.Left;
        chart.Right -= horizMargin;
        break;
    case laTop:
        // The shadow falls below the legend, so the chart starts under it.
        if (o.ResizeChart)
            chart.Top = Legend.Bottom + o.ShadowSize;
        chart.Top += vertMargin;
        break;
    case laBottom:
        if (o.ResizeChart)
            chart.Bottom = Legend.Top;
        chart.Bottom -= vertMargin;
        break;
    }
    return chart;
}
