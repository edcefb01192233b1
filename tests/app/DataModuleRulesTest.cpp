// The data module's rules around a write of the month view: before-post, before-delete, after-open and the
// numeric text handler, over the dozen bookings of the fixture.
#include "tests/app/CashBookFixture.h"

#include "app/core/KasseGlobal.h"
#include "tests/support/TestEnvironment.h"

#include "platform/db/SqlConnection.h"
#include "platform/rtl/Services.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Each test gets a fresh cash book, a data module created over it and a fake main window in place
// of the real one. The rules meet that window through its members: Mode is the input mode, Text
// the booking text, Caption the currency label and Balance the label of the cash balance. Append
// and Change leave the record in insert or edit state; the test types what remains and calls Post,
// which sets off the before-post rule.
class DataModuleRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Book.AddStandardBookings();
        Module = Book.CreateModule();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test works
        // on the datasets of a module without its database.
        ASSERT_TRUE(Module->DatabaseFound());
        Module->SetMainWindow(&Window);
    }

    // Appends a booking as the main window does: day, text in the edit, typed amounts and rate.
    void Append(const QString &date, double in, double out, double rate)
    {
        // 1 is the mode of a new booking; Change uses 3, and 0 stands for no entry in the main
        // window.
        Window.Mode = 1;
        Module->dsKasse->Append();
        // A new booking has no earlier net amount to take back. A value left over from Change
        // would be subtracted from the balance: with 116 left over, a receipt of 10 would count as
        // -106.
        Module->AltBetrag = Module->AltBetragDM = Module->AltBetragEU = Currency();
        // The main window's text rule puts the edit's text into the record; the data change shows it back.
        Module->dsKasseFields.KS_Buchungstext->SetAsString(QStringLiteral("Testbuchung"));
        Module->dsKasseFields.KS_Datum->SetAsString(date);
        // An amount of 0 is not typed at all, so the rules also meet a field left untouched since
        // Append.
        if (in != 0)
            Module->dsKasseFields.KS_Eingang->SetAsFloat(in);
        if (out != 0)
            Module->dsKasseFields.KS_Ausgang->SetAsFloat(out);
        Module->dsKasseFields.KS_MwstProz->SetAsFloat(rate);
    }

    // Puts the booking with that running number into edit state, with its old net amount as the window sets it.
    void Change(int lfdNr, double altBetrag)
    {
        Window.Mode = 3;
        // Locate searches the month on view, so ShowMonth must have opened the month of this
        // booking before.
        ASSERT_TRUE(Module->dsKasse->Locate(QStringLiteral("KS_LfdNr"), lfdNr, 0));
        // The edit must hold the booking's own text before the change, because the text rule
        // copies the edit into the record; the refused save further down still expects
        // "Bareinnahme" there.
        Window.Text = Module->dsKasseFields.KS_Buchungstext->AsString();
        Module->dsKasse->Edit();
        // The old amount is net, receipts positive and payments negative: 116 for booking 7, -58
        // for booking 8.
        Module->AltBetrag = Module->AltBetragDM = Currency(altBetrag);
        // DM and EUR balances are kept side by side, so the old amount is needed in both: 116 DM
        // at 0.511292 is about 59.31 EUR. The product is formed in Extended and turned into
        // Currency once, at the end.
        Module->AltBetragEU = Currency(Extended(altBetrag) * KurseEuroJeDM);
    }

    // Members are destroyed in reverse order, so the module goes while the cash book it was
    // created from still exists.
    TCashBook Book;
    std::unique_ptr<TDataModule2> Module;
    TFakeMainWindow Window;
};

