// The report printer object: one run's pages to the printer or into the page list, and what is done with stored
// pages afterwards (preview, print, save, load).
#include "report/RepPrntr.h"

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Screen.h"
#include "platform/rtl/Rounding.h"
#include "report/RepPaper.h"
#include "report/RepPreviewInterface.h"

namespace {

constexpr Integer PageStreamMemoryLimit = 100000;

// The static lives inside the function and is built on first use, so a preview can be registered
// from another file's static initialiser, whatever the order.
TRepPreviewInterfaceClass &previewInterfaceClass()
{
    static TRepPreviewInterfaceClass factory;
    return factory;
}

// Pixels per tenth of a millimetre, as an inch has 254 of them. At 96 pixels per inch the factor
// is about 0.378, and a width of 2100 becomes 794 pixels.
Extended ScreenFactor()
{
    return Extended(ScreenPixelsPerInch) / 254;
}

} // namespace

// Returns the former factory so that a caller can put it back. With an empty one, Preview and
// PreviewModal do nothing unless OnPreview is set.
TRepPreviewInterfaceClass SetRepPreviewInterfaceClass(TRepPreviewInterfaceClass Class)
{
    TRepPreviewInterfaceClass previous = std::move(previewInterfaceClass());
    previewInterfaceClass() = std::move(Class);
    return previous;
}

TRepPrinter::TRepPrinter() : FPrinter(std::make_unique<TPrinter>()), FPageList(std::make_unique<TRepPageList>())
{
    FPrintersAvailable = !FPrinter->Printers().isEmpty();
    if (FPrintersAvailable) {
        FPrinterSettings.SetPrinter(FPrinter.get());
        // Starts on the printer the application-wide printer object has selected, if this object's
        // list reaches that far.
        const Integer index = ::Printer()->PrinterIndex();
        if (index < FPrinter->Printers().size() && index != FPrinter->PrinterIndex())
            SetPrinterIndex(index);
    }
    FTopOffset = FPrinterSettings.TopOffset();
    FLeftOffset = FPrinterSettings.LeftOffset();
    // The destination starts as metafile: its scale is the screen's from the start.
    UseScreenFactors();
}

TRepPrinter::~TRepPrinter()
{
    if (FStatus != rsReady) {
        // An exception leaving a destructor would end the program, so a failure while cleaning up
        // is swallowed here.
        try {
            Cleanup();
        } catch (...) {
        }
    }
}

void TRepPrinter::SetPrinterIndex(Integer Value)
{
    if (!FPrintersAvailable)
        return;
    FPrinter->SetPrinterIndex(Value);
    FPrinter->ResetDeviceMode();
    // Read last, so that the settings describe the newly chosen printer and its fresh device mode.
    FPrinterSettings.ReadSettings();
}

void TRepPrinter::SetMessageReceiver(TWinControl *Value)
{
    FMessageReceiver = Value;
    // Messages go to this handle, not to the control; a null receiver gives 0, which turns the
    // page and progress messages off.
    FReceiverHandle = Value ? Value->Handle() : 0;
}

void TRepPrinter::SetMaster(TWinControl *Value)
{
    FMaster = Value;
    FMasterHandle = Value ? Value->Handle() : 0;
}

void TRepPrinter::SetMasterHandle(HWND Value)
{
    // The control is cleared because it need not belong to the handle given here.
    FMaster = nullptr;
    FMasterHandle = Value;
}

// A position is measured from the paper's edge, while the canvas starts at the offset: with an
// offset of 50, a value of 100 lies 50 tenths of a millimetre into the canvas. XSize and YSize
// take no offset, because a length has no origin.
Integer TRepPrinter::XPos(Extended Value) const
{
    return Integer(Round((Value - FLeftOffset) * FXFactor));
}

Integer TRepPrinter::XSize(Extended Value) const
{
    return Integer(Round(Value * FXFactor));
}

Integer TRepPrinter::YPos(Extended Value) const
{
    return Integer(Round((Value - FTopOffset) * FYFactor));
}

Integer TRepPrinter::YSize(Extended Value) const
{
    return Integer(Round(Value * FYFactor));
}

// Gives the paper in tenths of a millimetre as it lies after turning. The table holds millimetres,
// so A4 is 2100 by 2970 upright and 2970 by 2100 in landscape.
TSize TRepPrinter::LaidOutPaper() const
{
    const TRepPaperSize size = PaperSize();
    // Custom sizes are taken as given, whatever the orientation.
    if (size == TRepPaperSize::Custom)
        return {FPrinterSettings.PaperWidth(), FPrinterSettings.PaperLength()};
    const TSize portrait =
        size == TRepPaperSize::Default
            ? TSize{FPrinterSettings.PaperWidth(), FPrinterSettings.PaperLength()}
            : TSize{Integer(Round(PaperInfo(size).Width * 10)), Integer(Round(PaperInfo(size).Height * 10))};
    return Orientation() == poLandscape ? TSize{portrait.cy, portrait.cx} : portrait;
}

