// The report selection and the sheet numbering: the sheets and suffixes of a month's bookings as a table, then the
// window on the fixture months, driven by its list, its buttons and its keys.
#include "tests/app/ReportMonthsFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/reports/BlattNummern.h"
#include "app/reports/KabuDr.h"

#include "platform/db/Query.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// "7" × 39, "8A" × 22 … from runs of (count, sheet text).
QStringList Runs(std::initializer_list<std::pair<int, const char *>> runs)
{
    QStringList sheets;
    for (const auto &[count, sheet] : runs)
        for (int i = 0; i < count; ++i)
            sheets << QString::fromLatin1(sheet);
    return sheets;
}

// Joins number and suffix into one string, so 8 with "A" compares as "8A" and a sheet without a
// suffix as its bare number.
QStringList Texts(const std::vector<TBlattNummer> &sheets)
{
    QStringList texts;
    for (const TBlattNummer &s : sheets)
        texts << QString::number(s.Blatt) + s.Erg;
    return texts;
}

TEST(SheetNumbering, SheetsOfAMonthsBookings)
{
    struct Case
    {
        const char *name;
        // min and max are the lowest and highest sheet number handed to BlattNummern; count is the
        // number of bookings to spread over them.
        int count, min, max;
        bool closed;
        QStringList expected;
    };
    // 27 sheets and 2 bookings beyond the month's own sheet: A to Z, then Z again.
    QStringList beyond = Runs({{39, "3"}});
    for (QChar letter : BlattSuffixe)
        for (int i = 0; i < 39; ++i)
            beyond << QStringLiteral("3") + letter;
    // 41 is one more full sheet of 39 under the repeated Z plus the 2 bookings left over. The sum
    // 39 + 26 * 39 + 41 = 1094 has to equal the 28 * 39 + 2 of the case that uses this list.
    beyond += Runs({{41, "3Z"}});
    // A sheet takes 39 bookings. An open month counts up from min and may pass max or stop short
    // of it. A closed month must not use a number above max, so its surplus goes to max with a
    // suffix: of 118 bookings, 78 fill sheets 7 and 8, 39 of the remaining 40 go to 8A and the
    // last one to 8B.
    const Case cases[] = {
        {"open month of 80 from sheet 4", 80, 4, 6, false, Runs({{39, "4"}, {39, "5"}, {2, "6"}})},
        {"open month runs on from its lowest sheet whatever the highest", 40, 4, 9, false, Runs({{39, "4"}, {1, "5"}})},
        {"one sheet exactly full", 39, 5, 5, false, Runs({{39, "5"}})},
        {"closed month of 100 on sheets 7 and 8", 100, 7, 8, true, Runs({{39, "7"}, {39, "8"}, {22, "8A"}})},
        {"closed month of 118 on sheets 7 and 8: 39 on A, then B", 118, 7, 8, true,
         Runs({{39, "7"}, {39, "8"}, {39, "8A"}, {1, "8B"}})},
        {"closed month that still fits keeps its sheets", 50, 7, 8, true, Runs({{39, "7"}, {11, "8"}})},
        {"from the 27th extra sheet on the suffix stays Z", 28 * 39 + 2, 3, 3, true, beyond},
        {"no bookings", 0, 1, 1, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texts(BlattNummern(c.count, c.min, c.max, c.closed)), c.expected);
    }
}

// Dialog holds the window opened last and is the only thing TearDown frees. A test that opens
// several windows must free each one and reset Dialog to null before the next Open, which simply
// overwrites the pointer.
class ReportSelection : public ReportMonthsRun
{
protected:
    TfrmKabuDr *Open(int year, int month)
    {
        Choose(year, month);
        Dialog = new TfrmKabuDr(nullptr);
        return Dialog;
    }
    void TearDown() override
    {
        // Null when the test has already freed its last window. The window goes before the base
        // class clears up the fixture it was opened on.
        if (Dialog)
            Dialog->Free();
        ReportMonthsRun::TearDown();
    }
    // Registers the message together with its answer mrOk, so it has to run before the action that
    // brings the message up.
    void ExpectNoBookingsMessage() { kbtest::Dialogs().ExpectMessageDlg(SKeineBuchungen, mtInformation, {mbOK}, mrOk); }
    static void Press(TfrmKabuDr *dialog, Word key)
    {
        // The handler takes the key by reference and sets it to 0 once it has dealt with it, hence
        // a variable of its own that can be checked afterwards.
        Word k = key;
        dialog->OnKeyDown(dialog, k, {});
        EXPECT_EQ(k, 0) << "the dialog's keys are consumed";
    }

