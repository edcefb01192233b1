// Data sources and data links: how windows and controls follow a data set. A link sees a window of
// BufferCount records around the current one that moves as little as possible when the cursor moves.
#pragma once

#include "platform/db/DataSet.h"

#include <functional>
#include <vector>

class TDataLink;

using TDataChangeEvent = std::function<void(TObject *Sender, TField *Field)>;

class TDataSource : public TComponent
{
public:
    explicit TDataSource(TComponent *AOwner);
    ~TDataSource() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    TDataSetState State() const;
    // Puts the data set into edit state when AutoEdit allows it.
    void Edit();
    bool IsLinkedTo(const TDataSet *DataSet) const;

    TDataChangeEvent OnDataChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnUpdateData;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;

    void DataEvent(TDataEvent Event, TField *Field, int Info);
    void AddDataLink(TDataLink *Link);
    void RemoveDataLink(TDataLink *Link);

    TDataSet *FDataSet = nullptr;
    std::vector<TDataLink *> FDataLinks;
    TDataSetState FState = dsInactive;
    bool FEnabled = true;
    bool FAutoEdit = true;
};

class TDataLink
{
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *Value);
    TDataSet *DataSet() const;
    bool Active() const { return FActive; }
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);

    // The window of records the link shows: BufferCount slots, RecordCount of them filled, ActiveRecord the
    // slot of the data set's current record. Setting ActiveRecord lets fields read that slot's record until it
    // is set back.
    int BufferCount() const { return FBufferCount; }
    void SetBufferCount(int Value);
    int RecordCount() const;
    int ActiveRecord() const;
    void SetActiveRecord(int Value);
    bool Eof() const;
    bool Bof() const;

    bool Edit();
    void UpdateRecord();
    // Moves the data set by Distance records (within what is there) and answers how far it moved.
    int MoveBy(int Distance);

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*Distance*/) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField ** /*Field*/) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField * /*Field*/) {}
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    friend class TDataSet;

    void DataEvent(TDataEvent Event, TField *Field, int Info);
    void UpdateState();
    // Moves the window so that the current record lies inside it; answers how far the window moved.
    int AdjustWindow();

    TDataSource *FDataSource = nullptr;
    int FBufferCount = 1;
    int FFirstRecord = 0;
    int FLastShift = 0;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

// A link to one field of the data set, as a data-aware edit uses it.
// What a data-aware control answers when a window asks whether it shows data, and from where (the booking-texts
// window enables and colours its data controls by it).
class IDataAwareControl
{
public:
    virtual ~IDataAwareControl() = default;
    virtual TDataSource *DataSource() const = 0;
};

class TFieldDataLink : public TDataLink
{
public:
    TField *Field() const { return FField; }
    const QString &FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);
    TComponent *Control() const { return FControl; }
    void SetControl(TComponent *Value) { FControl = Value; }
    bool CanModify() const;
    bool Modified() const { return FModified; }
    // Marks the control's text as changed, so that it is written to the field on UpdateRecord.
    void SetModified() { FModified = true; }
    void Reset();

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;
    // Asked to focus the control when its field wants the focus; answers whether the control took it.
    std::function<bool(TField *Field)> OnFocusControl;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField **Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField *Field) override;
    void UpdateData() override;

private:
    void UpdateField();
    TObject *Sender() const;

    TField *FField = nullptr;
    QString FFieldName;
    TComponent *FControl = nullptr;
    bool FModified = false;
};
