// The main window's menus and the commands that open other windows, the help, the euro calculator and the web
// page, driven as the user drives them; the help pages of the program shown in the help window.
#include "platform/controls/Screen.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/About.h"
#include "app/core/BuchText.h"
#include "app/reports/Einlesen.h"
#include "app/reports/Exportieren.h"
#include "app/reports/Sichern.h"

#include "platform/controls/HelpWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace apptest;
using namespace controltest;

namespace {

// Each test gets a running main window from the base fixture plus a named help file, because the
// help commands pass that name on as their target. The name is held by the global Application
// object, so TearDown clears it again and it does not carry over into later tests.
class Menus : public MainWindowRun
{
protected:
    void SetUp() override
    {
        MainWindowRun::SetUp();
        Application->SetHelpFile(QStringLiteral("Tresoria.hlp"));
    }
    void TearDown() override
    {
        Application->SetHelpFile(QString());
        MainWindowRun::TearDown();
    }

    // Runs Command, which shows a window modally; Answer gets that window while it shows and closes it.
    template <class TWindow> bool OpensModally(TMenuItem *item, std::function<void(TWindow *)> answer)
    {
        // The item is clicked through the general overload below, so menu items and plain buttons
        // share one way of waiting for the modal window.
        return OpensModally<TWindow>([item] { item->Click(); }, std::move(answer));
    }
    // Returns true if a TWindow was the active form when the timer fired. The answer has to close
    // the window, since a modal command does not return before that.
    template <class TWindow> bool OpensModally(std::function<void()> command, std::function<void(TWindow *)> answer)
    {
        bool shown = false;
        // The timer is queued before the command runs, because a modal command blocks in its own
        // event loop and the test gets no other chance to act. The shot fires inside that loop,
        // when the new window is already the active form.
        QTimer::singleShot(0, [&] {
            auto *window = dynamic_cast<TWindow *>(Screen->ActiveForm());
            // If the command opened nothing or another kind of window, the cast gives null; the
            // answer is then skipped and the caller gets false.
            shown = window != nullptr;
            if (window) {
                EXPECT_EQ(window->Owner(), Window);
                answer(window);
            }
        });
        command();
        // When the command opened no window, the timer is still waiting. It has to fire here,
        // because its lambda refers to locals of this call that are gone after the return.
        Application->ProcessMessages();
        return shown;
    }

    // Puts the main window into input mode by starting a new booking. The enabled save button is
    // the sign that it worked. A failing ASSERT in a helper leaves the helper, not the test that
    // called it.
    void StartInput()
    {
        Window->btnNeu->ClickButton();
        Application->ProcessMessages();
        ASSERT_TRUE(Window->btnSpeichern->Enabled());
    }
};

// Names, captions and order are compared item by item, hidden items included, so a moved, renamed
// or added entry shows up here.
TEST_F(Menus, TheMenuTable)
{
    struct Row
    {
        TMenuItem *parent;
        const char *name;
        const char *caption;
    };
    const Row rows[] = {
        {Window->Datei1, "Export1", "&Export"},
        {Window->Datei1, "N1", "-"},
        {Window->Datei1, "Backup1", "&Sicherung erstellen"},
        {Window->Datei1, "Sicherungeinlesen1", "S&icherung einlesen"},
        {Window->Datei1, "N2", "-"},
        {Window->Datei1, "Zufallsbuchungen1", "&Zufallsbuchungen"},
        {Window->Datei1, "Beenden1", "&Beenden"},
        {Window->Extras1, "Eurorechner1", "&Eurorechner..."},
        {Window->Extras1, "N3", "-"},
        {Window->Extras1, "WebService1", "&Web-Service..."},
        {Window->Hilfe1, "Inhalt1", "&Inhalt"},
        {Window->Hilfe1, "Hilfebenutzen1", "&Hilfe benutzen"},
        {Window->Hilfe1, "Info1", "I&nfo"},
    };
    ASSERT_EQ(Window->MainMenu1->Items()->Count(), 3);
    EXPECT_EQ(Window->MainMenu1->Items()->Items(0)->Caption(), QStringLiteral("&Datei"));
    EXPECT_EQ(Window->MainMenu1->Items()->Items(1)->Caption(), QStringLiteral("&Extras"));
    EXPECT_EQ(Window->MainMenu1->Items()->Items(2)->Caption(), QStringLiteral("&Hilfe"));
    // Holds the next index for each parent menu. A missing key starts at 0, so the first row of
    // each menu reads item 0, and the rows of one menu must stand in the order of its items.
    std::map<TMenuItem *, int> next;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TMenuItem *item = row.parent->Items(next[row.parent]++);
        EXPECT_EQ(item->Name(), QString::fromLatin1(row.name));
        EXPECT_EQ(item->Caption(), QString::fromUtf8(row.caption));
    }
    // After the loop each index equals the number of rows for that menu, for example 7 for Datei1.
    // Comparing it with Count catches items at the end that the table does not know.
    for (const auto &[parent, count] : next)
        EXPECT_EQ(parent->Count(), count);
    EXPECT_FALSE(Window->Zufallsbuchungen1->Visible()) << "only in test mode";
}

