// The progress window of a report run and the print dialog on a given printer.
#include "report/RepProgressForm.h"

#include "platform/rtl/Services.h"
#include "report/RepPrintDialog.h"
#include "report/RepPrntr.h"

// ---- TRepProgressForm ----

TRepProgressForm::TRepProgressForm(TComponent *AOwner, TRepPrinter *RepPrinter) : TForm(AOwner), FRepPrinter(RepPrinter)
{
    BeginLoading();
    SetCaption(QStringLiteral("Druckfortschritt"));
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(149);
    SetClientHeight(97);

    Info = new TLabel(this);
    Info->SetName(QStringLiteral("Info"));
    Info->SetParent(this);
    Info->SetAutoSize(false);
    Info->SetAlignment(taCenter);
    Info->SetBounds(2, 8, 145, 16);

    Gauge = new TProgressBar(this);
    Gauge->SetName(QStringLiteral("Gauge"));
    Gauge->SetParent(this);
    Gauge->SetBounds(8, 30, 133, 16);
    // Progress arrives as a per cent value, so the range 0 to 100 lets it go to the gauge
    // unscaled.
    Gauge->SetMin(0);
    Gauge->SetMax(100);

    CancelButton = new TButton(this);
    CancelButton->SetName(QStringLiteral("CancelButton"));
    CancelButton->SetParent(this);
    CancelButton->SetBounds(37, 60, 75, 25);
    CancelButton->SetCaption(QStringLiteral("Abbruch"));
    CancelButton->OnClick = [this](TObject *Sender) { CancelButtonClick(Sender); };
    EndLoading();
}

// Only passes the request to the printer and leaves the window open; without a printer the click
// has no effect.
void TRepProgressForm::CancelButtonClick(TObject *)
{
    if (FRepPrinter)
        FRepPrinter->Cancel();
}

// The message serves as a wake-up call: the figure is read from the printer, so a message handled
// late still shows the current state. Without a printer it falls through to the base class.
void TRepProgressForm::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_REPPROGRESS && FRepPrinter) {
        // Every fifth per cent is enough for the eye and keeps the window thread free.
        const Integer progress = FRepPrinter->Progress();
        if (progress % 5 == 0) {
            Gauge->SetPosition(progress);
            Info->SetCaption(QStringLiteral("%1%  Completed").arg(progress));
            // Runs inside the handler so that the window repaints and a click on the cancel button
            // gets through during the run. Another progress message may re-enter this method here,
            // so keep work that depends on progress above this call.
            if (Application)
                Application->ProcessMessages();
        }
        return;
    }
    TForm::WndProc(Message);
}

// ---- TRepPrintDialog ----

TRepPrintDialog::TRepPrintDialog(TComponent *AOwner) : TComponent(AOwner), FPrinter(::Printer()) {}

void TRepPrintDialog::SetCopies(Integer Value)
{
    FCopies = Value;
    if (FPrinter)
        FPrinter->SetCopies(Value);
}

// Works on a copy of the settings: the request is filled from the properties and the printer, and
// goes back to them only after confirmation.
bool TRepPrintDialog::Execute()
{
    TPrintDialogRequest request;
    request.MinPage = MinPage;
    request.MaxPage = MaxPage;
    request.FromPage = FromPage;
    request.ToPage = ToPage;
    request.Copies = FPrinter ? FPrinter->Copies() : std::max(FCopies, 1);
    request.Collate = Collate;
    request.PrintRange = PrintRange;
    request.PageNumsEnabled = Options.Contains(poPageNums);
    request.SelectionEnabled = Options.Contains(poSelection);
    request.PrintToFile = PrintToFile;
    if (FPrinter) {
        request.Printers = FPrinter->Printers();
        // A printer index of -1 becomes 0, the first list entry.
        request.PrinterIndex = std::max(FPrinter->PrinterIndex(), 0);
        request.Orientation = FPrinter->Orientation();
    }
    // The request is already filled, so a property changed in OnShow doesn't reach this dialog.
    // OnClose runs after a cancel too.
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
        // An index outside the list is ignored, and a printer already current isn't selected
        // again. The switch comes before the orientation and copies so that both go to the chosen
        // printer.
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
    SetCopies(copies);
    return true;
}
