// Value lists: ordered insertion, statistics, sorting of whole points.
#include "chart/engine/ChartValueList.h"

#include "chart/engine/ChartValueListOwner.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace {

// Keeps one list of raw numbers and multiplies them by FMultiplier on reading. Edits to the values
// and SetMultiplier mark the statistics stale, and the next getter recomputes them all at once.
// Sorting compares scaled values but swaps through the owner, so that the other lists of a point
// move along; without an owner only this list is swapped. Order is applied by AddValue and Sort
// alone: SetValueAt, InsertValueAt and SetOrder leave the sequence as it is.
[[noreturn]] void ListIndexError(Integer Index)
{
    throw EListError(SListIndexError.arg(Index));
}

} // namespace

TChartValueList::TChartValueList(TChartValueListOwner *Owner, const QString &Name) : FName(Name), FOwner(Owner)
{
    // The owner gets the pointer while the object is still being built, so it can store it, but
    // virtual calls reach this class's versions.
    if (FOwner)
        FOwner->ValueListCreated(this);
    ClearValues();
}

TChartValueList::~TChartValueList() = default;

void TChartValueList::Assign(TPersistent *Source)
{
    auto *list = dynamic_cast<TChartValueList *>(Source);
    if (!list) {
        TPersistent::Assign(Source);
        return;
    }
    // Settings are copied, the values and the name are not.
    FOrder = list->FOrder;
    FDateTime = list->FDateTime;
    FMultiplier = list->FMultiplier;
    FValueSource = list->FValueSource;
}

void TChartValueList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        ListIndexError(Index);
}

double TChartValueList::ValueAt(Integer Index) const
{
    CheckIndex(Index);
    return FValues[size_t(Index)] * FMultiplier;
}

void TChartValueList::SetValueAt(Integer Index, double Value)
{
    CheckIndex(Index);
    // The multiplier is not divided out: with multiplier 2, storing 5 reads back as 10.
    FValues[size_t(Index)] = Value;
    FStatisticsStale = true;
    if (FOwner)
        FOwner->ValueModified(Index);
}

void TChartValueList::ClearValues()
{
    // Swapping with an empty vector also releases the memory, which clear() would keep.
    std::vector<double>().swap(FValues);
    FStatisticsStale = true;
}

Integer TChartValueList::AddValue(double Value)
{
    FStatisticsStale = true;
    Integer t = Count() - 1;
    if (FOrder == loNone || t < 0) {
        FValues.push_back(Value);
        return Count() - 1;
    }
    if (FOrder == loAscending) {
        if (FValues[size_t(t)] <= Value) {
            FValues.push_back(Value);
            return Count() - 1;
        }
        // Assumes the list is already in order. Adding 3 to 1, 3, 3, 5 stops at index 2 and
        // inserts at 3.
        while (t >= 0 && FValues[size_t(t)] > Value)
            --t;
    } else {
        if (FValues[size_t(t)] >= Value) {
            FValues.push_back(Value);
            return Count() - 1;
        }
        while (t >= 0 && FValues[size_t(t)] < Value)
            --t;
    }
    FValues.insert(FValues.begin() + (t + 1), Value);
    return t + 1;
}

void TChartValueList::InsertValueAt(Integer Index, double Value)
{
    // An index equal to Count() is allowed and appends.
    if (Index < 0 || Index > Count())
        ListIndexError(Index);
    FValues.insert(FValues.begin() + Index, Value);
    FStatisticsStale = true;
}

void TChartValueList::DeleteAt(Integer Index)
{
    CheckIndex(Index);
    FValues.erase(FValues.begin() + Index);
    FStatisticsStale = true;
}

void TChartValueList::ScrollValues()
{
    if (FValues.empty())
        return;
    const double first = FValues.front();
    FValues.erase(FValues.begin());
    FValues.push_back(first);
    FStatisticsStale = true;
}

void TChartValueList::Exchange(Integer A, Integer B)
{
    CheckIndex(A);
    CheckIndex(B);
    std::swap(FValues[size_t(A)], FValues[size_t(B)]);
    FStatisticsStale = true;
}

