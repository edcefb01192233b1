// The data sets a report expression reads its fields from.
#pragma once

#include <QList>

#include <memory>

class TDataSet;

using TRepDataSetList = QList<TDataSet *>;

// The data set list of an evaluator or an environment: an assigned list, or one made on first reading
// and owned until another list is assigned.
class TRepDataSetListHolder
{
public:
    TRepDataSetList *Get();
    void Set(TRepDataSetList *value);
    // The list in use without making one; nullptr when none is assigned.
    TRepDataSetList *Assigned() const { return FList; }

private:
    std::unique_ptr<TRepDataSetList> FOwnList;
    TRepDataSetList *FList = nullptr;
};
