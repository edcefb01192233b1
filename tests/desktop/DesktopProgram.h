// The cash book started as its executable starts it, on a book of the test's own in temporary folders, with
// what a test needs to look at: the message dialog showing, the focus, the rows of the data files.
#pragma once

#include "tests/app/CashBookFixture.h"
#include "tests/desktop/DesktopDriver.h"

#include "app/core/Startup.h"

#include <QString>
#include <QStringList>

#include <memory>

class TControl;
class TfrmKassenEing;

namespace desktop {

class TDesktopProgram
{
public:
    // FirstRun: the set-up of a first start, no booking. OpeningBalanceOnly: the opening balance of 1000 DM on
    // 01.11.2001 and nothing else. StandardBook: the dozen bookings of the headless tests (the latest month
    // January 2002) and three booking texts; TestModeBook: the same with the test switch on.
    enum TKind { FirstRun, OpeningBalanceOnly, StandardBook, TestModeBook };
    explicit TDesktopProgram(TKind Kind);
    ~TDesktopProgram();

    QString TableDir() const { return FTableDir; }
    apptest::TCashBook *Book() const { return FBook.get(); }
    // The folder for files the test saves.
    QString OutputDir() const;

    TStartup &Startup() { return *FStartup; }
    TfrmKassenEing *MainWindow() const { return FStartup->MainWindow(); }
    // The main window is shown, usable and has the window manager's focus.
    bool MainWindowReady() const;
    // Steps from the usable main window through "Druck" and the report selection's first report (all bookings
    // of the month) to its preview.
    void PrintAllBookings(TScenario &Scenario);
    // Ends the program's message loop from a step.
    void End();
    // Frees the program's windows and data module, so that its tables are closed.
    void Close();

    // Rows of a query on a table file, read with the database's own shell after Close:
    // one string per row, the columns joined by "|".
    QStringList Rows(const QString &TableFile, const QString &Sql) const;

private:
    QTemporaryDir FDir;
    std::unique_ptr<apptest::TCashBook> FBook;
    QString FTableDir;
    std::unique_ptr<TStartup> FStartup;
};

// The report preview shows, has the focus and has finished its pages.
bool PreviewFinished();

} // namespace desktop
