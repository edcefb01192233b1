// The progress window of a report run that goes straight to the printer or into an export.
#include "report/RepProgressForm.h"

#include "report/RepPrntr.h"

// Builds a small fixed window with a text, a gauge and a cancel button, and updates it whenever
// WM_REPPROGRESS arrives. The message serves as a signal: the figure itself is read from the
// printer object. The button goes the other way and sets that object's cancel flag, without
// stopping anything itself. The printer object is not owned and must outlive the form's use of it.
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

void TRepProgressForm::CancelButtonClick(TObject *)
{
    if (FRepPrinter)
        FRepPrinter->Cancel();
}

void TRepProgressForm::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_REPPROGRESS && FRepPrinter) {
        // Every fifth per cent is enough for the eye and keeps the window thread free.
        const Integer progress = FRepPrinter->Progress();
        // 45 is shown, 46 to 49 are not.
        if (progress % 5 == 0) {
            Gauge->SetPosition(progress);
            Info->SetCaption(QStringLiteral("%1%  Completed").arg(progress));
            // Lets the repaint and a click on the cancel button through while the run keeps this
            // thread busy. Further progress messages may be handled inside this call.
            if (Application)
                Application->ProcessMessages();
        }
        return;
    }
    TForm::WndProc(Message);
}
