// Points joined by lines.
#pragma once

#include "chart/CustomSeries.h"

// Leaves the drawing of points and segments to its base class and supplies its own look, legend
// pen and brush, and kind test.
class TLineSeries : public TCustomSeries
{
public:
    explicit TLineSeries(TComponent *AOwner);
    void PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle) override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TLineSeries *>(Other) != nullptr;
    }

protected:
    void SetKindLook() override;
};
