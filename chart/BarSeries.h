// Vertical bars.
#pragma once

#include "chart/CustomBarSeries.h"

// Vertical bars: positions on the horizontal axis, values on the vertical one.
class TBarSeries : public TCustomBarSeries
{
public:
    explicit TBarSeries(TComponent *AOwner);
    void DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position) override;
    double MaxYValue() override { return StackedMaximum(); }
    double MinYValue() override { return StackedMinimum(); }
    // The base class reckons in positions and values. Here the position along the axis becomes X
    // and the end of the value becomes Y, and the margins follow the same split.
    Integer ScreenXOf(Integer Index) const override { return BarStartPosition(Index); }
    Integer ScreenYOf(Integer Index) const override { return ValueEndPosition(Index); }
    void GetHorizMargins(Integer &Left, Integer &Right) override { PositionMargins(Left, Right); }
    void GetVertMargins(Integer &Top, Integer &Bottom) override;
    Integer MarkLength(Integer ValueIndex) const override;
    bool BarContainsPoint(Integer ValueIndex, TPoint Point) const override;
    void DrawBar(Integer ValueIndex, Integer StartPos, Integer EndPos) override;
    // True for a TBarSeries and its descendants, false for null and for other kinds derived from
    // TCustomBarSeries, since the cast asks for this class and not for the shared base.
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TBarSeries *>(Other) != nullptr;
    }
};
