// An axis as a scale: its settings and their checks, the automatic and the explicit range, value-to-pixel
// mappings (linear, logarithmic, depth) and the label increment (1-2-5 for numbers, a step table for dates).
#include "chart/CustomChartAxis.h"

#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"
#include "chart/CustomAxisPanel.h"
#include "chart/engine/ScaleRounding.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

// ---- axis ----

TCustomChartAxis::TCustomChartAxis(TCustomAxisPanel *Chart) : FParentChart(Chart)
{
    // One callback serves the pens and the label font, so a change in any of them reaches the
    // chart. It captures this, so the axis must stay at its address while they can still call it.
    // The title is given the chart and the axis instead.
    auto invalidate = [this](TObject *) { InvalidateChart(); };
    FAxis = std::make_unique<TChartAxisPen>(invalidate);
    FTitle = std::make_unique<TChartAxisTitle>(Chart, this);
    FGrid = std::make_unique<TDottedGrayPen>(invalidate);
    FLabelsFont = CreateDefaultFont(invalidate);
    FMinorTicks = std::make_unique<TDarkGrayPen>(invalidate);
    FTicks = std::make_unique<TDarkGrayPen>(invalidate);
    FTicksInner = std::make_unique<TDarkGrayPen>(invalidate);
    // A null chart is allowed: the axis is then in no list, and the methods below fall back to
    // plain field writes or neutral results.
    if (FParentChart)
        FParentChart->FAxisList.push_back(this);
}

TCustomChartAxis::~TCustomChartAxis()
{
    // The chart and its axis list must still be alive here, because the axis removes its own
    // pointer from that list. Without this step the chart would keep a dangling entry.
    if (FParentChart)
        std::erase(FParentChart->FAxisList, this);
}

void TCustomChartAxis::InvalidateChart()
{
    if (FParentChart)
        FParentChart->InvalidateChart();
}

void TCustomChartAxis::StoreDouble(double &Field, double Value)
{
    // With a chart the write goes through the chart's property setter; without one the field is
    // simply set. The integer, boolean and string variants follow the same pattern, so setters
    // need no null check of their own.
    if (FParentChart)
        FParentChart->SetDoubleProperty(Field, Value);
    else
        Field = Value;
}

void TCustomChartAxis::StoreInteger(Integer &Field, Integer Value)
{
    if (FParentChart)
        FParentChart->SetIntegerProperty(Field, Value);
    else
        Field = Value;
}

void TCustomChartAxis::StoreBoolean(bool &Field, bool Value)
{
    if (FParentChart)
        FParentChart->SetBooleanProperty(Field, Value);
    else
        Field = Value;
}

void TCustomChartAxis::StoreString(QString &Field, const QString &Value)
{
    if (FParentChart)
        FParentChart->SetStringProperty(Field, Value);
    else
        Field = Value;
}

bool TCustomChartAxis::ChartReading() const
{
    // Lets SetMinimum and SetMaximum skip their order check while properties are being read.
    // Otherwise reading Minimum 50 while Maximum still holds 10 would throw, although the Maximum
    // that follows may be 90.
    return FParentChart && FParentChart->ComponentState().Contains(csReading);
}

// ---- settings ----

void TCustomChartAxis::SetAutomatic(bool Value)
{
    StoreBoolean(FAutomatic, Value);
    // While the chart is loading, the two end flags are left alone, so values loaded for them
    // individually are not overwritten by this combined one.
    if (!FParentChart || !FParentChart->ComponentState().Contains(csLoading)) {
        FAutomaticMinimum = Value;
        FAutomaticMaximum = Value;
    }
}

void TCustomChartAxis::SetAutomaticMaximum(bool Value)
{
    StoreBoolean(FAutomaticMaximum, Value);
    // Keeps FAutomatic true just when both ends are automatic. With both on, switching the maximum
    // off clears it; switching the maximum back on sets it again because the minimum flag is still
    // on. SetAutomaticMinimum mirrors this.
    if (!Value)
        FAutomatic = false;
    else if (FAutomaticMinimum)
        FAutomatic = true;
}

void TCustomChartAxis::SetAutomaticMinimum(bool Value)
{
    StoreBoolean(FAutomaticMinimum, Value);
    if (!Value)
        FAutomatic = false;
    else if (FAutomaticMaximum)
        FAutomatic = true;
}

