// The printer over QPrinter. A job's page is painted through a QPainter in the printer's device pixels; the
// canvas draws there with the layer's rules, so report pages look the same on paper, in a PDF and on screen.
#include "platform/printers/Printers.h"

#include "platform/graphics/RasterDevice.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool systemPrintersIgnored = false;

TSystemPrinterSeam &SystemPrinterSeam()
{
    static TSystemPrinterSeam seam;
    return seam;
}

QPageSize PageSizeOf(const TDeviceMode &mode)
{
    if (mode.PaperSize == DMPAPER_USER && mode.PaperWidth > 0 && mode.PaperLength > 0)
        return QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0), QPageSize::Millimeter);
    const QPageSize::PageSizeId id = QPageSize::id(mode.PaperSize);
    return QPageSize(id == QPageSize::Custom ? QPageSize::A4 : id);
}

// The paper of a code in 0.1 mm, portrait.
void StorePaperDimensions(TDeviceMode &mode)
{
    const QSizeF mm = PageSizeOf(mode).size(QPageSize::Millimeter);
    mode.PaperWidth = SmallInt(std::lround(mm.width() * 10));
    mode.PaperLength = SmallInt(std::lround(mm.height() * 10));
}

Integer Pixels(double value)
{
    return Integer(std::lround(value));
}

} // namespace

struct TPrinter::Job
{
    // A PDF goes through a file device of ours: the PDF writer neither checks its writes nor tells a failed one,
    // so without it a full disk would put a truncated document in place of the old one.
    std::unique_ptr<TAtomicFileDevice> File;
    std::unique_ptr<QPdfWriter> Pdf;
    // Last, so that it is ended before the writer and the file go.
    QPainter Painter;
};

TPrinter::TPrinter()
{
    LoadPrinterList();
    MakeDevice();
}

TPrinter::~TPrinter()
{
    if (FPrinting) {
        try {
            Abort();
        } catch (...) {
        }
    }
}

QString TPrinter::PdfWriterName()
{
    return QStringLiteral("PDF-Datei");
}

void TPrinter::SetSystemPrintersIgnored(bool Value)
{
    systemPrintersIgnored = Value;
}

TSystemPrinterSeam TPrinter::InstallSystemPrinterSeam(TSystemPrinterSeam Seam)
{
    return std::exchange(SystemPrinterSeam(), std::move(Seam));
}

void TPrinter::LoadPrinterList()
{
    FPrinters.clear();
    if (SystemPrinterSeam().Names)
        FPrinters = SystemPrinterSeam().Names();
    else if (!systemPrintersIgnored)
        FPrinters = QPrinterInfo::availablePrinterNames();
    FHasSystemPrinters = !FPrinters.isEmpty();
    if (!FHasSystemPrinters)
        FPrinters << PdfWriterName();
}

bool TPrinter::IsPdfWriter() const
{
    return !FHasSystemPrinters;
}

void TPrinter::SetPrinterIndex(Integer Value)
{
    if (FPrinting)
        throw EPrinter(SPrinting);
    if (Value < -1 || Value >= FPrinters.size())
        throw EPrinter(SPrinterIndexError);
    FPrinterIndex = Value;
    MakeDevice();
}

QString TPrinter::DeviceName() const
{
    if (!FHasSystemPrinters)
        return PdfWriterName();
    if (FPrinterIndex >= 0)
        return FPrinters.at(FPrinterIndex);
    const QString name = SystemPrinterSeam().Names ? QString() : QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? FPrinters.first() : name;
}

QString TPrinter::DriverName() const
{
    if (!FHasSystemPrinters)
        return QStringLiteral("PDF");
    return QPrinterInfo::printerInfo(DeviceName()).makeAndModel();
}

QString TPrinter::Port() const
{
    return FHasSystemPrinters ? DeviceName() : QStringLiteral("FILE:");
}

