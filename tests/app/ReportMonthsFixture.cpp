/*
 * Builds a fixed cash journal in memory, writes it to the program's Kasse table and starts the
 * program on it for the report tests. The constructor generates the months through AddMonth, then
 * runs once over FAll to fill in the running balances, so the bookings have to be complete by
 * then. Amounts, texts and dates follow from month and index alone, which makes each run
 * identical. SetUp stores the journal before Start; afterwards tests select a month, and compare
 * what the program stored or printed with the copy in memory.
 */
#include "tests/app/ReportMonthsFixture.h"

#include "app/core/DataModuleArithmetic.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenRules.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/SysUtils.h"

#include <QLocale>

namespace apptest {

namespace {

// Receipt decides whether the amount goes to Eingang or Ausgang; Rate is a percentage and also the
// input for the VAT amount.
struct TKind
{
    const char *Text;
    bool Receipt;
    double Rate;
};

// Receipts and payments at the three rates; "Büromaterial" has an umlaut for the exports.
const TKind kKinds[] = {{"Bareinnahme", true, 16}, {"Warenverkauf", true, 7},   {"Wareneinkauf", false, 16},
                        {"Porto", false, 0},       {"Büromaterial", false, 16}, {"Zeitschriften", false, 7}};

} // namespace

TReportJournal::TReportJournal()
{
    // The opening month with the opening balance (receipt number 0).
    TJournalBooking opening;
    opening.Datum = QDate(2001, 5, 2);
    opening.Text = QStringLiteral("Anfangsbestand");
    opening.Eingang = Currency(10000);
    opening.BlattNr = 1;
    opening.Whrg = QStringLiteral("DM");
    opening.MonFlag = true;
    FAll.push_back(opening);
    AddMonth(2001, 5, 3, QStringLiteral("DM"), true, [](int) { return 1; });
    // Opened after July: back-dated, on sheet 0.
    AddMonth(2001, 6, 6, QStringLiteral("DM"), true, [](int) { return 0; });
    // Closed with sheets 7 and 8; the 22 bookings written afterwards went on its last sheet.
    AddMonth(2001, 7, 100, QStringLiteral("DM"), true, [](int k) { return k < 39 ? 7 : 8; });
    // December holds DM and EUR bookings (the last two).
    AddMonth(2001, 12, 5, QStringLiteral("DM"), true, [](int) { return 9; });
    // Has to follow December's AddMonth directly, since it addresses the end of FAll, and precede
    // the balance loop, which picks the balance by currency.
    FAll[FAll.size() - 1].Whrg = FAll[FAll.size() - 2].Whrg = QStringLiteral("EUR");
    // Open, from sheet 4; the 10th and the 50th booking carry a wrong sheet the numbering puts right.
    AddMonth(2002, 3, 80, QStringLiteral("EUR"), false, [](int k) {
        // k counts from 0, so this is the tenth booking; by the formula below it would be on sheet
        // 4.
        if (k == 9)
            return 5;
        if (k == 49)
            return 6;
        // Sheets of 39 bookings: k 0 to 38 give 4, 39 to 77 give 5, 78 and 79 give 6.
        return 4 + k / 39;
    });

    // The balances as the recalculation writes them.
    TJournalBalances sums;
    for (TJournalBooking &b : FAll) {
        sums = AdvanceJournal(sums, b.Whrg, b.Eingang, b.Ausgang);
        b.DMBestand = sums.DM;
        b.EUBestand = sums.EU;
        b.Bestand = b.Whrg == u"EUR" ? sums.EU : sums.DM;
    }
}

// Appends to FAll, so the months must be added in chronological order. sheet receives the
// booking's zero-based index.
void TReportJournal::AddMonth(int year, int month, int count, const QString &currency, bool closed,
                              const std::function<int(int)> &sheet)
{
    const int days = QDate(year, month, 1).daysInMonth();
    for (int k = 0; k < count; ++k) {
        // Steps of 5 modulo 6 visit all six kinds in any six successive bookings; July starts with
        // 1, 0, 5.
        const TKind &kind = kKinds[(k * 5 + month) % 6];
        TJournalBooking b;
        // Spreads the bookings over the month in ascending order. As k stays below count, the day
        // never passes the month's end: July's last one gives 1 + 99 * 31 / 100 = 31.
        b.Datum = QDate(year, month, 1 + k * days / count);
        b.Text = QString::fromUtf8(kind.Text);
        // 10,00 to 409,99, every tenth booking above a thousand; receipts three times that, so that the balance grows.
        Int64 cents = 1000 + (Int64(k) * 7919 + month * 131) % 40000;
        if (k % 10 == 3)
            cents += 150000;
        if (kind.Receipt)
            cents *= 3;
        // Raw units are ten-thousandths: July's k = 3 is a payment of 25674 + 150000 = 175674
        // cents, raw 17567400, or 1756,74.
        const Currency amount = Currency::FromRaw(cents * 100);
        (kind.Receipt ? b.Eingang : b.Ausgang) = amount;
        b.MwstProz = kind.Rate;
        // The result is dereferenced directly, so each rate in kKinds must be one that yields a
        // value.
        b.MwstBetrag = *ContainedVat(kind.Rate, {b.Eingang.ToExtended(), b.Ausgang.ToExtended()});
        b.BelegNr = k + 1;
        b.BlattNr = sheet(k);
        b.Whrg = currency;
        b.MonFlag = closed;
        FAll.push_back(b);
    }
}

std::vector<TJournalBooking> TReportJournal::Month(int year, int month) const
{
    std::vector<TJournalBooking> rows;
    for (const TJournalBooking &b : FAll)
        if (b.Datum.year() == year && b.Datum.month() == month)
            rows.push_back(b);
    return rows;
}

void TReportJournal::WriteTo(const QString &tableDir) const
{
    // The C locale writes a decimal point; a comma would split one amount into two SQL values.
    const QLocale c = QLocale::c();
    // 17 significant digits bring a double back unchanged.
    auto number = [&](double v) { return c.toString(v, 'g', 17); };
    auto money = [&](Currency v) { return number(v.ToDouble()); };
    QStringList statements;
    for (const TJournalBooking &b : FAll)
        statements << QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, "
                                     "KS_MwstProz, KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, "
                                     "KS_BelegNr, KS_BlattNr, KS_Whrg, KS_Tag, KS_DMBestand, KS_EUBestand) VALUES "
                                     "('%1', '%2', %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, '%13', %14, %15, %16)")
                          .arg(b.Datum.toString(Qt::ISODate), b.Text, money(b.Eingang), money(b.Ausgang),
                               number(b.MwstProz), number(double(b.MwstBetrag)), money(b.Bestand),
                               QString::number(b.MonFlag ? 1 : 0), QString::number(b.Datum.month()))
                          .arg(b.Datum.year())
                          .arg(b.BelegNr)
                          .arg(b.BlattNr)
                          .arg(b.Whrg)
                          .arg(b.Datum.day())
                          .arg(money(b.DMBestand), money(b.EUBestand));
    ExecuteOnTableFile(tableDir, QStringLiteral("Kasse.DB"), statements);
}

