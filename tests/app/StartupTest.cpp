// The program's start: the opening balance of an empty cash book before the main window (and cancelling it
// ends the start), the main window enabled at the splash timer's first tick, a missing table ending the program;
// the opening-balance window's rules; and the first-run set-up on a temporary home directory.
#include "platform/controls/Screen.h"
#include "tests/app/CashBookFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/FirstRun.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenAB.h"
#include "app/core/KassenEing.h"
#include "app/core/Splash.h"
#include "app/core/Startup.h"

#include "platform/db/Query.h"
#include "platform/db/SqlConnection.h"
#include "platform/rtl/FolderLock.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

using namespace apptest;
using namespace controltest;

namespace {

void Type(TWinControl *control, const QString &text)
{
    control->SetFocus();
    for (QChar c : text)
        TypeKey(control, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0, Qt::NoModifier, QString(c));
}

// The rows of the bookings table, read past every component.
struct TStored
{
    int Count = 0;
    QString Text, Whrg, Datum;
    double In = 0, DM = 0, EU = 0, Bestand = 0;
    int Beleg = -1, Blatt = -1;
};

TStored ReadStored()
{
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Kasse"));
    query.SetSQL({QStringLiteral("select KS_Buchungstext, KS_Whrg, KS_Eingang, KS_DMBestand, KS_EUBestand, "
                                 "KS_Bestand, KS_BelegNr, KS_BlattNr, KS_Datum from Kasse")});
    query.Open();
    TStored stored;
    for (; !query.Eof(); query.Next()) {
        ++stored.Count;
        stored.Text = query.Fields()[0]->AsString();
        stored.Whrg = query.Fields()[1]->AsString();
        stored.In = query.Fields()[2]->AsFloat();
        stored.DM = query.Fields()[3]->AsFloat();
        stored.EU = query.Fields()[4]->AsFloat();
        stored.Bestand = query.Fields()[5]->AsFloat();
        stored.Beleg = query.Fields()[6]->AsInteger();
        stored.Blatt = query.Fields()[7]->AsInteger();
        stored.Datum = FormatDateTime(QStringLiteral("dd.mm.yyyy"), query.Fields()[8]->AsDateTime());
    }
    return stored;
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMonthState(QString(), false, 0, 0, 0);
        BuchAnzahl = 0;
        ErstesBlatt = 0;
    }
    void TearDown() override
    {
        Startup.reset();
        Application->ProcessMessages();
    }
    void MakeStartup()
    {
        Startup = std::make_unique<TStartup>(Book.AppDir());
        Startup->WaitForSplash = [this] {
            ++Waits;
            EXPECT_TRUE(Startup->MainWindow()->Visible());
            EXPECT_FALSE(Startup->MainWindow()->Enabled()) << "disabled until the splash timer";
            kbtest::Clock().Advance(1000);
        };
    }
    // Answers the opening-balance window as soon as it shows.
    void AnswerOpeningBalance(const char *amount, const char *currency, int key)
    {
        QTimer::singleShot(0, [this, amount, currency, key] {
            auto *window = dynamic_cast<TfrmKassenAB *>(Screen->ActiveForm());
            ASSERT_NE(window, nullptr) << "the opening-balance window is showing";
            OpeningShown = true;
            EXPECT_FALSE(Startup->MainWindow()->Visible()) << "the main window comes after it";
            EXPECT_NE(frmSplashScreen, nullptr);
            window->cmbWhrg->SetItemIndex(window->cmbWhrg->Items()->IndexOf(QString::fromLatin1(currency)));
            Type(window->DBEdit1, QString::fromLatin1(amount));
            kbtest::SaveScreenshot(window, QStringLiteral("opening_balance.png"));
            TypeKey(window, key);
        });
    }

    TCashBook Book;
    std::unique_ptr<TStartup> Startup;
    int Waits = 0;
    bool OpeningShown = false;
};

TEST_F(StartupTest, AnEmptyCashBookAsksForItsOpeningBalanceBeforeTheMainWindow)
{
    MakeStartup();
    AnswerOpeningBalance("1000", "EURO", Qt::Key_Return);
    ASSERT_TRUE(Startup->Start());
    EXPECT_TRUE(OpeningShown);
    EXPECT_EQ(Waits, 3) << "3000 ms after the splash appeared";
    EXPECT_TRUE(Startup->MainWindow()->Enabled());
    EXPECT_EQ(frmSplashScreen, nullptr) << "the splash is gone before the message loop";
    const TStored stored = ReadStored();
    EXPECT_EQ(stored.Count, 1);
    EXPECT_EQ(stored.Text, QStringLiteral("Anfangsbestand"));
    EXPECT_EQ(stored.Whrg, QStringLiteral("EUR"));
    EXPECT_EQ(stored.Datum, QStringLiteral("15.03.1999"));
    EXPECT_EQ(stored.EU, 1000.0);
    EXPECT_EQ(stored.DM, 1955.83);
    EXPECT_EQ(Startup->MainWindow()->lblWhrg->Caption(), QStringLiteral("EUR")) << "the main window reloaded";
}