void TPrinter::MakeDevice()
{
    if (FHasSystemPrinters && SystemPrinterSeam().Device) {
        FPrinter = SystemPrinterSeam().Device(DeviceName());
    } else if (FHasSystemPrinters) {
        FPrinter = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(DeviceName()), QPrinter::HighResolution);
        FPrinter->setOutputFormat(QPrinter::NativeFormat);
    } else {
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        // A PDF page has no unprintable margin.
        FPrinter->setFullPage(true);
    }
    ResetDeviceMode();
}

void TPrinter::ResetDeviceMode()
{
    TDeviceMode mode;
    mode.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    if (FHasSystemPrinters) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(DeviceName());
        mode.Fields |= DM_COPIES | DM_COLLATE;
        const int code = info.defaultPageSize().windowsId();
        mode.PaperSize = SmallInt(code > 0 ? code : FormatSettings.PaperSize);
        if (info.supportedDuplexModes().size() > 1) {
            mode.Fields |= DM_DUPLEX;
            mode.Duplex = info.defaultDuplexMode() == QPrinter::DuplexLongSide    ? DMDUP_VERTICAL
                          : info.defaultDuplexMode() == QPrinter::DuplexShortSide ? DMDUP_HORIZONTAL
                                                                                  : DMDUP_SIMPLEX;
        }
        // Qt names no paper sources of a printer here: the device declares none, and the bin stays the driver's.
    } else {
        // The paper of the program's own settings, never the host locale's (an English locale means Letter).
        mode.PaperSize = SmallInt(FormatSettings.PaperSize);
    }
    StorePaperDimensions(mode);
    FDeviceMode = mode;
}

void TPrinter::SetDeviceMode(const TDeviceMode &Mode)
{
    const Cardinal taken = Mode.Fields & FDeviceMode.Fields;
    TDeviceMode &m = FDeviceMode;
    if (taken & DM_ORIENTATION)
        m.Orientation = Mode.Orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (taken & DM_COPIES)
        m.Copies = SmallInt(std::max<int>(1, Mode.Copies));
    if (taken & DM_DEFAULTSOURCE)
        m.DefaultSource = Mode.DefaultSource;
    if (taken & DM_DUPLEX)
        m.Duplex = Mode.Duplex;
    if (taken & DM_COLLATE)
        m.Collate = Mode.Collate;
    if (taken & DM_PAPERSIZE) {
        const bool custom = Mode.PaperSize == DMPAPER_USER;
        const bool known = QPageSize::id(Mode.PaperSize) != QPageSize::Custom;
        if (custom || known) {
            m.PaperSize = Mode.PaperSize;
            if (custom) {
                if ((taken & DM_PAPERWIDTH) && Mode.PaperWidth > 0)
                    m.PaperWidth = Mode.PaperWidth;
                if ((taken & DM_PAPERLENGTH) && Mode.PaperLength > 0)
                    m.PaperLength = Mode.PaperLength;
            } else {
                StorePaperDimensions(m);
            }
        }
    }
}

std::vector<SmallInt> TPrinter::Papers() const
{
    std::vector<SmallInt> papers;
    if (!FHasSystemPrinters) {
        // Every paper of the report's paper table has a PDF page.
        for (SmallInt code = 1; code <= 26; ++code)
            papers.push_back(code);
        return papers;
    }
    for (const QPageSize &size : QPrinterInfo::printerInfo(DeviceName()).supportedPageSizes())
        if (const int code = size.windowsId(); code > 0 && code < DMPAPER_USER)
            if (std::find(papers.begin(), papers.end(), SmallInt(code)) == papers.end())
                papers.push_back(SmallInt(code));
    return papers;
}

std::vector<SmallInt> TPrinter::Bins() const
{
    return {};
}

bool TPrinter::Supports(TPrinterCapability Capability) const
{
    switch (Capability) {
    case pcOrientation:
        return true;
    case pcCopies:
    case pcCollation:
        return FHasSystemPrinters;
    }
    return false;
}

