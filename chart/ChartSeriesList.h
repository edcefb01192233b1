// The series of a chart.
#pragma once

#include "platform/classes/Lists.h"
#include "platform/rtl/Types.h"

class TChartSeries;
class TCustomAxisPanel;

// The chart's series in list order.
class TChartSeriesList : public TList
{
public:
    explicit TChartSeriesList(TCustomAxisPanel *Owner) : FOwner(Owner) {}
    TChartSeries *Get(Integer Index) const { return ItemsAs<TChartSeries>(Index); }
    Integer CountActive() const;
    TCustomAxisPanel *OwnerChart() const { return FOwner; }

private:
    TCustomAxisPanel *FOwner;
};
