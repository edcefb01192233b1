// The replaceable services: routing to the installed one, the dialog responder's checks, the test clock
// and its timers, and the random source.
#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestServices.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Expectations form a queue: a dialog call is compared with the oldest one and, when it matches,
// uses it up and gets its scripted answer. The calls below must therefore come in the order of the
// script.
TEST(MessageDialogs, ScriptedAnswersInOrder)
{
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Buchung löschen?"), mtConfirmation, {mbYes, mbNo}, mrYes);
    kbtest::Dialogs().ExpectShowMessage(QStringLiteral("Gelöscht"));
    kbtest::Dialogs().ExpectMessageBox(QStringLiteral("Beenden?"), QStringLiteral("Kasse"), MB_YESNO | MB_ICONQUESTION,
                                       IDNO);
    EXPECT_EQ(MessageDlg(QStringLiteral("Buchung löschen?"), mtConfirmation, {mbYes, mbNo}, 0), mrYes);
    ShowMessage(QStringLiteral("Gelöscht"));
    EXPECT_EQ(MessageBox(QStringLiteral("Beenden?"), QStringLiteral("Kasse"), MB_YESNO | MB_ICONQUESTION), IDNO);
    // Nothing pending means that all three expectations were used up. The list of shown dialogs is
    // kept apart from the queue and still holds them.
    EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    ASSERT_EQ(kbtest::Dialogs().Shown().size(), 3u);
    EXPECT_TRUE(kbtest::Dialogs().TakeFailures().isEmpty());
}

// The calls go straight to a local responder, so the failures provoked here do not land in the
// shared one that the environment checks after a test.
TEST(MessageDialogs, SurprisesAndLeftoversAreFailures)
{
    TScriptedMessageDialogs dialogs;
    // nothing expected: recorded, answered with Cancel
    EXPECT_EQ(dialogs.MessageDlg(QStringLiteral("Fehler"), mtError, {mbOK}, 0), mrCancel);
    // wrong buttons: the expectation stays for the dialog it describes
    dialogs.ExpectMessageDlg(QStringLiteral("Frage"), mtConfirmation, {mbYes, mbNo}, mrYes);
    // The extra mbCancel makes this a different dialog from the expected one. The caller gets
    // mrCancel instead of the scripted mrYes, and the expectation stays at the head of the queue.
    EXPECT_EQ(dialogs.MessageDlg(QStringLiteral("Frage"), mtConfirmation, {mbYes, mbNo, mbCancel}, 0), mrCancel);
    // This call meets the same waiting expectation and fails as well. A message box answers with
    // IDCANCEL, even though MB_OK offers no such button.
    EXPECT_EQ(dialogs.MessageBox(QStringLiteral("x"), QString(), MB_OK), IDCANCEL);
    const QStringList failures = dialogs.TakeFailures();
    // Three calls failed as they were made, and taking the failures adds the expectation that was
    // never met: 3 + 1 = 4, with the leftover last.
    ASSERT_EQ(failures.size(), 4);
    EXPECT_EQ(failures[0], QStringLiteral("unexpected dialog: MessageDlg(\"Fehler\", mtError, [mbOK])"));
    EXPECT_EQ(failures[1], QStringLiteral("dialog MessageDlg(\"Frage\", mtConfirmation, [mbYes, mbNo, mbCancel]) where "
                                          "MessageDlg(\"Frage\", mtConfirmation, [mbYes, mbNo]) was expected"));
    EXPECT_TRUE(failures[3].startsWith(QStringLiteral("expected dialog never shown: MessageDlg(\"Frage\"")));
    // Taking the failures also clears them along with the leftover expectation, so nothing is
    // reported twice.
    EXPECT_TRUE(dialogs.TakeFailures().isEmpty());
}

TEST(MessageDialogs, TheEnvironmentFailsATestThatForgetsADialog)
{
    // What the listener reports after a test, checked here directly so that this test itself passes.
    kbtest::Dialogs().ExpectShowMessage(QStringLiteral("kommt nie"));
    // This call also empties the shared responder. Without it the forgotten dialog would still be
    // there when the listener looks, and this test would fail.
    EXPECT_EQ(kbtest::Dialogs().TakeFailures(),
              QStringList{QStringLiteral("expected dialog never shown: ShowMessage(\"kommt nie\")")});
}

