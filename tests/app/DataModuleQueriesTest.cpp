// The four queries of the data module over the fixture's bookings, and a booking that is on disk when Post
// returns.
#include "tests/app/CashBookFixture.h"

#include "app/core/KasseGlobal.h"

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Runs the module's queries for report rows, totals per text, totals per VAT rate and highest
// receipt number against known bookings, and checks that a posted booking reaches the file. SetUp
// writes the bookings first and then creates the module on them, so every test starts from the
// same data. The report and totals queries take year and month as parameters through OpenFor, and
// Rows turns their results into comparable text. The receipt number query instead depends on the
// current record of the month view. The last test ends the module and reads the table through a
// connection of its own.
class DataModuleQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Book.AddStandardBookings();
        Module = Book.CreateModule();
        ASSERT_TRUE(Module->DatabaseFound());
    }

    void OpenFor(TQuery *query, int year, int month)
    {
        // Closed first because a test may run the same query for a second month, and the new
        // parameters take effect on opening.
        query->Close();
        query->ParamByName(QStringLiteral("KSJ"))->SetAsSmallInt(year);
        query->ParamByName(QStringLiteral("KSM"))->SetAsSmallInt(month);
        query->Open();
    }

    // Walks the data set from the first record, so row order is part of each comparison. Values
    // come as display text, which is why amounts appear in the format of their field, such as 107
    // or 53,50.
    static QStringList Rows(TDataSet *dataSet, const QStringList &fields)
    {
        QStringList rows;
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            QStringList values;
            for (const QString &field : fields)
                values << dataSet->FieldByName(field)->DisplayText();
            rows << values.join(u'|');
        }
        return rows;
    }

    // Members are destroyed in reverse order, so the module goes first, while the book it works on
    // still exists.
    TCashBook Book;
    std::unique_ptr<TDataModule2> Module;
};

TEST_F(DataModuleQueries, SheetReportRowsInSheetAndReceiptOrder)
{
    OpenFor(Module->quKasseDr, 1999, 9);
    EXPECT_EQ(Module->quKasseDr->FieldCount(), 18);
    // The gap at receipt 4 is in the data; the query must pass over it and not renumber.
    EXPECT_EQ(Rows(Module->quKasseDr, {"KS_BelegNr", "KS_Datum", "KS_Buchungstext", "KS_Eingang", "KS_Ausgang"}),
              (QStringList{"1|01.09.1999|Bareinnahme|107|0", "2|01.09.1999|Miete|0|500",
                           "3|15.09.1999|Bareinnahme|116|0", "5|15.09.1999|Wareneinkauf|0|58"}));
    OpenFor(Module->quKasseDr, 1999, 10);
    EXPECT_EQ(Module->quKasseDr->RecordCount(), 0);
}

TEST_F(DataModuleQueries, TotalsPerBookingText)
{
    OpenFor(Module->quKasseBtDr, 1999, 9);
    // 223 is the sum of the two September receipts, 107 + 116.
    EXPECT_EQ(Rows(Module->quKasseBtDr, {"KS_Buchungstext", "SumEin", "SumAus", "SumMwst"}),
              (QStringList{"Bareinnahme|223|0|23", "Miete|0|500|0", "Wareneinkauf|0|58|8"}));
}

TEST_F(DataModuleQueries, TotalsPerVatRateAndCurrency)
{
    OpenFor(Module->quMWSTSatz, 2002, 1);
    // One row for each pair of rate and currency, lowest rate first. The VAT is the part contained
    // in the gross: 100,00 * 16 / 116 = 13,79.
    EXPECT_EQ(
        Rows(Module->quMWSTSatz, {"KS_MwstProz", "KS_Whrg", "SumEingang", "MwStEingang", "SumAusgang", "MwStAusgang"}),
        (QStringList{"0|EUR|0,00|0,00|0,55|0,00", "7|EUR|53,50|3,50|0,00|0,00", "16|EUR|100,00|13,79|23,20|3,20"}));
}

