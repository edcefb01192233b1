// The function base (filling a series from its sources, periods of points or of X values) and the seven
// kinds of function.
#include "chart/ChartFunction.h"

#include "chart/AddChartFunction.h"
#include "chart/AverageChartFunction.h"
#include "chart/ChartSeries.h"
#include "chart/CustomChartAxis.h"
#include "chart/HighChartFunction.h"
#include "chart/LowChartFunction.h"
#include "chart/ManySeriesChartFunction.h"
#include "chart/engine/AxisSteps.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// The sources that are series and whose list has a value at Index, each with its position in Sources.
template <class Visit>
void ForEachSourceValue(const TChartFunction &Function, const std::vector<TComponent *> &Sources, Integer Index,
                        Visit visit)
{
    // The visitor gets the position in the whole source list, counting entries that are not
    // series, so ExtremeAcross can tell whether a value comes from the very first source.
    for (size_t k = 0; k < Sources.size(); ++k) {
        auto *source = dynamic_cast<TChartSeries *>(Sources[k]);
        if (!source)
            continue;
        TChartValueList *list = Function.SourceValueList(source);
        // A source too short for Index is left out rather than read as 0, which keeps it out of
        // averages, products and extremes.
        if (list->Count() > Index)
            visit(k, list->ValueAt(Index));
    }
}

} // namespace

// ---- the base ----

void TChartFunction::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TChartFunction *>(Source);
    if (!source) {
        TComponent::Assign(Source);
        return;
    }
    // The fields are copied directly rather than through the setters, so no recalculation is
    // started here, and the host series link stays as it was.
    FPeriod = source->FPeriod;
    FPeriodStyle = source->FPeriodStyle;
    FPeriodAlign = source->FPeriodAlign;
}

void TChartFunction::SetPeriod(double Value)
{
    if (Value < 0)
        throw Exception(QStringLiteral("Function Period should be >= 0"));
    if (FPeriod == Value)
        return;
    FPeriod = Value;
    RecomputeParent();
}

void TChartFunction::SetPeriodStyle(TFunctionPeriodStyle Value)
{
    if (FPeriodStyle == Value)
        return;
    FPeriodStyle = Value;
    RecomputeParent();
}

void TChartFunction::SetPeriodAlign(TFunctionPeriodAlign Value)
{
    if (FPeriodAlign == Value)
        return;
    FPeriodAlign = Value;
    RecomputeParent();
}

// A function without a host has no points to refresh, so its settings may be changed freely before
// it is attached.
void TChartFunction::RecomputeParent()
{
    if (FHostSeries)
        FHostSeries->CheckDataSource();
}

void TChartFunction::AttachToSeries(TChartSeries *Series)
{
    if (Series == FHostSeries)
        return;
    // The old host drops the function before the new one takes it, so two series do not share it.
    // Null detaches only, and the new link is left to AssignFunction.
    if (FHostSeries)
        FHostSeries->ForgetFunction();
    FHostSeries = nullptr;
    if (Series)
        Series->AssignFunction(this);
}

TChartValueList *TChartFunction::SourceValueList(TChartSeries *Source) const
{
    // The host's main list names which list of the source to calculate from. With no host or an
    // empty name, the source's own main list is used.
    const QString name = FHostSeries ? FHostSeries->MainValueList()->ValueSource() : QString();
    if (name.isEmpty())
        return Source->MainValueList();
    return Source->ValueListByName(name);
}

void TChartFunction::AddResultPoint(bool SourceMainIsY, double A, double B)
{
    // A arrives as the position and B as the result. When the source keeps its main values in X,
    // the two change places so that the result lands on the X axis.
    if (!SourceMainIsY)
        std::swap(A, B);
    FHostSeries->AddPointXY(A, B);
}

void TChartFunction::AddPeriodPoint(TChartSeries *Source, Integer First, Integer Last, double X)
{
    AddResultPoint(Source->MainValuesAreY(), X, ComputeValue(Source, First, Last));
}

double TChartFunction::ComputeValue(TChartSeries *, Integer, Integer)
{
    // Kinds that only work across sources keep this 0 for periods. Overrides must accept First =
    // -1 as meaning the whole source.
    return 0;
}

double TChartFunction::ComputeAcrossSources(const std::vector<TComponent *> &, Integer)
{
    return 0;
}

