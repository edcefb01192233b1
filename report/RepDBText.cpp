// A field's value on a report, formatted by its mask when the field is not a text.
#include "report/RepDBText.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

TRepDBText::TRepDBText(TComponent *AOwner) : TRepCustomLabel(AOwner) {}

TRepDBText::~TRepDBText()
{
    if (FDataSet)
        FDataSet->RemoveFreeNotification(this);
}

void TRepDBText::SetDataSet(TDataSet *Value)
{
    if (FDataSet == Value)
        return;
    if (FDataSet)
        FDataSet->RemoveFreeNotification(this);
    FDataSet = Value;
    FField = nullptr;
    FFieldOK = false;
    if (FDataSet)
        FDataSet->FreeNotification(this);
}

void TRepDBText::SetDataField(const QString &Value)
{
    FDataField = Value;
    SetCaption(Value.isEmpty() ? Name() : Value);
}

void TRepDBText::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepCustomLabel::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSet) {
        FDataSet = nullptr;
        FField = nullptr;
        FFieldOK = false;
    }
}

void TRepDBText::BeginPrintRun()
{
    TRepCustomLabel::BeginPrintRun();
    FField = FDataSet ? FDataSet->FindField(FDataField) : nullptr;
    // A name the data set does not have prints nothing, also after a run that found it.
    FFieldOK = FField != nullptr;
    FFieldNo = FField ? FField->Index() : 0;
    // The layer's data sets have no memo or blob fields: every field text is caption based.
    FIsMemo = false;
}

QString TRepDBText::FieldText() const
{
    TField *field = FField;
    if (FMask.isEmpty() || dynamic_cast<TStringField *>(field))
        return field->DisplayText();
    if (dynamic_cast<TIntegerField *>(field))
        return FormatFloat(FMask, field->AsInteger());
    // Money is formatted from its exact value.
    if (dynamic_cast<TCurrencyField *>(field))
        return FormatCurr(FMask, field->AsCurrency());
    if (dynamic_cast<TFloatField *>(field))
        return FormatFloat(FMask, field->AsFloat());
    if (dynamic_cast<TDateTimeField *>(field))
        // An empty date is no day: it prints nothing rather than the calendar's day zero.
        return field->IsNull() ? QString() : FormatDateTime(FMask, field->AsDateTime());
    return field->DisplayText();
}

void TRepDBText::Print(Integer OffsetX, Integer OffsetY)
{
    if (!ShouldPrint())
        return;
    if (FFieldOK && FDataSet) {
        // A data set that made its fields itself when it opened may have made them anew since.
        const TFields &fields = FDataSet->Fields();
        FField =
            FFieldNo < fields.Count() && fields[FFieldNo]->FieldName().compare(FDataField, Qt::CaseInsensitive) == 0
                ? fields[FFieldNo]
                : FDataSet->FindField(FDataField);
    } else {
        FField = nullptr;
    }
    SetPrintFigure(dynamic_cast<TNumericField *>(FField) != nullptr);
    SetPrintCaption(FField ? FieldText() : QString());
    TRepCustomLabel::Print(OffsetX, OffsetY);
}

void TRepDBText::EndPrintRun()
{
    FField = nullptr;
    TRepCustomLabel::EndPrintRun();
    SetDataField(FDataField);
}
