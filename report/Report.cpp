// The report panel: its properties, the print-order list of its bands and the layout that gives every band its
// place and width on the design surface.
#include "report/Report.h"
#include "report/CustomReport.h"
#include "report/RepBand.h"
#include "report/RepBasePanel.h"
#include "report/RepChildBand.h"
#include "report/RepController.h"
#include "report/RepCustomBand.h"
#include "report/RepCustomController.h"
#include "report/RepGroup.h"
#include "report/RepPrintable.h"
#include "report/RepSubDetail.h"
#include "report/ReportBands.h"

#include "report/RepDesign.h"

#include "platform/classes/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/graphics/FontEngine.h"
#include "platform/rtl/Rounding.h"
#include "report/RepBandSize.h"
#include "report/RepFrame.h"
#include "report/RepPage.h"
#include "report/RepPaper.h"
#include "report/RepPrntr.h"
#include "report/RepUnitBase.h"

#include <algorithm>

// ---- TRepBasePanel ----

TRepBasePanel::TRepBasePanel(TComponent *AOwner) : TCustomPanel(AOwner), FFrame(std::make_unique<TRepFrame>(this)) {}

TRepBasePanel::~TRepBasePanel() = default;

// Zoom goes down the tree by recursion: a printable takes the value itself, a nested panel passes
// it on to its own children. Zero is ignored, so the zoom stored before stays in force.
void TRepBasePanel::SetZoom(Integer Value)
{
    if (Value == 0)
        return;
    FZoom = Value;
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl *child = Controls(i);
        if (auto *printable = dynamic_cast<TRepPrintable *>(child))
            printable->SetZoom(Value);
        else if (auto *panel = dynamic_cast<TRepBasePanel *>(child))
            panel->SetZoom(Value);
    }
}

void TRepBasePanel::Paint()
{
    Canvas()->Brush().SetStyle(bsSolid);
    Canvas()->Brush().SetColor(Enabled() ? Color() : TColor(0xC0C0C0));
    Canvas()->FillRect(ClientRect());
}

// ---- TReportBands ----

TRepCustomBand *TReportBands::Band(THasIndex Index) const
{
    switch (Index) {
    case HasTitleIndex:
        return FOwner->BandOfType(rbTitle);
    case HasPageHeaderIndex:
        return FOwner->BandOfType(rbPageHeader);
    case HasColumnHeaderIndex:
        return FOwner->BandOfType(rbColumnHeader);
    case HasDetailIndex:
        return FOwner->BandOfType(rbDetail);
    case NoneIndex:
        return nullptr;
    case HasPageFooterIndex:
        return FOwner->BandOfType(rbPageFooter);
    case HasSummaryIndex:
        break;
    }
    return FOwner->BandOfType(rbSummary);
}

void TReportBands::SetHas(THasIndex Index, bool Value)
{
    TRepCustomBand *band = Band(Index);
    // Nothing happens when the wanted state already holds. NoneIndex has no band type behind it,
    // so it is turned away here before it could index the table.
    if (Value == (band != nullptr) || Index == NoneIndex)
        return;
    if (band) {
        band->Free();
        return;
    }
    // Indexed by THasIndex, whose values start at 1: entries 0 and 5 (NoneIndex) are fillers that
    // name no band. HasPageFooterIndex is 6 and picks rbPageFooter, so the order here must follow
    // the enum.
    static constexpr TRepBandType types[] = {rbTitle,  rbTitle,  rbPageHeader, rbColumnHeader,
                                             rbDetail, rbDetail, rbPageFooter, rbSummary};
    FOwner->CreateBand(types[Index]);
}

// ---- TCustomReport ----

TCustomReport::TCustomReport(TComponent *AOwner)
    : TRepBasePanel(AOwner), FFunctions(std::make_unique<TRepEvEnvironment>()),
      FPage(std::make_unique<TRepPage>(nullptr))
{
    RegisterReportClasses();
    FFunctions->AddFunction(QStringLiteral("PAGENUMBER"), QStringLiteral("0"));
    FFunctions->AddFunction(QStringLiteral("COLUMNNUMBER"), QStringLiteral("0"));
    FFunctions->AddFunction(QStringLiteral("REPORTTITLE"), QStringLiteral("''"));
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetSize(10);
    SetParentFont(false);
    SetColor(clWhite);
    SetBevelOuter(bvNone);
    // A plain controller stands in until TReport's constructor puts a TRepController in its place;
    // the data set and detail number accessors therefore test the type.
    FController = std::make_unique<TRepCustomController>(this);
    FController->SetHost(this);
    {
        // The default printer's paper becomes the page's.
        TRepPrinter printer;
        FPage->SetPaperSize(printer.PaperSize());
    }
    FPage->SetParentReport(this);
    FPage->UpdateOwnerBounds();
    FMessageHandle = AllocateHWnd([this](TMessage &Message) { ReportMessage(Message); });
    // The global variables are made here, on the window thread, before any report thread reads them.
    RepGlobalEnvironment();
}

