// Window hooks on forms: the order of the hooks and Handled, exceptions in a hook, the re-hook after the
// window is recreated, moving a hook to another control, a procedure installed on top of the hook, and
// controls or hooks that go while hooked.
#include "controls/ExHook.h"
#include "platform/controls/Forms.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lies in the range from WM_USER on, which Windows leaves to applications, so creating or
// destroying a window does not send it by itself and the logs hold only what the tests caused.
constexpr Cardinal WM_PROBE = WM_USER + 7;

// A form that writes down every message its own window procedure sees.
class TfrmHooked : public TForm
{
public:
    // The form only borrows the log. The tests declare the log before the form, so it is still
    // there when the form goes and writes its last entries. Without a log the form stays silent.
    explicit TfrmHooked(TComponent *AOwner, QStringList *Log = nullptr) : TForm(AOwner), FLog(Log) {}
    void WndProc(TMessage &Message) override
    {
        if (FLog && (Message.Msg == WM_PROBE || Message.Msg == WM_DESTROY))
            *FLog << (Message.Msg == WM_DESTROY ? QStringLiteral("form:destroy") : QStringLiteral("form"));
        // 42 is the sign that the message came as far as the form. A hook that claims it
        // beforehand leaves the result at 0.
        if (Message.Msg == WM_PROBE)
            Message.Result = 42;
        TForm::WndProc(Message);
    }

private:
    QStringList *FLog;
};

struct FreeComponent
{
    // Components are ended through Free, as their owners expect, and not by a plain delete in the
    // test.
    void operator()(TComponent *c) const { c->Free(); }
};
// For components without an owner. Locals are destroyed in reverse order, so a hook declared after
// its form goes first.
template <class T> using Owned = std::unique_ptr<T, FreeComponent>;

// A hook that logs its two phases under a name and may claim messages in either phase.
TExWindowHook *NewHook(TComponent *Owner, TWinControl *Control, const QString &Name, QStringList &Log,
                       bool HandleBefore = false, bool HandleAfter = false)
{
    // With an owner the hook is freed along with it; with nullptr the caller has to hold the
    // result in an Owned.
    auto *hook = new TExWindowHook(Owner);
    // Name and the flag are copied but the log is captured by reference, so it has to outlive the
    // hook.
    hook->BeforeMessage = [&Log, Name, HandleBefore](TObject *, TMessage &Msg, bool &Handled) {
        if (Msg.Msg != WM_PROBE && Msg.Msg != WM_DESTROY)
            return;
        Log << Name + QStringLiteral(":before");
        Handled = HandleBefore;
    };
    hook->AfterMessage = [&Log, Name, HandleAfter](TObject *, TMessage &Msg, bool &Handled) {
        if (Msg.Msg != WM_PROBE && Msg.Msg != WM_DESTROY)
            return;
        Log << Name + QStringLiteral(":after");
        Handled = HandleAfter;
    };
    // Comes last, so that both callbacks are in place before the first message can pass through
    // the hook.
    hook->SetWinControl(Control);
    return hook;
}