Integer TRepPrinter::PaperWidthValue() const
{
    return LaidOutPaper().cx;
}

Integer TRepPrinter::PaperLengthValue() const
{
    return LaidOutPaper().cy;
}

void TRepPrinter::UseScreenFactors()
{
    // Written only when they change: a preview reads them on the window thread while a metafile run goes on.
    if (FXFactor != ScreenFactor())
        FXFactor = ScreenFactor();
    if (FYFactor != ScreenFactor())
        FYFactor = ScreenFactor();
}

// Tells whether the page counted last lies in the chosen range; a limit of 0 or less is open. With
// first 2 and last 3, page 1 is out and pages 2 and 3 are in.
bool TRepPrinter::InRange() const
{
    const Integer page = FPageCount;
    return (FFirstPage <= 0 || page >= FFirstPage) && (FLastPage < 1 || page <= FLastPage);
}

void TRepPrinter::BeginDoc()
{
    FPageMetafile.reset();
    FAvailablePages = 0;
    FCancelled = false;
    if (FDestination == rdPrinter) {
        // The settings reach the printer before the offsets are read back, because the margins can
        // depend on the paper and orientation.
        FPrinterSettings.ApplySettings();
        FTopOffset = FPrinterSettings.TopOffset();
        FLeftOffset = FPrinterSettings.LeftOffset();
    } else {
        // A stored page shows the whole sheet, so its positions count from the paper's edge.
        FTopOffset = 0;
        FLeftOffset = 0;
    }
    // A finished run still holds its pages; Cleanup has to bring the state back to ready before
    // another run begins.
    if (FStatus != rsReady)
        throw ERepError(QStringLiteral("RepPrinter not ready"));
    FPageNumber = 0;
    FPageCount = 0;
    FStatus = rsBusy;
    if (FDestination == rdMetafile) {
        FPageList->SetStream(std::make_unique<TRepStream>(PageStreamMemoryLimit));
        UseScreenFactors();
    } else {
        FXFactor = Extended(FPrinter->GetDeviceCaps(LOGPIXELSX)) / 254;
        FYFactor = Extended(FPrinter->GetDeviceCaps(LOGPIXELSY)) / 254;
    }
    // The print job itself begins with the first page that is printed.
}

// Opens a page that is recorded instead of printed. A metafile run stores it afterwards; a printer
// run uses it for pages outside the range, which are laid out like the others and then dropped.
void TRepPrinter::StartThrowAwayPage()
{
    UseScreenFactors();
    FPageMetafile = std::make_unique<TMetafile>();
    FPageMetafile->SetWidth(XSize(PaperWidthValue()));
    FPageMetafile->SetHeight(YSize(PaperLengthValue()));
    FMetafileCanvas = std::make_unique<TMetafileCanvas>(FPageMetafile.get(), nullptr);
    FCanvas = FMetafileCanvas.get();
}

void TRepPrinter::StoreOpenPage()
{
    // Freeing the canvas completes the picture.
    FMetafileCanvas.reset();
    FCanvas = nullptr;
    if (FPageMetafile)
        FPageList->AddPage(*FPageMetafile);
    FPageMetafile.reset();
}

// The canvas goes before the metafile it records into. With no recorded page open this only clears
// FCanvas.
void TRepPrinter::DropOpenPage()
{
    FMetafileCanvas.reset();
    FCanvas = nullptr;
    FPageMetafile.reset();
}

// Closes the page before, then opens the next. Printing pages 2 to 3 of four: page 1 is recorded
// and dropped, page 2 begins the job, page 3 follows through the printer's NewPage, and page 4 is
// recorded again.
void TRepPrinter::NewPage()
{
    if (FStatus != rsBusy)
        throw ERepError(QStringLiteral("Illegal call to NewPage"));
    if (FPageNumber > 0) {
        if (FDestination == rdMetafile) {
            StoreOpenPage();
        } else if (!InRange()) {
            // FPageCount is still the number of the page being closed here; after the increment
            // below, InRange asks about the new one.
            DropOpenPage();
        } else if (FPrinter->Printing() && FPageCount != FLastPage) {
            // Left out after the last page of the range, as it would put an empty sheet at the end
            // of the job.
            FPrinter->NewPage();
        }
    }
    // Every page start is told, the first too: a run of three pages tells four times with the end.
    SetAvailablePages(FAvailablePages + 1);
    ++FPageCount;
    ++FPageNumber;
    if (FDestination == rdMetafile || !InRange()) {
        StartThrowAwayPage();
        return;
    }
    if (!FPrinter->Printing()) {
        FPrinter->SetTitle(FTitle);
        FPrinter->BeginDoc();
    }
    FCanvas = FPrinter->Canvas();
    // Read again for each printed page, because a dropped page before it has set the screen's
    // factors.
    FXFactor = Extended(FPrinter->GetDeviceCaps(LOGPIXELSX)) / 254;
    FYFactor = Extended(FPrinter->GetDeviceCaps(LOGPIXELSY)) / 254;
}

