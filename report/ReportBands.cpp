// Bands: their place on the report, links to other bands (refused when they would run in a circle), child bands,
// controller bands with their own records, sub-details and groups.
#include "report/CustomReport.h"
#include "report/RepBand.h"
#include "report/RepBasePanel.h"
#include "report/RepChildBand.h"
#include "report/RepController.h"
#include "report/RepControllerBand.h"
#include "report/RepCustomBand.h"
#include "report/RepCustomController.h"
#include "report/RepGroup.h"
#include "report/RepPrintable.h"
#include "report/RepSubDetail.h"
#include "report/RepSubDetailGroupBands.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Rounding.h"
#include "report/RepBandSize.h"
#include "report/engine/RepExpr.h"

namespace {

const QString CircularLinkMessage = QStringLiteral("Circular linking not allowed");

// A refused link changes nothing; at design time the designer shows why.
bool RefuseLink(const TComponent *Band)
{
    // Callers treat the return as a plain refusal and leave the old link in place; with
    // csDesigning set the exception ends the setter instead.
    if (Band->ComponentState().Contains(csDesigning))
        throw ERepCircularLink(CircularLinkMessage);
    return false;
}

} // namespace

// ---- TRepCustomBand ----

TRepCustomBand::TRepCustomBand(TComponent *AOwner) : TRepBasePanel(AOwner), FSize(std::make_unique<TRepBandSize>(this))
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetCaption(QString());
    SetColor(clWhite);
    FHeight = 40;
}

TRepCustomBand::~TRepCustomBand()
{
    if (FParentReport)
        FParentReport->RemoveBand(this);
}

void TRepCustomBand::SetBandType(TRepBandType Value)
{
    // Print order and width depend on the type, so a listed band is sorted and laid out anew.
    // During construction there is no report yet and the field alone is set.
    FBandType = Value;
    if (FParentReport) {
        FParentReport->RebuildBandList();
        FParentReport->LayoutBands();
    }
}

void TRepCustomBand::SetEnabled(bool Value)
{
    TRepBasePanel::SetEnabled(Value);
    Invalidate();
}

void TRepCustomBand::SetLinkBand(TRepCustomBand *Value)
{
    // Follows the links from the new target and refuses if they lead back here. With A linked to B
    // and B to C, linking C to A walks A, B, C and meets C itself; linking a band to itself fails
    // on the first step.
    for (TRepCustomBand *band = Value; band; band = band->FLinkBand)
        if (band == this) {
            RefuseLink(this);
            return;
        }
    // The free notification moves along with the pointer: it is what lets Notification clear
    // FLinkBand when the linked band is freed.
    if (FLinkBand)
        FLinkBand->RemoveFreeNotification(this);
    FLinkBand = Value;
    if (Value)
        Value->FreeNotification(this);
}

TRepCustomBand *TRepCustomBand::ChildBand() const
{
    // The link is stored in the child alone, so the parent finds it by searching the report's
    // bands. A band that is on no report therefore has no child.
    if (!FParentReport)
        return nullptr;
    for (TRepCustomBand *band : FParentReport->BandList()) {
        auto *child = band->BandType() == rbChild ? dynamic_cast<TRepChildBand *>(band) : nullptr;
        if (child && child->ParentBand() == this)
            return child;
    }
    return nullptr;
}

void TRepCustomBand::SetHasChild(bool Value)
{
    TRepCustomBand *child = ChildBand();
    if (Value == (child != nullptr))
        return;
    if (Value) {
        auto *band = new TRepChildBand(Owner());
        // The parent comes first: SetParentBand does nothing for a band that is on no report.
        band->SetParent(Parent());
        band->SetParentBand(this);
        return;
    }
    // Removing a child from the middle of a chain hands its own child up to this band. If A
    // carries B and B carries C, switching off A's child leaves A carrying C.
    if (TRepCustomBand *grandchild = child->ChildBand())
        static_cast<TRepChildBand *>(grandchild)->SetParentBand(this);
    child->Free();
}

Extended TRepCustomBand::BandHeight(bool IncludeLinked) const
{
    // Recursion adds the linked bands, as 100 with links of 50 and 30 gives 180; it ends because
    // SetLinkBand refuses circles. Growth held in FExpanded is not counted.
    Extended height = FSize->NativeHeight();
    if (IncludeLinked && FLinkBand)
        height += FLinkBand->BandHeight(true);
    return height;
}

