// The calendar grid (layout of a month, navigation, keys, clicks), the drop-down calendar (title, buttons,
// closing by the mouse, hints, a disabled grid that still takes the mouse) and the date dialog's keys.
#include "controls/PickDate.h"
#include "controls/DateUtil.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Checks a calendar grid alone, then inside a drop-down held by an edit, then the date dialog,
// mostly by setting a date, sending one action and comparing the date that results. Dates are
// compared as day, month and year text through this helper, so a failure shows readable dates and
// a time of day plays no part. The popup fixture opens the drop-down through its edit before each
// of its tests, so that clicks and closing act on an open calendar. Expected values for today rest
// on the test clock standing at 15 March 1999.
QString DateText(TDateTime date)
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy"), date);
}

class CalendarTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        calendar = new TExCalendar(form);
        calendar->SetParent(form);
        calendar->SetBounds(10, 10, 210, 140);
        // A plain count is enough: a test sets it to zero and then sees whether a click reported
        // anything.
        calendar->OnChange = [this](TObject *) { ++changes; };
        Show();
    }
    TExCalendar *calendar = nullptr;
    int changes = 0;
};

TEST_F(CalendarTest, MonthLayoutPutsTheFirstInRowOneWhateverTheWeekStart)
{
    struct Case
    {
        const char *name;
        int year, month;
        TDayOfWeekName start;
        int firstCol; // column of day 1 in row 1
        // The day number of column 0 in row 1, which is 1 - firstCol. With the first in column 6
        // it is 1 - 6 = -5; zero and negative numbers belong to the empty cells before the month.
        int firstCellDay;
    };
    const Case cases[] = {
        {"February 2021 starts on the week's first day (Monday)", 2021, 2, Mon, 0, 1},
        {"August 2021 starts on the day before it (Sunday)", 2021, 8, Mon, 6, -5},
        {"the same month with Sunday first", 2021, 8, Sun, 0, 1},
        {"March 1999 (a Monday) with Sunday first", 1999, 3, Sun, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calendar->SetStartOfWeek(c.start);
        // Taking the first of the month lets Col and Row be checked against the same cell that
        // must show "1".
        calendar->SetCalendarDate(EncodeDate(c.year, c.month, 1));
        EXPECT_EQ(calendar->FirstCellDay(), c.firstCellDay);
        EXPECT_EQ(calendar->GetCellText(c.firstCol, 1), QStringLiteral("1"));
        EXPECT_EQ(calendar->Col(), c.firstCol) << "the current cell follows the date";
        EXPECT_EQ(calendar->Row(), 1);
        // Row 0 holds the weekday names, and its first column must move with the week start.
        EXPECT_EQ(calendar->GetCellText(0, 0), FormatSettings.ShortDayNames[size_t(c.start)]);
    }
    // The last case left Sunday as the first day. With Monday first, column 6 is Sunday and column
    // 5 is Saturday, which is no weekend day by default.
    calendar->SetStartOfWeek(Mon);
    EXPECT_TRUE(calendar->IsWeekendColumn(6, 0)) << "Sunday's header counts as weekend too";
    EXPECT_FALSE(calendar->IsWeekendColumn(5, 3));
}

// The day stays where the new month has it and is cut to the month's last day otherwise: 15
// January goes back to 15 December, while 31 January goes on to 28 February.
TEST_F(CalendarTest, NavigationKeepsTheDayWithinTheNewMonth)
{
    struct Case
    {
        const char *name;
        TDateTime from;
        char step; // 'm'/'M' previous/next month, 'y'/'Y' previous/next year
        TDateTime expected;
    };
    const Case cases[] = {
        {"next month from 31 January", EncodeDate(2021, 1, 31), 'M', EncodeDate(2021, 2, 28)},
        {"next month into a leap February", EncodeDate(2000, 1, 31), 'M', EncodeDate(2000, 2, 29)},
        {"previous month from 31 March", EncodeDate(2021, 3, 31), 'm', EncodeDate(2021, 2, 28)},
        {"previous month over the year", EncodeDate(2021, 1, 15), 'm', EncodeDate(2020, 12, 15)},
        {"next year from 29 February", EncodeDate(2000, 2, 29), 'Y', EncodeDate(2001, 2, 28)},
        {"previous year from 29 February", EncodeDate(2000, 2, 29), 'y', EncodeDate(1999, 2, 28)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calendar->SetCalendarDate(c.from);
        switch (c.step) {
        case 'm':
            calendar->PrevMonth();
            break;
        case 'M':
            calendar->NextMonth();
            break;
        case 'y':
            calendar->PrevYear();
            break;
        default:
            calendar->NextYear();
        }
        EXPECT_EQ(DateText(calendar->CalendarDate()), DateText(c.expected));
    }
    // SetYear does not shorten the day as NextYear does, so the same start date that NextYear
    // takes to 28 February raises an error here.
    calendar->SetCalendarDate(EncodeDate(2000, 2, 29));
    EXPECT_THROW(calendar->SetYear(2001), EConvertError) << "29 February of a common year is no date";
}

TEST_F(CalendarTest, KeysStepOverMonthEndsAndTGoesToToday)
{
    struct Case
    {
        const char *name;
        TDateTime from;
        int key;
        Qt::KeyboardModifiers mods;
        const char *text;
        TDateTime expected;
    };
    // The test clock's date. Both t and T must reach it from another month and year.
    const TDateTime today = EncodeDate(1999, 3, 15);
    // With weeks from Monday, 1 March 2021 sits in column 0 and 28 February 2021 in column 6. Left
    // and Right would leave the grid there, so they have to change the month. The keypad modifier
    // marks plus and minus as the numpad's.
    const Case cases[] = {
        {"Left on the first goes to the previous month's last", EncodeDate(2021, 3, 1), Qt::Key_Left, Qt::NoModifier,
         "", EncodeDate(2021, 2, 28)},
        {"numpad minus likewise", EncodeDate(2021, 1, 1), Qt::Key_Minus, Qt::KeypadModifier, "-",
         EncodeDate(2020, 12, 31)},
        {"Right on the last goes to the next month's first", EncodeDate(2021, 2, 28), Qt::Key_Right, Qt::NoModifier, "",
         EncodeDate(2021, 3, 1)},
        {"numpad plus inside the month", EncodeDate(2021, 2, 10), Qt::Key_Plus, Qt::KeypadModifier, "+",
         EncodeDate(2021, 2, 11)},
        {"Down is the grid's own move: one week", EncodeDate(2021, 2, 10), Qt::Key_Down, Qt::NoModifier, "",
         EncodeDate(2021, 2, 17)},
        {"t", EncodeDate(2021, 2, 10), Qt::Key_T, Qt::NoModifier, "t", today},
        {"T", EncodeDate(2021, 2, 10), Qt::Key_T, Qt::ShiftModifier, "T", today},
    };
    calendar->SetFocus();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        calendar->SetCalendarDate(c.from);
        TypeKey(calendar, c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(DateText(calendar->CalendarDate()), DateText(c.expected));
    }
}

TEST_F(CalendarTest, ClickingADayTakesItAndAnEmptyCellChangesNothing)
{
    calendar->SetCalendarDate(EncodeDate(2021, 8, 10)); // 1 August 2021 is in column 6 of row 1
    // Setting the date may itself report a change, so the count is cleared afterwards and covers
    // the clicks alone.
    changes = 0;
    // This cell would carry day -5, so it lies before the month and is empty.
    const TRect empty = calendar->CellRect(0, 1);
    ClickAt(calendar->Widget(), QPoint(empty.Left + 3, empty.Top + 3));
    EXPECT_EQ(DateText(calendar->CalendarDate()), QStringLiteral("10.08.2021"));
    EXPECT_EQ(changes, 0);
    const TRect first = calendar->CellRect(6, 1);
    ClickAt(calendar->Widget(), QPoint(first.Left + 3, first.Top + 3));
    EXPECT_EQ(DateText(calendar->CalendarDate()), QStringLiteral("01.08.2021"));
    EXPECT_EQ(changes, 1);

    calendar->SetReadOnly(true);
    // A cell with a real day, -5 + 2 * 7 + 2 = 11 August, so the unchanged date can only come from
    // the read-only setting.
    const TRect other = calendar->CellRect(2, 3);
    ClickAt(calendar->Widget(), QPoint(other.Left + 3, other.Top + 3));
    EXPECT_EQ(DateText(calendar->CalendarDate()), QStringLiteral("01.08.2021")) << "read-only takes no click";
    // Read-only holds off the user's click but not a call from the program.
    calendar->NextMonth();
    EXPECT_EQ(DateText(calendar->CalendarDate()), QStringLiteral("01.09.2021")) << "but moves itself";
}

// An edit that owns a drop-down calendar, as the date edits do.
class CalendarHolder : public TCustomComboEdit
{
public:
    // The edit is passed as the calendar's owner, and the typed pointer is kept so that tests can
    // reach the grid, buttons and title without casting again.
    explicit CalendarHolder(TComponent *AOwner) : TCustomComboEdit(AOwner)
    {
        popup = dynamic_cast<TPopupCalendar *>(NewPopupCalendar(this));
        // Notes the decision first and then hands it to ClosePopup, which closes the drop-down.
        popup->OnClose = [this](TObject *Sender, bool Accept) {
            closes << Accept;
            ClosePopup(Sender, Accept);
        };
        SetPopup(popup);
    }
    TPopupCalendar *popup = nullptr;
    // The Accept flags in order of arrival. An empty list means no close was asked for, which
    // differs from a close with false.
    QList<bool> closes;
};

class PopupCalendarTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        holder = new CalendarHolder(form);
        holder->SetParent(form);
        holder->SetBounds(10, 10, 120, 21);
        Show();
        holder->SetFocus();
        // Opens the calendar by way of the edit, as a user would, and not by a direct call.
        TypeKey(holder, Qt::Key_Down, Qt::AltModifier);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a
        // closed calendar.
        ASSERT_TRUE(holder->PopupOpen());
        popup = holder->popup;
    }
    // Clicks just inside the cell's top left corner, in the grid's own co-ordinates. Row 0 is the
    // weekday header, and the weeks start at row 1. The grid needs its window for this, so the
    // popup must be open.
    void ClickCell(int col, int row)
    {
        const TRect r = popup->Calendar()->CellRect(col, row);
        ClickAt(popup->Calendar()->Widget(), QPoint(r.Left + 2, r.Top + 2));
    }
    CalendarHolder *holder = nullptr;
    TPopupCalendar *popup = nullptr;
};

