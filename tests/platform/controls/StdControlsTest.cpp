// Standard controls over Qt widgets: events only for what the user did, lists dropped down, windows made again.
#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

class StdControls : public FormTest
{
protected:
    // Makes a new box on each call, with Januar at index 0 and April at 3. The handlers of every
    // box write to the same log without naming the box, so a test with two boxes clears the log
    // before it looks at the second.
    TComboBox *MonthBox()
    {
        auto *combo = new TComboBox(form);
        combo->SetParent(form);
        combo->SetStyle(csDropDownList);
        for (const char *month : {"Januar", "Februar", "März", "April"})
            combo->Items()->Add(QString::fromUtf8(month));
        combo->OnClick = [this](TObject *) { log << QStringLiteral("click"); };
        combo->OnChange = [this](TObject *) { log << QStringLiteral("change"); };
        combo->OnDropDown = [this](TObject *) { log << QStringLiteral("dropdown"); };
        return combo;
    }
};

// Keys for an open list must go to the popup's view; sent to the combo box they would miss the
// list. sendEvent returns after delivery, so callers can check the outcome at once. Return and
// Escape need their character in text for a key press with that character to reach the form.
void SendToList(TComboBox *combo, int key, const QString &text = QString())
{
    QWidget *view = qobject_cast<QComboBox *>(combo->Widget())->view();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &release);
}

} // namespace

TEST_F(StdControls, ComboBoxReportsChoicesOfTheUserButNotValuesSetByCode)
{
    TComboBox *combo = MonthBox();
    Show();
    // März is at index 2; the key further down moves one on to April at 3.
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->Text(), QStringLiteral("März"));
    EXPECT_TRUE(log.isEmpty()) << "code that fills a selector does not re-enter its handlers";

    combo->SetFocus();
    TypeKey(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(combo->Text(), QStringLiteral("April"));
    // The whole log is compared: click comes before change, each once, and there is no dropdown
    // because the list stayed closed.
    EXPECT_EQ(log, QStringList({"click", "change"}));
}

TEST_F(StdControls, TheMouseOverADroppedDownListIsNoMessageOfTheComboAndArmsNoHintBeneathIt)
{
    // A hint over the whole form: a point of the list taken for one of the form's would arm it.
    form->SetBounds(0, 0, 1000, 800);
    form->SetHint(QStringLiteral("Buchung speichern"));
    form->SetShowHint(true);
    TComboBox *combo = MonthBox();
    combo->SetBounds(10, 10, 120, 22);
    combo->OnMouseMove = [this](TObject *, TShiftState, Integer, Integer) { log << QStringLiteral("move"); };
    combo->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, Integer, Integer) { log << QStringLiteral("up"); };
    Show();
    combo->SetDroppedDown(true);
    ASSERT_TRUE(combo->DroppedDown());
    log.clear();

    // An item view takes its mouse events on its viewport, and visualRect is in viewport
    // coordinates, so the point fits the widget it is sent to. Row 1 is Februar.
    auto *view = qobject_cast<QAbstractItemView *>(qobject_cast<QComboBox *>(combo->Widget())->view());
    const QPoint overItem = view->visualRect(view->model()->index(1, 0)).center();
    SendMouse(view->viewport(), QEvent::MouseMove, overItem, Qt::NoButton, Qt::NoButton);
    const QPoint global = view->viewport()->mapToGlobal(overItem);
    EXPECT_EQ(::Mouse->CursorPos(), (TPoint{global.x(), global.y()})) << "the cursor is where the user moved it";
    // Runs the test clock through the full hint delay: a hint armed by the move would be showing
    // by now.
    kbtest::Clock().Advance(Cardinal(Application->HintPause()));
    // The hint window may not exist at all; both that and a hidden one pass.
    EXPECT_FALSE(Application->HintWindow() && Application->HintWindow()->Visible());

    ClickAt(view->viewport(), overItem);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), QStringLiteral("Februar")) << "the list still takes the click";
    EXPECT_FALSE(log.contains(QStringLiteral("move")) || log.contains(QStringLiteral("up")))
        << log.join(u' ').toStdString();
    // The click and the closing of the list are another chance to arm the form's hint, so the
    // delay is run out once more.
    kbtest::Clock().Advance(Cardinal(Application->HintPause()));
    EXPECT_FALSE(Application->HintWindow() && Application->HintWindow()->Visible());
}