void ReportMonthsRun::SetUp()
{
    // Resets the month state and counters before the start, so that values from an earlier test
    // don't carry over.
    SetMonthState(QString(), false, 0, 0, 0);
    BuchAnzahl = 0;
    ErstesBlatt = 0;
    Journal.WriteTo(Book.TableDir());
    Start();
}

void ReportMonthsRun::Choose(int year, int month)
{
    // The year goes first, then the month, each followed by its change handler with the changed
    // selector as sender.
    Window->KSJahr->SetItemIndex(Window->KSJahr->Items()->IndexOf(QString::number(year)));
    Window->lcbJahrMonatWechsel(Window->KSJahr);
    Window->KSMonat->SetItemIndex(month - 1);
    Window->lcbJahrMonatWechsel(Window->KSMonat);
}

QStringList ReportMonthsRun::StoredSheets(int year, int month) const
{
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Kasse"));
    // KS_LfdNr settles the order of bookings on the same day, of which July has three or four.
    query.SetSQL({QStringLiteral("SELECT KS_BlattNr, KS_BlattNrErg FROM Kasse"),
                  QStringLiteral("WHERE KS_Jahr = :J AND KS_Monat = :M ORDER BY KS_Datum, KS_LfdNr")});
    query.ParamByName(QStringLiteral("J"))->SetAsInteger(year);
    query.ParamByName(QStringLiteral("M"))->SetAsInteger(month);
    query.Open();
    QStringList sheets;
    for (; !query.Eof(); query.Next())
        sheets << query.Fields()[0]->AsString() + query.Fields()[1]->AsString();
    return sheets;
}

} // namespace apptest
