// The area series: the filled area below the line, alone or stacked on the area series before it (absolute or
// to 100 per cent).
#include "chart/AreaSeries.h"

#include "chart/ChartSeries.h"
#include "chart/ChartSeriesList.h"
#include "chart/CustomAxisPanel.h"
#include "chart/CustomChartAxis.h"
#include "chart/CustomSeries.h"

TAreaSeries::TAreaSeries(TComponent *AOwner) : TCustomSeries(AOwner)
{
    SetKindLook();
}

void TAreaSeries::SetKindLook()
{
    SetDrawLine(true);
    SetDrawArea(true);
    Pointer().SetVisible(false);
    SetSingleFunctionPoint(false);
}

void TAreaSeries::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TAreaSeries *>(Source))
        FMultiArea = source->FMultiArea;
    TCustomSeries::Assign(Source);
}

// The stacking mode belongs to the whole stack, so it is copied to the matching area series of the
// chart. The siblings' fields are written directly: going through their setters would start the
// same walk again for each of them.
void TAreaSeries::SetMultiArea(TMultiArea Value)
{
    if (FMultiArea == Value)
        return;
    FMultiArea = Value;
    if (TCustomAxisPanel *chart = ParentChart()) {
        for (Integer i = 0; i < chart->SeriesCount(); ++i) {
            auto *area = dynamic_cast<TAreaSeries *>(chart->SeriesAt(i));
            if (area && area->KindIncludes(this))
                area->FMultiArea = Value;
        }
    }
    Repaint();
}

// Gives the pixel of Value laid on top of the series below. In the 100 per cent mode a value of 20
// on an origin of 30 with a total of 200 lands at (20 + 30) * 100 / 200 = 25.
Integer TAreaSeries::StackedPosition(Integer Index, double Value) const
{
    const double origin = PointOrigin(Index, false);
    // Screen Y grows downwards, so the smaller value keeps the point from sinking below the end of
    // the axis.
    if (FMultiArea == maStacked)
        return std::min(YScreenPos(Value + origin), ActualVertAxis() ? ActualVertAxis()->EndPixel() : 0);
    const double total = PointOrigin(Index, true);
    // Nothing to share out: the areas lie on the zero line instead of jumping to the top edge.
    if (total == 0)
        return YScreenPos(0);
    return YScreenPos((Value + origin) * 100 / total);
}

Integer TAreaSeries::ScreenYOf(Integer Index) const
{
    if (FMultiArea == maNone)
        return TCustomSeries::ScreenYOf(Index);
    return StackedPosition(Index, YValueAt(Index));
}

// A value of 0 leaves just the origin, so the lower edge uses the same sums and rounding as the
// upper one.
Integer TAreaSeries::OriginPosition(Integer ValueIndex) const
{
    if (FMultiArea == maNone)
        return TCustomSeries::OriginPosition(ValueIndex);
    return StackedPosition(ValueIndex, 0);
}

// The highest stack need not be at the highest value, so each point is summed. Values 5 and 3 on
// origins 1 and 9 give 6 and 12, hence 12.
double TAreaSeries::MaxYValue()
{
    if (FMultiArea == maStacked100)
        return 100;
    double result = TCustomSeries::MaxYValue();
    if (FMultiArea == maStacked)
        for (Integer i = 0; i < Count(); ++i)
            result = std::max(result, YValueAt(i) + PointOrigin(i, false));
    return result;
}

double TAreaSeries::MinYValue()
{
    return FMultiArea == maStacked100 ? 0 : TCustomSeries::MinYValue();
}

void TAreaSeries::AssignZOrder()
{
    // Stacked areas share the depth of the first area of their stack.
    if (FMultiArea != maNone && ParentChart() && FixedZOrder() == -1) {
        // Just the series listed before this one are searched, so their depths must have been
        // assigned first.
        const TChartSeriesList &list = ParentChart()->SeriesList();
        for (Integer i = 0; i < list.Count() && list.Get(i) != this; ++i) {
            TChartSeries *other = list.Get(i);
            if (other->Active() && dynamic_cast<TAreaSeries *>(other) &&
                (KindIncludes(other) || other->KindIncludes(this))) {
                SetDepthIndex(other->DepthIndex());
                return;
            }
        }
    }
    TCustomSeries::AssignZOrder();
}

void TAreaSeries::PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle)
{
    // An index of -1 stands for the series as a whole and takes its colour.
    BackColor = AreaColorFor(ValueIndex == -1 ? SeriesColor() : ValueColorAt(ValueIndex));
    ParentChart()->Canvas3D().AssignVisiblePen(AreaLinesPen());
    BrushStyle = AreaBrush();
}
