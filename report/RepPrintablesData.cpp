// The printables whose text comes from the data: a field's value and an expression's value, each formatted by
// its mask.
#include "report/RepDBText.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "report/CustomReport.h"
#include "report/RepController.h"
#include "report/RepCustomLabel.h"
#include "report/RepExprEditor.h"
#include "report/RepExprText.h"
#include "report/RepPrintable.h"
#include "report/RepPrintableEditor.h"
#include "report/RepPrintableEditors.h"
#include "report/RepSubDetail.h"
#include "report/Report.h"
#include "report/engine/RepExpr.h"

// ---- field text ----

TRepDBText::TRepDBText(TComponent *AOwner) : TRepCustomLabel(AOwner) {}

// Ends the registration made in SetDataSet, so the data set does not go on notifying a control
// that is gone.
TRepDBText::~TRepDBText()
{
    if (FDataSet)
        FDataSet->RemoveFreeNotification(this);
}

// Moves the free notification from the old data set to the new one. The found field belonged to
// the old one, so it is forgotten, and the control prints an empty text until BeginPrintRun looks
// the field up again.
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
    // With no field chosen the design shows the control's own name, so the control stays
    // recognisable on its band.
    SetCaption(Value.isEmpty() ? Name() : Value);
}

void TRepDBText::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepCustomLabel::Notification(AComponent, Operation);
    // A data set being destroyed takes its fields with it, so both pointers go together; a Print
    // after this takes the branch without a field and prints an empty text.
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
    // The index is remembered so that Print can usually reach the field directly instead of
    // searching by name for each record.
    FFieldNo = FField ? FField->Index() : 0;
    // The layer's data sets have no memo or blob fields: every field text is caption based.
    FIsMemo = false;
}

// Needs FField to be set; Print calls it only then. The currency test stands before the float
// test, so a field that is both is formatted by FormatCurr.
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
    // Field kinds not tested above ignore the mask.
    return field->DisplayText();
}

void TRepDBText::Print(Integer OffsetX, Integer OffsetY)
{
    if (!ShouldPrint())
        return;
    if (FFieldOK && FDataSet) {
        // A data set that made its fields itself when it opened may have made them anew since.
        const TFields &fields = FDataSet->Fields();
        // The remembered index counts only while the field there still has the right name. If the
        // index is 2 and the reopened data set has two fields, or another name stands at 2, the
        // name is searched; a name no longer found gives an empty text.
        FField =
            FFieldNo < fields.Count() && fields[FFieldNo]->FieldName().compare(FDataField, Qt::CaseInsensitive) == 0
                ? fields[FFieldNo]
                : FDataSet->FindField(FDataField);
    } else {
        FField = nullptr;
    }
    SetPrintCaption(FField ? FieldText() : QString());
    TRepCustomLabel::Print(OffsetX, OffsetY);
}

// Print has overwritten the printed text with the last record's value; setting the same field name
// again brings back the design caption.
void TRepDBText::EndPrintRun()
{
    FField = nullptr;
    TRepCustomLabel::EndPrintRun();
    SetDataField(FDataField);
}

// ---- expression ----

TRepExpr::TRepExpr(TComponent *AOwner) : TRepCustomLabel(AOwner), FEvaluator(std::make_unique<TRepEvaluator>())
{
    SetExpression(QString());
}

TRepExpr::~TRepExpr()
{
    if (FMaster)
        FMaster->RemoveFreeNotification(this);
}

// Only stores and shows the text. The evaluator sees it in BeginPrintRun, so a change during a run
// has no effect on the values until the next one.
void TRepExpr::SetExpression(const QString &Value)
{
    FExpression = Value;
    SetCaption(Value.isEmpty() ? QStringLiteral("(none)") : Value);
    Invalidate();
}

void TRepExpr::SetMask(const QString &Value)
{
    FMask = Value;
    SetExpression(FExpression);
}

