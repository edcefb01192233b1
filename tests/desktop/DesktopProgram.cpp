/*
 * Builds a cash book in temporary folders, starts the program's own start-up object on it, and
 * gives tests the means to steer and inspect it. The constructor writes settings and table rows
 * first and creates the start-up object last; the test then starts and runs that object while
 * scenario steps click through the windows. Closing destroys it, after which the table files can
 * be queried from outside.
 */
#include "tests/desktop/DesktopProgram.h"

#include "app/core/FirstRun.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"
#include "app/reports/KabuDr.h"

#include "report/RepPreview.h"
#include "report/RepPrntr.h"

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/Database.h"
#include "report/RepStandardPreview.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace desktop {

namespace {

QStringList TestModeSettings()
{
    // The replacement works on substrings, so an entry without exactly "Betatest=0" stays as it
    // is.
    QStringList settings = apptest::TCashBook::StandardSettings();
    settings.replaceInStrings(QStringLiteral("Betatest=0"), QStringLiteral("Betatest=1"));
    return settings;
}

} // namespace

TDesktopProgram::TDesktopProgram(TKind Kind)
{
    // These globals outlive a single program object, and the tests share one process, so each
    // start resets them.
    apptest::SetMonthState(QString(), false, 0, 0, 0);
    BuchAnzahl = 0;
    QString appDir;
    if (Kind == FirstRun) {
        // What the first "./run" makes: a settings file beside the program naming an empty data folder.
        appDir = FDir.path();
        // In this branch FBook stays null, and so does what Book() returns.
        FTableDir = QDir(FDir.path()).filePath(QStringLiteral("Kassenbuch"));
        const TFirstRunReport report = PrepareFirstRun(appDir, FTableDir);
        EXPECT_FALSE(report.Created.isEmpty());
    } else {
        FBook = std::make_unique<apptest::TCashBook>(Kind == TestModeBook ? TestModeSettings()
                                                                          : apptest::TCashBook::StandardSettings());
        if (Kind == OpeningBalanceOnly)
            FBook->Add({{"2001-11-01", "Anfangsbestand", 1000, 0, 0, 0, 0, 1, "DM", false, 1000, 1000,
                         1000 * 0.5112918811962185}});
        else
            FBook->AddStandardBookings();
        // "Bareinnahme" goes in first: the random-bookings test expects its opening booking to
        // carry that text.
        ExecuteOnTableFile(
            FBook->TableDir(), QStringLiteral("BText.db"),
            {QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Bareinnahme', 16, 'E')"),
             QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Porto', 0, 'A')"),
             QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Zinsen', 0, 'E')")});
        appDir = FBook->AppDir();
        FTableDir = FBook->TableDir();
    }
    QDir(FDir.path()).mkdir(QStringLiteral("Ausgaben"));
    FStartup = std::make_unique<TStartup>(appDir);
}

TDesktopProgram::~TDesktopProgram()
{
    Close();
}

void TDesktopProgram::Close()
{
    // The destructor calls this again after a test's own Close, so a second call must do nothing.
    // MainWindow() and Startup() dereference FStartup and must not be used from here on.
    if (!FStartup)
        return;
    FStartup.reset();
    Application->ProcessMessages();
}

QString TDesktopProgram::OutputDir() const
{
    return QDir(FDir.path()).filePath(QStringLiteral("Ausgaben"));
}

bool TDesktopProgram::MainWindowReady() const
{
    TfrmKassenEing *window = MainWindow();
    return window && window->Enabled() && Ready(window);
}

void TDesktopProgram::PrintAllBookings(TScenario &Scenario)
{
    // This only queues steps; they capture this object, which must therefore outlive the
    // scenario's run.
    Scenario
        .Step(
            "the main window", [this] { return MainWindowReady(); },
            [this] { ClickControl(MainWindow()->btnDruck->Button()); })
        .Step(
            "the report selection", [] { return Ready(ShownForm<TfrmKabuDr>()); },
            [] { PressKeys({QStringLiteral("Return")}); });
}

void TDesktopProgram::End()
{
    Application->Terminate();
}

QStringList TDesktopProgram::Rows(const QString &TableFile, const QString &Sql) const
{
    const QString out = Run(QStringLiteral("sqlite3"), {QDir(FTableDir).filePath(TableFile), Sql});
    // Output "a|1\nb|2\n" gives two rows, without an empty third. A failed query also gives an
    // empty list, just like one without matches.
    return out.split(u'\n', Qt::SkipEmptyParts);
}

bool PreviewFinished()
{
    auto *preview = ShownForm<TRepStandardPreview>();
    TRepPrinter *printer = preview ? preview->RepPreview->RepPrinter() : nullptr;
    // A finished status alone does not count: at least one page must exist.
    return Ready(preview) && printer && printer->Status() == rsFinished && printer->PageCount() > 0;
}

} // namespace desktop
