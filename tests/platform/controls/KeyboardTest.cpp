// Keys as the class library delivers them: KeyDown, KeyPress, KeyUp; the form's preview; dialog keys.
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Synthetic Qt key events go to controls on a form, and one shared list of short strings records
// which handlers ran, in what order and with which values. TKeyProbe writes entries such as D86C
// (key down, code 86, with Ctrl), P22 (character 22) and U86C; ShiftText supplies the letters for
// the held modifiers in the fixed order S, C, A. Handlers of forms, buttons and edits write to the
// same list, so comparing it whole also proves that nothing else was called. Each test builds its
// controls, shows the form and sets the focus before it types.
QString ShiftText(TShiftState s)
{
    QString t;
    if (s.Contains(ssShift))
        t += QStringLiteral("S");
    if (s.Contains(ssCtrl))
        t += QStringLiteral("C");
    if (s.Contains(ssAlt))
        t += QStringLiteral("A");
    return t;
}

// A windowed control that wants every key and writes down what it gets.
class TKeyProbe : public TCustomControl
{
public:
    // The log is kept by reference and must outlive the control.
    explicit TKeyProbe(TComponent *owner, QStringList &log) : TCustomControl(owner), FLog(log) { SetTabStop(true); }
    // When true, KeyDown sets the key to 0 after logging it, as a handler does that has used the
    // key up.
    bool ClearKeyDown = false;
    // Claiming these keys keeps the form from treating Enter, Escape, Tab and the arrows as dialog
    // keys. Without it they would click buttons or move the focus and never show up in the log as
    // key events.
    LRESULT DialogCode = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;

protected:
    void Dispatch(TMessage &m) override
    {
        // Only this question is answered here. All other messages must go on to the base class,
        // which turns them into the KeyDown, KeyPress and KeyUp calls below.
        if (m.Msg == WM_GETDLGCODE) {
            m.Result = DialogCode;
            return;
        }
        TCustomControl::Dispatch(m);
    }
    void KeyDown(Word &key, TShiftState shift) override
    {
        // Logged before the key is cleared, so the entry keeps the real code.
        FLog << QStringLiteral("D%1%2").arg(key).arg(ShiftText(shift));
        if (ClearKeyDown)
            key = 0;
    }
    void KeyPress(QChar &key) override { FLog << QStringLiteral("P%1").arg(key.unicode()); }
    void KeyUp(Word &key, TShiftState shift) override
    {
        FLog << QStringLiteral("U%1%2").arg(key).arg(ShiftText(shift));
    }

private:
    QStringList &FLog;
};

using Keyboard = FormTest;

// key, mods and text are what the Qt event carries; expected is the full list of log entries for
// one press and release.
struct KeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers mods;
    const char *text;
    QStringList expected;
};

} // namespace

