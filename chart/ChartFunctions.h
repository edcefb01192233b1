// The calculation functions a series can compute its points with: sum, subtraction, multiplication,
// division, highest, lowest and average, over periods of one source or point by point across several.
#pragma once

#include "chart/ChartEngine.h"

class TAddChartFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    double ComputeValue(TChartSeries *Source, Integer First, Integer Last) override;
    double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex) override;
};

// Folds the sources' values at one index from the first source that has it on; gives 0 for periods.
class TManySeriesChartFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex) override;
    virtual double CombineValues(double A, double B) = 0;
};

class TSubtractChartFunction : public TManySeriesChartFunction
{
public:
    using TManySeriesChartFunction::TManySeriesChartFunction;
    double CombineValues(double A, double B) override { return A - B; }
};

class TMultiplyChartFunction : public TManySeriesChartFunction
{
public:
    using TManySeriesChartFunction::TManySeriesChartFunction;
    double CombineValues(double A, double B) override { return A * B; }
};

// A divisor of 0 leaves the running value as it is.
class TDivideChartFunction : public TManySeriesChartFunction
{
public:
    using TManySeriesChartFunction::TManySeriesChartFunction;
    double CombineValues(double A, double B) override { return B == 0 ? A : A / B; }
};

class THighChartFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    double ComputeValue(TChartSeries *Source, Integer First, Integer Last) override;
    double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex) override;
};

class TLowChartFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    double ComputeValue(TChartSeries *Source, Integer First, Integer Last) override;
    double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex) override;
};

class TAverageChartFunction : public TChartFunction
{
public:
    using TChartFunction::TChartFunction;
    double ComputeValue(TChartSeries *Source, Integer First, Integer Last) override;
    double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex) override;
};