// Several sources are combined index by index and the period is ignored; a single source is
// calculated as a whole or by period. Points are added to the host without clearing it.
void TChartFunction::FillFromSource(TComponent *Source)
{
    auto *source = dynamic_cast<TChartSeries *>(Source);
    if (!source || !FHostSeries)
        return;
    // Positions come from the list that does not hold the main values, so horizontal series are
    // handled by the same code.
    TChartValueList *positions = source->MainValuesAreY() ? source->XValues() : source->YValues();
    const std::vector<TComponent *> sources = FHostSeries->DataSources();
    if (sources.size() > 1) {
        // Source alone sets the number of points, their positions and labels; values that other
        // sources have beyond its count are not used.
        for (Integer t = 0; t < source->Count(); ++t) {
            double x = positions->ValueAt(t);
            double y = ComputeAcrossSources(sources, t);
            if (!source->MainValuesAreY())
                std::swap(x, y);
            FHostSeries->AddPointXY(x, y, source->ValueLabelAt(t));
        }
    } else if (source->Count() > 0) {
        // A period of 0 stands for the whole series. The count test above ensures that the period
        // code can read the first position.
        if (FPeriod == 0)
            AddWholeSeriesPoints(source, positions);
        else
            AddPointsByPeriod(source, positions);
    }
}

void TChartFunction::AddWholeSeriesPoints(TChartSeries *Source, TChartValueList *List)
{
    // The pair -1, -1 asks the function for its result over the whole source, which the kinds take
    // from the list's total, minimum or maximum.
    const double v = ComputeValue(Source, -1, -1);
    if (!FHostSeries->SingleFunctionPoint()) {
        // A level line across the source's whole range.
        AddResultPoint(Source->MainValuesAreY(), List->MinValue(), v);
        AddResultPoint(Source->MainValuesAreY(), List->MaxValue(), v);
        return;
    }
    // A host that wants one point gets it halfway along the range: positions from 10 to 30 put it
    // at 20.
    const double mid = List->MinValue() + (List->MaxValue() - List->MinValue()) * 0.5;
    if (FHostSeries->MainValuesAreY())
        FHostSeries->AddPointXY(mid, v);
    else
        FHostSeries->AddPointXY(v, mid);
}

bool TChartFunction::StepRangeStart(double &Start, Integer StepIndex) const
{
    // The old start is kept so that the caller can learn whether the step really moved forward.
    const double before = Start;
    TCustomChartAxis *axis = FHostSeries->ActualHorizAxis();
    // Without a horizontal axis there are no calendar rules to follow, so the period is added as a
    // plain number.
    if (!axis) {
        Start += FPeriod;
    } else if (StepIndex == 18 && axis->ExactDateTime() && axis->AxisDateTime()) {
        // Half months go forward: to the 15th, then to the 1st of the next month (the axis' own half-month
        // rule steps back to the 1st from any day up to the 15th).
        Word year, month, day;
        DecodeDate(Start, year, month, day);
        // From 3 March this gives 15 March, and from 15 or 20 March it gives 1 April. The time of
        // day is dropped.
        Start = day < 15 ? double(EncodeDate(year, month, 15)) : double(IncMonth(EncodeDate(year, month, 1)));
    } else {
        axis->StepDateTime(true, Start, FPeriod, StepIndex);
    }
    return Start > before;
}

// Walks the source once, with i as the first point not yet used and e as the last point of the
// current period. In range mode positions must ascend, since the scan stops at the first one past
// the boundary.
void TChartFunction::AddPointsByPeriod(TChartSeries *Source, TChartValueList *List)
{
    const Integer count = Source->Count();
    const bool byPoints = FPeriodStyle == psNumPoints;
    // A period that rounds to no point at all counts as one point.
    const Integer pointsPerPeriod = std::max<Integer>(1, Integer(Round(FPeriod)));
    const Integer stepIndex = DateStepIndex(FPeriod);
    // Ranges are counted from the first point's position, not from a round value on the axis.
    double start = List->ValueAt(0);
    Integer i = 0;
    while (i <= count - 1) {
        double first, last = 0;
        Integer e;
        if (byPoints) {
            // With 7 points and a period of 3, the periods are 0 to 2 and 3 to 5. The third would
            // end at 8, past the last point, so it adds nothing and the loop ends.
            e = pointsPerPeriod + i - 1;
            first = List->ValueAt(i);
            if (e < count)
                last = List->ValueAt(e);
        } else {
            first = start;
            e = i;
            // A period too small to move the start at its magnitude would never end.
            if (!StepRangeStart(start, stepIndex))
                break;
            // The end sits just short of the next start, so a point aligned to it still falls in
            // its own range: a period of 10 from 0 ends at 9.99.
            last = start - 0.001 * FPeriod;
            // A point exactly on the boundary belongs to the next range.
            while (e < count - 1 && List->ValueAt(e + 1) < start)
                ++e;
        }
        // A range may fall in a gap. With positions 0 and 5 and a period of 2, the range from 2 to
        // 4 holds nothing and gets a point of value 0.
        const bool holdsPoint = byPoints || List->ValueAt(i) < start;
        if (e < count) {
            const double x = FPeriodAlign == TFunctionPeriodAlign::paFirst  ? first
                             : FPeriodAlign == TFunctionPeriodAlign::paLast ? last
                                                                            : (first + last) * 0.5;
            if (holdsPoint)
                AddPeriodPoint(Source, i, e, x);
            else
                AddResultPoint(Source->MainValuesAreY(), x, 0);
        }
        // After an empty range i stays put while the start has already moved on, so the waiting
        // point is tested against the next range.
        if (holdsPoint)
            i = e + 1;
    }
}

