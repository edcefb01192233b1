// The value lists of one series.
#include "chart/engine/ChartValueLists.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"

// Looks up and drops list pointers without owning them; Remove deletes no object, ignores an
// unknown pointer and shifts later indices down.
TChartValueList *TChartValueLists::Get(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(SListIndexError.arg(Index));
    return FLists[size_t(Index)];
}

void TChartValueLists::Remove(TChartValueList *List)
{
    std::erase(FLists, List);
}
