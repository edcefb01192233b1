// The banded report: a panel that stands for one page, its bands in print order, the printables on them and the
// record controllers that walk the data. At run time nothing of it is shown: CreateReport prints the bands onto a
// printer object, in whatever thread calls it, without creating a window.
#pragma once

#include "report/RepBasePanel.h"
#include "report/RepCustomBand.h"
#include "report/RepCustomController.h"
#include "report/RepPage.h"
#include "report/RepPrntr.h"
#include "report/RepUnitBase.h"
#include "report/ReportBands.h"
#include "report/engine/RepExprEnvironment.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TCustomReport;
class TRepController;
class TRepExportFilter;
class TRepPrintable;
class TRepCreateReportThread;

enum TReportOption { FirstPageHeader, LastPageFooter, Compression };
using TReportOptions = TEnumSet<TReportOption>;

using TRepNotifyEvent = std::function<void(TCustomReport *Sender)>;
using TRepReportBeforePrintEvent = std::function<void(TCustomReport *Sender, bool &PrintReport)>;
using TRepAfterPrintEvent = TNotifyEvent;
using TRepAfterPreviewEvent = TNotifyEvent;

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