TEST_F(StdControls, TheFirstClickAfterAChoiceFromTheDroppedDownListReachesItsTarget)
{
    TComboBox *combo = MonthBox();
    combo->SetBounds(10, 10, 120, 22);
    auto *button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 100, 90, 25);
    button->OnClick = [this](TObject *) { log << QStringLiteral("button"); };
    auto *other = MonthBox();
    other->SetBounds(200, 10, 120, 22);
    // Starting from index 0, two Down keys and Return lead to März at index 2. The choice is set
    // by code before the log is cleared.
    combo->SetItemIndex(0);
    Show();
    log.clear();

    // The press opens the list; its release and the choice happen in the list, a window of its own (chosen
    // here with the keys: the list ignores a release that follows its opening within the double-click time).
    SendMouse(combo->Widget(), QEvent::MouseButtonPress, QPoint(60, 11), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(combo->DroppedDown());
    SendToList(combo, Qt::Key_Down);
    SendToList(combo, Qt::Key_Down);
    SendToList(combo, Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), QStringLiteral("März"));
    // A capture left over from the press that opened the list would send the next click to the
    // combo box and not to the button.
    EXPECT_EQ(GetCapture(), HWND(0)) << "the list took the mouse from the combo box";

    log.clear();
    ClickAt(button->Widget(), QPoint(45, 12));
    // An exact match: the button's click arrives and the first box adds nothing of its own, such
    // as a second dropdown.
    EXPECT_EQ(log, QStringList({"button"})) << "one click clicks";

    // A second combo box opens at the first click as well.
    log.clear();
    SendMouse(other->Widget(), QEvent::MouseButtonPress, QPoint(60, 11), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(other->DroppedDown());
    EXPECT_EQ(log, QStringList({"dropdown"}));
    other->SetDroppedDown(false);
}

