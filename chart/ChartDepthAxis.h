// The axis along the depth of a 3D chart.
#pragma once

#include "chart/CustomChartAxis.h"
#include "platform/rtl/Types.h"

class TChartDepthAxis : public TCustomChartAxis
{
public:
    using TCustomChartAxis::TCustomChartAxis;
    void DrawAxisLine(Integer WallSize) override;
};
