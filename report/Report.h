// The banded report: a panel that stands for one page, its bands in print order, the printables on them and the
// record controllers that walk the data. At run time nothing of it is shown: CreateReport prints the bands onto a
// printer object, in whatever thread calls it, without creating a window.
#pragma once

#include "platform/controls/ExtCtrls.h"
#include "report/RepExprEnvironment.h"
#include "report/RepPrntr.h"
#include "report/ReportUnits.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TCustomReport;
class TRepCustomBand;
class TRepCustomController;
class TRepController;
class TRepExportFilter;
class TRepPrintable;
class TRepCreateReportThread;
class TRepPrintableEditor;

// Makes the design-time editor of a printable.
using TRepPrintableEditorClass = std::function<std::unique_ptr<TRepPrintableEditor>(TRepPrintable *Printable)>;

enum TRepBandType {
    rbTitle,
    rbPageHeader,
    rbDetail,
    rbPageFooter,
    rbSummary,
    rbGroupHeader,
    rbGroupFooter,
    rbSubDetail,
    rbColumnHeader,
    rbOverlay,
    rbChild
};

enum TReportOption { FirstPageHeader, LastPageFooter, Compression };
using TReportOptions = TEnumSet<TReportOption>;

using TRepNotifyEvent = std::function<void(TCustomReport *Sender)>;
using TRepReportBeforePrintEvent = std::function<void(TCustomReport *Sender, bool &PrintReport)>;
using TRepBandBeforePrintEvent = std::function<void(TRepCustomBand *Sender, bool &PrintBand)>;
using TRepBandAfterPrintEvent = std::function<void(TRepCustomBand *Sender, bool BandPrinted)>;
using TRepOnNeedDataEvent = std::function<void(TObject *Sender, bool &MoreData)>;
using TRepAfterPrintEvent = TNotifyEvent;
using TRepAfterPreviewEvent = TNotifyEvent;

// Raised at design time for a link that leads back to the band itself.
KB_DECLARE_EXCEPTION(ERepCircularLink, Exception)

// Common base of the report and its bands.
class TRepBasePanel : public TCustomPanel
{
public:
    explicit TRepBasePanel(TComponent *AOwner);
    ~TRepBasePanel() override;

    Integer FontSize() const { return FFontSize; }
    Integer Zoom() const { return FZoom; }
    // 0 is ignored; the zoom goes to every child panel and printable.
    virtual void SetZoom(Integer Value);
    // The ruler of the design surface in the units (only the report writes the numbers).
    virtual void PaintRuler(TRepUnit Units);
    TRepFrame *Frame() const { return FFrame.get(); }
    void SetFrame(TRepFrame *Value) { FFrame->Assign(Value); }

protected:
    void Paint() override;

    Integer FFontSize = 12;
    Integer FZoom = 100;

private:
    std::unique_ptr<TRepFrame> FFrame;
};

// The report's print-order question about its bands: which exist, and making or freeing one.
class TReportBands : public TPersistent
{
public:
    enum THasIndex {
        HasTitleIndex = 1,
        HasPageHeaderIndex,
        HasColumnHeaderIndex,
        HasDetailIndex,
        NoneIndex,
        HasPageFooterIndex,
        HasSummaryIndex
    };

    explicit TReportBands(TCustomReport *Owner) : FOwner(Owner) {}
    TRepCustomBand *Band(THasIndex Index) const;
    bool Has(THasIndex Index) const { return Band(Index) != nullptr; }
    void SetHas(THasIndex Index, bool Value);

