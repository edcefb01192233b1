// The sum of a period of one source, or of the sources point by point.
#pragma once

#include "chart/ChartFunction.h"

#include <vector>

class TAddChartFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    double ComputeValue(TChartSeries *Source, Integer First, Integer Last) override;
    double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex) override;
};
