// A group header band with the expression that starts a new group.
#pragma once

#include "report/RepCustomBand.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepExpr.h"

#include <QString>

#include <memory>

// A group header band: its expression is evaluated per record; a change closes and reopens the group.
class TRepGroup : public TRepCustomBand
{
public:
    explicit TRepGroup(TComponent *AOwner);
    ~TRepGroup() override;

    TRepEvaluator *Evaluator() const { return FEvaluator.get(); }
    const QString &Expression() const { return FExpression; }
    void SetExpression(const QString &Value) { FExpression = Value; }
    TRepCustomBand *FooterBand() const { return FFooterBand; }
    void SetFooterBand(TRepCustomBand *Value);
    TComponent *Master() const { return FMaster; }
    // Only a report or a controller band.
    void SetMaster(TComponent *Value);
    bool ReprintOnNewPage() const { return FReprintOnNewPage; }
    void SetReprintOnNewPage(bool Value) { FReprintOnNewPage = Value; }
    bool InGroup() const { return FInGroup; }
    Integer HeaderPage() const { return FHeaderPage; }

    void SetParent(TWinControl *AParent) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TRepCustomController;
    friend class TRepController;

    std::unique_ptr<TRepEvaluator> FEvaluator;
    QString FExpression;
    TRepCustomBand *FFooterBand = nullptr;
    TComponent *FMaster = nullptr;
    bool FChanged = false;
    bool FReprintOnNewPage = false;
    TRepEvResult FLastValue;
    bool FHasValue = false;
    bool FInGroup = false;
    Integer FHeaderPage = 0;
};