TEST_F(StdControls, AnEditableComboKeepsWhatIsTypedAndSelectsItsTextOnFocus)
{
    // The days of a month: " 1".." 9", "10".."31".
    auto *days = new TComboBox(form);
    days->SetParent(form);
    days->SetStyle(csDropDown);
    // Two characters fill the box. Typing over " 5" can therefore work only if taking the focus
    // selects the old text; otherwise there would be no room for the 7.
    days->SetMaxLength(2);
    for (int day = 1; day <= 31; ++day)
        days->Items()->Add(QStringLiteral("%1").arg(day, 2));
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetTop(60);
    Show();
    // Only an editable combo box has a line edit, hence the csDropDown style and the check for
    // null.
    auto *line = qobject_cast<QComboBox *>(days->Widget())->lineEdit();
    ASSERT_NE(line, nullptr);

    // For each case, shown is set by code, typed is entered digit by digit, and text is expected
    // both while the box has the focus and after it is left.
    struct Case
    {
        const char *name;
        const char *shown;
        const char *typed;
        const char *text;
    };
    const Case cases[] = {
        {"a digit that begins other days is not completed", "", "2", "2"},
        {"the shown day is replaced, not appended to", " 5", "7", "7"},
        {"two digits", "31", "12", "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        days->SetText(QString::fromLatin1(c.shown));
        // Focus goes to the edit first, so that every round gives the combo box a fresh focus
        // change, which is what selects its text.
        edit->SetFocus();
        days->SetFocus();
        // The digit's distance from '0' picks the key: '7' gives Qt::Key_0 + 7, which is
        // Qt::Key_7.
        for (const char *key = c.typed; *key; ++key)
            TypeKey(days, Qt::Key_0 + (*key - '0'), Qt::NoModifier, QString(QLatin1Char(*key)));
        EXPECT_EQ(line->text(), QString::fromLatin1(c.text)) << "what the box shows";
        EXPECT_EQ(days->Text(), QString::fromLatin1(c.text));
        // Tab moves the focus away, the other moment at which a box might swap the typed text for
        // a list item.
        TypeKey(days, Qt::Key_Tab);
        EXPECT_EQ(days->Text(), QString::fromLatin1(c.text)) << "leaving keeps it";
        EXPECT_FALSE(days->DroppedDown());
    }
}

TEST_F(StdControls, EnterInADroppedDownListChoosesTheItemAndStillReachesTheFormsPreview)
{
    TComboBox *combo = MonthBox();
    form->SetKeyPreview(true);
    // Enter is logged as "form P13" and Escape as "form P27". The Down key carries no character
    // and leaves no entry.
    form->OnKeyPress = [this](TObject *, QChar &key) { log << QStringLiteral("form P%1").arg(key.unicode()); };
    Show();
    combo->SetFocus();
    combo->SetItemIndex(0);

    combo->SetDroppedDown(true);
    ASSERT_TRUE(combo->DroppedDown());
    SendToList(combo, Qt::Key_Down);
    SendToList(combo, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    // The order matters: the choice is reported before the key reaches the form, so a preview
    // handler for Enter already finds the new item.
    EXPECT_EQ(log, QStringList({"dropdown", "click", "change", "form P13"}));
    EXPECT_EQ(FocusedControl(), combo) << "opening the list did not take the focus from the combo box";

    // Escape closes the list and keeps the item chosen before.
    log.clear();
    combo->SetDroppedDown(true);
    // Highlights März at index 2. Escape must drop that highlight, which is why index 1 stays and
    // neither click nor change is logged.
    SendToList(combo, Qt::Key_Down);
    SendToList(combo, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(log, QStringList({"dropdown", "form P27"}));
}

TEST_F(StdControls, ANewWindowKeepsWhatTheUserTypedAndAShownFormStaysShown)
{
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    auto *panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetTop(60);
    Show();
    edit->SetFocus();
    // The text arrives as key events because SetText would not count as the user's change, and the
    // modified flag is checked after the window is remade.
    TypeKey(edit, Qt::Key_4, Qt::NoModifier, QStringLiteral("4"));
    TypeKey(edit, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));

    // Another border style needs another window for the form and its children.
    form->SetBorderStyle(bsDialog);
    Application->ProcessMessages();
    EXPECT_TRUE(form->Widget()->isVisible());
    EXPECT_EQ(edit->Text(), QStringLiteral("42"));
    // The flag has to be carried over along with the text, or code that asks whether the user
    // changed something would get the wrong answer.
    EXPECT_TRUE(edit->Modified());

    // Moving the edit to another parent makes its window again.
    edit->SetParent(panel);
    EXPECT_EQ(edit->Text(), QStringLiteral("42"));
    // The widget is fetched anew, since the move replaced it and a pointer taken earlier would
    // belong to the former window. It must show the text too, not just the control.
    EXPECT_EQ(qobject_cast<QLineEdit *>(edit->Widget())->text(), QStringLiteral("42"));
}

TEST_F(StdControls, BitmapButtonKindsBringTheirCaptionResultAndRole)
{
    struct KindCase
    {
        const char *name;
        TBitBtnKind kind;
        const char *caption;
        TModalResult result;
        bool isDefault;
        bool isCancel;
    };
    // OK and Yes answer to Enter as the default button, Cancel and No to Escape, and Retry to
    // neither. The captions are the German ones, with & before the access key.
    const KindCase kinds[] = {
        {"OK", bkOK, "OK", mrOk, true, false},
        {"Cancel", bkCancel, "Abbrechen", mrCancel, false, true},
        {"Yes", bkYes, "&Ja", mrYes, true, false},
        {"No", bkNo, "&Nein", mrNo, false, true},
        {"Retry", bkRetry, "&Wiederholen", mrRetry, false, false},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.name);
        // No parent is set: the kind alone must fill in these properties, without any window. Each
        // button is freed before the next is made, so there is never more than one default button.
        auto *button = new TBitBtn(form);
        button->SetKind(k.kind);
        EXPECT_EQ(button->Caption(), QString::fromUtf8(k.caption));
        EXPECT_EQ(button->ModalResult(), k.result);
        EXPECT_EQ(button->Default(), k.isDefault);
        EXPECT_EQ(button->Cancel(), k.isCancel);
        button->Free();
    }

    // A Close button closes its form instead of clicking.
    auto *close = new TBitBtn(form);
    close->SetParent(form);
    close->SetKind(bkClose);
    bool clicked = false;
    close->OnClick = [&](TObject *) { clicked = true; };
    Show();
    ClickAt(close->Widget(), QPoint(5, 5));
    EXPECT_FALSE(clicked);
    // The form going away is the only visible effect of the click, as the button's own handler
    // must not run.
    EXPECT_FALSE(form->Visible());
}

namespace {

// Writes down the areas Qt is asked to paint on a widget.
class TPaintRecorder : public QObject
{
public:
    // One bounding rectangle per paint event, in the coordinates of the watched widget.
    std::vector<QRect> Rects;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            Rects.push_back(static_cast<QPaintEvent *>(event)->rect());
        // False passes the event on, so the widget still paints as usual while it is watched.
        return false;
    }
};

} // namespace

