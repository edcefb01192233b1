// An axis as a scale: its settings and their checks, the automatic and the explicit range, value-to-pixel
// mappings (linear, logarithmic, depth) and the label increment (1-2-5 for numbers, a step table for dates).
#include "chart/CustomChartAxis.h"

#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/ChartSeries.h"
#include "chart/CustomAxisPanel.h"
#include "controls/DateUtil.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

constexpr double OneSecond = 1.0 / 86400;
constexpr double IntegerLimit = 2147483647.0;

// nearest() of the scale: halves to the even neighbour.
Integer Nearest(double Value)
{
    return Integer(Round(Value));
}

} // namespace

// ---- axis ----

TCustomChartAxis::TCustomChartAxis(TCustomAxisPanel *Chart) : FParentChart(Chart)
{
    auto invalidate = [this](TObject *) { InvalidateChart(); };
    FAxis = std::make_unique<TChartAxisPen>(invalidate);
    FTitle = std::make_unique<TChartAxisTitle>(Chart, this);
    FGrid = std::make_unique<TDottedGrayPen>(invalidate);
    FLabelsFont = CreateDefaultFont(invalidate);
    FMinorTicks = std::make_unique<TDarkGrayPen>(invalidate);
    FTicks = std::make_unique<TDarkGrayPen>(invalidate);
    FTicksInner = std::make_unique<TDarkGrayPen>(invalidate);
    if (FParentChart)
        FParentChart->FAxisList.push_back(this);
}

TCustomChartAxis::~TCustomChartAxis()
{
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
    return FParentChart && FParentChart->ComponentState().Contains(csReading);
}

// ---- settings ----

void TCustomChartAxis::SetAutomatic(bool Value)
{
    StoreBoolean(FAutomatic, Value);
    if (!FParentChart || !FParentChart->ComponentState().Contains(csLoading)) {
        FAutomaticMinimum = Value;
        FAutomaticMaximum = Value;
    }
}

void TCustomChartAxis::SetAutomaticMaximum(bool Value)
{
    StoreBoolean(FAutomaticMaximum, Value);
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
    if (!ChartReading() && Value > FMaximum)
        throw AxisException(QStringLiteral("Axis Minimum Value must be <= Maximum"));
    StoreDouble(FMinimum, Value);
}

void TCustomChartAxis::SetMaximum(double Value)
{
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
    if (Value < 0 || Value > 359)
        throw ChartException(QStringLiteral("%1 Angle must be between 0 and 359 degrees").arg(u"Axis Labels"));
    StoreInteger(FLabelsAngle, Value);
}

void TCustomChartAxis::SetLabelStyle(TAxisLabelStyle Value)
{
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
    FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
    StoreDouble(FMinimum, std::min(AMin, AMax));
    StoreDouble(FMaximum, std::max(AMin, AMax));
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
    if (FAutomatic || FAutomaticMaximum)
        Maximum = FParentChart->SeriesExtreme(this, false, FIsHorizontal);
    if (FAutomatic || FAutomaticMinimum)
        Minimum = FParentChart->SeriesExtreme(this, true, FIsHorizontal);
}

void TCustomChartAxis::AdjustRange()
{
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
        FStartPixel = r.Left + Nearest(width * 0.01 * FStartPosition);
        FEndPixel = r.Left + Nearest(width * 0.01 * FEndPosition);
    } else {
        const Integer height = FParentChart->ChartHeight();
        FStartPixel = r.Top + Nearest(height * 0.01 * FStartPosition);
        FEndPixel = r.Top + Nearest(height * 0.01 * FEndPosition);
    }
    FLengthPixels = FEndPixel - FStartPixel;
    FCenterPixel = (FStartPixel + FEndPixel) / 2;
}

void TCustomChartAxis::AdjustRangeForMargins(const TRect &Rect)
{
    const Integer oldStart = FStartPixel, oldEnd = FEndPixel;
    FStartPixel += FIsHorizontal ? Rect.Left : Rect.Top;
    FEndPixel -= FIsHorizontal ? Rect.Right : Rect.Bottom;
    FLengthPixels = FEndPixel - FStartPixel;
    double low = ValueAtPixel(oldStart), high = ValueAtPixel(oldEnd);
    if (low > high)
        std::swap(low, high);
    FScaleMinimum = low;
    FScaleMaximum = high;
    CalcPixelRange();
    FScaleRange = FScaleMaximum - FScaleMinimum;
}

