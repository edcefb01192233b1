// The combo edit's popup protocol: where the popup opens, what it is handed, and every way it closes.
#include "controls/ToolEdit.h"
#include "platform/controls/ControlBridge.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// One placement on one screen. The editor point is the top-left corner of the edit, the screen is
// given by its left, top, right and bottom edges, and the expected point is the top-left corner of
// the popup. In the first row the right edges meet at 300 + 100 = 400, so the popup starts at 400
// - 150 = 250, just below the edit at 100 + 20 = 120.
struct OriginCase
{
    const char *name;
    TPoint editor;
    TSize popup;
    TPopupAlign align;
    TRect screen;
    TPoint expected;
};

// Editor 100 x 20 throughout.
const OriginCase kOriginCases[] = {
    {"below, right edges aligned", {300, 100}, {150, 80}, epaRight, {0, 0, 1024, 768}, {250, 120}},
    {"below, left edges aligned", {300, 100}, {150, 80}, epaLeft, {0, 0, 1024, 768}, {300, 120}},
    {"above when it does not fit below", {300, 700}, {150, 80}, epaRight, {0, 0, 1024, 768}, {250, 620}},
    {"right-aligned never starts left of the screen", {20, 100}, {150, 80}, epaRight, {0, 0, 1024, 768}, {20, 120}},
    {"left-aligned shifts back at the right edge", {900, 100}, {150, 80}, epaLeft, {0, 0, 1024, 768}, {850, 120}},
    {"wider than the room is clamped to the right edge", {990, 100}, {300, 80}, epaLeft, {0, 0, 1024, 768}, {724, 120}},
    {"second screen: stays right of its left edge",
     {1030, 100},
     {150, 80},
     epaRight,
     {1024, 0, 2048, 768},
     {1030, 120}},
    {"second screen: above at its bottom", {1500, 700}, {150, 80}, epaLeft, {1024, 0, 2048, 768}, {1500, 620}},
    {"screen above the primary one: above at its bottom",
     {300, -60},
     {150, 80},
     epaLeft,
     {0, -768, 1024, 0},
     {300, -140}},
};

// The fallbacks go to the edit's other edge before the screen's. Right-aligned at x 20 would start
// at 20 + 100 - 150 = -30, so the popup takes the edit's left edge, 20, and not 0. Left-aligned at
// 900 would end at 1050, so it takes the right alignment, 850, and not 1024 - 150 = 874. Only when
// that fails too, as with 990 + 100 - 300 = 790 and an end at 1090, does the screen edge decide:
// 1024 - 300 = 724.
TEST(PopupOrigin, BelowAboveAndInsideItsScreen)
{
    for (const auto &c : kOriginCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PopupOrigin(c.editor, {100, 20}, c.popup, c.align, c.screen), c.expected);
    }
}

// Stands in for a calendar or list: Value is what the edit fetches on accepting, Received is what
// the edit handed over on opening. At 200 pixels it is wider than the 150 pixel edit, so a
// right-aligned popup sticks out to the left.
class TTestPopup : public TPopupWindow
{
public:
    explicit TTestPopup(TComponent *AOwner) : TPopupWindow(AOwner) { SetBounds(0, 0, 200, 100); }
    Variant GetValue() override { return Value; }
    void SetValue(const Variant &V) override { Received = V; }
    Variant Value = QStringLiteral("gewählt");
    Variant Received;
};

class TTestComboEdit : public TCustomComboEdit
{
public:
    explicit TTestComboEdit(TComponent *AOwner) : TCustomComboEdit(AOwner)
    {
        popup = new TTestPopup(this);
        // A close that starts in the popup itself, such as a mouse release, comes back through
        // this handler with its verdict. Without it the edit would not learn of it and would
        // neither take the value nor count the popup as closed.
        popup->OnClose = [this](TObject *Sender, bool Accept) { ClosePopup(Sender, Accept); };
        SetPopup(popup);
    }
    TTestPopup *popup;
};

