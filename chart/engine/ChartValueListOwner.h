// What a value list asks of the series it belongs to, so that the list needs no series to stand on.
#pragma once

#include "platform/rtl/Types.h"

class TChartValueList;

class TChartValueListOwner
{
public:
    // A list made for the series joins its lists.
    virtual void ValueListCreated(TChartValueList *List) = 0;
    // A stored value changed by hand: the series that read from this one follow.
    virtual void ValueModified(Integer Index) = 0;
    // Every value reads differently (a new multiplier): the readers refresh and the chart repaints.
    virtual void ValuesRescaled() = 0;
    // How the values show changed (dates or numbers).
    virtual void ValueDisplayChanged() = 0;
    // The list reads its values from another source now.
    virtual void ValueSourceChanged() = 0;
    // Sorting moves whole points, every list of the series alike.
    virtual void ExchangeValuePoints(Integer A, Integer B) = 0;

protected:
    ~TChartValueListOwner() = default;
};
