// The splash window: the program's picture with its version, shown while the program starts; its timer enables
// the main window once that is visible and marks the splash as done.
#pragma once

#include "controls/ExCtrls.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"

class TfrmSplashScreen : public TForm
{
public:
    explicit TfrmSplashScreen(TComponent *AOwner);

    TImage *Image1 = nullptr;
    TExLabel *ExLabel2 = nullptr;
    TTimer *Timer1 = nullptr;

    void FormCreate(TObject *Sender);
    void Timer1Timer(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);

    bool Fertig() const { return FFertig; }

private:
    bool FFertig = false;
};

extern TfrmSplashScreen *frmSplashScreen;

// Loads one of the program's own pictures ("SPLASH", "KASSENBUCH") into Bitmap.
class TBitmap;
void LoadAppBitmap(TBitmap *Bitmap, const QString &Name);