void TPrinter::ApplyDeviceMode(QPrinter &printer) const
{
    const QPageLayout::Orientation orientation =
        FDeviceMode.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QPageLayout::Unit units = FormatSettings.Measurement == 0 ? QPageLayout::Millimeter : QPageLayout::Inch;
    if (FHasSystemPrinters) {
        printer.setPageSize(PageSizeOf(FDeviceMode));
        printer.setPageOrientation(orientation);
        printer.setCopyCount(FDeviceMode.Copies);
        printer.setCollateCopies(FDeviceMode.Collate != 0);
        if (FDeviceMode.Fields & DM_DUPLEX)
            printer.setDuplex(FDeviceMode.Duplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                              : FDeviceMode.Duplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                                       : QPrinter::DuplexNone);
    } else {
        printer.setPageLayout(QPageLayout(PageSizeOf(FDeviceMode), orientation, QMarginsF(), units));
    }
}

Integer TPrinter::GetDeviceCaps(Integer Index) const
{
    QPrinter &p = *FPrinter;
    // A running job keeps the page it began with.
    if (!FPrinting)
        ApplyDeviceMode(p);
    const double dpi = p.resolution();
    const QRectF paper = p.paperRect(QPrinter::DevicePixel);
    const QRectF printable = p.pageRect(QPrinter::DevicePixel);
    switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return Integer(dpi);
    case HORZRES:
        return Pixels(printable.width());
    case VERTRES:
        return Pixels(printable.height());
    case HORZSIZE:
        return Pixels(printable.width() / dpi * 25.4);
    case VERTSIZE:
        return Pixels(printable.height() / dpi * 25.4);
    case PHYSICALWIDTH:
        return Pixels(paper.width());
    case PHYSICALHEIGHT:
        return Pixels(paper.height());
    case PHYSICALOFFSETX:
        return Pixels(printable.left() - paper.left());
    case PHYSICALOFFSETY:
        return Pixels(printable.top() - paper.top());
    default:
        return 0;
    }
}

TPoint TPrinter::PrintingOffset() const
{
    return {GetDeviceCaps(PHYSICALOFFSETX), GetDeviceCaps(PHYSICALOFFSETY)};
}

TSize TPrinter::PhysicalPageSize() const
{
    return {GetDeviceCaps(PHYSICALWIDTH), GetDeviceCaps(PHYSICALHEIGHT)};
}

Integer TPrinter::PageWidth() const
{
    return GetDeviceCaps(HORZRES);
}

Integer TPrinter::PageHeight() const
{
    return GetDeviceCaps(VERTRES);
}

TPrinterOrientation TPrinter::Orientation() const
{
    return FDeviceMode.Orientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    FDeviceMode.Orientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

void TPrinter::SetCopies(Integer Value)
{
    FDeviceMode.Copies = SmallInt(std::clamp<Integer>(Value, 1, 9999));
}

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw EPrinter(SPrinting);
    FAborted = false;
    FPageNumber = 0;
    QString file = FOutputFileName;
    FOutputFileName.clear();
    if (file.isEmpty() && !FHasSystemPrinters) {
        TFileDialogRequest request;
        request.Title = QStringLiteral("Drucken in PDF-Datei");
        request.Filter = QStringLiteral("PDF-Dateien (*.pdf)|*.pdf");
        request.DefaultExt = QStringLiteral("pdf");
        request.FileName = (FTitle.isEmpty() ? QStringLiteral("Druck") : FTitle) + QStringLiteral(".pdf");
        request.OverwritePrompt = true;
        if (!SaveFileNameDialog(request))
            throw EAbort(QStringLiteral("Drucken abgebrochen"));
        file = request.FileName;
    }
    // A PDF in place of a table loses every booking at the next start, whatever the print says.
    if (!file.isEmpty())
        RefuseOwnFile(file);
    QPrinter &p = *FPrinter;
    ApplyDeviceMode(p);
    p.setDocName(FTitle);
    const QString creator = QStringLiteral("Orvia Kontoria Kassenbuch");
    p.setCreator(creator);
    auto job = std::make_unique<Job>();
    QPaintDevice *device = &p;
    if (!file.isEmpty()) {
        // The PDF is written under a temporary name beside the file and takes the file's name only when it is
        // complete: a job that fails or is aborted leaves an old file of that name as it was.
        job->File = std::make_unique<TAtomicFileDevice>(file);
        if (!job->File->Open())
            throw EPrinter(SFCreateError.arg(file));
        job->Pdf = std::make_unique<QPdfWriter>(job->File.get());
        job->Pdf->setResolution(p.resolution());
        job->Pdf->setPageLayout(p.pageLayout());
        job->Pdf->setTitle(FTitle);
        job->Pdf->setCreator(creator);
        device = job->Pdf.get();
    }
    if (!job->Painter.begin(device))
        throw EPrinter(file.isEmpty() ? SPrinterCannotPrint.arg(DeviceName()) : SFCreateError.arg(file));
    FJob = std::move(job);
    FPrinting = true;
    FPageNumber = 1;
    const QRectF printable = p.pageRect(QPrinter::DevicePixel);
    FCanvas.SetDevice(std::make_unique<TRasterDevice>(
        &FJob->Painter, TSize{Pixels(printable.width()), Pixels(printable.height())}, Integer(p.resolution())));
}

