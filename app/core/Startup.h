// The program's entry sequence: splash window, application object, data module, main window, the opening
// balance of an empty cash book, the wait for the splash timer, then the message loop.
#pragma once

#include <QString>

#include <functional>

class TfrmKassenEing;
class TfrmSplashScreen;
class TDataModule2;

class TStartup
{
public:
    // ApplicationDirectory holds "Tresoria.ini" (the executable's directory when empty).
    explicit TStartup(const QString &ApplicationDirectory = QString());
    // Frees what start-up made, in reverse order.
    ~TStartup();
    TStartup(const TStartup &) = delete;
    TStartup &operator=(const TStartup &) = delete;

    // Everything up to the message loop. False when the program is to end at once (no database, the opening
    // balance cancelled, an error shown); ExitCode then says how. Raises nothing.
    bool Start();
    // The application's message loop; the program's exit code. Raises nothing.
    int Run();
    int ExitCode() const { return FExitCode; }

    // One round of the wait for the splash timer; the application's HandleMessage, which sleeps until
    // something happens. Tests move their clock here.
    std::function<void()> WaitForSplash;

    TfrmKassenEing *MainWindow() const { return FMainWindow; }
    TDataModule2 *DataModule() const { return FDataModule; }

private:
    bool StartSteps();
    void FreeSplash();

    QString FApplicationDirectory;
    TfrmSplashScreen *FSplash = nullptr;
    TDataModule2 *FDataModule = nullptr;
    TfrmKassenEing *FMainWindow = nullptr;
    int FExitCode = 0;
};

// The exit code when the database is missing.
inline constexpr int ExitNoDatabase = 2;
// The exit code when another program has the table directory.
inline constexpr int ExitFolderInUse = 3;
// The exit code when the table directory could not be locked and the user chose to end.
inline constexpr int ExitFolderNotLocked = 4;
// The exit code after an error that was shown at start, on leaving the message loop or at the end.
inline constexpr int ExitStartFailed = 5;

// Shows the exception being handled as the message loop would: in German, in a box with the application's title.
// Call it only inside a catch block. Raises nothing.
void ShowStartError();
