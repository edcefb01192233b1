// A series drawn as one plain polyline, for charts that receive many points or points continuously.
#pragma once

#include "chart/ChartPen.h"
#include "chart/ChartSeries.h"

class TFastLineSeries : public TChartSeries
{
public:
    explicit TFastLineSeries(TComponent *AOwner);
    ~TFastLineSeries() override;

    void Assign(TPersistent *Source) override;
    void DrawAllValues() override;
    void DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position) override;
    void DrawValue(Integer ValueIndex) override;
    void AfterAddPoint(Integer ValueIndex) override;
    void SetSeriesColor(TColor Value) override;
    QString EditorClassName() const override { return QStringLiteral("TFastLineSeriesEditor"); }
    Integer HitTestValue(Integer X, Integer Y) const override;
    void DrawLegendShape(Integer ValueIndex, const TRect &Rect) override;
    bool KindIncludes(const TChartSeries *Other) const override
    {
        return dynamic_cast<const TFastLineSeries *>(Other) != nullptr;
    }

    // Off: a new point draws its segment at once instead of repainting the chart.
    bool AutoRepaint() const { return FAutoRepaint; }
    void SetAutoRepaint(bool Value) { FAutoRepaint = Value; }
    TChartPen &LinePen() { return *FLinePen; }
    void SetLinePen(const TChartPen &Value);

private:
    void PrepareCanvas();
    void MoveToPoint(Integer Index);

    bool FAutoRepaint = true;
    std::unique_ptr<TChartPen> FLinePen;
    // The screen position of the last point drawn.
    Integer FLastX = 0, FLastY = 0;
};
