// Record controllers: the walk over the master records (or the records an OnNeedData handler hands out), the
// groups that close and reopen when their expression changes, the sub-details run once per master record, and
// the query parameters filled from report variables.
#include "report/CustomReport.h"
#include "report/RepController.h"
#include "report/RepControllerBand.h"
#include "report/RepCustomBand.h"
#include "report/RepCustomController.h"
#include "report/RepGroup.h"
#include "report/Report.h"

#include "platform/controls/Forms.h"
#include "platform/db/Query.h"
#include "platform/rtl/SysUtils.h"
#include "report/engine/RepExpr.h"

#include <algorithm>

namespace {

// Group values compare in their result records: another kind is a change, two errors are not.
bool GroupValueChanged(const TRepEvResult &Old, const TRepEvResult &New)
{
    if (Old.Kind != New.Kind)
        return true;
    switch (New.Kind) {
    case resInt:
        return Old.IntResult != New.IntResult;
    case resDouble:
        return Old.DblResult != New.DblResult;
    case resString:
        return Old.StrResult != New.StrResult;
    case resBool:
        return Old.BooResult != New.BooResult;
    case resError:
        break;
    }
    return false;
}

void ProcessMessages()
{
    // Off the window thread this touches nothing (the generation thread has no messages of its own).
    if (Application)
        Application->ProcessMessages();
}

bool IsAcceptedMaster(TComponent *Value)
{
    return dynamic_cast<TCustomReport *>(Value) || dynamic_cast<TRepCustomController *>(Value) ||
           dynamic_cast<TRepControllerBand *>(Value);
}

} // namespace

// ---- TRepCustomController ----

TRepCustomController::TRepCustomController(TComponent *OwnerComponent)
    : TComponent(nullptr), FOwnerComponent(OwnerComponent), FHost(this)
{
    // For a controller inside a band the report is not known here; CollectFrom passes it down
    // later.
    if (auto *report = dynamic_cast<TCustomReport *>(OwnerComponent))
        FParentReport = report;
}

TRepCustomController::~TRepCustomController() = default;

void TRepCustomController::SetMaster(TComponent *Value)
{
    if (Value && !IsAcceptedMaster(Value))
        return;
    if (FMaster && FMaster != FOwnerComponent)
        FMaster->RemoveFreeNotification(this);
    FMaster = Value;
    // The owner component outlives its own controller; anything else may go first.
    if (Value && Value != FOwnerComponent)
        Value->FreeNotification(this);
}

void TRepCustomController::SetPrintBefore(bool Value)
{
    FPrintBefore = Value;
}

void TRepCustomController::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMaster)
        FMaster = nullptr;
}

void TRepCustomController::CollectFrom(TComponent *Owner)
{
    if (!Owner)
        return;
    for (Integer i = 0; i < Owner->ComponentCount(); ++i) {
        TComponent *component = Owner->Components(i);
        if (component->ComponentState().Contains(csDestroying))
            continue;
        TRepController *controller = dynamic_cast<TRepController *>(component);
        if (auto *band = dynamic_cast<TRepControllerBand *>(component))
            controller = band->Controller();
        // TReport's controller has its own host as master, so it must be kept from collecting
        // itself.
        if (controller && controller != this && controller->Master() == FHost) {
            // The report is set before the recursion, which needs it to pass on and to register
            // the data set.
            controller->SetParentReport(FParentReport);
            (controller->PrintBefore() ? FSubDetailsBefore : FSubDetailsAfter).push_back(controller);
            controller->CollectBands();
        } else if (auto *group = dynamic_cast<TRepGroup *>(component); group && group->Master() == FHost) {
            // Groups nest in the order in which they are found: the first is the outermost.
            FGroups.push_back(group);
            group->SetParentReport(FParentReport);
        }
    }
}

void TRepCustomController::CollectBands()
{
    if (ComponentState().Contains(csDestroying))
        return;
    FSubDetailsAfter.clear();
    FSubDetailsBefore.clear();
    FGroups.clear();
    // Bands may be owned by the component that owns the host or by the host itself, so both are
    // searched. For a report's controller these are the report's owner and then the report; a
    // controller that is its own host starts from its owner component.
    auto *hostController = dynamic_cast<TRepCustomController *>(FHost);
    CollectFrom(hostController ? hostController->OwnerComponent() : FHost ? FHost->Owner() : nullptr);
    if (FHost != this)
        CollectFrom(FHost);
    RegisterDataSet();
}

