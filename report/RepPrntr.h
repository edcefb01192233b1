// The output device of a report run: pages go to the printer or, for the preview, into metafiles kept in the page
// list; the same object prints stored pages, saves and loads report files and tells a watching window about
// progress and finished pages through posted messages.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/classes/Messages.h"
#include "platform/graphics/Metafile.h"
#include "platform/printers/Printers.h"
#include "report/RepPaper.h"
#include "report/RepPrntrSettings.h"
#include "report/engine/RepError.h"
#include "report/engine/RepPageList.h"
#include "report/engine/RepStrm.h"

#include <atomic>
#include <functional>
#include <memory>

class TWinControl;
class TForm;
class TRepExportFilter;

// Messages to the receiver and the master (values fixed: windows of other units answer them).
constexpr Cardinal WM_REPPROGRESS = WM_USER;           // WParam: per cent
constexpr Cardinal WM_REPPAGESAVAILABLE = WM_USER + 1; // WParam: pages finished
constexpr Cardinal WM_REPPRINT = WM_USER + 2;          // print requested from the preview
constexpr Cardinal WM_REPPREVIEWCLOSED = WM_USER + 4;  // LParam: the preview window

enum TRepDestination { rdMetafile = 0, rdPrinter = 1 };
enum TRepStatus { rsReady = 0, rsBusy = 1, rsFinished = 2 };

// Shared by the report, its run and the preview when the report makes it (std::shared_ptr): the last of them to let
// go frees it.
class TRepPrinter : public TPersistent, public std::enable_shared_from_this<TRepPrinter>
{
public:
    TRepPrinter();
    ~TRepPrinter() override;
    TRepPrinter(const TRepPrinter &) = delete;
    TRepPrinter &operator=(const TRepPrinter &) = delete;

    // The run (report thread for the preview, the caller's thread for printing).
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void AbortDoc();
    // Only sets a flag; may come from any thread.
    void Cancel() { FCancelled = true; }
    void Cleanup();

    // Report units (0.1 mm) to device pixels.
    Integer XPos(Extended Value) const;
    Integer XSize(Extended Value) const;
    Integer YPos(Extended Value) const;
    Integer YSize(Extended Value) const;
    // The page as laid out, orientation applied, in 0.1 mm.
    Integer PaperWidthValue() const;
    Integer PaperLengthValue() const;