TEST(PopupCalendarInALoadingForm, FillsItsPopupWithSevenColumns)
{
    // A date edit's popup is made while its window is being built, before anything is shown.
    TForm form(nullptr);
    // The popup is built while the form counts as loading, and the grid's sizes must still come
    // out right without the form being shown.
    form.BeginLoading();
    auto *holder = new CalendarHolder(&form);
    holder->SetParent(&form);
    form.EndLoading();
    TLocCalendar *grid = holder->popup->Calendar();
    // The width is divided evenly and rounded down, with nothing taken off for lines between
    // columns. The rows are the header and six weeks, so a client height of 90 would give (90 - 6)
    // / 7 = 12.
    EXPECT_EQ(grid->ColWidths(0), grid->ClientWidth() / 7);
    EXPECT_EQ(grid->RowHeights(6), (grid->ClientHeight() - 6) / 7) << "six horizontal lines between the rows";
    // Leaves each of the seven columns at least 24 pixels, 168 in all.
    EXPECT_GE(grid->ClientWidth(), 7 * 24);
}

TEST_F(PopupCalendarTest, TheGridIsDisabledYetTakesTheMouse)
{
    TLocCalendar *grid = popup->Calendar();
    // Enabled() is the control's own flag, isEnabled() below that of the Qt widget. The two must
    // differ here, so neither can stand in for the other.
    EXPECT_FALSE(grid->Enabled());
    // Fatal, because the next line goes through this pointer.
    ASSERT_NE(grid->Widget(), nullptr);
    EXPECT_TRUE(grid->Widget()->isEnabled()) << "a disabled window would get no clicks";
    EXPECT_EQ(popup->Width(), 187);
    EXPECT_EQ(popup->Height(), 124);
    EXPECT_TRUE(holder->Focused()) << "the edit keeps the focus while the calendar is open";
}

