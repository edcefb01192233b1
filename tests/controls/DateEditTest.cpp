// The date edit: reading and writing the date through its text, the keys that step or set it, two-digit
// years, the exit check, the drop-down calendar, the hint list and a change of the locale's date format.
#include "controls/DateEdit.h"
#include "controls/DateUtil.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Drives a date edit on a shown form as a user would, by keys, focus changes and its button, and
// reads the outcome from its text and its date. The fixture puts a second edit beside it, so that
// leaving the field can be tested, and counts OnChange calls. DateText gives dates a fixed
// day-first form, which keeps comparisons independent of the edit's own format. "Today" is the
// test clock's 15.03.1999, on which the stepping and century cases rest.
QString DateText(TDateTime date)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy"), date);
}

class DateEditTest : public FormTest
{
protected:
    // The base SetUp runs first, because the controls need its form. Focus is set only after Show,
    // and the counter is cleared last so that changes caused by the setup do not count.
    void SetUp() override
    {
        FormTest::SetUp();
        edit = new TDateEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 120, 21);
        edit->OnChange = [this](TObject *) { ++changes; };
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 60, 120, 21);
        Show();
        edit->SetFocus();
        changes = 0;
    }
    TDateEdit *edit = nullptr;
    TEdit *other = nullptr;
    int changes = 0;
};

TEST_F(DateEditTest, EmptyReadsAsTheNullDateOrTodayAndTheNullDateEmptiesTheText)
{
    // The slashes stand for the locale's separator: under this format the same edit shows
    // 24.12.2003 with dots further down.
    EXPECT_EQ(edit->EditDateFormat(), QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(edit->GetEditDate(), NullDate);
    EXPECT_FALSE(edit->HasDateText());
    // The edit is still empty here; the switch changes only what an empty text reads as, today
    // instead of the null date.
    edit->SetDefaultToday(true);
    EXPECT_EQ(DateText(edit->GetEditDate()), QStringLiteral("15.03.1999"));
    edit->SetDefaultToday(false);
    edit->SetDateValue(EncodeDate(2003, 12, 24));
    EXPECT_EQ(edit->Text(), QStringLiteral("24.12.2003"));
    EXPECT_TRUE(edit->Modified());
    edit->SetDateValue(NullDate);
    EXPECT_FALSE(edit->HasDateText());
    EXPECT_EQ(edit->GetEditDate(), NullDate);
    edit->SetText(QStringLiteral("31.02.2003"));
    EXPECT_EQ(edit->GetEditDate(), NullDate) << "a text that is no date never raises on reading";
}

TEST_F(DateEditTest, KeysStepSetOrLeaveTheDate)
{
    struct Case
    {
        const char *name;
        const char *start; // "" for an empty edit
        int key;
        Qt::KeyboardModifiers mods;
        // The character sent along with the key. It is empty for the Ctrl combination, which is
        // meant to produce no character.
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"numpad plus on an empty edit gives tomorrow", "", Qt::Key_Plus, Qt::KeypadModifier, "+", "16.03.1999"},
        {"numpad minus on an empty edit gives yesterday", "", Qt::Key_Minus, Qt::KeypadModifier, "-", "14.03.1999"},
        {"numpad plus over the month's end", "28.02.2001", Qt::Key_Plus, Qt::KeypadModifier, "+", "01.03.2001"},
        {"numpad minus over the year's start", "01.01.2000", Qt::Key_Minus, Qt::KeypadModifier, "-", "31.12.1999"},
        {"t gives today", "24.12.2003", Qt::Key_T, Qt::NoModifier, "t", "15.03.1999"},
        {"T gives today", "24.12.2003", Qt::Key_T, Qt::ShiftModifier, "T", "15.03.1999"},
        {"plus on the main keys changes nothing", "24.12.2003", Qt::Key_Plus, Qt::NoModifier, "+", "24.12.2003"},
        {"minus on the main keys changes nothing", "24.12.2003", Qt::Key_Minus, Qt::NoModifier, "-", "24.12.2003"},
        {"Ctrl with numpad plus is no step", "24.12.2003", Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, "",
         "24.12.2003"},
    };
    // The edit is shared by all rows, so each one sets its own start text before the key is sent.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetText(QString::fromLatin1(c.start));
        TypeKey(edit, c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(edit->Text(), c.start[0] || c.expected[0] ? QString::fromLatin1(c.expected) : QString());
    }
}