    TfrmKabuDr *Dialog = nullptr;
};

TEST_F(ReportSelection, ShowsTheMonthOfTheMainWindowWithTheFirstReportChosen)
{
    TfrmKabuDr *dialog = Open(2002, 3);
    EXPECT_EQ(dialog->Caption(), QStringLiteral("Kassenbuch drucken"));
    EXPECT_EQ(dialog->lblMonatDr->Caption(), QStringLiteral("März"));
    EXPECT_EQ(dialog->lblJahrDr->Caption(), QStringLiteral("2002"));
    EXPECT_EQ(dialog->Jahr(), 2002);
    EXPECT_EQ(dialog->Monat(), 3);
    EXPECT_EQ(dialog->lsbAuswahl->ItemIndex(), 0);
    EXPECT_EQ(dialog->lsbAuswahl->Items()->Count(), 3);
    EXPECT_EQ(dialog->lsbAuswahl->Items()->Strings(2), QStringLiteral("Summen pro MWST-Satz"));
    // A full sheet would hold 39. The fixture stores the 10th booking on sheet 5 instead of 4, so
    // 38 shows that opening the window has not corrected it yet.
    EXPECT_EQ(StoredSheets(2002, 3).count(QStringLiteral("4")), 38) << "nothing is numbered before a choice";
    kbtest::SaveScreenshot(dialog, QStringLiteral("report_selection.png"));
}