TEST_F(Keyboard, OneQtKeyBecomesKeyDownKeyPressAndKeyUp)
{
    // The character does not simply copy Qt's text: Ctrl+V carries "v" but must give 22, the place
    // of V in the alphabet, Shift+Tab carries no text but gives 9, and Delete carries a character
    // that must be dropped. The umlauts and the sharp s expect the key codes of a German keyboard,
    // for example 222 for "ä".
    const KeyCase cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", {"D13", "P13", "U13"}},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", {"D27", "P27", "U27"}},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", {"D9", "P9", "U9"}},
        {"Shift+Tab arrives as Tab with Shift", Qt::Key_Backtab, Qt::ShiftModifier, "", {"D9S", "P9", "U9S"}},
        {"arrow keys type nothing", Qt::Key_Left, Qt::NoModifier, "", {"D37", "U37"}},
        {"down arrow", Qt::Key_Down, Qt::NoModifier, "", {"D40", "U40"}},
        {"numeric-pad plus is VK_ADD typing '+'", Qt::Key_Plus, Qt::KeypadModifier, "+", {"D107", "P43", "U107"}},
        {"Ctrl+V types character 22", Qt::Key_V, Qt::ControlModifier, "v", {"D86C", "P22", "U86C"}},
        {"umlaut a", Qt::Key_Adiaeresis, Qt::NoModifier, "ä", {"D222", "P228", "U222"}},
        {"capital umlaut U", Qt::Key_Udiaeresis, Qt::ShiftModifier, "Ü", {"D186S", "P220", "U186S"}},
        {"sharp s", Qt::Key_ssharp, Qt::NoModifier, "ß", {"D219", "P223", "U219"}},
        {"Delete types nothing", Qt::Key_Delete, Qt::NoModifier, "\x7f", {"D46", "U46"}},
    };
    auto *probe = new TKeyProbe(form, log);
    probe->SetParent(form);
    Show();
    probe->SetFocus();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same probe serves every case, so entries of the previous key have to go first.
        log.clear();
        TypeKey(probe, c.key, c.mods, QString::fromUtf8(c.text));
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(Keyboard, CharacterFollowsAKeyDownThatClearedTheKey)
{
    auto *probe = new TKeyProbe(form, log);
    probe->SetParent(form);
    probe->ClearKeyDown = true;
    Show();
    probe->SetFocus();
    TypeKey(probe, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Setting the key to 0 in the control's own KeyDown does not hold back the character, and the
    // release still carries its own code 65.
    EXPECT_EQ(log, QStringList({"D65", "P97", "U65"}));
}

TEST_F(Keyboard, AutoRepeatRepeatsKeyDownButReleasesOnce)
{
    auto *probe = new TKeyProbe(form, log);
    probe->SetParent(form);
    Show();
    probe->SetFocus();
    // The window system sends release and press pairs while a key is held down.
    SendKey(probe, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // The last argument marks the event as an auto-repeat. Such a release must be swallowed,
    // otherwise every repeat would look like the key being let go.
    SendKey(probe, QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), true);
    SendKey(probe, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), true);
    SendKey(probe, QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), true);
    SendKey(probe, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), true);
    // This release has no repeat mark, so it is the real one: three presses give three D88 and
    // P120 pairs, but just one U88.
    SendKey(probe, QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(log, QStringList({"D88", "P120", "D88", "P120", "D88", "P120", "U88"}));
}