// ---- value and pixel ----

Integer TCustomChartAxis::LinearPixelOf(bool FromEnd, double Value) const
{
    if (FScaleRange == 0)
        return FCenterPixel;
    const double t = (Value - FScaleMinimum) * FLengthPixels / FScaleRange;
    if (!(std::fabs(t) < IntegerLimit))
        return FCenterPixel;
    return FromEnd ? FEndPixel - Nearest(t) : FStartPixel + Nearest(t);
}

void TCustomChartAxis::CalcLogRange(double &LogMin, double &LogMax, double &Range) const
{
    LogMax = FScaleMaximum > 0 ? std::log(FScaleMaximum) : 0;
    LogMin = FScaleMinimum > 0 ? std::log(FScaleMinimum) : 0;
    Range = LogMax - LogMin;
}

Integer TCustomChartAxis::LogPixelOf(bool IsX, double Value) const
{
    double logMin, logMax, range;
    CalcLogRange(logMin, logMax, range);
    if (range == 0)
        return FCenterPixel;
    if (Value <= 0) {
        const bool atStart = IsX != FInverted;
        return atStart ? FStartPixel : FEndPixel;
    }
    const double t = FInverted ? logMax - std::log(Value) : std::log(Value) - logMin;
    const double offset = FLengthPixels * t / range;
    if (!(std::fabs(offset) < IntegerLimit))
        return FCenterPixel;
    return IsX ? FStartPixel + Nearest(offset) : FEndPixel - Nearest(offset);
}

Integer TCustomChartAxis::DepthPixelOf(double Value) const
{
    const Integer depth = FParentChart ? FParentChart->ChartDepth() : 0;
    if (FScaleRange == 0)
        return depth / 2;
    const double t = FInverted ? FScaleMaximum - Value : Value - FScaleMinimum;
    const double pixels = depth * t / FScaleRange;
    return std::fabs(pixels) < IntegerLimit ? Nearest(pixels) : depth / 2;
}

Integer TCustomChartAxis::XPixelOf(double Value) const
{
    if (FIsDepth)
        return DepthPixelOf(Value);
    if (FLogarithmic)
        return LogPixelOf(true, Value);
    return LinearPixelOf(FInverted, Value);
}

Integer TCustomChartAxis::YPixelOf(double Value) const
{
    if (FIsDepth)
        return DepthPixelOf(Value);
    if (FLogarithmic)
        return LogPixelOf(false, Value);
    return LinearPixelOf(!FInverted, Value);
}

double TCustomChartAxis::ValueAtPixel(Integer Position) const
{
    // An axis without pixels maps every pixel to 0, logarithmic or not.
    if (FLengthPixels < 1)
        return 0;
    const double along = FInverted ? FEndPixel - Position : Position - FStartPixel;
    if (!FLogarithmic) {
        const double t = along * FScaleRange / FLengthPixels;
        return FIsHorizontal ? FScaleMinimum + t : FScaleMaximum - t;
    }
    const bool startIsMinimum = FIsHorizontal != FInverted;
    if (Position == FStartPixel)
        return startIsMinimum ? FScaleMinimum : FScaleMaximum;
    if (Position == FEndPixel)
        return startIsMinimum ? FScaleMaximum : FScaleMinimum;
    double logMin, logMax, range;
    CalcLogRange(logMin, logMax, range);
    if (range == 0)
        return FScaleMinimum;
    const double t = along * range / FLengthPixels;
    return FIsHorizontal ? std::exp(logMin + t) : std::exp(logMax - t);
}

bool TCustomChartAxis::AxisDateTime() const
{
    if (!FParentChart)
        return false;
    const TChartSeriesList &list = FParentChart->SeriesList();
    for (Integer i = 0; i < list.Count(); ++i) {
        TChartSeries *series = list.Get(i);
        if (series->Active() && series->UsesAxis(const_cast<TCustomChartAxis *>(this)))
            return FIsHorizontal ? series->XValues()->DateTime() : series->YValues()->DateTime();
    }
    return false;
}

