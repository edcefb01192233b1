// The numbers of one dimension of a series: ordered insertion, the multiplier, cached statistics and sorting.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <vector>

class TChartValueListOwner;

enum TChartListOrder { loNone, loAscending, loDescending };

// The numbers of one dimension of a series: raw values kept in order when asked, scaled by Multiplier on
// reading, with cached statistics.
class TChartValueList : public TPersistent
{
public:
    // Appends itself to Owner's value lists.
    TChartValueList(TChartValueListOwner *Owner, const QString &Name);
    ~TChartValueList() override;

    void Assign(TPersistent *Source) override;
    // Raw value times Multiplier.
    virtual double ValueAt(Integer Index) const;
    // Stores Value raw: no multiplier, no re-ordering.
    virtual void SetValueAt(Integer Index, double Value);
    virtual void ClearValues();
    // Ordered insertion; equal values go after the last of them. The index of the new value.
    virtual Integer AddValue(double Value);
    virtual void InsertValueAt(Integer Index, double Value);
    virtual Integer Count() const { return Integer(FValues.size()); }
    virtual void DeleteAt(Integer Index);
    // The first value moves to the end.
    virtual void ScrollValues();

    double MaxValue();
    double MinValue();
    double Total();
    double TotalAbsolute();
    // Overrides the cached absolute total until the next change (a pie's "other" slice is counted once).
    void SetTotalAbsolute(double Value);
    double LastValue() const { return ValueAt(Count() - 1); }
    // The first index whose ValueAt equals Value exactly, -1 when none.
    Integer IndexOfValue(double Value) const;
    void FillWithIndices();
    // Quicksort of whole points (through the owner) by this list; nothing for loNone.
    void Sort();
    // Exchanges two raw values (the series' ExchangePoints moves whole points through this).
    void Exchange(Integer A, Integer B);

    bool DateTime() const { return FDateTime; }
    void SetDateTime(bool Value);
    double Multiplier() const { return FMultiplier; }
    void SetMultiplier(double Value);
    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    TChartListOrder Order() const { return FOrder; }
    void SetOrder(TChartListOrder Value) { FOrder = Value; }
    TChartValueListOwner *Owner() const { return FOwner; }
    double PendingValue() const { return FPendingValue; }
    void SetPendingValue(double Value) { FPendingValue = Value; }
    const QString &ValueSource() const { return FValueSource; }
    void SetValueSource(const QString &Value);
    bool StatisticsStale() const { return FStatisticsStale; }

private:
    void CheckIndex(Integer Index) const;
    void RecalcStats();
    Integer CompareValues(Integer A, Integer B) const;
    void SortRange(Integer L, Integer R);

    bool FDateTime = false;
    std::vector<double> FValues;
    double FMaxValue = 0, FMinValue = 0;
    double FMultiplier = 1.0;
    QString FName;
    TChartListOrder FOrder = loNone;
    TChartValueListOwner *FOwner;
    double FPendingValue = 0;
    double FTotal = 0, FTotalAbsolute = 0;
    QString FValueSource;
    bool FStatisticsStale = true;
};
