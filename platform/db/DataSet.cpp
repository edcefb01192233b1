// The data set's cursor, states and events, independent of where the rows come from.
#include "platform/db/DataSet.h"

#include "platform/db/DataSource.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/SysUtils.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

// A bookmark is the raw bytes of the row's key, not its row number, so it still finds the record
// after rows were added, removed or reordered.
TBookmark MakeBookmark(Int64 key)
{
    return TBookmark(reinterpret_cast<const char *>(&key), sizeof key);
}

bool ReadBookmark(const TBookmark &bookmark, Int64 &key)
{
    // An empty bookmark, as GetBookmark returns without a current record, fails this size test.
    if (bookmark.size() != sizeof key)
        return false;
    std::memcpy(&key, bookmark.constData(), sizeof key);
    return true;
}

} // namespace

TDataSet::TDataSet(TComponent *AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    // Without events: the owner is going, nobody may react any more.
    // Derived data sets close themselves while their parts still exist; here only the state is left.
    BeforeClose = AfterClose = nullptr;
    FState = dsInactive;
    FDefaultFields.clear();
    // Fields still listed here may live on, so their way back to this data set is cut.
    for (TField *field : FFields.FList)
        field->FDataSet = nullptr;
    FFields.FList.clear();
    // Walks a copy, so that a source taking itself out through RemoveDataSource does not disturb
    // the loop. DataEvent does the same.
    for (TDataSource *source : std::vector<TDataSource *>(FDataSources))
        source->SetDataSet(nullptr);
}

void TDataSet::DatabaseError(const QString &Message) const
{
    if (!Name().isEmpty())
        throw EDatabaseError(Name() + QStringLiteral(": ") + Message);
    throw EDatabaseError(Message);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(SDataSetClosed);
}

void TDataSet::CheckInactive() const
{
    if (Active())
        DatabaseError(SDataSetOpen);
}

// ---- Opening and closing ----

void TDataSet::SetActive(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(this);
    InternalOpen();
    // When a field finds no column, the rows are closed again and the error goes on to the caller;
    // FState has not left dsInactive by then.
    try {
        BindFields();
    } catch (...) {
        InternalClose();
        throw;
    }
    // With rows the cursor starts on row 0 with only FBof set; without rows FRow is -1 and both
    // ends are set.
    FRow = InternalRecordCount() > 0 ? 0 : -1;
    FBof = true;
    FEof = FRow < 0;
    FModified = false;
    FLinkRow = -1;
    // Loaded before SetState, because the links may read the current record as soon as the state
    // event reaches them.
    LoadCurrent();
    SetState(dsBrowse);
    if (AfterOpen)
        AfterOpen(this);
    // An empty data set has no record that was scrolled to.
    if (AfterScroll && !IsEmpty())
        AfterScroll(this);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(this);
    FState = dsInactive;
    FLinkRow = -1;
    InternalClose();
    FCurrent.clear();
    FEditBuffer.clear();
    FRow = -1;
    FBof = FEof = true;
    FModified = false;
    // Links learn of the closing while the fields still exist, then the fields go.
    FState = dsBrowse;
    // SetState sends nothing when the state stays the same, which is why FState was put back to
    // dsBrowse just before.
    SetState(dsInactive);
    UnbindFields();
    if (AfterClose)
        AfterClose(this);
}

