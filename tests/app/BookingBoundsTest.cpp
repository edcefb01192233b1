// The bounds of a booking's values on every way a booking is made: amounts typed, dropped or given by code into the
// booking window, the opening balance and the data module's post, and running balances that a new booking, a change
// or a deletion in a back month would take beyond their bound. A refusal stores nothing, the booking text included.
#include "tests/app/CashBookFixture.h"
#include "tests/app/MainWindowDriver.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KasseBounds.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenAB.h"
#include "app/core/KassenEing.h"

#include "platform/db/Query.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

using namespace apptest;

namespace {

constexpr double kLargestAmount = 9999999999.99;

// What the tables hold: bookings, the booking texts of one text, and the receipts and payments of the bookings.
int BoundsCount(const QString &sql)
{
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Kasse"));
    query.SQL() << sql;
    query.Open();
    return query.Fields()[0]->AsInteger();
}

int BookingCount()
{
    return BoundsCount(QStringLiteral("select count(*) from Kasse"));
}

int BoundsTextCount(const char *text)
{
    return BoundsCount(QStringLiteral("select count(*) from BText where BT_Text = '%1'").arg(QString::fromUtf8(text)));
}

QString AmountsStored()
{
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Kasse"));
    query.SQL() << QStringLiteral("select KS_Eingang, KS_Ausgang from Kasse order by KS_LfdNr");
    query.Open();
    QStringList amounts;
    for (; !query.Eof(); query.Next())
        amounts << FormatFloat(QStringLiteral("0.00"), query.Fields()[0]->AsFloat() - query.Fields()[1]->AsFloat());
    return amounts.join(u' ');
}

// A book a cent below the bound of a balance: ten receipts of the largest amount in August 1999 (closed) reach
// 99.999.999.999,90 DM, a payment of 5,00 on 20.08. takes 5 off, a receipt of 5,00 on 01.09. (open) gives it back.
void AddBookNearTheBound(TCashBook &book)
{
    std::deque<std::string> dates;
    std::vector<TBookingRow> rows;
    for (int day = 1; day <= 10; ++day) {
        dates.push_back(QStringLiteral("1999-08-%1").arg(day, 2, 10, QLatin1Char('0')).toStdString());
        rows.push_back({dates.back().c_str(), "Bareinnahme", kLargestAmount, 0, 0, 0, day, 1, "DM", true, 0, 0, 0});
    }
    rows.push_back({"1999-08-20", "Porto", 0, 5, 0, 0, 11, 1, "DM", true, 0, 0, 0});
    rows.push_back({"1999-09-01", "Bareinnahme", 5, 0, 0, 0, 1, 2, "DM", false, 0, 0, 0});
    book.Add(rows);
}

class BookingBounds : public MainWindowDriver
{
protected:
    // A new cash book with the two known texts, "Bareinnahme" a receipt text and "Porto" a payment text.
    void NewBook()
    {
        Stop();
        SetUp();
        Book = std::make_unique<TCashBook>();
        AddKnownTexts(*Book);
    }

    // An amount as a drop brings it: the edit's text set at once, past the key filter and the length limit.
    static void Drop(TDBEdit *edit, const char *text) { edit->SetText(QString::fromLatin1(text)); }
    // A new booking of Day with a new booking text, which a save would learn.
    void NewBooking(const char *day, const char *text)
    {
        Click(Window->btnNeu);
        Window->KSTag->SetText(QString::fromLatin1(day));
        Window->lcbBuText->SetText(QString::fromUtf8(text));
    }

