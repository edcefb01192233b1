// The average of a period, or of the sources at a point.
#pragma once

#include "chart/ChartFunction.h"

#include <vector>

class TAverageChartFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    double ComputeValue(TChartSeries *Source, Integer First, Integer Last) override;
    double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex) override;
};
