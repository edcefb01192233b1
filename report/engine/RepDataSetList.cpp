// The data set list of an evaluator or an environment.
#include "report/engine/RepDataSetList.h"

TRepDataSetList *TRepDataSetListHolder::Get()
{
    if (!FList) {
        FOwnList = std::make_unique<TRepDataSetList>();
        FList = FOwnList.get();
    }
    return FList;
}

void TRepDataSetListHolder::Set(TRepDataSetList *value)
{
    if (value == FList)
        return;
    if (FOwnList && FList == FOwnList.get())
        FOwnList.reset();
    FList = value;
}
