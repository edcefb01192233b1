// The sources subtracted from the first, point by point.
#pragma once

#include "chart/ManySeriesChartFunction.h"

class TSubtractChartFunction : public TManySeriesChartFunction
{
public:
    using TManySeriesChartFunction::TManySeriesChartFunction;
    double CombineValues(double A, double B) override { return A - B; }
};
