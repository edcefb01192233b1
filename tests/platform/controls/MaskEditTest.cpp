// The masked edit: the class library's mask language, typing through a mask and the check on leaving.
#include "platform/controls/Forms.h"
#include "platform/controls/Mask.h"
#include "platform/controls/WindowSystem.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Two tables drive most of the checks: one sets a text through a mask and compares what is shown
// (EditText) with what Text returns, the other types keys one by one and counts the refused ones
// through a beep handler. The remaining tests cover the caret, pasting, the check on leaving and
// keys sent before the form shows. In these masks the part before the first ";" is the pattern,
// the next says whether Text keeps the literals (1) or leaves them out (0), and the last is the
// character shown for an empty position.
struct TextCase
{
    const char *name;
    const char *mask;
    const char *text;
    const char *editText;
    const char *textBack;
};

// German settings: "." is the date separator, ":" the time separator.
const TextCase kTextCases[] = {
    {"empty date: blanks at the front, separators in place", "!99/99/9999;1; ", "", "  .  .    ", "  .  .    "},
    {"a short day is padded in front of its separator", "!99/99/9999;1; ", "5.11.2026", " 5.11.2026", " 5.11.2026"},
    {"a too long part is cut", "!99/99/9999;1; ", "15.011.2026", "15.11.2026", "15.11.2026"},
    {"without '!' missing positions are blanks at the end", "00:00;1;_", "9:5", "9_:5_", "9 :5 "},
    {"literals left out of Text", "!99/99/99;0;_", "051126", "05.11.26", "051126"},
    {"an escaped mask character is a literal", "\\A-000;1;_", "A-12", "A-12_", "A-12 "},
    {"no save field: literals are kept, blank is '_'", "(999)", "(12)", "(12_)", "(12 )"},
};

// The keys are sent one at a time, with \b standing for Backspace. beeps is the number of keys the
// mask must refuse.
struct TypingCase
{
    const char *name;
    const char *mask;
    QString keys;
    const char *editText;
    int beeps;
};

// Typing fills a part from its front, unlike setting the text: "5.11" typed gives "5 .11.", while
// "5.11.2026" set as text gives " 5.11.2026". A refused key leaves the caret where it is, so
// "1a23" in 00:00 puts 1 and 2 before the colon and 3 after it, with one beep.
const TypingCase kTypingCases[] = {
    {"a date typed through", "!99/99/9999;1; ", QStringLiteral("15032026"), "15.03.2026", 0},
    {"the separator ends the day early", "!99/99/9999;1; ", QStringLiteral("5.11"), "5 .11.    ", 0},
    // The caret steps over a separator after a full part; the separator typed next is that one, not the next.
    {"a date typed with its dots", "!99/99/9999;1; ", QStringLiteral("01.11.2001"), "01.11.2001", 0},
    {"a date typed without its dots", "!99/99/9999;1; ", QStringLiteral("01112001"), "01.11.2001", 0},
    {"the dot after the day only", "!99/99/9999;1; ", QStringLiteral("01.112001"), "01.11.2001", 0},
    {"the dot after the month only", "!99/99/9999;1; ", QStringLiteral("0111.2001"), "01.11.2001", 0},
    {"a short day, then a full month with its dot", "!99/99/9999;1; ", QStringLiteral("1.11.2001"), "1 .11.2001", 0},
    {"a second dot ends the empty month early", "!99/99/9999;1; ", QStringLiteral("01..2001"), "01.  .2001", 0},
    {"a time typed with its colon", "00:00;1;_", QStringLiteral("12:30"), "12:30", 0},
    {"a different character after the step is refused", "00:00;1;_", QStringLiteral("12.30"), "12:30", 1},
    {"a letter in a digit position is refused", "00:00;1;_", QStringLiteral("1a23"), "12:3_", 1},
    {"upper and lower case by directive", ">LL<ll;0;_", QStringLiteral("abCD"), "ABcd", 0},
    {"'a' takes letters and digits, 'L' letters only", "aL;0;_", QStringLiteral("77x"), "7x", 1},
    {"# takes a sign", "#99;1;_", QStringLiteral("-42"), "-42", 0},
    {"Backspace blanks the character before the caret", "00:00;1;_", QStringLiteral("123\b"), "12:__", 0},
    {"the mask full: further keys are refused", "00;1;_", QStringLiteral("123"), "12", 1},
};

class MaskEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message box for an invalid entry is expected under this title.
        Application->SetTitle(QStringLiteral("Kassenbuch"));
        // The form has no owner, so TearDown has to free it; both edits belong to the form and go
        // with it.
        form = new TForm(nullptr);
        form->SetBounds(50, 50, 300, 200);
        edit = new TMaskEdit(form);
        edit->SetParent(form);
        other = new TEdit(form);
        other->SetParent(form);
        other->SetTop(40);
        // The handler points into this fixture, so it has to be removed before the fixture goes
        // away.
        SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        SetBeepHandler(nullptr);
        form->Free();
        Application->ProcessMessages();
    }
    void Type(const QString &keys)
    {
        for (QChar c : keys) {
            // Backspace is recognised by its key code and needs a real one. The other keys are
            // sent as unknown, so that the character alone decides what happens.
            if (c == QLatin1Char('\b'))
                TypeKey(edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
            else
                TypeKey(edit, Qt::Key_unknown, Qt::NoModifier, QString(c));
        }
    }
    TForm *form = nullptr;
    TMaskEdit *edit = nullptr;
    // A second place for the focus, needed to leave the masked edit and come back.
    TEdit *other = nullptr;
    int beeps = 0;
};

} // namespace

TEST_F(MaskEdit, TextAndEditTextFollowTheMask)
{
    form->Show();
    for (const auto &c : kTextCases) {
        SCOPED_TRACE(c.name);
        // The mask goes first: with the old mask still set, the empty text would be run through it
        // and its literals would stay.
        edit->SetEditMask(QString());
        edit->SetText(QString());
        edit->SetEditMask(QString::fromUtf8(c.mask));
        edit->SetText(QString::fromUtf8(c.text));
        // The blank character is only for display. For "9:5" in 00:00 the edit shows "9_:5_", but
        // Text gives back "9 :5 " with spaces.
        EXPECT_EQ(edit->EditText(), QString::fromUtf8(c.editText));
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.textBack));
    }
    // A new window shows the same edit text.
    form->SetBorderStyle(bsDialog);
    // The index -1 from the end is the last table entry, whose text the edit still holds after the
    // loop.
    EXPECT_EQ(edit->EditText(), QString::fromUtf8(std::end(kTextCases)[-1].editText));
}

TEST_F(MaskEdit, TypingGoesThroughTheMask)
{
    form->Show();
    for (const auto &c : kTypingCases) {
        SCOPED_TRACE(c.name);
        edit->SetEditMask(QString());
        edit->SetText(QString());
        edit->SetEditMask(QString::fromUtf8(c.mask));
        // Leaving and entering again starts each case as a fresh visit, whatever caret position
        // the case before left behind.
        other->SetFocus();
        edit->SetFocus();
        // Set to 0 after the focus changes, so that only beeps from typing count.
        beeps = 0;
        Type(c.keys);
        EXPECT_EQ(edit->EditText(), QString::fromUtf8(c.editText));
        EXPECT_EQ(beeps, c.beeps);
        EXPECT_TRUE(edit->Modified());
    }
}

TEST_F(MaskEdit, CaretSelectsTheCharacterItOverwritesAndSkipsLiterals)
{
    edit->SetEditMask(QStringLiteral("00:00;1;_"));
    form->Show();
    edit->SetFocus();
    Type(QStringLiteral("12"));
    EXPECT_EQ(edit->SelStart(), 3) << "the caret jumped over the separator";
    // The selected character is the one the next key overwrites.
    EXPECT_EQ(edit->SelLength(), 1);
    // From 3 the caret goes to 1 and not 2, because position 2 holds the colon.
    TypeKey(edit, Qt::Key_Left);
    EXPECT_EQ(edit->SelStart(), 1);
    // End first moves the caret away, so that Home has something to do.
    TypeKey(edit, Qt::Key_End);
    TypeKey(edit, Qt::Key_Home);
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 1);
    // Deleting a selection blanks its mask positions and keeps the literal.
    edit->SetSelStart(1);
    // The selection covers positions 1 to 3, that is "2", the colon and an empty position; only
    // the "2" really disappears.
    edit->SetSelLength(3);
    TypeKey(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->EditText(), QStringLiteral("1_:__"));
}

