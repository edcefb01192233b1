// Application events: the dispatch newest first and Chained, Handled for messages, help results, exceptions
// and the standard display, the application's slots after the last component, properties, and the hook on
// the application's window (settings change, the minimized icon).
#include "controls/AppEvent.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/Screen.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Lets a unique_ptr release a component through Free instead of a plain delete.
struct FreeComponent
{
    void operator()(TComponent *c) const { c->Free(); }
};
template <class T> using Owned = std::unique_ptr<T, FreeComponent>;

// The application's and the screen's slots are the process's: every test leaves them as it found them.
class AppEvents : public ::testing::Test
{
protected:
    // Runs before a test makes any component, so the slots still hold the application's own
    // handlers and not the components' dispatch.
    void SetUp() override
    {
        FActivate = Application->OnActivate;
        FDeactivate = Application->OnDeactivate;
        FException = Application->OnException;
        FIdle = Application->OnIdle;
        FHelp = Application->OnHelp;
        FHint = Application->OnHint;
        FMessage = Application->OnMessage;
        FMinimize = Application->OnMinimize;
        FRestore = Application->OnRestore;
        FShowHint = Application->OnShowHint;
        FControlChange = Screen->OnActiveControlChange;
        FFormChange = Screen->OnActiveFormChange;
        FHintPause = Application->HintPause();
    }
    // Runs after the test body has ended and its local components are gone. The last one empties
    // the slots as it goes, so restoring any earlier would lose the saved handlers again.
    void TearDown() override
    {
        Application->OnActivate = FActivate;
        Application->OnDeactivate = FDeactivate;
        Application->OnException = FException;
        Application->OnIdle = FIdle;
        Application->OnHelp = FHelp;
        Application->OnHint = FHint;
        Application->OnMessage = FMessage;
        Application->OnMinimize = FMinimize;
        Application->OnRestore = FRestore;
        Application->OnShowHint = FShowHint;
        Screen->OnActiveControlChange = FControlChange;
        Screen->OnActiveFormChange = FFormChange;
        // The hint pause is a value behind a getter and setter, not a slot, but components write
        // it through to the application, so it has to be put back as well.
        Application->SetHintPause(FHintPause);
    }

    // Components A, B, C... made in this order, each with its Chained flag.
    std::vector<Owned<TAppEvents>> Make(std::initializer_list<bool> Chained)
    {
        std::vector<Owned<TAppEvents>> list;
        for (bool chained : Chained) {
            // Made without an owner component, so nothing else frees it and the vector can release
            // it at any time.
            list.emplace_back(new TAppEvents(nullptr));
            list.back()->SetChained(chained);
        }
        return list;
    }
    // Index 0 is A, 1 is B, 2 is C, so in the logs a later letter is a newer component.
    static QString NameOf(size_t Index) { return QString(QChar(u'A' + char16_t(Index))); }
    // Assign(component, index) for each component whose entry in WithHandler is true.
    template <class F>
    static void Attach(std::vector<Owned<TAppEvents>> &List, std::initializer_list<bool> WithHandler, F Assign)
    {
        // Walks both sequences together and stops at the shorter one; components beyond the end of
        // WithHandler get no handler.
        auto handler = WithHandler.begin();
        for (size_t i = 0; i < List.size() && handler != WithHandler.end(); ++i, ++handler)
            if (*handler)
                Assign(*List[i], i);
    }

private:
    TNotifyEvent FActivate, FDeactivate, FHint, FMinimize, FRestore, FControlChange, FFormChange;
    TExceptionEvent FException;
    TIdleEvent FIdle;
    THelpEvent FHelp;
    TMessageEvent FMessage;
    TShowHintEvent FShowHint;
    Integer FHintPause = 0;
};

