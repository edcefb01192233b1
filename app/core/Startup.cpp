// The entry sequence.
#include "app/core/Startup.h"

#include "app/core/DataModule.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenAB.h"
#include "app/core/KassenEing.h"
#include "app/core/Splash.h"

#include "platform/controls/Forms.h"

TStartup::TStartup(const QString &ApplicationDirectory) : FApplicationDirectory(ApplicationDirectory)
{
    WaitForSplash = [] { Application->HandleMessage(); };
}

TStartup::~TStartup()
{
    FreeSplash();
    if (FMainWindow) {
        if (Application->MainForm() == FMainWindow)
            Application->SetMainForm(nullptr);
        FMainWindow->Free();
    }
    delete FDataModule;
}

void TStartup::FreeSplash()
{
    if (!FSplash)
        return;
    FSplash->Free();
    FSplash = nullptr;
    frmSplashScreen = nullptr;
}

bool TStartup::Start()
{
    Testmodus = false;
    FSplash = new TfrmSplashScreen(nullptr);
    frmSplashScreen = FSplash;
    FSplash->Show();
    FSplash->Update();

    Application->Initialize();
    Application->SetTitle(QStringLiteral("Orvia Kontoria Kassenbuch"));
    Application->SetHelpFile(QStringLiteral("Tresoria.hlp"));

    FDataModule = new TDataModule2(nullptr, FApplicationDirectory);
    if (!FDataModule->DatabaseFound()) {
        // "Datenbank nicht gefunden!" or the folder in another program's use has been shown: windows over a
        // closed database would only fail.
        FreeSplash();
        FExitCode = FDataModule->FolderInUse() ? ExitFolderInUse : ExitNoDatabase;
        return false;
    }

    FMainWindow = new TfrmKassenEing(nullptr);
    Application->SetMainForm(FMainWindow);

    TTable *view = FDataModule->dsKasse;
    view->Open();
    if (view->IsEmpty()) {
        auto *opening = new TfrmKassenAB(nullptr);
        const int result = opening->ShowModal();
        opening->Free();
        if (result == mrCancel) {
            // The program ends now rather than showing its main window for the splash time first.
            FreeSplash();
            FExitCode = 0;
            return false;
        }
    }

    FMainWindow->Show();
    FMainWindow->SetEnabled(false);
    // The splash stays above the main window until it goes.
    FSplash->BringToFront();
    while (FSplash && !FSplash->Fertig() && !Application->Terminated())
        WaitForSplash();
    FreeSplash();
    return true;
}

int TStartup::Run()
{
    Application->Run();
    return FExitCode;
}
