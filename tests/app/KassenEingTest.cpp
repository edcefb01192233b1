// The main booking window driven as a user drives it: months chosen, bookings entered, changed and deleted with
// every message answered by the scripted dialogs, new months opened through their window, and the balances in
// DM and EUR checked against exact values after each step.
#include "platform/controls/Screen.h"
#include "tests/app/CashBookFixture.h"
#include "tests/app/MainWindowDriver.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"
#include "app/core/KassenRules.h"
#include "app/core/NeuMonat.h"

#include "platform/db/SqlConnection.h"
#include "platform/rtl/SysUtils.h"

#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace apptest;
using namespace controltest;

namespace {

// Gives an amount as the balance label is expected to show it. The label's decimals are left to
// the %m format, while ExpectBalances compares all four decimals of the stored balances.
QString Money(const char *text)
{
    return Format(QStringLiteral("%m"), {C(text)});
}

// The tests fill Book first and then call Start, which opens the window on it. The accessors read
// through Module, so the tests use them after Start.
class MainWindow : public MainWindowDriver
{
protected:
    void AddTexts() { AddKnownTexts(Book); }
    void Start() { MainWindowDriver::Start(Book); }

    TDataModule2 &Dm() { return *Module; }
    const TKasseFields &F() { return Module->dsKasseFields; }
    TTable &View() { return *Module->dsKasse; }

    // A booking entered as the user enters it; the booking text is typed (the type-ahead completes it).
    void Enter(const char *day, const char *text, const char *in, const char *out, const char *rate = nullptr)
    {
        // The day is set directly, while text, amounts and rate are typed so that their key
        // handling runs. An empty amount leaves its field untouched and unfocused, which matters
        // because a known text may have disabled that side.
        Window->KSTag->SetText(QString::fromLatin1(day));
        Window->lcbBuText->SetFocus();
        // Whatever text stands in the edit is selected, so typing replaces it instead of adding to
        // it.
        Window->lcbBuText->SelectAll();
        Type(Window->lcbBuText, QString::fromUtf8(text));
        // Leaving the text runs the text rule, as Tab does.
        if (*in) {
            Window->DBEingang->SetFocus();
            Type(Window->DBEingang, QString::fromLatin1(in));
        }
        if (*out) {
            Window->DBAusgang->SetFocus();
            Type(Window->DBAusgang, QString::fromLatin1(out));
        }
        if (rate) {
            Window->DBMwstPr->SetFocus();
            // A known text may already have filled in its rate, as "bar" does with 16, so the old
            // rate is selected and typed over.
            Window->DBMwstPr->SelectAll();
            Type(Window->DBMwstPr, QString::fromLatin1(rate));
        }
    }

    void ExpectBalances(const char *dm, const char *eu)
    {
        // Both balances are compared as text with four decimals, so a failure prints readable
        // amounts and a difference of 0,0001 from converting between DM and EUR is still noticed.
        EXPECT_EQ(FormatCurr(QStringLiteral("0.0000"), KasseDMBestand), FormatCurr(QStringLiteral("0.0000"), C(dm)));
        EXPECT_EQ(FormatCurr(QStringLiteral("0.0000"), KasseEUBestand), FormatCurr(QStringLiteral("0.0000"), C(eu)));
    }

    // The stored journal is what the recalculation would write: nothing left to rewrite.
    void ExpectJournalSettled()
    {
        // A table object of its own is used, so the record shown in the window stays where it is.
        // The recalculation stores what it corrects, so a failing check also changes the journal.
        TTable journal(nullptr);
        journal.SetDatabaseName(QStringLiteral("Kasse"));
        journal.SetTableName(QStringLiteral("Kasse.DB"));
        journal.SetIndexName(QStringLiteral("Ix_Datum"));
        EXPECT_EQ(RecalcJournal(journal, *Dm().Database1).Rewritten, 0);
    }

    // Counts the rows instead of locating one, so that a text learnt twice is noticed. The walk
    // moves the shared table to its end; a caller that reads its fields afterwards has to position
    // it again.
    int TextCount(const char *text)
    {
        TTable &texts = *Dm().tblBText;
        int n = 0;
        for (texts.First(); !texts.Eof(); texts.Next())
            n += Dm().tblBTextFields.BT_Text->AsString() == QString::fromUtf8(text);
        return n;
    }