// The wall clock and the tick count move together. From 10:00:00, 2500 ms lead to 10:00:02.5, and
// the format cuts the half second off instead of rounding it to 03.
TEST(TestClock, StartsAtTheFixedMomentEveryTest)
{
    EXPECT_EQ(Now(), kbtest::DefaultTestNow());
    EXPECT_EQ(GetTickCount(), 0u);
    kbtest::Clock().Advance(2500);
    EXPECT_EQ(GetTickCount(), 2500u);
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), Now()), QStringLiteral("15.03.1999 10:00:02"));
}

// Advance stops at each due time on its way, so a callback reads the moment at which it was due
// and not the end of the jump. Otherwise all entries of the second step would read 300.
TEST(TestClock, TimersFireInTimeOrderOncePerElapsedInterval)
{
    std::vector<QString> log;
    const int fast = StartTimer(100, [&] { log.push_back(QStringLiteral("fast@%1").arg(GetTickCount())); });
    StartTimer(250, [&] { log.push_back(QStringLiteral("slow@%1").arg(GetTickCount())); });
    kbtest::Clock().Advance(99);
    EXPECT_TRUE(log.empty());
    // 99 + 201 = 300: the fast timer is due at 100, 200 and 300, the slow one at 250 and next at
    // 500. The order of the log follows these times, not the order in which the timers were
    // started.
    kbtest::Clock().Advance(201);
    EXPECT_EQ(log, (std::vector<QString>{"fast@100", "fast@200", "slow@250", "fast@300"}));
    log.clear();
    StopTimer(fast);
    StopTimer(fast); // a second stop is harmless
    // From 300 to 600 only the slow timer is left. It keeps counting from its last due time, 250 +
    // 250 = 500, and is next due at 750.
    kbtest::Clock().Advance(300);
    EXPECT_EQ(log, (std::vector<QString>{"slow@500"}));
}

TEST(TestClock, CallbacksMayStopAndStartTimers)
{
    int ticks = 0;
    int id = 0;
    // The callback captures id by reference because StartTimer returns the number only after the
    // lambda was made. It stops its own timer while running, at 30, after ticks at 10 and 20.
    id = StartTimer(10, [&] {
        if (++ticks == 3)
            StopTimer(id);
    });
    int later = 0;
    StartTimer(1000, [&] { StartTimer(20, [&] { ++later; }); });
    // One single jump must also serve the timer that is started on the way. Its third tick would
    // be due at 1060, beyond 1045, and the outer timer does not come round again before 2000.
    kbtest::Clock().Advance(1045);
    EXPECT_EQ(ticks, 3);
    // started at 1000 by the other timer: due at 1020 and 1040
    EXPECT_EQ(later, 2);
}

// An interval of 0 is raised to USER_TIMER_MINIMUM, so three times that span gives exactly three
// ticks.
TEST(TestClock, ZeroIntervalRunsAtTheMinimum)
{
    int ticks = 0;
    StartTimer(0, [&] { ++ticks; });
    kbtest::Clock().Advance(USER_TIMER_MINIMUM * 3);
    EXPECT_EQ(ticks, 3);
}

// The same seed must give the same sequence, and Random(6) stays within 0 to 5. The seed is set
// again before the second loop because the draws move the generator on.
TEST(RandomSource, SeededSequencesRepeatAndStayInRange)
{
    SetRandSeed(42);
    std::vector<Integer> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random(6));
    SetRandSeed(42);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random(6), first[size_t(i)]);
    }
    for (Integer v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 6);
    }
    // The class library's generator from seed 0: 0 * 134775813 + 1 = 1, so Random(2^31) gives 0.
    SetRandSeed(0);
    EXPECT_EQ(Random(0x7FFFFFFF), 0);
    // No number is at least 0 and below 0, so an empty range is answered with 0.
    EXPECT_EQ(Random(0), 0);
    for (int i = 0; i < 50; ++i) {
        // The bounds may come in either order. The lower one is included and the upper one is not,
        // which leaves 5 to 9 here.
        const Integer v = RandomRange(10, 5);
        EXPECT_TRUE(v >= 5 && v < 10) << v;
    }
    // Queued values replace the generated ones in order. Random returns 4 as it is, while
    // RandomRange adds its lower bound to the draw: 10 + 2 = 12.
    kbtest::RandomSource().Queue({4, 2});
    EXPECT_EQ(Random(100), 4);
    EXPECT_EQ(RandomRange(10, 20), 12);
}

