// Base of the record controllers: the groups and sub-details a report or a controller band walks per record.
#pragma once

#include "platform/classes/Classes.h"

#include <functional>
#include <vector>

class TCustomReport;
class TRepController;
class TRepCustomBand;
class TRepGroup;
class TRepPrintable;

using TRepOnNeedDataEvent = std::function<void(TObject *Sender, bool &MoreData)>;

class TRepCustomController : public TComponent
{
public:
    explicit TRepCustomController(TComponent *OwnerComponent);
    ~TRepCustomController() override;

    TComponent *OwnerComponent() const { return FOwnerComponent; }
    TComponent *Master() const { return FMaster; }
    // Only a report, a controller or a controller band; anything else keeps the old master.
    void SetMaster(TComponent *Value);
    TComponent *Host() const { return FHost; }
    void SetHost(TComponent *Value) { FHost = Value; }
    TCustomReport *ParentReport() const { return FParentReport; }
    void SetParentReport(TCustomReport *Value) { FParentReport = Value; }
    bool PrintIfEmpty() const { return FPrintIfEmpty; }
    void SetPrintIfEmpty(bool Value) { FPrintIfEmpty = Value; }
    bool PrintBefore() const { return FPrintBefore; }
    virtual void SetPrintBefore(bool Value);
    const std::vector<TRepController *> &SubDetailsBefore() const { return FSubDetailsBefore; }
    const std::vector<TRepController *> &SubDetailsAfter() const { return FSubDetailsAfter; }
    const std::vector<TRepGroup *> &Groups() const { return FGroups; }
    std::vector<TRepPrintable *> &AggregateClients() { return FAggregateClients; }

    virtual void CollectBands();
    virtual void Execute();
    virtual void Prepare();
    virtual void Unprepare();
    virtual void ExecuteSubDetailsBefore();
    virtual void ExecuteSubDetailsAfter();
    virtual void PrintEmpty() {}
    virtual void RegisterBands() {}
    virtual void RegisterDataSet() {}
    // Reprints the headers of the groups that ask for it at the top of a new page or column.
    void GroupReprint();

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Evaluates the groups in order; a change restarts every later group. True when any group changed.
    bool CheckGroups();
    void PrintGroupHeaders();
    void PrintGroupFooters();
    void PrintBand(TRepCustomBand *Band);
    TRepCustomBand *HeaderOf(TRepGroup *Group) const;

    TComponent *FOwnerComponent;
    TComponent *FMaster = nullptr;
    std::vector<TRepController *> FSubDetailsAfter;
    std::vector<TRepController *> FSubDetailsBefore;
    std::vector<TRepGroup *> FGroups;
    bool FPrintIfEmpty = true;
    TComponent *FHost;
    TCustomReport *FParentReport = nullptr;
    bool FPrintBefore = false;
    std::vector<TRepPrintable *> FAggregateClients;

private:
    void CollectFrom(TComponent *Owner);
    void EvaluateGroup(TRepGroup *Group, bool Restart);
};
