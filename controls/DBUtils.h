// Data-set utilities of the library: the record locator that the lookup controls find records with (whole
// value or prefix, with or without regard to case, back to the starting record when nothing matches), raising
// a database error, and returning to a bookmark safely.
#pragma once

#include "platform/db/DataSet.h"

#include <QString>

#include <functional>
#include <memory>

class TLocateObject
{
public:
    TLocateObject() = default;
    virtual ~TLocateObject() = default;
    TLocateObject(const TLocateObject &) = delete;
    TLocateObject &operator=(const TLocateObject &) = delete;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    bool UseIndexes() const { return FUseIndexes; }
    void SetUseIndexes(bool Value) { FUseIndexes = Value; }

    // Finds the first record whose KeyField text equals KeyValue (Exact) or starts with it; the current record
    // is tried first. Nothing found: the data set stays on (returns to) the record where it started.
    bool FindRecord(const QString &KeyField, const QString &KeyValue, bool Exact, bool CaseSensitive);

protected:
    virtual void CheckLocateField(TField *) {}
    virtual void DataSetChanged() {}
    virtual bool LocateByFilter();
    virtual bool LocateByIndex() { return false; }
    virtual bool LocateByScan();
    virtual bool CanUseIndex() { return false; }
    virtual bool CanUseFilter();

    bool MatchesCurrent() const;
    TField *SearchField() const { return FSearchField; }
    const QString &SearchValue() const { return FSearchValue; }
    bool WholeValue() const { return FWholeValue; }
    bool CaseSensitive() const { return FCaseSensitive; }

private:
    TDataSet *FDataSet = nullptr;
    TField *FSearchField = nullptr;
    QString FSearchValue;
    bool FWholeValue = false;
    bool FCaseSensitive = false;
    TBookmark FStartBookmark;
    bool FUseIndexes = true;
};

// Another module may supply a specialised locator; none is installed in this program.
using TLocatorFactory = std::function<std::unique_ptr<TLocateObject>(TDataSet *DataSet)>;
extern TLocatorFactory LocatorFactory;

// A locator for DataSet (made by LocatorFactory when set).
std::unique_ptr<TLocateObject> NewLocator(TDataSet *DataSet);

// Goes to Bookmark when the data set is open, not empty and the bookmark still valid; errors are answered false.
bool ReturnToBookmark(TDataSet *DataSet, const TBookmark &Bookmark);

[[noreturn]] void RaiseDatabaseError(const QString &Msg);