void TCustomChartAxis::SetMinimum(double Value)
{
    // Equal ends pass. The check uses the current maximum, so moving a range from 0..10 to 20..30
    // needs Maximum set first, or SetAxisRange, which takes both ends at once.
    if (!ChartReading() && Value > FMaximum)
        throw AxisException(QStringLiteral("Axis Minimum Value must be <= Maximum"));
    StoreDouble(FMinimum, Value);
}

void TCustomChartAxis::SetMaximum(double Value)
{
    // The mirror case: moving from 20..30 down to 0..10 needs Minimum set first.
    if (!ChartReading() && Value < FMinimum)
        throw AxisException(QStringLiteral("Axis Maximum Value must be >= Minimum"));
    StoreDouble(FMaximum, Value);
}

void TCustomChartAxis::SetIncrement(double Value)
{
    if (Value < 0)
        throw AxisException(QStringLiteral("Axis increment must be >= 0"));
    StoreDouble(FIncrement, Value);
}

void TCustomChartAxis::SetLogarithmic(bool Value)
{
    if (Value) {
        if (AxisDateTime())
            throw AxisException(QStringLiteral("DateTime Axis cannot be Logarithmic"));
        // The scale ends may date from an earlier pass, so they are refreshed before being tested.
        // This also rewrites FMinimum and FMaximum for automatic ends, even if the test then
        // throws.
        AdjustRange();
        if (FScaleMinimum < 0 || FScaleMaximum < 0)
            throw AxisException(QStringLiteral("Logarithmic Axis Min and Max values should be >= 0"));
    }
    StoreBoolean(FLogarithmic, Value);
}

void TCustomChartAxis::SetLogarithmicBase(Integer Value)
{
    if (Value < 2)
        throw AxisException(QStringLiteral("Axis Logarithmic Base should be >= 2"));
    StoreInteger(FLogarithmicBase, Value);
}

void TCustomChartAxis::SetLabelsSeparation(Integer Value)
{
    if (Value < 0)
        throw AxisException(QStringLiteral("Labels Separation % must be greater than 0"));
    StoreInteger(FLabelsSeparation, Value);
}

void TCustomChartAxis::SetLabelsAngle(Integer Value)
{
    // Angles are not wrapped, so 360 is refused and must be given as 0. LabelWidth and LabelHeight
    // rely on this when they compare with exactly 0, 90, 180 and 270.
    if (Value < 0 || Value > 359)
        throw ChartException(QStringLiteral("%1 Angle must be between 0 and 359 degrees").arg(u"Axis Labels"));
    StoreInteger(FLabelsAngle, Value);
}

void TCustomChartAxis::SetLabelStyle(TAxisLabelStyle Value)
{
    // There is no store helper for this enum, so the comparison is done here to avoid invalidating
    // the chart for an unchanged value.
    if (FLabelStyle != Value) {
        FLabelStyle = Value;
        InvalidateChart();
    }
}

void TCustomChartAxis::SetMinorTickCount(Integer Value)
{
    // A negative count would step the minor ticks backwards: none are drawn.
    StoreInteger(FMinorTickCount, std::max(0, Value));
}