TEST(RandomSource, RealRandomizeSeedsFromTheTimeOfDay)
{
    // A seed from the time since the program started would repeat on every start.
    Services::InstallRandom(nullptr);
    // With the real source back in place, Randomize reads the test clock, which stands at
    // 10:00:00: 10 * 3600 * 1000 = 36000000 milliseconds since midnight. One millisecond later the
    // seed is one higher.
    Randomize();
    EXPECT_EQ(Services::RandomSource().Seed(), 10 * 3600 * 1000);
    kbtest::Clock().Advance(1);
    Randomize();
    EXPECT_EQ(Services::RandomSource().Seed(), 10 * 3600 * 1000 + 1);
}

TEST(FileDialogs, ScriptedChoicesAndRecordedRequests)
{
    // Answers are used in the order given, one per dialog. The first accepts a save with a file
    // name and filter 2, the second turns the folder dialog down.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, QStringLiteral("/tmp/export.txt"), 2, {}});
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdFolder, false, {}, 0, {}});
    TFileDialogRequest request;
    request.Filter = QStringLiteral("Text|*.txt|Alle|*.*");
    request.DefaultExt = QStringLiteral("txt");
    EXPECT_TRUE(SaveFileNameDialog(request));
    EXPECT_EQ(request.FileName, QStringLiteral("/tmp/export.txt"));
    EXPECT_EQ(request.FilterIndex, 2);
    QString folder = QStringLiteral("/start");
    EXPECT_FALSE(BrowseForFolderDialog(QStringLiteral("Sicherung"), folder));
    // A cancelled dialog must leave the caller's variable alone, so the folder still has its
    // starting value.
    EXPECT_EQ(folder, QStringLiteral("/start"));
    // A request is recorded whether it was accepted or cancelled. File dialogs fill the Request
    // part of the entry, folder dialogs the Folder part.
    ASSERT_EQ(kbtest::FileDialogs().Requests().size(), 2u);
    EXPECT_EQ(kbtest::FileDialogs().Requests()[0].Request.DefaultExt, QStringLiteral("txt"));
    EXPECT_EQ(kbtest::FileDialogs().Requests()[1].Folder.Caption, QStringLiteral("Sicherung"));
}

TEST(Processes, RecordedNotStarted)
{
    EXPECT_TRUE(StartProcess(QStringLiteral("Kurso99.exe"), {QStringLiteral("/x")}));
    // Calls succeed until a result is set. The failing help call is still recorded, which is why
    // two calls are counted below.
    kbtest::Processes().SetResult(false);
    EXPECT_FALSE(HelpContext(QStringLiteral("kasse.hlp"), 4));
    ASSERT_EQ(kbtest::Processes().Calls().size(), 2u);
    EXPECT_EQ(kbtest::Processes().Calls()[0].Target, QStringLiteral("Kurso99.exe"));
    EXPECT_EQ(kbtest::Processes().Calls()[1].Context, 4);
}

TEST(Processes, RealHelpOpensAnExistingHelpFileOnly)
{
    // Without a scripted help service the real one runs; it opens documents through the (recording)
    // process service.
    Services::InstallHelp(nullptr);
    QTemporaryDir dir;
    const QString helpFile = dir.path() + QStringLiteral("/Tresoria.hlp");
    // The file does not exist yet, so help is refused before anything reaches the process service.
    // The same call succeeds once the file is there, even though it is empty.
    EXPECT_FALSE(HelpContext(helpFile, 1));
    QFile file(helpFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(HelpContext(helpFile, 1));
    EXPECT_TRUE(HelpContents(helpFile));
    EXPECT_FALSE(HelpOnHelp());
    EXPECT_FALSE(HelpContext(QString(), 1));
    // Of the six help calls only the two that return true open something. HelpOnHelp and an empty
    // file name are refused without a recorded call.
    ASSERT_EQ(kbtest::Processes().Calls().size(), 2u);
    EXPECT_EQ(kbtest::Processes().Calls()[0].What, QStringLiteral("open"));
    EXPECT_EQ(kbtest::Processes().Calls()[0].Target, helpFile);
}

TEST(Services, InstallReturnsThePreviousService)
{
    auto mine = std::make_shared<TTestClock>(EncodeDate(2001, 1, 1));
    // Installing a clock takes effect at once for Date and hands back the one it replaced. The
    // caller has to keep that pointer to put the old clock back, as done below.
    auto previous = Services::InstallClock(mine);
    EXPECT_EQ(Date(), EncodeDate(2001, 1, 1));
    Services::InstallClock(previous);
    EXPECT_EQ(Date(), EncodeDate(1999, 3, 15));
}

} // namespace