    bool HasTitle() const { return Has(HasTitleIndex); }
    void SetHasTitle(bool Value) { SetHas(HasTitleIndex, Value); }
    bool HasPageHeader() const { return Has(HasPageHeaderIndex); }
    void SetHasPageHeader(bool Value) { SetHas(HasPageHeaderIndex, Value); }
    bool HasColumnHeader() const { return Has(HasColumnHeaderIndex); }
    void SetHasColumnHeader(bool Value) { SetHas(HasColumnHeaderIndex, Value); }
    bool HasDetail() const { return Has(HasDetailIndex); }
    void SetHasDetail(bool Value) { SetHas(HasDetailIndex, Value); }
    bool HasPageFooter() const { return Has(HasPageFooterIndex); }
    void SetHasPageFooter(bool Value) { SetHas(HasPageFooterIndex, Value); }
    bool HasSummary() const { return Has(HasSummaryIndex); }
    void SetHasSummary(bool Value) { SetHas(HasSummaryIndex, Value); }

private:
    TCustomReport *FOwner;
};

class TCustomReport : public TRepBasePanel
{
public:
    explicit TCustomReport(TComponent *AOwner);
    ~TCustomReport() override;

    // ---- properties ----
    TReportBands *Bands() { return &FBands; }
    TDataSet *DataSet() const;
    void SetDataSet(TDataSet *Value);
    QStringList &Description() { return FDescription; }
    TRepEvEnvironment *Functions() { return FFunctions.get(); }
    TReportOptions Options() const { return FOptions; }
    void SetOptions(TReportOptions Value) { FOptions = Value; }
    TRepPage *Page() { return FPage.get(); }
    TRepPrinterSettings *PrinterSettings() { return &FPrinterSettings; }
    bool PrintIfEmpty() const;
    virtual void SetPrintIfEmpty(bool Value);
    const QString &ReportTitle() const { return FReportTitle; }
    void SetReportTitle(const QString &Value) { FReportTitle = Value; }
    bool ShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool Value) { FShowProgress = Value; }
    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGrid(bool Value) { FSnapToGrid = Value; }
    TRepUnit Units() const { return FPage->Units(); }
    // Switches the page, every band's size and every printable's size.
    virtual void SetUnits(TRepUnit Value);
    // Only 1..300.
    void SetZoom(Integer Value) override;

    TRepAfterPrintEvent AfterPrint;
    TRepAfterPreviewEvent AfterPreview;
    TRepReportBeforePrintEvent BeforePrint;
    TRepNotifyEvent OnEndPage;
    TRepNotifyEvent OnStartPage;
    TRepOnNeedDataEvent OnNeedData;
    TNotifyEvent OnPreview;

    // ---- bands ----
    void AddBand(TRepCustomBand *Band);
    void RemoveBand(TRepCustomBand *Band);
    void RegisterBand(TRepCustomBand *Band);
    void RebuildBandList();
    void LayoutBands();
    const std::vector<TRepCustomBand *> &BandList() const { return FBandList; }
    // The first band of the print-order list with the type, or null.
    TRepCustomBand *BandOfType(TRepBandType Type) const;
    // Makes a band of the type on the report (owned by the report's owner).
    TRepCustomBand *CreateBand(TRepBandType Type);
    TRepCustomController *Controller() const { return FController.get(); }

    // ---- measuring ----
    // The text's extent plus 1; the height is that of "A". 0 when the text cannot be measured.
    Integer TextWidth(const TFont &Font, const QString &Text) const;
    Integer TextHeight(const TFont &Font, const QString &Text) const;

    void AddAggregateClient(TRepPrintable *Client);
    void InvalidatePageImage();
    void SetExportFilter(TRepExportFilter *Filter);
    TRepExportFilter *ExportFilter() const { return FExportFilter; }
    bool Exporting() const { return FExporting; }
    Integer RecordCount() const;
    Integer DetailNumber() const;

    // ---- the run ----
    // The printer object the run prints on (not owned).
    TRepPrinter *RepPrinter() const { return FRepPrinter; }
    void SetRepPrinter(TRepPrinter *Value) { FRepPrinter = Value; }
    virtual void CreateReport(bool CalcOnly);
    void PrintBand(TRepCustomBand *Band);
    void NewPage();
    void NewColumn();
    void EndPage();
    // Native units left on the page.
    Integer AvailableSpace() const;
    // Asks a running report to stop before its next record (any thread).
    void Cancel();
    bool Cancelled() const { return FCancelled; }
    bool Available() const { return FAvailable; }
    bool DrawOutput() const { return FDrawOutput; }
    void SetDrawOutput(bool Value) { FDrawOutput = Value; }
    bool FinalPage() const { return FFinalPage; }
    Integer PageNumber() const { return FPageNumber; }
    Integer CurrentColumn() const { return FCurrentColumn; }
    Integer CurrentX() const { return FCurrentX; }
    Integer CurrentY() const { return FCurrentY; }
    Integer ColumnTop() const { return FColumnTop; }
    Extended PageFooterSize() const { return FPageFooterSize; }
    bool SkipPageBreak() const { return FSkipPageBreak; }
    void SetSkipPageBreak(bool Value) { FSkipPageBreak = Value; }
    // The data sets of the report's form during a run; empty otherwise.
    TRepDataSetList &DataSets() { return FDataSets; }
    TMetafile *PageImage() const { return FPageImage.get(); }

    // Receives the report's window messages without a window of its own.
    HWND MessageHandle() const { return FMessageHandle; }

    // ---- preview and print entry points ----
    // The modal preview: the report is generated in a thread of its own while the window shows finished pages.
    void Preview() { ShowPreview(true); }
    void ShowPreview(bool Modal);
    // Generates the report straight to the printer in this thread, with a progress window.
    void Print();
    // False while a run is active; otherwise a new printer object (shared with the preview) becomes the report's.
    bool PrepareRepPrinter();
    // The preview's save with an export format: the report runs again, into the filter. Refused during a run.
    void ExportToFilter(TRepExportFilter *Filter);
    void PrintSetupFromPreview();
    // A generation thread of this report has not been joined yet (window thread).
    bool RunActive() const { return FThread != nullptr; }
    // Cancels a generation still running and waits for its thread.
    void EndRun();

    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Loaded() override;
    void Paint() override;

    virtual void ExecuteController();
    virtual void AssignControllerBands() {}
    virtual void PaintColumns();
    virtual void PaintMargins();
    virtual void PaintPageFrame();
    // The report's messages: WM_USER+1 takes the printer's first page as the page image; the print request and the
    // preview's closing belong to the preview entry points.
    virtual void ReportMessage(TMessage &Message);

    std::unique_ptr<TRepCustomController> FController;