void TCustomChartAxis::SetTitleSize(Integer Value)
{
    StoreInteger(FTitleSize, Value);
}
void TCustomChartAxis::SetGridCentered(bool Value)
{
    StoreBoolean(FGridCentered, Value);
}
void TCustomChartAxis::SetLabels(bool Value)
{
    StoreBoolean(FLabels, Value);
}
void TCustomChartAxis::SetLabelsOnAxis(bool Value)
{
    StoreBoolean(FLabelsOnAxis, Value);
}
void TCustomChartAxis::SetLabelsSize(Integer Value)
{
    StoreInteger(FLabelsSize, Value);
}
void TCustomChartAxis::SetAxisValuesFormat(const QString &Value)
{
    StoreString(FAxisValuesFormat, Value);
}
void TCustomChartAxis::SetDateTimeFormat(const QString &Value)
{
    StoreString(FDateTimeFormat, Value);
}
void TCustomChartAxis::SetExactDateTime(bool Value)
{
    StoreBoolean(FExactDateTime, Value);
}
void TCustomChartAxis::SetRoundFirstLabel(bool Value)
{
    StoreBoolean(FRoundFirstLabel, Value);
}
void TCustomChartAxis::SetLabelsMultiLine(bool Value)
{
    StoreBoolean(FLabelsMultiLine, Value);
}
void TCustomChartAxis::SetMinorTickLength(Integer Value)
{
    StoreInteger(FMinorTickLength, Value);
}
void TCustomChartAxis::SetTickInnerLength(Integer Value)
{
    StoreInteger(FTickInnerLength, Value);
}
void TCustomChartAxis::SetTickLength(Integer Value)
{
    StoreInteger(FTickLength, Value);
}
void TCustomChartAxis::SetTickOnLabelsOnly(bool Value)
{
    StoreBoolean(FTickOnLabelsOnly, Value);
}
void TCustomChartAxis::SetInverted(bool Value)
{
    StoreBoolean(FInverted, Value);
}
void TCustomChartAxis::SetVisible(bool Value)
{
    StoreBoolean(FVisible, Value);
}
void TCustomChartAxis::SetStartPosition(double Value)
{
    // A percentage of the chart's width or height. It reaches the pixel fields at the next
    // CalcPixelRange, not here.
    StoreDouble(FStartPosition, Value);
}
void TCustomChartAxis::SetEndPosition(double Value)
{
    StoreDouble(FEndPosition, Value);
}
void TCustomChartAxis::SetPositionPercent(double Value)
{
    StoreDouble(FPositionPercent, Value);
}

void TCustomChartAxis::SetAxisRange(double AMin, double AMax)
{
    // The automatic flags go off first; left on, the next AdjustRange would replace the given ends
    // with the series extremes.
    FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
    // The ends may come in either order: (10, 2) is stored as 2 to 10. SetMinimum and SetMaximum
    // are bypassed, so their order check cannot throw halfway.
    StoreDouble(FMinimum, std::min(AMin, AMax));
    StoreDouble(FMaximum, std::max(AMin, AMax));
    // Spreads ends that coincide, so the scale has some extent to divide by: (5, 5) becomes 5 to
    // 5.0000000001.
    if (FMaximum - FMinimum < 1e-10)
        StoreDouble(FMaximum, FMinimum + 1e-10);
}

void TCustomChartAxis::Assign(TPersistent *Source)
{
    auto *axis = dynamic_cast<TCustomChartAxis *>(Source);
    if (!axis) {
        TPersistent::Assign(Source);
        return;
    }
    // Fields are copied directly, so no range check can fail on a half-copied pair of ends. The
    // parent chart, the horizontal flag and the computed scale and pixel fields stay this axis's
    // own; AdjustRange and CalcPixelRange must run before the copied range and positions show in
    // the mapping.
    FVisible = axis->FVisible;
    FLabels = axis->FLabels;
    FLabelsAngle = axis->FLabelsAngle;
    FLabelsFont->Assign(*axis->FLabelsFont);
    FLabelsSeparation = axis->FLabelsSeparation;
    FLabelsSize = axis->FLabelsSize;
    FTitleSize = axis->FTitleSize;
    FLabelStyle = axis->FLabelStyle;
    FLabelsOnAxis = axis->FLabelsOnAxis;
    FTicks->Assign(*axis->FTicks);
    FMinorTicks->Assign(*axis->FMinorTicks);
    FTicksInner->Assign(*axis->FTicksInner);
    FGrid->Assign(*axis->FGrid);
    FAxis->Assign(*axis->FAxis);
    FTickLength = axis->FTickLength;
    FMinorTickLength = axis->FMinorTickLength;
    FMinorTickCount = axis->FMinorTickCount;
    FTickInnerLength = axis->FTickInnerLength;
    FAxisValuesFormat = axis->FAxisValuesFormat;
    FIncrement = axis->FIncrement;
    FMaximum = axis->FMaximum;
    FMinimum = axis->FMinimum;
    FAutomatic = axis->FAutomatic;
    FAutomaticMaximum = axis->FAutomaticMaximum;
    FAutomaticMinimum = axis->FAutomaticMinimum;
    FTitle->Assign(axis->FTitle.get());
    FDateTimeFormat = axis->FDateTimeFormat;
    FLogarithmic = axis->FLogarithmic;
    FLogarithmicBase = axis->FLogarithmicBase;
    FInverted = axis->FInverted;
    FExactDateTime = axis->FExactDateTime;
    FRoundFirstLabel = axis->FRoundFirstLabel;
    FTickOnLabelsOnly = axis->FTickOnLabelsOnly;
    FIsDepth = axis->FIsDepth;
    FStartPosition = axis->FStartPosition;
    FEndPosition = axis->FEndPosition;
    FPositionPercent = axis->FPositionPercent;
}