    std::unique_ptr<TCashBook> Book;
};

TEST_F(BookingBounds, AnAmountBeyondTheBoundIsRefusedHoweverItReachesTheField)
{
    struct Case
    {
        const char *name;
        const char *field; // "Eingang" or "Ausgang"
        const char *text;
        bool fieldFocused; // else the booking text has the focus
        bool stored;
    };
    const Case cases[] = {
        // Before: stored without a word.
        {"a receipt of 10.000.000.000,00 dropped onto the focused field", "Eingang", "10000000000,00", true, false},
        // Before: handed to the field only by the post, after every check of the save.
        {"dropped while the booking text has the focus", "Eingang", "10000000000", false, false},
        // Before: a message about "Datensatz 0", a booking never stored.
        {"sixteen nines", "Eingang", "9999999999999999", true, false},
        {"a payment of 10.000.000.000,00", "Ausgang", "10000000000", true, false},
        {"the largest amount", "Eingang", "9999999999,99", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewBook();
        Book->AddStandardBookings();
        Start(*Book);
        const int before = BookingCount();
        NewBooking("31", "Lottogewinn");
        TDBEdit *edit = qstrcmp(c.field, "Eingang") == 0 ? Window->DBEingang : Window->DBAusgang;
        if (c.fieldFocused)
            edit->SetFocus();
        else
            Window->lcbBuText->SetFocus();
        Drop(edit, c.text);
        if (c.stored) {
            ExpectInfo(SWeitereEingabe, mrNo);
            Click(Window->btnSpeichern);
            EXPECT_EQ(BookingCount(), before + 1);
            EXPECT_EQ(BoundsTextCount("Lottogewinn"), 1);
            EXPECT_EQ(Module->dsKasse->State(), dsBrowse);
        } else {
            ExpectInfo(BetragZuGrossMeldung(QString::fromLatin1(c.field)) + SBetragWirdGeloescht);
            Click(Window->btnSpeichern);
            EXPECT_EQ(BookingCount(), before);
            EXPECT_EQ(BoundsTextCount("Lottogewinn"), 0) << "the booking text is not learnt either";
            EXPECT_EQ(Module->dsKasse->State(), dsInsert) << "the input stays open";
            EXPECT_EQ(Module->dsKasseFields.KS_Eingang->AsCurrency() + Module->dsKasseFields.KS_Ausgang->AsCurrency(),
                      Currency())
                << "the amount is cleared";
        }
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    }
}

TEST_F(BookingBounds, ABookingThatTakesABalanceBeyondTheBoundIsRefusedBeforeAnythingIsStored)
{
    enum TAction { NewReceipt, ChangePayment, Delete };
    struct Case
    {
        const char *name;
        const char *month;
        TAction action;
        const char *day;
        const char *amount;
        QString message; // empty: stored
    };
    const TDateTime sep1 = EncodeDate(1999, 9, 1);
    const Case cases[] = {
        {"a receipt up to the bound exactly", "September", NewReceipt, "30", "0,09", {}},
        {"a receipt a cent beyond it", "September", NewReceipt, "30", "0,10",
         BestandZuGrossMeldung(QStringLiteral("DM"), EncodeDate(1999, 9, 30), C("100000000000"))},
        // The booking's own balance lies within; the one of the receipt on 01.09. would not.
        {"a receipt in a back month", "August", NewReceipt, "25", "0,50",
         BestandZuGrossMeldung(QStringLiteral("DM"), sep1, C("100000000000,4"))},
        {"a smaller payment in a back month", "August", ChangePayment, nullptr, "4",
         BestandZuGrossMeldung(QStringLiteral("DM"), sep1, C("100000000000,9"))},
        {"deleting the payment of a back month", "August", Delete, nullptr, nullptr,
         BestandZuGrossLoeschenMeldung(QStringLiteral("DM"), sep1, C("100000000004,9"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewBook();
        AddBookNearTheBound(*Book);
        Start(*Book);
        Choose(1999, c.month);
        const QString amountsBefore = AmountsStored();
        switch (c.action) {
        case NewReceipt:
            NewBooking(c.day, "Zinsen");
            Window->DBEingang->SetFocus();
            Drop(Window->DBEingang, c.amount);
            break;
        case ChangePayment:
            // The last booking of August: the payment of 5,00 on 20.08.
            Module->dsKasse->Last();
            Click(Window->btnAendern);
            Window->DBAusgang->SetFocus();
            Drop(Window->DBAusgang, c.amount);
            break;
        case Delete:
            Module->dsKasse->Last();
            ExpectInfo(SLoeschungZurueckliegend, mrYes);
            ExpectInfo(SBuchungLoeschen, mrYes);
            break;
        }
        if (c.message.isEmpty())
            ExpectInfo(SWeitereEingabe, mrNo);
        else
            kbtest::Dialogs().ExpectMessageDlg(c.message, mtError, {mbOK}, mrOk);
        Click(c.action == Delete ? Window->btnLoeschen : Window->btnSpeichern);
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
        if (c.message.isEmpty()) {
            EXPECT_EQ(AmountsStored(), amountsBefore + QStringLiteral(" 0,09"));
            EXPECT_EQ(KasseDMBestand, C("99999999999,99"));
            continue;
        }
        EXPECT_EQ(AmountsStored(), amountsBefore) << "nothing stored, changed or deleted";
        EXPECT_EQ(BoundsTextCount("Zinsen"), 0) << "the booking text is not learnt either";
        EXPECT_EQ(KasseDMBestand, C("99999999999,9"));
        if (c.action != Delete) {
            EXPECT_NE(Module->dsKasse->State(), dsBrowse) << "the input stays open";
        }
    }
}

TEST_F(BookingBounds, AnOpeningBalanceBeyondTheBoundIsRefused)
{
    struct Case
    {
        const char *name;
        const char *dropped; // into the amount edit; null: the amount is given by code
        double byCode;
        QString message; // empty: stored
    };
    const Case cases[] = {
        // Before: stored.
        {"10.000.000.000,00 dropped onto the amount", "10000000000", 0,
         BetragZuGrossMeldung(QStringLiteral("Eingang")) + SBetragWirdGeloescht},
        {"10.000.000.000,00 given by code", nullptr, 1e10, BetragZuGrossMeldung(QStringLiteral("Betrag"))},
        {"the largest amount", "9999999999,99", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewBook();
        Module = Book->CreateModule();
        Window = new TfrmKassenEing(nullptr);
        auto *opening = new TfrmKassenAB(nullptr);
        opening->Show();
        Application->ProcessMessages();
        ASSERT_EQ(Module->dsKasse->State(), dsInsert);
        opening->DBEdit1->SetFocus();
        if (c.dropped)
            Drop(opening->DBEdit1, c.dropped);
        else
            Module->dsKasseFields.KS_Eingang->SetAsFloat(c.byCode);
        if (!c.message.isEmpty())
            ExpectInfo(c.message);
        opening->btnOK->ClickButton();
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
        if (c.message.isEmpty()) {
            EXPECT_EQ(opening->ModalResult(), mrOk);
            EXPECT_EQ(AmountsStored(), QStringLiteral("9999999999,99"));
        } else {
            EXPECT_EQ(opening->ModalResult(), 0) << "the window stays open";
            EXPECT_EQ(BookingCount(), 0);
        }
        opening->Free();
    }
}

TEST_F(BookingBounds, ThePostRefusesWhatCodeGivesBeyondTheBounds)
{
    struct Case
    {
        const char *name;
        double in, out;
        QString message; // empty: stored
    };
    const Case cases[] = {
        {"a receipt beyond the amount bound", 1e10, 0, BetragZuGrossMeldung(QStringLiteral("Eingang"))},
        {"a negative payment", 0, -1, BetragNegativMeldung(QStringLiteral("Ausgang"))},
        {"a receipt past the balance bound", 0.1, 0,
         BestandZuGrossMeldung(QStringLiteral("DM"), EncodeDate(1999, 9, 30), C("100000000000"))},
        {"a receipt up to it", 0.09, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewBook();
        AddBookNearTheBound(*Book);
        SetMonthState(QStringLiteral("DM"), false, 2, 0, 0);
        Module = Book->CreateModule();
        TFakeMainWindow window;
        window.Mode = 1;
        Module->SetMainWindow(&window);
        ShowMonth(*Module, 1999, 9);
        const QString amountsBefore = AmountsStored();
        Module->dsKasse->Append();
        // The data change shows the record's text in the window's edit, whose text the post takes.
        Module->dsKasseFields.KS_Buchungstext->SetAsString(QStringLiteral("Testbuchung"));
        Module->dsKasseFields.KS_Datum->SetAsString(QStringLiteral("30.09.1999"));
        Module->dsKasseFields.KS_Eingang->SetAsFloat(c.in);
        Module->dsKasseFields.KS_Ausgang->SetAsFloat(c.out);
        if (c.message.isEmpty()) {
            Module->dsKasse->Post();
            EXPECT_EQ(AmountsStored(), amountsBefore + QStringLiteral(" 0,09"));
        } else {
            try {
                Module->dsKasse->Post();
                ADD_FAILURE() << "stored";
            } catch (const EAbort &) {
                ADD_FAILURE() << "a silent abort, where the user must learn why";
            } catch (const Exception &error) {
                EXPECT_EQ(error.Message(), c.message);
            }
            EXPECT_EQ(Module->dsKasse->State(), dsInsert);
            EXPECT_EQ(AmountsStored(), amountsBefore);
        }
        Module->dsKasse->Cancel();

        // A deletion that would take a later balance out: the payment of 20.08.
        ShowMonth(*Module, 1999, 8);
        Module->dsKasse->Last();
        window.Mode = 0;
        const QString beforeDelete = AmountsStored();
        try {
            Module->dsKasse->Delete();
            ADD_FAILURE() << "deleted";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(),
                      BestandZuGrossLoeschenMeldung(QStringLiteral("DM"), EncodeDate(1999, 9, 1), C("100000000004,9")));
        }
        EXPECT_EQ(AmountsStored(), beforeDelete);
        Module->SetMainWindow(nullptr);
    }
}

} // namespace
