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
    // balance cancelled); ExitCode then says how.
    bool Start();
    // The application's message loop; the program's exit code.
    int Run();
    int ExitCode() const { return FExitCode; }

    // One round of the wait for the splash timer; the application's HandleMessage, which sleeps until
    // something happens. Tests move their clock here.
    std::function<void()> WaitForSplash;

    TfrmKassenEing *MainWindow() const { return FMainWindow; }
    TDataModule2 *DataModule() const { return FDataModule; }

private:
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
