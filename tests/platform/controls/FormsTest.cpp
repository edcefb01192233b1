// Mouse on graphic controls, focus messages, modal forms, closing, timers and message dialogs.
#include "platform/controls/Forms.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace controltest;

namespace {

// Records the mouse calls that reach a graphic control, in its own coordinates. The list belongs
// to the test and is held by reference, so it must outlive the control. The mouse and click
// overrides do not call the base class; Dispatch does, because the messages it logs still have to
// be handled.
class TMouseProbe : public TGraphicControl
{
public:
    TMouseProbe(TComponent *owner, QStringList &log) : TGraphicControl(owner), FLog(log) {}

protected:
    void MouseDown(TMouseButton, TShiftState shift, Integer x, Integer y) override
    {
        // The suffix marks the second press of a double click: "down 5,5 double" against "down
        // 5,5".
        FLog << QStringLiteral("down %1,%2%3").arg(x).arg(y).arg(shift.Contains(ssDouble) ? " double" : "");
    }
    void MouseUp(TMouseButton, TShiftState, Integer x, Integer y) override
    {
        FLog << QStringLiteral("up %1,%2").arg(x).arg(y);
    }
    void Click() override { FLog << QStringLiteral("click"); }
    void Dispatch(TMessage &m) override
    {
        if (m.Msg == CM_MOUSEENTER)
            FLog << QStringLiteral("enter");
        else if (m.Msg == CM_MOUSELEAVE)
            FLog << QStringLiteral("leave");
        TGraphicControl::Dispatch(m);
    }

private:
    QStringList &FLog;
};

class FormsFixture : public FormTest
{
protected:
    void SetUp() override
    {
        // The title turns up again as the caption of the message box expected in the exception
        // test.
        Application->SetTitle(QStringLiteral("Kassenbuch"));
        FormTest::SetUp();
    }
    // Runs Action from the message queue, as a click by the user arrives while a modal loop waits.
    void Later(std::function<void()> action)
    {
        // The window procedure needs a handle that AllocateHWnd returns after the procedure has
        // been built. Both therefore share a heap cell that is filled by the assignment, and the
        // action is shared in the same way by copies of the procedure.
        auto pending = std::make_shared<std::function<void()>>(std::move(action));
        auto handle = std::make_shared<HWND>(0);
        *handle = AllocateHWnd([pending, handle](TMessage &m) {
            if (m.Msg != WM_USER)
                return;
            (*pending)();
            // The helper window serves one message and goes once the action has returned. An
            // action that runs a modal loop of its own keeps it until then.
            DeallocateHWnd(*handle);
        });
        // Posting returns at once; the action runs when a loop next takes messages. Locals
        // captured by reference must still exist at that point, so callers start the loop in the
        // same scope.
        PostMessage(*handle, WM_USER);
    }
};

using MouseInput = FormsFixture;
using FocusMessages = FormsFixture;
using ModalForms = FormsFixture;

} // namespace

TEST_F(MouseInput, PressOnAGraphicControlReachesItInItsOwnCoordinates)
{
    auto *probe = new TMouseProbe(form, log);
    probe->SetParent(form);
    probe->SetBounds(50, 40, 30, 20);
    Show();
    QWidget *w = form->Widget();
    // The probe starts at 50,40, so 55,47 on the form is 5,7 on the control. The click is reported
    // before the release.
    ClickAt(w, QPoint(55, 47));
    EXPECT_EQ(log, QStringList({"down 5,7", "click", "up 5,7"}));

    // The press captures the mouse: the release outside still reaches the control, but it is no click.
    log.clear();
    SendMouse(w, QEvent::MouseButtonPress, QPoint(51, 41), Qt::LeftButton, Qt::LeftButton);
    // 150,120 on the form lies outside the 30 by 20 control and arrives as 100,80, relative to its
    // corner.
    SendMouse(w, QEvent::MouseButtonRelease, QPoint(150, 120), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, QStringList({"down 1,1", "up 100,80"}));

    // The press tells the form's active control to end its modes (an open drop-down closes), naming the sender.
    log.clear();
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetTop(200);
    // The focus makes the edit the form's active control, which is the one the press on the probe
    // has to notify. It sits at 200, away from the point clicked.
    edit->SetFocus();
    TControl *cancelSender = nullptr;
    TWndMethod editProc = edit->WindowProc;
    // The wrapper notes the message and hands everything on to the former procedure, so the edit
    // behaves as before.
    edit->WindowProc = TWndMethod(
        [&](TMessage &m) {
            if (m.Msg == CM_CANCELMODE)
                cancelSender = reinterpret_cast<TControl *>(m.LParam);
            editProc(m);
        },
        nullptr);
    ClickAt(w, QPoint(55, 47));
    EXPECT_EQ(cancelSender, probe);
    // The wrapper refers to locals of this test, so the former procedure goes back in before they
    // disappear.
    edit->WindowProc = editProc;

    // A disabled graphic control lets the press through to its parent.
    log.clear();
    probe->SetEnabled(false);
    bool formGotIt = false;
    form->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, Integer x, Integer y) {
        // The form sees the point in its own coordinates, 55,47, and not in those of the disabled
        // control.
        formGotIt = x == 55 && y == 47;
    };
    ClickAt(w, QPoint(55, 47));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(formGotIt);
}