TEST_F(MaskEdit, ADateTypedWithItsDotsOverTheShownDate)
{
    edit->SetEditMask(QStringLiteral("!99/99/9999;1; "));
    edit->SetText(QStringLiteral("13.12.2026"));
    form->Show();
    other->SetFocus();
    edit->SetFocus();
    // The whole old date is selected, so the first key has to clear it before the new one fills
    // the mask.
    edit->SelectAll();
    Type(QStringLiteral("01.11.2001"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("01.11.2001"));
    EXPECT_EQ(beeps, 0);

    // Only the very next key takes the stepped-over dot: after moving the caret a dot ends the part again.
    edit->SelectAll();
    Type(QStringLiteral("07"));
    // After "07" the caret has already passed the first dot. Left and Right bring it back to the
    // same place but end the grace for that dot, so the next one closes the empty month and "03"
    // lands in the year.
    TypeKey(edit, Qt::Key_Left);
    TypeKey(edit, Qt::Key_Right);
    Type(QStringLiteral(".03"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("07.  .03  "));
}

TEST_F(MaskEdit, LeavingWithAnEmptyRequiredPositionKeepsTheFocusAndEscapeRestores)
{
    edit->SetEditMask(QStringLiteral("00:00;1;_"));
    edit->SetText(QStringLiteral("08:15"));
    form->Show();
    edit->SetFocus();
    edit->SetSelStart(3);
    edit->SetSelLength(2);
    TypeKey(edit, Qt::Key_Delete);
    // The check on leaving needs a half-empty text; without one the message box below would not
    // come.
    ASSERT_EQ(edit->EditText(), QStringLiteral("08:__"));

    // Announced before the focus moves, because the box comes up during the attempt to leave.
    kbtest::Dialogs().ExpectMessageBox(QStringLiteral("Ungültiger Eingabewert. Mit Esc verwerfen Sie die Änderungen."),
                                       QStringLiteral("Kassenbuch"), MB_OK | MB_ICONSTOP, IDOK);
    // The user clicks into the other edit.
    other->Widget()->setFocus(Qt::MouseFocusReason);
    Application->ProcessMessages();
    // Nothing pending means that the announced box was really shown.
    EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    EXPECT_EQ(FocusedControl(), edit);
    EXPECT_EQ(edit->SelStart(), 3) << "the caret waits at the first empty position";

    // Escape goes back to the text the edit had before the user came in, not to the refused one.
    TypeKey(edit, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("08:15"));
    EXPECT_FALSE(edit->Modified());
    // With the complete text restored, the same move of the focus now succeeds.
    other->SetFocus();
    EXPECT_EQ(FocusedControl(), other);
}

TEST_F(MaskEdit, PasteTakesWhatTheMaskAccepts)
{
    edit->SetEditMask(QStringLiteral("00:00;1;_"));
    form->Show();
    edit->SetFocus();
    edit->SetSelStart(0);
    // 9 and 3 fill the hours, x does not fit the next digit position, and the 5 behind it is not
    // tried any more.
    QGuiApplication::clipboard()->setText(QStringLiteral("93x5"));
    TypeKey(edit, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    EXPECT_EQ(edit->EditText(), QStringLiteral("93:__")) << "the letter ends the paste";
}

TEST_F(MaskEdit, BackspaceAtTheFrontOfAnEditWithoutWindowChangesNothing)
{
    // Before the form shows, keys work on the edit's own text and selection; the caret at the front has no
    // character before it to blank.
    struct Case
    {
        const char *mask;
        const char *text;
        const char *editText;
        // The first position that can be edited: 0 for the date, but 1 for "(999)", whose position
        // 0 is the literal bracket.
        int selStart;
    };
    const Case cases[] = {
        {"!99/99/9999;1;_", "15.03.2026", "15.03.2026", 0},
        {"(999)", "(12)", "(12_)", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mask);
        edit->SetEditMask(QString::fromUtf8(c.mask));
        edit->SetText(QString::fromUtf8(c.text));
        edit->SetSelStart(c.selStart);
        edit->SetSelLength(0);
        // The form has not been shown, so the key goes to the edit as a message instead of as a Qt
        // event to its widget.
        edit->Perform(WM_KEYDOWN, VK_BACK);
        EXPECT_EQ(edit->EditText(), QString::fromUtf8(c.editText));
        EXPECT_EQ(edit->SelStart(), c.selStart);
        // Setting the text by code and a Backspace without effect must both leave the edit
        // unmodified.
        EXPECT_FALSE(edit->Modified());
    }
}