// Starts the same window with its own settings lines. Betatest=1 is the one the test below depends
// on; the lines go in through the constructor because the base fixture needs them before the
// window is built.
class MenusInTestMode : public MainWindowRun
{
protected:
    MenusInTestMode()
        : MainWindowRun({"[DBEngine]", "Kasse=%DIR%", "[Kassenbuch]", "MwSt=16", "Waehrung=DM", "Betatest=1"})
    {
    }
};

TEST_F(MenusInTestMode, RandomBookingsAreOffered)
{
    EXPECT_TRUE(Window->Zufallsbuchungen1->Visible());
}

TEST_F(Menus, BackupAndRestoreOpenTheirWindowsButNotDuringAnInputExportAlways)
{
    EXPECT_TRUE(OpensModally<TfrmSichern>(Window->Backup1, [](TfrmSichern *w) {
        EXPECT_FALSE(w->SpeedBar1->Options().Contains(sbAllowDrag));
        kbtest::SaveScreenshot(w, QStringLiteral("sichern"));
        TypeKey(w, Qt::Key_Escape);
    }));
    EXPECT_TRUE(OpensModally<TfrmSicherungEinlesen>(Window->Sicherungeinlesen1, [](TfrmSicherungEinlesen *w) {
        EXPECT_FALSE(w->SpeedBar1->Options().Contains(sbAllowDrag));
        kbtest::SaveScreenshot(w, QStringLiteral("einlesen"));
        TypeKey(w, Qt::Key_Escape);
    }));

    // From here on a booking is open. Export must still open its window, while backup and restore
    // must answer with a message instead.
    StartInput();
    EXPECT_TRUE(OpensModally<TfrmExport>(Window->Export1, [](TfrmExport *w) { TypeKey(w, Qt::Key_Escape); }));
    // The answer is scripted before the click, because the message comes up while the click is
    // still running.
    kbtest::Dialogs().ExpectMessageDlg(SBeendenSieZuerst, mtInformation, {mbOK}, mrOk);
    // The answer that closes the window is not expected to run. It is there so that a window
    // opened by mistake is closed and the test fails instead of waiting in the modal loop.
    EXPECT_FALSE(OpensModally<TfrmSichern>(Window->Backup1, [](TfrmSichern *w) { w->Close(); }));
    kbtest::Dialogs().ExpectMessageDlg(SBeendenSieZuerst, mtInformation, {mbOK}, mrOk);
    EXPECT_FALSE(
        OpensModally<TfrmSicherungEinlesen>(Window->Sicherungeinlesen1, [](TfrmSicherungEinlesen *w) { w->Close(); }));
    Window->btnAbbruch->ClickButton();
}

