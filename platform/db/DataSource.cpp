// Data sources pass the data set's notifications to their links; links keep their window of records.
#include "platform/db/DataSource.h"

#include <algorithm>

// ---- TDataSource ----

TDataSource::TDataSource(TComponent *AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
    // The handlers go first because SetDataSet(nullptr) below ends in a deUpdateState event, which
    // would otherwise call OnStateChange on a source that is half destroyed.
    OnDataChange = nullptr;
    OnStateChange = nullptr;
    // Each SetDataSource(nullptr) erases the link from FDataLinks through RemoveDataLink, so the
    // loop runs over a copy.
    for (TDataLink *link : std::vector<TDataLink *>(FDataLinks))
        link->SetDataSource(nullptr);
    SetDataSet(nullptr);
}

void TDataSource::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet)
        SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet *Value)
{
    if (Value == FDataSet)
        return;
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->AddDataSource(this);
        FreeNotification(FDataSet);
    }
    // Sent after the new data set is attached, so that the state is recomputed from it; with a
    // null data set it becomes dsInactive.
    DataEvent(deUpdateState, nullptr, 0);
}

void TDataSource::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    DataEvent(deUpdateState, nullptr, 0);
}

TDataSetState TDataSource::State() const
{
    return FState;
}

void TDataSource::Edit()
{
    // Only a browsing data set is switched to editing; during an insert or a running edit the call
    // does nothing.
    if (FAutoEdit && FState == dsBrowse && FDataSet)
        FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet *DataSet) const
{
    // The null test keeps a source without a data set from claiming to be linked to a null
    // argument.
    return DataSet && DataSet == FDataSet;
}

void TDataSource::AddDataLink(TDataLink *Link)
{
    FDataLinks.push_back(Link);
}

void TDataSource::RemoveDataLink(TDataLink *Link)
{
    FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
}