private:
    friend class TRepCustomController;
    friend class TRepController;
    friend class TRepCustomBand;
    friend class TRepPage;
    friend class TRepCreateReportThread;

    // The entry points' side of the report's messages: print request, preview closed, generation ended.
    void PreviewMessage(TMessage &Message);
    void UseRepPrinter(std::shared_ptr<TRepPrinter> Printer);
    // Waits for the generation thread; shows what ended it unless Quiet.
    void JoinRun(bool Quiet);
    // False while a generation is still storing pages; otherwise its thread is joined.
    bool RunOver();
    // The page's paper and the print settings to the printer object, each only when it differs.
    void ApplyPageToPrinter(TRepPrinter *Printer);
    void DoAfterPrint();
    void DoAfterPreview();

    void CollectDataSets();
    void CollectDataSetsOf(TComponent *Owner);
    void PrintRun(bool CalcOnly);
    void OutputBand(TRepCustomBand *Band);
    void CheckSpace(TRepCustomBand *Band);
    void AlignToBottom(TRepCustomBand *Band);
    void ForcePageBreak();
    void ForceColumnBreak();
    void PrintPrintablesOnReport();
    // The page as the printer object took it (orientation applied): body and footer break at the same line.
    Extended RunPageLength() const;
    std::vector<TRepPrintable *> AllPrintables() const;
    bool Designing() const { return ComponentState().Contains(csDesigning); }

    TReportBands FBands{this};
    QStringList FDescription;
    std::unique_ptr<TRepEvEnvironment> FFunctions;
    TReportOptions FOptions{FirstPageHeader, LastPageFooter};
    std::unique_ptr<TRepPage> FPage;
    TRepPrinterSettings FPrinterSettings;
    QString FReportTitle;
    bool FShowProgress = true;
    bool FSnapToGrid = true;

    std::vector<TRepCustomBand *> FNewBandList;
    TRepDataSetList FDataSets;
    std::atomic<bool> FAvailable{true};
    std::vector<TRepCustomBand *> FBandList;
    std::atomic<bool> FCancelled{false};
    Integer FColumnTop = 0;
    Integer FCurrentColumn = 0;
    Integer FCurrentX = 0;
    Integer FCurrentY = -1;
    TRepExportFilter *FExportFilter = nullptr;
    bool FExporting = false;
    bool FDrawOutput = true;
    bool FFinalPage = false;
    bool FImageInvalid = false;
    std::unique_ptr<TMetafile> FPageImage;
    Integer FPageNumber = 0;
    Extended FPageFooterSize = 0;
    TRepPrinter *FRepPrinter = nullptr;
    bool FColumnBreakSeen = false;
    bool FSkipPageBreak = false;
    bool FBeingDestroyed = false;
    TRepEvElement *FPageNumberVar = nullptr;
    TRepEvElement *FColumnNumberVar = nullptr;
    TRepEvElement *FReportTitleVar = nullptr;
    HWND FMessageHandle = 0;
    // Printer objects the report made; a preview may hold one longer.
    std::shared_ptr<TRepPrinter> FPrinterRef;
    TRepCreateReportThread *FThread = nullptr;
    // Numbers the runs: the message that a run ended may arrive after a later run has begun.
    Integer FRunSerial = 0;
    // Callbacks handed to printer objects check that the report still lives.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TReport : public TCustomReport
{
public:
    explicit TReport(TComponent *AOwner);
    // The run calls this class's overrides: it ends while the object is still whole.
    ~TReport() override { EndRun(); }

protected:
    void ExecuteController() override;
    void AssignControllerBands() override;
};