bool TRepCustomBand::CanExpand(Extended Amount) const
{
    // Counts growth already granted: a height of 100, expanded by 20 and asked for 15 more, needs
    // 135 of the available space. A band without a report cannot grow.
    return FParentReport && Round(FSize->NativeHeight() + FExpanded + Amount) <= FParentReport->AvailableSpace();
}

bool TRepCustomBand::ExpandBand(Extended Amount, Extended &NewExpansion, bool &Expanded)
{
    if (!CanExpand(Amount))
        return false;
    if (!Expanded && Amount < FExpanded) {
        // Another printable has already made the band tall enough.
        NewExpansion = FExpanded;
        Expanded = true;
        return true;
    }
    FExpanded += Amount;
    NewExpansion = FExpanded;
    Expanded = true;
    return false;
}

TRepBandType TRepCustomBand::EffectiveType() const
{
    const TRepCustomBand *band = this;
    // A chain is never circular (links are refused), but a band list in the middle of a change may be stale.
    for (int depth = 0; band && band->FBandType == rbChild && depth < 1000; ++depth) {
        auto *child = dynamic_cast<const TRepChildBand *>(band);
        if (!child || !child->ParentBand())
            return rbChild;
        band = child->ParentBand();
    }
    return band ? band->FBandType : rbChild;
}

void TRepCustomBand::SetParent(TWinControl *AParent)
{
    // Bands do not nest: a band put on a band goes on that band's parent.
    if (auto *band = dynamic_cast<TRepCustomBand *>(AParent))
        AParent = band->Parent();
    if (AParent == Parent())
        return;
    // The band leaves the old report's control and list before it joins the new one. Clearing
    // FParentReport first lets RemoveBand lay out the remaining bands with this band already
    // detached.
    if (auto *oldReport = dynamic_cast<TCustomReport *>(Parent())) {
        TRepBasePanel::SetParent(AParent);
        FParentReport = nullptr;
        oldReport->RemoveBand(this);
    } else {
        TRepBasePanel::SetParent(AParent);
    }
    if (auto *report = dynamic_cast<TCustomReport *>(AParent)) {
        // AddBand comes last because it lays out the bands at once, which needs the size object to
        // know its report and zoom.
        SetParentReport(report);
        FSize->SetParentControl(report);
        FSize->SetZoom(report->Zoom());
        FZoom = report->Zoom();
        report->AddBand(this);
    }
}

void TRepCustomBand::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // The loaded height is kept in FDesignHeight and the size object is not touched; Loaded brings
    // it up to date later.
    if (ComponentState().Contains(csLoading)) {
        FDesignHeight = AHeight;
        TRepBasePanel::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    if (FSize->Updating() || !FParentReport) {
        TRepBasePanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    } else {
        // Position belongs to LayoutBands. A move from elsewhere is noted, the old position is
        // kept, and the layout runs afterwards; FPositioning marks calls that come from the layout
        // itself. Both flags are taken before the inherited call changes what they compare with.
        const bool moved = !FPositioning && (ALeft != Left() || ATop != Top());
        const bool heightChanged = AHeight != Height();
        if (FPositioning)
            TRepBasePanel::SetBounds(ALeft, ATop, AWidth, AHeight);
        else
            TRepBasePanel::SetBounds(Left(), Top(), AWidth, AHeight);
        // Only a changed pixel height goes into the size: writing back the same pixels would round away the
        // stored tenths of a millimetre.
        if (heightChanged) {
            FSize->SaveUnits();
            FSize->SetHeight(AHeight);
            FSize->RestoreUnits();
        }
        if (moved)
            FParentReport->LayoutBands();
    }
    if (FParentReport)
        FParentReport->InvalidatePageImage();
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto *printable = dynamic_cast<TRepPrintable *>(Controls(i)); printable && printable->AlignToBand())
            printable->Notify(this, TRepPrintable::NotifyBandResized);
}

void TRepCustomBand::SetZoom(Integer Value)
{
    if (Value == 0)
        return;
    TRepBasePanel::SetZoom(Value);
    FSize->SetZoom(Value);
    FSize->Update();
}

void TRepCustomBand::Loaded()
{
    TRepBasePanel::Loaded();
    FSize->Update();
}