void TChartValueList::RecalcStats()
{
    FMaxValue = FMinValue = FTotal = FTotalAbsolute = 0;
    if (!FValues.empty()) {
        const double first = ValueAt(0);
        FMaxValue = FMinValue = FTotal = first;
        FTotalAbsolute = std::fabs(first);
        for (Integer i = 1; i < Count(); ++i) {
            const double v = ValueAt(i);
            // Both start at the first value, so a new minimum cannot be a new maximum as well.
            if (v < FMinValue)
                FMinValue = v;
            else if (v > FMaxValue)
                FMaxValue = v;
            FTotal += v;
            FTotalAbsolute += std::fabs(v);
        }
    }
    FStatisticsStale = false;
}

double TChartValueList::MaxValue()
{
    if (FStatisticsStale)
        RecalcStats();
    return FMaxValue;
}

double TChartValueList::MinValue()
{
    if (FStatisticsStale)
        RecalcStats();
    return FMinValue;
}

double TChartValueList::Total()
{
    if (FStatisticsStale)
        RecalcStats();
    return FTotal;
}

double TChartValueList::TotalAbsolute()
{
    if (FStatisticsStale)
        RecalcStats();
    return FTotalAbsolute;
}

void TChartValueList::SetTotalAbsolute(double Value)
{
    // Without this a later getter would recompute and wipe out the override.
    if (FStatisticsStale)
        RecalcStats();
    FTotalAbsolute = Value;
}

Integer TChartValueList::IndexOfValue(double Value) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (ValueAt(i) == Value)
            return i;
    return -1;
}

void TChartValueList::FillWithIndices()
{
    // Stores raw indices, so they read multiplied, and notifies the owner for each one.
    for (Integer i = 0; i < Count(); ++i)
        SetValueAt(i, i);
}

void TChartValueList::SetDateTime(bool Value)
{
    if (FDateTime != Value) {
        FDateTime = Value;
        if (FOwner)
            FOwner->ValueDisplayChanged();
    }
}

void TChartValueList::SetMultiplier(double Value)
{
    if (FMultiplier == Value)
        return;
    FMultiplier = Value;
    // The cached figures are sums and extremes of scaled values, so they no longer hold.
    FStatisticsStale = true;
    if (FOwner)
        FOwner->ValuesRescaled();
}

void TChartValueList::SetValueSource(const QString &Value)
{
    if (FValueSource != Value) {
        FValueSource = Value;
        if (FOwner)
            FOwner->ValueSourceChanged();
    }
}

Integer TChartValueList::CompareValues(Integer A, Integer B) const
{
    const double a = ValueAt(A), b = ValueAt(B);
    const Integer result = a < b ? -1 : (a > b ? 1 : 0);
    // Turning the sign here lets SortRange serve both orders.
    return FOrder == loDescending ? -result : result;
}

void TChartValueList::SortRange(Integer L, Integer R)
{
    Integer i = L, j = R;
    // The pivot is a position because the values move through the owner. With 3, 1, 2 it is index
    // 1: the first swap gives 1, 3, 2, and the right part 3, 2 is sorted by recursion.
    Integer m = (L + R) / 2;
    if (j > i) {
        do {
            while (CompareValues(i, m) < 0)
                ++i;
            while (CompareValues(m, j) < 0)
                --j;
            if (j > i) {
                if (FOwner)
                    FOwner->ExchangeValuePoints(i, j);
                else
                    Exchange(i, j);
                // The pivot is an index: it follows its value.
                if (i == m)
                    m = j;
                else if (j == m)
                    m = i;
            }
            // Stepping past a meeting point keeps the two parts from overlapping.
            if (j >= i) {
                ++i;
                --j;
            }
        } while (j > i);
    }
    if (j > L)
        SortRange(L, j);
    if (i < R)
        SortRange(i, R);
}

void TChartValueList::Sort()
{
    if (FOrder != loNone && Count() > 1)
        SortRange(0, Count() - 1);
}