class TRepCustomBand : public TRepBasePanel
{
public:
    explicit TRepCustomBand(TComponent *AOwner);
    ~TRepCustomBand() override;

    TRepBandType BandType() const { return FBandType; }
    virtual void SetBandType(TRepBandType Value);
    bool AlignToBottom() const { return FAlignToBottom; }
    void SetAlignToBottom(bool Value) { FAlignToBottom = Value; }
    bool BandEnabled() const { return Enabled(); }
    void SetEnabled(bool Value) override;
    bool ForceNewColumn() const { return FForceNewColumn; }
    void SetForceNewColumn(bool Value) { FForceNewColumn = Value; }
    bool ForceNewPage() const { return FForceNewPage; }
    void SetForceNewPage(bool Value) { FForceNewPage = Value; }
    TRepCustomBand *LinkBand() const { return FLinkBand; }
    // Refuses a band whose link chain leads back to this one.
    void SetLinkBand(TRepCustomBand *Value);
    TCustomReport *ParentReport() const { return FParentReport; }
    virtual void SetParentReport(TCustomReport *Value) { FParentReport = Value; }
    TRepBandSize *Size() const { return FSize.get(); }
    bool Positioning() const { return FPositioning; }
    Integer DesignHeight() const { return FDesignHeight; }
    TRepController *AggregateController() const { return FAggregateController; }
    void SetAggregateController(TRepController *Value) { FAggregateController = Value; }
    const TRect &PrintRect() const { return FPrintRect; }
    Extended Expanded() const { return FExpanded; }

    TRepBandBeforePrintEvent BeforePrint;
    TRepBandAfterPrintEvent AfterPrint;