void TRepCustomBand::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepBasePanel::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLinkBand)
        FLinkBand = nullptr;
}

// ---- TRepChildBand ----

TRepChildBand::TRepChildBand(TComponent *AOwner) : TRepCustomBand(AOwner)
{
    SetBandType(rbChild);
}

void TRepChildBand::SetParentBand(TRepCustomBand *Value)
{
    if (!ParentReport())
        return;
    // Climbs from the new parent through its parents. If C is a child of B, making B a child of C
    // climbs from C to B and is refused. A band that is not a child ends the climb.
    for (TRepCustomBand *band = Value; band;) {
        if (band == this) {
            RefuseLink(this);
            return;
        }
        auto *child = dynamic_cast<TRepChildBand *>(band);
        band = child ? child->FParentBand : nullptr;
    }
    if (FParentBand)
        FParentBand->RemoveFreeNotification(this);
    FParentBand = Value;
    if (Value)
        Value->FreeNotification(this);
    ParentReport()->RebuildBandList();
    ParentReport()->LayoutBands();
}

void TRepChildBand::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepCustomBand::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FParentBand)
        FParentBand = nullptr;
}

// ---- TRepControllerBand ----

TRepControllerBand::TRepControllerBand(TComponent *AOwner)
    : TRepCustomBand(AOwner), FController(std::make_unique<TRepController>(this))
{
    // The band is its own controller's detail band and host: groups and sub-details that name this
    // band as master are collected by that controller.
    FController->SetDetailBand(this);
    FController->SetHost(this);
    FController->SetPrintBefore(false);
}

TRepControllerBand::~TRepControllerBand()
{
    // The controller refers to this band: it goes first.
    FController.reset();
}

void TRepControllerBand::SetMaster(TComponent *Value)
{
    // Masters form a chain that ends at a report or another component that is not a controller
    // band. Meeting this band on the way up would make CollectBands recurse without end, so the
    // link is refused.
    for (TComponent *master = Value; master;) {
        if (master == this) {
            RefuseLink(this);
            return;
        }
        auto *band = dynamic_cast<TRepControllerBand *>(master);
        master = band ? band->FMaster : nullptr;
    }
    if (FMaster)
        FMaster->RemoveFreeNotification(this);
    FMaster = Value;
    if (Value)
        Value->FreeNotification(this);
    FController->SetMaster(Value);
    if (TCustomReport *report = ParentReport(); report && !report->ComponentState().Contains(csDestroying)) {
        report->RebuildBandList();
        report->LayoutBands();
    }
}

void TRepControllerBand::RegisterBands()
{
    if (ParentReport())
        ParentReport()->RegisterBand(this);
}

void TRepControllerBand::SetParent(TWinControl *AParent)
{
    // The inherited call lists the band while it has no master yet; SetMaster then rebuilds the
    // list and puts it among the controller's bands. A master chosen earlier is kept.
    TRepCustomBand::SetParent(AParent);
    if (auto *report = dynamic_cast<TCustomReport *>(AParent); report && !FMaster)
        SetMaster(report);
}

void TRepControllerBand::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepCustomBand::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMaster)
        FMaster = nullptr;
}

// ---- TRepSubDetail ----

TRepSubDetail::TRepSubDetail(TComponent *AOwner) : TRepControllerBand(AOwner)
{
    SetBandType(rbSubDetail);
}

TDataSet *TRepSubDetail::DataSet() const
{
    return Controller()->DataSet();
}

void TRepSubDetail::SetDataSet(TDataSet *Value)
{
    Controller()->SetDataSet(Value);
}

TRepCustomBand *TRepSubDetail::HeaderBand() const
{
    return Controller()->HeaderBand();
}

void TRepSubDetail::SetHeaderBand(TRepCustomBand *Value)
{
    // The controller gets the band before its type changes, because SetBandType rebuilds the list
    // and RegisterBands must find the new header by then. A freed header is cleared by the
    // controller's own Notification.
    Controller()->SetHeaderBand(Value);
    if (Value)
        Value->SetBandType(rbGroupHeader);
}

TRepCustomBand *TRepSubDetail::FooterBand() const
{
    return Controller()->FooterBand();
}

void TRepSubDetail::SetFooterBand(TRepCustomBand *Value)
{
    Controller()->SetFooterBand(Value);
    if (Value)
        Value->SetBandType(rbGroupFooter);
}