void TRepCustomController::Prepare()
{
    FAggregateClients.clear();
    for (TRepController *controller : FSubDetailsBefore)
        controller->Prepare();
    for (TRepController *controller : FSubDetailsAfter)
        controller->Prepare();
    for (TRepGroup *group : FGroups) {
        TRepEvaluator *evaluator = group->Evaluator();
        if (FParentReport) {
            evaluator->SetDataSets(&FParentReport->DataSets());
            evaluator->SetEnvironment(FParentReport->Functions());
        }
        evaluator->Prepare(group->Expression());
        // Without a stored value the first CheckGroups reports every group as changed, which opens
        // the first headers.
        group->FHasValue = false;
        group->FHeaderPage = 1;
    }
}

void TRepCustomController::Unprepare()
{
    for (TRepController *controller : FSubDetailsBefore)
        controller->Unprepare();
    for (TRepController *controller : FSubDetailsAfter)
        controller->Unprepare();
    for (TRepGroup *group : FGroups)
        if (group->Evaluator()->Prepared())
            group->Evaluator()->Unprepare();
}

void TRepCustomController::Execute()
{
    if (FPrintIfEmpty)
        PrintEmpty();
}

void TRepCustomController::ExecuteSubDetailsBefore()
{
    for (TRepController *controller : FSubDetailsBefore)
        controller->Execute();
}

void TRepCustomController::ExecuteSubDetailsAfter()
{
    for (TRepController *controller : FSubDetailsAfter)
        controller->Execute();
}

void TRepCustomController::PrintBand(TRepCustomBand *Band)
{
    if (Band && FParentReport)
        FParentReport->PrintBand(Band);
}

void TRepCustomController::EvaluateGroup(TRepGroup *Group, bool Restart)
{
    // FChanged is raised here but not lowered; clearing it is up to the caller. The value is
    // stored even on a restart, so the next comparison uses the current record.
    const TRepEvResult value = Group->Evaluator()->Value();
    if (Restart || !Group->FHasValue || GroupValueChanged(Group->FLastValue, value)) {
        Group->FLastValue = value;
        Group->FChanged = true;
        Group->FHasValue = true;
    }
}

bool TRepCustomController::CheckGroups()
{
    // Groups are checked from the outside in. With country outside and city inside, going from (A,
    // X) to (B, X) changes the country, and the city restarts although its value X is the same.
    // Groups outside the first change have their flag cleared.
    bool changed = false;
    for (TRepGroup *group : FGroups) {
        if (!changed)
            group->FChanged = false;
        // Once a group has changed, every group inside it starts anew.
        EvaluateGroup(group, changed);
        changed = changed || group->FChanged;
    }
    return changed;
}

void TRepCustomController::PrintGroupHeaders()
{
    for (TRepGroup *group : FGroups)
        if (group->FChanged) {
            group->FInGroup = true;
            // The page is noted so that GroupReprint can later tell whether the group has run over
            // onto another page.
            group->FHeaderPage = FParentReport ? FParentReport->PageNumber() : 0;
            PrintBand(group);
        }
}

void TRepCustomController::PrintGroupFooters()
{
    // Footers close in the reverse order of the headers, innermost first. A group without a footer
    // band passes null, which PrintBand ignores.
    for (auto it = FGroups.rbegin(); it != FGroups.rend(); ++it)
        if ((*it)->FChanged) {
            (*it)->FInGroup = false;
            PrintBand((*it)->FooterBand());
        }
}

void TRepCustomController::GroupReprint()
{
    // A group header or footer is being printed: it is on the new page already.
    if (std::any_of(FGroups.begin(), FGroups.end(), [](TRepGroup *group) { return group->FChanged; }))
        return;
    for (TRepController *controller : FSubDetailsBefore)
        controller->GroupReprint();
    const Integer page = FParentReport ? FParentReport->PageNumber() : 0;
    bool reprint = false;
    // Looks for the outermost open group that wants its header on new pages and last printed it on
    // another page. From there inwards all groups are marked changed, so a header noted on page 2
    // prints again on page 3 together with the headers of the groups inside it; FHeaderPage then
    // stops a second print on page 3.
    for (TRepGroup *group : FGroups) {
        if (reprint) {
            EvaluateGroup(group, true);
        } else if (group->FReprintOnNewPage && group->FInGroup && group->FHeaderPage != page) {
            group->FChanged = true;
            group->FHeaderPage = page;
            reprint = true;
        }
    }
    if (reprint)
        PrintGroupHeaders();
    for (TRepController *controller : FSubDetailsAfter)
        controller->GroupReprint();
}

// ---- TRepController ----

