// The record locator and the small data-set helpers.
#include "controls/DBUtils.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/SysUtils.h"

// Optional hook for supplying another kind of locator. If it is unset or returns null, NewLocator
// falls back to a plain TLocateObject.
TLocatorFactory LocatorFactory;

std::unique_ptr<TLocateObject> NewLocator(TDataSet *DataSet)
{
    std::unique_ptr<TLocateObject> locator = LocatorFactory ? LocatorFactory(DataSet) : nullptr;
    if (!locator)
        locator = std::make_unique<TLocateObject>();
    if (DataSet)
        locator->SetDataSet(DataSet);
    return locator;
}

bool ReturnToBookmark(TDataSet *DataSet, const TBookmark &Bookmark)
{
    // Bof and Eof together mean that the data set is empty, so there is no record to return to.
    if (!DataSet || !DataSet->Active() || Bookmark.isEmpty() || (DataSet->Bof() && DataSet->Eof()))
        return false;
    try {
        if (!DataSet->BookmarkValid(Bookmark))
            return false;
        DataSet->GotoBookmark(Bookmark);
        return true;
    } catch (const std::exception &) {
        // A failed return is reported as false, so a search that found nothing doesn't end in an
        // exception over its bookmark.
        return false;
    }
}

void RaiseDatabaseError(const QString &Msg)
{
    throw EDatabaseError(Msg);
}

void TLocateObject::SetDataSet(TDataSet *Value)
{
    // Called while FDataSet still holds the old data set.
    DataSetChanged();
    FDataSet = Value;
}

bool TLocateObject::MatchesCurrent() const
{
    QString text = FSearchField->AsString();
    // For a partial search only the beginning is compared: "London" is cut to "Lon" when "Lon" is
    // sought. An empty search text then matches any record.
    if (!FWholeValue)
        text.truncate(FSearchValue.size());
    return FCaseSensitive ? AnsiCompareStr(text, FSearchValue) == 0 : AnsiCompareText(text, FSearchValue) == 0;
}

// Calculated and lookup fields are left to LocateByScan, which reads their values record by
// record.
bool TLocateObject::CanUseFilter()
{
    return FSearchField->FieldKind() == fkData || FSearchField->FieldKind() == fkInternalCalc;
}

bool TLocateObject::LocateByFilter()
{
    struct HourGlass
    {
        TCursor Saved = Screen ? Screen->Cursor() : TCursor(crDefault);
        HourGlass()
        {
            if (Screen)
                Screen->SetCursor(crHourGlass);
        }
        // The destructor puts the old cursor back even if Locate throws.
        ~HourGlass()
        {
            if (Screen)
                Screen->SetCursor(Saved);
        }
    } hourGlass;
    TLocateOptions options = 0;
    if (!FCaseSensitive)
        options |= loCaseInsensitive;
    if (!FWholeValue)
        options |= loPartialKey;
    // An empty search text is passed to Locate as a null value.
    const QVariant value = FSearchValue.isEmpty() ? QVariant() : QVariant(FSearchValue);
    return FDataSet->Locate(FSearchField->FieldName(), value, options);
}

bool TLocateObject::LocateByScan()
{
    FDataSet->First();
    while (!FDataSet->Eof()) {
        if (MatchesCurrent())
            return true;
        FDataSet->Next();
    }
    return false;
}

bool TLocateObject::FindRecord(const QString &KeyField, const QString &KeyValue, bool Exact, bool CaseSensitive)
{
    if (!FDataSet)
        return false;
    // A pending edit has to be finished before the search moves to other records.
    FDataSet->CheckBrowseMode();
    FSearchField = FDataSet->FieldByName(KeyField);
    FSearchValue = KeyValue;
    FWholeValue = Exact;
    FCaseSensitive = CaseSensitive;
    if (FSearchField->DataType() != ftString) {
        FCaseSensitive = true;
        CheckLocateField(FSearchField);
    }
    FStartBookmark = FDataSet->GetBookmark();
    // Keeps linked controls from following each step of the search. Restore enables them again on
    // every way out, exceptions included.
    FDataSet->DisableControls();
    struct Restore
    {
        TLocateObject &Self;
        ~Restore()
        {
            Self.FDataSet->EnableControls();
            Self.FSearchValue.clear();
            Self.FSearchField = nullptr;
            Self.FStartBookmark.clear();
        }
    } restore{*this};
    // The current record is tried first, so if several records match, the data set stays where it
    // is instead of jumping to another one.
    bool found = !FDataSet->IsEmpty() && MatchesCurrent();
    if (!found) {
        if (CanUseIndex())
            found = LocateByIndex();
        else if (CanUseFilter())
            found = LocateByFilter();
        else
            found = LocateByScan();
        // A failed search may leave the data set elsewhere, at the end after a scan, so the
        // starting record is restored.
        if (!found)
            ReturnToBookmark(FDataSet, FStartBookmark);
    }
    return found;
}