// ---- increments ----

double TCustomChartAxis::CalcIncrement(Integer MaxLabels) const
{
    if (MaxLabels < 1)
        return FDateTimeScale ? OneSecond : 1e-12;
    if (!FDateTimeScale) {
        double step = FIncrement > 0 ? FIncrement : (std::fabs(FScaleRange) < 1 ? 1e-12 : 1);
        if (FLabelsSeparation > 0) {
            // An infinite range would grow the step for ever.
            while (std::isfinite(step)) {
                const double labels = FScaleRange / step;
                if (!(std::fabs(labels) < IntegerLimit) || Nearest(labels) > MaxLabels)
                    step = NextRoundStep(step);
                else
                    break;
            }
        }
        return std::max(step, 1e-12);
    }
    double step = std::max(FIncrement, OneSecond);
    if (FScaleRange / step > 1000000)
        step = FScaleRange * 0.000001;
    while (Nearest(FScaleRange / step) > MaxLabels)
        step = step < 365 ? NextDateStep(step) : 2 * step;
    return std::max(step, OneSecond);
}

double TCustomChartAxis::CalcLabelsIncrement(Integer LabelSize) const
{
    Integer size = LabelSize;
    if (FLabelsSeparation > 0)
        size += Nearest(size * FLabelsSeparation * 0.01);
    if (size > 0)
        return CalcIncrement(Nearest(FLengthPixels * 1.0 / size));
    return CalcIncrement(1);
}

Integer TCustomChartAxis::LabelExtent(double Value, bool ByWidth)
{
    if (!FParentChart)
        return 0;
    FParentChart->SetCanvasFont(*FLabelsFont);
    Integer lines = 0;
    const Integer widest = MultiLineTextWidth(FParentChart, FormatAxisValue(Value), lines);
    if (ByWidth)
        return widest;
    return FParentChart->Canvas3D().FontHeight() * lines;
}

Integer TCustomChartAxis::LabelWidth(double Value)
{
    return LabelExtent(Value, FLabelsAngle != 90 && FLabelsAngle != 270);
}

Integer TCustomChartAxis::LabelHeight(double Value)
{
    return LabelExtent(Value, FLabelsAngle != 0 && FLabelsAngle != 180);
}

double TCustomChartAxis::LabelsIncrement()
{
    const Integer size = FIsHorizontal ? std::max(LabelWidth(FScaleMaximum), LabelWidth(FScaleMinimum))
                                       : std::max(LabelHeight(FScaleMaximum), LabelHeight(FScaleMinimum));
    return CalcLabelsIncrement(size);
}

void TCustomChartAxis::StepDateTime(bool Up, double &Value, double Increment, Integer StepIndex) const
{
    // Asked of the series, not of the last drawing: functions step their ranges before the chart is drawn.
    const bool exact = FExactDateTime && StepIndex >= 18 && StepIndex <= 24 && AxisDateTime();
    if (!exact) {
        Value = Up ? Value + Increment : Value - Increment;
        return;
    }
    Word year, month, day;
    DecodeDate(Value, year, month, day);
    auto stepMonths = [&](Integer n) {
        day = 1;
        if (Up) {
            month += n;
            if (month > 12) {
                ++year;
                month -= 12;
            }
        } else if (n < month) {
            month -= n;
        } else {
            --year;
            month = 12 - (n - month);
        }
    };
    switch (StepIndex) {
    case 18:
        if (day > 15) {
            day = 15;
        } else if (day >= 2) {
            day = 1;
        } else {
            stepMonths(1);
            day = 15;
        }
        break;
    case 19:
        stepMonths(1);
        break;
    case 20:
        stepMonths(2);
        break;
    case 21:
        stepMonths(3);
        break;
    case 22:
        stepMonths(4);
        break;
    case 23:
        stepMonths(6);
        break;
    case 24:
        year = Up ? year + 1 : year - 1;
        // 29 February steps to the 28th of a year without it, instead of failing to make a date.
        day = Word(std::min<Integer>(day, DaysInMonth(year, month)));
        break;
    default:
        break;
    }
    Value = EncodeDate(year, month, day);
}
