// The program's start: the opening balance of an empty cash book before the main window (and cancelling it
// ends the start), the main window enabled at the splash timer's first tick, a missing table ending the program;
// the opening-balance window's rules; and the first-run set-up on a temporary home directory.
#include "platform/controls/ControlBridge.h"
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
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/FolderLock.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace apptest;
using namespace controltest;

namespace {

// Gives the control the focus and then sends one key event per character. A digit goes with its
// key code, so '7' is sent as Qt::Key_0 + 7; any other character has key code 0 and travels only
// as the event's text. An empty text sends no key but still moves the focus, which the cases with
// an empty amount rely on.
void TypeAtStart(TWinControl *control, const QString &text)
{
    control->SetFocus();
    for (QChar c : text)
        TypeKey(control, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0, Qt::NoModifier, QString(c));
}

// The rows of the bookings table, read past every component.
struct TStartupStored
{
    int Count = 0;
    QString Text, Whrg, Datum;
    double In = 0, DM = 0, EU = 0, Bestand = 0;
    // Both numbers start at -1, a value apart from the 0 and 1 that an opening balance is stored
    // with, so a result read from no row cannot pass for a stored one.
    int Beleg = -1, Blatt = -1;
};

// Reads through a query of its own on the alias "Kasse", so a record that a window has appended
// but not posted is not counted. Each row overwrites the fields of the one before and the select
// has no order: with several rows only Count is meaningful, and the tests compare the other fields
// only where they expect exactly one row.
TStartupStored ReadStartupStored()
{
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Kasse"));
    query.SetSQL({QStringLiteral("select KS_Buchungstext, KS_Whrg, KS_Eingang, KS_DMBestand, KS_EUBestand, "
                                 "KS_Bestand, KS_BelegNr, KS_BlattNr, KS_Datum from Kasse")});
    query.Open();
    TStartupStored stored;
    for (; !query.Eof(); query.Next()) {
        ++stored.Count;
        // The indexes follow the column order of the select above, so a column added or moved
        // there has to be moved here as well.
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
        // Month state, booking count and first sheet are globals that outlive a test; without this
        // reset a start would begin with what an earlier test in the same process left behind.
        SetMonthState(QString(), false, 0, 0, 0);
        BuchAnzahl = 0;
        ErstesBlatt = 0;
    }
    void TearDown() override
    {
        // The start goes first and the events it leaves are processed afterwards, while Book and
        // its folder still exist; the members themselves are destroyed only after TearDown.
        Startup.reset();
        Application->ProcessMessages();
    }
    void MakeStartup()
    {
        Startup = std::make_unique<TStartup>(Book.AppDir());
        // Start calls this hook while it waits for the splash timer, and the hook moves the test
        // clock instead of letting real time pass. The splash interval is 3000 ms and each call
        // adds 1000, so the third call makes the timer fire and Waits ends at 3. The window is
        // checked before the clock moves, so it must still be disabled on entering that third
        // call.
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
        // Call this before Start, which does not return while the window is open: the zero timer
        // is queued now and fires inside the window's own message loop. The amount and the
        // currency are filled in first, because the final key closes the window, Return accepting
        // and Escape cancelling. The lambda keeps the bare pointers, so the texts passed have to
        // outlive the call, as string literals do.
        QTimer::singleShot(0, [this, amount, currency, key] {
            auto *window = dynamic_cast<TfrmKassenAB *>(Screen->ActiveForm());
            ASSERT_NE(window, nullptr) << "the opening-balance window is showing";
            // Set only once the right window was found. The assertion above leaves just this
            // lambda and not the test, so the tests check this flag themselves.
            OpeningShown = true;
            EXPECT_FALSE(Startup->MainWindow()->Visible()) << "the main window comes after it";
            EXPECT_NE(frmSplashScreen, nullptr);
            // The list shows "EURO" where the table stores "EUR", so the caller passes the text of
            // the list and not the stored code.
            window->cmbWhrg->SetItemIndex(window->cmbWhrg->Items()->IndexOf(QString::fromLatin1(currency)));
            TypeAtStart(window->DBEdit1, QString::fromLatin1(amount));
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
    // The clock stands still while the opening balance is asked for, so all three waits fall after
    // the main window has appeared.
    EXPECT_EQ(Waits, 3) << "3000 ms after the splash appeared";
    EXPECT_TRUE(Startup->MainWindow()->Enabled());
    EXPECT_EQ(frmSplashScreen, nullptr) << "the splash is gone before the message loop";
    const TStartupStored stored = ReadStartupStored();
    EXPECT_EQ(stored.Count, 1);
    EXPECT_EQ(stored.Text, QStringLiteral("Anfangsbestand"));
    EXPECT_EQ(stored.Whrg, QStringLiteral("EUR"));
    EXPECT_EQ(stored.Datum, QStringLiteral("15.03.1999"));
    EXPECT_EQ(stored.EU, 1000.0);
    // The typed 1000 EURO are kept as the euro balance, and the mark balance is derived at 1.95583
    // DM to the euro: 1000 * 1.95583 = 1955.83.
    EXPECT_EQ(stored.DM, 1955.83);
    EXPECT_EQ(Startup->MainWindow()->lblWhrg->Caption(), QStringLiteral("EUR")) << "the main window reloaded";
}

TEST_F(StartupTest, CancellingTheOpeningBalanceEndsTheStart)
{
    MakeStartup();
    AnswerOpeningBalance("", "DM", Qt::Key_Escape);
    EXPECT_FALSE(Startup->Start());
    EXPECT_TRUE(OpeningShown);
    // Cancelling is the user's own choice and ends with exit code 0, unlike the failed starts
    // further down. The main window has already been made by then and only stays hidden, so it can
    // still be asked whether it is visible.
    EXPECT_EQ(Startup->ExitCode(), 0);
    EXPECT_EQ(Waits, 0);
    EXPECT_FALSE(Startup->MainWindow()->Visible());
    EXPECT_EQ(ReadStartupStored().Count, 0);
}

TEST_F(StartupTest, TheSplashStepsBackWhileTheOpeningBalanceIsAskedFor)
{
    // Under a window manager a window that stays on top covers the opening-balance window, which has the keyboard.
    const auto splashOnTop = [] {
        // This is false for a missing splash as well as for one that has stepped back; the answer
        // to the opening balance checks separately that the splash still exists at that time.
        return frmSplashScreen && frmSplashScreen->Widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    MakeStartup();
    // An unset optional equals neither true nor false, so the comparisons at the end also fail if
    // one of the two probes never ran.
    std::optional<bool> onTopWhileAsking, onTopAfter;
    // Queued ahead of the answer, so it reads the flag while the window is still open; after the
    // answering key the question would be over.
    QTimer::singleShot(0, [&] { onTopWhileAsking = splashOnTop(); });
    AnswerOpeningBalance("1000", "EURO", Qt::Key_Return);
    // Replaces the hook that MakeStartup installed, so Waits is not counted here. Only the first
    // call records the flag, because the splash is gone once the timer has fired.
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
    // The bookings have to be there before Start looks at the table. With them no opening balance
    // is due and no answer is queued; the twelve rows counted at the end are these and nothing
    // more.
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
    EXPECT_EQ(ReadStartupStored().Count, 12) << "no opening balance was asked for";
}

TEST(StartupWithoutTables, AMissingTableShowsTheMessageAndEndsTheProgram)
{
    TCashBook book(TCashBook::StandardSettings(), false);
    // The message is scripted before the start, because it has to be answered while Start is still
    // running.
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Datenbank nicht gefunden!"), mtError, {mbOK}, mrOk);
    TStartup startup(book.AppDir());
    startup.WaitForSplash = [] { ADD_FAILURE() << "no wait for the splash"; };
    EXPECT_FALSE(startup.Start());
    EXPECT_EQ(startup.ExitCode(), ExitNoDatabase);
    // The check for the tables comes before the main window is made, so the pointer is still null
    // here, whereas a cancelled opening balance leaves a hidden window.
    EXPECT_EQ(startup.MainWindow(), nullptr);
    EXPECT_EQ(frmSplashScreen, nullptr);
}

// A second start on the table folder of a running cash book ends before its main window, naming the folder.
TEST(StartupWithoutTables, ASecondStartOnTheSameFolderEndsTheProgram)
{
    TCashBook book;
    // Stands for the running program, although it lives in this same process: the start has to be
    // refused all the same. It is declared before the start and so keeps the folder until the
    // start has been destroyed.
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

// The main window opens the booking texts as it is made: a cash book without them is told by the file's name, as
// a missing bookings table is, and the program ends instead of aborting.
TEST(StartupWithoutTables, AMissingBookingTextsTableIsToldByItsNameAndEndsTheProgram)
{
    TCashBook book;
    // Only the booking texts go; the bookings table stays, so the start gets past the first check
    // and fails when the main window opens its texts.
    ASSERT_TRUE(QFile::remove(QDir(book.TableDir()).filePath(QStringLiteral("BText.db"))));
    kbtest::Dialogs().ExpectMessageDlg(
        SDatenbankDateiFehlt.arg(QDir::toNativeSeparators(QDir(book.TableDir()).filePath(QStringLiteral("BText.db")))),
        mtError, {mbOK}, mrOk);
    TStartup startup(book.AppDir());
    // A start that goes on fails here rather than waiting for ever.
    startup.WaitForSplash = [] {
        ADD_FAILURE() << "no wait for the splash";
        // Equal to the whole splash interval, so a single call is enough to end the wait.
        kbtest::Clock().Advance(3000);
    };
    EXPECT_FALSE(startup.Start());
    EXPECT_EQ(startup.ExitCode(), ExitNoDatabase);
    EXPECT_EQ(startup.MainWindow(), nullptr);
    EXPECT_EQ(frmSplashScreen, nullptr);
}

// A folder that takes no lock, and the user choosing to end: the program ends before its main window.
TEST(StartupWithoutTables, AFolderThatTakesNoLockEndsTheProgramAtTheUsersChoice)
{
    TCashBook book;
    book.AddStandardBookings();
    const QString lockFile = QDir(book.TableDir()).filePath(FolderLockFileName());
    // A directory in the place of the lock file cannot be opened for writing, which gives the
    // error EISDIR. This works for every user, while a folder without write permission would not
    // stop root.
    ASSERT_TRUE(QDir().mkdir(lockFile));
    // The message names the folder, the lock file and the system's reason, in that order. Its
    // default button is the second one, No, so ending the program is what a hasty Return chooses;
    // the script answers the same.
    kbtest::Dialogs().ExpectMessageBox(SKassenbuchNichtGesperrt.arg(QDir::toNativeSeparators(book.TableDir()),
                                                                    FolderLockFileName(), FileErrorText(EISDIR)),
                                       QStringLiteral("Orvia Kontoria Kassenbuch"),
                                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, IDNO);
    TStartup startup(book.AppDir());
    // A start that goes on fails here rather than waiting for ever.
    startup.WaitForSplash = [] {
        ADD_FAILURE() << "no wait for the splash";
        kbtest::Clock().Advance(3000);
    };
    EXPECT_FALSE(startup.Start());
    EXPECT_EQ(startup.ExitCode(), ExitFolderNotLocked);
    EXPECT_EQ(startup.MainWindow(), nullptr);
    EXPECT_EQ(frmSplashScreen, nullptr);
}

// Whatever raises during the start is shown in German with the application's title, and the start ends with an
// error code: nothing escapes to abort the program.
TEST(StartupWithoutTables, AnErrorDuringTheStartIsShownAndEndsTheProgram)
{
    struct Case
    {
        const char *name;
        // Installed as the wait for the splash, so the exception comes out of the middle of Start,
        // after the main window has been shown, and has to be caught there.
        std::function<void()> raise;
        // The text as the user reads it, which differs from the exception's own: the database
        // error gains a full stop, and the library's text is put in brackets behind a German
        // sentence.
        QString shown;
    };
    const Case cases[] = {
        {"the program's own exception", [] { throw EDatabaseError(QStringLiteral("Die Tabelle ist gesperrt")); },
         QStringLiteral("Die Tabelle ist gesperrt.")},
        {"the standard library's exception, told in German", [] { throw std::out_of_range("vector::at"); },
         QStringLiteral("Interner Fehler des Programms (vector::at)")},
        {"memory exhausted", [] { throw std::bad_alloc(); }, QStringLiteral("Der Arbeitsspeicher reicht nicht aus.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCashBook book;
        book.AddStandardBookings();
        kbtest::Dialogs().ExpectMessageBox(c.shown, QStringLiteral("Orvia Kontoria Kassenbuch"), MB_OK | MB_ICONSTOP,
                                           IDOK);
        {
            // The inner block destroys the start before the events it left are processed, while
            // the book of this case is still there.
            TStartup startup(book.AppDir());
            startup.WaitForSplash = c.raise;
            EXPECT_FALSE(startup.Start());
            EXPECT_EQ(startup.ExitCode(), ExitStartFailed);
            EXPECT_EQ(frmSplashScreen, nullptr) << "the splash is gone with the start";
        }
        // No scripted message may be left over: this shows that the box really appeared and that
        // the next case begins with an empty script.
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
        Application->ProcessMessages();
    }
}

// A message of the start (the recalculation meeting a stored amount the program cannot hold) may be answered before or
// after the splash timer has enabled the main window: either way the window takes input afterwards.
TEST(StartupWithoutTables, TheMainWindowTakesInputHoweverLateAStartMessageIsAnswered)
{
    // Answers every message with OK once the reader has spent ReadingMs on it, the clock going on meanwhile.
    class TSlowReader : public IMessageDialogService
    {
    public:
        explicit TSlowReader(Cardinal readingMs) : FReadingMs(readingMs) {}
        int MessageDlg(const QString &msg, TMsgDlgType, TMsgDlgButtons, int) override
        {
            Read(msg);
            return mrOk;
        }
        void ShowMessage(const QString &msg) override { Read(msg); }
        int MessageBox(const QString &text, const QString &, int) override
        {
            Read(text);
            return IDOK;
        }
        QStringList Texts;
        // Taken at the first message only, since later ones come after more time has passed; it
        // stays unset if no message was shown.
        std::optional<bool> SplashDoneWhenAnswered;

    private:
        // Moves the clock while the message is still open, so the splash timer can fire behind it,
        // and looks at the splash only then. Reading for 0 ms leaves the splash unfinished,
        // reading for 5000 ms passes its 3000 ms. A splash that is already gone counts as
        // finished, and it is tested first because the pointer is then null.
        void Read(const QString &text)
        {
            Texts << text;
            kbtest::Clock().Advance(FReadingMs);
            if (!SplashDoneWhenAnswered)
                SplashDoneWhenAnswered = frmSplashScreen == nullptr || frmSplashScreen->Fertig();
        }
        Cardinal FReadingMs;
    };
    struct Case
    {
        const char *name;
        Cardinal readingMs;
        bool splashDone; // the splash timer had enabled the window and finished before the answer
    };
    const Case cases[] = {
        {"answered at once", 0, false},
        {"answered after the splash time", 5000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // These tests have no fixture to reset the globals, so each case does it itself before its
        // book is made.
        SetMonthState(QString(), false, 0, 0, 0);
        TCashBook book;
        book.AddStandardBookings();
        // Far beyond the money type: the recalculation at the first activation stops with a message.
        ExecuteOnTableFile(book.TableDir(), QStringLiteral("Kasse.DB"),
                           {QStringLiteral("UPDATE Kasse SET KS_Eingang = 1e20 WHERE KS_LfdNr = "
                                           "(SELECT MAX(KS_LfdNr) FROM Kasse WHERE KS_Eingang > 0)")});
        auto reader = std::make_shared<TSlowReader>(c.readingMs);
        // Returns the service installed so far, which is put back right after the start.
        const auto scripted = Services::InstallMessageDialogs(reader);
        TStartup startup(book.AppDir());
        startup.WaitForSplash = [] { kbtest::Clock().Advance(1000); };
        // The result is kept and not asserted on the spot: a failing ASSERT leaves the test at
        // once, and the slow reader would stay installed for the tests that follow.
        const bool started = startup.Start();
        Services::InstallMessageDialogs(scripted);
        ASSERT_TRUE(started);
        ASSERT_FALSE(reader->Texts.isEmpty()) << "the recalculation told the amount";
        EXPECT_EQ(reader->SplashDoneWhenAnswered, c.splashDone) << reader->Texts.join(u'|').toStdString();
        EXPECT_EQ(frmSplashScreen, nullptr);
        EXPECT_TRUE(startup.MainWindow()->Enabled());
        // The control's property and the window's state are asked separately, so that a window
        // enabled in one sense but not in the other is noticed.
        EXPECT_TRUE(IsWindowEnabled(startup.MainWindow()));
    }
}

TEST(SplashWindow, PictureVersionAndTimer)
{
    auto *splash = new TfrmSplashScreen(nullptr);
    EXPECT_EQ(splash->ClientWidth(), 400);
    EXPECT_EQ(splash->ClientHeight(), 300);
    EXPECT_EQ(splash->ExLabel2->Caption(), QStringLiteral("Version 1.1"));
    EXPECT_EQ(splash->Timer1->Interval(), 3000u);
    // Calls the handler by hand, without moving the clock. With no main window to enable it leaves
    // the splash unfinished and its timer running, so a later tick can try again.
    splash->Timer1Timer(splash);
    EXPECT_FALSE(splash->Fertig()) << "no visible main window yet: the timer goes on";
    EXPECT_TRUE(splash->Timer1->Enabled());
    kbtest::SaveScreenshot(splash, QStringLiteral("splash.png"));
    splash->Close(); // frees itself
    Application->ProcessMessages();
}

// ---- The opening-balance window on its own ----

// An empty cash book with its main window, and the opening-balance window shown and activated over it.
struct TOpeningAtStart
{
    // The data module comes first, since the main window opens its tables as it is made. Showing
    // the window and processing the messages brings about its activation, which appends the empty
    // record the tests begin with.
    TOpeningAtStart()
    {
        SetMonthState(QString(), false, 0, 0, 0);
        Module = Book.CreateModule();
        Main = new TfrmKassenEing(nullptr);
        Window = new TfrmKassenAB(nullptr);
        Window->Show();
        Application->ProcessMessages();
    }
    // Undoes the constructor in reverse: the windows go before the data module they work on. The
    // last messages run while Book still exists, because members are destroyed after this body.
    ~TOpeningAtStart()
    {
        Window->Free();
        Main->Free();
        Module.reset();
        Application->ProcessMessages();
    }
    void TypeDate(const char *date)
    {
        Window->edtDatum->SetFocus();
        // The edit already shows today's date; with all of it selected, the typed digits replace
        // it instead of being added to it.
        Window->edtDatum->SelectAll();
        TypeAtStart(Window->edtDatum, QString::fromLatin1(date));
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
    // About 511.2919, stored with all its decimals and not as 511.29. The comparison below is
    // exact, so the expected value has to come from the program's own constant, multiplied first
    // and converted to double last.
    const double c = double(1000 * KurseEuroJeDM);
    // Today is 15.03.1999, and the limit goes by the number of the year, not by the time elapsed:
    // 01.01.1993 is 1999 - 1993 = 6 years back and passes, while 31.12.1992, just a day earlier,
    // counts as 7 and is refused. In the same way 01.01.2006 counts as 7 years ahead, though it is
    // less than seven full years away.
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
        // Each case gets an empty book and a new window, so neither a stored balance nor a refused
        // record reaches the next one.
        TOpeningAtStart o;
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
            TypeAtStart(Window->DBEdit1, QString::fromLatin1(k.amount));
        }
        if (!k.message.isEmpty()) {
            // Only a text that is no date is reported as an error; the year limit and the invalid
            // amount come as information. The comparison is with the end of the message, because
            // the typed date stands in front of it.
            const bool error = k.message.endsWith(SKeinGueltigesDatum);
            kbtest::Dialogs().ExpectMessageDlg(k.message, error ? mtError : mtInformation, {mbOK}, mrOk);
        }
        Window->btnOK->ClickButton();
        if (!k.message.isEmpty()) {
            // A modal result of 0 keeps a modal window open, so the user can correct the entry.
            EXPECT_EQ(Window->ModalResult(), 0);
            EXPECT_EQ(Module->dsKasse->State(), dsInsert) << "the window stays open on its record";
            EXPECT_EQ(ReadStartupStored().Count, 0);
            // A refused case has no row to compare, and its expected balances are placeholders;
            // the unposted record goes with the window when o is destroyed.
            continue;
        }
        EXPECT_EQ(Window->ModalResult(), mrOk);
        const TStartupStored stored = ReadStartupStored();
        ASSERT_EQ(stored.Count, 1);
        EXPECT_EQ(stored.Text, QStringLiteral("Anfangsbestand"));
        EXPECT_EQ(stored.DM, k.dm);
        EXPECT_EQ(stored.EU, k.eu);
        EXPECT_EQ(stored.Whrg, QString::fromLatin1(k.whrg));
        // The opening balance takes voucher number 0 and stands on sheet 1.
        EXPECT_EQ(stored.Beleg, 0);
        EXPECT_EQ(stored.Blatt, 1);
    }
}

TEST(OpeningBalance, TheRecordIsAppendedOnceAndEscapeCancelsIt)
{
    TOpeningAtStart o;
    TfrmKassenAB *Window = o.Window;
    TDataModule2 *Module = o.Module.get();
    EXPECT_EQ(Module->dsKasse->State(), dsInsert);
    EXPECT_EQ(Window->edtDatum->Text(), QStringLiteral("15.03.1999")) << "today while the field is empty";
    Window->DBEdit1->SetFocus();
    TypeAtStart(Window->DBEdit1, QStringLiteral("12"));
    // Coming back from a modal window activates the window again; that must not append a second record.
    Window->OnActivate(Window);
    // A second append would have brought an empty record into the edit, so the typed 12 still
    // standing there shows that the first one was kept.
    EXPECT_EQ(Window->DBEdit1->Text(), QStringLiteral("12"));
    TypeKey(Window, Qt::Key_Escape);
    EXPECT_EQ(Window->ModalResult(), mrCancel);
    // Back in dsBrowse, the appended record has been dropped and not posted, and the table stays
    // empty.
    EXPECT_EQ(Module->dsKasse->State(), dsBrowse);
    EXPECT_EQ(ReadStartupStored().Count, 0);
}

// ---- First-run set-up ----

TEST(FirstRun, CreatesSettingsDirectoryAndEmptyTablesButNeverOverwrites)
{
    QTemporaryDir home;
    // An unset variable also reads as empty here. Putting the empty value back at the end does no
    // harm, because the base directory rules treat an empty XDG_DATA_HOME like an unset one.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral(".local/share")).toLocal8Bit());
    const QString program = QDir(home.path()).filePath(QStringLiteral("programm"));
    QDir().mkpath(program);
    const QString data = DefaultDataDirectory();
    EXPECT_EQ(data, QDir(home.path()).filePath(QStringLiteral(".local/share/Kassenbuch")));

    const TFirstRunReport first = PrepareFirstRun(program, data);
    EXPECT_EQ(first.Created.size(), 4) << first.Created.join(u',').toStdString();
    const TIniFile ini(first.SettingsFile);
    // This entry ties the two directories together: the data module below is given only the
    // program directory and finds the tables through it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("DBEngine"), QStringLiteral("Kasse"), {}), data);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Kassenbuch"), QStringLiteral("MwSt"), {}), QStringLiteral("19"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Kassenbuch"), QStringLiteral("Waehrung"), {}), QStringLiteral("EUR"));
    {
        // The program opens what was made: an empty cash book.
        TDataModule2 module(nullptr, program);
        // The module lives in a block of its own, so its tables are closed before the next step
        // writes to the table file directly.
        EXPECT_TRUE(module.DatabaseFound());
        module.dsKasse->Open();
        EXPECT_TRUE(module.dsKasse->IsEmpty());
        EXPECT_EQ(module.MwStSatz, 19.0f);
    }

    // A second run, a changed settings file and a table with data: nothing is touched.
    ExecuteOnTableFile(data, QStringLiteral("BText.db"),
                       {QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Porto', 0, 'A')")});
    QFile settings(first.SettingsFile);
    // Appending keeps what the set-up wrote and adds a line it would never write itself; a
    // settings file made anew would lose that line.
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write("; eigene Zeile\n");
    settings.close();
    const auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Whole files are compared byte by byte, so even a rewrite with the same values in another
    // layout would be noticed.
    const QByteArray iniBefore = bytes(first.SettingsFile);
    const QByteArray textsBefore = bytes(QDir(data).filePath(QStringLiteral("BText.db")));
    const TFirstRunReport second = PrepareFirstRun(program, data);
    EXPECT_TRUE(second.Created.isEmpty());
    EXPECT_EQ(bytes(first.SettingsFile), iniBefore);
    EXPECT_EQ(bytes(QDir(data).filePath(QStringLiteral("BText.db"))), textsBefore);

    // Only the missing table is made again.
    QFile::remove(QDir(data).filePath(QStringLiteral("Kasse.DB")));
    // The list has to hold exactly the path of the removed table: the settings, the directory and
    // the booking texts are already there and are not reported again.
    EXPECT_EQ(PrepareFirstRun(program, data).Created, QStringList{QDir(data).filePath(QStringLiteral("Kasse.DB"))});
    EXPECT_EQ(bytes(QDir(data).filePath(QStringLiteral("BText.db"))), textsBefore);

    // Settings naming another directory are the user's: no tables are made anywhere.
    const QString elsewhere = QDir(home.path()).filePath(QStringLiteral("woanders"));
    const QString other = QDir(home.path()).filePath(QStringLiteral("zweites"));
    QDir().mkpath(other);
    // The temporary object ends with this statement, and the entry has to be in the file by then,
    // since the set-up reads the file afresh.
    TIniFile(QDir(other).filePath(QStringLiteral("Tresoria.ini")))
        .WriteString(QStringLiteral("DBEngine"), QStringLiteral("Kasse"), elsewhere);
    EXPECT_TRUE(PrepareFirstRun(other, data).Created.isEmpty());
    // An empty report alone would not show that nothing was made, so the directory named in the
    // settings is looked for as well.
    EXPECT_FALSE(QDir(elsewhere).exists());
    qputenv("XDG_DATA_HOME", oldData);
}

} // namespace