void TDataSource::DataEvent(TDataEvent Event, TField *Field, int Info)
{
    // Handled ahead of the enabled and inactive checks, since this event is what moves the cached
    // FState to and from dsInactive.
    if (Event == deUpdateState) {
        const TDataSetState prior = FState;
        const TDataSetState state = (FDataSet && FEnabled) ? FDataSet->State() : dsInactive;
        const bool changed = state != FState;
        // Stored before the links are told, because their UpdateState reads it back through
        // State().
        FState = state;
        for (TDataLink *link : std::vector<TDataLink *>(FDataLinks))
            link->DataEvent(Event, Field, Info);
        if (changed && OnStateChange)
            OnStateChange(this);
        // A data set that opens has new data as far as the handler can tell: it hears of it once.
        if (changed && prior == dsInactive && OnDataChange)
            OnDataChange(this, nullptr);
        return;
    }
    if (!FEnabled || FState == dsInactive)
        return;
    // Links come before the handlers, so on deUpdateRecord the controls have written their values
    // when OnUpdateData runs. The copy lets a link detach itself while it is being notified.
    for (TDataLink *link : std::vector<TDataLink *>(FDataLinks))
        link->DataEvent(Event, Field, Info);
    switch (Event) {
    case deFieldChange:
        if (OnDataChange)
            OnDataChange(this, Field);
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

// ---- TDataLink ----

TDataLink::TDataLink() = default;

TDataLink::~TDataLink()
{
    // Only unregisters: going through SetDataSource(nullptr) would call UpdateState, whose virtual
    // notifications no longer reach a derived class from here.
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource *Value)
{
    if (Value == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RemoveDataLink(this);
    FDataSource = Value;
    if (FDataSource)
        FDataSource->AddDataLink(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    UpdateState();
}

void TDataLink::SetBufferCount(int Value)
{
    Value = std::max(1, Value);
    if (Value == FBufferCount)
        return;
    FBufferCount = Value;
    if (FActive) {
        AdjustWindow();
        DataSetChanged();
    }
}

// Moves the window the least distance that keeps the current record inside it and answers the
// shift, positive towards the end. With 5 buffers, first 0, current 7 and 20 rows, first becomes 3
// and the shift is 3.
int TDataLink::AdjustWindow()
{
    TDataSet *dataSet = DataSet();
    const int old = FFirstRecord;
    if (!dataSet || !dataSet->Active()) {
        FFirstRecord = 0;
        return 0;
    }
    const int count = dataSet->LinkRowCount();
    const int current = dataSet->LinkCurrentRow();
    int first = FFirstRecord;
    if (current < 0) {
        first = 0;
    } else {
        if (current < first)
            first = current;
        if (current >= first + FBufferCount)
            first = current - FBufferCount + 1;
        // A window that reaches past the last record slides back, so that it stays full when it can.
        if (first + FBufferCount > count)
            first = std::max(0, std::min(current, count - FBufferCount));
    }
    FFirstRecord = first;
    FLastShift = first - old;
    return FLastShift;
}

int TDataLink::RecordCount() const
{
    TDataSet *dataSet = DataSet();
    if (!FActive || !dataSet)
        return 0;
    // The last window may be partly filled: 3 rows with 5 buffers give 3.
    return std::clamp(dataSet->LinkRowCount() - FFirstRecord, 0, FBufferCount);
}

int TDataLink::ActiveRecord() const
{
    TDataSet *dataSet = DataSet();
    if (!FActive || !dataSet)
        return 0;
    // A row chosen through SetActiveRecord takes precedence over the cursor until it is reset. The
    // result counts from the top of the window, and a current row of -1 gives 0.
    const int row = dataSet->FLinkRow >= 0 ? dataSet->FLinkRow : dataSet->LinkCurrentRow();
    return std::max(0, row - FFirstRecord);
}

void TDataLink::SetActiveRecord(int Value)
{
    TDataSet *dataSet = DataSet();
    if (!FActive || !dataSet)
        return;
    // The cursor stays where it is; only the record that the fields read changes. Value counts
    // from the top of the window, so with first 3 a Value of 2 selects row 5.
    dataSet->SetLinkRecord(FFirstRecord + Value);
}

bool TDataLink::Eof() const
{
    TDataSet *dataSet = DataSet();
    return !FActive || !dataSet || dataSet->Eof();
}

bool TDataLink::Bof() const
{
    TDataSet *dataSet = DataSet();
    return !FActive || !dataSet || dataSet->Bof();
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    // Answers the state reached, not whether a request was made: true as well when the data set
    // was already editing or inserting.
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    // While UpdateData writes to the fields, the resulting change events must not reach
    // RecordChanged, which would reload the control in the middle of its own update. The flag is
    // cleared on an exception too, or the link would stay deaf to field changes.
    FUpdating = true;
    try {
        UpdateData();
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

int TDataLink::MoveBy(int Distance)
{
    TDataSet *dataSet = DataSet();
    return (FActive && dataSet) ? dataSet->MoveBy(Distance) : 0;
}

// Activity is settled before editing, which depends on it. The window is placed before
// ActiveChanged, so that an override already finds valid record numbers.
void TDataLink::UpdateState()
{
    const bool active = FDataSource && FDataSource->State() != dsInactive;
    if (active != FActive) {
        FActive = active;
        FFirstRecord = 0;
        if (active)
            AdjustWindow();
        ActiveChanged();
    }
    const bool editing =
        FActive && !FReadOnly &&
        (FDataSource->State() == dsEdit || FDataSource->State() == dsInsert || FDataSource->State() == dsSetKey);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent Event, TField *Field, int Info)
{
    // Must precede the FActive test, as an inactive link becomes active only through this event.
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (!FActive)
        return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(Field);
        break;
    case deDataSetChange:
        DataSetChanged();
        break;
    case deDataSetScroll: {
        // The window has already moved; tell the link by how much.
        (void)Info;
        DataSetScrolled(FLastShift);
        break;
    }
    case deLayoutChange:
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl: {
        TField *field = Field;
        FocusControl(&field);
        break;
    }
    default:
        break;
    }
}

// ---- TFieldDataLink ----

void TFieldDataLink::SetFieldName(const QString &Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    UpdateField();
}

void TFieldDataLink::UpdateField()
{
    TField *field = nullptr;
    // An active link has a source with an open data set, so DataSet() is not null here; an
    // inactive link resolves to no field.
    if (Active() && !FFieldName.isEmpty())
        field = DataSet()->FieldByName(FFieldName);
    if (field != FField) {
        FField = field;
        EditingChanged();
        RecordChanged(nullptr);
    }
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && FField && FField->CanModify();
}

void TFieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

TObject *TFieldDataLink::Sender() const
{
    return FControl;
}

void TFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange(Sender());
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange(Sender());
}

void TFieldDataLink::FocusControl(TField **Field)
{
    // Clearing the caller's pointer signals that this link's control has taken the focus.
    if (*Field && *Field == FField && OnFocusControl && OnFocusControl(FField))
        *Field = nullptr;
}

void TFieldDataLink::LayoutChanged()
{
    UpdateField();
}

void TFieldDataLink::RecordChanged(TField *Field)
{
    // A null Field stands for the whole record. A change to another field leaves this control's
    // pending input and FModified alone.
    if (Field == nullptr || Field == FField) {
        if (OnDataChange)
            OnDataChange(Sender());
        // Cleared after the handler, so a control that marks itself modified while loading the
        // value does not count as edited.
        FModified = false;
    }
}

void TFieldDataLink::UpdateData()
{
    if (FModified) {
        if (FField && OnUpdateData)
            OnUpdateData(Sender());
        // Reached only if the handler returns; when it throws, FModified stays set and the input
        // is still pending for the next attempt.
        FModified = false;
    }
}