    // Answers the new-month window as soon as it shows: Currency "DM" or "EURO", and Enter (OK) or Escape.
    void AnswerNewMonth(const char *currency, bool ok)
    {
        // Has to be called before the click that opens the window, because that click blocks until
        // the window closes. The values are captured by copy, since this method has returned by
        // the time the timer fires.
        QTimer::singleShot(0, [currency, ok] {
            auto *window = dynamic_cast<TfrmNeuerMonat *>(Screen->ActiveForm());
            ASSERT_NE(window, nullptr) << "the new-month window is showing";
            window->cmbWhrg->SetItemIndex(window->cmbWhrg->Items()->IndexOf(QString::fromLatin1(currency)));
            kbtest::SaveScreenshot(window, QStringLiteral("neumonat"));
            TypeKey(window, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
    }

    TCashBook Book;
};

// Bookings of one month with their balances: Count receipts of 10,00 DM from day 1 on, all on Sheet.
void AddMonth(TCashBook &book, int year, int month, int count, int sheet, bool closed, double start)
{
    // The rows keep pointers into these strings. A deque does not move its elements when it grows
    // at the end, so the pointers stay valid until the rows are added; a vector could move them.
    std::deque<std::string> dates;
    std::vector<TBookingRow> rows;
    for (int i = 0; i < count; ++i) {
        // Spreads the bookings over days 1 to 27, which exist in every month. With a count of 3
        // the integer division gives days 1, 10 and 19; with more than 27 bookings some share a
        // day.
        dates.push_back(QStringLiteral("%1-%2-%3")
                            .arg(year)
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(1 + i * 27 / std::max(count, 1), 2, 10, QLatin1Char('0'))
                            .toStdString());
        // The running balance after this booking: with a start of 0 the rows carry 10, 20, 30 and
        // so on, matching the receipts of 10 each.
        const double balance = start + 10.0 * (i + 1);
        rows.push_back({dates.back().c_str(), "Bareinnahme", 10, 0, 0, 0, i + 1, sheet, "DM", closed, balance, balance,
                        double(Currency(Extended(balance) * KurseEuroJeDM).ToExtended())});
    }
    book.Add(rows);
}

} // namespace

// Checks the state after the start and then moves to months of different kinds, because the
// buttons, the list of days and the global month values all have to follow the choice.
TEST_F(MainWindow, StartsOnTheLatestMonthWithItsState)
{
    Book.AddStandardBookings();
    Start();
    EXPECT_EQ(Window->Caption(), QStringLiteral("Orvia Kontoria Kassenbuch"));
    EXPECT_EQ(Window->KSJahr->Text(), QStringLiteral("2002")) << "the year list holds every booked year";
    EXPECT_EQ(Window->KSJahr->Items()->Strings(0), QStringLiteral("1993"));
    EXPECT_EQ(Window->KSMonat->Text(), QStringLiteral("Januar"));
    EXPECT_EQ(Window->KSTag->Text(), QStringLiteral("31")) << "the day of the month's last booking";
    EXPECT_EQ(Window->lblWhrg->Caption(), QStringLiteral("EUR"));
    EXPECT_EQ(BuchAnzahl, 4);
    EXPECT_FALSE(MonFlag);
    EXPECT_EQ(ErstesBlatt, 3);
    EXPECT_EQ(View().RecordCount(), 4);
    ExpectBalances("1024,7689", "523,9561");
    EXPECT_EQ(Window->lblBestand->Caption(), Money("523,9561"));
    EXPECT_TRUE(Window->btnAendern->Enabled());
    EXPECT_TRUE(Window->btnNeu->Enabled());
    // Without an open input nothing can be saved and the amount fields are locked.
    EXPECT_FALSE(Window->btnSpeichern->Enabled());
    EXPECT_FALSE(Window->DBEingang->Enabled());
    ExpectJournalSettled();
    kbtest::SaveScreenshot(Window, QStringLiteral("kasseneing_browse"));

    // Choosing months: leap February, an empty month, a closed DM month.
    Choose(2000, "Februar");
    // 2000 is a leap year although it is divisible by 100, because it is also divisible by 400.
    // 1999 below gives 28 days.
    EXPECT_EQ(Window->KSTag->Items()->Count(), 29);
    EXPECT_EQ(View().RecordCount(), 0);
    // A month without bookings has no currency yet, so the label is empty, and there is nothing to
    // change, delete or print.
    EXPECT_EQ(Window->lblWhrg->Caption(), QString());
    EXPECT_FALSE(Window->btnAendern->Enabled());
    EXPECT_FALSE(Window->btnLoeschen->Enabled());
    EXPECT_FALSE(Window->btnDruck->Enabled());
    EXPECT_EQ(ErstesBlatt, 3) << "an empty month leaves the sheets as they were";
    Choose(1999, "Februar");
    EXPECT_EQ(Window->KSTag->Items()->Count(), 28);
    Choose(1999, "August");
    EXPECT_EQ(View().RecordCount(), 4);
    // MonFlag tells whether the chosen month is closed. The later tests use such a month to reach
    // the questions asked for late bookings.
    EXPECT_TRUE(MonFlag);
    EXPECT_EQ(AktBlattNr, 1);
    EXPECT_EQ(Window->lblWhrg->Caption(), QStringLiteral("DM"));
    EXPECT_EQ(Window->KSTag->Text(), QStringLiteral("20"));
}

// Follows one input session: a known receipt text, a new payment text that is learnt on saving,
// and the same text used again as a known one.
TEST_F(MainWindow, ReceiptsAndPaymentsWithKnownAndNewTexts)
{
    Book.AddStandardBookings();
    AddTexts();
    Start();
    Click(Window->btnNeu);
    EXPECT_EQ(View().State(), dsInsert);
    EXPECT_TRUE(Window->btnSpeichern->Enabled());
    EXPECT_FALSE(Window->btnNeu->Enabled());
    EXPECT_FALSE(Window->DBGrid1->Enabled());
    Enter("31", "bar", "116", "");
    EXPECT_EQ(Window->lcbBuText->Text(), QStringLiteral("Bareinnahme")) << "typing completes the known text";
    EXPECT_FALSE(Window->DBAusgang->Enabled()) << "a receipt text allows only the receipt";
    // TColor holds blue in its highest byte, so 0xFF0000 is blue; the payment side uses 0x0000FF,
    // which is red.
    EXPECT_EQ(Window->lblEingang->Font()->Color(), TColor(0xFF0000));
    EXPECT_EQ(F().KS_MwstProz->AsFloat(), 16.0) << "the known text sets its rate";
    kbtest::SaveScreenshot(Window, QStringLiteral("kasseneing_input"));
    // The question after a save is scripted before the click. No ends the session in browse state,
    // Yes starts the next booking.
    ExpectInfo(SWeitereEingabe, mrNo);
    Click(Window->btnSpeichern);
    EXPECT_EQ(View().State(), dsBrowse);
    // 116 EUR are 226,8763 DM, so 1024,7689 becomes 1251,6452, while the EUR balance simply grows
    // from 523,9561 to 639,9561.
    ExpectBalances("1251,6452", "639,9561");
    EXPECT_EQ(Window->lblBestand->Caption(), Money("639,9561"));
    View().Last();
    EXPECT_EQ(F().KS_BelegNr->AsInteger(), 5);
    EXPECT_EQ(F().KS_Whrg->AsString(), QStringLiteral("EUR"));
    // The tax is contained in the amount: of 116 at 16 percent, 16 are tax and 100 are net.
    EXPECT_EQ(F().KS_MwstBetrag->AsCurrency(), C("16"));
    EXPECT_EQ(F().KS_BlattNr->AsInteger(), 3);
    EXPECT_EQ(BuchAnzahl, 5);

    // A new payment text is learnt once, with its side and rate; "Weitere Eingabe" goes on at once.
    Click(Window->btnNeu);
    Enter("31", "Kaffee", "", "3,50", "7");
    EXPECT_TRUE(Window->DBEingang->Enabled()) << "an unknown text leaves both sides open";
    ExpectInfo(SWeitereEingabe, mrYes);
    Click(Window->btnSpeichern);
    EXPECT_EQ(TextCount("Kaffee"), 1);
    // Counting has left the table at its end, so the row is located before its fields are read.
    ASSERT_TRUE(Dm().tblBText->Locate(QStringLiteral("BT_Text"), QStringLiteral("Kaffee"), 0));
    EXPECT_EQ(Dm().tblBTextFields.BT_EAFlag->AsString(), QStringLiteral("A"));
    EXPECT_EQ(Dm().tblBTextFields.BT_MwSt->AsFloat(), 7.0);
    EXPECT_EQ(View().State(), dsInsert) << "the next booking has started";
    Enter("31", "Kaffee", "", "1,50");
    EXPECT_FALSE(Window->DBEingang->Enabled()) << "the learnt text is a payment text now";
    EXPECT_EQ(F().KS_MwstProz->AsFloat(), 7.0);
    ExpectInfo(SWeitereEingabe, mrNo);
    Click(Window->btnSpeichern);
    EXPECT_EQ(TextCount("Kaffee"), 1) << "a known text is not learnt again";
    // The two payments are converted one by one: 3,50 EUR are 6,8454 DM and 1,50 EUR are 2,9337
    // DM, and 1251,6452 less both gives 1241,8661.
    ExpectBalances("1241,8661", "634,9561");
    ExpectJournalSettled();
}

// Each failed save is followed by repairing just what was reported, so the next click reaches the
// next check. The order of the steps is therefore the order of the checks.
TEST_F(MainWindow, SaveChecksInTheirOrder)
{
    Book.AddStandardBookings();
    AddTexts();
    Start();
    Choose(1999, "September");
    EXPECT_FALSE(MonFlag);
    Click(Window->btnNeu);
    kbtest::Dialogs().ExpectMessageDlg(SBuchungstextEingeben, mtError, {mbOK}, mrOk);
    Click(Window->btnSpeichern);
    // September has 30 days, so day 31 is refused. An empty day gets the same message below.
    Enter("31", "Trinkgeld", "", "");
    ExpectInfo(SBuchungstagNichtImMonat);
    Click(Window->btnSpeichern);
    Window->KSTag->SetText(QString());
    ExpectInfo(SBuchungstagNichtImMonat);
    Click(Window->btnSpeichern);
    Window->KSTag->SetText(QStringLiteral("30"));
    ExpectInfo(SBetragEingeben);
    Click(Window->btnSpeichern);
    Type(Window->DBEingang, QStringLiteral("5"));
    Type(Window->DBAusgang, QStringLiteral("6"));
    ExpectInfo(SBeideBetraege);
    Click(Window->btnSpeichern);
    // Entering both sides clears both and puts the cursor back on the receipt, so the user starts
    // over with one amount.
    EXPECT_EQ(F().KS_Eingang->AsCurrency(), Currency());
    EXPECT_EQ(F().KS_Ausgang->AsCurrency(), Currency());
    EXPECT_TRUE(Window->DBEingang->Focused());
    // A rate the field refuses is reported when the save hands the typed text over, and the save ends there.
    Type(Window->DBEingang, QStringLiteral("5"));
    Window->DBMwstPr->SetFocus();
    Window->DBMwstPr->SelectAll();
    Type(Window->DBMwstPr, QStringLiteral("150"));
    ExpectInfo(SUngueltigerBetrag);
    Click(Window->btnSpeichern);
    EXPECT_EQ(F().KS_MwstProz->AsFloat(), 0.0);
    EXPECT_EQ(View().State(), dsInsert) << "every message leaves the input open";
    // Several saves were tried with this text, but it is learnt with a stored booking and not with
    // an attempt.
    EXPECT_EQ(TextCount("Trinkgeld"), 0);
    Click(Window->btnAbbruch);
    EXPECT_EQ(View().State(), dsBrowse);
    EXPECT_EQ(View().RecordCount(), 4);

    // A new booking in a closed month and a change in it are confirmed; No cancels the input.
    Choose(1999, "August");
    Click(Window->btnNeu);
    Enter("31", "Porto", "", "1");
    ExpectInfo(SBuchungZurueckliegend, mrNo);
    Click(Window->btnSpeichern);
    EXPECT_EQ(View().State(), dsBrowse);
    EXPECT_EQ(View().RecordCount(), 4);
    Click(Window->btnAendern);
    EXPECT_EQ(View().State(), dsEdit);
    ExpectInfo(SAenderungZurueckliegend, mrNo);
    Click(Window->btnSpeichern);
    EXPECT_EQ(View().State(), dsBrowse);
    Click(Window->btnNeu);
    Enter("31", "Porto", "", "1");
    // The two questions come in this order: the late booking is confirmed before it is stored, and
    // the offer of a further input follows after it.
    ExpectInfo(SBuchungZurueckliegend, mrYes);
    ExpectInfo(SWeitereEingabe, mrNo);
    Click(Window->btnSpeichern);
    View().Last();
    // A booking added late takes over the closed state and the sheet of its month, so the month
    // stays closed.
    EXPECT_EQ(F().KS_MonFlag->AsBoolean(), true);
    EXPECT_EQ(F().KS_BlattNr->AsInteger(), 1);
    // The payment of 1 DM takes 0,5113 EUR off the other balance: 523,9561 becomes 523,4448. The
    // current balances change although the booking lies in an earlier month.
    ExpectBalances("1023,7689", "523,4448");
    ExpectJournalSettled();
}

TEST_F(MainWindow, ChangeMovesAnAmountFromReceiptToPayment)
{
    Book.AddStandardBookings();
    AddTexts();
    Start();
    // The last booking of January 2002: receipt "Bareinnahme" 53,50 EUR.
    ASSERT_EQ(F().KS_Eingang->AsCurrency(), C("53,5"));
    Click(Window->btnAendern);
    EXPECT_FALSE(Window->DBAusgang->Enabled()) << "its text fixes the receipt side";
    Window->lcbBuText->SetFocus();
    Window->lcbBuText->SelectAll();
    Type(Window->lcbBuText, QStringLiteral("Porto"));
    // Moving the focus out of the text edit runs the text rule, which unlocks the payment field
    // and empties the receipt before the new amount is typed.
    Window->DBAusgang->SetFocus();
    EXPECT_EQ(F().KS_Eingang->AsCurrency(), Currency()) << "a payment text clears the receipt";
    EXPECT_FALSE(Window->DBEingang->Enabled());
    Type(Window->DBAusgang, QStringLiteral("53,50"));
    // No question is scripted here, because saving a change does not offer a further input.
    Click(Window->btnSpeichern);
    EXPECT_EQ(Window->EingabeModus(), 0);
    View().Last();
    EXPECT_EQ(F().KS_Ausgang->AsCurrency(), C("53,5"));
    EXPECT_EQ(F().KS_Eingang->AsCurrency(), Currency());
    EXPECT_EQ(F().KS_BelegNr->AsInteger(), 4) << "a change keeps its receipt number";
    EXPECT_EQ(F().KS_BlattNr->AsInteger(), 3);
    // Turning a receipt into a payment counts twice: 53,50 no longer comes in and 53,50 goes out,
    // so the EUR balance falls by 107 from 523,9561 to 416,9561.
    ExpectBalances("815,4951", "416,9561");
    EXPECT_EQ(Window->lblBestand->Caption(), Money("416,9561"));
    ExpectJournalSettled();
}

TEST_F(MainWindow, EmptyingTheTillAndDeletingWithTheNegativeQuestion)
{
    // A till with just an opening balance of 100 DM makes the limits easy to reach: 150 out would
    // leave -50, and 100 out leaves exactly 0.
    Book.Add({{"1999-09-01", "Anfangsbestand", 100, 0, 0, 0, 0, 1, "DM", false, 100, 100, 51.1292}});
    AddTexts();
    Start();
    Click(Window->btnNeu);
    Enter("2", "Porto", "", "150");
    // A refused negative balance keeps the input open and the month's count and sheet as they were.
    ExpectInfo(SNegativBestandSpeichern, mrNo);
    Click(Window->btnSpeichern);
    EXPECT_EQ(View().State(), dsInsert);
    // The refused booking must not be counted, or the corrected one would get a wrong number.
    EXPECT_EQ(BuchAnzahl, 1);
    Window->DBAusgang->SetFocus();
    Window->DBAusgang->SelectAll();
    Type(Window->DBAusgang, QStringLiteral("100"));
    // Exactly 0,00 is not negative: no question.
    ExpectInfo(SWeitereEingabe, mrNo);
    Click(Window->btnSpeichern);
    ExpectBalances("0", "0");
    EXPECT_EQ(Window->lblBestand->Caption(), Money("0"));

    // The first row is the opening balance, which has its own question. Without it the payment of
    // 100 would leave -100, so the negative question follows, and No there still stops the delete.
    View().First();
    ExpectInfo(SAnfangsbestandLoeschen, mrYes);
    ExpectInfo(SNegativBestandLoeschen, mrNo);
    Click(Window->btnLoeschen);
    EXPECT_EQ(View().RecordCount(), 2) << "a refused delete changes nothing";
    EXPECT_EQ(BuchAnzahl, 2);

    View().Last();
    // Deleting the payment raises the balance, so the ordinary question is the one asked.
    ExpectInfo(SBuchungLoeschen, mrYes);
    Click(Window->btnLoeschen);
    EXPECT_EQ(View().RecordCount(), 1);
    EXPECT_EQ(BuchAnzahl, 1);
    ExpectBalances("100", "51,1292");
    ExpectJournalSettled();

    // Ctrl+Del in the grid deletes as "Löschen" does, with its questions.
    Window->DBGrid1->SetFocus();
    ExpectInfo(SAnfangsbestandLoeschen, mrNo);
    TypeKey(Window->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(View().RecordCount(), 1);
}

// Opening a month closes the one before it ahead of the first booking being stored. The test
// checks that cancelling or deleting that first booking takes the closing back.
TEST_F(MainWindow, NewMonthWithAChangeOfCurrencyCancelledAndOpened)
{
    AddMonth(Book, 2001, 12, 3, 12, false, 0);
    AddTexts();
    Start();
    EXPECT_EQ(Window->lblWhrg->Caption(), QStringLiteral("DM"));
    // 15,3387 is three times 5,1129, the EUR value of 10 DM rounded to four decimals.
    ExpectBalances("30", "15,3387");
    Choose(2002, "Januar");
    AnswerNewMonth("EURO", true);
    Click(Window->btnNeu);
    EXPECT_EQ(Window->lblWhrg->Caption(), QStringLiteral("EUR"));
    EXPECT_EQ(Window->lblBestand->Caption(), Money("15,3387"));
    // The new month counts as open while its first booking is still unsaved; the cancel below uses
    // this state up and sets it back to 0.
    EXPECT_EQ(Window->NeuerMonatOffen(), 1);
    EXPECT_EQ(ErstesBlatt, 1) << "a new year starts on sheet 1";
    EXPECT_EQ(View().State(), dsInsert);
    EXPECT_FALSE(Window->KSJahr->Enabled()) << "no other month can be chosen during the input";
    Click(Window->btnAbbruch);
    EXPECT_EQ(Window->NeuerMonatOffen(), 0);
    Choose(2001, "Dezember");
    View().First();
    EXPECT_FALSE(F().KS_MonFlag->AsBoolean()) << "cancelling the first booking reopens the latest month";
    EXPECT_EQ(F().KS_BlattNr->AsInteger(), 12);

    // Cancelling the window itself cancels the new record and writes nothing.
    Choose(2002, "Januar");
    AnswerNewMonth("EURO", false);
    Click(Window->btnNeu);
    EXPECT_EQ(View().State(), dsBrowse);
    EXPECT_EQ(Window->EingabeModus(), 0);

    AnswerNewMonth("EURO", true);
    Click(Window->btnNeu);
    Enter("2", "bar", "100", "");
    ExpectInfo(SWeitereEingabe, mrNo);
    Click(Window->btnSpeichern);
    View().Last();
    EXPECT_EQ(F().KS_Whrg->AsString(), QStringLiteral("EUR"));
    EXPECT_EQ(F().KS_BlattNr->AsInteger(), 1);
    EXPECT_EQ(F().KS_BelegNr->AsInteger(), 1);
    // The 100 EUR add 195,583 DM to the 30 DM carried over from December, and 100 to the 15,3387
    // EUR.
    ExpectBalances("225,583", "115,3387");
    EXPECT_EQ(Window->lblBestand->Caption(), Money("115,3387"));
    EXPECT_EQ(Window->lblWhrg->Caption(), QStringLiteral("EUR"));
    Choose(2001, "Dezember");
    EXPECT_TRUE(MonFlag) << "December is closed now";
    ExpectJournalSettled();

    // Deleting the only booking of the new month reopens December.
    Choose(2002, "Januar");
    ExpectInfo(SBuchungLoeschen, mrYes);
    Click(Window->btnLoeschen);
    Choose(2001, "Dezember");
    EXPECT_FALSE(MonFlag);
}

TEST_F(MainWindow, SheetsAcross39And40Bookings)
{
    // 38 bookings lie on sheet 3, so the next two are numbers 39 and 40, on either side of the
    // sheet change.
    AddMonth(Book, 1999, 3, 38, 3, false, 0);
    AddTexts();
    Start();
    EXPECT_EQ(ErstesBlatt, 3);
    for (int expected : {3, 4}) {
        Click(Window->btnNeu);
        Enter("31", "bar", "1", "");
        ExpectInfo(SWeitereEingabe, mrNo);
        Click(Window->btnSpeichern);
        // Day 31 lies after the days AddMonth uses, which end at 27, so the new booking is the
        // last row of the view.
        View().Last();
        EXPECT_EQ(F().KS_BlattNr->AsInteger(), expected) << "booking " << BuchAnzahl;
    }
    EXPECT_EQ(BuchAnzahl, 40);
    // Chosen again, a month of 40 bookings ending on sheet 4 starts on sheet 3.
    Choose(1999, "Februar");
    Choose(1999, "März");
    EXPECT_EQ(ErstesBlatt, 3);
}

// A correct caption does not prove that the label was redrawn, so the drawn pixels are compared
// too.
TEST_F(MainWindow, TheBalanceLabelShowsTheNewBalanceOnScreen)
{
    Book.AddStandardBookings();
    AddTexts();
    Start();
    Click(Window->btnNeu);
    Enter("31", "bar", "1000", "");
    ExpectInfo(SWeitereEingabe, mrNo);
    Click(Window->btnSpeichern);
    const QString expected = Money("1523,9561");
    ASSERT_EQ(Window->lblBestand->Caption(), expected);

    // The label's pixels on the form, menu bar included, against a label of the same kind showing the text.
    const QImage shown = kbtest::RenderControl(Window);
    // The label's position is relative to its parent, while the picture covers the whole window
    // widget. Going through screen coordinates takes the height of the menu bar into account.
    const TPoint origin =
        Window->lblBestand->Parent()->ClientToScreen(TPoint{Window->lblBestand->Left(), Window->lblBestand->Top()});
    const QPoint inWidget = Window->Widget()->mapFromGlobal(QPoint(origin.X, origin.Y));
    const QRect area(inWidget, QSize(Window->lblBestand->Width(), Window->lblBestand->Height()));
    const QImage onScreen = shown.copy(area);

    // The comparison label gets the same font, size and alignment on a plain panel. The size
    // matters because the text is right-aligned, so its place depends on the width.
    auto *reference = new TForm(nullptr);
    reference->SetBounds(0, 0, 300, 100);
    auto *panel = new TPanel(reference);
    panel->SetParent(reference);
    panel->SetAlign(alClient);
    panel->SetBevelOuter(bvNone);
    auto *label = new TLabel(reference);
    label->SetParent(panel);
    // Automatic sizing is switched off before the bounds are set, so that the caption cannot
    // change the size of the label.
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    label->SetFont(*Window->lblBestand->Font());
    label->SetBounds(10, 10, Window->lblBestand->Width(), Window->lblBestand->Height());
    label->SetCaption(expected);
    const QImage referenceImage = kbtest::RenderControl(reference);
    const TPoint refOrigin = panel->ClientToScreen(TPoint{10, 10});
    const QPoint refInWidget = reference->Widget()->mapFromGlobal(QPoint(refOrigin.X, refOrigin.Y));
    const QImage expectedPixels = referenceImage.copy(QRect(refInWidget, area.size()));
    // The copied images do not depend on the form. Freeing it also frees the panel and the label,
    // which it owns.
    reference->Free();
    EXPECT_EQ(onScreen, expectedPixels);
    EXPECT_GT(shown.height(), Window->ClientHeight()) << "the form is rendered with its menu bar";
}

TEST_F(MainWindow, ClosingDuringAnInputIsRefused)
{
    Book.AddStandardBookings();
    Start();
    Click(Window->btnNeu);
    ExpectInfo(SBeendenSieZuerst);
    // CloseQuery is asked directly, so the refusal can be checked without closing the window;
    // after the cancel it agrees without a message.
    EXPECT_FALSE(Window->CloseQuery());
    Click(Window->btnAbbruch);
    EXPECT_TRUE(Window->CloseQuery());
}

TEST_F(MainWindow, TypeAheadCompletesTheStoredTextAndBackspaceDoesNot)
{
    Book.AddStandardBookings();
    AddTexts();
    Start();
    Click(Window->btnNeu);
    Window->lcbBuText->SetFocus();
    Type(Window->lcbBuText, QStringLiteral("bar"));
    EXPECT_EQ(Window->lcbBuText->Text(), QStringLiteral("Bareinnahme")) << "in the stored letter case";
    EXPECT_EQ(Window->lcbBuText->SelStart(), 3);
    EXPECT_EQ(Window->lcbBuText->SelText(), QStringLiteral("einnahme")) << "the completed tail is selected";
    EXPECT_EQ(Window->lblEingang->Font()->Color(), TColor(0xFF0000));
    // Backspace removes the selected tail and leaves the typed part. If it completed again, the
    // user could never shorten a text to "Bar".
    TypeKey(Window->lcbBuText, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(Window->lcbBuText->Text(), QStringLiteral("Bar"));
    Type(Window->lcbBuText, QStringLiteral("x"));
    EXPECT_EQ(Window->lcbBuText->Text(), QStringLiteral("Barx")) << "no stored text begins so";
    Click(Window->btnAbbruch);
}

TEST_F(MainWindow, AChoiceFromTheTextListAppliesItsSide)
{
    Book.AddStandardBookings();
    AddTexts();
    Start();
    Click(Window->btnNeu);
    Window->lcbBuText->SetFocus();
    // The list closes with a choice: the edit shows the chosen text.
    Window->lcbBuText->SetText(QStringLiteral("Porto"));
    // The list is not really opened, so its close handler is called by hand after the text is set,
    // which is the moment at which the choice takes effect.
    Window->lcbBuTextCloseUp(Window->lcbBuText);
    EXPECT_TRUE(Window->TextGeaendert());
    EXPECT_EQ(Window->BuchTextBekannt(), 1);
    EXPECT_FALSE(Window->DBEingang->Enabled());
    // Porto is a payment text, so the payment label and the rate label turn red and the receipt
    // field is locked.
    EXPECT_EQ(Window->lblAusgang->Font()->Color(), TColor(0x0000FF));
    EXPECT_EQ(Window->lblMwPr->Font()->Color(), TColor(0x0000FF));
    Click(Window->btnAbbruch);
}

TEST_F(MainWindow, TheTextEditShowsABookingsTextAsItIs)
{
    // "Bar" is also the beginning of the known text "Bareinnahme", so a completion triggered by
    // merely showing the record would change what the user sees.
    Book.Add({{"1999-09-01", "Bar", 100, 0, 0, 0, 1, 1, "DM", false, 100, 100, 51.1292}});
    AddTexts();
    Start();
    EXPECT_EQ(Window->lcbBuText->Text(), QStringLiteral("Bar")) << "showing a booking completes nothing";
}