// ---- range ----

void TCustomChartAxis::ComputeAutoRange(double &Minimum, double &Maximum)
{
    if (!FParentChart)
        return;
    // An end that is not automatic keeps the value the caller passed in. With a fixed minimum of 0
    // and series reaching 42, the result is 0 to 42.
    if (FAutomatic || FAutomaticMaximum)
        Maximum = FParentChart->SeriesExtreme(this, false, FIsHorizontal);
    if (FAutomatic || FAutomaticMinimum)
        Minimum = FParentChart->SeriesExtreme(this, true, FIsHorizontal);
}

void TCustomChartAxis::AdjustRange()
{
    // The settings themselves are passed by reference, so automatic ends overwrite them. The scale
    // fields are then a working copy that AdjustRangeForMargins can widen without touching
    // FMinimum and FMaximum.
    ComputeAutoRange(FMinimum, FMaximum);
    FScaleMaximum = FMaximum;
    FScaleMinimum = FMinimum;
    FScaleRange = FScaleMaximum - FScaleMinimum;
}

void TCustomChartAxis::CalcPixelRange()
{
    if (!FParentChart)
        return;
    const TRect &r = FParentChart->ChartRect();
    if (FIsHorizontal) {
        const Integer width = FParentChart->ChartWidth();
        // Positions are percentages of the chart area. With Left 50, width 400 and positions 0 and
        // 50, the axis runs from pixel 50 to 250, with length 200 and centre 150.
        FStartPixel = r.Left + ScaleNearest(width * 0.01 * FStartPosition);
        FEndPixel = r.Left + ScaleNearest(width * 0.01 * FEndPosition);
    } else {
        const Integer height = FParentChart->ChartHeight();
        FStartPixel = r.Top + ScaleNearest(height * 0.01 * FStartPosition);
        FEndPixel = r.Top + ScaleNearest(height * 0.01 * FEndPosition);
    }
    FLengthPixels = FEndPixel - FStartPixel;
    FCenterPixel = (FStartPixel + FEndPixel) / 2;
}

void TCustomChartAxis::AdjustRangeForMargins(const TRect &Rect)
{
    // Rect carries four margin sizes, not coordinates. The axis is shrunk by them for a moment,
    // and the old edges are then read back through the shrunk scale, which gives the values that
    // lie beyond the original range.
    const Integer oldStart = FStartPixel, oldEnd = FEndPixel;
    FStartPixel += FIsHorizontal ? Rect.Left : Rect.Top;
    FEndPixel -= FIsHorizontal ? Rect.Right : Rect.Bottom;
    FLengthPixels = FEndPixel - FStartPixel;
    // Both edges must be read before the scale fields change, since each call builds its mapping
    // from them. For a linear 0..100 on pixels 0..200 with margins of 10, the old range maps to
    // 10..190, and the edges read about -5.6 and 105.6.
    double low = ValueAtPixel(oldStart), high = ValueAtPixel(oldEnd);
    // On an inverted or a vertical axis the first pixel can hold the larger value, while the scale
    // needs its minimum first.
    if (low > high)
        std::swap(low, high);
    FScaleMinimum = low;
    FScaleMaximum = high;
    // Restores the full pixel range from the positions; the margins now live in the widened values
    // instead.
    CalcPixelRange();
    FScaleRange = FScaleMaximum - FScaleMinimum;
}

// ---- value and pixel ----

TAxisScale TCustomChartAxis::Scale() const
{
    // Built afresh from the current fields on each call, so nothing cached can go stale: a change
    // to FInverted or FLogarithmic counts from the next mapping on.
    TAxisScale scale;
    scale.SetRange(FScaleMinimum, FScaleMaximum);
    scale.SetPixels(FStartPixel, FEndPixel);
    scale.SetInverted(FInverted);
    scale.SetLogarithmic(FLogarithmic);
    scale.SetHorizontal(FIsHorizontal);
    return scale;
}

Integer TCustomChartAxis::DepthPixelOf(double Value) const
{
    // Without a chart the depth is taken as 0.
    return Scale().DepthPixelOf(Value, FParentChart ? FParentChart->ChartDepth() : 0);
}

