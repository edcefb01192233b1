// An expression's value on a report, formatted by its mask; aggregates step once per detail record.
#include "report/RepExprText.h"

#include "platform/rtl/SysUtils.h"
#include "report/CustomReport.h"
#include "report/RepController.h"
#include "report/RepExprEditor.h"
#include "report/RepSubDetail.h"
#include "report/Report.h"
#include "report/engine/RepExpr.h"

// Ties an evaluator to the print run of a report. BeginPrintRun lends it the report's data sets
// and functions, prepares the expression and signs up for aggregate steps. During the run, Notify
// advances the aggregates and Print turns the current value into the label's text. EndPrintRun
// takes the data sets away and unprepares the evaluator. Outside a run, the caption shows the
// expression itself.
TRepExpr::TRepExpr(TComponent *AOwner) : TRepCustomLabel(AOwner), FEvaluator(std::make_unique<TRepEvaluator>())
{
    SetExpression(QString());
}

TRepExpr::~TRepExpr()
{
    // A master that outlives this control must not keep a pointer to it.
    if (FMaster)
        FMaster->RemoveFreeNotification(this);
}

void TRepExpr::SetExpression(const QString &Value)
{
    FExpression = Value;
    SetCaption(Value.isEmpty() ? QStringLiteral("(none)") : Value);
    Invalidate();
}

void TRepExpr::SetMask(const QString &Value)
{
    FMask = Value;
    // Setting the unchanged expression again refreshes the caption and repaints.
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
    // Forgets a master being destroyed, so neither the destructor nor SetMaster touches it later.
    if (Operation == opRemove && AComponent == FMaster)
        FMaster = nullptr;
}

void TRepExpr::Reset()
{
    FEvaluator->Reset();
}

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
    FEvaluator->Prepare(FExpression);
    // Without a master, only an aggregate expression registers, with its own report. With one, the
    // expression registers there whether it aggregates or not, so the master decides when it
    // steps.
    if (!FMaster) {
        if (report && FEvaluator->IsAggreg())
            report->AddAggregateClient(this);
    } else if (auto *master = dynamic_cast<TReport *>(FMaster)) {
        master->AddAggregateClient(this);
    } else if (auto *subDetail = dynamic_cast<TRepSubDetail *>(FMaster)) {
        subDetail->Controller()->AggregateClients().push_back(this);
    }
    // Each run starts from cleared aggregates, not from the totals of the one before.
    Reset();
}

void TRepExpr::Print(Integer OffsetX, Integer OffsetY)
{
    if (!ShouldPrint())
        return;
    QString text;
    // Stays true only for numeric results; text, booleans and errors also ignore the mask. With
    // mask "0.00", an integer 3 prints as "3.00".
    bool figure = false;
    try {
        const TRepEvResult value = FEvaluator->Value();
        switch (value.Kind) {
        case resInt:
            text = FMask.isEmpty() ? FloatToStr(value.IntResult) : FormatFloat(FMask, value.IntResult);
            figure = true;
            break;
        case resDouble:
            text = FMask.isEmpty() ? FloatToStr(value.DblResult) : FormatFloat(FMask, value.DblResult);
            figure = true;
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
    SetPrintFigure(figure);
    SetPrintCaption(text);
    TRepCustomLabel::Print(OffsetX, OffsetY);
    // Starts the next total from nothing once this one is printed, as for group subtotals.
    if (FResetAfterPrint)
        Reset();
}

void TRepExpr::EndPrintRun()
{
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