TEST_F(MouseInput, DoubleClickAndEnterLeave)
{
    auto *probe = new TMouseProbe(form, log);
    probe->SetParent(form);
    probe->SetBounds(10, 10, 20, 20);
    probe->OnDblClick = [this](TObject *) { log << QStringLiteral("dblclick"); };
    Show();
    QWidget *w = form->Widget();
    // Starts outside, so that the first move into the control counts as an entry. The second move
    // inside must not log another one.
    SendMouse(w, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    SendMouse(w, QEvent::MouseMove, QPoint(15, 15), Qt::NoButton, Qt::NoButton);
    SendMouse(w, QEvent::MouseMove, QPoint(16, 15), Qt::NoButton, Qt::NoButton);
    SendMouse(w, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(log, QStringList({"enter", "leave"}));

    log.clear();
    SendMouse(w, QEvent::MouseMove, QPoint(15, 15), Qt::NoButton, Qt::NoButton);
    ClickAt(w, QPoint(15, 15));
    // Qt delivers the second press of a double click as a MouseButtonDblClick in place of a
    // MouseButtonPress. ClickAt has supplied the first press and release, so this event and one
    // release complete the sequence. The expected log has no second "click".
    SendMouse(w, QEvent::MouseButtonDblClick, QPoint(15, 15), Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, QPoint(15, 15), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, QStringList({"enter", "down 5,5", "click", "up 5,5", "dblclick", "down 5,5 double", "up 5,5"}));
}

namespace {

// Writes down the focus messages a control receives, before it handles them.
void LogFocus(TWinControl *control, const QString &name, QStringList &log)
{
    // The former procedure is captured by value because the wrapper lives on after this function
    // returns, whereas the log is a reference and must outlast the control. Logging comes before
    // the call to the former procedure, so focus messages caused by the handling appear after the
    // one that caused them.
    TWndMethod inner = control->WindowProc;
    control->WindowProc = TWndMethod(
        [inner, name, &log](TMessage &m) {
            switch (m.Msg) {
            case WM_SETFOCUS:
                log << name + QStringLiteral(" WM_SETFOCUS");
                break;
            case WM_KILLFOCUS:
                log << name + QStringLiteral(" WM_KILLFOCUS");
                break;
            case CM_ENTER:
                log << name + QStringLiteral(" CM_ENTER");
                break;
            case CM_EXIT:
                log << name + QStringLiteral(" CM_EXIT");
                break;
            }
            inner(m);
        },
        nullptr);
}

} // namespace

TEST_F(FocusMessages, MessagesComeInTheClassLibrarysOrder)
{
    auto *first = new TEdit(form);
    first->SetParent(form);
    auto *panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 50, 200, 100);
    auto *second = new TEdit(form);
    second->SetParent(panel);
    Show();
    // The first edit takes the focus before logging starts, which keeps this opening change out of
    // the expected lists.
    first->SetFocus();
    LogFocus(first, QStringLiteral("first"), log);
    LogFocus(panel, QStringLiteral("panel"), log);
    LogFocus(second, QStringLiteral("second"), log);
    int focusChanged = 0;
    TWndMethod formProc = form->WindowProc;
    // Counts on the form how often it is told of a change, apart from the messages to the single
    // controls.
    form->WindowProc = TWndMethod(
        [&](TMessage &m) {
            if (m.Msg == CM_FOCUSCHANGED)
                ++focusChanged;
            formProc(m);
        },
        nullptr);

    second->SetFocus();
    // Both window messages come first, then the exits and entries. The panel holds the second
    // edit, so it is entered before its child; on the way back the child is left before the panel.
    EXPECT_EQ(log, QStringList({"first WM_KILLFOCUS", "second WM_SETFOCUS", "first CM_EXIT", "panel CM_ENTER",
                                "second CM_ENTER"}));
    // One move of the focus is one notification, however many controls are left and entered.
    EXPECT_EQ(focusChanged, 1);
    log.clear();
    first->SetFocus();
    EXPECT_EQ(log, QStringList({"second WM_KILLFOCUS", "first WM_SETFOCUS", "second CM_EXIT", "panel CM_EXIT",
                                "first CM_ENTER"}));
    // The wrapper counts into a local, so it is taken off before the test ends; the form is used
    // beyond this scope by the fixture.
    form->WindowProc = formProc;
}

TEST_F(FocusMessages, AnExceptionWhileLeavingAnEditKeepsTheFocusThereAndIsShownAfterwards)
{
    auto *amount = new TEdit(form);
    amount->SetParent(form);
    auto *other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(40);
    bool refuse = true;
    // Throws as long as refuse is set, so the same handler serves the refused and the accepted
    // change.
    amount->OnExit = [&](TObject *) {
        if (refuse)
            throw EConvertError(QStringLiteral("'1,2,3' ist kein gültiger Betrag"));
    };
    Show();
    amount->SetFocus();
    // Works off whatever showing and focusing have queued, so that the log starts from a settled
    // state.
    Application->ProcessMessages();
    LogFocus(amount, QStringLiteral("amount"), log);
    LogFocus(other, QStringLiteral("other"), log);

    // The user clicks into the other edit: Qt moves its focus, the exit check refuses.
    other->Widget()->setFocus(Qt::MouseFocusReason);
    // Traced: the focus moves to the other edit, CM_EXIT throws, and the focus moves back with a
    // second pair of window messages. The other edit has no CM_ENTER, because it was never entered
    // as far as the controls are concerned.
    EXPECT_EQ(log, QStringList({"amount WM_KILLFOCUS", "other WM_SETFOCUS", "amount CM_EXIT", "other WM_KILLFOCUS",
                                "amount WM_SETFOCUS", "amount CM_ENTER"}));
    EXPECT_EQ(FocusedControl(), amount);
    EXPECT_EQ(form->ActiveControl(), amount);
    EXPECT_TRUE(kbtest::Dialogs().Shown().empty()) << "no message box inside Qt's focus change";

    // The box appears when messages are next processed, so the expectation is set just before
    // that. Its text has a full stop at the end that the exception's text lacks.
    kbtest::Dialogs().ExpectMessageBox(QStringLiteral("'1,2,3' ist kein gültiger Betrag."),
                                       QStringLiteral("Kassenbuch"), MB_OK | MB_ICONSTOP, IDOK);
    Application->ProcessMessages();
    // Zero pending means that the expected box was really shown.
    EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), amount->Widget()) << "Qt's focus went back as well";

    // The counterpart: with the check satisfied, the same change goes through in four messages and
    // nothing moves back.
    refuse = false;
    log.clear();
    other->SetFocus();
    EXPECT_EQ(FocusedControl(), other);
    EXPECT_EQ(log, QStringList({"amount WM_KILLFOCUS", "other WM_SETFOCUS", "amount CM_EXIT", "other CM_ENTER"}));
}

