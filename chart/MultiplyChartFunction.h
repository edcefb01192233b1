// The product of the sources, point by point.
#pragma once

#include "chart/ManySeriesChartFunction.h"

class TMultiplyChartFunction : public TManySeriesChartFunction
{
public:
    using TManySeriesChartFunction::TManySeriesChartFunction;
    double CombineValues(double A, double B) override { return A * B; }
};
