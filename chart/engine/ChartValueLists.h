// The value lists of one series, in the order they were made.
#pragma once

#include "platform/rtl/Types.h"

#include <vector>

class TChartValueList;

// The value lists of a series in creation order: 0 XValues, 1 YValues, then the lists of series kinds.
class TChartValueLists
{
public:
    Integer Count() const { return Integer(FLists.size()); }
    TChartValueList *Get(Integer Index) const;
    TChartValueList *operator[](Integer Index) const { return Get(Index); }
    void Add(TChartValueList *List) { FLists.push_back(List); }
    void Remove(TChartValueList *List);

private:
    std::vector<TChartValueList *> FLists;
};