TEST_F(StdControls, AGraphicControlThatIsHiddenLeavesItsAreaToBePaintedAgain)
{
    auto *shape = new TShape(form);
    shape->SetParent(form);
    shape->SetBounds(100, 100, 30, 30);
    Show();
    TPaintRecorder recorder;
    // Installed after Show, so that the paint events delivered while showing the form are not
    // counted.
    form->Widget()->installEventFilter(&recorder);
    shape->Hide();
    // Qt queues repaint requests; the paint event arrives only when messages are processed.
    Application->ProcessMessages();
    form->Widget()->removeEventFilter(&recorder);
    const QRect area(100, 100, 30, 30);
    bool repainted = false;
    // A single rectangle must cover the whole shape. A larger one passes, while several partial
    // ones do not.
    for (const QRect &r : recorder.Rects)
        repainted = repainted || r.contains(area);
    EXPECT_TRUE(repainted) << "the shape's pixels would stay on the screen";
}

TEST_F(StdControls, WindowTimersTickOncePerIntervalUntilKilledOrTheWindowGoes)
{
    auto *panel = new TPanel(form);
    panel->SetParent(form);
    QStringList ticks;
    // The original procedure is kept in a copy, because the replacement passes every message on to
    // it, timer ticks included.
    TWndMethod inner = panel->WindowProc;
    panel->WindowProc = TWndMethod(
        [&ticks, inner](TMessage &m) {
            if (m.Msg == WM_TIMER)
                ticks << QString::number(m.WParam);
            inner(m);
        },
        nullptr);
    Show();
    // Saved now because the last check uses the handle after the panel is freed.
    HWND handle = panel->Handle();
    EXPECT_EQ(SetTimer(handle, 1, 100), 1u);
    SetTimer(handle, 2, 0);
    kbtest::Clock().Advance(100);
    EXPECT_EQ(ticks.count(QStringLiteral("1")), 1);
    // Advancing by 100 gives 100 / USER_TIMER_MINIMUM ticks, so ten where the minimum is 10, while
    // the timer set to 100 ticks once in the same time.
    EXPECT_EQ(ticks.count(QStringLiteral("2")), int(100 / USER_TIMER_MINIMUM)) << "interval 0 is the shortest one";
    EXPECT_TRUE(KillTimer(handle, 2));
    // Killing it a second time reports false, as the timer is already gone.
    EXPECT_FALSE(KillTimer(handle, 2));

    // Setting a running timer again starts its interval anew.
    ticks.clear();
    // Half of the interval passes before the timer is set again. On the old schedule the tick
    // would come 50 later; restarted, it stays silent for 99 and ticks at 100.
    kbtest::Clock().Advance(50);
    SetTimer(handle, 1, 100);
    kbtest::Clock().Advance(99);
    EXPECT_TRUE(ticks.isEmpty());
    kbtest::Clock().Advance(1);
    EXPECT_EQ(ticks, QStringList({"1"}));

    // The window goes and its timer with it.
    panel->WindowProc = inner;
    panel->Free();
    kbtest::Clock().Advance(500);
    EXPECT_EQ(ticks, QStringList({"1"}));
    // The old handle no longer names a window, so no timer is made and the result is 0.
    EXPECT_EQ(SetTimer(handle, 1, 100), 0u);
}

