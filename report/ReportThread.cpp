// The report's ways to produce output: the preview (the report generated in a thread of its own while the window
// shows finished pages), printing, printer set-up and export from the preview, and the thread itself.
//
// Who holds the printer object: the report (FPrinterRef) and the preview window share it, so closing the preview
// never frees what the report still points at, and the pages of a cancelled run stay in the preview. The thread
// holds no reference of its own: the report keeps its reference until the thread has been joined, on the window
// thread, so the printer object is never freed in the generation thread.
#include "report/CustomReport.h"
#include "report/RepCustomBand.h"
#include "report/RepPrintable.h"

#include "platform/classes/Thread.h"
#include "platform/controls/Forms.h"
#include "platform/db/DataSet.h"
#include "platform/printers/Printers.h"
#include "report/RepExportReportSide.h"
#include "report/RepPreview.h"
#include "report/RepPreviewInterface.h"
#include "report/RepPrintDialog.h"
#include "report/RepPrntr.h"
#include "report/RepProgressForm.h"
#include "report/RepStandardPreview.h"
#include "report/RepStandardPreviewInterface.h"
#include "report/RepUnitBase.h"
#include "report/engine/RepExport.h"

namespace {

// Posted by the generation thread to the report when the run is over, whichever way it ended.
constexpr Cardinal WM_REPRUNENDED = WM_USER + 5;

[[maybe_unused]] const bool StandardPreviewInstalled = [] {
    SetRepPreviewInterfaceClass([] { return std::make_unique<TRepStandardPreviewInterface>(); });
    return true;
}();

// Puts back what a print or export run changed on the report, on every path out.
struct TRestoreAfterRun
{
    std::function<void()> Restore;
    ~TRestoreAfterRun() { Restore(); }
};

} // namespace

// ---- the thread ----

class TRepCreateReportThread : public TThread
{
public:
    TRepCreateReportThread(TCustomReport *Report, Integer Serial)
        : FReport(Report), FRepPrinter(Report->RepPrinter()), FSerial(Serial)
    {
    }

    // What ended the run, if it did not end on its own (read after the join).
    std::exception_ptr Error() const { return FError; }

protected:
    void Execute() override
    {
        try {
            FReport->CreateReport(false);
        } catch (const EAbort &) {
            FReport->FCancelled = true;
        } catch (...) {
            // The run ends as cancelled, its pages so far kept; the window thread shows the message.
            FError = std::current_exception();
            FReport->FCancelled = true;
        }
        // A run that never began its document (nothing to print, or an error before the first page) still ends:
        // the preview learns that no more pages come.
        if (FRepPrinter->Status() != rsFinished) {
            FRepPrinter->AbortDoc();
            FRepPrinter->SetAvailablePages(FRepPrinter->AvailablePages());
        }
        PostMessage(FReport->MessageHandle(), WM_REPRUNENDED, WPARAM(FSerial), 0);
    }

private:
    TCustomReport *FReport;
    TRepPrinter *FRepPrinter;
    Integer FSerial;
    std::exception_ptr FError;
};

// ---- the report's side ----

void TCustomReport::Cancel()
{
    FCancelled = true;
    if (!FAvailable && FRepPrinter)
        FRepPrinter->Cancel();
}

void TCustomReport::UseRepPrinter(std::shared_ptr<TRepPrinter> Printer)
{
    FRepPrinter = Printer.get();
    FPrinterRef = std::move(Printer);
}

void TCustomReport::DoAfterPrint()
{
    if (AfterPrint)
        AfterPrint(this);
}

void TCustomReport::DoAfterPreview()
{
    if (AfterPreview)
        AfterPreview(this);
}

