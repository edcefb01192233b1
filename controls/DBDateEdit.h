// The date edit bound to a date field: it shows the field's date, is writable only while its data set edits, and
// writes the field when the record is updated (post or leaving the edit), keeping the time part the field held.
#pragma once

#include "controls/DateEdit.h"
#include "platform/dbctrls/DBCtrls.h"

class TDBDateEdit : public TCustomDateEdit, public IDataAwareControl
{
public:
    explicit TDBDateEdit(TComponent *AOwner);
    ~TDBDateEdit() override;

    TDataSource *DataSource() const override { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *Value);
    QString DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString &Value);
    TField *Field() const { return FDataLink.Field(); }
    TFieldDataLink *DataLink() { return &FDataLink; }
    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool Value);

    void SetEditDate(TDateTime Value) override;
    void RefreshDateMask() override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;

protected:
    bool EditCanModify() override { return FDataLink.Edit(); }
    void Reset() override;
    void ApplyPopupValue(const Variant &Value) override;
    bool GetReadOnly() const override { return FDataLink.ReadOnly(); }
    void Change() override;
    void CMExit(TMessage &Message) override;
    void Dispatch(TMessage &Message) override;

private:
    void DataChange();
    void EditingChange();
    void UpdateData();
    void AcceptDate(TDateTime &ADate, bool &Action);
    // The date plus the time of day the field holds now.
    TDateTime WithFieldTime(TDateTime Date) const;

    TDataEditLink FDataLink;
    // Set while the edit shows the field's date, so that showing it does not count as a change.
    bool FShowing = false;
};