class ComboEditTest : public FormTest
{
protected:
    // The default button is there to show up in the log if an Enter meant for the popup gets
    // through to the form. The controls are parented before the form is shown and the edit is
    // focused after that. The log is cleared last, so a test starts with no entries from the
    // set-up.
    void SetUp() override
    {
        FormTest::SetUp();
        edit = new TTestComboEdit(form);
        edit->SetBounds(10, 10, 150, 21);
        edit->SetParent(form);
        edit->OnChange = [this](TObject *) { log << QStringLiteral("change ") + edit->Text(); };
        other = new TEdit(form);
        other->SetBounds(10, 60, 100, 21);
        other->SetParent(form);
        ok = new TButton(form);
        ok->SetBounds(10, 100, 75, 25);
        ok->SetParent(form);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject *) { log << QStringLiteral("ok"); };
        Show();
        edit->SetFocus();
        log.clear();
    }
    void Key(TWinControl *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        TypeKey(target, key, mods, text);
    }
    void AltDown() { Key(edit, Qt::Key_Down, Qt::AltModifier); }
    // A press and release on the embedded button.
    void ClickButton() { ClickAt(edit->ButtonHolder()->Widget(), QPoint(4, 4)); }

    // All three are created with the form as their owner, so these pointers are dead once a test
    // frees the form.
    TTestComboEdit *edit = nullptr;
    TEdit *other = nullptr;
    TButton *ok = nullptr;
};