TRepOnNeedDataEvent &TRepSubDetail::OnNeedData()
{
    return Controller()->OnNeedData;
}

bool TRepSubDetail::PrintBefore() const
{
    return Controller()->PrintBefore();
}

void TRepSubDetail::SetPrintBefore(bool Value)
{
    // The controller is sorted into the sub-details before or after the detail band when the
    // master collects them, so a change of side needs a new list.
    Controller()->SetPrintBefore(Value);
    if (ParentReport()) {
        ParentReport()->RebuildBandList();
        ParentReport()->LayoutBands();
    }
}

bool TRepSubDetail::PrintIfEmpty() const
{
    return Controller()->PrintIfEmpty();
}

void TRepSubDetail::SetPrintIfEmpty(bool Value)
{
    Controller()->SetPrintIfEmpty(Value);
}

void TRepSubDetail::RegisterBands()
{
    if (TCustomReport *report = ParentReport()) {
        if (HeaderBand())
            report->RegisterBand(HeaderBand());
        report->RegisterBand(this);
        if (FooterBand())
            report->RegisterBand(FooterBand());
    }
}

bool TRepSubDetailGroupBands::HasHeader() const
{
    return FOwner->HeaderBand() != nullptr;
}

bool TRepSubDetailGroupBands::HasFooter() const
{
    return FOwner->FooterBand() != nullptr;
}

namespace {

TRepCustomBand *NewGroupBand(TRepSubDetail *SubDetail, TRepBandType Type)
{
    auto *band = new TRepBand(SubDetail->Owner());
    // Type before parent: SetParent puts the band straight into the report's list, where its type
    // already counts. Setting it as header or footer afterwards moves it next to the sub-detail.
    band->SetBandType(Type);
    band->SetParent(SubDetail->ParentReport() ? static_cast<TWinControl *>(SubDetail->ParentReport())
                                              : SubDetail->Parent());
    return band;
}

} // namespace

void TRepSubDetailGroupBands::SetHasHeader(bool Value)
{
    if (Value == HasHeader())
        return;
    if (Value)
        FOwner->SetHeaderBand(NewGroupBand(FOwner, rbGroupHeader));
    else
        FOwner->HeaderBand()->Free();
}

void TRepSubDetailGroupBands::SetHasFooter(bool Value)
{
    if (Value == HasFooter())
        return;
    if (Value)
        FOwner->SetFooterBand(NewGroupBand(FOwner, rbGroupFooter));
    else
        FOwner->FooterBand()->Free();
}

// ---- TRepGroup ----

TRepGroup::TRepGroup(TComponent *AOwner) : TRepCustomBand(AOwner), FEvaluator(std::make_unique<TRepEvaluator>())
{
    SetBandType(rbGroupHeader);
}

TRepGroup::~TRepGroup() = default;

void TRepGroup::SetFooterBand(TRepCustomBand *Value)
{
    if (FFooterBand)
        FFooterBand->RemoveFreeNotification(this);
    // FFooterBand is set before SetBandType, whose rebuild already asks the groups for their
    // footers.
    FFooterBand = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->SetBandType(rbGroupFooter);
    }
}

void TRepGroup::SetMaster(TComponent *Value)
{
    // A null also fails both casts, so the master can be replaced but not cleared this way; Value
    // is therefore used below without a test.
    if (!dynamic_cast<TCustomReport *>(Value) && !dynamic_cast<TRepControllerBand *>(Value))
        return;
    if (FMaster)
        FMaster->RemoveFreeNotification(this);
    FMaster = Value;
    Value->FreeNotification(this);
    if (ParentReport()) {
        ParentReport()->RebuildBandList();
        ParentReport()->LayoutBands();
    }
}

void TRepGroup::SetParent(TWinControl *AParent)
{
    TRepCustomBand::SetParent(AParent);
    // A group without a master belongs to the report it is placed on, which is what makes the
    // report's controller collect it.
    if (auto *report = dynamic_cast<TCustomReport *>(AParent); report && !FMaster)
        SetMaster(report);
}

void TRepGroup::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepCustomBand::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        if (AComponent == FFooterBand)
            FFooterBand = nullptr;
        if (AComponent == FMaster)
            FMaster = nullptr;
    }
}
