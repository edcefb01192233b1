// Data-aware standard controls: the data edit shows one field of the current record, becomes writable when the
// data set edits (typing starts the edit when the data source allows it) and writes its text back through the
// field's text handling when it is left and whenever the record is posted.
#pragma once

#include "platform/controls/StdCtrls.h"
#include "platform/db/DataSource.h"

// The field link of a data edit. The edit's three reactions are wired once: the record shown (data change), the
// data set's editing state (editing change) and the write of its text (update); activation runs the first two, and
// the field asking for the focus focuses the edit. The reactions are cut before the edit is gone.
class TDataEditLink : public TFieldDataLink
{
public:
    TDataEditLink(TWinControl *Control, std::function<void()> DataChange, std::function<void()> EditingChange,
                  std::function<void()> UpdateData);
    ~TDataEditLink();
    TDataEditLink(const TDataEditLink &) = delete;
    TDataEditLink &operator=(const TDataEditLink &) = delete;

    // Another data source: the edit shows its record and its editing state at once.
    void SetSource(TDataSource *Value);
    void SetField(const QString &Value);
    void SetReadOnlyState(bool Value);

private:
    std::function<void()> FDataChange;
    std::function<void()> FEditingChange;
};

class TDBEdit : public TCustomEdit, public IDataAwareControl
{
public:
    explicit TDBEdit(TComponent *AOwner);
    ~TDBEdit() override;

    TDataSource *DataSource() const override { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *Value);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &Value) { FDataLink.SetFieldName(Value); }
    TField *Field() const { return FDataLink.Field(); }
    TFieldDataLink *DataLink() { return &FDataLink; }
    // Read-only for the data: the edit never starts an edit of the data set.
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool Value);

protected:
    void Change() override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;

private:
    void DataChange();
    void EditingChange();
    void UpdateData();
    void SetFocused(bool Value);

    TDataEditLink FDataLink;
    bool FFocused = false;
    // Set while the edit shows the field's text, so that showing it does not count as a change.
    bool FShowing = false;
};