TEST_F(ReportSelection, VorschauNumbersTheSheetsOfTheMonthBeforeTheCashBookSheets)
{
    struct Case
    {
        const char *name;
        int year, month;
        QStringList sheets;
    };
    const Case cases[] = {
        {"open month of 80 on sheets 4 to 6, two stored wrongly", 2002, 3, Runs({{39, "4"}, {39, "5"}, {2, "6"}})},
        {"closed month of 100 on sheets 7 and 8", 2001, 7, Runs({{39, "7"}, {39, "8"}, {22, "8A"}})},
        {"back-dated month on sheet 0 stays unnumbered", 2001, 6, Runs({{6, "0"}})},
        {"closed month of DM and EUR on one sheet", 2001, 12, Runs({{5, "9"}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmKabuDr *dialog = Open(c.year, c.month);
        dialog->btnVorsch->ClickButton();
        EXPECT_EQ(dialog->ModalResult(), mrAlleBuchungen);
        // Read back from the database, so this covers the writing as well as the calculation.
        EXPECT_EQ(StoredSheets(c.year, c.month), c.sheets);
        // A second pass (a click on the first item before "Vorschau") gives the same numbers.
        dialog->SetModalResult(0);
        // Resetting the result first makes sure that mrAlleBuchungen comes from this pass. The
        // stored numbers are now the input: a closed month that already has 8A must still end at
        // sheet 8, or its last 22 bookings would move.
        dialog->lsbAuswahlDblClick(dialog->lsbAuswahl);
        EXPECT_EQ(dialog->ModalResult(), mrAlleBuchungen);
        EXPECT_EQ(StoredSheets(c.year, c.month), c.sheets);
        dialog->Free();
        Dialog = nullptr;
    }
    // May 2001 lies next to the numbered June, so an update that missed its month condition would
    // show here.
    EXPECT_EQ(StoredSheets(2001, 5), Runs({{4, "1"}})) << "other months are not touched";
}

TEST_F(ReportSelection, EveryWayToChooseAReport)
{
    struct Case
    {
        const char *name;
        int year, month;
        int item;
        enum { Click, DoubleClick, Vorschau, Enter, Escape } how;
        // message tells whether the "no bookings" message must appear. In an empty month the first
        // two items bring it up and end in mrCancel, while the third is not checked. A result of 0
        // means that the window stays open.
        bool message;
        TModalResult result;
    };
    const Case cases[] = {
        {"Enter on the preselected first item", 2001, 7, 0, Case::Enter, false, mrAlleBuchungen},
        {"Enter on the text totals", 2001, 7, 1, Case::Enter, false, mrSummenBuchungstext},
        {"double click on the VAT totals", 2001, 7, 2, Case::DoubleClick, false, mrSummenMwstSatz},
        {"Escape", 2001, 7, 1, Case::Escape, false, mrCancel},
        {"Abbruch", 2001, 7, 0, Case::Vorschau, false, mrAlleBuchungen},
        {"empty month: a click on all bookings", 2001, 8, 0, Case::Click, true, mrCancel},
        {"empty month: a click on the text totals", 2001, 8, 1, Case::Click, true, mrCancel},
        {"empty month: Enter on the preselected first item", 2001, 8, 0, Case::Enter, true, mrCancel},
        {"empty month: a double click on the text totals runs no report", 2001, 8, 1, Case::DoubleClick, true,
         mrCancel},
        {"empty month: the VAT totals run no check", 2001, 8, 2, Case::Vorschau, false, mrSummenMwstSatz},
        {"empty month: a click on the VAT totals does nothing", 2001, 8, 2, Case::Click, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmKabuDr *dialog = Open(c.year, c.month);
        // The list events pass only their sender, so the choice has to be in the list before one
        // is fired.
        dialog->lsbAuswahl->SetItemIndex(c.item);
        if (c.message)
            ExpectNoBookingsMessage();
        // The handlers are called directly: DoubleClick runs OnDblClick alone, without a preceding
        // OnClick, and so shows that the double click makes its own check for bookings.
        switch (c.how) {
        case Case::Click:
            dialog->lsbAuswahl->OnClick(dialog->lsbAuswahl);
            break;
        case Case::DoubleClick:
            dialog->lsbAuswahl->OnDblClick(dialog->lsbAuswahl);
            break;
        case Case::Vorschau:
            dialog->btnVorsch->ClickButton();
            break;
        case Case::Enter:
            Press(dialog, VK_RETURN);
            break;
        case Case::Escape:
            Press(dialog, VK_ESCAPE);
            break;
        }
        EXPECT_EQ(dialog->ModalResult(), c.result);
        // An expected message that never came up would still be pending here.
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
        dialog->Free();
        Dialog = nullptr;
    }
    TfrmKabuDr *dialog = Open(2001, 7);
    dialog->btnAbbruch->ClickButton();
    EXPECT_EQ(dialog->ModalResult(), mrCancel);
}

TEST_F(ReportSelection, HilfeShowsTheHelpOfTheReportSelection)
{
    TfrmKabuDr *dialog = Open(2002, 3);
    Application->SetHelpFile(QStringLiteral("Tresoria.hlp"));
    dialog->btnHilfe->ClickButton();
    // Application is shared with the other tests. The help file is reset before the ASSERT, which
    // leaves the test at once when it fails.
    Application->SetHelpFile(QString());
    ASSERT_FALSE(kbtest::Processes().Calls().empty());
    EXPECT_EQ(kbtest::Processes().Calls().back().What, QStringLiteral("context"));
    EXPECT_EQ(kbtest::Processes().Calls().back().Context, 4);
}

TEST_F(ReportSelection, AFirstBookingWithoutSheetNumberIsAnErrorBeforeAnythingIsWritten)
{
    TQuery update(nullptr);
    update.SetDatabaseName(QStringLiteral("Kasse"));
    update.SetSQL({QStringLiteral("UPDATE Kasse SET KS_BlattNr = NULL WHERE KS_Jahr = 2002 AND KS_Monat = 3 AND "
                                  "KS_BelegNr = 1")});
    update.ExecSQL();
    // Taken after the NULL is stored and before the click, so the comparison covers only what the
    // numbering does.
    const QStringList before = StoredSheets(2002, 3);
    TfrmKabuDr *dialog = Open(2002, 3);
    EXPECT_THROW(dialog->btnVorsch->ClickButton(), EConvertError);
    EXPECT_EQ(dialog->ModalResult(), 0) << "the dialog stays open";
    EXPECT_EQ(StoredSheets(2002, 3), before);
}

TEST_F(ReportSelection, AFailingWriteKeepsWhatWasWrittenAndIsPassedOn)
{
    // The 41st booking cannot be written: the numbering stops there, the 40 before it keep their new sheets.
    TQuery trigger(nullptr);
    trigger.SetDatabaseName(QStringLiteral("Kasse"));
    // The trigger fires on an UPDATE that sets KS_BlattNr, even to the value it already has. ABORT
    // undoes just the failing statement, so updates completed earlier are not taken back by it.
    trigger.SetSQL({QStringLiteral("CREATE TRIGGER NoSheetChange BEFORE UPDATE OF KS_BlattNr ON Kasse "
                                   "WHEN OLD.KS_Jahr = 2002 AND OLD.KS_BelegNr = 50 "
                                   "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")});
    trigger.ExecSQL();
    TfrmKabuDr *dialog = Open(2002, 3);
    EXPECT_THROW(dialog->btnVorsch->ClickButton(), Exception);
    // The 10th booking (stored on sheet 5) is back on sheet 4; from the 50th on everything is as it was.
    const QStringList expected = Runs({{39, "4"}, {10, "5"}, {1, "6"}, {28, "5"}, {2, "6"}});
    EXPECT_EQ(StoredSheets(2002, 3), expected);
}

} // namespace