TEST_F(StdControls, AFreedWindowedControlLeavesItsParent)
{
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    auto *group = new TRadioGroup(form);
    group->SetParent(form);
    group->SetTop(60);
    for (const char *item : {"Eingang", "Ausgang", "Beides"})
        group->Items()->Add(QString::fromUtf8(item));
    Show();
    // Makes the edit the form's active control; without this the null check after the free would
    // prove nothing.
    edit->SetFocus();
    const Integer count = form->ControlCount();
    edit->Free();
    EXPECT_EQ(form->ControlCount(), count - 1);
    EXPECT_EQ(form->ActiveControl(), nullptr);
    // The radio group frees the button of an item that goes.
    group->Items()->Delete(2);
    // Three items had three buttons; deleting index 2, "Beides", leaves two.
    EXPECT_EQ(group->ControlCount(), 2);
    // Events still queued for the freed edit and button are handled here, where a leftover
    // reference to either would show up.
    Application->ProcessMessages();
}

TEST_F(StdControls, AnErrorInAClickHandlerIsShownAfterTheClick)
{
    // The error box takes its title from the application, so it is set to match the caption
    // expected below.
    Application->SetTitle(QStringLiteral("Kassenbuch"));
    auto *button = new TButton(form);
    button->SetParent(form);
    // The entry is written before the throw, so the log proves that the handler ran.
    button->OnClick = [this](TObject *) {
        log << QStringLiteral("click");
        throw Exception(QStringLiteral("Datenbank nicht gefunden!"));
    };
    Show();
    ClickAt(button->Widget(), QPoint(5, 5));
    EXPECT_EQ(log, QStringList({"click"}));
    // The click has returned, yet no box has been shown. The exception must not travel through
    // Qt's event delivery, so it is held until messages are processed.
    EXPECT_TRUE(kbtest::Dialogs().Shown().empty()) << "not inside Qt's mouse handling";
    // The expected box and its answer, IDOK, are registered before ProcessMessages, since that
    // call is what shows it.
    kbtest::Dialogs().ExpectMessageBox(QStringLiteral("Datenbank nicht gefunden!"), QStringLiteral("Kassenbuch"),
                                       MB_OK | MB_ICONSTOP, IDOK);
    Application->ProcessMessages();
    // Nothing pending means the expected box really came up and was answered.
    EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    EXPECT_FALSE(static_cast<QAbstractButton *>(button->Widget())->isDown()) << "the button came up again";
}

namespace {

// An edit made as a multi-line window without horizontal scrolling: its lines break at its width.
class TWrappingEdit : public TEdit
{
public:
    using TEdit::TEdit;

protected:
    void CreateParams(TCreateParams &Params) override
    {
        // The base class fills in the style first; bits changed before this call could be
        // overwritten by it.
        TEdit::CreateParams(Params);
        // Clearing ES_AUTOHSCROLL turns wrapping on, and ES_MULTILINE makes the control use a
        // QPlainTextEdit in place of a QLineEdit. All other style bits stay.
        Params.Style = (Params.Style & ~Cardinal(ES_AUTOHSCROLL)) | ES_MULTILINE;
    }
};

} // namespace

TEST_F(StdControls, AMultiLineEditWrapsAndCountsLineBreaksAsTwoCharacters)
{
    auto *edit = new TWrappingEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 80);
    auto *button = new TButton(form);
    button->SetParent(form);
    button->SetTop(150);
    // A default button normally answers Enter anywhere on the form, which gives the Enter check at
    // the end something to fail on.
    button->SetDefault(true);
    int defaultClicks = 0;
    button->OnClick = [&](TObject *) { ++defaultClicks; };
    Show();
    edit->SetFocus();

    const QString longText = QStringLiteral("IF([Kasse.KS_Eingang] > 0, [Kasse.KS_Eingang], 0 - [Kasse.KS_Ausgang])");
    edit->SetText(longText);
    EXPECT_EQ(edit->Text(), longText);
    EXPECT_FALSE(edit->Modified()) << "text set by code is no change by the user";
    auto *plain = qobject_cast<QPlainTextEdit *>(edit->Widget());
    ASSERT_NE(plain, nullptr);
    // The text has no line break, so it is a single block; more than one layout line in that block
    // can only come from wrapping at the edit's width.
    EXPECT_GT(plain->document()->firstBlock().layout()->lineCount(), 1) << "the long text wraps";

    // A line break is CR LF in the text and two characters for the selection.
    edit->SetText(QStringLiteral("ab\r\ncd"));
    // The positions are a=0, b=1, CR=2, LF=3, c=4, d=5, so two characters from 4 are "cd" and four
    // from 1 are "b", CR, LF and "c".
    edit->SetSelStart(4);
    edit->SetSelLength(2);
    EXPECT_EQ(edit->SelText(), QStringLiteral("cd"));
    edit->SetSelStart(1);
    edit->SetSelLength(4);
    EXPECT_EQ(edit->SelText(), QStringLiteral("b\r\nc"));
    edit->SetSelText(QStringLiteral("-"));
    EXPECT_EQ(edit->Text(), QStringLiteral("a-d"));
    // The caret stands behind the inserted dash, so the Enter below breaks the line between "-"
    // and "d".
    EXPECT_EQ(edit->SelStart(), 2);

    // Enter is the edit's, not the default button's.
    TypeKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(defaultClicks, 0);
    EXPECT_EQ(edit->Text(), QStringLiteral("a-\r\nd"));
    EXPECT_TRUE(edit->Modified());
}

