// The printer of the class library over Qt's printing: the list of printers, a device mode with the settings a
// job prints with, the capability queries a report asks, and print jobs drawn through a TCanvas. With no
// printer installed the one "printer" is a PDF writer, so that a user can always print.
#pragma once

#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Services.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Fields a device mode declares.
constexpr Cardinal DM_ORIENTATION = 0x00000001;
constexpr Cardinal DM_PAPERSIZE = 0x00000002;
constexpr Cardinal DM_PAPERLENGTH = 0x00000004;
constexpr Cardinal DM_PAPERWIDTH = 0x00000008;
constexpr Cardinal DM_COPIES = 0x00000100;
constexpr Cardinal DM_DEFAULTSOURCE = 0x00000200;
constexpr Cardinal DM_DUPLEX = 0x00001000;
constexpr Cardinal DM_COLLATE = 0x00008000;

constexpr SmallInt DMORIENT_PORTRAIT = 1;
constexpr SmallInt DMORIENT_LANDSCAPE = 2;
constexpr SmallInt DMDUP_SIMPLEX = 1;
constexpr SmallInt DMDUP_VERTICAL = 2;
constexpr SmallInt DMDUP_HORIZONTAL = 3;
constexpr SmallInt DMPAPER_LETTER = 1;
constexpr SmallInt DMPAPER_A4 = 9;
constexpr SmallInt DMPAPER_USER = 256;
constexpr SmallInt DMBIN_AUTO = 7;

// Device capability indexes beyond the canvas's own (HORZSIZE, VERTSIZE, HORZRES, VERTRES, LOGPIXELSX/Y).
constexpr Integer PHYSICALWIDTH = 110;
constexpr Integer PHYSICALHEIGHT = 111;
constexpr Integer PHYSICALOFFSETX = 112;
constexpr Integer PHYSICALOFFSETY = 113;

// The settings a job prints with, in the device mode's terms. Sizes in 0.1 mm.
struct TDeviceMode
{
    Cardinal Fields = 0;
    SmallInt Orientation = DMORIENT_PORTRAIT;
    SmallInt PaperSize = DMPAPER_A4;
    SmallInt PaperLength = 0;
    SmallInt PaperWidth = 0;
    SmallInt Copies = 1;
    SmallInt DefaultSource = DMBIN_AUTO;
    SmallInt Duplex = DMDUP_SIMPLEX;
    SmallInt Collate = 0;
};

enum TPrinterCapability { pcCopies, pcOrientation, pcCollation };

class QPrinter;

// The printers of the system as the layer meets them: their names and the device a job on one of them goes to.
// Tests install printers of their own here (a device whose engines they control) to see how a job on a real
// printer ends; empty functions mean the system's.
struct TSystemPrinterSeam
{
    std::function<QStringList()> Names;
    std::function<std::unique_ptr<QPrinter>(const QString &Name)> Device;
};

class TPrinter
{
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter &) = delete;
    TPrinter &operator=(const TPrinter &) = delete;

    // The installed printers, or the PDF writer alone when there is none.
    const QStringList &Printers() const { return FPrinters; }
    // -1 selects the default printer; otherwise an index into Printers (EPrinter "Printer index out of range").
    Integer PrinterIndex() const { return FPrinterIndex; }
    void SetPrinterIndex(Integer Value);
    bool IsPdfWriter() const;
    // The name of the PDF writer in the printer list.
    static QString PdfWriterName();

    // Device, driver and port of the selected printer.
    QString DeviceName() const;
    QString DriverName() const;
    QString Port() const;

    TDeviceMode DeviceMode() const { return FDeviceMode; }
    // Takes the fields the device declares; the others keep the printer's own values.
    void SetDeviceMode(const TDeviceMode &Mode);
    // The printer's own settings again (default paper, portrait, one copy).
    void ResetDeviceMode();

    // Capabilities: the paper codes and bins the device offers, and device figures by index (pixels, mm).
    std::vector<SmallInt> Papers() const;
    std::vector<SmallInt> Bins() const;
    Integer GetDeviceCaps(Integer Index) const;
    bool Supports(TPrinterCapability Capability) const;
    // Offset of the printable area and the whole page, in device pixels (the printing escapes).
    TPoint PrintingOffset() const;
    TSize PhysicalPageSize() const;

    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation Value);
    Integer Copies() const { return FDeviceMode.Copies; }
    void SetCopies(Integer Value);

    // The document's title (the job name, and the proposed name of a PDF file).
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    // Sends the next job into this PDF file instead of the printer (the print dialog's print to file). The PDF
    // writer asks for the file in the file dialog when none is set; a cancelled dialog raises EAbort.
    void SetOutputFileName(const QString &Value) { FOutputFileName = Value; }
    const QString &OutputFileName() const { return FOutputFileName; }

    // A PDF is written beside its file under a temporary name; EndDoc gives it the file's name, so that an old
    // file of that name stays until the new one is complete. A PDF that cannot be written whole (a full disk)
    // raises EInOutError naming the file and the reason, at the next page or at EndDoc, and leaves no file.
    // A file of the cash book itself (a table, the settings) is refused before anything is written.
    // A job on a printer that the system does not take to its end raises EPrinter at EndDoc naming the printer.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Ends the job unfinished; a PDF file begun is removed, an old file of its name kept.
    void Abort();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    // 1 for the first page of the job.
    Integer PageNumber() const { return FPageNumber; }
    // The printable area in device pixels.
    Integer PageWidth() const;
    Integer PageHeight() const;
    // Draws on the current page while printing.
    TCanvas *Canvas();

    // Which printers the layer lists: tests turn the host's printers off, so that only the PDF writer is seen.
    static void SetSystemPrintersIgnored(bool Value);
    // Installs Seam for the printers made from now on; returns the one installed before.
    static TSystemPrinterSeam InstallSystemPrinterSeam(TSystemPrinterSeam Seam);

private:
    void LoadPrinterList();
    void MakeDevice();
    void ApplyDeviceMode(QPrinter &printer) const;
    struct Job;
    // Ends the painting and hands back the job; Ended false when the painter could not finish the document.
    std::unique_ptr<Job> EndPainting(bool &Ended);

    QStringList FPrinters;
    bool FHasSystemPrinters = false;
    Integer FPrinterIndex = -1;
    TDeviceMode FDeviceMode;
    QString FTitle;
    QString FOutputFileName;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<Job> FJob;
    TCanvas FCanvas;
    bool FPrinting = false;
    bool FAborted = false;
    Integer FPageNumber = 0;
};

// The application-wide printer, made on first use.
TPrinter *Printer();
// Replaces the application-wide printer; returns the previous one.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> NewPrinter);

// The print dialog and the printer set-up dialog on a printer: the request is filled from the printer, and a
// confirmed choice is written back (printer, orientation, copies, the file to print into). The range fields
// of the request are the caller's. A print into a file proposes ProposedFileName in the user's documents
// folder ("Druck.pdf" when none is given), never a name in whatever folder the program was started from.
bool ExecutePrintDialog(TPrinter &Printer, TPrintDialogRequest &Request, const QString &ProposedFileName = {});
bool ExecutePrinterSetupDialog(TPrinter &Printer, const QString &ProposedFileName = {});

// Installs the real print dialogs (Qt's, in German) as the print dialog service; returns the one replaced.
std::shared_ptr<IPrintDialogService> InstallQtPrintDialogs();
