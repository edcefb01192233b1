// The left, right, top and bottom axes of a chart.
#pragma once

#include "chart/CustomChartAxis.h"
#include "platform/rtl/Types.h"

class TChartAxis : public TCustomChartAxis
{
public:
    using TCustomChartAxis::TCustomChartAxis;
    void DrawAxisLine(Integer WallSize) override;
};