    // Settings forwarded to the printer settings (each guarded by what the device supports).
    Integer Copies() const { return FPrinterSettings.Copies(); }
    void SetCopies(Integer Value) { FPrinterSettings.SetCopies(Value); }
    bool Duplex() const { return FPrinterSettings.Duplex(); }
    void SetDuplex(bool Value) { FPrinterSettings.SetDuplex(Value); }
    TPrinterOrientation Orientation() const { return FPrinterSettings.Orientation(); }
    void SetOrientation(TPrinterOrientation Value) { FPrinterSettings.SetOrientation(Value); }
    TRepBin OutputBin() const { return FPrinterSettings.OutputBin(); }
    void SetOutputBin(TRepBin Value) { FPrinterSettings.SetOutputBin(Value); }
    TRepPaperSize PaperSize() const { return FPrinterSettings.PaperSize(); }
    void SetPaperSize(TRepPaperSize Value) { FPrinterSettings.SetPaperSize(Value); }
    Integer PaperWidth() const { return FPrinterSettings.PaperWidth(); }
    void SetPaperWidth(Integer Value) { FPrinterSettings.SetPaperWidth(Value); }
    Integer PaperLength() const { return FPrinterSettings.PaperLength(); }
    void SetPaperLength(Integer Value) { FPrinterSettings.SetPaperLength(Value); }
    bool Compression() const { return FPageList->Compression(); }
    void SetCompression(bool Value) { FPageList->SetCompression(Value); }
    Integer PrinterIndex() const { return FPrinter->PrinterIndex(); }
    void SetPrinterIndex(Integer Value);
    TRepDestination Destination() const { return FDestination; }
    void SetDestination(TRepDestination Value) { FDestination = Value; }
    Integer FirstPage() const { return FFirstPage; }
    void SetFirstPage(Integer Value) { FFirstPage = Value; }
    Integer LastPage() const { return FLastPage; }
    void SetLastPage(Integer Value) { FLastPage = Value; }
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }

    // A new metafile owned by the caller while a run is busy or finished and 1 <= PageNumber <= PageCount.
    std::unique_ptr<TMetafile> GetPage(Integer PageNumber);
    Integer AvailablePages() const { return FAvailablePages; }
    void SetAvailablePages(Integer Value);
    Integer Progress() const { return FProgress; }
    void SetProgress(Integer Value);
    bool ShowingPreview() const { return FShowingPreview; }
    void SetShowingPreview(bool Value);

    void Preview();
    void PreviewModal();
    // Tells the master that the preview window closes (sent: handled before the caller goes on).
    void ClosePreview(TForm *Form);
    // Prints the stored pages (or asks the master to run the report again to the printer).
    void Print();
    void Save(const QString &FileName);
    // Takes the pages of a report file. A file that cannot be read, or whose first page is damaged, raises and
    // leaves the pages held so far, the state and the paper as they were.
    void Load(const QString &FileName);
    void ExportToFilter(TRepExportFilter *Filter);
    void PrintSetup();

    TCanvas *Canvas() const { return FCanvas; }
    Integer PageCount() const { return FPageCount; }
    Integer PageNumber() const { return FPageNumber; }
    bool PrintersAvailable() const { return FPrintersAvailable; }
    TRepStatus Status() const { return FStatus; }
    bool Cancelled() const { return FCancelled; }
    bool Loaded() const { return FLoaded; }
    Extended XFactor() const { return FXFactor; }
    Extended YFactor() const { return FYFactor; }
    Integer TopOffset() const { return FTopOffset; }
    Integer LeftOffset() const { return FLeftOffset; }
    TRepPageList *PageList() const { return FPageList.get(); }
    TRepStream *PageStream() const { return FPageList->Stream(); }
    TPrinter *Printer() const { return FPrinter.get(); }
    TPrinterSettings &PrinterSettings() { return FPrinterSettings; }
    TForm *PreviewForm() const { return FPreviewForm; }

    // The window told about progress and pages (its handle is taken here, on the window thread, so that the
    // report thread only posts to it).
    TWinControl *MessageReceiver() const { return FMessageReceiver; }
    void SetMessageReceiver(TWinControl *Value);
    // The report running on this printer: asked to print again and told when the preview closes.
    TWinControl *Master() const { return FMaster; }
    void SetMaster(TWinControl *Value);
    // A master without a window: a report hands the handle of its own message receiver.
    HWND MasterHandle() const { return FMasterHandle; }
    void SetMasterHandle(HWND Value);

    TNotifyEvent OnAfterPrint;
    TNotifyEvent OnAfterPreview;
    std::function<void(TRepExportFilter *Filter)> OnExportToFilter;
    TNotifyEvent OnPreview;
    std::function<void()> OnPrintSetup;

private:
    TSize LaidOutPaper() const;
    bool InRange() const;
    void StartThrowAwayPage();
    void StoreOpenPage();
    void DropOpenPage();
    void UseScreenFactors();

    std::unique_ptr<TPrinter> FPrinter;
    TPrinterSettings FPrinterSettings;
    std::atomic<Integer> FAvailablePages{0};
    std::atomic<bool> FCancelled{false};
    TCanvas *FCanvas = nullptr;
    std::unique_ptr<TMetafileCanvas> FMetafileCanvas;
    TRepDestination FDestination = rdMetafile;
    Integer FFirstPage = 0;
    Integer FLastPage = 0;
    Integer FLeftOffset = 0;
    TWinControl *FMessageReceiver = nullptr;
    // Read by the generation thread while the window thread attaches or detaches a preview.
    std::atomic<HWND> FReceiverHandle{0};
    TWinControl *FMaster = nullptr;
    HWND FMasterHandle = 0;
    std::unique_ptr<TMetafile> FPageMetafile;
    std::atomic<Integer> FPageCount{0};
    Integer FPageNumber = 0;
    bool FPrintersAvailable = false;
    std::atomic<Integer> FProgress{0};
    QString FTitle;
    Integer FTopOffset = 0;
    bool FShowingPreview = false;
    std::atomic<TRepStatus> FStatus{rsReady};
    Extended FXFactor = 1.0;
    Extended FYFactor = 1.0;
    std::unique_ptr<TRepPageList> FPageList;
    bool FLoaded = false;
    TForm *FPreviewForm = nullptr;
};