TEST(ExWindowHook, TwoHooksRunNewestFirstAndHandledEndsTheMessage)
{
    struct Case
    {
        const char *name;
        bool olderHandlesBefore, newerHandlesBefore, newerHandlesAfter;
        QStringList expected;
        // 0 where a hook claims the message in its first phase, 42 where the form has run.
        // Claiming it afterwards ends the walk but leaves the form's result alone.
        LRESULT result;
    };
    const Case cases[] = {
        {"nobody handles: both phases newest first around the form",
         false,
         false,
         false,
         {"new:before", "old:before", "form", "new:after", "old:after"},
         42},
        {"the newer hook handles before: the form and the older hook never see it",
         false,
         true,
         false,
         {"new:before"},
         0},
        {"the older hook handles before: the newer one has seen it already",
         true,
         false,
         false,
         {"new:before", "old:before"},
         0},
        {"the newer hook handles after: the older one's after is skipped",
         false,
         false,
         true,
         {"new:before", "old:before", "form", "new:after"},
         42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        Owned<TfrmHooked> form(new TfrmHooked(nullptr, &log));
        // The order of these two calls makes one hook the older and the other the newer. Both
        // belong to the form and are freed with it.
        NewHook(form.get(), form.get(), QStringLiteral("old"), log, c.olderHandlesBefore);
        NewHook(form.get(), form.get(), QStringLiteral("new"), log, c.newerHandlesBefore, c.newerHandlesAfter);
        EXPECT_EQ(form->Perform(WM_PROBE), c.result);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(ExWindowHook, DestroyAlwaysReachesTheFormAndTheNewWindowIsHookedAgain)
{
    QStringList log;
    Owned<TfrmHooked> form(new TfrmHooked(nullptr, &log));
    // This hook claims everything it logs before the form. That shows two things at once:
    // WM_DESTROY gets through all the same, and a hooked window answers the probe with 0 where an
    // unhooked one gives 42.
    TExWindowHook *hook = NewHook(form.get(), form.get(), QStringLiteral("hook"), log, true);
    // Asking for the handle creates the window, so there is one to be replaced.
    const HWND before = form->Handle();

    // A new border style gives the form a new window.
    form->SetBorderStyle(bsSingle);
    ASSERT_NE(form->Handle(), before);
    // The claim is ignored for this message and the second phase runs too. If it were obeyed, the
    // form would miss the end of its own window.
    EXPECT_EQ(log, QStringList({"hook:before", "form:destroy", "hook:after"}));

    // Until the posted re-hook arrives the new window runs unhooked.
    log.clear();
    EXPECT_EQ(form->Perform(WM_PROBE), 42);
    EXPECT_EQ(log, QStringList({"form"}));

    // Delivers the posted request that hooks the new window; without this step the form would go
    // on answering 42.
    ProcessPostedMessages();
    log.clear();
    EXPECT_EQ(form->Perform(WM_PROBE), 0);
    EXPECT_EQ(log, QStringList({"hook:before"}));
    EXPECT_EQ(hook->WinControl(), form.get());
}

TEST(ExWindowHook, ExceptionInAHookGoesToTheApplicationAndTheWalkGoesOn)
{
    QStringList log;
    Owned<TfrmHooked> form(new TfrmHooked(nullptr, &log));
    NewHook(form.get(), form.get(), QStringLiteral("old"), log);
    // Created after the logging hook, so it runs first and its failure comes before the other one
    // has had its turn.
    auto *failing = new TExWindowHook(form.get());
    failing->BeforeMessage = [](TObject *, TMessage &Msg, bool &) {
        if (Msg.Msg == WM_PROBE)
            throw Exception(QStringLiteral("Haken kaputt"));
    };
    failing->SetWinControl(form.get());

    QStringList shown;
    // Application is shared by all tests and the handler below refers to a local list, so the old
    // handler is put back before that list goes. The checks wait until after that.
    auto saved = Application->OnException;
    Application->OnException = [&shown](TObject *, const std::exception &E) { shown << QString::fromUtf8(E.what()); };
    form->Perform(WM_PROBE);
    Application->OnException = saved;

    EXPECT_EQ(shown, QStringList({"Haken kaputt"}));
    EXPECT_EQ(log, QStringList({"old:before", "form", "old:after"}));
}

TEST(ExWindowHook, ChangingTheControlMovesTheHookAndReleasesTheOldSubclassing)
{
    QStringList log;
    Owned<TfrmHooked> first(new TfrmHooked(nullptr, &log));
    Owned<TfrmHooked> second(new TfrmHooked(nullptr, &log));
    // Id tells which procedure is installed and serves for comparing, here to see whether the form
    // got its own one back.
    const void *firstOwnProc = first->WindowProc.Id;
    Owned<TExWindowHook> hook(NewHook(nullptr, first.get(), QStringLiteral("hook"), log));
    THookList &list = THookList::GetHookList();
    ASSERT_NE(list.FindControlHook(first.get()), nullptr);

    hook->SetWinControl(second.get());
    // The form has its own procedure back at once, although the subclassing object stays in the
    // list until the posted release.
    EXPECT_EQ(first->WindowProc.Id, firstOwnProc);
    EXPECT_EQ(hook->WinControl(), second.get());
    // The old subclassing object goes once the posted release arrives.
    EXPECT_NE(list.FindControlHook(first.get()), nullptr);
    ProcessPostedMessages();
    EXPECT_EQ(list.FindControlHook(first.get()), nullptr);

    first->Perform(WM_PROBE);
    second->Perform(WM_PROBE);
    // The first form gives only the leading "form", the second one the three entries with the hook
    // around it.
    EXPECT_EQ(log, QStringList({"form", "hook:before", "form", "hook:after"}));
}

TEST(ExWindowHook, ProcedureInstalledOnTopIsKeptAndStillReachesTheForm)
{
    QStringList log;
    Owned<TfrmHooked> form(new TfrmHooked(nullptr, &log));
    Owned<TExWindowHook> hook(NewHook(nullptr, form.get(), QStringLiteral("hook"), log));
    // Only its address is used, as an Id no other procedure has.
    int marker = 0;
    // A copy of what was installed at this point, the hook's procedure. The one on top passes
    // messages on to it, as code that chains window procedures does.
    TWndMethod underneath = form->WindowProc;
    form->WindowProc = TWndMethod(
        [&log, underneath](TMessage &Msg) {
            if (Msg.Msg == WM_PROBE)
                log << QStringLiteral("other");
            underneath(Msg);
        },
        &marker);

    // The hook is no longer the topmost procedure. Putting the form's own back would throw out the
    // one above it, so the hook falls silent and leaves the chain as it is.
    hook->SetActive(false);
    EXPECT_EQ(form->WindowProc.Id, &marker);
    EXPECT_EQ(form->Perform(WM_PROBE), 42);
    EXPECT_EQ(log, QStringList({"other", "form"}));

    // Active again, the hook goes on top of the other procedure.
    log.clear();
    hook->SetActive(true);
    form->Perform(WM_PROBE);
    EXPECT_EQ(log, QStringList({"hook:before", "other", "form", "hook:after"}));

    // With the subclassing object freed, the other procedure still reaches the form through what it kept.
    hook->SetWinControl(nullptr);
    EXPECT_EQ(form->WindowProc.Id, &marker);
    ProcessPostedMessages();
    EXPECT_EQ(THookList::GetHookList().FindControlHook(form.get()), nullptr);
    log.clear();
    // The call still goes through the copy taken before the subclassing object was freed, so that
    // copy must not depend on the object being alive.
    EXPECT_EQ(form->Perform(WM_PROBE), 42);
    EXPECT_EQ(log, QStringList({"other", "form"}));
    // The form is destroyed after marker, so the procedure that carries its address is taken off
    // first.
    form->WindowProc = underneath;
}

TEST(ExWindowHook, InactiveHookLeavesTheWindowAlone)
{
    QStringList log;
    Owned<TfrmHooked> form(new TfrmHooked(nullptr, &log));
    const void *ownProc = form->WindowProc.Id;
    Owned<TExWindowHook> hook(new TExWindowHook(nullptr));
    // Switched off before it gets a control: the control is remembered, but its window procedure
    // stays untouched until the hook is activated.
    hook->SetActive(false);
    hook->SetWinControl(form.get());
    EXPECT_EQ(form->WindowProc.Id, ownProc);
    EXPECT_EQ(hook->WinControl(), form.get());

    hook->BeforeMessage = [&log](TObject *, TMessage &Msg, bool &) {
        if (Msg.Msg == WM_PROBE)
            log << QStringLiteral("hook");
    };
    hook->SetActive(true);
    form->Perform(WM_PROBE);
    EXPECT_EQ(log, QStringList({"hook", "form"}));
}

TEST(ExWindowHook, WatchedFormFreedFirst)
{
    QStringList log;
    // A plain pointer, because the test frees the form itself while the hook still watches it.
    auto *form = new TfrmHooked(nullptr, &log);
    Owned<TExWindowHook> hook(NewHook(nullptr, form, QStringLiteral("hook"), log));
    // Makes sure there is a real window to destroy, otherwise an empty log would prove little.
    form->HandleNeeded();
    form->Free();
    // The hook drops its pointer when the form goes, so nobody has to clear it by hand.
    EXPECT_EQ(hook->WinControl(), nullptr);
    // The hooks no longer run for a form being destroyed.
    EXPECT_TRUE(log.isEmpty());
    // Whatever was posted for the form arrives only now, when it no longer exists, and must find
    // nothing to act on. Activating the hook afterwards is then a call without a control.
    ProcessPostedMessages();
    hook->SetActive(true);
    EXPECT_EQ(hook->WinControl(), nullptr);
}

TEST(ExWindowHook, HookFreedWithItsForm)
{
    QStringList log;
    auto *form = new TfrmHooked(nullptr, &log);
    TExWindowHook *hook = NewHook(form, form, QStringLiteral("hook"), log);
    EXPECT_TRUE(hook->IsForm());
    // The control is the owning form, which IsForm already expresses, so it needs no storing of
    // its own.
    EXPECT_FALSE(hook->WinControlStored());
    // Frees the hook as well, since the form owns it; hook must not be used from here on.
    form->Free();
    ProcessPostedMessages();
    EXPECT_TRUE(log.isEmpty());
}

// IsForm is stored when there is no ancestor to compare with or when the value differs from the
// ancestor's. Both start as false, so nothing is stored until ReadIsForm changes one of them.
TEST(ExWindowHook, IsFormFilerProperty)
{
    Owned<TfrmHooked> form(new TfrmHooked(nullptr));
    auto *ancestor = new TExWindowHook(form.get());
    auto *hook = new TExWindowHook(form.get());
    // Keeps the hook from subclassing the form, as only the property is of interest here.
    hook->SetActive(false);
    EXPECT_FALSE(hook->IsForm());
    EXPECT_TRUE(hook->IsFormStored(nullptr));
    EXPECT_FALSE(hook->IsFormStored(ancestor));

    // Reading true makes the owning form the hooked control, so the form need not be named.
    hook->ReadIsForm(true);
    EXPECT_EQ(hook->WinControl(), form.get());
    EXPECT_TRUE(hook->IsForm());
    EXPECT_TRUE(hook->IsFormStored(ancestor));

    Owned<TExWindowHook> ownerless(new TExWindowHook(nullptr));
    // Without an owner there is no form to take, and the control stays null.
    ownerless->ReadIsForm(true);
    EXPECT_EQ(ownerless->WinControl(), nullptr);
}

} // namespace