// Works in one of two ways. If fields already exist, each data field is matched by name to a field
// definition; if there are none, one default field is made per definition and dropped again by
// UnbindFields.
void TDataSet::BindFields()
{
    if (!FFields.FList.empty()) {
        for (TField *field : FFields.FList) {
            field->FBufferIndex = -1;
            if (field->FFieldKind != fkData)
                continue;
            for (size_t i = 0; i < FFieldDefs.size(); ++i)
                if (FFieldDefs[i].Name.compare(field->FFieldName, Qt::CaseInsensitive) == 0) {
                    // The buffer index counts from 0 and the field number from 1: the third column
                    // gets 2 and 3.
                    field->FBufferIndex = int(i);
                    field->FFieldNo = int(i) + 1;
                    break;
                }
            // A data field without its column stops the opening; fields of other kinds keep -1 and
            // have no place in the record buffer.
            if (field->FBufferIndex < 0)
                DatabaseError(SFieldNotFound.arg(field->FFieldName));
        }
        return;
    }
    for (size_t i = 0; i < FFieldDefs.size(); ++i) {
        const TFieldDef &def = FFieldDefs[i];
        std::unique_ptr<TField> field(CreateFieldOfType(def.DataType, nullptr));
        field->FFieldName = def.Name;
        if (def.DataType == ftString)
            field->FSize = def.Size;
        field->FRequired = def.Required;
        field->FFieldNo = int(i) + 1;
        field->FBufferIndex = int(i);
        field->FDataSet = this;
        // The list only refers to the field; FDefaultFields owns it.
        FFields.FList.push_back(field.get());
        FDefaultFields.push_back(std::move(field));
    }
}

void TDataSet::UnbindFields()
{
    auto defaults = std::move(FDefaultFields);
    FDefaultFields.clear();
    // The default fields must leave FFields.FList while they are destroyed, which is the work of
    // FieldDestroyed, since the loop below touches whatever is still listed.
    defaults.clear();
    for (TField *field : FFields.FList)
        field->FBufferIndex = -1;
}

void TDataSet::FieldDestroyed(TField *Field)
{
    auto &list = FFields.FList;
    list.erase(std::remove(list.begin(), list.end(), Field), list.end());
    Field->FDataSet = nullptr;
}

TField *TDataSet::FieldByName(const QString &FieldName) const
{
    TField *field = FFields.FindField(FieldName);
    if (!field)
        DatabaseError(SFieldNotFound.arg(FieldName));
    return field;
}

// Names are separated by semicolons, blanks around them are trimmed and empty parts skipped: "Id;
// Name;" gives two fields. An unknown name raises.
std::vector<TField *> TDataSet::GetFieldList(const QString &FieldNames) const
{
    std::vector<TField *> fields;
    for (const QString &name : FieldNames.split(u';', Qt::SkipEmptyParts))
        fields.push_back(FieldByName(name.trimmed()));
    return fields;
}

QStringList TDataSet::GetFieldNames() const
{
    QStringList names;
    for (TField *field : FFields.FList)
        names << field->FieldName();
    return names;
}

// ---- State and notifications ----

void TDataSet::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    // A new state starts unmodified. CheckBrowseMode later relies on this flag to choose between
    // posting and cancelling.
    FModified = false;
    DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent Event, TField *Field, int Info)
{
    // Comes before the test for disabled controls, so the links' windows are adjusted to the row
    // count even while the event itself is held back.
    if (Event == deDataSetChange || Event == deDataSetScroll || Event == deUpdateState)
        ClampLinks();
    if (FDisableCount > 0) {
        // Events that only repaint are gathered into one change when the controls come back; state
        // changes and the record writes of the links still get through.
        if (Event != deUpdateState && Event != deUpdateRecord && Event != deCheckBrowseMode) {
            FPendingChange = true;
            return;
        }
        if (Event == deUpdateState)
            FPendingChange = true;
    }
    for (TDataSource *source : std::vector<TDataSource *>(FDataSources))
        source->DataEvent(Event, Field, Info);
}

void TDataSet::DisableControls()
{
    // Calls nest. Only the outermost one clears the pending mark, and only its matching
    // EnableControls sends the single gathered change.
    if (FDisableCount++ == 0)
        FPendingChange = false;
}

void TDataSet::EnableControls()
{
    // A surplus call is ignored, so the count cannot go below zero.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount == 0 && FPendingChange) {
        FPendingChange = false;
        DataEvent(deDataSetChange);
    }
}

void TDataSet::AddDataSource(TDataSource *Source)
{
    FDataSources.push_back(Source);
}

void TDataSet::RemoveDataSource(TDataSource *Source)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
}