void TRepPrinter::EndDoc()
{
    if (FStatus != rsBusy)
        return;
    if (FDestination == rdPrinter) {
        // The last page may lie outside the range and still be open as a recording. If no page was
        // in range, no job was begun and there is none to end.
        DropOpenPage();
        if (FPrinter->Printing())
            FPrinter->EndDoc();
        FCanvas = nullptr;
    } else if (FPageCount > 0) {
        StoreOpenPage();
    }
    // The list and the state are complete before the message that tells the watcher so.
    if (FDestination == rdMetafile)
        FPageList->Finish();
    FStatus = rsFinished;
    SetAvailablePages(FAvailablePages + 1);
    if (FDestination != rdMetafile && OnAfterPrint)
        OnAfterPrint(this);
}

// A printer run loses its job, and no message is posted. A metafile run keeps its pages, the one
// being drawn included, so they can still be previewed or saved.
void TRepPrinter::AbortDoc()
{
    if (FStatus != rsBusy) {
        FStatus = rsFinished;
        return;
    }
    if (FDestination == rdPrinter) {
        DropOpenPage();
        FPrinter->Abort();
        FCanvas = nullptr;
        FStatus = rsFinished;
        return;
    }
    // The pages of a cancelled run stay as they are, counted in the header like a finished run's.
    if (FPageCount > 0)
        StoreOpenPage();
    FPageList->Finish();
    FStatus = rsFinished;
    SetAvailablePages(FAvailablePages + 1);
}

// Lets go of the pages and returns to ready, the one state BeginDoc accepts. A run still going on
// is marked as cancelled and its print job aborted first. FPageCount keeps its value, but GetPage
// gives nothing in the ready state.
void TRepPrinter::Cleanup()
{
    if (FStatus == rsBusy) {
        FCancelled = true;
        if (FPrinter->Printing())
            FPrinter->Abort();
    }
    DropOpenPage();
    FPageList->ReleaseStream();
    FPageList->Clear();
    FStatus = rsReady;
}

// Pages count from 1; a number outside the run, or a call in the ready state, gives null, so
// callers must test the result.
std::unique_ptr<TMetafile> TRepPrinter::GetPage(Integer PageNumber)
{
    if ((FStatus == rsBusy || FStatus == rsFinished) && PageNumber >= 1 && PageNumber <= FPageCount)
        return FPageList->GetPage(PageNumber);
    return nullptr;
}

void TRepPrinter::SetAvailablePages(Integer Value)
{
    FAvailablePages = Value;
    // Posted rather than sent, so the run does not wait for the window to handle the message.
    if (FReceiverHandle)
        PostMessage(FReceiverHandle, WM_REPPAGESAVAILABLE, WPARAM(Value), 0);
}

void TRepPrinter::SetProgress(Integer Value)
{
    FProgress = Value;
    if (FReceiverHandle)
        PostMessage(FReceiverHandle, WM_REPPROGRESS, WPARAM(Value), 0);
}

void TRepPrinter::SetShowingPreview(bool Value)
{
    // Only the change from shown to closed acts, so closing twice calls OnAfterPreview once. The
    // flag changes afterwards: the handler still finds it true.
    if (FShowingPreview && !Value) {
        if (FStatus == rsBusy)
            Cancel();
        if (OnAfterPreview)
            OnAfterPreview(this);
    }
    FShowingPreview = Value;
}

// An OnPreview handler replaces the registered preview altogether. Otherwise the interface object
// lives only for this call, and the form it returns is what is remembered.
void TRepPrinter::Preview()
{
    if (OnPreview) {
        OnPreview(this);
        return;
    }
    if (!previewInterfaceClass())
        return;
    std::unique_ptr<TRepPreviewInterface> preview = previewInterfaceClass()();
    FPreviewForm = preview->Show(this);
}

void TRepPrinter::PreviewModal()
{
    if (OnPreview) {
        OnPreview(this);
        return;
    }
    if (!previewInterfaceClass())
        return;
    std::unique_ptr<TRepPreviewInterface> preview = previewInterfaceClass()();
    preview->ShowModal(this);
}