TCustomReport::~TCustomReport()
{
    // The generation thread works on the bands, printables and data sets: it ends before any of them goes.
    EndRun();
    // From here on no band list is rebuilt and no layout runs, since the bands, the page and the
    // controller are about to go.
    FBeingDestroyed = true;
    if (FMessageHandle)
        DeallocateHWnd(FMessageHandle);
    // The bands and printables outlive the report's own members by a moment (the windowed base frees them): they
    // must not call back.
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl *child = Controls(i);
        if (auto *band = dynamic_cast<TRepCustomBand *>(child))
            band->FParentReport = nullptr;
        else if (auto *printable = dynamic_cast<TRepPrintable *>(child))
            printable->SetParentReport(nullptr);
    }
    for (TRepCustomBand *band : FBandList)
        band->FParentReport = nullptr;
}

TDataSet *TCustomReport::DataSet() const
{
    auto *controller = dynamic_cast<TRepController *>(FController.get());
    return controller ? controller->DataSet() : nullptr;
}

void TCustomReport::SetDataSet(TDataSet *Value)
{
    if (auto *controller = dynamic_cast<TRepController *>(FController.get()))
        controller->SetDataSet(Value);
}

bool TCustomReport::PrintIfEmpty() const
{
    return FController->PrintIfEmpty();
}

void TCustomReport::SetPrintIfEmpty(bool Value)
{
    FController->SetPrintIfEmpty(Value);
}

void TCustomReport::SetUnits(TRepUnit Value)
{
    FPage->SetUnits(Value);
    for (TRepCustomBand *band : FBandList)
        band->Size()->SetUnits(Value);
    for (TRepPrintable *printable : AllPrintables())
        printable->Size()->SetUnits(Value);
}

void TCustomReport::SetZoom(Integer Value)
{
    // Values outside 1 to 300 leave the zoom as it was.
    if (Value < 1 || Value > 300)
        return;
    // Children are zoomed before the page and the layout, because LayoutBands stacks the bands by
    // their new heights.
    TRepBasePanel::SetZoom(Value);
    FPage->SetZoom(Value);
    FPage->UpdateOwnerBounds();
    LayoutBands();
}

void TCustomReport::AddBand(TRepCustomBand *Band)
{
    if (std::find(FBandList.begin(), FBandList.end(), Band) == FBandList.end())
        FBandList.push_back(Band);
    RebuildBandList();
    LayoutBands();
}

void TCustomReport::RemoveBand(TRepCustomBand *Band)
{
    // The pointer leaves the list before the early return, so that not even a report being
    // destroyed keeps a band that is going.
    std::erase(FBandList, Band);
    if (FBeingDestroyed || ComponentState().Contains(csDestroying))
        return;
    RebuildBandList();
    LayoutBands();
}

void TCustomReport::RegisterBand(TRepCustomBand *Band)
{
    // Appends a band and then the chain of child bands under it, which puts a child directly
    // behind its parent. The walk ends at a band that is being destroyed or is in the new list
    // already; that keeps the list free of duplicates and lets callers register the same band more
    // than once.
    for (TRepCustomBand *band = Band; band; band = band->ChildBand()) {
        if (band->ComponentState().Contains(csDestroying) ||
            std::find(FNewBandList.begin(), FNewBandList.end(), band) != FNewBandList.end())
            return;
        FNewBandList.push_back(band);
    }
}

TRepCustomBand *TCustomReport::BandOfType(TRepBandType Type) const
{
    for (TRepCustomBand *band : FBandList)
        if (band->BandType() == Type)
            return band;
    return nullptr;
}

