// Points joined by a filled area down to the axis, or stacked on the areas before.
#pragma once

#include "chart/CustomSeries.h"

#include <QString>

enum TMultiArea { maNone, maStacked, maStacked100 };

class TAreaSeries : public TCustomSeries
{
public:
    explicit TAreaSeries(TComponent *AOwner);
    void Assign(TPersistent *Source) override;
    double MaxYValue() override;
    double MinYValue() override;
    QString EditorClassName() const override { return QStringLiteral("TAreaSeriesEditor"); }
    Integer ScreenYOf(Integer Index) const override;
    void AssignZOrder() override;
    void PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle) override;
    Integer OriginPosition(Integer ValueIndex) const override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TAreaSeries *>(Other) != nullptr;
    }

    TMultiArea MultiArea() const { return FMultiArea; }
    // Given to every area series of this class or an area class it descends from.
    void SetMultiArea(TMultiArea Value);

protected:
    void SetKindLook() override;

private:
    // The screen Y of Value stacked on the areas before this one at Index.
    Integer StackedPosition(Integer Index, double Value) const;

    TMultiArea FMultiArea = maNone;
};