// The receipt number is the month's highest plus one, counted separately for each month; currency
// and sheet number come from the month state and not from anything typed.
TEST_F(DataModuleRules, ReceiptNumberCurrencyAndSheet)
{
    struct Case
    {
        const char *name;
        int year, month;
        const char *currency;
        const char *date;
        int expectedBeleg;
        const char *expectedWhrg;
    };
    // In September 1999 the highest number is 5, so the next is 6 although 4 is unused. A month
    // without bookings starts at 1.
    const Case cases[] = {
        {"next after the highest, the deleted 4 stays free", 1999, 9, "DM", "20.09.1999", 6, "DM"},
        {"first booking of an empty month", 1999, 10, "DM", "05.10.1999", 1, "DM"},
        {"EUR month", 2002, 1, "EUR", "31.01.2002", 5, "EUR"},
        {"currency cut to the field's three characters", 1999, 11, "EURO", "05.11.1999", 1, "EUR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments are currency, month flag, sheet number, DM balance and EUR balance. The
        // state must be set before ShowMonth, because opening the view seeds the running balances
        // from it. With 5000 and 2500 no booking here comes near the question about a negative
        // balance.
        SetMonthState(QString::fromLatin1(c.currency), false, 7, 5000, 2500);
        ShowMonth(*Module, c.year, c.month);
        Append(QString::fromLatin1(c.date), 10, 0, 0);
        Module->dsKasse->Post();
        EXPECT_EQ(Module->dsKasseFields.KS_BelegNr->AsInteger(), c.expectedBeleg);
        EXPECT_EQ(Module->dsKasseFields.KS_Whrg->AsString(), QString::fromLatin1(c.expectedWhrg));
        EXPECT_EQ(Module->dsKasseFields.KS_BlattNr->AsInteger(), 7);
        EXPECT_EQ(Module->dsKasseFields.KS_Buchungstext->AsString(), QStringLiteral("Testbuchung"));
        EXPECT_EQ(Module->EingabeModus(), 1);
    }
}

// Since the number is derived from the highest one stored, a gap in the middle stays but a gap at
// the end closes: after 1, 2, 3 the deletion of 3 leaves 2 as the highest, and the next booking is
// 3 again.
TEST_F(DataModuleRules, ReceiptNumbersCountOnAndTheHighestIsReused)
{
    SetMonthState(QStringLiteral("DM"), false, 3, 5000, 2500);
    ShowMonth(*Module, 1999, 11);
    QList<int> numbers;
    for (int i = 0; i < 3; ++i) {
        Append(QStringLiteral("10.11.1999"), 1, 0, 0);
        Module->dsKasse->Post();
        numbers << Module->dsKasseFields.KS_BelegNr->AsInteger();
    }
    // The three bookings share one day, so the last in the view is the one entered last, number 3.
    Module->dsKasse->Last();
    Module->dsKasse->Delete();
    Append(QStringLiteral("11.11.1999"), 1, 0, 0);
    Module->dsKasse->Post();
    numbers << Module->dsKasseFields.KS_BelegNr->AsInteger();
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 3}));
}

// A change takes the sheet from the month state but keeps its receipt number. The opening balance,
// receipt 0, is left with its own currency and sheet.
TEST_F(DataModuleRules, ChangeKeepsNumberAndOpeningBalanceKeepsCurrencyAndSheet)
{
    SetMonthState(QStringLiteral("DM"), true, 9, 5000, 2500);
    ShowMonth(*Module, 1999, 9);
    Change(7, 116);
    // The net change is 120 - 116 = 4, so the balance of 5000 rises and no question is due.
    Module->dsKasseFields.KS_Eingang->SetAsFloat(120);
    Module->dsKasse->Post();
    EXPECT_EQ(Module->dsKasseFields.KS_BelegNr->AsInteger(), 3);
    EXPECT_EQ(Module->dsKasseFields.KS_BlattNr->AsInteger(), 9) << "the sheet of the month state";
    EXPECT_TRUE(Module->dsKasseFields.KS_MonFlag->AsBoolean());

    // The opening balance: receipt 0 written by its own window, no input mode of the main window.
    SetMonthState(QStringLiteral("DM"), false, 7, 0, 0);
    ShowMonth(*Module, 1999, 8);
    // Without an input mode the rule must recognise the opening balance by its record alone, as no
    // append or change is announced.
    Window.Mode = 0;
    ASSERT_TRUE(Module->dsKasse->Locate(QStringLiteral("KS_BelegNr"), 0, 0));
    Window.Text = QStringLiteral("Anfangsbestand");
    Module->dsKasse->Edit();
    Module->dsKasseFields.KS_Whrg->SetAsString(QStringLiteral("EUR"));
    Module->dsKasse->Post();
    EXPECT_EQ(Module->dsKasseFields.KS_BelegNr->AsInteger(), 0);
    // The month state says DM and sheet 7. EUR and sheet 1 show that neither was copied over the
    // opening balance.
    EXPECT_EQ(Module->dsKasseFields.KS_Whrg->AsString(), QStringLiteral("EUR"));
    EXPECT_EQ(Module->dsKasseFields.KS_BlattNr->AsInteger(), 1);
}