void TCustomReport::RebuildBandList()
{
    // While loading, links between bands may still be incomplete; Loaded builds the list once
    // afterwards.
    if (ComponentState().Contains(csLoading) || FBeingDestroyed)
        return;
    // The controllers must know their bands, groups and sub-details before RegisterBands can put
    // them in order.
    AssignControllerBands();
    FController->CollectBands();
    FNewBandList.clear();
    // FBandList stays untouched while FNewBandList grows, because these loops and ChildBand search
    // it during the rebuild.
    const auto registerType = [this](TRepBandType type) {
        for (TRepCustomBand *band : FBandList)
            if (band->BandType() == type)
                RegisterBand(band);
    };
    // Page header, title and column header come first, then whatever the controller orders, then
    // the page footer. The title is met again as the header band of a TReport's controller and is
    // skipped there.
    registerType(rbPageHeader);
    registerType(rbTitle);
    registerType(rbColumnHeader);
    FController->RegisterBands();
    registerType(rbPageFooter);
    // Bands that no controller claimed, such as a group footer without a group, keep their former
    // order at the end. Without this pass they would drop out of the report's list.
    for (TRepCustomBand *band : FBandList)
        RegisterBand(band);
    FBandList = std::move(FNewBandList);
    FNewBandList.clear();
}

void TCustomReport::LayoutBands()
{
    if (FBeingDestroyed || ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading) || !FPage ||
        FBandList.empty())
        return;
    FPage->SaveUnits();
    Integer top = Integer(Round(FPage->TopMargin()));
    const Integer left = Integer(Round(FPage->LeftMargin()));
    const Integer fullWidth = Width() - Integer(Round(FPage->LeftMargin() + FPage->RightMargin()));
    const Integer columns = FPage->Columns();
    // The gaps lie between columns, hence one fewer than there are columns. With a full width of
    // 720, two columns and a space of 20, a column is (720 - 20) / 2 = 350 wide.
    const Integer columnWidth = (fullWidth - Integer(Round(FPage->ColumnSpace())) * (columns - 1)) / columns;
    FPage->RestoreUnits();
    for (TRepCustomBand *band : FBandList) {
        // The flag makes the band's SetBounds accept the position given here and keeps it from
        // calling LayoutBands again.
        band->FPositioning = true;
        band->SetBounds(left, top, band->Width(), band->Height());
        top += band->Height();
        // A child band takes its width from the band at the head of its chain, so a child of the
        // title spans the page and a child of the detail band spans one column.
        const TRepBandType type = band->EffectiveType();
        const bool fullWidthBand =
            type == rbTitle || type == rbPageHeader || type == rbPageFooter || type == rbSummary || type == rbOverlay;
        TRepBandSize *size = band->Size();
        size->SaveUnits();
        size->SetWidth(fullWidthBand ? fullWidth : columnWidth);
        size->RestoreUnits();
        band->FPositioning = false;
    }
}

TRepCustomBand *TCustomReport::CreateBand(TRepBandType Type)
{
    TRepCustomBand *band = nullptr;
    // Bands belong to the report's owner, and to the report itself when it has none. The
    // controller's CollectBands searches both places.
    TComponent *owner = Owner() ? Owner() : this;
    switch (Type) {
    case rbGroupHeader:
        band = new TRepGroup(owner);
        break;
    case rbSubDetail:
        band = new TRepSubDetail(owner);
        break;
    case rbChild:
        band = new TRepChildBand(owner);
        break;
    default:
        band = new TRepBand(owner);
        band->SetBandType(Type);
        break;
    }
    // Without a form designer the band is named from its type's base name, as the first one free.
    band->SetName(UniqueComponentName(owner, RepBandBaseName(band->BandType())));
    band->SetParent(this);
    return band;
}

Integer TCustomReport::TextWidth(const TFont &Font, const QString &Text) const
{
    const TSize extent = FontTextExtent(Font.Data(), Text);
    return extent.cx > 0 || !Text.isEmpty() ? extent.cx + 1 : 0;
}

Integer TCustomReport::TextHeight(const TFont &Font, const QString &) const
{
    return FontTextExtent(Font.Data(), QStringLiteral("A")).cy;
}

void TCustomReport::AddAggregateClient(TRepPrintable *Client)
{
    FController->AggregateClients().push_back(Client);
}

