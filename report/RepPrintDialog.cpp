// The print dialog on a given printer.
#include "report/RepPrintDialog.h"

#include "platform/rtl/Services.h"

// Execute fills a request from the fields and the printer, passes it to the print dialog service
// and copies the answer back only after a confirmation. The request is complete before OnShow
// runs, so fields changed in that handler do not reach the dialog. OnClose runs after a cancel
// too.
TRepPrintDialog::TRepPrintDialog(TComponent *AOwner) : TComponent(AOwner), FPrinter(::Printer()) {}

void TRepPrintDialog::SetCopies(Integer Value)
{
    FCopies = Value;
    if (FPrinter)
        FPrinter->SetCopies(Value);
}

bool TRepPrintDialog::Execute()
{
    TPrintDialogRequest request;
    request.MinPage = MinPage;
    request.MaxPage = MaxPage;
    request.FromPage = FromPage;
    request.ToPage = ToPage;
    // FCopies starts at 0, so without a printer the dialog is still offered at least one copy.
    request.Copies = FPrinter ? FPrinter->Copies() : std::max(FCopies, 1);
    request.Collate = Collate;
    request.PrintRange = PrintRange;
    request.PageNumsEnabled = Options.Contains(poPageNums);
    request.SelectionEnabled = Options.Contains(poSelection);
    request.PrintToFile = PrintToFile;
    if (FPrinter) {
        request.Printers = FPrinter->Printers();
        request.PrinterIndex = std::max(FPrinter->PrinterIndex(), 0);
        request.Orientation = FPrinter->Orientation();
    }
    if (OnShow)
        OnShow(this);
    const bool confirmed = ::PrintDialog(request);
    if (OnClose)
        OnClose(this);
    if (!confirmed)
        return false;
    // A dialog that says one copy leaves the printer's own count.
    const Integer copies = request.Copies == 1 && FPrinter ? FPrinter->Copies() : request.Copies;
    if (FPrinter) {
        // An index outside the printer list is ignored, and choosing the current printer again
        // does not reselect it.
        if (request.PrinterIndex >= 0 && request.PrinterIndex < FPrinter->Printers().size() &&
            request.PrinterIndex != FPrinter->PrinterIndex())
            FPrinter->SetPrinterIndex(request.PrinterIndex);
        FPrinter->SetOrientation(request.Orientation);
    }
    Collate = request.Collate;
    PrintToFile = request.PrintToFile;
    PrintRange = request.PrintRange;
    FromPage = request.FromPage;
    ToPage = request.ToPage;
    // The count was settled before the printer changed: with 3 copies on the old printer and 1
    // answered, the chosen printer gets 3.
    SetCopies(copies);
    return true;
}