TEST_F(PopupCalendarTest, ClickOnADayAcceptsHeaderAndEmptyCellsDoNot)
{
    // This August begins on a Sunday, so with Monday first row 1 has six empty cells before the
    // 1st, which gives the test an empty cell to click.
    popup->SetValue(Variant(double(EncodeDate(2021, 8, 10))));
    EXPECT_EQ(popup->TitleLabel()->Caption(), QStringLiteral("August, 2021"));
    ClickCell(3, 0); // the header row
    EXPECT_TRUE(holder->PopupOpen());
    ClickCell(0, 1); // before the first of August
    EXPECT_TRUE(holder->PopupOpen());
    // Neither click asked for a close at all, not even for one without acceptance.
    EXPECT_TRUE(holder->closes.isEmpty());
    // The cell's day is -5 + 7 + 6 = 8.
    ClickCell(6, 2); // Sunday, 8 August
    EXPECT_FALSE(holder->PopupOpen());
    EXPECT_EQ(holder->closes, QList<bool>{true});
    // The chosen value can still be read once the popup has closed.
    EXPECT_EQ(DateText(popup->GetValue().toDouble()), QStringLiteral("08.08.2021"));
}

TEST_F(PopupCalendarTest, ValuesButtonsPageKeysAndTitle)
{
    struct Case
    {
        const char *name;
        Variant value;
        const char *expected;
    };
    // A missing, blank or impossible date becomes today instead of raising an error. The last case
    // leaves 29 February 2004, from which the steps further down start, so it has to stay last.
    const Case cases[] = {
        {"Null is today", VarNull(), "15.03.1999"},
        {"Empty is today", VarEmpty(), "15.03.1999"},
        {"a blank date text is today", Variant(QStringLiteral("  .  .    ")), "15.03.1999"},
        {"a date text", Variant(QStringLiteral("24.12.2003")), "24.12.2003"},
        {"a text that is no date falls back to today", Variant(QStringLiteral("31.02.2003")), "15.03.1999"},
        {"a date", Variant(double(EncodeDate(2004, 2, 29))), "29.02.2004"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        popup->SetValue(c.value);
        EXPECT_EQ(DateText(popup->Calendar()->CalendarDate()), QString::fromLatin1(c.expected));
    }
    struct Step
    {
        const char *name;
        // Buttons 0 to 3 are previous year, previous month, next month and next year.
        int button; // -1: a key instead
        Word key;
        TShiftState shift;
        const char *expected;
        const char *title;
    };
    // Each step starts where the one before ended. A month back from 29 March 2005 is cut to the
    // 28th, and the lost day does not return: a year back gives 28 February 2004, although that
    // year has a 29th.
    const Step steps[] = {
        {"next month button", 2, 0, {}, "29.03.2004", "März, 2004"},
        {"next year button", 3, 0, {}, "29.03.2005", "März, 2005"},
        {"previous month button", 1, 0, {}, "28.02.2005", "Februar, 2005"},
        {"previous year button", 0, 0, {}, "28.02.2004", "Februar, 2004"},
        {"PageDown", -1, VK_NEXT, {}, "28.03.2004", "März, 2004"},
        {"Ctrl+PageUp", -1, VK_PRIOR, TShiftState{ssCtrl}, "28.03.2003", "März, 2003"},
        {"Left goes on to the grid", -1, VK_LEFT, {}, "27.03.2003", "März, 2003"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.button >= 0) {
            popup->NavButton(s.button)->Click();
        } else {
            Word key = s.key;
            // Called on the popup directly, since the focus stays in the edit. Page keys move
            // months and years, and Left is passed on to move the grid by a day.
            popup->KeyDown(key, s.shift);
        }
        EXPECT_EQ(DateText(popup->Calendar()->CalendarDate()), QString::fromLatin1(s.expected));
        // The titles are read as UTF-8 because of the umlaut in März; the dates above are plain
        // digits and dots.
        EXPECT_EQ(popup->TitleLabel()->Caption(), QString::fromUtf8(s.title));
    }
    // In a VCL hint the part before the bar is the short text and the part after it the long one,
    // which is empty here.
    EXPECT_EQ(popup->NavButton(0)->Hint(), QStringLiteral("Vorhergehendes Jahr|"));
    EXPECT_TRUE(popup->NavButton(0)->AllowTimer()) << "held down, the buttons repeat";
}

TEST_F(PopupCalendarTest, HintsReplaceOnlyNonEmptyEntriesOfTheFirstFour)
{
    TStringList hints;
    // The second entry is empty and must leave that button's own hint alone. The fifth has no
    // button to go to and is passed over.
    for (const char *hint : {"Jahr zurück", "", "Monat vor", "Jahr vor", "fünfter"})
        hints.Add(QString::fromUtf8(hint));
    ConfigurePopupCalendar(popup, Sun, TDaysOfWeek{Sat, Sun}, clGreen, &hints);
    EXPECT_EQ(popup->NavButton(0)->Hint(), QStringLiteral("Jahr zurück"));
    EXPECT_EQ(popup->NavButton(1)->Hint(), QStringLiteral("Vorhergehender Monat|"));
    EXPECT_EQ(popup->NavButton(3)->Hint(), QStringLiteral("Jahr vor"));
    EXPECT_EQ(popup->Calendar()->StartOfWeek(), Sun);
    // With Sunday first, column 6 is Saturday, which counts as weekend because the set passed
    // above names it.
    EXPECT_TRUE(popup->Calendar()->IsWeekendColumn(6, 1));
    EXPECT_EQ(popup->Calendar()->WeekendColor(), clGreen);
}

TEST_F(PopupCalendarTest, LooksLikeAMonthSheet)
{
    // Another day of the same month is chosen, so that today's cell is not also the current cell.
    popup->SetValue(Variant(double(EncodeDate(1999, 3, 20))));
    const QImage image = kbtest::RenderControl(popup);
    EXPECT_EQ(image.width(), 187);
    // Today's cell (the clock's 15.03.1999) sits in a sunken frame: shadow above and left, highlight below and
    // right, the bottom-left and top-right corners being the highlight's.
    TLocCalendar *grid = popup->Calendar();
    // Stays empty if no cell shows 15, and the assertion after the search then stops the test
    // before a pixel is read. Row 0 is left out of the search as it holds the weekday names.
    TRect today;
    for (Integer row = 1; row < 7; ++row)
        for (Integer col = 0; col < 7; ++col)
            if (grid->GetCellText(col, row) == QStringLiteral("15"))
                today = grid->CellRect(col, row);
    ASSERT_FALSE(IsRectEmpty(today));
    // The grid is drawn by itself, so CellRect's co-ordinates can be used in the picture as they
    // are.
    const QImage cells = kbtest::RenderControl(grid);
    // Qt's pixel value and the Windows colour value keep red and blue in opposite places, so the
    // pixel is put together again with RGB before it is compared with ColorToRGB.
    const auto at = [&](Integer x, Integer y) {
        const QRgb p = cells.pixel(x, y);
        return RGB(Byte(qRed(p)), Byte(qGreen(p)), Byte(qBlue(p)));
    };
    const Integer shadow = ColorToRGB(clBtnShadow), highlight = ColorToRGB(clBtnHighlight);
    // Right and Bottom lie just outside the cell, so - 1 is its last pixel column or row. The
    // shadow on the top and left edges therefore ends at - 2, one pixel before the highlight's
    // corner.
    EXPECT_EQ(at(today.Left, today.Top), shadow);
    EXPECT_EQ(at(today.Left, today.Bottom - 2), shadow);
    EXPECT_EQ(at(today.Right - 2, today.Top), shadow);
    EXPECT_EQ(at(today.Left, today.Bottom - 1), highlight);
    EXPECT_EQ(at(today.Right - 1, today.Top), highlight);
    EXPECT_EQ(at(today.Right - 1, today.Bottom - 1), highlight);
    EXPECT_EQ(at(today.Left + 1, today.Bottom - 1), highlight);
    EXPECT_FALSE(kbtest::SaveScreenshot(popup, QStringLiteral("popup_calendar.png")).isEmpty());
}

TEST(DateDialog, KeysMoveMonthsAndYearsAndEnterEscapeDecide)
{
    // The dialog is not run modally. The key handler is called directly, and ModalResult shows
    // what a closing key decided.
    std::unique_ptr<TSelectDateDlg> dialog(NewDateDialog(QStringLiteral("Buchungsdatum")));
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Buchungsdatum"));
    EXPECT_EQ(dialog->ClientWidth(), 222);
    EXPECT_EQ(dialog->ClientHeight(), 154);
    dialog->SetDate(NullDate);
    EXPECT_EQ(DateText(dialog->Date()), QStringLiteral("15.03.1999")) << "the null date shows today";
    // The 31st makes the first step cut the day to 28. The dialog does not remember the 31, so
    // Shift+Tab then gives 28 January.
    dialog->SetDate(EncodeDate(2001, 1, 31));
    struct Step
    {
        const char *name;
        Word key;
        TShiftState shift;
        const char *expected;
        TModalResult result;
    };
    // The steps build on each other, and the last two must leave the date alone: Escape and Enter
    // differ only in the result they set.
    const Step steps[] = {
        {"Tab: next month", VK_TAB, {}, "28.02.2001", 0},
        {"Shift+Tab: previous month", VK_TAB, TShiftState{ssShift}, "28.01.2001", 0},
        {"PageDown", VK_NEXT, {}, "28.02.2001", 0},
        {"Ctrl+PageDown: next year", VK_NEXT, TShiftState{ssCtrl}, "28.02.2002", 0},
        {"Ctrl+PageUp: previous year", VK_PRIOR, TShiftState{ssCtrl}, "28.02.2001", 0},
        {"Escape cancels", VK_ESCAPE, {}, "28.02.2001", mrCancel},
        {"Enter accepts", VK_RETURN, {}, "28.02.2001", mrOk},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared before each key, so that a result left by Escape cannot pass for Enter's and a
        // moving key is seen to set none.
        dialog->SetModalResult(0);
        // A copy, because the steps are const and the handler sets the key it is given to zero
        // once it has used it.
        Word key = s.key;
        dialog->FormKeyDown(dialog.get(), key, s.shift);
        EXPECT_EQ(key, 0) << "the form takes the key";
        EXPECT_EQ(DateText(dialog->Date()), QString::fromLatin1(s.expected));
        EXPECT_EQ(dialog->ModalResult(), s.result);
    }
    // The title has followed the moves over months and years and still fits the date after the two
    // deciding keys.
    EXPECT_EQ(dialog->TitleLabel()->Caption(), QStringLiteral("Februar, 2001"));
}

} // namespace