TEST_F(Menus, InfoShowsTheAboutWindowAndBeendenCloses)
{
    // Both windows are closed by their own OK button here, so the test also covers that the button
    // ends the modal state.
    EXPECT_TRUE(OpensModally<TfrmAbout>(Window->Info1, [](TfrmAbout *w) { w->btnOk->ClickButton(); }));
    EXPECT_TRUE(OpensModally<TfrmBuchText>([this] { Window->btnBuchText->ClickButton(); },
                                           [](TfrmBuchText *w) { w->btnOK->ClickButton(); }));
    EXPECT_EQ(frmBuchText, nullptr) << "freed as soon as it closed";

    // Beenden is tried twice: during an input it must give the message and leave the window open,
    // and after the cancel it must close it without a message.
    StartInput();
    kbtest::Dialogs().ExpectMessageDlg(SBeendenSieZuerst, mtInformation, {mbOK}, mrOk);
    Window->Beenden1->Click();
    Application->ProcessMessages();
    EXPECT_TRUE(Window->Visible());
    Window->btnAbbruch->ClickButton();
    Window->Beenden1->Click();
    Application->ProcessMessages();
    EXPECT_FALSE(Window->Visible());
}

// The euro calculator is not part of the cash book: when it is missing or does not start, the message names it
// with its path, so the user knows what to install where.
TEST_F(Menus, TheEuroCalculatorIsStartedByItsWholePathOnlyWhenItIsThere)
{
    // The path is built from the program directory of the test's cash book, where no such file
    // exists yet, so the first click meets the missing program.
    const QString calculator = QDir(Book.AppDir()).filePath(QStringLiteral("Kurso99.exe"));
    // Turns the outcome of a click into text. A click that raises nothing gives "no error", so a
    // missing exception fails as a readable difference between two strings.
    const auto messageOfClick = [&]() -> QString {
        try {
            Window->Eurorechner1->Click();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(messageOfClick(),
              QStringLiteral("Fehler in CreateProcess: Das Programm \"%1\" ist nicht vorhanden.").arg(calculator));
    // The missing file is noticed before any start is attempted, so nothing has been recorded.
    EXPECT_TRUE(kbtest::Processes().Calls().empty());

    // An empty file is enough, because the start is recorded by the test's process service. The
    // temporary QFile closes the file at the end of the statement, before the click looks for it.
    QFile(calculator).open(QIODevice::WriteOnly);
    Window->Eurorechner1->Click();
    ASSERT_EQ(kbtest::Processes().Calls().size(), 1u);
    const auto &call = kbtest::Processes().Calls().front();
    EXPECT_EQ(call.What, QStringLiteral("process"));
    EXPECT_EQ(call.Target, calculator);
    EXPECT_TRUE(call.Arguments.isEmpty());

    // A program that is there but does not start is named the same way.
    kbtest::Processes().SetResult(false);
    // The file still exists, so the different wording shows that the message comes from the failed
    // start and not from the check for the file.
    EXPECT_EQ(messageOfClick(),
              QStringLiteral("Fehler in CreateProcess: Das Programm \"%1\" lässt sich nicht starten.").arg(calculator));
}

TEST_F(Menus, WebServiceAndHelpRows)
{
    struct Row
    {
        const char *name;
        std::function<void()> command;
        const char *what;
        QString target;
        int context;
    };
    // Each row pairs a command with the call it must leave behind. The speed bar button asks for
    // context 1, the contents entry has context 0, and help on help names no help file at all.
    const Row rows[] = {
        {"Web-Service", [&] { Window->WebService1->Click(); }, "open", SWebSeite, 0},
        {"Hilfe of the speed bar", [&] { Window->btnHilfe->ClickButton(); }, "context", "Tresoria.hlp", 1},
        {"Inhalt", [&] { Window->Inhalt1->Click(); }, "contents", "Tresoria.hlp", 0},
        {"Hilfe benutzen", [&] { Window->Hilfebenutzen1->Click(); }, "helponhelp", "", 0},
    };
    EXPECT_TRUE(SWebSeite.startsWith(QStringLiteral("https://")));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The record is emptied for each row, so the size check below proves that one command made
        // exactly one call and that front() belongs to it.
        kbtest::Processes().Reset();
        row.command();
        Application->ProcessMessages();
        ASSERT_EQ(kbtest::Processes().Calls().size(), 1u);
        const auto &call = kbtest::Processes().Calls().front();
        EXPECT_EQ(call.What, QString::fromLatin1(row.what));
        EXPECT_EQ(call.Target, row.target);
        EXPECT_EQ(call.Context, row.context);
    }
}

TEST_F(Menus, TheProgramsHelpPagesShowInTheHelpWindow)
{
    // The real help window takes the place of the installed help service, so pages are loaded and
    // can be read back. The previous service is kept to be put back at the end.
    auto service = std::make_shared<THelpWindowService>();
    auto previous = Services::InstallHelp(service);
    struct Row
    {
        int context;
        const char *title;
    };
    const Row rows[] = {{1, "Das Hauptfenster"},
                        {2, "Grafische Auswertung: Auswahl"},
                        {3, "Grafische Auswertung: das Diagramm"},
                        {4, "Drucken"},
                        {5, "Buchungstexte"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.context);
        // The page has to be found before its title is read, since the window would otherwise
        // still show the page of the row before.
        ASSERT_TRUE(Application->HelpContext(row.context));
        EXPECT_EQ(service->Window()->View->DocumentTitle(), QString::fromUtf8(row.title));
    }
    Window->Inhalt1->Click();
    EXPECT_EQ(service->Window()->View->Source(), QStringLiteral(":/help/tresoria/inhalt.html"));
    Window->Hilfebenutzen1->Click();
    EXPECT_EQ(service->Window()->View->DocumentTitle(), QStringLiteral("Hilfe benutzen"));
    Window->btnHilfe->ClickButton();
    EXPECT_EQ(service->Window()->View->Source(), QStringLiteral(":/help/tresoria/kontext1.html"));
    kbtest::SaveScreenshot(service->Window(), QStringLiteral("help_context1"));
    // The window is freed while the local pointer still holds its service; after that the previous
    // service is installed again for the tests that follow.
    service->Window()->Free();
    Services::InstallHelp(previous);
}

// What the user sees when a menu opens: its visible items in order, separators as lines, the item shown only in
// test mode left out; and the menu right below its title. Each opened menu is also saved as a picture to look at.
TEST_F(Menus, EachMenuOpensBelowItsTitleWithItsVisibleItems)
{
    auto *bar = Window->Widget()->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    struct Row
    {
        const char *title;
        QStringList items;
    };
    // The table repeats the captions of the full menu without Zufallsbuchungen, which exists as an
    // item but must not be seen outside test mode.
    const Row rows[] = {
        {"&Datei", {"&Export", "-", "&Sicherung erstellen", "S&icherung einlesen", "-", "&Beenden"}},
        {"&Extras", {"&Eurorechner...", "-", "&Web-Service..."}},
        {"&Hilfe", {"&Inhalt", "&Hilfe benutzen", "I&nfo"}},
    };
    const QList<QAction *> actions = bar->actions();
    ASSERT_EQ(actions.size(), int(std::size(rows)));
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(rows[i].title);
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(rows[i].title));
        QMenu *menu = actions[i]->menu();
        ASSERT_NE(menu, nullptr);
        const QRect at = bar->actionGeometry(actions[i]);
        // popup returns at once, unlike exec, so the test can go on while the menu is open. The
        // title's rectangle is relative to the bar and has to be mapped to the screen first.
        menu->popup(bar->mapToGlobal(at.bottomLeft()));
        Application->ProcessMessages();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->geometry().topLeft(), bar->mapToGlobal(at.bottomLeft()));
        // Hidden actions are skipped and separators become "-", which gives the same notation as
        // the table.
        QStringList shown;
        for (const QAction *item : menu->actions())
            if (item->isVisible())
                shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
        EXPECT_EQ(shown, rows[i].items);

        // An open menu is a window of its own and is missing from the picture of the form. It is
        // grabbed separately and painted in at the place where it stands on the screen.
        QImage shot = kbtest::RenderControl(Window);
        QPainter painter(&shot);
        painter.drawImage(bar->mapTo(Window->Widget(), at.bottomLeft()), menu->grab().toImage());
        // Painting has to be finished before the image is saved.
        painter.end();
        shot.save(kbtest::ScreenshotPath(QStringLiteral("menu_%1").arg(i)), "PNG");
        menu->close();
        Application->ProcessMessages();
        EXPECT_FALSE(menu->isVisible());
    }
}

} // namespace
