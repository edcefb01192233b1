// The window-free rules of the booking cycle: the recalculation walk, the month state, sheets, the checks of a
// save, the booking-text match and closing, opening and reopening months on a table directory.
#include "tests/app/CashBookFixture.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KasseBounds.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenRules.h"

#include "platform/db/SqlConnection.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

using namespace apptest;

namespace {

// One stored booking, read back: balance, DM and EUR balance (null shows as "-").
struct TStored
{
    // Kept as formatted text, so that a null balance differs from a stored zero: "-" against
    // "0,00".
    QString Bestand, DM, EU;
    friend bool operator==(const TStored &, const TStored &) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints the three balances when a
// comparison fails.
void PrintTo(const TStored &s, std::ostream *os)
{
    *os << s.Bestand.toStdString() << " / " << s.DM.toStdString() << " / " << s.EU.toStdString();
}

std::vector<TStored> StoredBalances(TDataModule2 &module)
{
    // Closing and reopening makes the walk start from the stored rows and not from what a
    // recalculation left in the open table. The table is closed again at the end.
    TTable &journal = *module.dsKasseG;
    journal.Close();
    journal.Open();
    // Reads from whichever row the journal stands on. The format gives two to four decimals, so
    // 451.9820 reads "451,982" and 1000 reads "1000,00".
    auto text = [&](const char *name) {
        TField *f = journal.FieldByName(QString::fromLatin1(name));
        return f->IsNull() ? QStringLiteral("-") : FormatCurr(QStringLiteral("0.00##"), f->AsCurrency());
    };
    std::vector<TStored> rows;
    for (journal.First(); !journal.Eof(); journal.Next())
        rows.push_back({text("KS_Bestand"), text("KS_DMBestand"), text("KS_EUBestand")});
    journal.Close();
    return rows;
}

// Receipt, payment, currency and the three stored balances vary; document number and sheet stay 1
// and the month is open. The row keeps the date as a pointer, so the caller's string must outlive
// it.
TBookingRow Row(const char *date, double in, double out, const char *whrg, double bestand, double dm, double eu)
{
    return {date, "Buchung", in, out, 0, 0, 1, 1, whrg, false, bestand, dm, eu};
}

class KassenRules : public ::testing::Test
{
protected:
    // The month state lives in globals that outlast a test, so each test starts from the same
    // values.
    void SetUp() override { SetMonthState(QStringLiteral("DM"), false, 1, 0, 0); }
    std::unique_ptr<TDataModule2> Open()
    {
        auto module = Book.CreateModule();
        EXPECT_TRUE(module->DatabaseFound());
        return module;
    }
    // Bookings are added before the module is created on the book. Tests that loop over cases use
    // a book of their own for each case instead.
    TCashBook Book;
};

} // namespace

TEST_F(KassenRules, RecalculationWalkTable)
{
    struct Case
    {
        const char *name;
        std::vector<TBookingRow> rows;
        TJournalBalances expected;
        int rewrittenFirst;
        std::vector<TStored> stored;
    };
    // The expected balances are B, D and E in this order: the plain sum of the amounts, the DM
    // balance and the EUR balance. For 1000 DM followed by 100 EUR, B is 1100, D is 1000 + 195,583
    // = 1195,583 and E is 511,2919 + 100 = 611,2919. A stored KS_Bestand may differ from B, as the
    // EUR and XYZ cases show.
    const Case cases[] = {
        {"an empty journal gives zeros", {}, {}, 0, {}},
        {"DM only, stored right: B equals D and nothing is written",
         {Row("1999-08-01", 1000, 0, "DM", 1000, 1000, 511.2919), Row("1999-08-02", 0, 116, "DM", 884, 884, 451.9820)},
         {C("884"), C("884"), C("451,982")},
         0,
         {{"1000,00", "1000,00", "511,2919"}, {"884,00", "884,00", "451,982"}}},
        {"EUR after DM, stored with E: not written again (B stays unconverted)",
         {Row("2001-12-01", 1000, 0, "DM", 1000, 1000, 511.2919),
          Row("2002-01-02", 100, 0, "EUR", 611.2919, 1195.583, 611.2919)},
         {C("1100"), C("1195,583"), C("611,2919")},
         0,
         {{"1000,00", "1000,00", "511,2919"}, {"611,2919", "1195,583", "611,2919"}}},
        {"a right KS_Bestand with wrong DM and EUR balances is rewritten",
         {Row("1999-08-01", 100, 0, "DM", 100, 90, 40)},
         {C("100"), C("100"), C("51,1292")},
         1,
         {{"100,00", "100,00", "51,1292"}}},
        {"balances from 131.072,00 up keep every cent",
         {Row("1999-08-01", 131072.01, 0, "DM", 0, 0, 0), Row("1999-08-02", 0.01, 0, "DM", 0, 0, 0),
          Row("1999-08-03", 999999.99, 0, "DM", 0, 0, 0)},
         {C("1131072,01"), C("1131072,01"), C("578307,9358")},
         3,
         {{"131072,01", "131072,01", "67016,0546"},
          {"131072,02", "131072,02", "67016,0597"},
          {"1131072,01", "1131072,01", "578307,9358"}}},
        {"another currency adds to B only; its DM and EUR balances follow",
         {Row("1999-08-01", 100, 0, "DM", 100, 100, 51.1292), Row("1999-08-02", 7, 0, "XYZ", 5, 0, 0)},
         {C("107"), C("100"), C("51,1292")},
         1,
         {{"100,00", "100,00", "51,1292"}, {"5,00", "100,00", "51,1292"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCashBook book;
        book.Add(c.rows);
        auto module = book.CreateModule();
        // The returned balances are those after the last booking; Rewritten counts the rows that
        // had to be written, which is why a journal stored right gives 0.
        const TRecalcResult first = RecalcJournal(*module->dsKasseG, *module->Database1);
        EXPECT_EQ(first.Balances, c.expected);
        EXPECT_EQ(first.Rewritten, c.rewrittenFirst);
        EXPECT_EQ(StoredBalances(*module), c.stored);
        EXPECT_EQ(RecalcJournal(*module->dsKasseG, *module->Database1).Rewritten, 0) << "a second run writes nothing";
    }
}

TEST_F(KassenRules, RecalculationWritesABookingWithoutBalances)
{
    Book.Add({Row("1999-08-01", 50, 0, "DM", 50, 50, 25.5646)});
    // The insert names no balance columns, so the row starts without balances, as a freshly
    // entered booking does. The walk has to write 50 - 50 as a real zero instead of leaving the
    // null.
    ExecuteOnTableFile(Book.TableDir(), QStringLiteral("Kasse.DB"),
                       {QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, KS_Whrg) "
                                       "VALUES ('1999-08-03', 'Neu', 0, 50, 'DM')")});
    auto module = Open();
    const TRecalcResult result = RecalcJournal(*module->dsKasseG, *module->Database1);
    EXPECT_EQ(result.Rewritten, 1);
    EXPECT_EQ(StoredBalances(*module).back(), (TStored{"0,00", "0,00", "0,00"}));
}

TEST_F(KassenRules, RecalculationKeepsWhatWasWrittenBeforeAFailingWrite)
{
    Book.Add({Row("1999-08-01", 10, 0, "DM", 0, 0, 0), Row("1999-08-02", 10, 0, "DM", 0, 0, 0),
              Row("1999-08-03", 10, 0, "DM", 0, 0, 0)});
    auto module = Open();
    // The second post fails, so the walk breaks off with one row written and two to go. The first
    // keeps its 10,00, the others their old zeros, and no transaction may be left open.
    int posts = 0;
    module->dsKasseG->BeforePost = [&](TDataSet *) {
        if (++posts == 2)
            throw EDatabaseError(QStringLiteral("Schreibfehler"));
    };
    EXPECT_THROW(RecalcJournal(*module->dsKasseG, *module->Database1), EDatabaseError);
    EXPECT_FALSE(module->Database1->InTransaction());
    // The hook refers to the local counter, so it is taken off once the walk has failed.
    module->dsKasseG->BeforePost = nullptr;
    const std::vector<TStored> expected{
        {"10,00", "10,00", "5,1129"}, {"0,00", "0,00", "0,00"}, {"0,00", "0,00", "0,00"}};
    EXPECT_EQ(StoredBalances(*module), expected);
}

TEST_F(KassenRules, BalanceWalkFindsTheFirstBalanceBeyondTheBound)
{
    // The largest amount: ten receipts of it reach 99.999.999.999,90, a cent below the bound of a balance.
    constexpr double big = 9999999999.99;
    std::vector<TBookingRow> nearBound;
    // The rows point into these strings. A deque leaves its elements in place when it grows,
    // whereas a vector would move them and leave the earlier rows with dangling dates.
    std::deque<std::string> dates;
    for (int day = 1; day <= 10; ++day) {
        dates.push_back(QStringLiteral("1999-08-%1").arg(day, 2, 10, QLatin1Char('0')).toStdString());
        nearBound.push_back(Row(dates.back().c_str(), big, 0, "DM", 0, 0, 0));
    }
    // Number 11: a payment of 5,00 on 20.08. (99.999.999.994,90); number 12: a receipt of 5,00 on 01.09.
    // (99.999.999.999,90).
    nearBound.push_back(Row("1999-08-20", 0, 5, "DM", 0, 0, 0));
    // Booking numbers follow the order of adding, from 1 on; the cases below address these two
    // rows as 11 and 12, so nothing may be inserted before them.
    nearBound.push_back(Row("1999-09-01", 5, 0, "DM", 0, 0, 0));
    // Eleven receipts of the largest amount lie beyond from the eleventh on; two payments bring the book back.
    std::vector<TBookingRow> beyondEarlier(nearBound.begin(), nearBound.begin() + 10);
    beyondEarlier.push_back(Row("1999-08-11", big, 0, "DM", 0, 0, 0));
    beyondEarlier.push_back(Row("1999-08-12", 0, big, "DM", 0, 0, 0));
    beyondEarlier.push_back(Row("1999-08-13", 0, big, "DM", 0, 0, 0));
    // The mirror image of the first ten receipts, for the bound on the negative side. The dates
    // are shared with nearBound.
    std::vector<TBookingRow> payments;
    for (const TBookingRow &row : std::vector<TBookingRow>(nearBound.begin(), nearBound.begin() + 10))
        payments.push_back(Row(row.Date, 0, big, "DM", 0, 0, 0));
    // Five EUR receipts of the largest amount: 49.999.999.999,95 EUR, 97.791.499.999,902 DM.
    std::vector<TBookingRow> euro;
    for (int i = 0; i < 5; ++i)
        euro.push_back(Row("2002-01-02", big, 0, "EUR", 0, 0, 0));

    // Number 0 stands for a new booking; any other number replaces the stored booking of that
    // number, with its old place and amount taken out of the walk.
    auto store = [](Int64 number, TDateTime date, const char *in, const char *out, const char *whrg = "DM") {
        return TPendingBooking{TPendingAction::Store, number, date, C(in), C(out), QString::fromLatin1(whrg)};
    };
    // A deletion is told by its number alone; date, amounts and currency stay empty.
    auto remove = [](Int64 number) { return TPendingBooking{TPendingAction::Delete, number, 0, {}, {}, {}}; };
    auto dm = [](TDateTime date, const char *balance) {
        return std::optional<TBalanceBeyond>{{QStringLiteral("DM"), date, C(balance)}};
    };
    const TDateTime aug20 = EncodeDate(1999, 8, 20), sep1 = EncodeDate(1999, 9, 1), sep30 = EncodeDate(1999, 9, 30);

    struct Case
    {
        const char *name;
        // Only a reference, so the row vectors above must live as long as the cases.
        const std::vector<TBookingRow> &rows;
        TPendingBooking booking;
        std::optional<TBalanceBeyond> expected;
    };
    const Case cases[] = {
        {"a receipt up to the bound exactly", nearBound, store(0, sep30, "0,09", "0"), std::nullopt},
        {"a cent more leaves it", nearBound, store(0, sep30, "0,10", "0"), dm(sep30, "100000000000")},
        {"a new booking of a back day takes a later balance out", nearBound,
         store(0, EncodeDate(1999, 8, 25), "0,50", "0"), dm(sep1, "100000000000,4")},
        // Before the payment of its day it would leave the bound on that day already.
        {"a new booking goes after every booking of its day", nearBound, store(0, aug20, "5,05", "0"),
         dm(sep1, "100000000004,95")},
        {"a smaller payment in a back month takes a later balance out", nearBound, store(11, aug20, "0", "4"),
         dm(sep1, "100000000000,9")},
        {"a smaller receipt of the last day stays within", nearBound, store(12, sep1, "0,5", "0"), std::nullopt},
        {"a payment moved to a later day leaves its old place", nearBound, store(11, EncodeDate(1999, 9, 2), "0", "5"),
         dm(sep1, "100000000004,9")},
        {"a receipt moved to an earlier day takes its new place", nearBound,
         store(12, EncodeDate(1999, 8, 15), "5", "0"), dm(EncodeDate(1999, 8, 15), "100000000004,9")},
        {"deleting the payment takes a later balance out", nearBound, remove(11), dm(sep1, "100000000004,9")},
        {"deleting the last receipt", nearBound, remove(12), std::nullopt},
        {"a payment below the negative bound", payments, store(0, sep1, "0", "0,1"), dm(sep1, "-100000000000")},
        {"the DM balance of a EUR book leaves first", euro, store(0, EncodeDate(2002, 1, 3), "2000000000", "0", "EUR"),
         dm(EncodeDate(2002, 1, 3), "101703159999,902")},
        {"older balances beyond do not block a booking after them", beyondEarlier, store(0, sep1, "1", "0"),
         std::nullopt},
        {"a balance beyond already may come closer", beyondEarlier, store(0, EncodeDate(1999, 8, 11), "0", "1"),
         std::nullopt},
        {"but not go further out", beyondEarlier, store(0, EncodeDate(1999, 8, 11), "1", "0"),
         dm(EncodeDate(1999, 8, 11), "110000000000,89")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCashBook book;
        book.Add(c.rows);
        auto module = book.CreateModule();
        EXPECT_EQ(BalanceBeyondBounds(*module->dsKasseG, c.booking), c.expected);
    }
}

TEST_F(KassenRules, SheetsOfTheMonth)
{
    // The cases fit 39 bookings to a sheet, counted back from the last sheet. With 79 bookings
    // ending on sheet 7, (79 - 1) / 39 = 2 sheets lie before it, so the month began on 5. A month
    // without bookings keeps the sheet it is given.
    struct FirstSheet
    {
        int last, count, expected;
    };
    for (const FirstSheet &c : std::initializer_list<FirstSheet>{
             {5, 1, 5}, {5, 38, 5}, {5, 39, 5}, {6, 40, 5}, {6, 78, 5}, {7, 79, 5}, {3, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.last << " after " << c.count);
        EXPECT_EQ(FirstSheetOfOpenMonth(c.last, c.count), c.expected);
    }
    struct NewSheet
    {
        const char *name;
        bool closed;
        // n is the number of bookings already there, so the 40th booking comes with n = 39: 39 /
        // 39 = 1 sheet after the first, 3 + 1 = 4. In a closed month this count plays no part;
        // only whether it is 0 matters.
        int n, first, current, expected;
    };
    for (const NewSheet &c : std::initializer_list<NewSheet>{
             {"39th booking of an open month stays on the first sheet", false, 38, 3, 9, 3},
             {"40th booking starts the next sheet", false, 39, 3, 9, 4},
             {"first booking of a back-dated month", true, 0, 3, 9, 0},
             {"further booking of a closed month keeps the shown sheet", true, 12, 3, 9, 9}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NewBookingSheet(c.closed, c.n, c.first, c.current), c.expected);
    }
}

TEST_F(KassenRules, MonthStateFromTheLastBooking)
{
    Book.AddStandardBookings();
    auto module = Open();
    // Values that no booking here carries, so a sheet number that was not taken from the month
    // would show.
    ErstesBlatt = 77;
    AktBlattNr = 66;
    // TakeMonthState reads the rows that dsKasse shows, so the month has to be chosen first. The
    // order of the three months matters too: February 2002 has no bookings and must keep the flag
    // and first sheet that January left, while the count falls to 0 and the currency becomes
    // empty.
    ShowMonth(*module, 1999, 8);
    TakeMonthState(*module->dsKasse);
    EXPECT_EQ(BuchAnzahl, 4);
    EXPECT_TRUE(MonFlag);
    EXPECT_EQ(AktBlattNr, 1);
    EXPECT_EQ(AktWaehrung, QStringLiteral("DM"));
    ShowMonth(*module, 2002, 1);
    TakeMonthState(*module->dsKasse);
    EXPECT_EQ(BuchAnzahl, 4);
    EXPECT_FALSE(MonFlag);
    EXPECT_EQ(ErstesBlatt, 3);
    EXPECT_EQ(AktWaehrung, QStringLiteral("EUR"));
    ShowMonth(*module, 2002, 2);
    TakeMonthState(*module->dsKasse);
    EXPECT_EQ(BuchAnzahl, 0);
    EXPECT_FALSE(MonFlag) << "an empty month keeps the flag and sheets";
    EXPECT_EQ(ErstesBlatt, 3);
    EXPECT_EQ(AktWaehrung, QString());
}

TEST_F(KassenRules, ChecksOfASave)
{
    // The upper limit is the length of the month, so 29 fails for 28 days. A leading blank is
    // accepted, since the day box shows one-digit days with one.
    struct Day
    {
        const char *text;
        int days;
        bool ok;
    };
    for (const Day &c : std::initializer_list<Day>{{"", 30, false},
                                                   {"0", 30, false},
                                                   {"31", 30, false},
                                                   {"30", 30, true},
                                                   {" 1", 28, true},
                                                   {"29", 28, false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DayTextInMonth(QString::fromLatin1(c.text), c.days), c.ok);
    }
    // Exactly one of receipt and payment must differ from zero, and a single cent is enough to
    // count as an amount.
    EXPECT_EQ(CheckAmounts(C("0"), C("0")), TAmountCheck::NoAmount);
    EXPECT_EQ(CheckAmounts(C("1"), C("0,01")), TAmountCheck::BothAmounts);
    EXPECT_EQ(CheckAmounts(C("0"), C("0,01")), TAmountCheck::Ok);

    struct Key
    {
        const char *name;
        const char *text;
        char16_t key;
        bool amount;
        // The selection matters because the typed key replaces it: with the comma of "1,2"
        // selected, a new comma is the first again, while behind the 2 it would be a second one.
        // The amount flag tells an amount from a day, where no separator is allowed.
        int selStart, selLength;
        bool ok;
    };
    for (const Key &c : std::initializer_list<Key>{{"digit", "12", u'3', true, 2, 0, true},
                                                   {"letter", "12", u'a', true, 2, 0, false},
                                                   {"minus", "12", u'-', true, 0, 0, false},
                                                   {"first separator", "12", u',', true, 2, 0, true},
                                                   {"second separator", "1,2", u',', true, 3, 0, false},
                                                   {"separator over the selected one", "1,2", u',', true, 1, 1, true},
                                                   {"point is not the separator", "12", u'.', true, 2, 0, false},
                                                   {"Backspace", "12", 8, true, 2, 0, true},
                                                   {"day digit", "1", u'5', false, 1, 0, true},
                                                   {"day separator", "1", u',', false, 1, 0, false},
                                                   {"day control 30", "1", 30, false, 1, 0, true},
                                                   {"day control 31", "1", 31, false, 1, 0, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidNumericKey(QString::fromLatin1(c.text), QChar(c.key), c.amount, c.selStart, c.selLength),
                  c.ok);
    }
}

TEST_F(KassenRules, BookingTextsMatchExactlyAndLongTextsByTheirKeptPart)
{
    auto module = Open();
    TTable &texts = *module->tblBText;
    texts.Open();
    // Exactly as long as a stored booking text may be, so the longer text looked up below differs
    // only behind the part that is kept.
    const QString long120 = QString(BuchTextLaenge, u'x');
    for (const QString &t : {QStringLiteral("Miete"), QStringLiteral("miete"), long120}) {
        texts.Append();
        module->tblBTextFields.BT_Text->SetAsString(t);
        module->tblBTextFields.BT_EAFlag->SetAsString(QStringLiteral("A"));
        texts.Post();
    }
    // A hit also puts the table on the row found, and callers read the fields from there. The
    // second stored spelling is looked up first, so a match that ignored case would stop on
    // "Miete".
    EXPECT_TRUE(FindBookingText(texts, QStringLiteral("miete")));
    EXPECT_EQ(module->tblBTextFields.BT_Text->AsString(), QStringLiteral("miete"));
    EXPECT_TRUE(FindBookingText(texts, QStringLiteral("Miete")));
    EXPECT_EQ(module->tblBTextFields.BT_Text->AsString(), QStringLiteral("Miete"));
    EXPECT_FALSE(FindBookingText(texts, QStringLiteral("MIETE")));
    EXPECT_FALSE(FindBookingText(texts, QStringLiteral("Miet")));
    EXPECT_TRUE(FindBookingText(texts, long120 + QStringLiteral(" und mehr")));
    // An empty text matches no row and must not be taken for the beginning of one.
    EXPECT_FALSE(FindBookingText(texts, QString()));
}

namespace {

// Bookings of one month: Count of them from day 1 on (several per day), all on Sheet, open.
std::vector<TBookingRow> MonthRows(int year, int month, int count, int sheet, std::deque<std::string> &dates)
{
    // The caller's deque owns the date strings and must outlive the rows, which only point into
    // it.
    std::vector<TBookingRow> rows;
    for (int i = 0; i < count; ++i) {
        // Two bookings share a day: i = 44, the 45th, falls on day 1 + 44 / 2 = 23. Up to 56
        // bookings fit into 28 days and so into any month.
        dates.push_back(QStringLiteral("%1-%2-%3")
                            .arg(year)
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(1 + i / 2, 2, 10, QLatin1Char('0'))
                            .toStdString());
        // Document numbers run from 1 within the month; the reopening test picks its row by that
        // number.
        rows.push_back({dates.back().c_str(), "Bareinnahme", 10, 0, 0, 0, i + 1, sheet, "DM", false, 0, 0, 0});
    }
    return rows;
}

// The two columns that opening and reopening a month change: the closed flag and the sheet number.
struct TMonthRow
{
    bool flag;
    int sheet;
    friend bool operator==(const TMonthRow &, const TMonthRow &) = default;
};

std::vector<TMonthRow> MonthRowsStored(TDataModule2 &module, int year, int month)
{
    // Selects the month afresh on each call, so a test can look before and after a change. The
    // module's month view is closed again when the rows have been read.
    ShowMonth(module, year, month);
    std::vector<TMonthRow> rows;
    for (module.dsKasse->First(); !module.dsKasse->Eof(); module.dsKasse->Next())
        rows.push_back({module.dsKasseFields.KS_MonFlag->AsBoolean(), module.dsKasseFields.KS_BlattNr->AsInteger()});
    module.dsKasse->Close();
    return rows;
}

std::unique_ptr<TTable> MonthTable(TDataModule2 &module)
{
    // Without an owner, the returned pointer alone frees the table. It is handed over closed, and
    // OpenNewMonth has to leave it closed as well.
    auto table = std::make_unique<TTable>(nullptr);
    table->SetDatabaseName(QStringLiteral("Kasse"));
    table->SetTableName(QStringLiteral("kasse.DB"));
    table->SetIndexName(QStringLiteral("Ix_JahrMonat"));
    (void)module;
    return table;
}

} // namespace

TEST_F(KassenRules, OpeningAMonthClosesTheLatestOne)
{
    std::deque<std::string> dates;
    Book.Add(MonthRows(1999, 2, 3, 6, dates));
    auto rows = MonthRows(1999, 3, 45, 9, dates);
    rows[3].Blatt = 7; // the lowest sheet of the month counts
    Book.Add(rows);
    auto module = Open();
    auto table = MonthTable(*module);
    // A sheet that none of the rows has: the results must come from the stored bookings and not
    // from this global.
    ErstesBlatt = 42;

    // The back-dated month comes first, while March is still open, so the check that nothing was
    // written has something to find.
    EXPECT_EQ(OpenNewMonth(*table, *module->Database1, 1999, 1), (TNewMonthState{true, 0})) << "back-dated";
    std::vector<TMonthRow> march = MonthRowsStored(*module, 1999, 3);
    EXPECT_FALSE(march.front().flag) << "a back-dated month writes nothing";

    // March has 45 bookings and 7 as its lowest sheet. Closing it numbers the first 39 as sheet 7
    // and the other 6 as sheet 8, so April starts on 9.
    EXPECT_EQ(OpenNewMonth(*table, *module->Database1, 1999, 4), (TNewMonthState{false, 9}));
    EXPECT_FALSE(table->Active());
    march = MonthRowsStored(*module, 1999, 3);
    ASSERT_EQ(march.size(), 45u);
    for (size_t k = 0; k < march.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(march[k], (TMonthRow{true, k < 39 ? 7 : 8}));
    }
    EXPECT_EQ(MonthRowsStored(*module, 1999, 2).front(), (TMonthRow{false, 6})) << "older months stay as they are";

    // Reopening gives the month its open flag back; sheets stay, a sheet 0 takes the deleted booking's.
    ExecuteOnTableFile(Book.TableDir(), QStringLiteral("Kasse.DB"),
                       {QStringLiteral("UPDATE Kasse SET KS_BlattNr = 0 WHERE KS_Monat = 3 AND KS_BelegNr = 1")});
    // The 5 is the sheet for rows that have none. Only the row just set to 0 takes it; the sheets
    // 7 and 8 given at closing remain.
    ReopenLastMonth(*table, *module->Database1, 5);
    march = MonthRowsStored(*module, 1999, 3);
    EXPECT_EQ(march[0], (TMonthRow{false, 5}));
    EXPECT_EQ(march[1], (TMonthRow{false, 7}));
    EXPECT_EQ(march[44], (TMonthRow{false, 8}));
}

TEST_F(KassenRules, OpeningAMonthOfANewYearStartsOnSheetOne)
{
    std::deque<std::string> dates;
    Book.Add(MonthRows(1999, 12, 4, 12, dates));
    auto module = Open();
    auto table = MonthTable(*module);
    // December ends on sheet 12, but the new year counts from 1 again instead of going on with 13.
    // December is closed all the same.
    EXPECT_EQ(OpenNewMonth(*table, *module->Database1, 2000, 1), (TNewMonthState{false, 1}));
    EXPECT_EQ(MonthRowsStored(*module, 1999, 12).back(), (TMonthRow{true, 12}));
}

TEST_F(KassenRules, OpeningTheFirstMonthOfAnEmptyBook)
{
    auto module = Open();
    auto table = MonthTable(*module);
    // With no bookings there is no month to close, and the first sheet is 1. Reopening then finds
    // nothing either and has to return without an exception, which would fail the test.
    EXPECT_EQ(OpenNewMonth(*table, *module->Database1, 1999, 9), (TNewMonthState{false, 1}));
    ReopenLastMonth(*table, *module->Database1, 3);
}

namespace {

double StoredValue(TDataModule2 &module, const char *column, int lfdNr)
{
    // Reads the raw double past the table fields, whose currency values would hide the surplus
    // decimals. A column name cannot be bound as a parameter, so it goes into the text of the
    // statement.
    auto read = module.Database1->Connection().Prepare(
        QStringLiteral("SELECT %1 FROM main.Kasse WHERE KS_LfdNr = %2").arg(QString::fromLatin1(column)).arg(lfdNr));
    // -1 stands for a missing row; none of the expected values is negative.
    return read->Step() ? read->ColumnDouble(0) : -1;
}

} // namespace

// The opening-balance window stores the converted balance unrounded; it reads right when rounded, and the walk
// must still find that it is not stored on four decimals.
TEST_F(KassenRules, RecalculationRewritesABalanceStoredUnrounded)
{
    struct Case
    {
        const char *name;
        TBookingRow row;
        const char *column;
        double rewritten;
    };
    // 1187,30 DM make 607,05685... EUR and 1187,30 EUR make 2322,156959 DM. On four decimals these
    // are 607,0569 and 2322,1570, the values the walk has to leave behind.
    const Case cases[] = {
        {"DM opening balance, its EUR balance 1187,30 x 0,5112918811962185",
         Row("1999-08-01", 1187.30, 0, "DM", 1187.30, 1187.30, 1187.30 * 0.5112918811962185), "KS_EUBestand", 607.0569},
        {"EUR opening balance, its DM balance 1187,30 x 1,95583",
         Row("2002-01-01", 1187.30, 0, "EUR", 1187.30, 1187.30 * 1.95583, 1187.30), "KS_DMBestand", 2322.1570},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCashBook book;
        book.Add({c.row});
        auto module = book.CreateModule();
        // Makes sure that the surplus decimals did reach the table; had they been rounded on the
        // way in, the walk would have nothing to correct.
        ASSERT_NE(StoredValue(*module, c.column, 1), c.rewritten);
        EXPECT_EQ(RecalcJournal(*module->dsKasseG, *module->Database1).Rewritten, 1);
        EXPECT_EQ(StoredValue(*module, c.column, 1), c.rewritten);
        EXPECT_EQ(RecalcJournal(*module->dsKasseG, *module->Database1).Rewritten, 0) << "a second run writes nothing";
    }
}

// When the disk fills during the walk the engine gives the whole transaction up; the user must read that reason,
// naming the file, not that there was no transaction to commit, and the next run with space recalculates.
TEST_F(KassenRules, RecalculationOnAFullDiskTellsWhyAndRecalculatesOnceThereIsSpace)
{
    // Enough bookings to fill pages of the table file, so that writing their balances needs new pages.
    std::vector<QByteArray> dates;
    // 12 x 28 gives 336 bookings. All dates are in place before the rows take pointers to them.
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 28; ++day)
            dates.push_back(QStringLiteral("1999-%1-%2")
                                .arg(month, 2, 10, QLatin1Char('0'))
                                .arg(day, 2, 10, QLatin1Char('0'))
                                .toLatin1());
    std::vector<TBookingRow> rows;
    for (const QByteArray &date : dates)
        rows.push_back(Row(date.constData(), 10, 0, "DM", 0, 0, 0));
    Book.Add(rows);
    // A second book with the same rows is recalculated without a limit and supplies the balances
    // expected at the end.
    TCashBook sameBook;
    sameBook.Add(rows);
    std::vector<TStored> recalculated;
    {
        auto control = sameBook.CreateModule();
        RecalcJournal(*control->dsKasseG, *control->Database1);
        recalculated = StoredBalances(*control);
    }

    auto module = Open();
    const std::vector<TStored> before = StoredBalances(*module);
    // The table file may grow no further: the engine answers as on a full disk.
    module->Database1->Connection().Exec(QStringLiteral("PRAGMA main.max_page_count = 1"));
    // SQLite does not take a page limit below the present size of the file but uses that size, so
    // the 1 set above means that no further page may be added.
    QString message;
    // If nothing is thrown, the message stays empty and the check of its beginning fails.
    try {
        RecalcJournal(*module->dsKasseG, *module->Database1);
    } catch (const Exception &error) {
        message = error.Message();
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Der Datensatz kann nicht in die Tabelle „Kasse.DB“ geschrieben "
                                                  "werden: der Datenträger ist voll.")))
        << message.toStdString();
    EXPECT_FALSE(module->Database1->InTransaction());
    // Unlike a post that fails in a hook, where the rows written before are kept, a full disk
    // takes back the whole walk, so even the first row has its old balance.
    EXPECT_EQ(StoredBalances(*module), before) << "the engine kept nothing of the walk";

    module->Database1->Connection().Exec(QStringLiteral("PRAGMA main.max_page_count = 1000000"));
    // Each stored balance was zero, so each of the 336 rows is written, and the last one reads 336
    // x 10 = 3360,00. Running on the same module shows that the failure left its connection
    // usable.
    EXPECT_EQ(RecalcJournal(*module->dsKasseG, *module->Database1).Rewritten, int(rows.size()));
    EXPECT_EQ(StoredBalances(*module), recalculated);
    EXPECT_EQ(StoredBalances(*module).back().DM, QStringLiteral("3360,00"));
}
