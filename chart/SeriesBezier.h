// A line series whose points are the control points of a smooth curve.
#pragma once

#include "chart/CustomSeries.h"

class TBezierSeries : public TCustomSeries
{
public:
    explicit TBezierSeries(TComponent *AOwner);

    void Assign(TPersistent *Source) override;
    void DrawAllValues() override;
    void SetSeriesColor(TColor Value) override;
    void PrepareForGallery(bool Flag) override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TBezierSeries *>(Other) != nullptr;
    }

    // The straight pieces each curve section is drawn with in 3D; at least 2.
    Integer NumBezierPoints() const { return FNumBezierPoints; }
    void SetNumBezierPoints(Integer Value);

    // Points beyond this many take no part in the curve.
    static constexpr Integer MaxCurvePoints = 8000;

private:
    Integer FNumBezierPoints = 32;
};
