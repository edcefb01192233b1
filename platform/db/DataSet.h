// The data set: a cursor over rows with the class library's states, moves, edits, bookmarks, filters and the
// notifications that data sources and data-aware controls follow.
#pragma once

#include "platform/db/Fields.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class TDataLink;

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsSetKey,
    dsCalcFields,
    dsFilter,
};

enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFocusControl,
};

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

// Identifies one record for as long as it exists; empty is "no bookmark".
using TBookmark = QByteArray;
using TBookmarkStr = QByteArray;

using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;

struct TFieldDef
{
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
};

using TRecordBuffer = std::vector<QVariant>;

class TDataSet : public TComponent
{
public:
    explicit TDataSet(TComponent *AOwner);
    ~TDataSet() override;

    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool Value);
    TDataSetState State() const { return FState; }

    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by Distance records and answers how far it got.
    int MoveBy(int Distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty() const { return RecordCount() == 0 && FState != dsInsert; }
    int RecordCount() const;
    // 1-based number of the current record; 0 while inserting or when empty.
    int RecNo() const;
    void SetRecNo(int Value);

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    void CheckBrowseMode();
    void UpdateRecord();
    bool Modified() const { return FModified; }
    virtual bool CanModify() const { return true; }

    // Key fields separated by ";"; for several fields Values is a QVariantList.
    bool Locate(const QString &KeyFields, const QVariant &KeyValues, TLocateOptions Options);
    QVariant Lookup(const QString &KeyFields, const QVariant &KeyValues, const QString &ResultFields);

    TFields &Fields() { return FFields; }
    const TFields &Fields() const { return FFields; }
    int FieldCount() const { return FFields.Count(); }
    TField *FindField(const QString &FieldName) const { return FFields.FindField(FieldName); }
    TField *FieldByName(const QString &FieldName) const;
    // Fields named in a ";"-separated list, in that order.
    std::vector<TField *> GetFieldList(const QString &FieldNames) const;
    QStringList GetFieldNames() const;
    const std::vector<TFieldDef> &FieldDefs() const { return FFieldDefs; }

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &Bookmark);
    void FreeBookmark(TBookmark &Bookmark) { Bookmark.clear(); }
    bool BookmarkValid(const TBookmark &Bookmark) const;
    int CompareBookmarks(const TBookmark &A, const TBookmark &B) const;
    TBookmarkStr Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmarkStr &Value) { GotoBookmark(Value); }

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    const QString &Filter() const { return FFilter; }
    void SetFilter(const QString &Value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);

    // Writes are durable when Post returns; kept for callers that flush explicitly.
    void FlushBuffers() {}

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord;

    // Used by data sources and links.
    void DataEvent(TDataEvent Event, TField *Field = nullptr, int Info = 0);
    int LinkFirstRecord(const TDataLink *Link) const;

    // For messages about a stored value: the table file(s) the records come from (the component's name where
    // there is none), and the current record as the user finds it again, by its running number (an
    // auto-increment field) or else its position.
    virtual QString SourceFileName() const { return Name(); }
    QString CurrentRecordName() const;

protected:
    // What a concrete data set supplies.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual int InternalRecordCount() const = 0;
    virtual void InternalLoad(int Row, TRecordBuffer &Buffer) const = 0;
    virtual Int64 InternalRowKey(int Row) const = 0;
    virtual int InternalFindKey(Int64 Key) const;
    // Writes the buffer (a new record when Inserting) and answers the row where it now stands, or -1 when it
    // left the view.
    virtual int InternalPost(TRecordBuffer &Buffer, bool Inserting, int Row);
    virtual void InternalDelete(int Row);
    // Reloads the rows; the data set then looks for the record it stood on.
    virtual void InternalRefresh() = 0;
    // True when another component may have written to the rows since they were read.
    virtual bool InternalRowsOutdated() const { return false; }
    // The transaction of the data set's database, for a post whose handlers open one.
    virtual bool InternalInTransaction() const { return false; }
    virtual void InternalCommit() {}
    virtual void InternalRollback() {}
    // Called when Filter or Filtered change on an open data set.
    virtual void FilterChanged() { Refresh(); }

    void SetFieldDefs(std::vector<TFieldDef> Defs) { FFieldDefs = std::move(Defs); }
    [[noreturn]] void DatabaseError(const QString &Message) const;
    void CheckActive() const;
    void CheckInactive() const;
    bool FilterActive() const { return FFiltered && !FFilter.trimmed().isEmpty(); }
    // After the rows changed underneath: go to the row of Key, or keep the position.
    void Resync(Int64 Key, int FallbackRow);

private:
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;

    // Insert and Append: a new record before the current one, or at the end.
    void StartInsert(bool AtEnd);
    void SetState(TDataSetState Value);
    // Takes the rows again when they are outdated, staying on the current record; true when that record is
    // gone and the cursor now stands on the record that followed it.
    bool SyncRows();
    void BindFields();
    void UnbindFields();
    void LoadCurrent();
    void MoveTo(int Row, bool Forward);
    void ClampLinks();
    void DoScroll(int OldRow);
    const TRecordBuffer &ActiveBuffer() const;
    QVariant FieldData(const TField *Field) const;
    void SetFieldData(TField *Field, const QVariant &Value);
    void CheckRequiredFields();
    bool MatchesRow(const std::vector<TField *> &Keys, const QVariantList &Values, TLocateOptions Options,
                    const TRecordBuffer &Buffer) const;
    // The search of Locate and Lookup (Routine names which in the error): the first row whose keys match, loaded
    // into Buffer, or -1.
    int FindMatchingRow(const std::vector<TField *> &Keys, const QVariant &KeyValues, TLocateOptions Options,
                        const QString &Routine, TRecordBuffer &Buffer);
    void AddDataSource(TDataSource *Source);
    void RemoveDataSource(TDataSource *Source);
    // The rows as links see them: while a record is inserted it has a row of its own, before the row it was
    // inserted at (after the last one when appended).
    int LinkRowCount() const;
    int LinkInsertRow() const;
    int LinkCurrentRow() const;
    // Row in the links' view whose record the fields read until it is reset (-1: the current record).
    void SetLinkRecord(int Row);
    void FieldDestroyed(TField *Field);

    TDataSetState FState = dsInactive;
    TFields FFields;
    std::vector<std::unique_ptr<TField>> FDefaultFields;
    std::vector<TFieldDef> FFieldDefs;
    std::vector<TDataSource *> FDataSources;
    TRecordBuffer FCurrent;
    TRecordBuffer FEditBuffer;
    TRecordBuffer FLinkBuffer;
    // A row of the links' view (see LinkRowCount), not of the data set.
    int FLinkRow = -1;
    int FRow = -1;
    int FInsertBeforeRow = -1;
    bool FEof = true;
    bool FBof = true;
    bool FModified = false;
    int FDisableCount = 0;
    bool FPendingChange = false;
    QString FFilter;
    bool FFiltered = false;
};