// A call of the application's slot goes to the newest component, then to older ones as long as
// each is chained, and after the oldest to the handler the application had before. With A and C
// chained and B not, C and B are called, and neither A nor the application's own.
TEST_F(AppEvents, NewestFirstUntilOneIsNotChained)
{
    struct Case
    {
        const char *name;
        // An initializer_list only refers to its elements. The arrays behind these live as long as
        // cases, because the rows are initialised in place; a row copied to somewhere that
        // outlives cases would dangle.
        std::initializer_list<bool> chained;
        std::initializer_list<bool> withHandler;
        QStringList expected;
    };
    // Chained counts even where there is no handler: in the fourth row B has none and is not
    // chained, so the walk ends after C without reaching A.
    const Case cases[] = {
        {"all chained: every component, then the application's own",
         {true, true, true},
         {true, true, true},
         {"C", "B", "A", "app"}},
        {"the newest not chained: only it", {true, true, false}, {true, true, true}, {"C"}},
        {"the middle one not chained", {true, false, true}, {true, true, true}, {"C", "B"}},
        {"not chained without a handler still ends the walk", {true, false, true}, {true, false, true}, {"C"}},
        {"components without handlers pass it on", {true, true}, {false, false}, {"app"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        // Set before Make, so that the first component finds it in the slot and can keep it as the
        // last link of the walk.
        Application->OnActivate = [&log](TObject *) { log << QStringLiteral("app"); };
        auto list = Make(c.chained);
        Attach(list, c.withHandler,
               [&log](TAppEvents &e, size_t i) { e.OnActivate = [&log, i](TObject *) { log << NameOf(i); }; });
        // Calls the slot directly, as the application would; the components have put their
        // dispatch there.
        Application->OnActivate(Application);
        EXPECT_EQ(log, c.expected);
    }
}

// One pair of components serves all the events. Both are chained, so every trigger has to log B
// before A, and an event that was not hooked up would leave its log short.
TEST_F(AppEvents, EveryEventReachesItsHandlers)
{
    // Declared before the components, whose handlers write to it by reference, so it outlives
    // them.
    QStringList log;
    auto list = Make({true, true});
    auto note = [&log](const QString &what) { log << what; };
    struct Event
    {
        const char *name;
        // Gives one component a handler that logs the name passed in. The inner lambdas copy that
        // name, because it is gone by the time the event fires.
        std::function<void(TAppEvents &, const QString &)> assign;
        std::function<void()> trigger;
    };
    const Event events[] = {
        {"activate", [&](TAppEvents &e, const QString &n) { e.OnActivate = [=](TObject *) { note(n); }; },
         [] { Application->OnActivate(Application); }},
        {"deactivate", [&](TAppEvents &e, const QString &n) { e.OnDeactivate = [=](TObject *) { note(n); }; },
         [] { Application->OnDeactivate(Application); }},
        {"hint", [&](TAppEvents &e, const QString &n) { e.OnHint = [=](TObject *) { note(n); }; },
         [] {
             // Two changes of the hint, to a text and back to empty, raise the event twice, hence
             // B, A, B, A. The second call also leaves no hint behind for the events that follow.
             Application->SetHint(QStringLiteral("Neu"));
             Application->SetHint(QString());
         }},
        {"minimize and restore",
         [&](TAppEvents &e, const QString &n) {
             // The two signs tell the events apart in one log, so the expected row also proves
             // that both components see the minimizing before either sees the restoring.
             e.OnMinimize = [=](TObject *) { note(n + QStringLiteral("-")); };
             e.OnRestore = [=](TObject *) { note(n + QStringLiteral("+")); };
         },
         [] {
             Application->Minimize();
             Application->Restore();
         }},
        {"idle",
         [&](TAppEvents &e, const QString &n) {
             e.OnIdle = [=](TObject *, bool &Done) {
                 note(n);
                 // Leaving Done false does not end the walk: A is still expected after B.
                 Done = false;
             };
         },
         [] { Application->Idle(); }},
        {"show hint",
         [&](TAppEvents &e, const QString &n) {
             // The colon set by the trigger comes back in the log, which shows that the hint text
             // itself is passed on to both components.
             e.OnShowHint = [=](QString &HintStr, bool &, THintInfo &) { note(n + HintStr); };
         },
         [] {
             QString text = QStringLiteral(":");
             bool canShow = true;
             THintInfo info;
             Application->OnShowHint(text, canShow, info);
         }},
        {"active control",
         [&](TAppEvents &e, const QString &n) { e.OnActiveControlChange = [=](TObject *) { note(n); }; },
         [] { Screen->OnActiveControlChange(Screen); }},
        {"active form", [&](TAppEvents &e, const QString &n) { e.OnActiveFormChange = [=](TObject *) { note(n); }; },
         [] { Screen->OnActiveFormChange(Screen); }},
    };
    // Matched to events by index alone. A new event needs its row at the same place here, since
    // the loop runs over the size of events and would otherwise read past the end.
    const QStringList expected[] = {{"B", "A"}, {"B", "A"},   {"B", "A", "B", "A"}, {"B-", "A-", "B+", "A+"},
                                    {"B", "A"}, {"B:", "A:"}, {"B", "A"},           {"B", "A"}};
    for (size_t e = 0; e < std::size(events); ++e) {
        SCOPED_TRACE(events[e].name);
        // Handlers of earlier events stay assigned to the components; only the log starts afresh.
        log.clear();
        for (size_t i = 0; i < list.size(); ++i)
            events[e].assign(*list[i], NameOf(i));
        events[e].trigger();
        EXPECT_EQ(log, expected[e]);
    }
}

// For messages a second rule joins the order: Handled set to true ends the walk even though both
// components are chained, and keeps the message from its window.
TEST_F(AppEvents, MessagesStopWhenHandled)
{
    struct Case
    {
        const char *name;
        int handledBy; // index of the component that handles, -1 none, 2 the application's own
        QStringList expected;
        bool delivered;
    };
    const Case cases[] = {
        {"nobody handles: all, then the application's own, then the window", -1, {"B", "A", "app"}, true},
        {"the newer handles: nobody else sees it", 1, {"B"}, false},
        {"the older handles: the application's own does not run", 0, {"B", "A"}, false},
        {"the application's own handles", 2, {"B", "A", "app"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        bool delivered = false;
        // Its procedure does nothing but note that something arrived. It writes to a local of this
        // round by reference, so the window is given back before the round ends.
        const HWND window = AllocateHWnd([&delivered](TMessage &) { delivered = true; });
        Application->OnMessage = [&log, &c](TMsg &, bool &Handled) {
            log << QStringLiteral("app");
            // Assigned in both directions, so the result depends on the row and not on what
            // Handled held before.
            Handled = c.handledBy == 2;
        };
        auto list = Make({true, true});
        for (int i = 0; i < 2; ++i)
            list[size_t(i)]->OnMessage = [&log, &c, i](TMsg &Msg, bool &Handled) {
                // ProcessMessages takes whatever is in the queue, so messages other than the
                // posted one are passed over without a log entry and with Handled untouched.
                if (Msg.message != WM_USER + 3)
                    return;
                log << NameOf(size_t(i));
                Handled = c.handledBy == i;
            };
        // Posted, not sent: a sent message goes straight to the window's procedure and never
        // passes through the queue, where OnMessage sees it.
        PostMessage(window, WM_USER + 3);
        Application->ProcessMessages();
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(delivered, c.delivered);
        DeallocateHWnd(window);
    }
}

// Each handler called overwrites the answer of the one before. With both chained and no handler of
// the application's own, B answers true and then A false, so the call gives false; with B not
// chained its true stands.
TEST_F(AppEvents, HelpAnswersWithTheLastHandlerCalled)
{
    struct Case
    {
        const char *name;
        bool newerChained;
        bool appHandler;
        bool expected;
    };
    const Case cases[] = {
        {"full walk: the application's own answer", true, true, true},
        {"full walk without the application's own: the last component's", true, false, false},
        {"stopped at the newer one: its answer", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        // Cleared before the components are made, so a row without appHandler leaves nothing
        // behind the oldest one.
        Application->OnHelp = nullptr;
        if (c.appHandler)
            Application->OnHelp = [&log](Word, Integer, bool &CallHelp) {
                log << QStringLiteral("app");
                // Each handler here turns CallHelp off, so that no help is opened on top of the
                // answer being tested.
                CallHelp = false;
                return true;
            };
        auto list = Make({true, c.newerChained});
        list[0]->OnHelp = [&log](Word, Integer, bool &CallHelp) {
            log << QStringLiteral("A");
            CallHelp = false;
            return false;
        };
        list[1]->OnHelp = [&log](Word, Integer Data, bool &CallHelp) {
            log << QStringLiteral("B");
            CallHelp = false;
            // True for the context 5 asked for below. A always answers false, so the result tells
            // which of the two had the last word.
            return Data == 5;
        };
        EXPECT_EQ(Application->HelpContext(5), c.expected);
    }
    // No handler anywhere: False.
    Application->OnHelp = nullptr;
    auto list = Make({true});
    bool callHelp = false;
    EXPECT_FALSE(Application->OnHelp(HELP_CONTEXT, 1, callHelp));
}

// The standard display comes only when the walk has called no handler at all. A handler that
// exists but is not reached does not count: in the second row B ends the walk without one, so A
// and the application's own stay silent and the message box appears.
TEST_F(AppEvents, ExceptionsAndTheStandardDisplay)
{
    struct Case
    {
        const char *name;
        std::initializer_list<bool> chained;
        std::initializer_list<bool> withHandler;
        bool appHandler;
        QStringList expected;
        bool displayed;
    };
    const Case cases[] = {
        {"no handler anywhere: the standard display", {true, true}, {false, false}, false, {}, true},
        {"the newest not chained and without handler: the standard display",
         {true, false},
         {true, false},
         true,
         {},
         true},
        {"an older handler took it", {true, true}, {true, false}, false, {"A"}, false},
        {"a full walk ends in the application's own", {true, true}, {true, true}, true, {"B", "A", "app"}, false},
        {"a full walk without handlers ends in the application's own", {true}, {false}, true, {"app"}, false},
        {"the newest takes it and stops", {true, false}, {true, true}, true, {"B"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        // Cleared before Make for the same reason as in the help test: what the slot holds then
        // becomes the end of the walk.
        Application->OnException = nullptr;
        if (c.appHandler)
            Application->OnException = [&log](TObject *, const std::exception &) { log << QStringLiteral("app"); };
        auto list = Make(c.chained);
        Attach(list, c.withHandler, [&log](TAppEvents &e, size_t i) {
            e.OnException = [&log, i](TObject *, const std::exception &) { log << NameOf(i); };
        });
        // Announced before the exception is raised, because the box is answered while
        // HandleException runs. The expected text ends with a full stop that the exception's
        // message lacks; the standard display adds it.
        if (c.displayed)
            kbtest::Dialogs().ExpectMessageBox(QStringLiteral("Kasse leer."), Application->Title(), MB_OK | MB_ICONSTOP,
                                               IDOK);
        try {
            throw Exception(QStringLiteral("Kasse leer"));
        } catch (...) {
            // Called inside the catch block, since the exception is not passed along: it has to be
            // the one currently being handled. The null argument is only the sender.
            Application->HandleException(nullptr);
        }
        EXPECT_EQ(log, c.expected);
        // An announced box that never opened would still be pending, so this checks the rows that
        // expect the display.
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    }
}

// The slots stay with the dispatch as long as one component lives. When the last one goes they are
// left empty instead of getting the earlier handler back, so code that needs its own handler
// afterwards has to set it again.
TEST_F(AppEvents, TheLastComponentLeavesTheSlotsEmpty)
{
    bool appCalled = false;
    Application->OnActivate = [&appCalled](TObject *) { appCalled = true; };
    Screen->OnActiveFormChange = [&appCalled](TObject *) { appCalled = true; };
    {
        auto list = Make({true, true});
        // Frees B, the newest, and leaves A to carry the dispatch on.
        list.pop_back();
        // One component left: still dispatching, the application's handler still behind it.
        Application->OnActivate(Application);
        EXPECT_TRUE(appCalled);
    }
    // The handlers the application had before the first component are gone.
    EXPECT_FALSE(Application->OnActivate);
    // Checked for the screen as well as the application, since the components occupy slots on
    // both.
    EXPECT_FALSE(Screen->OnActiveFormChange);
    EXPECT_FALSE(Application->OnException);

    // A component made afterwards dispatches again.
    bool called = false;
    // The slots were empty when this one was made, so there is no handler of the application's
    // behind it.
    auto list = Make({true});
    list[0]->OnActivate = [&called](TObject *) { called = true; };
    Application->OnActivate(Application);
    EXPECT_TRUE(called);
}

TEST_F(AppEvents, PropertiesAreTheApplicationsAtRunTime)
{
    // Any value other than 500 would do: it makes the change by Loaded visible.
    Application->SetHintPause(900);
    Owned<TComponent> owner(new TComponent(nullptr));
    // The component has to be created between these two calls. It is then loading as well, and
    // EndLoading brings it to Loaded, which hands its own pause of 500 to the application.
    owner->BeginLoading();
    auto *events = new TAppEvents(owner.get());
    owner->EndLoading();
    // Loaded gives the application the component's values.
    EXPECT_EQ(Application->HintPause(), 500);
    // Checked in both directions: what is set on the component arrives at the application, and the
    // 600 set on the application below is what the component reads.
    events->SetHintPause(750);
    EXPECT_EQ(Application->HintPause(), 750);
    Application->SetHintPause(600);
    EXPECT_EQ(events->HintPause(), 600);
    events->SetHintColor(clYellow);
    EXPECT_EQ(Application->HintColor(), clYellow);
    // The fixture puts back the hint pause but not the hint colour, so the test has to set it
    // itself.
    events->SetHintColor(clInfoBk);

    // At design time a component keeps its own values and takes no slot.
    Application->OnActivate = nullptr;
    Owned<TComponent> designer(new TComponent(nullptr));
    // Set on the owner before the component exists, so that the component is at design time from
    // its creation on.
    designer->SetDesigning(true);
    auto *designed = new TAppEvents(designer.get());
    designed->SetHintPause(123);
    EXPECT_EQ(designed->HintPause(), 123);
    // Still the 600 from above: the 123 stayed within the designed component.
    EXPECT_EQ(Application->HintPause(), 600);
}

// These events come from messages to the application's own window. SendMessage returns only after
// the window has dealt with the message, so each result can be checked on the next line.
TEST_F(AppEvents, ApplicationWindowHook)
{
    auto list = Make({true});
    TAppEvents &events = *list[0];
    int settings = 0;
    events.OnSettingsChanged = [&settings](TObject *) {
        // The second call throws, to show that an exception in the hook ends at the application's
        // OnException and does not escape through SendMessage into the test.
        if (++settings == 2)
            throw Exception(QStringLiteral("Einstellungen"));
    };
    SendMessage(Application->Handle(), WM_WININICHANGE);
    EXPECT_EQ(settings, 1);
    QStringList shown;
    // Assigned after the component was made, so it replaces the dispatch in the slot and is called
    // directly.
    Application->OnException = [&shown](TObject *, const std::exception &E) { shown << QString::fromUtf8(E.what()); };
    SendMessage(Application->Handle(), WM_WININICHANGE);
    EXPECT_EQ(shown, QStringList({"Einstellungen"}));

    // The icon is painted only while the application is minimized; its canvas lives as long as the event.
    int painted = 0;
    // Starts as a value the painted pixel should not have, so the comparison below cannot pass
    // without a painting.
    TColor background = clNone;
    events.OnPaintIcon = [&](TObject *) {
        ++painted;
        // A failed ASSERT returns from this lambda only, not from the test. That is enough to keep
        // the next line from using a null canvas.
        ASSERT_NE(events.Canvas(), nullptr);
        // Read before the handler draws anything, so it shows what the icon's area was filled with
        // beforehand.
        background = events.Canvas()->Pixel(0, 0);
    };
    SendMessage(Application->Handle(), WM_PAINT);
    // The window is not minimized yet, so WM_PAINT must not reach the handler.
    EXPECT_EQ(painted, 0);
    Application->Minimize();
    SendMessage(Application->Handle(), WM_PAINT);
    Application->Restore();
    EXPECT_EQ(painted, 1);
    // clBackground names a system colour, while a pixel read back holds actual RGB, so it has to
    // be resolved before comparing.
    EXPECT_EQ(background, ColorToRGB(clBackground));
    EXPECT_EQ(events.Canvas(), nullptr);
}

} // namespace