void TDataSet::ClampLinks()
{
    for (TDataSource *source : FDataSources)
        for (TDataLink *link : source->FDataLinks)
            link->AdjustWindow();
}

int TDataSet::LinkFirstRecord(const TDataLink *Link) const
{
    return Link->FFirstRecord;
}

// ---- Record buffers ----

void TDataSet::LoadCurrent()
{
    // Off the rows, the buffer still gets one null per field definition, which keeps every bound
    // column index within it.
    if (FRow >= 0 && FRow < InternalRecordCount())
        InternalLoad(FRow, FCurrent);
    else
        FCurrent.assign(FFieldDefs.size(), QVariant());
}

const TRecordBuffer &TDataSet::ActiveBuffer() const
{
    // The order matters: a row that a link has selected wins even during an edit, so that other
    // rows can be read while one is being changed. Then comes the edit buffer, then the stored
    // record.
    if (FLinkRow >= 0)
        return FLinkBuffer;
    if (FState == dsEdit || FState == dsInsert)
        return FEditBuffer;
    return FCurrent;
}

int TDataSet::LinkRowCount() const
{
    // A record being inserted is not stored yet but takes a row in the links' view: five stored
    // rows count as six.
    return InternalRecordCount() + (FState == dsInsert ? 1 : 0);
}

int TDataSet::LinkInsertRow() const
{
    // FInsertBeforeRow is -1 when inserting into an empty data set, which becomes 0 here.
    // Appending to five rows gives 5, the row after the last.
    return std::clamp(FInsertBeforeRow, 0, InternalRecordCount());
}

int TDataSet::LinkCurrentRow() const
{
    return FState == dsInsert ? LinkInsertRow() : FRow;
}

void TDataSet::SetLinkRecord(int Row)
{
    // The current row needs no loading: with FLinkRow at -1, ActiveBuffer returns the edit buffer
    // or the current record. Rows outside the view are treated the same way.
    if (Row == LinkCurrentRow() || Row < 0 || Row >= LinkRowCount()) {
        FLinkRow = -1;
        return;
    }
    // Rows after the record being inserted stand one further down in the links' view.
    const int stored = FState == dsInsert && Row > LinkInsertRow() ? Row - 1 : Row;
    // FLinkRow keeps the number in the view while the buffer takes the stored row. With an insert
    // before row 2, view row 3 loads stored row 2.
    FLinkRow = Row;
    InternalLoad(stored, FLinkBuffer);
}

QVariant TDataSet::FieldData(const TField *Field) const
{
    if (Field->FFieldKind == fkLookup) {
        TDataSet *source = Field->FLookupDataSet;
        // A lookup field reads as null while either data set is closed, whereas a data field of a
        // closed data set raises below.
        if (!source || !source->Active() || !Active())
            return {};
        QVariantList keys;
        for (TField *key : GetFieldList(Field->FKeyFields))
            keys << FieldData(key);
        // One key goes over bare and several as a list, the form in which FindMatchingRow expects
        // them.
        return source->Lookup(Field->FLookupKeyFields, keys.size() == 1 ? keys.first() : QVariant(keys),
                              Field->FLookupResultField);
    }
    if (!Active())
        DatabaseError(SDataSetClosed);
    const TRecordBuffer &buffer = ActiveBuffer();
    if (Field->FBufferIndex < 0 || size_t(Field->FBufferIndex) >= buffer.size())
        return {};
    return buffer[size_t(Field->FBufferIndex)];
}

void TDataSet::SetFieldData(TField *Field, const QVariant &Value)
{
    if (FState != dsEdit && FState != dsInsert)
        DatabaseError(SNotEditing);
    if (Field->FReadOnly || Field->FFieldKind != fkData || Field->FBufferIndex < 0)
        DatabaseError(SFieldReadOnly.arg(Field->DisplayName()));
    QVariant &slot = FEditBuffer[size_t(Field->FBufferIndex)];
    QVariant old = slot;
    // The new value is stored before OnValidate runs, so the handler reads it through the field. A
    // handler that raises gets the old value put back, and neither FModified nor OnChange is
    // reached.
    slot = Value;
    if (Field->OnValidate) {
        try {
            Field->OnValidate(Field);
        } catch (...) {
            FEditBuffer[size_t(Field->FBufferIndex)] = old;
            throw;
        }
    }
    FModified = true;
    if (Field->OnChange)
        Field->OnChange(Field);
    DataEvent(deFieldChange, Field);
}