namespace {

// A text dragged from another window over the edit and dropped at its right end, as Qt delivers it; a drag the
// edit does not accept is not dropped.
void DropOntoEdit(QWidget *widget, const QString &text)
{
    QMimeData data;
    data.setText(text);
    // Four pixels from the right edge and at half height, which is past the end of a short text,
    // so the drop lands behind the last character.
    const QPoint at(widget->width() - 4, widget->height() / 2);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Enter, move and drop are sent in Qt's order, and each step needs the one before to be
    // accepted. The events only point to the mime data; a local object is enough because sendEvent
    // delivers before it returns.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    if (!move.isAccepted())
        return;
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

// A text an input method composed, committed into the edit.
void CommitToEdit(QWidget *widget, const QString &text)
{
    QInputMethodEvent commit;
    // Only the commit string is set, with no text still being composed. Committed text replaces
    // the selection, unlike a drop.
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

// The caret's left edge in the edit's window, once the edit has scrolled to it (it does when it paints).
int CaretLeft(QLineEdit *line)
{
    // repaint() paints immediately. update() would only queue it, and the query below would still
    // see the old scroll position.
    line->repaint();
    return line->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

} // namespace

TEST_F(StdControls, AnEditsLengthLimitHoldsForDroppedAndComposedText)
{
    enum TWay { Drop, Commit };
    // The text before is set by code, then selStart and selLength place the caret or selection,
    // and the arriving text comes in by the given way.
    struct ArrivalCase
    {
        const char *name;
        TWay way;
        const char *before;
        int selStart; // -1: the caret after the text
        int selLength;
        bool readOnly;
        const char *arriving;
        const char *after;
    };
    const char *twenty = "ABCDEFGHIJKLMNOPQRST";
    // The limit is 10. A drop has 10 less the whole text: beside "123456" four characters fit,
    // even with all six selected. A commit first removes the selection: with two of ten characters
    // selected, eight remain, so "AB" goes in at position 2.
    const ArrivalCase cases[] = {
        {"a short drop goes in whole", Drop, "12", -1, 0, false, "XY", "12XY"},
        {"a drop into an empty edit keeps the first ten", Drop, "", -1, 0, false, twenty, "ABCDEFGHIJ"},
        {"a drop beside four characters keeps six", Drop, "1234", -1, 0, false, twenty, "1234ABCDEF"},
        // The drop lands at its place and leaves the selected text standing: it makes no room.
        {"a drop beside a selection keeps what fits beside all of it", Drop, "123456", 0, 6, false, twenty,
         "123456ABCD"},
        {"a drop onto a full edit takes nothing", Drop, "1234567890", -1, 0, false, twenty, "1234567890"},
        {"a drop onto a longer text set by code takes nothing", Drop, "1.234.567.890,00", -1, 0, false, twenty,
         "1.234.567.890,00"},
        {"a drop onto a read-only edit takes nothing", Drop, "12", -1, 0, true, "XY", "12"},
        {"a short commit goes in whole", Commit, "12", -1, 0, false, "XY", "12XY"},
        {"a commit into an empty edit keeps the first ten", Commit, "", -1, 0, false, twenty, "ABCDEFGHIJ"},
        {"a commit beside four characters keeps six", Commit, "1234", -1, 0, false, twenty, "1234ABCDEF"},
        {"a commit replaces the selection, which makes room", Commit, "1234567890", 2, 2, false, twenty, "12AB567890"},
        {"a commit over the whole text keeps ten", Commit, "1234567890", 0, 10, false, twenty, "ABCDEFGHIJ"},
        {"a commit into a full edit takes nothing", Commit, "1234567890", -1, 0, false, twenty, "1234567890"},
        {"a commit into a read-only edit takes nothing and keeps the selection", Commit, "1234", 0, 4, true, "XY",
         "1234"},
    };
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 200, 24);
    edit->SetMaxLength(10);
    Show();
    for (const ArrivalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left the edit read-only, so this is undone first. The case's
        // own setting comes last, once text and selection are in place.
        edit->SetReadOnly(false);
        edit->SetText(QString::fromLatin1(c.before));
        ASSERT_EQ(edit->Text(), QString::fromLatin1(c.before)) << "text set by code is never cut";
        edit->SetSelStart(c.selStart < 0 ? edit->Text().size() : c.selStart);
        edit->SetSelLength(c.selLength);
        edit->SetReadOnly(c.readOnly);
        if (c.way == Drop)
            DropOntoEdit(edit->Widget(), QString::fromLatin1(c.arriving));
        else
            CommitToEdit(edit->Widget(), QString::fromLatin1(c.arriving));
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.after));
        if (c.readOnly) {
            // Checked for read-only edits only, where a refused text must not clear the selection
            // either.
            EXPECT_EQ(edit->SelLength(), c.selLength);
        }
    }
}

