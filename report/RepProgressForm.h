// The progress of a report run that goes straight to the printer or into an export, with a button that cancels it.
#pragma once

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

class TRepPrinter;

class TRepProgressForm : public TForm
{
public:
    // The form becomes the printer object's message receiver for the run.
    TRepProgressForm(TComponent *AOwner, TRepPrinter *RepPrinter);

    TLabel *Info = nullptr;
    TButton *CancelButton = nullptr;
    TProgressBar *Gauge = nullptr;

    void CancelButtonClick(TObject *Sender);

protected:
    void WndProc(TMessage &Message) override;

private:
    TRepPrinter *FRepPrinter;
};