TEST_F(Keyboard, KeyPreviewSeesKeysFirstAndCanConsumeThem)
{
    auto *probe = new TKeyProbe(form, log);
    probe->SetParent(form);
    // Without the preview the form's two handlers would not be asked before the focused control.
    form->SetKeyPreview(true);
    form->OnKeyDown = [this](TObject *, Word &key, TShiftState) {
        log << QStringLiteral("form D%1").arg(key);
        // A key of 0 stops the key-down on its way to the probe. The release is not held back, so
        // U116 still arrives.
        if (key == VK_F5)
            key = 0;
    };
    form->OnKeyPress = [this](TObject *, QChar &key) {
        log << QStringLiteral("form P%1").arg(key.unicode());
        // The character is consumed one stage later than F5: the probe has already had D13 by then
        // and only misses P13.
        if (key == QLatin1Char('\r'))
            key = QChar(0);
    };
    Show();
    probe->SetFocus();
    TypeKey(probe, Qt::Key_F5);
    TypeKey(probe, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    TypeKey(probe, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    EXPECT_EQ(log, QStringList({"form D116", "U116",                  // F5 used up by the form
                                "form D13", "D13", "form P13", "U13", // Enter's character used up
                                "form D66", "D66", "form P98", "P98", "U66"}));
}

TEST_F(Keyboard, EnterClicksTheDefaultButtonAndEscapeTheCancelButton)
{
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    auto *ok = new TButton(form);
    ok->SetParent(form);
    ok->SetTop(100);
    // The edit, unlike the probe, does not claim Enter, so the key can go to the default button.
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto *cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetTop(140);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    ok->OnClick = [this](TObject *) { log << QStringLiteral("ok"); };
    cancel->OnClick = [this](TObject *) { log << QStringLiteral("cancel"); };
    edit->OnKeyPress = [this](TObject *, QChar &key) { log << QStringLiteral("edit P%1").arg(key.unicode()); };
    Show();
    edit->SetFocus();

    TypeKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // The edit logs every character it gets, so the missing "edit P13" shows that the click used
    // the key up.
    EXPECT_EQ(log, QStringList({"ok"}));
    // The button's modal result reaches the form even though the form was shown with Show and not
    // modally.
    EXPECT_EQ(form->ModalResult(), mrOk);

    log.clear();
    TypeKey(edit, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(log, QStringList({"cancel"}));
    EXPECT_EQ(form->ModalResult(), mrCancel);

    // Without a default button Enter goes on to the edit as a character.
    ok->SetDefault(false);
    log.clear();
    TypeKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(log, QStringList({"edit P13"}));
}

TEST_F(Keyboard, EnterOnAFocusedButtonClicksThatButton)
{
    auto *first = new TButton(form);
    first->SetParent(form);
    // The default button is deliberately not the focused one: a focused button takes over Enter,
    // and the default button must stay silent.
    first->SetDefault(true);
    auto *second = new TButton(form);
    second->SetParent(form);
    second->SetTop(40);
    first->OnClick = [this](TObject *) { log << QStringLiteral("first"); };
    second->OnClick = [this](TObject *) { log << QStringLiteral("second"); };
    Show();
    second->SetFocus();
    TypeKey(second, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(log, QStringList({"second"}));
}

TEST_F(Keyboard, TabWalksTheTabOrderInsteadOfQtsFocusChain)
{
    auto *a = new TEdit(form);
    a->SetParent(form);
    auto *b = new TEdit(form);
    b->SetParent(form);
    b->SetTop(30);
    auto *skipped = new TEdit(form);
    skipped->SetParent(form);
    skipped->SetTop(60);
    skipped->SetTabStop(false);
    auto *c = new TEdit(form);
    c->SetParent(form);
    c->SetTop(90);
    // Moving this edit to position 0 makes the tab order c, a, b, skipped, which differs from the
    // order of creation. Qt's own focus chain would therefore give other results.
    c->SetTabOrder(0);
    Show();
    a->SetFocus();
    TypeKey(a, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(FocusedControl(), b);
    TypeKey(b, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(FocusedControl(), c) << "wraps to the first in tab order, skipping a control without a tab stop";
    // Going backwards from the first control wraps to the end, passes over the one without a tab
    // stop and lands on b.
    TypeKey(c, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), b);
    EXPECT_EQ(QApplication::focusWidget(), b->Widget()) << "Qt's focus follows the layer";
    EXPECT_EQ(b->Text(), QString()) << "no tab character was typed";
}

TEST_F(Keyboard, TypedTextReachesTheEditAfterItsHandlers)
{
    auto *edit = new TEdit(form);
    edit->SetParent(form);
    // The handler can drop a character by setting it to 0 or replace it. The edit must insert what
    // is left afterwards, so the keys 1, x, full stop and ä become "1,ä".
    edit->OnKeyPress = [](TObject *, QChar &key) {
        if (key == QLatin1Char('x'))
            key = QChar(0);
        else if (key == QLatin1Char('.'))
            key = QLatin1Char(',');
    };
    Show();
    edit->SetFocus();
    TypeKey(edit, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    TypeKey(edit, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    TypeKey(edit, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    TypeKey(edit, Qt::Key_Adiaeresis, Qt::NoModifier, QStringLiteral("ä"));
    EXPECT_EQ(edit->Text(), QStringLiteral("1,ä"));
    // Typing through the handler counts as a change by the user.
    EXPECT_TRUE(edit->Modified());
}

TEST_F(Keyboard, MenuShortcutRunsTheItemBeforeTheControlSeesTheKey)
{
    auto *menu = new TMainMenu(form);
    auto *file = new TMenuItem(form);
    menu->Items()->Add(file);
    auto *save = new TMenuItem(form);
    save->SetShortCut(ShortCut('S', {ssCtrl}));
    save->OnClick = [this](TObject *) { log << QStringLiteral("save"); };
    // The shortcut sits on an item one level down, so the search has to go into submenus of the
    // form's menu.
    file->Add(save);
    form->SetMenu(menu);
    auto *probe = new TKeyProbe(form, log);
    probe->SetParent(form);
    Show();
    probe->SetFocus();
    TypeKey(probe, Qt::Key_S, Qt::ControlModifier, QStringLiteral("s"));
    // Neither D83C nor a character appears, because the shortcut took the press. The release is
    // delivered as usual.
    EXPECT_EQ(log, QStringList({"save", "U83C"}));
    EXPECT_EQ(ShortCutToText(save->ShortCut()), QStringLiteral("Strg+S"));
}
