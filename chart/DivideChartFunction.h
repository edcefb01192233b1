// The first source divided by the others, point by point.
#pragma once

#include "chart/ManySeriesChartFunction.h"

// A divisor of 0 leaves the running value as it is.
class TDivideChartFunction : public TManySeriesChartFunction
{
public:
    using TManySeriesChartFunction::TManySeriesChartFunction;
    double CombineValues(double A, double B) override { return B == 0 ? A : A / B; }
};