void TRepPrinter::ClosePreview(TForm *Form)
{
    // Sent, not posted, so the master has dealt with the form before this returns. The pointer
    // travels as a TWinControl, and the receiver must cast it back to that type first.
    if (FMasterHandle)
        SendMessage(FMasterHandle, WM_REPPREVIEWCLOSED, 0, LPARAM(static_cast<TWinControl *>(Form)));
}

void TRepPrinter::Print()
{
    // With a master window the printing is handed over to it. Pages loaded from a file are printed
    // from the list below, even when there is a master.
    if (FMasterHandle && !FLoaded) {
        PostMessage(FMasterHandle, WM_REPPRINT, 0, 0);
        return;
    }
    if (FStatus != rsFinished || !FPrintersAvailable)
        return;
    FPrinter->SetTitle(FTitle);
    if (FPrinter->Printing())
        FPrinter->Abort();
    FPrinterSettings.ApplySettings();
    // A new job: a cancel of an earlier one does not stop it.
    FCancelled = false;
    try {
        FPrinter->BeginDoc();
    } catch (const EAbort &) {
        return; // the user cancelled choosing the file
    }
    // A limit of 0 is open, and the end is cut to the pages there are: of ten pages, 0 to 3 prints
    // 1 to 3, and 8 to 20 prints 8 to 10.
    Integer first = 1, last = FPageCount;
    if (FFirstPage != 0 || FLastPage != 0) {
        first = FFirstPage == 0 ? 1 : FFirstPage;
        last = FLastPage == 0 ? Integer(FPageCount) : FLastPage;
    }
    last = std::min<Integer>(last, FPageCount);
    try {
        for (Integer page = first; page <= last; ++page) {
            // Lets the window handle input between pages, so that a cancel can arrive; FCancelled
            // is tested at the end of each pass.
            if (Application)
                Application->ProcessMessages();
            if (std::unique_ptr<TMetafile> metafile = GetPage(page))
                FPrinter->Canvas()->StretchDraw(TRect{0, 0, FPrinter->PageWidth(), FPrinter->PageHeight()},
                                                metafile.get());
            // Called between pages only, so the job does not end with an empty sheet.
            if (page < last)
                FPrinter->NewPage();
            if (FCancelled) {
                FPrinter->Abort();
                return;
            }
        }
    } catch (...) {
        // A failure on any page gives up the whole job before the exception goes on to the caller.
        FPrinter->Abort();
        throw;
    }
    if (FPrinter->Printing())
        FPrinter->EndDoc();
}

void TRepPrinter::Save(const QString &FileName)
{
    // In any other state nothing is written and the caller is not told.
    if (FStatus == rsFinished)
        FPageList->SaveToFile(FileName);
}

void TRepPrinter::Load(const QString &FileName)
{
    // The file is read and every page of it decoded (by the page list) before the pages held so far are let go:
    // a refused file, wherever its damage lies, leaves the report the preview shows as it was.
    auto list = std::make_unique<TRepPageList>();
    list->LoadFromFile(FileName);
    const std::unique_ptr<TMetafile> page = list->GetPage(1);
    if (FStatus != rsReady)
        Cleanup();
    FPageList = std::move(list);
    FPageCount = FPageList->PageCount();
    // An earlier printer run may have left the printer's factors, and the page width below is
    // converted back with the screen's.
    UseScreenFactors();
    if (page) {
        // The paper is recognised in 4-mm steps; a later table entry of the same size wins (A4 ends as
        // A4Small, Letter as LetterSmall).
        const auto w = Integer(Extended(page->Width()) / FXFactor * 0.025L);
        const auto h = Integer(Extended(page->Height()) / FXFactor * 0.025L);
        for (auto size = std::size_t(TRepPaperSize::Letter); size <= std::size_t(TRepPaperSize::ESheet); ++size) {
            const auto tw = Integer(RepPaperTable[size].Width * 0.25L);
            const auto th = Integer(RepPaperTable[size].Height * 0.25L);
            if (tw == w && th == h) {
                SetPaperSize(TRepPaperSize(size));
                SetOrientation(poPortrait);
            }
            // The same entry lying on its side. A page that matches no entry leaves paper size and
            // orientation as they were.
            if (tw == h && th == w) {
                SetPaperSize(TRepPaperSize(size));
                SetOrientation(poLandscape);
            }
        }
    }
    FStatus = rsFinished;
    // The handlers served the report that ran before; once they are cleared, PrintSetup and
    // ExportToFilter do nothing until new ones are set.
    OnPrintSetup = nullptr;
    OnExportToFilter = nullptr;
    FLoaded = true;
}

void TRepPrinter::ExportToFilter(TRepExportFilter *Filter)
{
    if (OnExportToFilter)
        OnExportToFilter(Filter);
}

void TRepPrinter::PrintSetup()
{
    if (OnPrintSetup)
        OnPrintSetup();
}
