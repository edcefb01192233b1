// The value of an expression on a report.
#pragma once

#include "report/RepCustomLabel.h"
#include "report/engine/RepExpr.h"

#include <QString>

#include <memory>

// The value of an expression over the report's data sets and variables; aggregates step once per detail record.
class TRepExpr : public TRepCustomLabel
{
public:
    explicit TRepExpr(TComponent *AOwner);
    ~TRepExpr() override;

    TRepEvaluator *Evaluator() const { return FEvaluator.get(); }
    const QString &Expression() const { return FExpression; }
    // Shows the expression, or "(none)", as the design caption.
    void SetExpression(const QString &Value);
    const QString &Mask() const { return FMask; }
    void SetMask(const QString &Value);
    // The report or sub-detail whose detail records step the aggregates; none: the report, when aggregating.
    TComponent *Master() const { return FMaster; }
    void SetMaster(TComponent *Value);
    bool ResetAfterPrint() const { return FResetAfterPrint; }
    void SetResetAfterPrint(bool Value) { FResetAfterPrint = Value; }

    void Reset();
    TRepPrintableEditorClass EditorClass() const override;
    void BeginPrintRun() override;
    void Print(Integer OffsetX, Integer OffsetY) override;
    void Notify(TObject *Sender, Byte Operation) override;
    void EndPrintRun() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TRepEvaluator> FEvaluator;
    QString FExpression;
    QString FMask;
    TComponent *FMaster = nullptr;
    bool FResetAfterPrint = false;
};
