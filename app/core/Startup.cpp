// The entry sequence.
#include "app/core/Startup.h"

#include "app/core/DataModule.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenAB.h"
#include "app/core/KassenEing.h"
#include "app/core/Splash.h"

#include "platform/controls/Forms.h"

#include <cstdio>

TStartup::TStartup(const QString &ApplicationDirectory) : FApplicationDirectory(ApplicationDirectory)
{
    WaitForSplash = [] { Application->HandleMessage(); };
}

void ShowStartError()
{
    // When even the box fails, the program still ends in order, with the text on the error output.
    try {
        if (Application) {
            Application->HandleException(nullptr);
            return;
        }
    } catch (...) {
    }
    std::fputs("Orvia Kontoria Kassenbuch: Ein Fehler beim Start oder Beenden des Programms konnte nicht "
               "angezeigt werden.\n",
               stderr);
}

TStartup::~TStartup()
{
    // The windows' close and free handlers write files (window placement); a failure there is told, never an abort.
    try {
        FreeSplash();
        if (FMainWindow) {
            if (Application->MainForm() == FMainWindow)
                Application->SetMainForm(nullptr);
            FMainWindow->Free();
        }
    } catch (...) {
        ShowStartError();
    }
    try {
        delete FDataModule;
    } catch (...) {
        ShowStartError();
    }
}

void TStartup::FreeSplash()
{
    if (!FSplash)
        return;
    TfrmSplashScreen *splash = FSplash;
    FSplash = nullptr;
    frmSplashScreen = nullptr;
    splash->Free();
}

bool TStartup::Start()
{
    try {
        return StartSteps();
    } catch (...) {
        // Whatever went wrong before the message loop is shown; the program then ends with an error code.
        ShowStartError();
        try {
            FreeSplash();
        } catch (...) {
            ShowStartError();
        }
        FExitCode = ExitStartFailed;
        return false;
    }
}

bool TStartup::StartSteps()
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
        // "Datenbank nicht gefunden!", the folder in another program's use or not lockable has been shown: windows
        // over a closed database would only fail.
        FreeSplash();
        FExitCode = FDataModule->FolderInUse()       ? ExitFolderInUse
                    : FDataModule->FolderNotLocked() ? ExitFolderNotLocked
                                                     : ExitNoDatabase;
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
    // A message shown while the main window came up (the recalculation's) may be answered after the splash timer
    // has enabled the window and finished; the window was then disabled again behind the box, and no tick is left
    // to enable it. The splash time is over here in any case.
    FMainWindow->SetEnabled(true);
    FreeSplash();
    return true;
}

int TStartup::Run()
{
    try {
        Application->Run();
    } catch (...) {
        // The loop shows what its handlers raise; what escapes it still ends the program in order.
        ShowStartError();
        return ExitStartFailed;
    }
    return FExitCode;
}
