// The chart's legend: the series or the values of one series, each as a coloured symbol and a text, at one side
// of the chart rectangle.
#pragma once

#include "chart/ChartBrush.h"
#include "chart/ChartFontObject.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"
#include "chart/engine/LegendLayout.h"

#include <QString>
#include <memory>
#include <vector>

class TCustomChart;

enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };

KB_DECLARE_EXCEPTION(LegendException, ChartException)

// Lists the chart's series or the values of one series, each as a coloured symbol and a text, at one side of
// the chart rectangle, which gives way to it.
class TCustomChartLegend : public TChartFontObject
{
public:
    explicit TCustomChartLegend(TCustomChart *Chart);
    ~TCustomChartLegend() override;

    void Assign(TPersistent *Source) override;
    // How many items of ItemSize pixels fit from Start on; never more than there are.
    virtual Integer MaxLegendValues(Integer Start, Integer ItemSize);
    virtual void DrawLegend();

    void ResolveLegendStyle();
    void ItemText(Integer Index, QString &Text);
    Integer TotalLegendItems();
    // The widest item text of the Count items from FirstValue on; -1 for all.
    Integer MaxLegendWidth(Integer Count);
    bool IsVertical() const { return FAlignment == laLeft || FAlignment == laRight; }
    // The position of the item under (X, Y), -1 for none.
    Integer Clicked(Integer X, Integer Y);
    QString FormatValueText(TChartSeries *Series, Integer ValueIndex) const;

    TLegendAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLegendAlignment Value);
    TChartBrush &Brush() { return *FBrush; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    Integer ColorWidth() const { return FColorWidth; }
    void SetColorWidth(Integer Value);
    TChartHiddenPen &DividingLines() { return *FDividingLines; }
    Integer FirstValue() const { return FFirstValue; }
    void SetFirstValue(Integer Value);
    TChartPen &Frame() { return *FFrame; }
    Integer HorizMargin() const { return FHorizMargin; }
    void SetHorizMargin(Integer Value);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value);
    TLegendStyle LegendStyle() const { return FLegendStyle; }
    void SetLegendStyle(TLegendStyle Value);
    Integer MaxNumRows() const { return FMaxNumRows; }
    void SetMaxNumRows(Integer Value);
    const TRect &RectLegend() const { return FRectLegend; }
    bool ResizeChart() const { return FResizeChart; }
    void SetResizeChart(bool Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    Integer ShadowSize() const { return FShadowSize; }
    void SetShadowSize(Integer Value);
    TLegendTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TLegendTextStyle Value);
    Integer TopPos() const { return FTopPos; }
    void SetTopPos(Integer Value);
    Integer VertMargin() const { return FVertMargin; }
    void SetVertMargin(Integer Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    Integer ColorWidthPixels() const { return FColorWidthPixels; }
    TLegendStyle ResolvedStyle() const { return FResolvedStyle; }
    Integer Columns() const { return FColumns; }
    Integer Rows() const { return FRows; }
    TCustomChart *ParentChart() const { return FParentChart; }

private:
    template <class T> void Store(T &Field, T Value);
    void DrawItemSymbol(Integer Index, const TRect &Rect);
    // The text widths of the Count items from FirstValue on, in the canvas's font.
    std::vector<Integer> MeasureItems(Integer Count);
    TLegendChartArea ChartArea() const;

    TLegendAlignment FAlignment = laRight;
    std::unique_ptr<TChartBrush> FBrush;
    TColor FColor = clWhite;
    Integer FColorWidth = 12;
    std::unique_ptr<TChartHiddenPen> FDividingLines;
    Integer FFirstValue = 0;
    std::unique_ptr<TChartPen> FFrame;
    Integer FHorizMargin = 0;
    bool FInverted = false;
    TLegendStyle FLegendStyle = lsAuto;
    Integer FMaxNumRows = 10;
    TRect FRectLegend;
    bool FResizeChart = true;
    TColor FShadowColor = clBlack;
    Integer FShadowSize = 3;
    TLegendTextStyle FTextStyle = ltsLeftValue;
    Integer FTopPos = 10;
    Integer FVertMargin = 0;
    bool FVisible = true;
    Integer FColorWidthPixels = 0;
    TLegendStyle FResolvedStyle = lsSeries;
    Integer FColumns = 0, FRows = 0;
    TCustomChart *FParentChart;
};

class TChartLegend : public TCustomChartLegend
{
public:
    using TCustomChartLegend::TCustomChartLegend;
};