TEST_F(ComboEditTest, OpensUnderTheEditWithItsTextOrNull)
{
    AltDown();
    ASSERT_TRUE(edit->PopupOpen());
    EXPECT_TRUE(edit->popup->Visible());
    // An empty edit hands over Null, not an empty string; a filled one hands over its text, as the
    // second opening below shows.
    EXPECT_TRUE(VarIsNull(edit->popup->Received));
    const TPoint corner = form->ClientToScreen({10, 10});
    // The right edges meet: the popup begins 50 pixels left of the edit, since it is 200 wide and
    // the edit 150.
    EXPECT_EQ(edit->popup->Left(), corner.X + 150 - 200);
    EXPECT_EQ(edit->popup->Top(), corner.Y + 21);
    EXPECT_TRUE(edit->Focused());
    // The popup has to be closed before the second opening, because Alt+Down on an open popup
    // accepts its value instead of handing over the new text.
    Key(edit, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(edit->PopupOpen());
    edit->SetText(QStringLiteral("Porto"));
    log.clear();
    AltDown();
    EXPECT_EQ(edit->popup->Received, Variant(QStringLiteral("Porto")));
}

TEST_F(ComboEditTest, EnterAcceptsEscapeCancelsAndNeitherReachesTheForm)
{
    struct Case
    {
        const char *name;
        int key;
        const char *text;
        QStringList expected;
        const char *editText;
    };
    const Case cases[] = {
        {"Enter accepts", Qt::Key_Return, "\r", {QStringLiteral("change gewählt")}, "gewählt"},
        {"Escape cancels", Qt::Key_Escape, "\x1b", {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The accepting case leaves its text behind, so each case starts from an empty edit. The
        // log is cleared afterwards to drop any change that this reset reports.
        edit->SetText(QString());
        log.clear();
        AltDown();
        ASSERT_TRUE(edit->PopupOpen());
        Key(edit, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        EXPECT_FALSE(edit->PopupOpen());
        EXPECT_FALSE(edit->popup->Visible());
        // The whole log is compared: accepting reports exactly one change, cancelling none, and an
        // "ok" in either would mean that the key also reached the default button.
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.editText));
    }
    // With the popup closed Enter is the form's: the default button clicks, once.
    log.clear();
    Key(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(log, QStringList{QStringLiteral("ok")});
    EXPECT_EQ(edit->Text(), QString());
}

TEST_F(ComboEditTest, ButtonOpensAndAPressWhileOpenAcceptsWithoutReopening)
{
    ClickButton();
    ASSERT_TRUE(edit->PopupOpen());
    // Opened by the button the text is locked and the caret hidden.
    EXPECT_FALSE(edit->CaretVisible());
    // The same click could close the popup on the press and open it again on the release; the
    // checks below need it closed, with the value taken over once.
    ClickButton();
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_EQ(edit->Text(), QStringLiteral("gewählt"));
    EXPECT_TRUE(edit->CaretVisible());
    EXPECT_EQ(log, QStringList{QStringLiteral("change gewählt")});
    // Alt+Down while open accepts too.
    edit->popup->Value = QStringLiteral("anders");
    AltDown();
    AltDown();
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_EQ(edit->Text(), QStringLiteral("anders"));
}

TEST_F(ComboEditTest, MouseClosesInsideAcceptingOutsideCancelling)
{
    AltDown();
    // The widget is fetched once, after the first opening, and used again for the second, so the
    // popup must keep its widget while it is closed.
    QWidget *popup = edit->popup->Widget();
    ASSERT_NE(popup, nullptr);
    // Released outside the popup: cancel.
    SendMouse(popup, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    // The popup is 200 pixels wide, so x = 250 lies beyond its right edge although the press was
    // inside. The place of the release decides, not that of the press.
    SendMouse(popup, QEvent::MouseButtonRelease, QPoint(250, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_EQ(edit->Text(), QString());
    AltDown();
    ClickAt(popup, QPoint(5, 5));
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_EQ(edit->Text(), QStringLiteral("gewählt"));
    // A press into the edit cancels.
    edit->popup->Value = QStringLiteral("nein");
    AltDown();
    ClickAt(edit->Widget(), QPoint(5, 5));
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_EQ(edit->Text(), QStringLiteral("gewählt"));
}

// CM_CANCELMODE carries in LParam the control that caused it. The edit compares it with its own
// parts, since a press on its button or in its popup belongs to the open popup; the form's other
// button closes it without taking the value.
TEST_F(ComboEditTest, FocusLossAndCancelModeFromOthersCancel)
{
    AltDown();
    // The edit's own button and popup do not cancel.
    edit->Perform(CM_CANCELMODE, 0, LPARAM(edit->Button()));
    edit->Perform(CM_CANCELMODE, 0, LPARAM(edit->popup));
    EXPECT_TRUE(edit->PopupOpen());
    edit->Perform(CM_CANCELMODE, 0, LPARAM(ok));
    EXPECT_FALSE(edit->PopupOpen());
    AltDown();
    other->SetFocus();
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_FALSE(edit->popup->Visible());
    EXPECT_EQ(edit->Text(), QString());
}

TEST_F(ComboEditTest, ReadOnlyAndButtonWidthGateTheButton)
{
    edit->SetReadOnly(true);
    AltDown();
    ClickButton();
    EXPECT_FALSE(edit->PopupOpen());
    // A button that works while read-only (the data-aware date edit) still opens no popup of a read-only edit.
    int clicks = 0;
    edit->OnButtonClick = [&](TObject *) { ++clicks; };
    // Alt+Down takes the same way as the button, so with the button enabled despite read-only the
    // click handler runs once. The popup stays shut all the same, because opening it is refused
    // separately.
    edit->SetButtonAlwaysEnabled(true);
    AltDown();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(edit->PopupOpen());
    edit->SetReadOnly(false);
    // A width of 1 already hides the button. At 0 Alt+Down is dead as well: the click count stays
    // at 1 even though the edit is writable again and the button is still set to be always
    // enabled.
    edit->SetButtonWidth(1);
    EXPECT_FALSE(edit->ButtonHolder()->Visible());
    edit->SetButtonWidth(0);
    AltDown();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(edit->PopupOpen());
    // The edit itself stays usable.
    TypeKey(edit, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(edit->Text(), QStringLiteral("x"));
}

TEST_F(ComboEditTest, PasteAndCutNeedDirectInput)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Miete"));
    edit->SetText(QStringLiteral("Bank"));
    // Without direct input neither message may do anything. A cut that worked would take the
    // selected text and put "Bank" on the clipboard, so the "Miete" pasted at the end also shows
    // that the clipboard was left alone.
    edit->SetDirectInput(false);
    edit->SelectAll();
    edit->Perform(WM_CUT);
    edit->Perform(WM_PASTE);
    EXPECT_EQ(edit->Text(), QStringLiteral("Bank"));
    edit->SetDirectInput(true);
    edit->SelectAll();
    edit->Perform(WM_PASTE);
    EXPECT_EQ(edit->Text(), QStringLiteral("Miete"));
}

TEST_F(ComboEditTest, TextStopsShortOfTheButton)
{
    // Client edge 2 + 2, button 21 and 2 pixels of air.
    EXPECT_EQ(edit->ButtonWidth(), 21);
    // The button starts at 150 - 21 - 4 = 125 and is 21 - 4 = 17 high, filling the client height.
    // Both it and the text's right limit must follow when the width changes.
    EXPECT_EQ(edit->ButtonHolder()->BoundsRect(), Bounds(150 - 21 - 4, 0, 21, 17));
    EXPECT_EQ(edit->FormatRect().Right, edit->ClientWidth() - 21 - 2);
    edit->SetWidth(200);
    EXPECT_EQ(edit->ButtonHolder()->Left(), 200 - 21 - 4);
    EXPECT_EQ(edit->FormatRect().Right, edit->ClientWidth() - 21 - 2);
    // Too low an edit is raised to the height its text needs.
    edit->SetHeight(5);
    EXPECT_GT(edit->Height(), 5);
}

TEST_F(ComboEditTest, OnASecondScreenThePopupStaysThere)
{
    Screen->OverrideMonitorRects({Rect(0, 0, 1024, 768), Rect(1024, 0, 1824, 600)});
    form->SetBounds(1030, 480, 300, 100);
    Application->ProcessMessages();
    AltDown();
    const TRect onScreen = edit->popup->BoundsRect();
    // The real monitors are put back before the first check, because a failing ASSERT leaves the
    // test at once and would pass the made-up screens on to later tests.
    Screen->OverrideMonitorRects({});
    ASSERT_TRUE(edit->PopupOpen());
    // Right-aligned it would start left of the second screen: it keeps to that screen's left edge.
    EXPECT_GE(onScreen.Left, 1024);
    // Below it would pass the second screen's bottom: it opens above the edit.
    EXPECT_EQ(onScreen.Bottom, form->ClientToScreen({10, 10}).Y);
    EXPECT_LE(onScreen.Right, 1824);
}

TEST_F(ComboEditTest, AFormFreedWithItsPopupOpenLeavesNoWindowBehind)
{
    AltDown();
    TWinControl *popup = edit->popup;
    auto &tops = TopLevelWindows();
    // The popup must be in the list while it is open, or its absence at the end would prove
    // nothing. The list is held by reference and so shows the later state; after the form is freed
    // the popup pointer is only compared, never followed.
    ASSERT_NE(std::find(tops.begin(), tops.end(), popup), tops.end());
    form->Free();
    form = nullptr;
    EXPECT_EQ(std::find(tops.begin(), tops.end(), popup), tops.end());
}

TEST(ComboEditGlyphs, KindsBuildTheirGlyphs)
{
    TForm *form = new TForm(nullptr);
    auto *edit = new TCustomComboEdit(form);
    edit->SetParent(form);
    edit->SetGlyphKind(gkDropDown);
    EXPECT_EQ(edit->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(edit->Glyph()->Width(), 7);
    EXPECT_EQ(edit->Glyph()->Height(), 4);
    edit->SetGlyphKind(gkEllipsis);
    // The ellipsis is drawn to suit the button's width, so the width is set before the glyph is
    // read. Each dot is two pixels wide: columns 1-2, 6-7 and 11-12.
    edit->SetButtonWidth(21);
    // Width 15: gap 3, dots at 1, 6 and 11.
    const QImage dots = edit->Glyph()->Image();
    ASSERT_EQ(dots.size(), QSize(15, 4));
    QString row;
    for (int x = 0; x < 15; ++x)
        row += dots.pixelColor(x, 1) == Qt::black ? QLatin1Char('X') : QLatin1Char('.');
    EXPECT_EQ(row, QStringLiteral(".XX...XX...XX.."));
    EXPECT_EQ(DateEditGlyph()->Width(), 28);
    EXPECT_EQ(DateEditGlyph()->Height(), 12);
    EXPECT_EQ(FileEditGlyph()->Width(), 14);
    form->Free();
}

} // namespace