bool TCustomReport::PrepareRepPrinter()
{
    if (FThread || !FAvailable)
        return false;
    TWinControl *receiver = FRepPrinter ? FRepPrinter->MessageReceiver() : nullptr;
    auto printer = std::make_shared<TRepPrinter>();
    printer->SetMessageReceiver(receiver);
    const std::weak_ptr<bool> alive = FAlive;
    printer->OnAfterPreview = [this, alive](TObject *) {
        if (alive.lock())
            DoAfterPreview();
    };
    printer->OnAfterPrint = [this, alive](TObject *) {
        if (alive.lock())
            DoAfterPrint();
    };
    UseRepPrinter(std::move(printer));
    return true;
}

void TCustomReport::ShowPreview(bool Modal)
{
    // A new run first ends one still going.
    EndRun();
    if (!PrepareRepPrinter())
        return;
    TRepPrinter *printer = FRepPrinter;
    if (printer->ShowingPreview())
        return;
    printer->SetDestination(rdMetafile);
    printer->SetMasterHandle(FMessageHandle);
    // A non-modal preview may outlive the report: its buttons then do nothing.
    const std::weak_ptr<bool> alive = FAlive;
    printer->OnPrintSetup = [this, alive] {
        if (alive.lock())
            PrintSetupFromPreview();
    };
    printer->OnExportToFilter = [this, alive](TRepExportFilter *Filter) {
        if (alive.lock())
            ExportToFilter(Filter);
    };
    printer->SetTitle(FReportTitle);
    if (OnPreview)
        printer->OnPreview = OnPreview;
    {
        // The page and print settings reach the printer object here, before the thread starts: the preview reads
        // the page size while the thread generates.
        const TRepUnit savedUnits = Units();
        SetUnits(TRepUnit::Native);
        ApplyPageToPrinter(printer);
        SetUnits(savedUnits);
    }
    // What the run works on tells the report before it goes (also when their owner frees them, in any order), so
    // that the run ends first.
    FDataSets.clear();
    CollectDataSets();
    for (TDataSet *dataSet : FDataSets)
        dataSet->FreeNotification(this);
    FDataSets.clear();
    for (TRepCustomBand *band : FBandList)
        band->FreeNotification(this);
    for (TRepPrintable *printable : AllPrintables())
        printable->FreeNotification(this);

    FThread = new TRepCreateReportThread(this, ++FRunSerial);
    FThread->Start();
    const std::shared_ptr<TRepPrinter> keep = FPrinterRef;
    if (Modal) {
        printer->PreviewModal();
        // Closing the window cancelled a run still going; the report is idle again when Preview returns.
        JoinRun(false);
    } else {
        printer->Preview();
    }
}

void TCustomReport::JoinRun(bool Quiet)
{
    if (!FThread)
        return;
    TRepCreateReportThread *thread = FThread;
    thread->WaitFor();
    FThread = nullptr;
    const std::exception_ptr error = thread->Error();
    thread->Free();
    // A cancelled run's printer object is forgotten; a preview still showing it keeps it (and its pages).
    if (FRepPrinter && (FCancelled || error || !FRepPrinter->ShowingPreview()))
        UseRepPrinter(nullptr);
    if (error && !Quiet && Application) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            Application->ShowException(e);
        } catch (...) {
        }
    }
}

void TCustomReport::EndRun()
{
    if (!FThread)
        return;
    Cancel();
    JoinRun(true);
}

void TCustomReport::PreviewMessage(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_REPPRINT:
        Print();
        break;
    case WM_REPPREVIEWCLOSED: {
        // Only the window of the report's current printer object concerns the run; an older one's closing does not.
        auto *preview = dynamic_cast<TRepStandardPreview *>(reinterpret_cast<TWinControl *>(Message.LParam));
        if (preview && preview->RepPrinter() != FRepPrinter)
            break;
        if (FThread)
            Cancel();
        else
            UseRepPrinter(nullptr);
        break;
    }
    case WM_REPRUNENDED:
        // Only the run still waiting to be joined; an earlier one's message comes late.
        if (FThread && Message.WParam == WPARAM(FRunSerial))
            JoinRun(false);
        break;
    default:
        break;
    }
}

