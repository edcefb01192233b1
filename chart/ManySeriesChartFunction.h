// The functions that fold the sources point by point with one operation.
#pragma once

#include "chart/ChartFunction.h"

#include <vector>

// Folds the sources' values at one index from the first source that has it on; gives 0 for periods.
class TManySeriesChartFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex) override;
    virtual double CombineValues(double A, double B) = 0;
};