TEST_F(StartupTest, CancellingTheOpeningBalanceEndsTheStart)
{
    MakeStartup();
    AnswerOpeningBalance("", "DM", Qt::Key_Escape);
    EXPECT_FALSE(Startup->Start());
    EXPECT_TRUE(OpeningShown);
    EXPECT_EQ(Startup->ExitCode(), 0);
    EXPECT_EQ(Waits, 0);
    EXPECT_FALSE(Startup->MainWindow()->Visible());
    EXPECT_EQ(ReadStored().Count, 0);
}

TEST_F(StartupTest, TheSplashStepsBackWhileTheOpeningBalanceIsAskedFor)
{
    // Under a window manager a window that stays on top covers the opening-balance window, which has the keyboard.
    const auto splashOnTop = [] {
        return frmSplashScreen && frmSplashScreen->Widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    MakeStartup();
    std::optional<bool> onTopWhileAsking, onTopAfter;
    QTimer::singleShot(0, [&] { onTopWhileAsking = splashOnTop(); });
    AnswerOpeningBalance("1000", "EURO", Qt::Key_Return);
    Startup->WaitForSplash = [&] {
        if (!onTopAfter)
            onTopAfter = splashOnTop();
        kbtest::Clock().Advance(1000);
    };
    ASSERT_TRUE(Startup->Start());
    EXPECT_EQ(onTopWhileAsking, false);
    EXPECT_EQ(onTopAfter, true) << "over the disabled main window again until the splash time is over";
}

TEST_F(StartupTest, WithBookingsTheMainWindowIsUsableAtTheSplashTimersFirstTick)
{
    Book.AddStandardBookings();
    MakeStartup();
    ASSERT_TRUE(Startup->Start());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(Waits, 3);
    EXPECT_TRUE(Startup->MainWindow()->Enabled());
    EXPECT_TRUE(Startup->MainWindow()->Activated()) << "the activation recalculated the journal";
    EXPECT_EQ(Application->Title(), QStringLiteral("Orvia Kontoria Kassenbuch"));
    EXPECT_EQ(Application->HelpFile(), QStringLiteral("Tresoria.hlp"));
    EXPECT_EQ(Application->MainForm(), Startup->MainWindow());
    EXPECT_EQ(ReadStored().Count, 12) << "no opening balance was asked for";
}

TEST(StartupWithoutTables, AMissingTableShowsTheMessageAndEndsTheProgram)
{
    TCashBook book(TCashBook::StandardSettings(), false);
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Datenbank nicht gefunden!"), mtError, {mbOK}, mrOk);
    TStartup startup(book.AppDir());
    startup.WaitForSplash = [] { ADD_FAILURE() << "no wait for the splash"; };
    EXPECT_FALSE(startup.Start());
    EXPECT_EQ(startup.ExitCode(), ExitNoDatabase);
    EXPECT_EQ(startup.MainWindow(), nullptr);
    EXPECT_EQ(frmSplashScreen, nullptr);
}

// A second start on the table folder of a running cash book ends before its main window, naming the folder.
TEST(StartupWithoutTables, ASecondStartOnTheSameFolderEndsTheProgram)
{
    TCashBook book;
    TFolderLock runningProgram;
    ASSERT_EQ(runningProgram.Acquire(book.TableDir()), TFolderLock::TResult::Locked);
    kbtest::Dialogs().ExpectMessageDlg(SKassenbuchBereitsGeoeffnet.arg(QDir::toNativeSeparators(book.TableDir())),
                                       mtError, {mbOK}, mrOk);
    TStartup startup(book.AppDir());
    startup.WaitForSplash = [] { ADD_FAILURE() << "no wait for the splash"; };
    EXPECT_FALSE(startup.Start());
    EXPECT_EQ(startup.ExitCode(), ExitFolderInUse);
    EXPECT_EQ(startup.MainWindow(), nullptr);
    EXPECT_EQ(frmSplashScreen, nullptr);
}

TEST(SplashWindow, PictureVersionAndTimer)
{
    auto *splash = new TfrmSplashScreen(nullptr);
    EXPECT_EQ(splash->ClientWidth(), 400);
    EXPECT_EQ(splash->ClientHeight(), 300);
    EXPECT_EQ(splash->ExLabel2->Caption(), QStringLiteral("Version 1.1"));
    EXPECT_EQ(splash->Timer1->Interval(), 3000u);
    splash->Timer1Timer(splash);
    EXPECT_FALSE(splash->Fertig()) << "no visible main window yet: the timer goes on";
    EXPECT_TRUE(splash->Timer1->Enabled());
    kbtest::SaveScreenshot(splash, QStringLiteral("splash.png"));
    splash->Close(); // frees itself
    Application->ProcessMessages();
}

// ---- The opening-balance window on its own ----

// An empty cash book with its main window, and the opening-balance window shown and activated over it.
struct TOpening
{
    TOpening()
    {
        SetMonthState(QString(), false, 0, 0, 0);
        Module = Book.CreateModule();
        Main = new TfrmKassenEing(nullptr);
        Window = new TfrmKassenAB(nullptr);
        Window->Show();
        Application->ProcessMessages();
    }
    ~TOpening()
    {
        Window->Free();
        Main->Free();
        Module.reset();
        Application->ProcessMessages();
    }
    void TypeDate(const char *date)
    {
        Window->edtDatum->SetFocus();
        Window->edtDatum->SelectAll();
        Type(Window->edtDatum, QString::fromLatin1(date));
    }

    TCashBook Book;
    std::unique_ptr<TDataModule2> Module;
    TfrmKassenEing *Main = nullptr;
    TfrmKassenAB *Window = nullptr;
};

TEST(OpeningBalance, StoresTheBalanceInBothCurrenciesOrRefusesWithItsMessage)
{
    struct Case
    {
        const char *name;
        const char *date; // typed into the date edit (and not left); null keeps today
        const char *amount;
        const char *currency;
        QString message; // empty: stored
        double dm, eu;
        const char *whrg;
    };
    const double c = double(1000 * KurseEuroJeDM);
    const Case cases[] = {
        {"1000 DM, the euro balance unrounded", nullptr, "1000", "DM", {}, 1000, c, "DM"},
        {"1000 EURO", nullptr, "1000", "EURO", {}, 1955.83, 1000, "EUR"},
        {"an empty amount is 0", nullptr, "", "DM", {}, 0, 0, "DM"},
        {"six years back is allowed", "01011993", "5", "DM", {}, 5, double(5 * KurseEuroJeDM), "DM"},
        {"the typed date is checked, seven years back", "31121992", "5", "DM", SDatumAusserhalbJahresgrenzen, 0, 0, ""},
        {"seven years ahead", "01012006", "5", "DM", SDatumAusserhalbJahresgrenzen, 0, 0, ""},
        {"a negative amount is an invalid amount", nullptr, "-5", "DM", SUngueltigerBetrag, 0, 0, ""},
        {"a text that is no date", "31021999", "5", "DM", QStringLiteral("31.02.1999") + SKeinGueltigesDatum, 0, 0, ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        TOpening o;
        TfrmKassenAB *Window = o.Window;
        TDataModule2 *Module = o.Module.get();
        ASSERT_EQ(Module->dsKasse->State(), dsInsert) << "the activation appended the record";
        if (k.date)
            o.TypeDate(k.date);
        Window->cmbWhrg->SetItemIndex(Window->cmbWhrg->Items()->IndexOf(QString::fromLatin1(k.currency)));
        if (k.amount[0] == '-') {
            // The key filter takes no minus: the amount arrives as a paste would bring it.
            Window->DBEdit1->SetFocus();
            Module->dsKasse->Edit();
            Window->DBEdit1->SetText(QString::fromLatin1(k.amount));
        } else {
            Type(Window->DBEdit1, QString::fromLatin1(k.amount));
        }
        if (!k.message.isEmpty()) {
            const bool error = k.message.endsWith(SKeinGueltigesDatum);
            kbtest::Dialogs().ExpectMessageDlg(k.message, error ? mtError : mtInformation, {mbOK}, mrOk);
        }
        Window->btnOK->ClickButton();
        if (!k.message.isEmpty()) {
            EXPECT_EQ(Window->ModalResult(), 0);
            EXPECT_EQ(Module->dsKasse->State(), dsInsert) << "the window stays open on its record";
            EXPECT_EQ(ReadStored().Count, 0);
            continue;
        }
        EXPECT_EQ(Window->ModalResult(), mrOk);
        const TStored stored = ReadStored();
        ASSERT_EQ(stored.Count, 1);
        EXPECT_EQ(stored.Text, QStringLiteral("Anfangsbestand"));
        EXPECT_EQ(stored.DM, k.dm);
        EXPECT_EQ(stored.EU, k.eu);
        EXPECT_EQ(stored.Whrg, QString::fromLatin1(k.whrg));
        EXPECT_EQ(stored.Beleg, 0);
        EXPECT_EQ(stored.Blatt, 1);
    }
}

TEST(OpeningBalance, TheRecordIsAppendedOnceAndEscapeCancelsIt)
{
    TOpening o;
    TfrmKassenAB *Window = o.Window;
    TDataModule2 *Module = o.Module.get();
    EXPECT_EQ(Module->dsKasse->State(), dsInsert);
    EXPECT_EQ(Window->edtDatum->Text(), QStringLiteral("15.03.1999")) << "today while the field is empty";
    Window->DBEdit1->SetFocus();
    Type(Window->DBEdit1, QStringLiteral("12"));
    // Coming back from a modal window activates the window again; that must not append a second record.
    Window->OnActivate(Window);
    EXPECT_EQ(Window->DBEdit1->Text(), QStringLiteral("12"));
    TypeKey(Window, Qt::Key_Escape);
    EXPECT_EQ(Window->ModalResult(), mrCancel);
    EXPECT_EQ(Module->dsKasse->State(), dsBrowse);
    EXPECT_EQ(ReadStored().Count, 0);
}

// ---- First-run set-up ----

TEST(FirstRun, CreatesSettingsDirectoryAndEmptyTablesButNeverOverwrites)
{
    QTemporaryDir home;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral(".local/share")).toLocal8Bit());
    const QString program = QDir(home.path()).filePath(QStringLiteral("programm"));
    QDir().mkpath(program);
    const QString data = DefaultDataDirectory();
    EXPECT_EQ(data, QDir(home.path()).filePath(QStringLiteral(".local/share/Kassenbuch")));

    const TFirstRunReport first = PrepareFirstRun(program, data);
    EXPECT_EQ(first.Created.size(), 4) << first.Created.join(u',').toStdString();
    const TIniFile ini(first.SettingsFile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("DBEngine"), QStringLiteral("Kasse"), {}), data);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Kassenbuch"), QStringLiteral("MwSt"), {}), QStringLiteral("19"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Kassenbuch"), QStringLiteral("Waehrung"), {}), QStringLiteral("EUR"));
    {
        // The program opens what was made: an empty cash book.
        TDataModule2 module(nullptr, program);
        EXPECT_TRUE(module.DatabaseFound());
        module.dsKasse->Open();
        EXPECT_TRUE(module.dsKasse->IsEmpty());
        EXPECT_EQ(module.MwStSatz, 19.0f);
    }

    // A second run, a changed settings file and a table with data: nothing is touched.
    ExecuteOnTableFile(data, QStringLiteral("BText.db"),
                       {QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Porto', 0, 'A')")});
    QFile settings(first.SettingsFile);
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write("; eigene Zeile\n");
    settings.close();
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray iniBefore = bytes(first.SettingsFile);
    const QByteArray textsBefore = bytes(QDir(data).filePath(QStringLiteral("BText.db")));
    const TFirstRunReport second = PrepareFirstRun(program, data);
    EXPECT_TRUE(second.Created.isEmpty());
    EXPECT_EQ(bytes(first.SettingsFile), iniBefore);
    EXPECT_EQ(bytes(QDir(data).filePath(QStringLiteral("BText.db"))), textsBefore);

    // Only the missing table is made again.
    QFile::remove(QDir(data).filePath(QStringLiteral("Kasse.DB")));
    EXPECT_EQ(PrepareFirstRun(program, data).Created, QStringList{QDir(data).filePath(QStringLiteral("Kasse.DB"))});
    EXPECT_EQ(bytes(QDir(data).filePath(QStringLiteral("BText.db"))), textsBefore);

    // Settings naming another directory are the user's: no tables are made anywhere.
    const QString elsewhere = QDir(home.path()).filePath(QStringLiteral("woanders"));
    const QString other = QDir(home.path()).filePath(QStringLiteral("zweites"));
    QDir().mkpath(other);
    TIniFile(QDir(other).filePath(QStringLiteral("Tresoria.ini")))
        .WriteString(QStringLiteral("DBEngine"), QStringLiteral("Kasse"), elsewhere);
    EXPECT_TRUE(PrepareFirstRun(other, data).Created.isEmpty());
    EXPECT_FALSE(QDir(elsewhere).exists());
    qputenv("XDG_DATA_HOME", oldData);
}

} // namespace
