// The print and printer set-up dialogs: Qt's print dialog, in German, working on a request that names the
// printers of the layer's list, and the glue that fills a request from a printer and writes the choice back.
#include "platform/printers/Printers.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/UserFolders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// An absolute name passes through unchanged, since QDir::filePath joins only relative ones:
// "Bericht.pdf" lands in the documents folder, "/tmp/a.pdf" stays where it is, and an empty name
// becomes "Druck.pdf".
QString ProposedPrintFile(const QString &name)
{
    return QDir(DocumentsDirectory()).filePath(name.isEmpty() ? QStringLiteral("Druck.pdf") : name);
}

class TQtPrintDialogs : public IPrintDialogService
{
public:
    bool Execute(TPrintDialogRequest &request) override { return Run(request, false); }
    bool ExecuteSetup(TPrintDialogRequest &request) override { return Run(request, true); }

private:
    // A temporary QPrinter carries the request's values into the dialog and the user's choices
    // back out, so no TPrinter is touched here. The request is written only after the dialog is
    // accepted; on a cancel it keeps its old values.
    static bool Run(TPrintDialogRequest &request, bool setup)
    {
        LoadQtGermanTranslation();
        // An index outside the list, such as -1, gives an empty string here rather than a failure,
        // and the next line treats that as the PDF writer.
        const QString chosen = request.Printers.value(request.PrinterIndex);
        const bool pdfWriter = chosen == TPrinter::PdfWriterName() || chosen.isEmpty();
        QPrinter printer(pdfWriter ? QPrinterInfo() : QPrinterInfo::printerInfo(chosen), QPrinter::HighResolution);
        // Left alone, the toolkit proposes "print.pdf" in the folder the program was started from.
        const QString proposed = !request.FileName.isEmpty()           ? request.FileName
                                 : !request.ProposedFileName.isEmpty() ? request.ProposedFileName
                                                                       : ProposedPrintFile({});
        if (pdfWriter) {
            // Set explicitly so that a proposed name without a .pdf suffix still produces a PDF.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(proposed);
        } else {
            // A system printer keeps printing to paper: the dialog names a file after the document.
            printer.setDocName(QFileInfo(proposed).completeBaseName());
        }
        printer.setPageOrientation(request.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.setCopyCount(std::max(1, request.Copies));
        printer.setCollateCopies(request.Collate);
        printer.setFromTo(request.FromPage, request.ToPage);
        printer.setPrintRange(request.PrintRange == prPageNums    ? QPrinter::PageRange
                              : request.PrintRange == prSelection ? QPrinter::Selection
                                                                  : QPrinter::AllPages);
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile;
        if (!setup) {
            options |= QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
            if (request.PageNumsEnabled)
                options |= QAbstractPrintDialog::PrintPageRange;
            if (request.SelectionEnabled)
                options |= QAbstractPrintDialog::PrintSelection;
        }
        dialog.setOptions(options);
        dialog.setWindowTitle(setup ? QStringLiteral("Druckereinrichtung") : QStringLiteral("Drucken"));
        // A MaxPage of 0 means the page count is unknown, so no limits are set. With MinPage 0 and
        // MaxPage 12 the limits become 1 to 12.
        if (request.MaxPage > 0)
            dialog.setMinMax(std::max(1, request.MinPage), request.MaxPage);
        // A named local, so that it lasts through exec; an unnamed temporary would be gone before
        // the dialog opened.
        const TNormalizedTopMosts normalized;
        if (dialog.exec() != QDialog::Accepted)
            return false;

        request.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
        const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
        // Empty for paper output. TakeChoice hands this name to the printer, where BeginDoc writes
        // a PDF for any name that is not empty.
        request.FileName = toFile ? printer.outputFileName() : QString();
        // A file choice may match no printer name. The PDF entry is then taken if the list has
        // one; otherwise the index stays and FileName alone carries the choice.
        const int index = request.Printers.indexOf(printer.printerName());
        if (index >= 0)
            request.PrinterIndex = index;
        else if (toFile && request.Printers.contains(TPrinter::PdfWriterName()))
            request.PrinterIndex = int(request.Printers.indexOf(TPrinter::PdfWriterName()));
        // A set-up run hands back only orientation, file name and printer index; copies and page
        // range stay as the caller passed them.
        if (!setup) {
            request.Copies = printer.copyCount();
            request.Collate = printer.collateCopies();
            request.PrintToFile = toFile;
            request.PrintRange = printer.printRange() == QPrinter::PageRange   ? prPageNums
                                 : printer.printRange() == QPrinter::Selection ? prSelection
                                                                               : prAllPages;
            request.FromPage = printer.fromPage();
            request.ToPage = printer.toPage();
        }
        return true;
    }
};

// Copies, collation and page range are left alone, so the caller sets them in the request.
void FillRequest(const TPrinter &printer, TPrintDialogRequest &request, const QString &proposed)
{
    request.Printers = printer.Printers();
    // An index of -1 stands for the default printer and is resolved by name: with printers A and B
    // and B as default it gives 1. A name not in the list gives -1, raised to 0.
    request.PrinterIndex = printer.PrinterIndex() >= 0
                               ? printer.PrinterIndex()
                               : std::max<int>(0, int(printer.Printers().indexOf(printer.DeviceName())));
    request.Orientation = printer.Orientation();
    // A name left from an earlier run would take precedence over the proposal in Run.
    request.FileName.clear();
    request.ProposedFileName = ProposedPrintFile(proposed);
}

void TakeChoice(TPrinter &printer, const TPrintDialogRequest &request)
{
    // SetPrinterIndex rebuilds the device and resets its whole mode, paper and copies included, so
    // it is skipped for an unchanged printer. The orientation has to follow it, or the reset would
    // discard the choice.
    if (request.PrinterIndex >= 0 && request.PrinterIndex < printer.Printers().size() &&
        request.PrinterIndex != printer.PrinterIndex())
        printer.SetPrinterIndex(request.PrinterIndex);
    printer.SetOrientation(request.Orientation);
    printer.SetOutputFileName(request.FileName);
}

} // namespace

bool ExecutePrintDialog(TPrinter &Printer, TPrintDialogRequest &Request, const QString &ProposedFileName)
{
    FillRequest(Printer, Request, ProposedFileName);
    if (!PrintDialog(Request))
        return false;
    // Must come before SetCopies, because a change of printer resets the device mode and with it
    // the copy count.
    TakeChoice(Printer, Request);
    // One copy from the dialog leaves the printer's own count.
    if (Request.Copies > 1)
        Printer.SetCopies(Request.Copies);
    return true;
}

bool ExecutePrinterSetupDialog(TPrinter &Printer, const QString &ProposedFileName)
{
    TPrintDialogRequest request;
    FillRequest(Printer, request, ProposedFileName);
    // Shown to the dialog only: neither Run in set-up mode nor TakeChoice writes a copy count
    // back.
    request.Copies = Printer.Copies();
    if (!PrinterSetupDialog(request))
        return false;
    TakeChoice(Printer, request);
    return true;
}

std::shared_ptr<IPrintDialogService> InstallQtPrintDialogs()
{
    return Services::InstallPrintDialog(std::make_shared<TQtPrintDialogs>());
}