TEST_F(StdControls, AWideTextSetByCodeShowsInSmallerTypeUntilTheUserEditsIt)
{
    // The main window's type and the width of its amount edits.
    form->Font()->SetName(QStringLiteral("Arial"));
    // A negative height is the character height in pixels, so -11 means a pixel size of 11. The
    // limits below build on that: three fifths of 11 is 6.6, which makes 7 the smallest whole size
    // allowed.
    form->Font()->SetHeight(-11);
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 100, 24);
    auto *other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 50, 100, 24);
    Show();
    // Keeps the focus off the edit under test, because the smaller type is shown only while the
    // user is not in it.
    other->SetFocus();
    auto *line = static_cast<QLineEdit *>(edit->Widget());
    const int normal = line->font().pixelSize();
    ASSERT_EQ(normal, 11);
    // Where the caret stands before the first character when the edit has not scrolled.
    const int home = CaretLeft(line);
    const QString wide = QStringLiteral("-99.999.999.999,99 ");

    edit->SetText(wide);
    EXPECT_EQ(line->text(), wide);
    EXPECT_LT(line->font().pixelSize(), normal);
    EXPECT_GE(line->font().pixelSize(), 7) << "no smaller than three fifths";
    edit->SetFocus();
    EXPECT_EQ(line->font().pixelSize(), normal) << "the user edits in the edit's own type";
    other->SetFocus();
    EXPECT_LT(line->font().pixelSize(), normal) << "left unchanged, it is still the text set by code";

    // Too narrow even for three fifths: the start of the figure shows, with its sign.
    edit->SetWidth(40);
    EXPECT_EQ(line->font().pixelSize(), 7);
    // The caret at 0 keeps the minus sign in view. Showing the tail instead would make a negative
    // amount look like a positive one.
    EXPECT_EQ(line->cursorPosition(), 0);
    EXPECT_EQ(CaretLeft(line), home) << "not scrolled to the tail";
    // Room again: the text fits in the edit's own type.
    edit->SetWidth(200);
    EXPECT_EQ(line->font().pixelSize(), normal);
    edit->SetWidth(100);
    EXPECT_LT(line->font().pixelSize(), normal);
    // A new text is measured afresh: the size reduced for the long figure must not stick.
    edit->SetText(QStringLiteral("9,99 "));
    EXPECT_EQ(line->font().pixelSize(), normal) << "a short figure shows in the edit's type";

    // What the user typed is the user's text: it keeps the edit's type.
    edit->SetText(wide);
    edit->SetFocus();
    // Placing the caret at the start also drops any selection made on focus; otherwise the typed 1
    // would replace the whole figure.
    edit->SetSelStart(0);
    TypeKey(edit, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    other->SetFocus();
    EXPECT_EQ(line->text(), QStringLiteral("1") + wide);
    // The text is now even longer than the one that was shrunk at this width, so only its having
    // been typed keeps the normal size.
    EXPECT_EQ(line->font().pixelSize(), normal);
}