TRepController::~TRepController()
{
    // Setting null takes the controller off each component's free notification list, so none of
    // them calls a destroyed object.
    SetDataSet(nullptr);
    SetDetailBand(nullptr);
    SetFooterBand(nullptr);
    SetHeaderBand(nullptr);
}

// Moves the free notification from the old component to the new one. It works on a TComponent
// pointer because the fields have different types; the setters therefore pass a local copy and
// store the typed pointer themselves.
void TRepController::Refer(TComponent *&Field, TComponent *Value)
{
    if (Field == Value)
        return;
    // The band that owns this controller is not watched: it frees the controller itself.
    if (Field && Field != FOwnerComponent)
        Field->RemoveFreeNotification(this);
    Field = Value;
    if (Value && Value != FOwnerComponent)
        Value->FreeNotification(this);
}

void TRepController::SetDataSet(TDataSet *Value)
{
    TComponent *field = FDataSet;
    Refer(field, Value);
    FDataSet = Value;
}

void TRepController::SetDetailBand(TRepCustomBand *Value)
{
    TComponent *field = FDetailBand;
    Refer(field, Value);
    FDetailBand = Value;
}

void TRepController::SetFooterBand(TRepCustomBand *Value)
{
    TComponent *field = FFooterBand;
    Refer(field, Value);
    FFooterBand = Value;
}

void TRepController::SetHeaderBand(TRepCustomBand *Value)
{
    TComponent *field = FHeaderBand;
    Refer(field, Value);
    FHeaderBand = Value;
}

void TRepController::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepCustomController::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FDataSet)
        FDataSet = nullptr;
    if (AComponent == FDetailBand)
        FDetailBand = nullptr;
    if (AComponent == FFooterBand)
        FFooterBand = nullptr;
    if (AComponent == FHeaderBand)
        FHeaderBand = nullptr;
}

void TRepController::RegisterBands()
{
    if (!FParentReport)
        return;
    // The order here is the print order: with groups G1 and G2 it runs header, G1, G2, sub-details
    // before, detail, sub-details after, footer of G2, footer of G1, footer. Bands already listed,
    // such as the title, are skipped by RegisterBand.
    const auto registerBand = [this](TRepCustomBand *band) {
        if (band)
            FParentReport->RegisterBand(band);
    };
    registerBand(FHeaderBand);
    for (TRepGroup *group : FGroups)
        registerBand(group);
    for (TRepController *controller : FSubDetailsBefore)
        controller->RegisterBands();
    registerBand(FDetailBand);
    for (TRepController *controller : FSubDetailsAfter)
        controller->RegisterBands();
    for (auto it = FGroups.rbegin(); it != FGroups.rend(); ++it)
        registerBand((*it)->FooterBand());
    registerBand(FFooterBand);
}

void TRepController::RegisterDataSet()
{
    if (FParentReport && FDataSet && FDataSet->Active() && !FParentReport->DataSets().contains(FDataSet))
        FParentReport->DataSets().append(FDataSet);
}

void TRepController::Prepare()
{
    TRepCustomController::Prepare();
    FParamsFromVariables = false;
    auto *query = dynamic_cast<TQuery *>(FDataSet);
    if (!query || !FParentReport)
        return;
    // One parameter named like a report variable is enough to make Execute reopen the query;
    // otherwise it runs with the parameters it has.
    for (int i = 0; i < query->ParamCount(); ++i)
        if (FParentReport->Functions()->IndexOf(query->Params()[i]->Name()) >= 0) {
            FParamsFromVariables = true;
            return;
        }
}

void TRepController::CopyVariablesToParams()
{
    auto *query = static_cast<TQuery *>(FDataSet);
    TRepEvEnvironment *functions = FParentReport->Functions();
    for (int i = 0; i < query->ParamCount(); ++i) {
        TParam *param = query->Params()[i];
        if (functions->IndexOf(param->Name()) < 0)
            continue;
        const TRepEvResult value = functions->GetVariableValue(param->Name());
        // A value is copied when its kind fits the parameter's type; otherwise the parameter keeps
        // what it had. An integer variable does not fill an ftFloat parameter, for instance.
        switch (param->DataType()) {
        case ftString:
            if (value.Kind == resString)
                param->SetAsString(value.StrResult);
            break;
        case ftSmallint:
        case ftInteger:
        case ftWord:
            if (value.Kind == resInt)
                param->SetAsInteger(value.IntResult);
            break;
        case ftBoolean:
            if (value.Kind == resBool)
                param->SetAsBoolean(value.BooResult);
            break;
        case ftFloat:
        case ftCurrency:
            if (value.Kind == resDouble)
                param->SetAsFloat(value.DblResult);
            break;
        case ftDate:
            if (value.Kind == resString)
                param->SetAsDate(StrToDate(value.StrResult));
            break;
        case ftTime:
            if (value.Kind == resString)
                param->SetAsDateTime(StrToTime(value.StrResult));
            break;
        case ftDateTime:
            if (value.Kind == resString)
                param->SetAsDateTime(StrToDateTime(value.StrResult));
            break;
        default:
            break;
        }
    }
}

