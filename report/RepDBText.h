// The value of a data set's field on a report.
#pragma once

#include "report/RepCustomLabel.h"

#include <QString>

class TDataSet;
class TField;

// The value of a data set's field, formatted by Mask when the field is not a text.
class TRepDBText : public TRepCustomLabel
{
public:
    explicit TRepDBText(TComponent *AOwner);
    ~TRepDBText() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    const QString &DataField() const { return FDataField; }
    // Shows the field name as the design caption.
    void SetDataField(const QString &Value);
    const QString &Mask() const { return FMask; }
    void SetMask(const QString &Value) { FMask = Value; }
    TField *Field() const { return FField; }

    bool GetCaptionBased() const override { return !FIsMemo; }
    void BeginPrintRun() override;
    void Print(Integer OffsetX, Integer OffsetY) override;
    void EndPrintRun() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    QString FieldText() const;

    TField *FField = nullptr;
    Integer FFieldNo = 0;
    bool FFieldOK = false;
    TDataSet *FDataSet = nullptr;
    QString FDataField;
    QString FMask;
    bool FIsMemo = false;
};