void TPrinter::NewPage()
{
    if (!FPrinting)
        throw EPrinter(SNotPrinting);
    // A PDF that can no longer be written stops here rather than after the last page.
    if (FJob->File && FJob->File->Failed()) {
        const QString message = SFileWriteError.arg(FJob->File->FileName(), FJob->File->Reason());
        Abort();
        throw EInOutError(message);
    }
    if (FJob->Pdf)
        FJob->Pdf->newPage();
    else
        FPrinter->newPage();
    // A fresh page starts from a fresh device context, as after StartPage.
    const TSize size = FCanvas.Device()->Size();
    FCanvas.SetDevice(std::make_unique<TRasterDevice>(&FJob->Painter, size, Integer(FPrinter->resolution())));
    ++FPageNumber;
}

std::unique_ptr<TPrinter::Job> TPrinter::EndPainting(bool &Ended)
{
    FCanvas.ReleaseDevice();
    std::unique_ptr<Job> job = std::move(FJob);
    Ended = !job || job->Painter.end();
    FPrinting = false;
    FPageNumber = 0;
    return job;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EPrinter(SNotPrinting);
    bool ended = false;
    const std::unique_ptr<Job> job = EndPainting(ended);
    if (!job)
        return;
    if (!job->File) {
        // The system takes the job at its end (the spooler gets it then): a job it refused or lost never
        // prints, and is no success.
        const QPrinter::PrinterState state = FPrinter->printerState();
        if (!ended || state == QPrinter::Error || state == QPrinter::Aborted)
            throw EPrinter(SPrintJobNotFinished.arg(DeviceName()));
        return;
    }
    // The PDF writer ends the document with its last writes; a document it could not end is no document.
    if (!ended && !job->File->Failed()) {
        job->File->Cancel();
        throw EInOutError(SFileWriteError.arg(job->File->FileName(), SReasonIoError));
    }
    // The finished PDF reaches the disk before it takes the old one's place (the new file keeps the old one's
    // permissions): after a crash the folder holds the old document or the whole new one.
    job->File->Commit();
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    // A half-written PDF is no document: what the writer still writes is dropped with it.
    if (FJob && FJob->File)
        FJob->File->Cancel();
    else
        FPrinter->abort();
    bool ended = false;
    EndPainting(ended);
    FAborted = true;
}

TCanvas *TPrinter::Canvas()
{
    return &FCanvas;
}

// ---- the application-wide printer ----

namespace {
std::unique_ptr<TPrinter> &applicationPrinter()
{
    static std::unique_ptr<TPrinter> printer;
    return printer;
}
} // namespace

TPrinter *Printer()
{
    std::unique_ptr<TPrinter> &printer = applicationPrinter();
    if (!printer)
        printer = std::make_unique<TPrinter>();
    return printer.get();
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> NewPrinter)
{
    std::unique_ptr<TPrinter> previous = std::move(applicationPrinter());
    applicationPrinter() = std::move(NewPrinter);
    return previous;
}