void TCustomReport::InvalidatePageImage()
{
    // Further calls are ignored until ReportMessage delivers a new image, so a layout that moves
    // many bands causes one repaint.
    if (FImageInvalid)
        return;
    FImageInvalid = true;
    FPageImage.reset();
    Invalidate();
}

void TCustomReport::SetExportFilter(TRepExportFilter *Filter)
{
    FExportFilter = Filter;
    FExporting = Filter != nullptr;
}

Integer TCustomReport::RecordCount() const
{
    TDataSet *dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return 1;
    try {
        return dataSet->RecordCount();
    } catch (const Exception &) {
        return 1;
    }
}

Integer TCustomReport::DetailNumber() const
{
    auto *controller = dynamic_cast<TRepController *>(FController.get());
    return controller ? controller->DetailNumber() : 0;
}

void TCustomReport::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Sizes are taken unchanged while the page is updating, while loading, or before the page is
    // attached to this report; writing them back into the page would then overwrite its own
    // values.
    if (!FPage || FPage->Updating() || ComponentState().Contains(csLoading) || !FPage->ParentReport()) {
        TRepBasePanel::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    if (FPage->PaperSize() == TRepPaperSize::Custom) {
        TRepBasePanel::SetBounds(ALeft, ATop, AWidth, AHeight);
        FPage->SaveUnits();
        FPage->SetWidth(AWidth);
        FPage->SetLength(AHeight);
        FPage->RestoreUnits();
    } else {
        // A standard paper fixes the size: the panel can be moved, but the requested width and
        // height are dropped.
        TRepBasePanel::SetBounds(ALeft, ATop, Width(), Height());
    }
    LayoutBands();
}

void TCustomReport::Notification(TComponent *AComponent, TOperation Operation)
{
    TRepBasePanel::Notification(AComponent, Operation);
    // A data set (or anything else the run may use) going away ends a generation still running first.
    if (Operation == opRemove && FThread)
        EndRun();
    if (Operation == opRemove && !FBeingDestroyed) {
        // The band announces its going before any destructor runs.
        auto it = std::find(FBandList.begin(), FBandList.end(), AComponent);
        if (it != FBandList.end())
            RemoveBand(*it);
    }
}

void TCustomReport::Loaded()
{
    TRepBasePanel::Loaded();
    RebuildBandList();
    LayoutBands();
}

void TCustomReport::ReportMessage(TMessage &Message)
{
    PreviewMessage(Message);
    if (Message.Msg == WM_REPPAGESAVAILABLE && Message.WParam == 1 && FRepPrinter) {
        FPageImage = FRepPrinter->GetPage(1);
        FImageInvalid = false;
        Invalidate();
    }
}

std::vector<TRepPrintable *> TCustomReport::AllPrintables() const
{
    std::vector<TRepPrintable *> printables;
    const auto collect = [&printables](const TWinControl *parent) {
        for (Integer i = 0; i < parent->ControlCount(); ++i)
            if (auto *printable = dynamic_cast<TRepPrintable *>(parent->Controls(i)))
                printables.push_back(printable);
    };
    // Two levels are searched: printables placed on the report come first, then those on each
    // band. Anything nested deeper is not found.
    collect(this);
    for (Integer i = 0; i < ControlCount(); ++i)
        if (auto *band = dynamic_cast<TRepCustomBand *>(Controls(i)))
            collect(band);
    return printables;
}

// ---- TReport ----

TReport::TReport(TComponent *AOwner) : TCustomReport(AOwner)
{
    // Replaces the plain controller that the base constructor made. Host and master are both the
    // report, so sub-details and groups whose master is the report are gathered by this
    // controller.
    auto controller = std::make_unique<TRepController>(this);
    controller->SetHost(this);
    controller->SetMaster(this);
    FController = std::move(controller);
}

void TReport::AssignControllerBands()
{
    // The cast holds because the constructor installed a TRepController. Title, detail and summary
    // serve as header, detail and footer; a missing one gives null, which PrintBand skips.
    auto *controller = static_cast<TRepController *>(FController.get());
    controller->SetHeaderBand(BandOfType(rbTitle));
    controller->SetDetailBand(BandOfType(rbDetail));
    controller->SetFooterBand(BandOfType(rbSummary));
}

void TReport::ExecuteController()
{
    AssignControllerBands();
    static_cast<TRepController *>(FController.get())->OnNeedData = OnNeedData;
    TCustomReport::ExecuteController();
}