bool TCustomReport::RunOver()
{
    // A run whose pages are all stored is over even if its thread has not quite returned: wait for that.
    if (FThread && FRepPrinter && FRepPrinter->Status() != rsFinished)
        return false;
    JoinRun(false);
    return FAvailable;
}

void TCustomReport::Print()
{
    if (!RunOver())
        return;
    std::shared_ptr<TRepPrinter> remembered = FPrinterRef;
    TRepPrinter *rememberedRaw = FRepPrinter;
    if (!PrepareRepPrinter())
        return;
    TRepProgressForm *progress = nullptr;
    const TRestoreAfterRun restore{[&] {
        if (progress)
            progress->Free();
        FPrinterRef = std::move(remembered);
        FRepPrinter = rememberedRaw;
    }};
    if (!FRepPrinter->PrintersAvailable())
        return;
    FRepPrinter->SetDestination(rdPrinter);
    progress = new TRepProgressForm(Application, FRepPrinter);
    if (FShowProgress)
        progress->Show();
    FRepPrinter->SetMessageReceiver(progress);
    CreateReport(false);
}

void TCustomReport::ExportToFilter(TRepExportFilter *Filter)
{
    if (!Filter || !RunOver())
        return;
    std::shared_ptr<TRepPrinter> remembered = FPrinterRef;
    TRepPrinter *rememberedRaw = FRepPrinter;
    SetExportFilter(Filter);
    Filter->SetOwner(this);
    Filter->SetRepPrinter(rememberedRaw ? rememberedRaw->weak_from_this().lock() : nullptr);
    SetDrawOutput(false);
    TRepProgressForm *progress = nullptr;
    const TRestoreAfterRun restore{[&] {
        if (progress)
            progress->Free();
        FPrinterRef = std::move(remembered);
        FRepPrinter = rememberedRaw;
        SetExportFilter(nullptr);
        SetDrawOutput(true);
    }};
    UseRepPrinter(std::make_shared<TRepPrinter>());
    progress = new TRepProgressForm(Application, FRepPrinter);
    if (FShowProgress)
        progress->Show();
    FRepPrinter->SetMessageReceiver(progress);
    CreateReport(false);
}

void TCustomReport::PrintSetupFromPreview()
{
    TRepPrintDialog dialog(nullptr);
    TPrinter *printer = ::Printer();
    dialog.SetPrinter(printer);
    printer->ResetDeviceMode();
    if (FPrinterSettings.PrinterIndex >= 0 && FPrinterSettings.PrinterIndex < printer->Printers().size())
        printer->SetPrinterIndex(FPrinterSettings.PrinterIndex);
    dialog.MinPage = 0;
    dialog.MaxPage = 9999;
    if (FRepPrinter && FRepPrinter->Status() == rsFinished) {
        dialog.PrintRange = prPageNums;
        dialog.MinPage = 1;
        dialog.MaxPage = FRepPrinter->PageCount();
        dialog.ToPage = FRepPrinter->PageCount();
        dialog.FromPage = 1;
    }
    dialog.Options = TPrintDialogOptions{poPageNums, poWarning};
    printer->SetOrientation(FPage->Orientation());
    dialog.SetCopies(FPrinterSettings.Copies);
    if (!dialog.Execute()) {
        SetTag(1);
        return;
    }
    FPrinterSettings.Copies = dialog.Copies();
    FPrinterSettings.PrinterIndex = printer->PrinterIndex();
    FPage->SetOrientation(printer->Orientation());
    if (dialog.PrintRange == prPageNums) {
        FPrinterSettings.FirstPage = dialog.FromPage;
        FPrinterSettings.LastPage = dialog.ToPage;
    } else {
        FPrinterSettings.FirstPage = 0;
        FPrinterSettings.LastPage = 0;
    }
    SetTag(0);
}
