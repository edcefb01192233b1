// Horizontal bars.
#pragma once

#include "chart/CustomBarSeries.h"

// Horizontal bars: positions on the vertical axis, values on the horizontal one.
class THorizBarSeries : public TCustomBarSeries
{
public:
    explicit THorizBarSeries(TComponent *AOwner);
    void DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position) override;
    // Values run along X here, so the stacked totals bound the horizontal axis; vertical bars give
    // the same totals for Y.
    double MaxXValue() override { return StackedMaximum(); }
    double MinXValue() override { return StackedMinimum(); }
    // X is the pixel where the bar's value ends and Y is its top edge, the reverse of the vertical
    // kind.
    Integer ScreenXOf(Integer Index) const override { return ValueEndPosition(Index); }
    Integer ScreenYOf(Integer Index) const override { return BarStartPosition(Index); }
    void GetHorizMargins(Integer &Left, Integer &Right) override;
    void GetVertMargins(Integer &Top, Integer &Bottom) override { PositionMargins(Top, Bottom); }
    Integer MarkLength(Integer ValueIndex) const override;
    bool BarContainsPoint(Integer ValueIndex, TPoint Point) const override;
    void DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos) override;
    void AddSampleValues(Integer NumValues) override;
    // The X list holds the values, leaving Y for the positions.
    TChartValueList *MainValueList() const override { return XValues(); }
    // The fixed bar width under the name horizontal bars give it.
    Integer CustomBarHeight() const { return CustomBarWidth(); }
    // There is no separate height field, so a change here also shows in CustomBarWidth().
    void SetCustomBarHeight(Integer Value) { SetCustomBarWidth(Value); }
    bool KindIncludes(const TChartSeries *Other) const override
    {
        // Descendants match too; a null pointer or a vertical bar series gives false.
        return dynamic_cast<const THorizBarSeries *>(Other) != nullptr;
    }
};