// ---- Moving ----

int TDataSet::RecordCount() const
{
    return Active() ? InternalRecordCount() : 0;
}

// The first auto-increment field that has a value names the record; failing that, its record
// number does, which is 0 while a record is being inserted.
QString TDataSet::CurrentRecordName() const
{
    for (int i = 0; i < FFields.Count(); ++i) {
        const TField *field = FFields[i];
        if (field->DataType() == ftAutoInc && !field->IsNull())
            return field->AsString();
    }
    return QString::number(RecNo());
}

int TDataSet::RecNo() const
{
    if (!Active() || FState == dsInsert || FRow < 0)
        return 0;
    return FRow + 1;
}

void TDataSet::SetRecNo(int Value)
{
    CheckBrowseMode();
    const int count = InternalRecordCount();
    if (count == 0)
        return;
    // Record numbers count from 1 and are limited to the rows there are: with ten rows, 0 leads to
    // the first record and 99 to the tenth.
    const int row = std::clamp(Value - 1, 0, count - 1);
    if (row == FRow)
        return;
    MoveBy(row - FRow);
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    // Must follow CheckBrowseMode, since SyncRows does nothing unless the state is dsBrowse.
    SyncRows();
    if (BeforeScroll)
        BeforeScroll(this);
    FRow = InternalRecordCount() > 0 ? 0 : -1;
    LoadCurrent();
    FBof = true;
    FEof = FRow < 0;
    DataEvent(deDataSetChange);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    SyncRows();
    if (BeforeScroll)
        BeforeScroll(this);
    FRow = InternalRecordCount() - 1;
    LoadCurrent();
    FEof = true;
    FBof = FRow < 0;
    DataEvent(deDataSetChange);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

int TDataSet::MoveBy(int Distance)
{
    CheckActive();
    CheckBrowseMode();
    const int before = FRow;
    const bool gone = SyncRows();
    // True also when the record still exists but got another row number, because the links then
    // need more than a relative scroll.
    const bool reloaded = gone || FRow != before;
    // The scroll events come even when the cursor cannot move, as the class library sends them.
    if (BeforeScroll)
        BeforeScroll(this);
    if (Distance == 0 || (Distance > 0 && FEof) || (Distance < 0 && FBof)) {
        if (reloaded)
            DataEvent(deDataSetChange);
        if (AfterScroll)
            AfterScroll(this);
        return 0;
    }
    FBof = FEof = false;
    const int count = InternalRecordCount();
    // The record that followed a vanished one is the first step forward.
    if (gone && Distance > 0)
        --FRow;
    // If the record at row 4 vanished, its follower now stands at 4. FRow was set to 3, so a
    // Distance of 1 reaches 4 and counts as one step.
    const int old = FRow;
    const int target = FRow + Distance;
    // A move past an end stops at the last or first row and only then sets the end flag. From row
    // 8 of ten rows, a Distance of 5 lands on row 9, sets FEof and returns 1.
    if (target >= count) {
        FRow = count - 1;
        FEof = true;
    } else if (target < 0) {
        FRow = count > 0 ? 0 : -1;
        FBof = true;
    } else {
        FRow = target;
    }
    if (count == 0)
        FBof = FEof = true;
    const int moved = FRow - old;
    // With the record gone, the buffer is stale even when the row number did not change.
    if (moved != 0 || gone)
        LoadCurrent();
    if (reloaded)
        DataEvent(deDataSetChange);
    else
        DataEvent(deDataSetScroll, nullptr, moved);
    if (AfterScroll)
        AfterScroll(this);
    return moved;
}

// Fetches the rows again when the source reports them outdated and finds the current record by its
// key. Returns true only when there was a current record and it is gone; the callers then send the
// change event themselves.
bool TDataSet::SyncRows()
{
    if (FState != dsBrowse || !InternalRowsOutdated())
        return false;
    const bool onRecord = FRow >= 0 && FRow < InternalRecordCount();
    // The key must be taken before InternalRefresh, as afterwards the row number may mean another
    // record.
    const Int64 key = onRecord ? InternalRowKey(FRow) : -1;
    const int old = FRow;
    InternalRefresh();
    const int count = InternalRecordCount();
    const int row = onRecord ? InternalFindKey(key) : -1;
    if (row >= 0) {
        FRow = row;
    } else {
        // Without its record the cursor stands where the record was, on the one that followed it.
        FRow = count == 0 ? -1 : std::clamp(old, 0, count);
    }
    FLinkRow = -1;
    // FRow may equal count here, one past the last row, when the last record vanished. LoadCurrent
    // then fills in nulls, a step back in MoveBy reaches the last row, and Edit limits FRow
    // itself.
    LoadCurrent();
    if (count == 0)
        FBof = FEof = true;
    return onRecord && row < 0;
}

// Looks for the record by key, then takes the fallback row limited to the last one, then the first
// row. With nine rows left and a fallback of 9, the cursor goes to row 8; without rows it is -1.
void TDataSet::Resync(Int64 Key, int FallbackRow)
{
    const int count = InternalRecordCount();
    int row = InternalFindKey(Key);
    if (row < 0)
        row = std::min(FallbackRow, count - 1);
    if (row < 0 && count > 0)
        row = 0;
    FRow = row;
    FLinkRow = -1;
    LoadCurrent();
    FBof = FEof = count == 0;
}

int TDataSet::InternalFindKey(Int64 Key) const
{
    // A linear search over the keys, so its cost grows with the number of rows.
    const int count = InternalRecordCount();
    for (int row = 0; row < count; ++row)
        if (InternalRowKey(row) == Key)
            return row;
    return -1;
}

// ---- Editing ----

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (FState == dsEdit || FState == dsInsert) {
        // Comes before the test of FModified, because the links write their pending input now and
        // SetFieldData sets the flag. A record without changes is cancelled, not posted; if Post
        // raises, the caller's move does not take place.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert)
        DatabaseError(SNotEditing);
    DataEvent(deUpdateRecord);
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckActive();
    // A record deleted by another component cannot be edited: the cursor shows its neighbour instead.
    const bool gone = SyncRows();
    if (gone) {
        // SyncRows may have left the cursor one past the last row; the neighbour shown is then the
        // last record.
        FRow = std::min(FRow, InternalRecordCount() - 1);
        LoadCurrent();
        DataEvent(deDataSetChange);
    }
    // Editing an empty data set starts a new record. This is tested before the error for a
    // vanished record, so losing the only record also ends in an insert.
    if (InternalRecordCount() == 0) {
        Insert();
        return;
    }
    if (gone)
        DatabaseError(SRecordChanged);
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(SDataSetReadOnly);
    if (BeforeEdit)
        BeforeEdit(this);
    FLinkRow = -1;
    LoadCurrent();
    // Changes go into a copy, while the stored record stays untouched until InternalPost.
    FEditBuffer = FCurrent;
    SetState(dsEdit);
    DataEvent(deRecordChange);
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::Insert()
{
    StartInsert(false);
}

void TDataSet::Append()
{
    StartInsert(true);
}

void TDataSet::StartInsert(bool AtEnd)
{
    CheckActive();
    CheckBrowseMode();
    if (!CanModify())
        DatabaseError(SDataSetReadOnly);
    if (BeforeInsert)
        BeforeInsert(this);
    if (BeforeScroll)
        BeforeScroll(this);
    FLinkRow = -1;
    // Where the new record will be posted: before the current one, or after the last.
    FInsertBeforeRow = AtEnd ? InternalRecordCount() : FRow;
    // Filled before SetState, since ActiveBuffer returns this buffer as soon as the state is
    // dsInsert.
    FEditBuffer.assign(FFieldDefs.size(), QVariant());
    SetState(dsInsert);
    if (AtEnd)
        FEof = true;
    if (OnNewRecord)
        OnNewRecord(this);
    // Values set by OnNewRecord are defaults, not changes: a new record the user never touches is
    // cancelled by CheckBrowseMode.
    FModified = false;
    DataEvent(deDataSetChange);
    if (AfterInsert)
        AfterInsert(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::CheckRequiredFields()
{
    // Stops at the first required field that is null and moves the focus there before raising.
    for (TField *field : FFields.FList)
        if (field->FRequired && field->FFieldKind == fkData && field->FBufferIndex >= 0 &&
            FEditBuffer[size_t(field->FBufferIndex)].isNull()) {
            field->FocusControl();
            DatabaseError(SFieldRequired.arg(field->DisplayName()));
        }
}

void TDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    // The links write their input first, so BeforePost and the check of required fields see the
    // final values.
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    // A transaction that the post's own handlers open, to read what the record takes under the write lock (the
    // next number), ends with the post: committed before the record counts as posted, given up when it is not.
    const bool outerTransaction = InternalInTransaction();
    auto endOwnTransaction = [&](bool commit) {
        // A transaction that was open before the post belongs to the caller and is neither
        // committed nor rolled back here.
        if (outerTransaction || !InternalInTransaction())
            return;
        if (commit)
            InternalCommit();
        else
            InternalRollback();
    };
    bool inserting = false;
    int fallback = 0;
    int row = -1;
    try {
        if (BeforePost)
            BeforePost(this);
        // BeforePost may itself have posted or cancelled the record; then nothing is left to
        // write.
        if (FState != dsEdit && FState != dsInsert) {
            endOwnTransaction(false);
            return;
        }
        // Runs after BeforePost, so the handler can still fill in required fields.
        CheckRequiredFields();
        inserting = FState == dsInsert;
        // Used when InternalPost returns a negative row: the cursor then stays near where the
        // record was edited or inserted.
        fallback = inserting ? std::max(FInsertBeforeRow, 0) : FRow;
        row = InternalPost(FEditBuffer, inserting, inserting ? -1 : FRow);
        endOwnTransaction(true);
    } catch (...) {
        try {
            endOwnTransaction(false);
        } catch (...) {
            // The failure of the post is what the caller must hear about.
        }
        // The state and the edit buffer have not been reset, so the input can be corrected and
        // posted again.
        throw;
    }
    FEditBuffer.clear();
    FLinkRow = -1;
    const int count = InternalRecordCount();
    FRow = row >= 0 ? row : std::min(fallback, count - 1);
    LoadCurrent();
    FBof = FEof = count == 0;
    // The row, the record and the end flags are already settled when the links hear of the new
    // state.
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    if (BeforeCancel)
        BeforeCancel(this);
    const bool inserting = FState == dsInsert;
    // Dropping a new record moves back to a stored one: that is a scroll.
    if (inserting && BeforeScroll)
        BeforeScroll(this);
    FEditBuffer.clear();
    FLinkRow = -1;
    const int count = InternalRecordCount();
    // A dropped insert returns to the record it stood before. After Append on five rows,
    // FInsertBeforeRow is 5 and is limited to row 4. A cancelled edit keeps its row.
    if (inserting && count > 0)
        FRow = std::clamp(FInsertBeforeRow, 0, count - 1);
    LoadCurrent();
    FBof = FEof = count == 0;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    if (AfterCancel)
        AfterCancel(this);
    if (inserting && AfterScroll)
        AfterScroll(this);
}

void TDataSet::Delete()
{
    CheckActive();
    // A new record is not stored yet, so deleting it means cancelling it.
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (InternalRecordCount() == 0)
        DatabaseError(SDataSetEmpty);
    DataEvent(deCheckBrowseMode);
    if (BeforeDelete)
        BeforeDelete(this);
    if (BeforeScroll)
        BeforeScroll(this);
    const int row = FRow;
    InternalDelete(row);
    FEditBuffer.clear();
    FLinkRow = -1;
    const int count = InternalRecordCount();
    // The following record moves up into the freed row, so the number stays; only after deleting
    // the last one, row 4 of five, does it drop to 3.
    FRow = count == 0 ? -1 : std::min(row, count - 1);
    LoadCurrent();
    FBof = FEof = count == 0;
    // A record that was being edited leaves the edit state here without being posted.
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    if (AfterDelete)
        AfterDelete(this);
    if (AfterScroll)
        AfterScroll(this);
}

// The base class is read-only: a data set that can write has to override this and InternalDelete.
// DatabaseError throws, so no row is returned.
int TDataSet::InternalPost(TRecordBuffer &, bool, int)
{
    DatabaseError(SDataSetReadOnly);
}

void TDataSet::InternalDelete(int)
{
    DatabaseError(SDataSetReadOnly);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    // Key and row are both saved before the refresh: Resync searches by key first and falls back
    // on the old position.
    const Int64 key = FRow >= 0 ? InternalRowKey(FRow) : -1;
    const int row = FRow;
    InternalRefresh();
    Resync(key, row);
    DataEvent(deDataSetChange);
}

// ---- Filter ----

void TDataSet::SetFilter(const QString &Value)
{
    if (Value == FFilter)
        return;
    FFilter = Value;
    // Without Filtered the new text is only kept; it takes effect when SetFiltered turns filtering
    // on.
    if (Active() && FFiltered)
        FilterChanged();
}

void TDataSet::SetFiltered(bool Value)
{
    if (Value == FFiltered)
        return;
    FFiltered = Value;
    if (Active())
        FilterChanged();
}

// ---- Searching ----

bool TDataSet::MatchesRow(const std::vector<TField *> &Keys, const QVariantList &Values, TLocateOptions Options,
                          const TRecordBuffer &Buffer) const
{
    for (size_t i = 0; i < Keys.size(); ++i) {
        const TField *field = Keys[i];
        const QVariant stored = field->FBufferIndex >= 0 ? Buffer[size_t(field->FBufferIndex)] : QVariant();
        const QVariant &wanted = Values[qsizetype(i)];
        // A null key matches only a null value. Empty text counts as null for typed fields, while
        // for a text field it is compared as text.
        if (wanted.isNull() ||
            (wanted.typeId() == QMetaType::QString && wanted.toString().isEmpty() && field->DataType() != ftString)) {
            if (!stored.isNull())
                return false;
            continue;
        }
        if (field->DataType() == ftString) {
            QString text = stored.toString();
            const QString key = wanted.toString();
            // The stored text is cut to the key's length: "Mei" finds "Meier". An empty partial
            // key therefore matches any text.
            if (Options & loPartialKey)
                text = text.left(key.size());
            const int c = (Options & loCaseInsensitive) ? AnsiCompareText(text, key) : text.compare(key);
            if (c != 0)
                return false;
        } else {
            if (stored.isNull())
                return false;
            bool ok = false;
            double want = wanted.toDouble(&ok);
            if (!ok || wanted.typeId() == QMetaType::QString) {
                // A text for a typed field is read the way the field reads typed text.
                Extended parsed = 0;
                if (field->DataType() == ftDate || field->DataType() == ftDateTime) {
                    TDateTime d = 0;
                    if (!TryStrToDateTime(wanted.toString(), d))
                        return false;
                    want = d;
                } else if (field->DataType() == ftBoolean) {
                    want = wanted.toBool() ? 1 : 0;
                } else if (TryStrToFloat(wanted.toString(), parsed)) {
                    want = double(parsed);
                } else {
                    return false;
                }
            }
            if (stored.toDouble() != want)
                return false;
        }
    }
    return true;
}

int TDataSet::FindMatchingRow(const std::vector<TField *> &Keys, const QVariant &KeyValues, TLocateOptions Options,
                              const QString &Routine, TRecordBuffer &Buffer)
{
    // A single key field takes the value as it is; several need a list with exactly one value per
    // field, otherwise the call raises.
    QVariantList values;
    if (Keys.size() > 1)
        values = KeyValues.toList();
    else
        values << KeyValues;
    if (size_t(values.size()) != Keys.size())
        DatabaseError(SKeyValueCount.arg(Routine));
    // The refresh can move the cursor even if the search then finds nothing, so the links are told
    // at once.
    if (SyncRows())
        DataEvent(deDataSetChange);
    const int count = InternalRecordCount();
    for (int row = 0; row < count; ++row) {
        // Rows go into the caller's buffer, which holds the matching record on success; the
        // current record is not touched.
        InternalLoad(row, Buffer);
        if (MatchesRow(Keys, values, Options, Buffer))
            return row;
    }
    return -1;
}

bool TDataSet::Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options)
{
    CheckBrowseMode();
    const std::vector<TField *> keys = GetFieldList(KeyFields);
    TRecordBuffer buffer;
    const int row = FindMatchingRow(keys, KeyValues, Options, QStringLiteral("Locate"), buffer);
    // Without a match the method ends before the scroll events and does not move the cursor to
    // another record.
    if (row < 0)
        return false;
    if (BeforeScroll)
        BeforeScroll(this);
    FRow = row;
    FLinkRow = -1;
    // The search has already loaded this row, so its buffer is taken over and LoadCurrent is not
    // needed.
    FCurrent = std::move(buffer);
    FBof = FEof = false;
    DataEvent(deDataSetChange);
    if (AfterScroll)
        AfterScroll(this);
    return true;
}

QVariant TDataSet::Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields)
{
    CheckActive();
    const std::vector<TField *> keys = GetFieldList(KeyFields);
    const std::vector<TField *> results = GetFieldList(ResultFields);
    TRecordBuffer buffer;
    // Reads through a buffer of its own, with no scroll events. Without a match the result is an
    // invalid QVariant.
    if (FindMatchingRow(keys, KeyValues, 0, QStringLiteral("Lookup"), buffer) < 0)
        return {};
    QVariantList found;
    for (TField *field : results)
        found << (field->FBufferIndex >= 0 ? buffer[size_t(field->FBufferIndex)] : QVariant());
    // One result field comes back bare, several as a list in the order they were named.
    return found.size() == 1 ? found.first() : QVariant(found);
}

// ---- Bookmarks ----

TBookmark TDataSet::GetBookmark() const
{
    if (!Active() || FRow < 0 || FState == dsInsert)
        return {};
    return MakeBookmark(InternalRowKey(FRow));
}

bool TDataSet::BookmarkValid(const TBookmark &Bookmark) const
{
    Int64 key = 0;
    return Active() && ReadBookmark(Bookmark, key) && InternalFindKey(key) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark &Bookmark)
{
    CheckBrowseMode();
    SyncRows();
    Int64 key = 0;
    const int row = ReadBookmark(Bookmark, key) ? InternalFindKey(key) : -1;
    // Raised before BeforeScroll, so a lost record causes no scroll events.
    if (row < 0)
        DatabaseError(SRecordNotFound);
    if (BeforeScroll)
        BeforeScroll(this);
    FRow = row;
    FLinkRow = -1;
    LoadCurrent();
    FBof = FEof = false;
    DataEvent(deDataSetChange);
    if (AfterScroll)
        AfterScroll(this);
}

int TDataSet::CompareBookmarks(const TBookmark &A, const TBookmark &B) const
{
    Int64 a = 0, b = 0;
    const bool hasA = ReadBookmark(A, a), hasB = ReadBookmark(B, b);
    // A bookmark that cannot be read sorts before a readable one; two such bookmarks are equal.
    if (!hasA || !hasB)
        return hasA == hasB ? 0 : (hasA ? 1 : -1);
    const int rowA = InternalFindKey(a), rowB = InternalFindKey(b);
    // The order is that of the present rows. A record that is gone has row -1 and so comes before
    // every record found.
    return rowA < rowB ? -1 : (rowA > rowB ? 1 : 0);
}