TEST_F(DateEditTest, ADateTypedOverTheShownOneWithOrWithoutItsDotsIsThatDate)
{
    for (const char *typed : {"01.11.2001", "01112001", "1.11.2001"}) {
        SCOPED_TRACE(typed);
        // Puts back a date other than the typed one, then leaves and enters again, so every
        // spelling is typed over the same fully selected text.
        edit->SetDateValue(EncodeDate(1999, 3, 15));
        other->SetFocus();
        edit->SetFocus();
        edit->SelectAll();
        // Sent one character at a time, as typing would be. The key code stays unknown, so the
        // edit has only the character to go by.
        for (const char *c = typed; *c; ++c)
            TypeKey(edit, Qt::Key_unknown, Qt::NoModifier, QString(QLatin1Char(*c)));
        // The date is compared and not the text, since the spellings may differ on the way:
        // "1.11.2001" lacks a leading zero and "01112001" has no dots.
        EXPECT_EQ(DateText(edit->GetEditDate()), QStringLiteral("01.11.2001")) << edit->Text().toStdString();
        other->SetFocus();
        EXPECT_EQ(FocusedControl(), other) << "leaving is not refused";
    }
}

TEST_F(DateEditTest, TwoDigitYearsFollowTheCenturyWindow)
{
    edit->SetYearDigits(dyTwo);
    EXPECT_EQ(edit->EditDateFormat(), QStringLiteral("DD/MM/YY"));
    struct Case
    {
        const char *name;
        const char *typed;
        const char *expected;
    };
    // The test clock stands in 1999: the window reaches 30 years ahead.
    const Case cases[] = {
        {"this year", "01.02.99", "01.02.1999"},
        {"the next century within the window", "01.02.28", "01.02.2028"},
        {"beyond the window stays in this century", "01.02.30", "01.02.1930"},
        {"an old year", "01.02.70", "01.02.1970"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetText(QString::fromLatin1(c.typed));
        EXPECT_EQ(DateText(edit->GetEditDate()), QString::fromLatin1(c.expected));
    }
    edit->SetDateValue(EncodeDate(2004, 2, 29));
    EXPECT_EQ(edit->Text(), QStringLiteral("29.02.04"));
    // The text holds only "04" at this point, so the year has to be carried over as 2004 when the
    // format grows to four digits.
    edit->SetYearDigits(dyFour);
    EXPECT_EQ(edit->Text(), QStringLiteral("29.02.2004")) << "the date is kept across the format change";
}

TEST_F(DateEditTest, ExitCheckRefusesATextThatIsNoDateAndKeepsTheFocus)
{
    edit->SetCheckOnExit(true);
    edit->SetText(QStringLiteral("31.02.2003"));
    // The check runs inside the focus change, so the exception comes out of the other control's
    // SetFocus and the focus does not move.
    EXPECT_THROW(other->SetFocus(), EConvertError);
    EXPECT_TRUE(edit->Focused()) << "the user stays in the field";
    // Valid but not in the edit's form: leaving accepts it and pads day and month, giving
    // 01.02.2003.
    edit->SetText(QStringLiteral("1.2.2003"));
    other->SetFocus();
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(edit->Text(), QStringLiteral("01.02.2003")) << "rewritten in the edit's format";
    edit->SetFocus();
    edit->SetText(QString());
    other->SetFocus();
    EXPECT_TRUE(other->Focused()) << "an empty date is no error";
}

TEST_F(DateEditTest, TheCalendarOpensOnTheTextsDateAndAcceptsOrRefuses)
{
    edit->SetText(QStringLiteral("31.01.2001"));
    // Cleared again because setting the text above can count as a change; from here on only the
    // accepted choice should.
    changes = 0;
    TypeKey(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupOpen());
    auto *popup = dynamic_cast<TPopupCalendar *>(edit->Popup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(DateText(popup->Calendar()->CalendarDate()), QStringLiteral("31.01.2001"));
    // PageDown goes from 31.01.2001 to 28.02.2001, as February has no 31st. Plus then gives
    // 01.03.2001 and Right 02.03.2001. The keys are sent to the edit, which passes them on while
    // the calendar is open.
    TypeKey(edit, Qt::Key_PageDown);
    TypeKey(edit, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    TypeKey(edit, Qt::Key_Right);
    EXPECT_EQ(DateText(popup->Calendar()->CalendarDate()), QStringLiteral("02.03.2001"));
    EXPECT_EQ(edit->Text(), QStringLiteral("31.01.2001")) << "the text waits for the choice";
    TypeKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(edit->PopupOpen());
    EXPECT_EQ(edit->Text(), QStringLiteral("02.03.2001"));
    EXPECT_EQ(changes, 1);

    // A refusal of OnAcceptDate leaves the text; an acceptance may change the date.
    edit->OnAcceptDate = [](TObject *, TDateTime &date, bool &action) {
        // Refuses exactly 01.03.2001. The date is moved by a week in either case, so the refused
        // round also shows that a changed date is dropped along with the refusal.
        action = date != EncodeDate(2001, 3, 1);
        date = date + 7;
    };
    TypeKey(edit, Qt::Key_Down, Qt::AltModifier);
    // One day back from 02.03.2001 lands on the refused 01.03.2001, so Return leaves the text
    // alone.
    TypeKey(edit, Qt::Key_Left);
    TypeKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(edit->Text(), QStringLiteral("02.03.2001"));
    TypeKey(edit, Qt::Key_Down, Qt::AltModifier);
    TypeKey(edit, Qt::Key_T, Qt::NoModifier, QStringLiteral("t")); // today in the calendar, not in the edit
    EXPECT_EQ(edit->Text(), QStringLiteral("02.03.2001"));
    // From today, 15.03.1999, Ctrl+PageDown goes one year on to 15.03.2000. The handler adds seven
    // days, and 22.03.2000 is what reaches the text.
    TypeKey(edit, Qt::Key_PageDown, Qt::ControlModifier);
    TypeKey(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(edit->Text(), QStringLiteral("22.03.2000"));
}

TEST_F(DateEditTest, HintListKeepsFourEntriesAndReachesTheButtons)
{
    TStrings *hints = edit->CalendarHints();
    for (const char *hint : {"a", "", "c", "d", "fünf"})
        hints->Add(QString::fromUtf8(hint));
    // Five were added and the fifth is dropped. The empty one counts as an entry, so it keeps its
    // place in the list.
    EXPECT_EQ(hints->Count(), 4);
    auto *popup = dynamic_cast<TPopupCalendar *>(edit->Popup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->NavButton(0)->Hint(), QStringLiteral("a"));
    // The second hint is empty, so the second button keeps its built-in text instead of losing it.
    EXPECT_EQ(popup->NavButton(1)->Hint(), QStringLiteral("Vorhergehender Monat|"));
    edit->SetCalendarStyle(csDialog);
    // Changing the style gives up the drop-down, so the popup pointer fetched above must not be
    // used from here on.
    EXPECT_EQ(edit->Popup(), nullptr);
    EXPECT_EQ(edit->CalendarStyle(), csDialog);
    edit->SetCalendarStyle(csPopup);
    EXPECT_NE(edit->Popup(), nullptr);
}

TEST_F(DateEditTest, TheDialogStyleAsksTheDateDialogAndTakesItsChoiceOnOK)
{
    edit->SetCalendarStyle(csDialog);
    edit->SetDialogTitle(QStringLiteral("Buchungsdatum"));
    edit->SetText(QStringLiteral("24.12.2003"));
    changes = 0;
    struct Case
    {
        const char *name;
        Word key;    // what the user presses in the dialog after PageDown
        bool accept; // OnAcceptDate's answer
        const char *expected;
    };
    // The rows build on each other, as the text is set only once before the loop. The first moves
    // 24.12.2003 to 24.01.2004, and the other two must leave that in place, although PageDown
    // moved the dialog's date again.
    const Case cases[] = {
        {"OK takes the next month", VK_RETURN, true, "24.01.2004"},
        {"Escape leaves the text", VK_ESCAPE, true, "24.01.2004"},
        {"a refusal of OnAcceptDate leaves it too", VK_RETURN, false, "24.01.2004"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        edit->OnAcceptDate = [&](TObject *, TDateTime &, bool &action) {
            asked = true;
            action = c.accept;
        };
        // Queued before the click, because Click returns only after the dialog has closed; the
        // timer fires while the dialog is running and closes it by key.
        QTimer::singleShot(0, [&c] {
            auto *dialog = dynamic_cast<TSelectDateDlg *>(Screen->ActiveForm());
            ASSERT_NE(dialog, nullptr) << "the date dialog is showing";
            EXPECT_EQ(dialog->Caption(), QStringLiteral("Buchungsdatum"));
            Word key = VK_NEXT;
            dialog->FormKeyDown(dialog, key, {});
            key = c.key;
            dialog->FormKeyDown(dialog, key, {});
        });
        edit->Button()->Click();
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.expected));
        // OnAcceptDate is asked only after Return; Escape ends the dialog without calling it.
        EXPECT_EQ(asked, c.key == VK_RETURN);
        EXPECT_TRUE(edit->Focused()) << "the edit has the focus back";
    }
    EXPECT_EQ(edit->Popup(), nullptr) << "no drop-down with the dialog style";
}

TEST_F(DateEditTest, ALocaleChangeReformatsTheShownDate)
{
    edit->SetDateValue(EncodeDate(2003, 12, 24));
    // The settings are changed before the message is sent, as the edit takes up the new format in
    // response to it. The date has to survive although its old text, 24.12.2003, does not fit the
    // year-first order.
    FormatSettings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatSettings.DateSeparator = QLatin1Char('-');
    Application->SetUpdateFormatSettings(true);
    SendMessage(Application->Handle(), WM_WININICHANGE, 0, 0);
    EXPECT_EQ(edit->EditDateFormat(), QStringLiteral("YYYY/MM/DD"));
    EXPECT_EQ(edit->Text(), QStringLiteral("2003-12-24"));
    EXPECT_EQ(DateText(edit->GetEditDate()), QStringLiteral("24.12.2003"));
}

} // namespace