// ---- the kinds ----

double TAddChartFunction::ComputeValue(TChartSeries *Source, Integer First, Integer Last)
{
    TChartValueList *list = SourceValueList(Source);
    if (First == -1)
        return list->Total();
    double sum = 0;
    for (Integer i = First; i <= Last; ++i)
        sum += list->ValueAt(i);
    return sum;
}

double TAddChartFunction::ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex)
{
    // An index that no source reaches gives 0.
    double sum = 0;
    ForEachSourceValue(*this, Sources, ValueIndex, [&](size_t, double v) { sum += v; });
    return sum;
}

double TManySeriesChartFunction::ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex)
{
    // The flag tells "no value yet" from a running result that happens to be 0. Subtracting 10, 3
    // and 2 takes 10 as it is, then gives 7 and 5, so the order of the sources matters.
    bool started = false;
    double result = 0;
    ForEachSourceValue(*this, Sources, ValueIndex, [&](size_t, double v) {
        result = started ? CombineValues(result, v) : v;
        started = true;
    });
    return result;
}

namespace {

// The largest (Larger) or smallest value of First .. Last; 0 for an empty range.
double Extreme(TChartValueList *List, Integer First, Integer Last, bool Larger)
{
    if (Last < First)
        return 0;
    // Starting from a real value rather than 0 gives the right maximum for a range that is
    // entirely negative.
    double result = List->ValueAt(First);
    for (Integer i = First + 1; i <= Last; ++i) {
        const double v = List->ValueAt(i);
        if (Larger ? v > result : v < result)
            result = v;
    }
    return result;
}

// The running value starts at 0; only the first source in the list, or a more extreme value, replaces it.
double ExtremeAcross(const TChartFunction &Function, const std::vector<TComponent *> &Sources, Integer ValueIndex,
                     bool Larger)
{
    double result = 0;
    ForEachSourceValue(Function, Sources, ValueIndex, [&](size_t k, double v) {
        // For the largest of 4, 9 and 7, the first source sets 4, 9 replaces it and 7 does not.
        if (k == 0 || (Larger ? v > result : v < result))
            result = v;
    });
    return result;
}

} // namespace

double THighChartFunction::ComputeValue(TChartSeries *Source, Integer First, Integer Last)
{
    TChartValueList *list = SourceValueList(Source);
    return First == -1 ? list->MaxValue() : Extreme(list, First, Last, true);
}

double THighChartFunction::ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex)
{
    return ExtremeAcross(*this, Sources, ValueIndex, true);
}

double TLowChartFunction::ComputeValue(TChartSeries *Source, Integer First, Integer Last)
{
    TChartValueList *list = SourceValueList(Source);
    return First == -1 ? list->MinValue() : Extreme(list, First, Last, false);
}

double TLowChartFunction::ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex)
{
    return ExtremeAcross(*this, Sources, ValueIndex, false);
}

double TAverageChartFunction::ComputeValue(TChartSeries *Source, Integer First, Integer Last)
{
    TChartValueList *list = SourceValueList(Source);
    // An empty source gives 0 instead of a division by zero.
    if (First == -1)
        return Source->Count() == 0 ? 0 : list->Total() / Source->Count();
    double sum = 0;
    for (Integer i = First; i <= Last; ++i)
        sum += list->ValueAt(i);
    // Both ends are included, so points 0 to 2 are divided by 3. First must not lie past Last.
    return sum / (Last - First + 1);
}

double TAverageChartFunction::ComputeAcrossSources(const std::vector<TComponent *> &Sources, Integer ValueIndex)
{
    double sum = 0;
    Integer n = 0;
    ForEachSourceValue(*this, Sources, ValueIndex, [&](size_t, double v) {
        sum += v;
        ++n;
    });
    // Only sources that have a value at the index are counted: 4 and 8 beside a source that is too
    // short average to 6.
    return n == 0 ? 0 : sum / n;
}
