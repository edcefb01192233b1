// The lookup edit over a table of booking texts: completion while typing, the drop-down list opened, accepted
// and cancelled with keys and mouse, and the key of the typed text.
#include "controls/DBLookup.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/FontEngine.h"
#include "tests/controls/BookingTextFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Golden.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Drives a lookup edit, wired to one text field as both key and display, through sent keys and
// clicks, then compares its text, selection, key and event log. The fixture builds the edit on the
// form, points it at the shared booking table and logs OnChange and OnCloseUp, clearing the log
// last so that wiring and focusing leave no entry. Tests open the list with Alt+Down first where
// they need completion, because the closed edit takes letters as typed by default. A screenshot
// test compares form and list with a stored picture.
class LookupEditTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        edit = new TExLookupEdit(form);
        edit->SetBounds(10, 10, 150, 21);
        edit->SetParent(form);
        edit->SetLookupSource(texts.Source.get());
        edit->SetLookupField(QStringLiteral("BT_Text"));
        edit->SetLookupDisplay(QStringLiteral("BT_Text"));
        // Each entry holds the text as it stands when the event fires, so a test sees order and
        // content together, for example "change b" before "change ba".
        edit->OnChange = [this](TObject *) { log << QStringLiteral("change ") + edit->Text(); };
        edit->OnCloseUp = [this](TObject *) { log << QStringLiteral("closeup ") + edit->Text(); };
        Show();
        edit->SetFocus();
        log.clear();
    }
    // Sends one key per character, so completion can run between them. A letter's code is its
    // offset from 'A': 'b' gives Key_A + 1, which is Key_B. The case travels in the text argument
    // alone, since no Shift is sent, and a non-letter goes as Key_Space with its own text.
    void Type(const QString &text)
    {
        for (QChar c : text)
            TypeKey(edit, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, Qt::NoModifier,
                    QString(c));
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
    {
        TypeKey(edit, key, mods, text);
    }
    QString Selected() const { return edit->SelText(); }
    // Stays usable after closing: a test reads Visible() from it once the popup has gone.
    TPopupDataWindow *list() const { return edit->List(); }

    lookuptest::TBookingTexts texts;
    TExLookupEdit *edit = nullptr;
};