// Checks what before-post works out from the typed amounts. VAT is contained in the gross amount,
// so it is amount * rate / (100 + rate): 100 at 16 per cent gives 1600 / 116 = 13.7931. The
// booking moves both balances, one by the amount itself and the other by the converted amount.
TEST_F(DataModuleRules, AmountsVatAndBalances)
{
    struct Case
    {
        const char *name;
        int year, month;
        const char *currency;
        double kasseDM, kasseEU;
        double in, out, rate;
        // storedOut differs from out only where a receipt and a payment are typed together: the
        // receipt wins and the payment is stored as 0.
        double storedOut, vat;
        const char *dm; // expected balance fields, four decimals
        const char *eu;
    };
    // A DM amount is converted at 0.511292: 10 DM are 5.1129 EUR, and 394.2060 + 5.1129 =
    // 399.3189. A EUR amount is converted at 1.95583: 23.20 EUR are 45.3753 DM, and the seed of
    // 1024.7669 falls to 979.3916.
    const Case cases[] = {
        {"DM receipt of 100 adds 51.1292 EUR", 1999, 9, "DM", 771, 394.2060, 100, 0, 16, 0, 13.793103448275862,
         "871.0000", "445.3352"},
        {"receipt and payment typed: payment dropped", 1999, 9, "DM", 771, 394.2060, 10, 5, 0, 0, 0, "781.0000",
         "399.3189"},
        {"VAT of 119 at 19 per cent is 19", 1999, 9, "DM", 771, 394.2060, 119, 0, 19, 0, 19, "890.0000", "455.0497"},
        {"payment at rate 0 has no VAT", 1999, 9, "DM", 771, 394.2060, 0, 50, 0, 50, 0, "721.0000", "368.6414"},
        {"EUR receipt of 100 adds 195.583 DM", 2002, 1, "EUR", 1000, 500, 100, 0, 7, 0, 6.5420560747663554, "1195.5830",
         "600.0000"},
        // A zero journal balance does not replace the seed: the month's last booking gives it.
        {"seeded from the month's last booking", 2002, 1, "EUR", 0, 0, 0, 23.2, 16, 23.2, 3.2, "979.3916", "500.7560"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetMonthState(QString::fromLatin1(c.currency), false, 3, c.kasseDM, c.kasseEU);
        // The label has to agree with the month's currency, because the question about a negative
        // balance picks the balance to test by the label.
        Window.Caption = QString::fromLatin1(c.currency);
        ShowMonth(*Module, c.year, c.month);
        // The month is padded to two digits, so January gives 15.01.2002.
        Append(QStringLiteral("15.%1.%2").arg(c.month, 2, 10, QLatin1Char('0')).arg(c.year), c.in, c.out, c.rate);
        // The question goes by the balance of the month state, not by the seeded one: 0 - 23.20 is
        // below zero, although the seeded EUR balance only falls from 523.9560 to 500.7560.
        if (c.kasseDM == 0)
            kbtest::Dialogs().ExpectMessageDlg(SNegativBestandSpeichern, mtInformation, {mbYes, mbNo}, mrYes);
        Module->dsKasse->Post();
        const TKasseFields &f = Module->dsKasseFields;
        EXPECT_EQ(f.KS_Eingang->AsFloat(), c.in);
        EXPECT_EQ(f.KS_Ausgang->AsFloat(), c.storedOut);
        // The VAT comes out of a division and is compared within a few units of the last place,
        // while the typed amounts must come back exactly.
        EXPECT_DOUBLE_EQ(f.KS_MwstBetrag->AsFloat(), c.vat);
        // The balances are compared as text with four decimals, the resolution of Currency, so
        // that binary noise in the double does not count.
        EXPECT_EQ(QString::number(f.KS_DMBestand->AsFloat(), 'f', 4), QString::fromLatin1(c.dm));
        EXPECT_EQ(QString::number(f.KS_EUBestand->AsFloat(), 'f', 4), QString::fromLatin1(c.eu));
        EXPECT_TRUE(f.KS_Bestand->IsNull()) << "the recalculation writes the balance, not this rule";
        EXPECT_EQ(f.KS_Tag->AsInteger(), 15);
    }
}

// With receipt and payment both 0 there is nothing to work the VAT out from, so the stored value
// stays. With a month currency that is neither DM nor EUR, both balances stay as well.
TEST_F(DataModuleRules, BothAmountsZeroKeepTheVatAndOtherCurrenciesKeepTheBalances)
{
    SetMonthState(QString(), false, 2, 771, 394.2060);
    ShowMonth(*Module, 1999, 9);
    // Booking 8 is a payment of 58, hence the negative old amount. Setting the payment to 0 would
    // raise a DM balance by 58, to 829; here it must remain 771.
    Change(8, -58);
    Module->dsKasseFields.KS_Ausgang->SetAsFloat(0);
    Module->dsKasse->Post();
    const TKasseFields &f = Module->dsKasseFields;
    EXPECT_EQ(f.KS_MwstBetrag->AsFloat(), 8);
    EXPECT_EQ(f.KS_DMBestand->AsFloat(), 771) << "left as stored";
    EXPECT_EQ(f.KS_EUBestand->AsFloat(), 394.2060);
    // The module's running balance must agree with the stored field, or the next booking would
    // start from a wrong sum.
    EXPECT_EQ(Module->DMBestand(), Currency(771));
}

// The rule tests month balance - old net amount + new net amount and asks only when the result is
// below zero. No must abort the save without losing the input.
TEST_F(DataModuleRules, NegativeBalanceQuestionBeforePost)
{
    struct Case
    {
        const char *name;
        const char *caption;
        double kasseDM, kasseEU;
        double alt, in, out;
        int answer; // 0: no question expected
        bool posted;
    };
    // Traced: 20 - 50 + 30 = 0 asks nothing, while 20 - 50 + 29.99 = -0.01 asks. A payment of 20
    // leaves 10 - 20 = -10 on the EUR label and 1000 - 20 = 980 on the DM label.
    const Case cases[] = {
        {"change from 50 to 30 with 20 left reaches exactly 0", "DM", 20, 10, 50, 30, 0, 0, true},
        {"one cent less asks and No keeps the input", "DM", 20, 10, 50, 29.99, 0, mrNo, false},
        {"Yes saves below zero", "DM", 20, 10, 50, 29.99, 0, mrYes, true},
        {"EUR label tests the EUR balance", "EUR", 1000, 10, 0, 0, 20, mrNo, false},
        {"DM label tests the DM balance", "DM", 1000, 10, 0, 0, 20, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The month currency is DM in every row, so the last two rows differ only in the label and
        // show that the label decides.
        SetMonthState(QStringLiteral("DM"), false, 2, c.kasseDM, c.kasseEU);
        Window.Caption = QString::fromLatin1(c.caption);
        ShowMonth(*Module, 1999, 9);
        // The old amount is the one given by the row, not the one stored in booking 7: the rule
        // reads the AltBetrag members. An earlier row may have saved booking 7 already, so both
        // amounts are typed again each time.
        Change(7, c.alt);
        Module->dsKasseFields.KS_Eingang->SetAsFloat(c.in);
        Module->dsKasseFields.KS_Ausgang->SetAsFloat(c.out);
        const Currency before = Module->DMBestand();
        // The answer must be queued before Post, because the question comes up in the middle of
        // the save.
        if (c.answer != 0)
            kbtest::Dialogs().ExpectMessageDlg(SNegativBestandSpeichern, mtInformation, {mbYes, mbNo}, c.answer);
        if (c.posted) {
            Module->dsKasse->Post();
            EXPECT_EQ(Module->dsKasse->State(), dsBrowse);
        } else {
            // The refusal reaches the caller as EAbort, and the record has to stay in edit state
            // so that the user can correct the amount.
            EXPECT_THROW(Module->dsKasse->Post(), EAbort);
            EXPECT_EQ(Module->dsKasse->State(), dsEdit);
            EXPECT_EQ(Module->DMBestand(), before) << "nothing further changed";
            EXPECT_EQ(Module->dsKasseFields.KS_Buchungstext->AsString(), QStringLiteral("Bareinnahme"));
            // Drops the refused input, so that the next row starts from a view that is not being
            // edited.
            Module->dsKasse->Cancel();
        }
        // Nothing pending means that the queued question was really asked.
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    }
}

// Deleting takes the booking's net amount out of the balance: booking 7, a receipt of 116, would
// turn 50 into -66 and asks, while removing booking 8, a payment of 58, turns 0 into 58.
TEST_F(DataModuleRules, NegativeBalanceQuestionBeforeDelete)
{
    struct Case
    {
        const char *name;
        int year, month, lfdNr;
        double kasseDM, kasseEU;
        int answer;
        bool deleted;
    };
    // Each case deletes from a fresh copy of the bookings.
    Module.reset();
    // The month state says DM throughout and no main window is attached, so the EUR row shows that
    // a delete goes by the booking's own currency: the DM balance of 10 plays no part.
    const Case cases[] = {
        {"receipt larger than the balance, refused", 1999, 9, 7, 50, 1000, mrNo, false},
        {"receipt larger than the balance, confirmed", 1999, 9, 7, 50, 1000, mrYes, true},
        {"a payment only raises the balance", 1999, 9, 8, 0, 0, 0, true},
        {"EUR booking tests the EUR balance", 2002, 1, 9, 10, 150, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCashBook book;
        book.AddStandardBookings();
        // The local module is declared after its book and so is destroyed before it at the end of
        // each row.
        auto module = book.CreateModule();
        SetMonthState(QStringLiteral("DM"), false, 2, c.kasseDM, c.kasseEU);
        ShowMonth(*module, c.year, c.month);
        const int count = module->dsKasse->RecordCount();
        ASSERT_TRUE(module->dsKasse->Locate(QStringLiteral("KS_LfdNr"), c.lfdNr, 0));
        if (c.answer != 0)
            kbtest::Dialogs().ExpectMessageDlg(SNegativBestandLoeschen, mtInformation, {mbYes, mbNo}, c.answer);
        if (c.deleted)
            module->dsKasse->Delete();
        else
            EXPECT_THROW(module->dsKasse->Delete(), EAbort);
        // The view is read again before counting, so the count is that of the stored rows and not
        // of a record dropped from the view alone.
        module->dsKasse->Refresh();
        EXPECT_EQ(module->dsKasse->RecordCount(), c.deleted ? count - 1 : count);
    }
}

// Runs each amount through a save and a delete that both end at exactly 0, in DM and in EUR. A
// comparison made on raw doubles could ask here without reason.
TEST_F(DataModuleRules, ABalanceEndingExactlyAtZeroAsksNothing)
{
    // Cent amounts as the money fields hold them (doubles); in binary floating point many of them paid out of
    // an exactly equal balance come out a hair below zero.
    const double amounts[] = {0.01, 0.10, 0.30, 0.70, 1.10, 4.35, 12.34, 99.99, 1234.56};
    struct Month
    {
        const char *currency;
        int year, month;
    };
    const Month months[] = {{"DM", 1999, 9}, {"EUR", 2002, 1}};
    for (const Month &m : months) {
        const QString currency = QString::fromLatin1(m.currency);
        // Only the balance of the tested currency equals the amount; the other is set to 5000, so
        // a question could come only from the sum that ends at zero.
        const bool euro = currency == u"EUR";
        Window.Caption = currency;
        for (const double amount : amounts) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(amount).arg(currency).toStdString());
            const QString date = QStringLiteral("20.%1.%2").arg(m.month, 2, 10, QLatin1Char('0')).arg(m.year);
            // Save: a payment of the whole balance.
            SetMonthState(currency, false, 2, euro ? 5000 : amount, euro ? amount : 5000);
            ShowMonth(*Module, m.year, m.month);
            Append(date, 0, amount, 0);
            EXPECT_NO_THROW(Module->dsKasse->Post());
            EXPECT_EQ(Module->dsKasse->State(), dsBrowse) << "the booking is saved";
            // No answer was queued, so a question that came up would be found among the failures.
            EXPECT_TRUE(kbtest::Dialogs().TakeFailures().isEmpty()) << "no question on save";

            // Delete: a receipt of the whole balance.
            SetMonthState(currency, false, 2, 5000, 5000);
            // The receipt is saved while both balances are ample. Only afterwards is the balance
            // lowered to the same amount, so that the delete takes out all of it.
            Append(date, amount, 0, 0);
            Module->dsKasse->Post();
            // The running number is kept because ShowMonth opens the view anew and moves away from
            // this booking.
            const int lfdNr = Module->dsKasseFields.KS_LfdNr->AsInteger();
            SetMonthState(currency, false, 2, euro ? 5000 : amount, euro ? amount : 5000);
            ShowMonth(*Module, m.year, m.month);
            ASSERT_TRUE(Module->dsKasse->Locate(QStringLiteral("KS_LfdNr"), lfdNr, 0));
            EXPECT_NO_THROW(Module->dsKasse->Delete());
            EXPECT_TRUE(kbtest::Dialogs().TakeFailures().isEmpty()) << "no question on delete";
            EXPECT_FALSE(Module->dsKasse->Locate(QStringLiteral("KS_LfdNr"), lfdNr, 0)) << "the booking is deleted";
        }
    }
}

// On opening, the two balances are seeded from the month's last booking, and each is then replaced
// by the journal balance unless that is 0. Bestand and the label show the one that fits the
// month's currency.
TEST_F(DataModuleRules, AfterOpenSeedsTheBalances)
{
    struct Case
    {
        const char *name;
        int year, month;
        double kasseDM, kasseEU;
        double bestand, dm, eu;
        const char *label; // empty: the label is not touched
    };
    // In the second row only DM has a journal balance: 1234.5 replaces 771, while EUR stays at
    // 394.2060. The label has two decimals, German separators and a trailing blank, so 523.9560
    // becomes "523,96 ".
    const Case cases[] = {
        {"last booking of the month, by date and row number", 1999, 9, 0, 0, 771, 771, 394.2060, "771,00 "},
        {"journal balances replace what is not zero", 1999, 9, 1234.5, 0, 1234.5, 1234.5, 394.2060, "1.234,50 "},
        {"EUR month shows the EUR balance", 2002, 1, 0, 0, 523.9560, 1024.7669, 523.9560, "523,96 "},
        {"empty month starts from zero", 1999, 12, 0, 0, 0, 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The month state says DM in every row, so the choice of the EUR balance for January 2002
        // cannot come from it.
        SetMonthState(QStringLiteral("DM"), false, 1, c.kasseDM, c.kasseEU);
        KasseBestand = Currency(c.kasseDM);
        // A marker no balance could produce: if it is still there after opening, the label was not
        // written.
        Window.Balance = QStringLiteral("unchanged");
        ShowMonth(*Module, c.year, c.month);
        EXPECT_EQ(Module->Bestand(), Currency(c.bestand));
        EXPECT_EQ(Module->DMBestand(), Currency(c.dm));
        EXPECT_EQ(Module->EUBestand(), Currency(c.eu));
        EXPECT_EQ(Window.Balance, *c.label ? QString::fromUtf8(c.label) : QStringLiteral("unchanged"));
        EXPECT_EQ(Module->dsKasse->RecNo(), Module->dsKasse->RecordCount()) << "the view stays on the last booking";
    }
}

// Opening the view and each move in it fire the data change. With the main window detached the
// move must still work and leave the old text standing.
TEST_F(DataModuleRules, DataChangeShowsTheTextInTheMainWindow)
{
    ShowMonth(*Module, 1999, 8);
    EXPECT_EQ(Window.Text, QStringLiteral("Porto"));
    Module->dsKasse->First();
    EXPECT_EQ(Window.Text, QStringLiteral("Anfangsbestand"));
    Module->SetMainWindow(nullptr);
    Module->dsKasse->Next();
    EXPECT_EQ(Window.Text, QStringLiteral("Anfangsbestand"));
}

TEST_F(DataModuleRules, NumericTextOfAmountAndRateFields)
{
    SetMonthState(QStringLiteral("DM"), false, 2, 771, 394.2060);
    ShowMonth(*Module, 1999, 9);
    // Both tables are put into insert state because their fields can be written only then. Neither
    // record is posted.
    Module->tblBText->Open();
    Module->tblBText->Append();
    Append(QStringLiteral("20.09.1999"), 0, 0, 0);
    struct Case
    {
        const char *name;
        TField *field;
        const char *text;
        bool valid;
        double value;
    };
    const TKasseFields &f = Module->dsKasseFields;
    TField *btRate = Module->tblBTextFields.BT_MwSt;
    // A comma separates the decimals and a thousands dot is refused. Negative values are refused
    // for amounts and rates alike, and rates may go up to and including 100, in the bookings as
    // well as in the booking texts.
    const Case cases[] = {
        {"amount with decimals", f.KS_Eingang, "12,5", true, 12.5},
        {"empty amount is 0", f.KS_Ausgang, "", true, 0},
        {"letters", f.KS_Eingang, "abc", false, 0},
        {"thousands separator", f.KS_Eingang, "1.000,5", false, 0},
        {"negative receipt", f.KS_Eingang, "-5", false, 0},
        {"negative payment", f.KS_Ausgang, "-0,01", false, 0},
        {"rate within range", f.KS_MwstProz, "100", true, 100},
        {"rate above 100", f.KS_MwstProz, "150", false, 0},
        {"negative rate", f.KS_MwstProz, "-7", false, 0},
        {"booking-text rate", btRate, "7", true, 7},
        {"booking-text rate above 100", btRate, "101", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 99 is put in first, so that a 0 read afterwards must have been written by the handler,
        // both for empty text and for refused text.
        c.field->SetAsFloat(99);
        if (!c.valid)
            kbtest::Dialogs().ExpectMessageDlg(SUngueltigerBetrag, mtInformation, {mbOK}, mrOk);
        // SetText is the way typed text takes into a field; the numeric handler works on that
        // text, unlike the number set above.
        c.field->SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(Module->TextGueltig, c.valid);
        EXPECT_EQ(c.field->AsFloat(), c.value);
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    }
}

} // namespace

namespace {

// A save whose write fails (a locked table, a full disk) and is then saved again counts the booking once: the
// running balances move only when the record is stored.
TEST_F(DataModuleRules, AFailedSaveSavedAgainCountsTheBookingOnce)
{
    SetMonthState(QStringLiteral("DM"), false, 2, 771, 394.2060);
    ShowMonth(*Module, 1999, 9);
    // A TEMP trigger belongs to the connection that created it, so it has to be created on the
    // module's own connection; it does not enter the table file. RAISE(ABORT) undoes the statement
    // but leaves an open transaction open, so ending the transaction is up to the module.
    TSqlConnection &connection = Module->Database1->Connection();
    connection.Exec(QStringLiteral("CREATE TEMP TRIGGER Schreibfehler BEFORE INSERT ON Kasse "
                                   "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    Append(QStringLiteral("20.09.1999"), 100, 0, 0);
    EXPECT_THROW(Module->dsKasse->Post(), EDBEngineError);
    EXPECT_EQ(Module->dsKasse->State(), dsInsert) << "the booking stays in the entry, to be saved again";
    EXPECT_FALSE(Module->Database1->InTransaction()) << "the write lock taken for the number is given back";
    EXPECT_EQ(Module->DMBestand(), Currency(771));
    EXPECT_EQ(Module->EUBestand(), Currency(394.2060));

    connection.Exec(QStringLiteral("DROP TRIGGER Schreibfehler"));
    Module->dsKasse->Post();
    const TKasseFields &f = Module->dsKasseFields;
    // 771 + 100 = 871. Had the failed attempt been counted too, it would be 971.
    EXPECT_EQ(f.KS_DMBestand->AsFloat(), 871);
    EXPECT_EQ(f.KS_EUBestand->AsFloat(), 445.3352);
    // The failed attempt stored no row, so the highest number is still 5 and the second attempt
    // gets 6 again.
    EXPECT_EQ(f.KS_BelegNr->AsInteger(), 6);
    EXPECT_EQ(Module->DMBestand(), Currency(871));
    EXPECT_EQ(Module->EUBestand(), Currency(445.3352));
    EXPECT_EQ(Module->Bestand(), Currency(871));
    EXPECT_FALSE(Module->Database1->InTransaction());
}

// The receipt number is read under the write lock that stores it: a second writer on the same table file cannot
// take the same number in between, and a saved booking leaves no transaction behind.
TEST_F(DataModuleRules, NoWriterComesBetweenTheReceiptNumberAndItsBooking)
{
    SetMonthState(QStringLiteral("DM"), false, 2, 771, 394.2060);
    ShowMonth(*Module, 1999, 9);
    const QString kasse = QDir(Book.TableDir()).filePath(QStringLiteral("Kasse.DB"));
    QString otherWriter;
    bool inTransactionWhileNumbering = false;
    // The handler runs when the query for the highest number has opened and the booking is not yet
    // written, which is just the gap a second writer would need.
    Module->qyBelegNr->AfterOpen = [&](TDataSet *) {
        inTransactionWhileNumbering = Module->Database1->InTransaction();
        TSqlConnection other(kasse);
        // Without a waiting time the second connection fails at once. Waiting would be pointless,
        // since the lock is held by the save that is running this very handler.
        other.Exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        try {
            other.Exec(QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Monat, KS_Jahr, "
                                      "KS_BelegNr, KS_Whrg, KS_Tag) "
                                      "VALUES ('1999-09-20', 'Anderes Programm', 5, 9, 1999, 6, 'DM', 20)"));
            otherWriter = QStringLiteral("wrote");
        } catch (const ESqlError &error) {
            // The error is caught here, so it cannot travel through the module's save and break it
            // off.
            otherWriter = QStringLiteral("waits: ") + error.Message();
        }
    };
    Append(QStringLiteral("20.09.1999"), 10, 0, 0);
    Module->dsKasse->Post();
    // The handler holds references to local variables of this test and must not outlive them.
    Module->qyBelegNr->AfterOpen = nullptr;

    EXPECT_TRUE(inTransactionWhileNumbering);
    EXPECT_TRUE(otherWriter.startsWith(QStringLiteral("waits"))) << otherWriter.toStdString();
    EXPECT_EQ(Module->dsKasseFields.KS_BelegNr->AsInteger(), 6);
    EXPECT_FALSE(Module->Database1->InTransaction());
    // The query returns a row only for a number used more than once, so Step must find none.
    auto numbers = Module->Database1->Connection().Prepare(
        QStringLiteral("SELECT KS_BelegNr, COUNT(*) FROM main.Kasse WHERE KS_Jahr = 1999 AND KS_Monat = 9 "
                       "GROUP BY KS_BelegNr HAVING COUNT(*) > 1"));
    EXPECT_FALSE(numbers->Step()) << "a receipt number given twice";
}

} // namespace