Integer TCustomChartAxis::XPixelOf(double Value) const
{
    // A depth axis runs into the view, so X and Y requests give the same depth pixel.
    if (FIsDepth)
        return DepthPixelOf(Value);
    return Scale().XPixelOf(Value);
}

Integer TCustomChartAxis::YPixelOf(double Value) const
{
    if (FIsDepth)
        return DepthPixelOf(Value);
    return Scale().YPixelOf(Value);
}

double TCustomChartAxis::ValueAtPixel(Integer Position) const
{
    return Scale().ValueAtPixel(Position);
}

bool TCustomChartAxis::AxisDateTime() const
{
    if (!FParentChart)
        return false;
    const TChartSeriesList &list = FParentChart->SeriesList();
    for (Integer i = 0; i < list.Count(); ++i) {
        TChartSeries *series = list.Get(i);
        // The first active series on this axis decides, and later ones are not asked. The cast is
        // there because UsesAxis takes a non-const axis; with no such series the axis counts as
        // numeric.
        if (series->Active() && series->UsesAxis(const_cast<TCustomChartAxis *>(this)))
            return FIsHorizontal ? series->XValues()->DateTime() : series->YValues()->DateTime();
    }
    return false;
}

// ---- increments ----

TAxisIncrement TCustomChartAxis::Increments() const
{
    TAxisIncrement increment;
    // Needs the range and pixel length to be current, so AdjustRange and CalcPixelRange belong
    // before any increment calculation.
    increment.SetScale(FScaleRange, FLengthPixels);
    increment.SetIncrement(FIncrement);
    increment.SetLabelsSeparation(FLabelsSeparation);
    increment.SetDateTime(FDateTimeScale);
    return increment;
}

double TCustomChartAxis::CalcIncrement(Integer MaxLabels) const
{
    return Increments().ForLabelCount(MaxLabels);
}

double TCustomChartAxis::CalcLabelsIncrement(Integer LabelSize) const
{
    return Increments().ForLabelSize(LabelSize);
}

Integer TCustomChartAxis::LabelExtent(double Value, bool ByWidth)
{
    if (!FParentChart)
        return 0;
    // The text must be measured in the label font, which stays selected on the canvas afterwards.
    FParentChart->SetCanvasFont(*FLabelsFont);
    Integer lines = 0;
    // This call also fills in the line count, so it is needed even when the height is wanted:
    // three lines at a font height of 13 give 39.
    const Integer widest = MultiLineTextWidth(FParentChart, FormatAxisValue(Value), lines);
    if (ByWidth)
        return widest;
    return FParentChart->Canvas3D().FontHeight() * lines;
}

Integer TCustomChartAxis::LabelWidth(double Value)
{
    // At 90 or 270 degrees the text stands upright, so its horizontal room is the height of its
    // lines. At a slant such as 45, both this and LabelHeight use the full text width.
    return LabelExtent(Value, FLabelsAngle != 90 && FLabelsAngle != 270);
}

Integer TCustomChartAxis::LabelHeight(double Value)
{
    return LabelExtent(Value, FLabelsAngle != 0 && FLabelsAngle != 180);
}

double TCustomChartAxis::LabelsIncrement()
{
    // Just the labels at the two scale ends are measured, and the larger stands for the room a
    // label takes along the axis.
    const Integer size = FIsHorizontal ? std::max(LabelWidth(FScaleMaximum), LabelWidth(FScaleMinimum))
                                       : std::max(LabelHeight(FScaleMaximum), LabelHeight(FScaleMinimum));
    return CalcLabelsIncrement(size);
}

void TCustomChartAxis::StepDateTime(bool Up, double &Value, double Increment, Integer StepIndex) const
{
    // Asked of the series, not of the last drawing: functions step their ranges before the chart is drawn.
    const bool exact = FExactDateTime && StepIndex >= 18 && StepIndex <= 24 && AxisDateTime();
    if (!exact) {
        // The plain step covers numeric axes, inexact dates and step indexes outside 18 to 24:
        // from 10 with an increment of 2.5 it goes to 12.5 or 7.5.
        Value = Up ? Value + Increment : Value - Increment;
        return;
    }
    // Here Increment is ignored and StepIndex alone sets the size of the step.
    Value = StepCalendar(Up, Value, StepIndex);
}