void TRepExpr::SetMaster(TComponent *Value)
{
    if (FMaster == Value)
        return;
    if (FMaster)
        FMaster->RemoveFreeNotification(this);
    FMaster = Value;
    if (FMaster)
        FMaster->FreeNotification(this);
}

void TRepExpr::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepCustomLabel::Notification(AComponent, Operation);
    // Without its master the expression falls back, at the next BeginPrintRun, to the rule for no
    // master.
    if (Operation == opRemove && AComponent == FMaster)
        FMaster = nullptr;
}

void TRepExpr::Reset()
{
    FEvaluator->Reset();
}

// Aggregates step here, once for each NotifyAggregate, and not in Print, so the number of times
// the control prints does not change a total.
void TRepExpr::Notify(TObject *Sender, Byte Operation)
{
    TRepCustomLabel::Notify(Sender, Operation);
    if (Operation == NotifyAggregate)
        FEvaluator->DoAggregate();
}

void TRepExpr::BeginPrintRun()
{
    TRepCustomLabel::BeginPrintRun();
    TCustomReport *report = ParentReport();
    if (report) {
        FEvaluator->SetDataSets(&report->DataSets());
        FEvaluator->SetEnvironment(report->Functions());
    }
    // Data sets and functions are set before this call so that the expression is prepared against
    // them, and IsAggreg below is asked only once it is prepared.
    FEvaluator->Prepare(FExpression);
    // Without a master only an aggregating expression registers, with its own report. A report or
    // sub-detail as master gets the control as a client whether it aggregates or not; a master of
    // another class registers it nowhere.
    if (!FMaster) {
        if (report && FEvaluator->IsAggreg())
            report->AddAggregateClient(this);
    } else if (auto *master = dynamic_cast<TReport *>(FMaster)) {
        master->AddAggregateClient(this);
    } else if (auto *subDetail = dynamic_cast<TRepSubDetail *>(FMaster)) {
        subDetail->Controller()->AggregateClients().push_back(this);
    }
    Reset();
}

// When ShouldPrint refuses, nothing is evaluated and ResetAfterPrint does not take effect, so the
// aggregates keep what they have gathered.
void TRepExpr::Print(Integer OffsetX, Integer OffsetY)
{
    if (!ShouldPrint())
        return;
    QString text;
    try {
        const TRepEvResult value = FEvaluator->Value();
        // The mask applies to the two numeric kinds only. An error result prints its message like
        // an ordinary string.
        switch (value.Kind) {
        case resInt:
            text = FMask.isEmpty() ? FloatToStr(value.IntResult) : FormatFloat(FMask, value.IntResult);
            break;
        case resDouble:
            text = FMask.isEmpty() ? FloatToStr(value.DblResult) : FormatFloat(FMask, value.DblResult);
            break;
        case resString:
        case resError:
            text = value.StrResult;
            break;
        case resBool:
            text = value.BooResult ? QStringLiteral("True") : QStringLiteral("False");
            break;
        }
    } catch (const Exception &error) {
        // Evaluation problems never stop the report: the text says what went wrong.
        text = error.Message();
    }
    SetPrintCaption(text);
    TRepCustomLabel::Print(OffsetX, OffsetY);
    // The reset comes after the value was taken: a sum over records of 10 and 20 prints 30, and
    // the next record starts a new sum.
    if (FResetAfterPrint)
        Reset();
}

void TRepExpr::EndPrintRun()
{
    // The evaluator was given the address of the report's own data set list, so it lets go of it
    // when the run ends.
    FEvaluator->SetDataSets(nullptr);
    FEvaluator->Unprepare();
    TRepCustomLabel::EndPrintRun();
    SetExpression(FExpression);
}

TRepPrintableEditorClass TRepExpr::EditorClass() const
{
    return [](TRepPrintable *Printable) -> std::unique_ptr<TRepPrintableEditor> {
        return std::make_unique<TRepExprEditor>(Printable);
    };
}
