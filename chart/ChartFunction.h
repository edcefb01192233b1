// The base of the functions that compute a series' points from its sources.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

#include <vector>

class TChartSeries;
class TChartValueList;

enum TFunctionPeriodStyle { psNumPoints, psRange };
// Scoped: the menus of the controls have a paCenter of their own.
enum class TFunctionPeriodAlign { paFirst, paCenter, paLast };

// Computes all points of its host series from the host's sources: over the whole source, per period of
// points or of X values, or point by point across several sources. The kinds of function (AddChartFunction.h
// and its siblings) supply the value.
class TChartFunction : public TComponent
{
public:
    explicit TChartFunction(TComponent *AOwner) : TComponent(AOwner) {}
    void Assign(TPersistent *Source) override;

    virtual void AddPeriodPoint(TChartSeries *Source, Integer First, Integer Last, double X);
    virtual void AddWholeSeriesPoints(TChartSeries *Source, TChartValueList *List);
    virtual void AddPointsByPeriod(TChartSeries *Source, TChartValueList *List);
    // First = -1: all points.
    virtual double ComputeValue(TChartSeries *Source, Integer First, Integer Last);
    virtual double ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex);
    virtual void FillFromSource(TComponent *Source);

    void AttachToSeries(TChartSeries *Series);
    void RecomputeParent();
    // A is the position, B the computed value; turned for a source whose positions are Y values.
    void AddResultPoint(bool SourceMainIsY, double A, double B);
    TChartValueList *SourceValueList(TChartSeries *Source) const;

    TChartSeries *HostSeries() const { return FHostSeries; }
    void SetHostSeries(TChartSeries *Value) { FHostSeries = Value; }
    double Period() const { return FPeriod; }
    void SetPeriod(double Value);
    TFunctionPeriodStyle PeriodStyle() const { return FPeriodStyle; }
    void SetPeriodStyle(TFunctionPeriodStyle Value);
    TFunctionPeriodAlign PeriodAlign() const { return FPeriodAlign; }
    void SetPeriodAlign(TFunctionPeriodAlign Value);

private:
    // Start moved on by one period of X values; false when it did not grow.
    bool StepRangeStart(double &Start, Integer StepIndex) const;

    double FPeriod = 0;
    TFunctionPeriodStyle FPeriodStyle = psNumPoints;
    TFunctionPeriodAlign FPeriodAlign = TFunctionPeriodAlign::paCenter;
    TChartSeries *FHostSeries = nullptr;
};