// A letter typed over the selected tail does not complete again, but the next one, typed with
// nothing selected, does: b gives Bank, a gives Ba, n gives Bank.
TEST_F(LookupEditTest, TypingWithTheListOpenCompletesAndSelectsTheTail)
{
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupOpen());
    Type(QStringLiteral("b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Bank"));
    EXPECT_EQ(Selected(), QStringLiteral("ank"));
    // Typed over the suggestion: no completion.
    Type(QStringLiteral("a"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Ba"));
    EXPECT_EQ(Selected(), QString());
    Type(QStringLiteral("n"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Bank"));
    EXPECT_EQ(Selected(), QStringLiteral("k"));
    EXPECT_EQ(list()->KeyValue(), QStringLiteral("Bank"));
    // Typing on completes the longer texts in the record's own letter case.
    Type(QStringLiteral("kZ"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Bankzinsen"));
    EXPECT_EQ(Selected(), QStringLiteral("insen"));
    // The first Backspace removes just the selected tail, the second the z. Neither completes
    // again, though Bank begins several records; otherwise deleting would keep bringing the tail
    // back.
    Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Bankz"));
    Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Bank"));
    EXPECT_EQ(Selected(), QString());
    // The open list reports no change events.
    EXPECT_EQ(log, QStringList());
}

} // namespace

namespace {

TEST_F(LookupEditTest, ClosedListReportsEveryChangeAndNeverCompletes)
{
    Type(QStringLiteral("ba"));
    EXPECT_EQ(edit->Text(), QStringLiteral("ba"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("change b"), QStringLiteral("change ba")}));
    // Completing with the list closed is the application's choice.
    log.clear();
    edit->SetText(QString());
    edit->SetPopupOnlyLocate(false);
    // Drops whatever emptying the text reported, so the entries checked below come from the typed
    // letter.
    log.clear();
    Type(QStringLiteral("m"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Miete"));
    EXPECT_EQ(Selected(), QStringLiteral("iete"));
    // The last entry must carry the completed text, not the lone m. How many changes come before
    // it is left open.
    EXPECT_EQ(log.last(), QStringLiteral("change Miete"));
}

// The text is looked up as a whole and without regard to letter case, and the key comes back in
// the record's spelling: BANKZINSEN gives Bankzinsen. A mere beginning such as Bankg gives an
// empty key.
TEST_F(LookupEditTest, KeyValueOnlyForAWholeText)
{
    struct Case
    {
        const char *text;
        const char *key;
    };
    const Case cases[] = {
        {"Bankgebühr", "Bankgebühr"},
        {"bankgebühr", "Bankgebühr"},
        {"BANKZINSEN", "Bankzinsen"},
        {"Bankg", ""},
        {"", ""},
        {"Übertrag", "Übertrag"},
        {"Xylophon", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        edit->SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(edit->GetKeyValue(), QString::fromUtf8(c.key));
    }
    // A closed lookup source knows no key and completes nothing.
    texts.Table->Close();
    // Bank is the text of a record, so the empty key below comes from the closed table and not
    // from the text.
    edit->SetText(QStringLiteral("Bank"));
    EXPECT_EQ(edit->GetKeyValue(), QString());
    Key(Qt::Key_Down, Qt::AltModifier);
    Type(QStringLiteral("m"));
    EXPECT_EQ(edit->Text(), QStringLiteral("Bankm"));
}

TEST_F(LookupEditTest, EnterAcceptsTheListAndNeverReachesTheDefaultButton)
{
    auto *ok = new TButton(form);
    ok->SetParent(form);
    ok->SetBounds(10, 200, 75, 25);
    // A default button gets the Enter that the focused control leaves over, so "ok" in the log
    // tells which of the two took the key.
    ok->SetDefault(true);
    ok->OnClick = [this](TObject *) { log << QStringLiteral("ok"); };
    Key(Qt::Key_Down, Qt::AltModifier);
    Type(QStringLiteral("p"));
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_FALSE(list()->Visible());
    EXPECT_EQ(edit->Text(), QStringLiteral("Porto"));
    // The single entry shows three things: the list was accepted, no change was reported while it
    // was open, and the button was not clicked.
    EXPECT_EQ(log, QStringList{QStringLiteral("closeup Porto")});
    EXPECT_EQ(edit->GetKeyValue(), QStringLiteral("Porto"));
    // Closed, Enter is the form's.
    log.clear();
    Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(log, QStringList{QStringLiteral("ok")});
}

TEST_F(LookupEditTest, ListKeysMoveTheChoiceIntoTheEdit)
{
    // Fixes the page length on which the expected texts depend; another count would shift the
    // PageDown and PageUp results.
    edit->SetDropDownCount(4);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupOpen());
    EXPECT_EQ(list()->VisibleRows(), 4);
    struct Step
    {
        int key;
        const char *text;
    };
    // Each step goes on from the one before, so the order matters. From Bank a page passes
    // Bankgebühr and Bankzinsen to Bürobedarf; from Porto a page up passes Miete and Bürobedarf to
    // Bankzinsen.
    const Step steps[] = {
        {Qt::Key_Down, "Anfangsbestand"},                                   // nothing chosen yet: the first record
        {Qt::Key_Down, "Bank"},           {Qt::Key_PageDown, "Bürobedarf"}, // a page of four is three steps
        {Qt::Key_PageDown, "Reinigung"},  {Qt::Key_Up, "Porto"},
        {Qt::Key_PageUp, "Bankzinsen"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.text);
        Key(s.key);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(s.text));
        EXPECT_EQ(list()->KeyValue(), QString::fromUtf8(s.text));
        EXPECT_TRUE(edit->PopupOpen());
    }
    // Escape closes without accepting; the last choice stays in the text.
    Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(edit->PopupOpen());
    // Escape runs no OnCloseUp, and the moves before it ran no OnChange although they altered the
    // text.
    EXPECT_EQ(log, QStringList());
}

TEST_F(LookupEditTest, ClickingARowAcceptsIt)
{
    edit->SetText(QStringLiteral("Miete"));
    log.clear();
    Key(Qt::Key_Down, Qt::AltModifier);
    // The list opens on the edit's text, with the record highlighted.
    EXPECT_EQ(list()->KeyValue(), QStringLiteral("Miete"));
    // Opening moves the table's current record too, not just the highlight.
    EXPECT_EQ(texts.Current(), QStringLiteral("Miete"));
    const Integer row = list()->ActiveRow();
    // Clicks the row below the active one, a little inside its top edge: for row 1 that is y = 2 *
    // ItemHeight + 2. Porto follows Miete, so a click that merely confirmed the highlighted row
    // would fail the test.
    ClickAt(list()->Widget(), QPoint(10, (row + 1) * list()->ItemHeight() + 2));
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_EQ(edit->Text(), QStringLiteral("Porto"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("closeup Porto")}));
    EXPECT_TRUE(edit->Focused());
}

TEST_F(LookupEditTest, ArrowsWithTheListClosedStepThroughTheTexts)
{
    // Nothing is chosen yet, so even Up takes the first record.
    Key(Qt::Key_Up);
    EXPECT_EQ(edit->Text(), QStringLiteral("Anfangsbestand"));
    Key(Qt::Key_Down);
    EXPECT_EQ(edit->Text(), QStringLiteral("Bank"));
    EXPECT_FALSE(edit->PopupOpen());
    edit->SetReadOnly(true);
    // Without the read-only setting this step would go on to Bankgebühr.
    Key(Qt::Key_Down);
    EXPECT_EQ(edit->Text(), QStringLiteral("Bank"));
}

// The row count is held within 1 to 50, so 0 becomes 1 and 60 becomes 50, and the opened list is
// exactly that many rows high inside its frame.
TEST_F(LookupEditTest, DropDownCountAndWidth)
{
    edit->SetDropDownCount(0);
    EXPECT_EQ(edit->DropDownCount(), 1);
    edit->SetDropDownCount(60);
    EXPECT_EQ(edit->DropDownCount(), 50);
    edit->SetDropDownCount(8);
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list()->Width(), edit->Width());
    EXPECT_EQ(list()->ClientHeight(), 8 * list()->ItemHeight());
    // Closed here so that the next Alt+Down opens the list afresh, with the new screens and width.
    Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    // The natural width of a 120-character text is capped by the screen the edit is on.
    Screen->OverrideMonitorRects({Rect(0, 0, 1024, 768), Rect(1024, 0, 1624, 600)});
    form->SetBounds(1100, 100, 300, 200);
    edit->SetDropDownWidth(-1);
    Key(Qt::Key_Down, Qt::AltModifier);
    // The bounds are copied while the made-up screens still apply. The override is then lifted
    // before the checks, because Screen is shared with other tests.
    const TRect shown = list()->BoundsRect();
    Screen->OverrideMonitorRects({});
    EXPECT_EQ(shown.Width(), 600);
    // A list as wide as the screen cannot start under the edit, which lies right of 1100, so it is
    // pushed left to the screen's edge.
    EXPECT_EQ(shown.Left, 1024);
}

} // namespace

namespace {

// The form and its drop-down list as one picture: the list is a window of its own on the screen.
QImage RenderWithDropDown(TForm *form, TWinControl *dropDown)
{
    // An image without alpha, so that the pixels read back later compare as plain colours.
    QImage image = kbtest::RenderControl(form).convertToFormat(QImage::Format_RGB32);
    const QImage list = kbtest::RenderControl(dropDown);
    const TPoint origin = form->ClientToScreen({0, 0});
    QPainter painter(&image);
    // The list's Left and Top are screen positions while the picture starts at the form's client
    // origin, so the difference places it. Whatever reaches beyond the form's picture is cut off.
    painter.drawImage(dropDown->Left() - origin.X, dropDown->Top() - origin.Y, list);
    return image;
}

TEST(LookupEditScreenshot, ListDroppedDownUnderTheEdit)
{
    lookuptest::TBookingTexts texts;
    auto *form = new TForm(nullptr);
    form->SetBounds(40, 40, 260, 170);
    // A fixed font and height keep the row height, and with it the list's size, in step with the
    // stored picture.
    form->Font()->SetName(QStringLiteral("Arial"));
    form->Font()->SetHeight(-11);
    auto *label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(8, 12, 70, 16);
    label->SetCaption(QStringLiteral("Buchungstext:"));
    auto *edit = new TExLookupEdit(form);
    edit->SetParent(form);
    edit->SetBounds(84, 8, 160, 21);
    edit->SetLookupSource(texts.Source.get());
    edit->SetLookupField(QStringLiteral("BT_Text"));
    edit->SetLookupDisplay(QStringLiteral("BT_Text"));
    edit->SetDropDownCount(6);
    form->Show();
    edit->SetFocus();
    Application->ProcessMessages();
    TypeKey(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupOpen());
    // The texts on the way are Bank, Ba, Bank and Bank; the g then completes Bankg to Bankgebühr.
    TypeKey(edit, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    TypeKey(edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    TypeKey(edit, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    TypeKey(edit, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    TypeKey(edit, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
    Application->ProcessMessages();
    ASSERT_TRUE(edit->PopupOpen());
    ASSERT_EQ(edit->Text(), QStringLiteral("Bankgebühr"));
    const QImage shot = RenderWithDropDown(form, edit->List());

    // Frames, colours and the list's place must agree to the pixel; the glyphs inside the label, the edit and
    // the list may differ by a pixel between font versions.
    const TPoint origin = form->ClientToScreen({0, 0});
    // Gives a control's client area in picture co-ordinates. The frame lies outside it and so
    // stays under the exact comparison. The label needs no conversion, as its Left and Top already
    // count from the form.
    const auto clientArea = [&](TWinControl *control) {
        const TPoint at = control->ClientToScreen({0, 0});
        return QRect(at.X - origin.X, at.Y - origin.Y, control->ClientWidth(), control->ClientHeight());
    };
    kbtest::ExpectGoldenImage(QStringLiteral("lookup/lookup_dropdown.png"), shot,
                              {QRect(label->Left(), label->Top(), label->Width(), label->Height()), clientArea(edit),
                               clientArea(edit->List())});
    // The chosen row is highlighted: the third row of the list, right under the edit; the rows above are not.
    const int rowX = edit->List()->Left() - origin.X + 3;
    // One pixel for the frame, two whole rows for Anfangsbestand and Bank, and one pixel into the
    // third. Taking off one ItemHeight below lands in the row of Bank.
    const int rowY = edit->List()->Top() - origin.Y + 1 + 2 * edit->List()->ItemHeight() + 1;
    EXPECT_EQ(QColor(shot.pixel(rowX, rowY)), ColorToQColor(clHighlight));
    EXPECT_EQ(QColor(shot.pixel(rowX, rowY - edit->List()->ItemHeight())), ColorToQColor(clWindow));
    // Frees the label and the edit too, as the form owns them, while the table they read is still
    // there.
    form->Free();
}

} // namespace