    // The first child band of the report that names this band as its parent band.
    TRepCustomBand *ChildBand() const;
    bool HasChild() const { return ChildBand() != nullptr; }
    void SetHasChild(bool Value);
    // The band's native height, with the heights of its linked chain when asked.
    Extended BandHeight(bool IncludeLinked) const;
    // For stretching printables: whether the band can grow by Amount on this page, and growing it.
    bool CanExpand(Extended Amount) const;
    bool ExpandBand(Extended Amount, Extended &NewExpansion, bool &Expanded);

    // The band's type for layout and breaks: a child band takes the type of the first band up its chain that is not
    // a child.
    TRepBandType EffectiveType() const;

    void SetParent(TWinControl *AParent) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
    void SetZoom(Integer Value) override;

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Outline, ruler, frame and the name of the band's type.
    void Paint() override;

private:
    friend class TCustomReport;

    TRect FPrintRect;
    Extended FExpanded = 0;
    bool FAlignToBottom = false;
    bool FForceNewColumn = false;
    bool FForceNewPage = false;
    TRepCustomBand *FLinkBand = nullptr;
    TCustomReport *FParentReport = nullptr;
    bool FPositioning = false;
    TRepBandType FBandType = rbTitle;
    Integer FDesignHeight = 40;
    std::unique_ptr<TRepBandSize> FSize;
    TRepController *FAggregateController = nullptr;
};

class TRepBand : public TRepCustomBand
{
public:
    explicit TRepBand(TComponent *AOwner) : TRepCustomBand(AOwner) {}
};

class TRepChildBand : public TRepCustomBand
{
public:
    explicit TRepChildBand(TComponent *AOwner);

    TRepCustomBand *ParentBand() const { return FParentBand; }
    // Refuses a band whose parent chain leads back to this one; taken only while the band is on a report.
    void SetParentBand(TRepCustomBand *Value);

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TRepCustomBand *FParentBand = nullptr;
};

// A band that drives records of its own.
class TRepControllerBand : public TRepCustomBand
{
public:
    explicit TRepControllerBand(TComponent *AOwner);
    ~TRepControllerBand() override;

    TRepController *Controller() const { return FController.get(); }
    TComponent *Master() const { return FMaster; }
    // A report, a controller or a controller band; refuses a chain that leads back to this band.
    virtual void SetMaster(TComponent *Value);
    virtual void RegisterBands();
    void SetParent(TWinControl *AParent) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TRepController> FController;
    TComponent *FMaster = nullptr;
};

class TRepSubDetail;

class TRepSubDetailGroupBands : public TPersistent
{
public:
    explicit TRepSubDetailGroupBands(TRepSubDetail *Owner) : FOwner(Owner) {}
    bool HasHeader() const;
    void SetHasHeader(bool Value);
    bool HasFooter() const;
    void SetHasFooter(bool Value);

private:
    TRepSubDetail *FOwner;
};

class TRepSubDetail : public TRepControllerBand
{
public:
    explicit TRepSubDetail(TComponent *AOwner);

    TRepSubDetailGroupBands *Bands() { return &FBands; }
    TDataSet *DataSet() const;
    void SetDataSet(TDataSet *Value);
    TRepCustomBand *HeaderBand() const;
    void SetHeaderBand(TRepCustomBand *Value);
    TRepCustomBand *FooterBand() const;
    void SetFooterBand(TRepCustomBand *Value);
    TRepOnNeedDataEvent &OnNeedData();
    bool PrintBefore() const;
    void SetPrintBefore(bool Value);
    bool PrintIfEmpty() const;
    void SetPrintIfEmpty(bool Value);
    void RegisterBands() override;

private:
    TRepSubDetailGroupBands FBands{this};
};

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

// ---- record controllers ----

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

class TRepController : public TRepCustomController
{
public:
    explicit TRepController(TComponent *OwnerComponent) : TRepCustomController(OwnerComponent) {}
    ~TRepController() override;

    TDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet *Value);
    TRepCustomBand *DetailBand() const { return FDetailBand; }
    void SetDetailBand(TRepCustomBand *Value);
    TRepCustomBand *FooterBand() const { return FFooterBand; }
    void SetFooterBand(TRepCustomBand *Value);
    TRepCustomBand *HeaderBand() const { return FHeaderBand; }
    void SetHeaderBand(TRepCustomBand *Value);
    Integer DetailNumber() const { return FDetailNumber; }
    bool ParamsFromVariables() const { return FParamsFromVariables; }

    TRepOnNeedDataEvent OnNeedData;

    void Execute() override;
    void Prepare() override;
    void PrintEmpty() override;
    void RegisterBands() override;
    void RegisterDataSet() override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void Refer(TComponent *&Field, TComponent *Value);
    void CopyVariablesToParams();
    bool HasData() const;

    TDataSet *FDataSet = nullptr;
    TRepCustomBand *FDetailBand = nullptr;
    TRepCustomBand *FFooterBand = nullptr;
    TRepCustomBand *FHeaderBand = nullptr;
    Integer FDetailNumber = 0;
    bool FParamsFromVariables = false;
};

// ---- printables ----

// Base of every control that prints itself on a band.
class TRepPrintable : public TCustomControl
{
public:
    explicit TRepPrintable(TComponent *AOwner);
    ~TRepPrintable() override;

    TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment Value);
    bool AlignToBand() const { return FAlignToBand; }
    void SetAlignToBand(bool Value);
    TRepFrame *Frame() const { return FFrame.get(); }
    // Copies the frame's values: the printable keeps its own.
    void SetFrame(TRepFrame *Value);
    bool Printing() const { return FPrinting; }
    TCustomReport *ParentReport() const { return FParentReport; }
    void SetParentReport(TCustomReport *Value) { FParentReport = Value; }
    bool IsPrinted() const { return FIsPrinted; }
    TRepPrinter *RunPrinter() const { return FRunPrinter; }
    TRepPrintableSize *Size() const { return FSize.get(); }
    bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
    void SetTransparent(bool Value);
    Integer Zoom() const { return FSize->Zoom(); }
    void SetZoom(Integer Value);

    // True unless the control is visible and disabled.
    virtual bool ShouldPrint() const;
    virtual void ApplyBandAlignment();
    virtual void BeginPrintRun();
    // Prints with the band's top-left corner at (OffsetX, OffsetY), native units. The base draws the frame.
    virtual void Print(Integer OffsetX, Integer OffsetY);
    // Operation 0: the detail band has been processed (aggregates); 2: the band's size changed.
    virtual void Notify(TObject *Sender, Byte Operation);
    virtual void EndPrintRun();
    // The editor a design tool opens on the printable; the base's edits nothing.
    virtual TRepPrintableEditorClass EditorClass() const;

    void SetParent(TWinControl *AParent) override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    static constexpr Byte NotifyAggregate = 0;
    static constexpr Byte NotifyBandResized = 2;

protected:
    void Loaded() override;
    void Paint() override;
    // Descendants that continue on the next page or column clear it until they are done.
    void SetIsPrinted(bool Value) { FIsPrinted = Value; }

private:
    bool FAligning = false;
    TAlignment FAlignment = taLeftJustify;
    bool FAlignToBand = false;
    std::unique_ptr<TRepFrame> FFrame;
    bool FPrinting = false;
    TCustomReport *FParentReport = nullptr;
    bool FIsPrinted = true;
    TRepPrinter *FRunPrinter = nullptr;
    std::unique_ptr<TRepPrintableSize> FSize;
    Integer FLoadedTop = 0;
    Integer FLoadedWidth = 0;
    Integer FLoadedHeight = 0;
    Integer FLoadedLeft = 0;
};