bool TRepController::HasData() const
{
    return FDataSet && FDataSet->Active();
}

void TRepController::PrintEmpty()
{
    PrintBand(FHeaderBand);
    ExecuteSubDetailsBefore();
    PrintBand(FDetailBand);
    ExecuteSubDetailsAfter();
    PrintBand(FFooterBand);
}

void TRepController::Execute()
{
    // A sub-detail runs once per master record, so values left from the previous run must not
    // suppress the first group headers.
    for (TRepGroup *group : FGroups)
        group->FHasValue = false;
    const bool hasData = HasData();
    if ((!hasData && !OnNeedData) || !FParentReport) {
        if (FPrintIfEmpty)
            PrintEmpty();
        return;
    }
    TCustomReport *report = FParentReport;
    bool more = true;
    Integer count = 1;
    if (hasData) {
        // New parameter values take effect when the query opens, hence the close and reopen. In a
        // sub-detail this happens for each master record.
        if (FParamsFromVariables) {
            FDataSet->Close();
            CopyVariablesToParams();
            FDataSet->Open();
        }
        FDataSet->First();
        more = !FDataSet->Eof();
        if (dynamic_cast<TReport *>(report))
            count = report->RecordCount();
        if (!more && FPrintIfEmpty)
            PrintEmpty();
    } else {
        OnNeedData(FHost, more);
    }
    FDetailNumber = 0;
    if (FDetailBand)
        FDetailBand->SetAggregateController(this);
    if (!more)
        return;
    ProcessMessages();
    if (report->Cancelled())
        return;
    if (FHeaderBand) {
        PrintBand(FHeaderBand);
        if (FHost == report)
            report->SetSkipPageBreak(true);
    }
    // The column header is printed here by the report's own controller and while the page number
    // is at most 1; sub-details have another host and skip it.
    if (report->PageNumber() <= 1 && FHost == report)
        if (TRepCustomBand *columnHeader = report->BandOfType(rbColumnHeader);
            columnHeader && columnHeader->Enabled()) {
            PrintBand(columnHeader);
            report->SetSkipPageBreak(true);
        }
    // No group has a value yet, so all of them are marked changed and the first pass of the loop
    // prints their headers.
    CheckGroups();
    const bool reportsProgress = dynamic_cast<TReport *>(report) && hasData && FDataSet == report->DataSet();
    while (more) {
        // Pending messages are handled once per record, so that a cancel can reach the test below.
        // Cancelling leaves at once, without group footers or a final footer.
        ProcessMessages();
        if (report->RepPrinter() && report->RepPrinter()->Cancelled())
            return;
        ++FDetailNumber;
        PrintGroupHeaders();
        ExecuteSubDetailsBefore();
        PrintBand(FDetailBand);
        ExecuteSubDetailsAfter();
        if (hasData) {
            // At the end Next leaves the data set on its last record, so the group values stay the
            // same and the last groups are closed after the loop.
            FDataSet->Next();
            more = !FDataSet->Eof();
        } else {
            more = false;
            OnNeedData(FHost, more);
        }
        // CheckGroups has already read the new record. If the value changes between records 2 and
        // 3, the cursor steps back to 2 for the footers and forward to 3 again.
        if (CheckGroups()) {
            // The footers belong to the old group: they print while the data set is on its last record.
            if (hasData)
                FDataSet->Prior();
            PrintGroupFooters();
            if (hasData)
                FDataSet->Next();
        }
        // Whole percent: record 25 of 200 gives 2500 / 200 = 12. The test for 0 guards the
        // division.
        if (reportsProgress && count != 0 && report->RepPrinter())
            report->RepPrinter()->SetProgress(FDetailNumber * 100 / count);
    }
    // Every group that did not change on the last step closes now, innermost first.
    for (TRepGroup *group : FGroups)
        group->FChanged = !group->FChanged;
    // Groups that did change have printed their footers in the loop already. If the inner group
    // changed on the last step and the outer did not, inverting the flags leaves just the outer
    // footer to print.
    PrintGroupFooters();
    // Page 0 means that no band has opened a page so far; the footer needs one, and the report
    // then has at least one page.
    if (report->PageNumber() == 0)
        report->NewPage();
    PrintBand(FFooterBand);
}