TEST_F(ModalForms, ShowModalReturnsTheModalResultOfTheClickedButton)
{
    Show();
    // Has no owner, so the test frees it itself at the end. ShowModal hides the form but does not
    // destroy it, which lets it run a second time below.
    auto *dialog = new TForm(nullptr);
    dialog->SetBounds(100, 100, 200, 120);
    auto *ok = new TButton(dialog);
    ok->SetParent(dialog);
    ok->SetCaption(QStringLiteral("OK"));
    ok->SetModalResult(mrOk);
    auto *cancel = new TButton(dialog);
    cancel->SetParent(dialog);
    cancel->SetLeft(100);
    cancel->SetModalResult(mrCancel);
    bool ownerDisabled = false;
    // Queued before ShowModal, which does not return until a result is set. The state of the owner
    // window has to be read in there, since it is enabled again afterwards.
    Later([&] {
        ownerDisabled = !form->Widget()->isEnabled();
        ClickAt(ok->Widget(), QPoint(10, 10));
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(ownerDisabled) << "other windows take no input while the modal form runs";
    EXPECT_TRUE(form->Widget()->isEnabled());
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(form->Active()) << "the window that was active before is active again";

    // Closing through the close query: a refusal keeps the loop running until the next answer.
    int asked = 0;
    // Counts and decides in one step: the first query makes it 1 and refuses, the second makes it
    // 2 and agrees.
    dialog->OnCloseQuery = [&](TObject *, bool &canClose) { canClose = ++asked > 1; };
    Later([&] {
        // The button's close is refused and the loop goes on, so the next step is queued from
        // inside this one. Close() then passes the query, and the loop ends with mrCancel.
        cancel->Click();
        Later([&] { dialog->Close(); });
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
    dialog->Free();
}

TEST_F(ModalForms, OnActivateOfTheOwnerDoesNotRunAgainAfterAModalForm)
{
    int activations = 0;
    form->OnActivate = [&](TObject *) { ++activations; };
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    Show();
    EXPECT_EQ(activations, 1);
    auto *dialog = new TForm(nullptr);
    int dialogActivations = 0;
    dialog->OnActivate = [&](TObject *) { ++dialogActivations; };
    // Setting the result is enough to end the loop, without a button or a click.
    Later([&] { dialog->SetModalResult(mrOk); });
    dialog->ShowModal();
    EXPECT_EQ(dialogActivations, 1);
    // Still 1 from the first showing: getting the window and the focus back after the dialog does
    // not count as a new activation.
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(FocusedControl(), edit);
    dialog->Free();
}

TEST_F(FormsFixture, AWindowShownBeforeTheSystemReportedTheLastActivationTakesItOnceAndKeepsIt)
{
    // The window system reports activations after the fact, also the ones the program asked for: a progress
    // window shown right after its owner must not take turns with the owner on each stale report.
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    auto *other = new TForm(nullptr);
    other->SetBounds(120, 120, 200, 120);
    auto *button = new TButton(other);
    button->SetParent(other);
    int formActivations = 0;
    int otherActivations = 0;
    form->OnActivate = [&](TObject *) { ++formActivations; };
    other->OnActivate = [&](TObject *) { ++otherActivations; };
    form->Show();
    // No messages are processed between the two calls, so the activation of the first window can
    // still be waiting to be reported when the second is shown.
    other->Show();
    // Counts the system's activation reports and, past any sane number, swallows them (and the focus they
    // bring) so that a ping-pong fails the test instead of spinning in Qt's event loop.
    struct ActivationCounter : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::WindowActivate)
                ++count;
            // Activation also brings a FocusIn with its own reason. Swallowing one without the
            // other would leave half of the exchange running.
            const bool byActivation = e->type() == QEvent::WindowActivate ||
                                      (e->type() == QEvent::FocusIn &&
                                       static_cast<QFocusEvent *>(e)->reason() == Qt::ActiveWindowFocusReason);
            // Returning true stops delivery. The first 20 activations pass untouched, so the
            // filter changes nothing in a good run.
            return byActivation && count > 20;
        }
    } filter;
    // A filter on the application sees the events of all objects in this thread, so the count is
    // of deliveries to any widget and not per form.
    qApp->installEventFilter(&filter);
    Application->ProcessMessages();
    qApp->removeEventFilter(&filter);

    EXPECT_LE(filter.count, 4) << "the two reports of the two requests, nothing asked again in answer";
    EXPECT_EQ(formActivations, 1);
    EXPECT_EQ(otherActivations, 1);
    EXPECT_TRUE(other->Active());
    EXPECT_FALSE(form->Active());
    EXPECT_EQ(Screen->ActiveForm(), other);
    EXPECT_EQ(QApplication::activeWindow(), other->Widget());
    EXPECT_EQ(FocusedControl(), button);
    other->Free();
}

// Runs Close() through its two handlers: the query decides whether the form may close, and the
// close action then decides what becomes of it. In the refused case the action is caHide and the
// form still stays visible, so the refusal wins.
TEST_F(ModalForms, CloseActions)
{
    struct Case
    {
        const char *name;
        TCloseAction action;
        bool canClose;
        bool visibleAfter;
        bool freedAfter;
    };
    const Case cases[] = {
        {"hide", caHide, true, false, false},
        {"none keeps the form", caNone, true, true, false},
        {"close query refuses", caHide, false, true, false},
        {"free releases the form after the current message", caFree, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *f = new TForm(nullptr);
        bool destroyed = false;
        f->OnDestroy = [&](TObject *) { destroyed = true; };
        f->OnCloseQuery = [&](TObject *, bool &canClose) { canClose = c.canClose; };
        f->OnClose = [&](TObject *, TCloseAction &action) { action = c.action; };
        f->Show();
        f->Close();
        // Holds for caFree too, since the release waits until messages are processed.
        EXPECT_FALSE(destroyed);
        // For caFree this moment is left unchecked; what counts there is the release further down.
        if (!c.freedAfter) {
            EXPECT_EQ(f->Visible(), c.visibleAfter);
        }
        Application->ProcessMessages();
        EXPECT_EQ(destroyed, c.freedAfter);
        // After caFree the pointer is dangling, so the form is freed here only if it has not been
        // destroyed already.
        if (!destroyed)
            f->Free();
    }
}

TEST(Timer, FiresOncePerIntervalOnTheTestClockAndStopsAtIntervalZero)
{
    auto *timer = new TTimer(nullptr);
    int fired = 0;
    timer->OnTimer = [&](TObject *) { ++fired; };
    timer->SetInterval(100);
    // 250 at an interval of 100 gives ticks at 100 and 200; the remaining 50 is not enough for a
    // third.
    kbtest::Clock().Advance(250);
    EXPECT_EQ(fired, 2);
    timer->SetEnabled(false);
    kbtest::Clock().Advance(500);
    EXPECT_EQ(fired, 2);
    timer->SetInterval(0);
    // Enabled alone does not start the timer while the interval is zero.
    timer->SetEnabled(true);
    EXPECT_FALSE(timer->Running());
    kbtest::Clock().Advance(500);
    EXPECT_EQ(fired, 2);
    // The timer is still enabled, so a new interval above zero sets it going again.
    timer->SetInterval(50);
    // A handler that frees its own timer ends the ticks at once.
    timer->OnTimer = [&](TObject *) {
        // Counts first, because nothing of the timer may be used after Free. 200 has room for four
        // ticks of 50, but the total goes from 2 to 3.
        ++fired;
        timer->Free();
    };
    kbtest::Clock().Advance(200);
    EXPECT_EQ(fired, 3);
}

TEST(MessageDialogs, ScriptedResponderAnswersAModalDialog)
{
    // The script names the exact text, kind and buttons and supplies the answer, so no window
    // waits for a user.
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Buchung löschen?"), mtConfirmation, {mbYes, mbNo}, mrYes);
    EXPECT_EQ(MessageDlg(QStringLiteral("Buchung löschen?"), mtConfirmation, {mbYes, mbNo}, 0), mrYes);
}

TEST(MessageDialogs, AMessageOfAnyLengthGivesADialogThatFitsTheScreenWithItsButton)
{
    QString manyLines;
    // Each line ends in a carriage return, the line break used in these messages.
    for (int i = 0; i < 100000; ++i)
        manyLines += QStringLiteral("Zeile %1\r").arg(i);
    QString longWords;
    // 2000 words of 300 letters each, which can be broken between words but not to a width
    // narrower than one word.
    for (int i = 0; i < 2000; ++i)
        longWords += QString(300, QLatin1Char('a' + i % 26)) + QLatin1Char(' ');
    struct Case
    {
        const char *name;
        QString message;
        bool whole; // shown as it is
    };
    const Case cases[] = {
        {"a short question", QStringLiteral("Der Bestand wird negativ!\r\rWollen Sie trotzdem speichern?"), true},
        {"ten megabytes in one word", QString(10 * 1024 * 1024, QLatin1Char('W')), false},
        {"a hundred thousand lines", manyLines, false},
        {"words wider than the dialog", longWords, false},
    };
    const TRect work = Screen->WorkAreaRect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The deleter calls Free, so the dialog is released at the end of each round and also when
        // an assertion leaves the test early.
        std::unique_ptr<TForm, void (*)(TForm *)> dialog(CreateMessageDialog(c.message, mtError, {mbOK}),
                                                         [](TForm *f) { f->Free(); });
        EXPECT_LE(dialog->Width(), work.Width());
        EXPECT_LE(dialog->Height(), work.Height());
        // Looks the parts up by component name, which does not depend on captions or language. A
        // missing part or one of another class gives null and stops the test before it is used.
        auto *label = dynamic_cast<TLabel *>(dialog->FindComponent(QStringLiteral("Message")));
        auto *ok = dynamic_cast<TButton *>(dialog->FindComponent(QStringLiteral("OK")));
        ASSERT_TRUE(label && ok);
        const TRect client = dialog->ClientRect();
        // Both parts must lie wholly inside the client area; a dialog cut down to the screen with
        // its button pushed out of view would pass the size checks above.
        for (const TRect &r : {label->BoundsRect(), ok->BoundsRect()}) {
            EXPECT_GE(r.Left, 0);
            EXPECT_GE(r.Top, 0);
            EXPECT_LE(r.Right, client.Right);
            EXPECT_LE(r.Bottom, client.Bottom);
        }
        EXPECT_LE(label->BoundsRect().Bottom, ok->Top()) << "the message ends above the button";
        if (c.whole)
            EXPECT_EQ(label->Caption(), c.message);
        else
            EXPECT_TRUE(label->Caption().endsWith(QStringLiteral("..."))) << "what is cut off is marked";
        // The difference of the two addresses is the index of the case, 0 to 3. It needs the loop
        // variable to be a reference into the array.
        kbtest::SaveScreenshot(dialog.get(), QStringLiteral("message_dialog_%1").arg(&c - cases));
    }
}

TEST_F(ModalForms, RealMessageDialogHasGermanButtonsAndReturnsThePressedOne)
{
    // Replaces the scripted answers with real dialogs for this test. The service is shared, so the
    // former one is kept and put back at the end.
    auto previous = InstallFormMessageDialogs();
    QStringList captions;
    QString title;
    Later([&] {
        // While the modal loop runs, the message dialog is the active form, and this is how the
        // test gets hold of it.
        TCustomForm *dialog = Screen->ActiveForm();
        ASSERT_NE(dialog, nullptr);
        title = dialog->Caption();
        TButton *no = nullptr;
        for (Integer i = 0; i < dialog->ControlCount(); ++i)
            if (auto *b = dynamic_cast<TButton *>(dialog->Controls(i))) {
                captions << b->Caption();
                // Found by name, because the caption is translated: the button "No" reads "&Nein".
                if (b->Name() == QStringLiteral("No"))
                    no = b;
            }
        ASSERT_NE(no, nullptr);
        ClickAt(no->Widget(), QPoint(5, 5));
    });
    int answer = MessageDlg(QStringLiteral("Wirklich beenden?"), mtConfirmation, {mbYes, mbNo, mbCancel}, 0);
    EXPECT_EQ(answer, mrNo);
    EXPECT_EQ(title, QStringLiteral("Bestätigen"));
    EXPECT_EQ(captions, QStringList({"&Ja", "&Nein", "Abbrechen"}));

    // Enter presses the default button (Yes), Escape the cancel button.
    Later([&] { TypeKey(FocusedControl(), Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); });
    // The focused control is looked up when the queued step runs, so the key goes to the dialog
    // and not to what had the focus before.
    EXPECT_EQ(MessageDlg(QStringLiteral("Speichern?"), mtWarning, {mbYes, mbNo, mbCancel}, 0), mrCancel);
    Later([&] { TypeKey(FocusedControl(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); });
    // MessageBox answers in its own codes, so Enter on the default button gives IDOK rather than
    // mrOk.
    EXPECT_EQ(Application->MessageBox(QStringLiteral("Fehler beim Lesen"), QString(), MB_OKCANCEL | MB_ICONSTOP), IDOK);
    Services::InstallMessageDialogs(previous);
}

TEST_F(FormsFixture, HintShowsAfterThePauseAndHidesAfterItsTime)
{
    auto *label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(20, 20, 80, 16);
    label->SetCaption(QStringLiteral("Speichern"));
    // One string carries both texts: the part before the bar is for the hint window, the part
    // behind it for OnHint.
    label->SetHint(QStringLiteral("Buchung speichern|Schreibt die Buchung in das Kassenbuch."));
    label->SetShowHint(true);
    QStringList hints;
    Application->OnHint = [&](TObject *) { hints << Application->Hint(); };
    Show();
    QWidget *w = form->Widget();
    // The hint window may not exist yet, so null counts as not shown.
    auto hintShown = [] { return Application->HintWindow() && Application->HintWindow()->Visible(); };

    SendMouse(w, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(hints, QStringList({"Schreibt die Buchung in das Kassenbuch."})) << "the long part goes to the status";
    // Stops one tick short of the pause; the single step that follows reaches it exactly, which
    // pins the moment the hint appears.
    kbtest::Clock().Advance(Cardinal(Application->HintPause() - 1));
    EXPECT_FALSE(hintShown());
    kbtest::Clock().Advance(1);
    ASSERT_TRUE(hintShown());
    EXPECT_EQ(Application->HintWindow()->Caption(), QStringLiteral("Buchung speichern")) << "the short part shows";
    kbtest::Clock().Advance(Cardinal(Application->HintHidePause()));
    EXPECT_FALSE(hintShown());

    // Leaving the control takes its hint away, before it showed.
    SendMouse(w, QEvent::MouseMove, QPoint(300, 200), Qt::NoButton, Qt::NoButton);
    // The point 300,200 is off the label, which spans 20 to 100 across and 20 to 36 down, so the
    // status text is cleared as well.
    EXPECT_EQ(hints.last(), QString());
    kbtest::Clock().Advance(Cardinal(Application->HintPause()));
    EXPECT_FALSE(hintShown());

    // A modal window opened while the hint waits (a click that opens a dialog) takes the pending hint away: it
    // would stand over the dialog, about a control of a window that takes no input.
    SendMouse(w, QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::NoButton);
    auto *dialog = new TForm(nullptr);
    dialog->SetBounds(100, 100, 200, 120);
    // Starts as true, so the check fails if the queued step does not run.
    bool shownOverDialog = true;
    Later([&] {
        // Lets the full pause go by while the dialog is open, when a hint still pending would have
        // to appear.
        kbtest::Clock().Advance(Cardinal(Application->HintPause() + 1));
        shownOverDialog = hintShown();
        dialog->SetModalResult(mrCancel);
    });
    dialog->ShowModal();
    dialog->Free();
    EXPECT_FALSE(shownOverDialog);
    // The application outlives this test, while the handler writes to a local list.
    Application->OnHint = nullptr;
}

TEST(ApplicationLoop, TerminateBeforeRunEndsTheLoopAsSoonAsItStarts)
{
    // In a child process: the request cannot be taken back, and a loop that ignored it would never end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 0 when Run returned without showing the form, 2 when
    // the loop handled the posted message, 3 when the form was shown. Leaving through _Exit skips
    // the destructors and exit handlers in the child process.
    EXPECT_EXIT(
        {
            auto *main = Application->CreateForm<TForm>();
            bool shown = false;
            main->OnShow = [&](TObject *) { shown = true; };
            Application->Terminate();
            // A loop that ran would handle this message and end the process with another code.
            HWND probe = AllocateHWnd([](TMessage &) { std::_Exit(2); });
            PostMessage(probe, WM_USER);
            Application->Run();
            std::_Exit(shown ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ApplicationLoop, ProcessMessagesOffTheGuiThreadLeavesTheQueueAndTheApplicationAlone)
{
    // The report's record loop lets the application process its messages inside its generation thread.
    std::vector<bool> handledOnGuiThread;
    // Notes for each message whether it was handled on the GUI thread; the list staying empty
    // shows that the worker handled none.
    HWND target = AllocateHWnd([&](TMessage &) { handledOnGuiThread.push_back(IsGuiThread()); });
    PostMessage(target, WM_USER);
    // Leaves a quit request waiting as well, the second thing the worker could wrongly consume.
    PostQuitMessage(0);
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        Application->ProcessMessages();
        finished = true;
    });
    // A worker that took the message would send it here: keep handling sent messages so that it cannot hang.
    while (!finished)
        ProcessSentMessages();
    worker.join();

    EXPECT_TRUE(handledOnGuiThread.empty());
    // Looks without removing, because the same message is delivered further down to show that it
    // still works.
    TMsg msg;
    EXPECT_TRUE(PeekMessage(msg, target, 0, 0, PM_NOREMOVE)) << "the GUI thread's message stays queued";
    EXPECT_TRUE(QuitRequested()) << "the quit request is not lost";
    EXPECT_FALSE(Application->Terminated());

    // Clears the request made above, so that it does not end a loop in a later test.
    ClearQuitRequest();
    ProcessPostedMessages();
    // Exactly one entry, and it is true: the message was handled once, here.
    EXPECT_EQ(handledOnGuiThread, std::vector<bool>{true});
    DeallocateHWnd(target);
}

TEST_F(FormTest, AControlSwitchedOffInAnotherThreadHandsItsFocusAndWidgetToTheWindowThread)
{
    // A report's handler switches its printables on and off while the run goes on in its own thread; the focus,
    // the widget and the bridge, which the window thread keeps using meanwhile, must stay out of that thread.
    auto *focused = new TEdit(form);
    focused->SetParent(form);
    auto *other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(40);
    // Has no parent and so no window; switching it off must not create one, as the last check
    // confirms.
    auto *windowless = new TEdit(form);
    Show();
    focused->SetFocus();
    ASSERT_TRUE(focused->Focused());

    std::atomic<bool> finished = false;
    std::thread worker([&] {
        focused->SetEnabled(false);
        windowless->SetEnabled(false);
        finished = true;
    });
    // Plays the window thread at work during the run: it paints, and it answers sent messages so
    // that a worker waiting for a reply could go on.
    while (!finished) {
        form->Repaint();
        ProcessSentMessages();
    }
    worker.join();

    // The property changes at once in the worker. Focus and widget follow when this thread next
    // processes its messages, which is why they are checked on both sides of that call.
    EXPECT_FALSE(focused->Enabled());
    EXPECT_FALSE(windowless->Enabled());
    EXPECT_TRUE(focused->Focused()) << "the window side waits for the window thread";
    Application->ProcessMessages();
    EXPECT_FALSE(focused->Focused());
    EXPECT_FALSE(focused->Widget()->isEnabled());
    EXPECT_FALSE(windowless->HandleAllocated());
}

// Aligning to the top stretches the panel to the client width. Turned to the left, it must come
// out 30 wide, its former height, and not as wide as the form. Between top and bottom the height
// carries over directly.
TEST_F(FormTest, ControlMovedBetweenHorizontalAndVerticalEdgesKeepsItsThickness)
{
    struct Case
    {
        const char *name;
        TAlign from, to;
        TRect expected;
    };
    // The form's client area; the panel starts 30 thick at its first edge.
    const TRect client = form->ClientRect();
    const Case cases[] = {
        {"top to left: 30 wide", alTop, alLeft, Bounds(0, 0, 30, client.Height())},
        {"left to bottom: 30 high", alLeft, alBottom, Bounds(0, client.Height() - 30, client.Width(), 30)},
        {"top to bottom keeps the height", alTop, alBottom, Bounds(0, client.Height() - 30, client.Width(), 30)},
        {"none to left keeps the width it has", alNone, alLeft, Bounds(0, 0, 30, client.Height())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *panel = new TPanel(form);
        panel->SetParent(form);
        // Equal sides make the thickness 30 whichever edge comes first.
        panel->SetBounds(0, 0, 30, 30);
        panel->SetAlign(c.from);
        panel->SetAlign(c.to);
        EXPECT_EQ(panel->BoundsRect(), c.expected);
        // Freed in each round, so the next panel has the whole client area to align in.
        panel->Free();
    }
}
