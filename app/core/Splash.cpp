// The splash window.
#include "app/core/Splash.h"

#include "platform/graphics/Bitmap.h"

#include <QtGlobal>

#include <mutex>

// Shows the program's picture while the start goes on, and supplies the picture loading that other
// windows can use too. The constructor does not set this pointer; whoever creates the splash does.
// The timer ticks every 3 seconds until a tick finds the main form visible, then enables that
// form, stops itself and sets FFertig, which the waiting code polls through Fertig.
TfrmSplashScreen *frmSplashScreen = nullptr;

// The resource file lives in a static library, so nothing registers it before the first use.
static void RegisterAppImages()
{
    Q_INIT_RESOURCE(AppImages);
}

void LoadAppBitmap(TBitmap *Bitmap, const QString &Name)
{
    static std::once_flag registered;
    std::call_once(registered, RegisterAppImages);
    Bitmap->LoadFromResourceName(Name);
}

TfrmSplashScreen::TfrmSplashScreen(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(QStringLiteral("frmSplashScreen"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetClientWidth(399);
    SetClientHeight(299);

    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetParent(this);
    Image1->SetBounds(0, 0, 400, 300);
    Image1->SetAutoSize(true);
    LoadAppBitmap(Image1->Picture()->Bitmap(), QStringLiteral("SPLASH"));

    ExLabel2 = new TExLabel(this);
    ExLabel2->SetName(QStringLiteral("ExLabel2"));
    ExLabel2->SetParent(this);
    ExLabel2->SetLeft(100);
    ExLabel2->SetTop(274);
    ExLabel2->Font()->SetName(QStringLiteral("Times New Roman"));
    ExLabel2->Font()->SetHeight(-19);
    ExLabel2->Font()->SetStyle({fsBold});
    ExLabel2->Font()->SetColor(clWhite);
    ExLabel2->SetShadowColor(clBlack);
    ExLabel2->SetShadowPos(spLeftBottom);
    ExLabel2->SetTransparent(true);
    ExLabel2->SetCaption(QStringLiteral("Version x.xx"));

    Timer1 = new TTimer(this);
    Timer1->SetName(QStringLiteral("Timer1"));
    Timer1->SetInterval(3000);
    Timer1->OnTimer = [this](TObject *s) { Timer1Timer(s); };

    OnClose = [this](TObject *s, TCloseAction &action) { FormClose(s, action); };
    EndLoading();
    FormCreate(this);
}

void TfrmSplashScreen::FormCreate(TObject *)
{
    FFertig = false;
    // The picture sizes Image1, so the window takes its real size here; the bitmap must be loaded
    // before FormCreate runs.
    SetClientWidth(Image1->Width());
    SetClientHeight(Image1->Height());
    ExLabel2->SetCaption(QStringLiteral("Version 1.1"));
}

void TfrmSplashScreen::Timer1Timer(TObject *)
{
    TCustomForm *main = Application->MainForm();
    // Returning with the timer still on means another try: a main form that appears after 4
    // seconds is missed at 3 and enabled at 6.
    if (!main || !main->Visible())
        return;
    main->SetEnabled(true);
    Timer1->SetEnabled(false);
    FFertig = true;
}

void TfrmSplashScreen::FormClose(TObject *, TCloseAction &Action)
{
    // Closing frees the window, so a pointer kept elsewhere is no longer valid afterwards.
    Action = caFree;
}