TEST_F(DataModuleQueries, HighestReceiptNumberFollowsTheMonthView)
{
    struct Case
    {
        const char *name;
        int year, month;
        bool null;
        int highest;
    };
    // September has four receipts, but the highest number is 5, so counting rows would give the
    // wrong answer. In the empty month the result is null, which AsInteger turns into 0; only
    // IsNull tells the two apart.
    const Case cases[] = {{"open month with a gap", 1999, 9, false, 5},
                          {"closed month with the opening balance", 1999, 8, false, 3},
                          {"empty month", 1999, 10, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShowMonth(*Module, c.year, c.month);
        // An empty view has no current record to take the parameters from: a new record carries them.
        Module->dsKasse->Append();
        Module->dsKasseFields.KS_Jahr->SetAsInteger(c.year);
        Module->dsKasseFields.KS_Monat->SetAsInteger(c.month);
        Module->qyBelegNr->Open();
        TField *highest = Module->qyBelegNr->FieldByName(QStringLiteral("BelegNr"));
        EXPECT_EQ(highest->IsNull(), c.null);
        EXPECT_EQ(highest->AsInteger(), c.highest);
        Module->qyBelegNr->Close();
        // Discards the appended record, so nothing is written and the next case finds the bookings
        // unchanged.
        Module->dsKasse->Cancel();
    }
}

TEST_F(DataModuleQueries, PostedBookingIsOnDiskWhenPostReturns)
{
    // The module keeps working with this window until it is reset below, so the window has to live
    // at least that long.
    TFakeMainWindow window;
    window.Mode = 1;
    Module->SetMainWindow(&window);
    // The balances before the booking, from which Post works out the new ones; they must be set
    // before it.
    SetMonthState(QStringLiteral("DM"), false, 2, 771, 394.2060);
    ShowMonth(*Module, 1999, 9);
    Module->dsKasse->Append();
    Module->dsKasseFields.KS_Buchungstext->SetAsString(QStringLiteral("Kaffee"));
    Module->dsKasseFields.KS_Datum->SetAsString(QStringLiteral("30.09.1999"));
    // Entered as a user types it, with a decimal comma; it is read back as 4.5.
    Module->dsKasseFields.KS_Ausgang->SetText(QStringLiteral("4,5"));
    Module->dsKasseFields.KS_MwstProz->SetText(QStringLiteral("7"));
    Module->dsKasse->Post();

    // Another connection of its own, as after a crash and restart.
    Module.reset();
    TDatabase database(nullptr);
    database.SetDatabaseName(QStringLiteral("Kasse"));
    database.SetParamValue(QStringLiteral("PATH"), Book.TableDir());
    TTable table(nullptr);
    table.SetDatabaseName(QStringLiteral("Kasse"));
    // Another spelling than "Kasse.DB": the table name is matched without regard to case.
    table.SetTableName(QStringLiteral("kasse.db"));
    table.SetFilter(QStringLiteral("KS_Buchungstext='Kaffee'"));
    table.SetFiltered(true);
    table.Open();
    // Must stop the test when it fails, since the checks below read the current record.
    ASSERT_EQ(table.RecordCount(), 1);
    // The test never set this number: posting assigns the next one after September's highest, 5 +
    // 1.
    EXPECT_EQ(table.FieldByName(QStringLiteral("KS_BelegNr"))->AsInteger(), 6);
    EXPECT_EQ(table.FieldByName(QStringLiteral("KS_Ausgang"))->AsFloat(), 4.5);
    // Also worked out by posting: 771 - 4,50 = 766,50.
    EXPECT_EQ(table.FieldByName(QStringLiteral("KS_DMBestand"))->AsFloat(), 766.5);
    EXPECT_EQ(table.FieldByName(QStringLiteral("KS_Datum"))->AsString(), QStringLiteral("30.09.1999"));
}

} // namespace
