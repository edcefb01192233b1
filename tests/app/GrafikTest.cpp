// The chart selection and the chart evaluation on a journal of a DM year and an EUR year: the period logic of the
// selection, the point lists of the daily, monthly and distribution charts against sums the test computes from
// the journal itself, the tool bar per chart kind, restyling, the clipboard copy and printing.
#include "platform/controls/Screen.h"
#include "tests/app/ChartWindowFixture.h"
#include "tests/controls/MouseMessages.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/charts/GrafAusw.h"
#include "app/charts/Grafik.h"

#include "chart/AreaSeries.h"
#include "chart/BarSeries.h"
#include "chart/CustomBarSeries.h"
#include "chart/LineSeries.h"
#include "chart/PointSeries.h"
#include "chart/SeriesBezier.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesPointer.h"

#include "platform/graphics/Clipboard.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/RecordingDevice.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

using namespace apptest;

namespace {

// Marks per euro. Amounts kept in euros are multiplied by it to show marks, and marks are divided
// by it to show euros: 1955.83 DM / 1.95583 gives exactly 1000 EUR, which is why the two rents in
// the journal are equal.
constexpr double Kurs = 1.95583;

// One booking as the expected sums read it. Each row fills either the receipt or the payment and
// leaves the other at zero, so Eingang - Ausgang is the signed net amount, negative for a payment.
struct TBuchung
{
    // ISO form, year first, because DateOf parses it with Qt::ISODate; the same string goes
    // unchanged into the cash book row.
    const char *Datum;
    const char *Text;
    double Eingang, Ausgang;
    // The currency the booking is kept in, "DM" or "EUR". InWaehrung knows just these two.
    const char *Whrg;
};

// 2001 is kept in DM, 2002 in EUR. On 31.12.2001 "Porto" is booked in both currencies; "Miete" is 1.955,83 DM in
// 2001 and 1.000,00 EUR in 2002, the same amount in either currency; "Warenverkauf" has a refund (a payment) in
// November; the payment texts sum to negative amounts. April 2002 brings nine more texts, for the limit of ten.
const std::vector<TBuchung> &Journal()
{
    // Built once on the first call and then shared, so that the rows written to the cash book and
    // the sums worked out from them come from the same 25 bookings: sixteen written out here and
    // nine appended below. A change to a row shifts the list contents and text counts that the
    // tests spell out.
    static const std::vector<TBuchung> journal = [] {
        std::vector<TBuchung> j = {
            {"2001-01-02", "Anfangsbestand", 1000, 0, "DM"}, {"2001-03-05", "Warenverkauf", 100, 0, "DM"},
            {"2001-03-05", "Warenverkauf", 50, 0, "DM"},     {"2001-03-10", "Wareneinkauf", 0, 116, "DM"},
            {"2001-03-20", "Warenverkauf", 200, 0, "DM"},    {"2001-03-20", "Wareneinkauf", 0, 30, "DM"},
            {"2001-06-15", "Miete", 0, 1955.83, "DM"},       {"2001-11-02", "Warenverkauf", 300, 0, "DM"},
            {"2001-11-02", "Warenverkauf", 0, 20, "DM"},     {"2001-12-31", "Porto", 0, 10, "DM"},
            {"2001-12-31", "Porto", 0, 5.11, "EUR"},         {"2002-01-15", "Warenverkauf", 80, 0, "EUR"},
            {"2002-02-01", "Wareneinkauf", 0, 23.2, "EUR"},  {"2002-02-01", "Miete", 0, 1000, "EUR"},
            {"2002-03-05", "Bareinnahme", 45.5, 0, "EUR"},   {"2002-03-05", "Porto", 0, 0.55, "EUR"},
        };
        static const char *const more[] = {"Text 1", "Text 2", "Text 3", "Text 4", "Text 5",
                                           "Text 6", "Text 7", "Text 8", "Text 9"};
        // The nine texts share one day and one amount. The limit of ten relies on their number,
        // and the test of equal amounts at the end of the file relies on 12.5 being the same for
        // each of them.
        for (const char *text : more)
            j.push_back({"2002-04-10", text, 12.5, 0, "EUR"});
        return j;
    }();
    return journal;
}

// Gives a real date, so that the period checks compare by calendar and the grouping can take year,
// month and day apart.
QDate DateOf(const TBuchung &b)
{
    return QDate::fromString(QString::fromLatin1(b.Datum), Qt::ISODate);
}

// A sum of one currency shown in the other converts at the fixed rate.
double InWaehrung(double Sum, const QString &Whrg, const QString &Waehrung)
{
    // Equal currencies return early and untouched, so no rounding creeps into amounts that need no
    // conversion. What remains is a change between the two: 10 DM shown in EUR is 10 / 1.95583 =
    // 5.1129, and 5.11 EUR shown in DM is 5.11 * 1.95583 = 9.9943.
    if (Whrg == Waehrung)
        return Sum;
    // The kept currency is no longer looked at here: a target of "DM" means the sum is in euros,
    // and another target means it is in marks. A third currency would need its own branch.
    return Waehrung == u"DM" ? Sum * Kurs : Sum / Kurs;
}

// One chart point taken out of its series, so that points read from the chart and points computed
// from the journal can be compared as plain values.
struct TPunkt
{
    double X, Y;
    QString Label;
    // Orders by x, then y, then label. The y is needed because Porto has two points at the same x
    // on 31.12.2001, and their order in the series is not what the tests are about.
    bool operator<(const TPunkt &o) const { return std::tie(X, Y, Label) < std::tie(o.X, o.Y, o.Label); }
};

// Compared as money (four places) and in order of x, then y.
void ExpectPoints(std::vector<TPunkt> actual, std::vector<TPunkt> expected)
{
    // Both lists arrive by value, so sorting them here leaves the caller's copies in their own
    // order.
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    // Ends this helper only, not the test that called it; it keeps the loop below from reading
    // past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        // Turning both sides into Currency drops what lies beyond four decimal places, so a sum
        // built up in another order by the chart's query still matches the double computed here.
        EXPECT_EQ(Currency(actual[i].X), Currency(expected[i].X));
        EXPECT_EQ(Currency(actual[i].Y), Currency(expected[i].Y)) << actual[i].Y << " vs " << expected[i].Y;
        EXPECT_EQ(actual[i].Label, expected[i].Label);
    }
}

// Copies the points in series order, so the result stays valid after the chart is closed or
// restyled. Points without a label text are expected to give an empty string.
std::vector<TPunkt> PointsOf(TChartSeries *Series)
{
    std::vector<TPunkt> points;
    for (Integer i = 0; i < Series->Count(); ++i)
        points.push_back({Series->XValueAt(i), Series->YValueAt(i), Series->ValueLabelAt(i)});
    return points;
}

using TGruppe = std::tuple<int, int, int, QString>; // key parts and the currency the bookings are kept in

// Daily: one point per day and currency kept; the absolute net amount in the chosen currency.
std::vector<TPunkt> ErwarteteTage(const QString &Text, QDate Von, QDate Bis, const QString &Waehrung)
{
    // The kept currency is part of the key, so bookings of one day in marks and in euros stay two
    // sums. Sums are formed in the kept currency and converted afterwards; a new key starts at
    // zero. Warenverkauf on 05.03.2001 gives 100 + 50 = 150 DM, and on 02.11.2001 the refund makes
    // it 300 - 20 = 280 DM.
    std::map<TGruppe, double> sums;
    for (const TBuchung &b : Journal())
        if (QString::fromUtf8(b.Text) == Text && DateOf(b) >= Von && DateOf(b) <= Bis)
            sums[{DateOf(b).year(), DateOf(b).month(), DateOf(b).day(), QString::fromLatin1(b.Whrg)}] +=
                b.Eingang - b.Ausgang;
    std::vector<TPunkt> points;
    for (const auto &[key, sum] : sums) {
        const QDate day(std::get<0>(key), std::get<1>(key), std::get<2>(key));
        // The x is the number of days since 30.12.1899, the zero day of the date values on the
        // chart's bottom axis: 31.12.2001 becomes 37256. The sign goes last, after netting, so a
        // day of payments stands above the axis like a day of receipts.
        points.push_back({double(day.toJulianDay() - QDate(1899, 12, 30).toJulianDay()),
                          std::abs(InWaehrung(sum, std::get<3>(key), Waehrung)), QString()});
    }
    return points;
}

// Monthly: one point per month and currency kept, at the months since the period's first month, labelled "mm.yy".
std::vector<TPunkt> ErwarteteMonate(const QString &Text, QDate Von, QDate Bis, const QString &Waehrung)
{
    // Same grouping as for the days, with the day part fixed at 0 so that all bookings of a month
    // and currency fall under one key.
    std::map<TGruppe, double> sums;
    for (const TBuchung &b : Journal())
        if (QString::fromUtf8(b.Text) == Text && DateOf(b) >= Von && DateOf(b) <= Bis)
            sums[{DateOf(b).year(), DateOf(b).month(), 0, QString::fromLatin1(b.Whrg)}] += b.Eingang - b.Ausgang;
    std::vector<TPunkt> points;
    for (const auto &[key, sum] : sums) {
        const int year = std::get<0>(key), month = std::get<1>(key);
        // April 2002 in a period that starts in November 2001 stands at (2002 - 2001) * 12 + 4 -
        // 11 = 5 and is labelled "04.02". Both halves of the label are padded to two digits, since
        // 2001 % 100 alone would read "1".
        points.push_back(
            {double((year - Von.year()) * 12 + month - Von.month()),
             std::abs(InWaehrung(sum, std::get<3>(key), Waehrung)),
             QStringLiteral("%1.%2").arg(month, 2, 10, QLatin1Char('0')).arg(year % 100, 2, 10, QLatin1Char('0'))});
    }
    return points;
}

// Distribution: the text's whole net amount over the period in the chosen currency, both currencies together.
double ErwarteteSumme(const QString &Text, QDate Von, QDate Bis, const QString &Waehrung)
{
    // Here each booking is converted before it is added, as the two currencies end in one figure.
    // Miete over both years in DM is -1955.83 - 1000 * 1.95583 = -3911.66, and the sign is dropped
    // only from the total, so that a refund still reduces the receipts.
    double sum = 0;
    for (const TBuchung &b : Journal())
        if (QString::fromUtf8(b.Text) == Text && DateOf(b) >= Von && DateOf(b) <= Bis)
            sum += InWaehrung(b.Eingang - b.Ausgang, QString::fromLatin1(b.Whrg), Waehrung);
    return std::abs(sum);
}

// A click with the mouse: a grouped button goes down (or up, where the group allows) before its action runs.
void Click(TSpeedItem *Item)
{
    controltest::Press(Item->Button(), 5, 5);
    controltest::Release(Item->Button(), 5, 5);
}

// Keeps order and duplicates, as both matter: the order of the chosen list becomes the order of
// the series, and a text with receipts and payments is listed twice.
QStringList Items(TListBox *List)
{
    QStringList items;
    for (Integer i = 0; i < List->Items()->Count(); ++i)
        items << List->Items()->Strings(i);
    return items;
}

// Fixture for the selection dialog and the chart on the journal above. A test opens the selection,
// sets period, kind and currency, moves texts to the chosen list and then opens the chart. The
// helpers are public because the table of period cases calls them through a ChartEvaluation
// reference, which a test class derived from it could not do with protected members.
class ChartEvaluation : public ChartWindowRun
{
protected:
    void SetUp() override
    {
        // The month state and the counter are set to their empty values, and the bookings added,
        // before the window starts, because the window picks the month it opens on from what it
        // finds then.
        SetMonthState(QString(), false, 0, 0, 0);
        BuchAnzahl = 0;
        std::vector<TBookingRow> rows;
        int beleg = 0;
        // VAT stays zero throughout, so the amounts in the book are the plain figures of the
        // journal. The receipt numbers run on from 0 over both years and currencies.
        for (const TBuchung &b : Journal())
            rows.push_back({b.Datum, b.Text, b.Eingang, b.Ausgang, 0, 0, beleg++, 1, b.Whrg, false, 0, 0, 0});
        Book.Add(rows);
        // The main window shows April 2002 in EUR; the selection opens on that month.
        Start();
    }

public:
    // The user picks each combo of the period, from-year first.
    void ChoosePeriod(int monthVon, int yearVon, int monthBis, int yearBis)
    {
        // Years go before months, as reversed months are corrected only within one year. Each step
        // runs its change handler at once, so the period may pass through other states: for June
        // to November 2001, coming from April 2002, choosing June drags the to-month from April to
        // June before the last step sets it to November.
        ChooseYear(Auswahl->cboJahrVon, yearVon);
        ChooseYear(Auswahl->cboJahrBis, yearBis);
        ChooseMonth(Auswahl->cboMonatVon, monthVon);
        ChooseMonth(Auswahl->cboMonatBis, monthBis);
    }
    void ChooseYear(TComboBox *combo, int year)
    {
        combo->SetItemIndex(combo->Items()->IndexOf(QString::number(year)));
        // The combo is handed over as the sender because the dialog decides by it which end of the
        // period gives way when the two are reversed.
        Auswahl->cboJahrChange(combo);
    }
    void ChooseMonth(TComboBox *combo, int month)
    {
        // Months are counted from 1 in the tests and from 0 in the combo, so April, 4, is item 3.
        combo->SetItemIndex(month - 1);
        Auswahl->cboMonatChange(combo);
    }
    void ChooseCurrency(const char *currency)
    {
        // Unlike the year and month helpers this one calls no handler. The tests see its effect in
        // the next chart they open, in the axis title and the converted amounts.
        Auswahl->cboWaehrung->SetItemIndex(Auswahl->cboWaehrung->Items()->IndexOf(QString::fromLatin1(currency)));
    }
    TChartSeries *SeriesAt(Integer i) const { return Chart->chtGrafik->SeriesAt(i); }
    // Turns the dialog's day number back into a calendar date, the reverse of the x in
    // ErwarteteTage: 37196 gives 01.11.2001. The cast cuts off a time of day, so bookings on the
    // last day still count as inside the period. Taking the period from the dialog ties the
    // expected sums to what the dialog really holds.
    QDate Von() const { return QDate(1899, 12, 30).addDays(qint64(Auswahl->DatumVon())); }
    QDate Bis() const { return QDate(1899, 12, 30).addDays(qint64(Auswahl->DatumBis())); }
};

TEST_F(ChartEvaluation, TheSelectionStartsOnTheMainWindowsMonthAndCurrency)
{
    ASSERT_EQ(Window->KSJahr->Text(), QStringLiteral("2002"));
    // Stops here if the main window is on another month, since the rest of the test compares the
    // selection with it. Index 3 is April.
    ASSERT_EQ(Window->KSMonat->ItemIndex(), 3);
    OpenSelection();
    EXPECT_EQ(Auswahl->Caption(), QStringLiteral("Grafische Auswertung nach Buchungstexten"));
    EXPECT_EQ(Auswahl->cboJahrVon->Text(), QStringLiteral("2002"));
    EXPECT_EQ(Auswahl->cboJahrBis->Text(), QStringLiteral("2002"));
    EXPECT_EQ(Auswahl->cboMonatVon->Text(), QStringLiteral("April"));
    EXPECT_EQ(Auswahl->cboMonatBis->Text(), QStringLiteral("April"));
    EXPECT_EQ(Auswahl->cboWaehrung->Text(), QStringLiteral("EUR"));
    EXPECT_EQ(Auswahl->cboJahrVon->Items()->Count(), Window->KSJahr->Items()->Count());
    EXPECT_TRUE(Auswahl->radAlleTag->Checked());
    // April 2002 holds just the nine numbered texts, one entry for each.
    EXPECT_EQ(Auswahl->lsbSrcList->Items()->Count(), 9);
    EXPECT_TRUE(Auswahl->IncludeBtn->Enabled());
    // Nothing has been chosen yet, so there is nothing to move back and nothing to draw.
    EXPECT_FALSE(Auswahl->ExcludeBtn->Enabled());
    EXPECT_FALSE(Auswahl->ExAllBtn->Enabled());
    EXPECT_FALSE(Auswahl->btnGrafik->Enabled());
    // The checks end above; a longer period and two chosen texts only give the screenshot
    // something to show.
    ChoosePeriod(11, 2001, 3, 2002);
    Include({QStringLiteral("Warenverkauf"), QStringLiteral("Porto")});
    kbtest::SaveScreenshot(Auswahl, QStringLiteral("grafik_auswahl.png"));
}

TEST_F(ChartEvaluation, PeriodKindAndTheListsOfTexts)
{
    OpenSelection();
    // Warenverkauf stands here twice for its receipts and its refund of November 2001. Porto comes
    // once although it is booked in two currencies: the list splits by receipt and payment, not by
    // currency.
    const QStringList all = {"Miete", "Porto", "Wareneinkauf", "Warenverkauf", "Warenverkauf"};

    // Within one year, then across the turn of the year; a text with receipts and payments comes twice.
    ChoosePeriod(3, 2001, 3, 2001);
    // In March 2001 Warenverkauf has receipts only, so it comes once.
    EXPECT_EQ(Items(Auswahl->lsbSrcList), QStringList({"Wareneinkauf", "Warenverkauf"}));
    ChoosePeriod(11, 2001, 2, 2002);
    EXPECT_EQ(Items(Auswahl->lsbSrcList), all);

    // The receipts or the payments alone; daily and monthly development list both again.
    Auswahl->radEingang->SetChecked(true);
    EXPECT_EQ(Items(Auswahl->lsbSrcList), QStringList({"Warenverkauf"}));
    Auswahl->radAusgang->SetChecked(true);
    // Warenverkauf is among the payments because of the 20 DM refund.
    EXPECT_EQ(Items(Auswahl->lsbSrcList), QStringList({"Miete", "Porto", "Wareneinkauf", "Warenverkauf"}));
    Auswahl->radAlleMonat->SetChecked(true);
    EXPECT_EQ(Items(Auswahl->lsbSrcList), all);

    // Switching between daily and monthly, and a month chosen again, keep the user's choice.
    Include({QStringLiteral("Porto")});
    // Choosing a text moves it out of the left list. The steps that follow set the month and the
    // year to the values they already have, and the choice must survive them.
    EXPECT_EQ(Items(Auswahl->lsbDestList), QStringList({"Porto"}));
    Auswahl->radAlleTag->SetChecked(true);
    ChooseMonth(Auswahl->cboMonatVon, 11);
    ChooseYear(Auswahl->cboJahrBis, 2002);
    EXPECT_EQ(Items(Auswahl->lsbDestList), QStringList({"Porto"}));
    EXPECT_TRUE(Auswahl->btnGrafik->Enabled());
    // Another month rebuilds the lists and loses it.
    ChooseMonth(Auswahl->cboMonatBis, 1);
    // Ending in January 2002 drops the February bookings, and with them Miete and Wareneinkauf.
    // Porto is back in the left list because the rebuild starts from the journal.
    EXPECT_EQ(Items(Auswahl->lsbSrcList), QStringList({"Porto", "Warenverkauf", "Warenverkauf"}));
    EXPECT_TRUE(Items(Auswahl->lsbDestList).isEmpty());
    EXPECT_FALSE(Auswahl->btnGrafik->Enabled());
}

TEST_F(ChartEvaluation, AReversedPeriodIsTurnedByTheComboTheUserChanged)
{
    struct Case
    {
        const char *name;
        // Takes the fixture as a parameter, so the lambdas in the table capture nothing and can be
        // written down as plain data.
        std::function<void(ChartEvaluation &)> steps;
        int monthVon, yearVon, monthBis, yearBis;
        // The number of entries on the left after the steps, which shows that the lists follow the
        // corrected period and not the one first asked for.
        int textCount;
    };
    // The counts come from the journal: March to June 2002 has Bareinnahme, Porto and the nine
    // numbered texts, 11 in all; April 2001 has no booking; June 2001 has Miete; March 2001 has
    // Wareneinkauf and Warenverkauf. November to February of the same year contains no day at all,
    // so it gives 0.
    const Case cases[] = {
        {"a from-year after the to-year takes the to-year along",
         [](ChartEvaluation &t) {
             t.ChoosePeriod(3, 2001, 6, 2001);
             t.ChooseYear(t.Auswahl->cboJahrVon, 2002);
         },
         3, 2002, 6, 2002, 11},
        {"a to-year before the from-year takes the from-year along",
         [](ChartEvaluation &t) { t.ChooseYear(t.Auswahl->cboJahrBis, 2001); }, 4, 2001, 4, 2001, 0},
        {"a from-month after the to-month in one year moves the to-month",
         [](ChartEvaluation &t) {
             t.ChoosePeriod(3, 2001, 3, 2001);
             t.ChooseMonth(t.Auswahl->cboMonatVon, 6);
         },
         6, 2001, 6, 2001, 1},
        {"a to-month before the from-month in one year moves the from-month",
         [](ChartEvaluation &t) {
             t.ChoosePeriod(6, 2001, 11, 2001);
             t.ChooseMonth(t.Auswahl->cboMonatBis, 3);
         },
         3, 2001, 3, 2001, 2},
        {"years made equal leave reversed months alone and find no text",
         [](ChartEvaluation &t) {
             t.ChoosePeriod(11, 2001, 2, 2002);
             t.ChooseYear(t.Auswahl->cboJahrBis, 2001);
         },
         11, 2001, 2, 2001, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new dialog and so starts from April 2002 again. The second case depends
        // on this, as it changes the to-year without setting a period first.
        OpenSelection();
        c.steps(*this);
        EXPECT_EQ(Auswahl->cboMonatVon->ItemIndex() + 1, c.monthVon);
        EXPECT_EQ(Auswahl->cboJahrVon->Text().toInt(), c.yearVon);
        EXPECT_EQ(Auswahl->cboMonatBis->ItemIndex() + 1, c.monthBis);
        EXPECT_EQ(Auswahl->cboJahrBis->Text().toInt(), c.yearBis);
        EXPECT_EQ(Auswahl->lsbSrcList->Items()->Count(), c.textCount);
        EXPECT_EQ(Auswahl->btnGrafik->Enabled(), false);
        Auswahl->Free();
        // Cleared so that the fixture does not keep a pointer to the freed dialog before the next
        // round opens another.
        Auswahl = nullptr;
    }
}

TEST_F(ChartEvaluation, MovingTextsBetweenTheLists)
{
    OpenSelection();
    ChoosePeriod(11, 2001, 2, 2002);
    // Several selected texts arrive at the end of the other list in reverse order.
    Include({QStringLiteral("Miete"), QStringLiteral("Wareneinkauf")});
    EXPECT_EQ(Items(Auswahl->lsbDestList), QStringList({"Wareneinkauf", "Miete"}));
    EXPECT_EQ(Items(Auswahl->lsbSrcList), QStringList({"Porto", "Warenverkauf", "Warenverkauf"}));
    // Miete stood at place 0 and was the first selected; after the move Porto has taken that place
    // and the selection with it.
    EXPECT_TRUE(Auswahl->lsbSrcList->Selected(0)) << "the first selected place is selected again";
    Auswahl->IncAllBtn->Click();
    // Moving everything keeps the order of the left list, unlike moving a selection, and appends
    // behind what was already chosen.
    EXPECT_EQ(Items(Auswahl->lsbDestList),
              QStringList({"Wareneinkauf", "Miete", "Porto", "Warenverkauf", "Warenverkauf"}));
    EXPECT_FALSE(Auswahl->IncludeBtn->Enabled());
    EXPECT_FALSE(Auswahl->IncAllBtn->Enabled());
    // Place 0 is deselected first, so that only the last of the five items goes back. Its place 4
    // no longer exists afterwards, and the selection falls to place 3.
    Auswahl->lsbDestList->SetSelected(0, false);
    Auswahl->lsbDestList->SetSelected(4, true);
    Auswahl->ExcludeBtn->Click();
    EXPECT_EQ(Items(Auswahl->lsbSrcList), QStringList({"Warenverkauf"}));
    EXPECT_TRUE(Auswahl->lsbDestList->Selected(3)) << "beyond the end the last item is selected";
    Auswahl->ExAllBtn->Click();
    EXPECT_TRUE(Items(Auswahl->lsbDestList).isEmpty());
    // One text was already back and four more follow, so no entry is lost or doubled on the way.
    EXPECT_EQ(Auswahl->lsbSrcList->Items()->Count(), 5);
    EXPECT_FALSE(Auswahl->ExcludeBtn->Enabled());
    EXPECT_FALSE(Auswahl->btnGrafik->Enabled());
}

TEST_F(ChartEvaluation, DailyPointsAreTheNetAmountsOfEachDayAndCurrency)
{
    OpenSelection();
    ChoosePeriod(1, 2001, 3, 2002);
    const QStringList texts = {"Warenverkauf", "Porto", "Miete", "Wareneinkauf"};
    for (const char *currency : {"DM", "EUR"}) {
        SCOPED_TRACE(currency);
        ChooseCurrency(currency);
        Auswahl->radAlleTag->SetChecked(true);
        Include(texts);
        OpenChart();
        EXPECT_EQ(Chart->chtGrafik->Title().Text().Strings(0),
                  QStringLiteral("Entwicklung von Buchungspositionen (tagesbezogen)"));
        EXPECT_EQ(Chart->chtGrafik->Title().Text().Strings(1), QStringLiteral("01.01.2001 - 31.03.2002"));
        EXPECT_EQ(Chart->chtGrafik->LeftAxis()->Title().Caption(), QStringLiteral("Umsatz in ") + currency);
        // The axis spans the whole chosen period, not just the days with bookings, so an early or
        // late gap stays visible.
        EXPECT_DOUBLE_EQ(Chart->chtGrafik->BottomAxis()->Minimum(), Auswahl->DatumVon());
        EXPECT_DOUBLE_EQ(Chart->chtGrafik->BottomAxis()->Maximum(), Auswahl->DatumBis());
        EXPECT_EQ(Chart->chtGrafik->BottomAxis()->DateTimeFormat(), QStringLiteral("dd.mm"));
        // The list order of the selection is the series order (several texts arrive reversed).
        const QStringList order = Items(Auswahl->lsbDestList);
        // The chart has ten series whatever the number of texts. The loop runs over all ten to see
        // that those beyond the chosen texts are switched off, and only compares points for the
        // others.
        for (Integer i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            TChartSeries *series = SeriesAt(i);
            EXPECT_NE(dynamic_cast<TLineSeries *>(series), nullptr);
            EXPECT_EQ(series->Active(), i < order.size());
            if (i >= order.size())
                continue;
            EXPECT_EQ(series->Title(), order[i]);
            EXPECT_EQ(series->SeriesColor(), SerienFarbe(i));
            EXPECT_TRUE(series->XValues()->DateTime());
            ExpectPoints(PointsOf(series), ErwarteteTage(order[i], Von(), Bis(), QString::fromLatin1(currency)));
        }
        // The day booked in both currencies gives two points on one day.
        TChartSeries *porto = SeriesAt(order.indexOf(QStringLiteral("Porto")));
        const double silvester = EncodeDate(2001, 12, 31);
        const std::vector<TPunkt> points = PointsOf(porto);
        // On that day 10 DM and 5.11 EUR were booked. Comparing the doubles for equality works
        // because whole day numbers are exact.
        EXPECT_EQ(std::count_if(points.begin(), points.end(), [&](const TPunkt &p) { return p.X == silvester; }), 2);
        if (QString::fromLatin1(currency) == u"EUR")
            kbtest::SaveScreenshot(Chart, QStringLiteral("grafik_taeglich.png"));
        CloseChart();
        // Puts the texts back on the left, where Include looks for them in the round for the next
        // currency.
        Auswahl->ExAllBtn->Click();
    }
}

TEST_F(ChartEvaluation, MonthlyPointsStandAtTheMonthsSinceThePeriodsFirstMonth)
{
    OpenSelection();
    ChoosePeriod(11, 2001, 4, 2002);
    Auswahl->radAlleMonat->SetChecked(true);
    ChooseCurrency("DM");
    const QStringList texts = {"Warenverkauf", "Porto", "Miete", "Wareneinkauf", "Text 3"};
    Include(texts);
    OpenChart();
    EXPECT_EQ(Chart->chtGrafik->Title().Text().Strings(0),
              QStringLiteral("Entwicklung von Buchungspositionen (monatsbezogen)"));
    TChartAxis *bottom = Chart->chtGrafik->BottomAxis();
    // The points run from 0 for November to 5 for April, and one empty place on either side gives
    // -1 to 6, which leaves room for the outermost bars.
    EXPECT_EQ(bottom->Minimum(), -1);
    EXPECT_EQ(bottom->Maximum(), 6) << "five months between November and April, one empty slot at each end";
    EXPECT_EQ(bottom->LabelStyle(), talText);
    EXPECT_TRUE(Chart->chtGrafik->View3D());
    const QStringList order = Items(Auswahl->lsbDestList);
    for (Integer i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].toStdString());
        EXPECT_NE(dynamic_cast<TBarSeries *>(SeriesAt(i)), nullptr);
        // In DM the November point of Warenverkauf is 280 at x 0, and the 80 EUR of January 2002
        // become 156.47 at x 2 with the label "01.02".
        ExpectPoints(PointsOf(SeriesAt(i)), ErwarteteMonate(order[i], Von(), Bis(), QStringLiteral("DM")));
    }
    // December 2001 holds Porto in DM and in EUR: two points in one month.
    const std::vector<TPunkt> porto = PointsOf(SeriesAt(order.indexOf(QStringLiteral("Porto"))));
    EXPECT_EQ(std::count_if(porto.begin(), porto.end(), [](const TPunkt &p) { return p.Label == u"12.01"; }), 2);
    kbtest::SaveScreenshot(Chart, QStringLiteral("grafik_monatlich.png"));
}

TEST_F(ChartEvaluation, TheDistributionSumsEachTextOverThePeriodInBothCurrencies)
{
    OpenSelection();
    ChoosePeriod(1, 2001, 4, 2002);
    for (const char *currency : {"DM", "EUR"}) {
        SCOPED_TRACE(currency);
        ChooseCurrency(currency);
        Auswahl->radAusgang->SetChecked(true);
        // Miete: 1.955,83 DM and 1.000,00 EUR give equal sum rows in both halves of the query; both count.
        Include({QStringLiteral("Miete"), QStringLiteral("Porto"), QStringLiteral("Wareneinkauf"),
                 QStringLiteral("Warenverkauf")});
        OpenChart();
        EXPECT_EQ(Chart->chtGrafik->Title().Text().Strings(0), QStringLiteral("Verteilung von Ausgangspositionen"));
        TChartSeries *pie = SeriesAt(0);
        ASSERT_NE(dynamic_cast<TPieSeries *>(pie), nullptr);
        EXPECT_EQ(pie->Title(), QStringLiteral("Grafische Auswertung nach Ausgangspositionen"));
        EXPECT_EQ(pie->ValueFormat(), QStringLiteral("(#,##0.00 %1) ").arg(QString::fromLatin1(currency)));
        EXPECT_TRUE(pie->Marks().Visible());
        EXPECT_EQ(pie->Marks().Style(), smsLabelPercent);
        // The distribution lives in the first series alone; the other nine must be off, or they
        // would be drawn over the pie.
        for (Integer i = 1; i < 10; ++i)
            EXPECT_FALSE(SeriesAt(i)->Active());
        const QStringList order = Items(Auswahl->lsbDestList);
        std::vector<TPunkt> expected;
        for (Integer i = 0; i < order.size(); ++i) {
            // Slices follow the order of the chosen list, counted from 1, and each label carries a
            // trailing blank that sets it off from what follows it. The colour goes by the same
            // place, counted from 0.
            expected.push_back({double(i + 1), ErwarteteSumme(order[i], Von(), Bis(), QString::fromLatin1(currency)),
                                order[i] + QStringLiteral(" ")});
            EXPECT_EQ(pie->ValueColorAt(i), SerienFarbe(i));
        }
        // A pie numbers its slices itself when it draws them: the x given, i + 1, is the slice's place.
        std::vector<TPunkt> slices = PointsOf(pie);
        // With both sides numbered by place, ExpectPoints pairs each slice with the text at the
        // same place, so amounts in the wrong order still fail.
        for (size_t i = 0; i < slices.size(); ++i)
            slices[i].X = double(i + 1);
        ExpectPoints(slices, expected);
        const Integer miete = order.indexOf(QStringLiteral("Miete"));
        // In DM 1955.83 + 1955.83 = 3911.66, in EUR 1000 + 1000 = 2000. If equal rows were merged,
        // half of it would be missing, and this line names the cause more clearly than the
        // comparison of all slices.
        EXPECT_EQ(Currency(pie->YValueAt(miete)),
                  QString::fromLatin1(currency) == u"DM" ? Currency(3911.66) : Currency(2000))
            << "both rents, not one";
        if (QString::fromLatin1(currency) == u"EUR")
            kbtest::SaveScreenshot(Chart, QStringLiteral("grafik_verteilung_ausgang.png"));
        CloseChart();
        Auswahl->ExAllBtn->Click();
    }
    // The currency still stands at EUR from the last round of the loop. The 630 below are the mark
    // receipts 100 + 50 + 200 + 300 less the refund of 20, so the slice is 630 / 1.95583 + 80 =
    // 402.11 EUR.
    Auswahl->radEingang->SetChecked(true);
    Include({QStringLiteral("Warenverkauf"), QStringLiteral("Bareinnahme"), QStringLiteral("Text 1")});
    OpenChart();
    EXPECT_EQ(Chart->chtGrafik->Title().Text().Strings(0), QStringLiteral("Verteilung von Eingangspositionen"));
    EXPECT_EQ(SeriesAt(0)->Count(), 3);
    // Warenverkauf's refund is netted: 650 + 80 x 1,95583 - 20 DM in EUR.
    EXPECT_EQ(Currency(SeriesAt(0)->YValueAt(Items(Auswahl->lsbDestList).indexOf(QStringLiteral("Warenverkauf")))),
              Currency((630) / Kurs + 80));
    kbtest::SaveScreenshot(Chart, QStringLiteral("grafik_verteilung_eingang.png"));
}

TEST_F(ChartEvaluation, TheToolBarFollowsTheChartKind)
{
    struct Case
    {
        const char *name;
        // Pointer to the member that holds the radio button, so that the table can name the kind
        // of chart before a dialog exists.
        TRadioButton *TfrmGrafikAuswahl::*kind;
        QStringList visible, down;
    };
    const QStringList axes = {"btnCopy",       "btnDarstellung", "btnStyleFlaechen", "btnStyleBalkenVert",
                              "btnStyleLinie", "btnStylePunkte", "btnAchsenVert",    "btnAchsenHoriz",
                              "btn3D",         "btnDrucken",     "btnHilfe"};
    QStringList lines = axes;
    // The daily chart differs from the monthly one by this single button. The position is for the
    // reader only, as both lists are sorted before they are compared.
    lines.insert(8, QStringLiteral("btnPunkteEinblenden"));
    const Case cases[] = {
        {"daily: lines", &TfrmGrafikAuswahl::radAlleTag, lines, {"btnStyleLinie", "btnAchsenVert", "btnAchsenHoriz"}},
        {"monthly: 3D bars",
         &TfrmGrafikAuswahl::radAlleMonat,
         axes,
         {"btnStyleBalkenVert", "btn3D", "btnAchsenVert", "btnAchsenHoriz"}},
        // The smoothed line, down in the form, cannot go up in its group: nothing else of the group is down.
        {"receipts: 3D pie",
         &TfrmGrafikAuswahl::radEingang,
         {"btnCopy", "btn3D", "btnDrucken", "btnHilfe"},
         {"btnStyleLinieGlatt", "btnStyleTorte", "btn3D", "btnAchsenVert", "btnAchsenHoriz"}},
        {"payments: 3D pie",
         &TfrmGrafikAuswahl::radAusgang,
         {"btnCopy", "btn3D", "btnDrucken", "btnHilfe"},
         {"btnStyleLinieGlatt", "btnStyleTorte", "btn3D", "btnAchsenVert", "btnAchsenHoriz"}},
    };
    OpenSelection();
    ChoosePeriod(1, 2001, 4, 2002);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        (Auswahl->*c.kind)->SetChecked(true);
        Auswahl->IncAllBtn->Click();
        // Three texts are enough for a chart and stay below the limit of ten. Deleting at place 3
        // over and over works because the items behind it move up.
        while (Auswahl->lsbDestList->Items()->Count() > 3)
            Auswahl->lsbDestList->Items()->Delete(3);
        OpenChart();
        QStringList visible, down;
        // Visible and down are collected separately, since a hidden button can be down: the pies
        // hide the grid line buttons but leave them pressed.
        Chart->SpeedBar2->ForEachItem([&](TSpeedItem *item) {
            if (item->Visible())
                visible << item->Name();
            if (item->Down())
                down << item->Name();
        });
        visible.sort();
        down.sort();
        QStringList expectedVisible = c.visible, expectedDown = c.down;
        expectedVisible.sort();
        expectedDown.sort();
        EXPECT_EQ(visible, expectedVisible);
        EXPECT_EQ(down, expectedDown);
        EXPECT_TRUE(Chart->btnZurueck->Visible());
        // The back button keeps its distance from the right edge of the bar, so its place is
        // computed from the bar's width.
        EXPECT_EQ(Chart->btnZurueck->Left(), Chart->SpeedBar2->Width() - 81 - 5);
        CloseChart();
    }
}

TEST_F(ChartEvaluation, RestylingKeepsThePointsAndTellsTheSeriesApart)
{
    OpenSelection();
    ChoosePeriod(1, 2001, 4, 2002);
    Auswahl->radAlleMonat->SetChecked(true);
    Auswahl->IncAllBtn->Click();
    // The period lists 16 entries: four texts before the numbered ones, the nine numbered,
    // Wareneinkauf and Warenverkauf twice. The first ten stay, so each of the ten series is in
    // use.
    while (Auswahl->lsbDestList->Items()->Count() > 10)
        Auswahl->lsbDestList->Items()->Delete(10);
    OpenChart();
    // Values are copied, not series pointers: choosing another style puts series of another class
    // at the same places, so the tests fetch them again by index after each click.
    std::vector<std::vector<TPunkt>> before;
    for (Integer i = 0; i < 10; ++i)
        before.push_back(PointsOf(SeriesAt(i)));

    // Black drawing on bars: the bar shapes of the table; coloured again: plain rectangles.
    Click(Chart->btnDarstellung);
    ASSERT_TRUE(Chart->btnDarstellung->Down());
    for (Integer i = 0; i < 10; ++i) {
        auto *bar = dynamic_cast<TBarSeries *>(SeriesAt(i));
        ASSERT_NE(bar, nullptr);
        // Without colours the bars can only be told apart by their shape, so each place must have
        // the shape the table gives it.
        EXPECT_EQ(bar->BarStyle(), BalkenStil(i));
        EXPECT_EQ(bar->SeriesColor(), clBlack);
    }
    EXPECT_EQ(Chart->chtGrafik->LeftAxis()->Grid().Color(), clBlack);
    kbtest::SaveScreenshot(Chart, QStringLiteral("grafik_monatlich_schwarz.png"));
    Click(Chart->btnDarstellung);
    // The second click must bring back both parts, the plain shape and the colour by place.
    for (Integer i = 0; i < 10; ++i) {
        EXPECT_EQ(dynamic_cast<TBarSeries *>(SeriesAt(i))->BarStyle(), bsRectangle);
        EXPECT_EQ(SeriesAt(i)->SeriesColor(), SerienFarbe(i));
    }
    EXPECT_EQ(Chart->chtGrafik->LeftAxis()->Grid().Color(), clGray);

    // Points always show their markers; lines and areas only with "Punkte einblenden" or in black.
    Click(Chart->btnStylePunkte);
    for (Integer i = 0; i < 10; ++i) {
        auto *points = dynamic_cast<TPointSeries *>(SeriesAt(i));
        ASSERT_NE(points, nullptr);
        EXPECT_TRUE(points->Pointer().Visible());
        EXPECT_EQ(points->Pointer().Style(), ZeigerStil(i));
        EXPECT_EQ(points->Title(), Items(Auswahl->lsbDestList)[i]);
        // A change from bars to points builds new series, and these must carry over the same x, y
        // and labels.
        ExpectPoints(PointsOf(points), before[size_t(i)]);
    }
    EXPECT_TRUE(Chart->btnStylePunkte->Down());
    Click(Chart->btnStyleFlaechen);
    EXPECT_TRUE(Chart->btnPunkteEinblenden->Visible());
    // One series stands for all here. Its markers are hidden at first, although the point style
    // just before showed them, and appear only after the button is pressed.
    EXPECT_FALSE(dynamic_cast<TAreaSeries *>(SeriesAt(3))->Pointer().Visible());
    Click(Chart->btnPunkteEinblenden);
    EXPECT_TRUE(dynamic_cast<TAreaSeries *>(SeriesAt(3))->Pointer().Visible());
    EXPECT_EQ(dynamic_cast<TAreaSeries *>(SeriesAt(3))->Pointer().Style(), psDownTriangle);
    Click(Chart->btnStyleLinie);
    // The marker setting outlives the change from areas to lines without another click.
    EXPECT_TRUE(dynamic_cast<TLineSeries *>(SeriesAt(9))->Pointer().Visible());
    // Compared with the points taken at the very start, after changes from bars over points and
    // areas to lines.
    ExpectPoints(PointsOf(SeriesAt(9)), before[9]);

    // Grid lines and the 3D view switch back and forth.
    const bool grid = Chart->chtGrafik->BottomAxis()->Grid().Visible();
    Click(Chart->btnAchsenVert);
    EXPECT_EQ(Chart->chtGrafik->BottomAxis()->Grid().Visible(), !grid);
    EXPECT_EQ(Chart->btnAchsenVert->Down(), !grid);
    Click(Chart->btnAchsenHoriz);
    EXPECT_EQ(Chart->btnAchsenHoriz->Down(), Chart->chtGrafik->LeftAxis()->Grid().Visible());
    Click(Chart->btn3D);
    // The monthly chart opens in 3D, so one click switches it off.
    EXPECT_FALSE(Chart->chtGrafik->View3D());
    EXPECT_FALSE(Chart->btn3D->Down());
    kbtest::SaveScreenshot(Chart, QStringLiteral("grafik_linien_punkte.png"));
}

TEST_F(ChartEvaluation, CopyPutsTheChartOnTheClipboardAsAMetafile)
{
    OpenSelection();
    ChoosePeriod(1, 2001, 3, 2002);
    Include({QStringLiteral("Warenverkauf"), QStringLiteral("Porto")});
    OpenChart();
    // Collects what is copied in memory, so the test neither needs nor disturbs the desktop's
    // clipboard. It lives on the stack, therefore the service is taken back right after the click;
    // the data is read from the object itself and stays available until the test ends.
    TMemoryClipboardService clipboard;
    SetClipboardService(&clipboard);
    Click(Chart->btnCopy);
    SetClipboardService(nullptr);
    EXPECT_EQ(clipboard.MimeTypes(), QStringList({"image/x-emf", "image/png"}));
    TMetafile pasted;
    pasted.LoadFromBytes(clipboard.Data(QStringLiteral("image/x-emf")));
    // The metafile is searched as text records, which shows that titles and legend were copied as
    // writing and not as a picture.
    const QString records = pasted.Records().join(QLatin1Char('\n'));
    for (const char *text : {"Entwicklung von Buchungspositionen (tagesbezogen)", "01.01.2001 - 31.03.2002",
                             "Umsatz in EUR", "Warenverkauf", "Porto"})
        EXPECT_TRUE(records.contains(QString::fromUtf8(text))) << text;
    TBitmap picture;
    picture.SetSize(pasted.Width(), pasted.Height());
    // The metafile is drawn onto a bitmap for viewing, and the white ground comes first because a
    // new bitmap has no paper of its own.
    picture.Canvas()->Brush().SetColor(clWhite);
    picture.Canvas()->FillRect(Rect(0, 0, pasted.Width(), pasted.Height()));
    pasted.Draw(picture.Canvas(), Rect(0, 0, pasted.Width(), pasted.Height()));
    picture.Image().save(kbtest::ScreenshotPath(QStringLiteral("grafik_zwischenablage.png")));
    EXPECT_GT(pasted.Width(), 600);
}

// The same journal with a printer object of its own and a temporary directory for the printed
// file, which disappears together with the fixture.
class ChartPrinting : public ChartEvaluation
{
protected:
    void SetUp() override
    {
        // The machine's printers are hidden and the printer replaced before the windows are
        // created, so nothing on the way can pick up a real device. TearDown goes the other way
        // round: windows first, then the old printer, then the system's printers.
        TPrinter::SetSystemPrintersIgnored(true);
        previous = SetPrinter(std::make_unique<TPrinter>());
        ChartEvaluation::SetUp();
    }
    void TearDown() override
    {
        ChartEvaluation::TearDown();
        SetPrinter(std::move(previous));
        TPrinter::SetSystemPrintersIgnored(false);
    }
    // Holds the printer that was in place before the test, which SetPrinter hands over and
    // TearDown gives back.
    std::unique_ptr<TPrinter> previous;
    QTemporaryDir dir;
};

TEST_F(ChartPrinting, PrintsOneLandscapePageAfterThePrinterSetUp)
{
    OpenSelection();
    ChoosePeriod(11, 2001, 4, 2002);
    Auswahl->radAlleMonat->SetChecked(true);
    Include({QStringLiteral("Warenverkauf"), QStringLiteral("Porto"), QStringLiteral("Miete")});
    OpenChart();

    // Cancelled: nothing printed, but the printer stays in landscape.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrintSetup, false, QString(), 0, std::nullopt});
    Click(Chart->btnDrucken);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // Confirmed: the printer without a device is the PDF writer, which asks for its file.
    const QString path = dir.filePath(QStringLiteral("grafik.pdf"));
    // Two answers this time, as one click brings both the printer set-up and the question for the
    // file.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrintSetup, true, QString(), 0, std::nullopt});
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, path, 0, std::nullopt});
    Click(Chart->btnDrucken);
    const kbtest::TPdfInfo info = kbtest::ReadPdfInfo(path);
    // Must hold before the page size is read from the front of the list.
    ASSERT_EQ(info.Pages, 1);
    EXPECT_GT(info.PageSizes.front().width(), info.PageSizes.front().height());
    EXPECT_EQ(Printer()->Title(), QStringLiteral("chtGrafik"));
    EXPECT_EQ(kbtest::RenderPdf(path, QStringLiteral("grafik_gedruckt.png"), 60).size(), 1);

    // The page is lines and text, and its texts keep the screen's proportions: in the 3D view the month labels
    // (8 pixels) stay smaller than the title (11 pixels), and the legend's entries stand apart.
    EXPECT_LT(QFileInfo(path).size(), 100 * 1024);
    const std::vector<kbtest::TPdfWord> words = kbtest::PdfWords(path);
    // Returns the boxes of each word that matches the text in full, so the caller can tell a
    // missing word from one printed twice.
    const auto find = [&](const QString &text) {
        std::vector<QRectF> boxes;
        for (const kbtest::TPdfWord &w : words)
            if (w.Text == text)
                boxes.push_back(w.Box);
        return boxes;
    };
    const std::vector<QRectF> title = find(QStringLiteral("Entwicklung")), month = find(QStringLiteral("01.02"));
    ASSERT_EQ(title.size(), 1u);
    ASSERT_EQ(month.size(), 1u);
    // The ratio of heights should be 8 / 11 = 0.727, and the tolerance lets it lie between about
    // 0.65 and 0.81. A ratio is compared because the printed size itself depends on the page.
    EXPECT_NEAR(month[0].height() / title[0].height(), 8.0 / 11, 0.08);
    std::vector<QRectF> legend;
    for (const char *text : {"Porto", "Miete"})
        for (const QRectF &box : find(QString::fromLatin1(text)))
            legend.push_back(box);
    for (const QRectF &box : find(QStringLiteral("Warenverkauf")))
        legend.push_back(box);
    ASSERT_GE(legend.size(), 3u);
    // Each pair is looked at once. Touching boxes would mean that the entries are printed over one
    // another.
    for (size_t i = 0; i < legend.size(); ++i)
        for (size_t j = i + 1; j < legend.size(); ++j)
            EXPECT_FALSE(legend[i].intersects(legend[j])) << i << " and " << j;
}

TEST_F(ChartEvaluation, TheChartButtonShowsTheChartModallyAndEnforcesTheLimitOfTen)
{
    OpenSelection();
    ChoosePeriod(1, 2001, 4, 2002);
    Auswahl->IncAllBtn->Click();
    ASSERT_GT(Auswahl->lsbDestList->Items()->Count(), 10);
    // Announced beforehand, since the message appears inside the key handler and must be answered
    // there.
    kbtest::Dialogs().ExpectMessageDlg(SMaximalZehnTexte, mtInformation, {mbOK}, mrOk);
    Word enter = VK_RETURN;
    Auswahl->OnKeyDown(Auswahl, enter, {});
    // The handler sets the key to 0 when it has dealt with it, so the key is not passed on. No
    // list of texts may be left behind when the evaluation is refused.
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(Auswahl->AuswahlListe(), nullptr);
    while (Auswahl->lsbDestList->Items()->Count() > 10)
        Auswahl->lsbDestList->Items()->Delete(0);

    bool shown = false;
    // The click below returns only when the chart is closed, so the checks run from a timer that
    // fires inside the modal loop. They write to the local flag by reference, which works because
    // the flag outlives that loop.
    QTimer::singleShot(0, [&] {
        auto *chart = dynamic_cast<TfrmGrafischeAuswertung *>(Screen->ActiveForm());
        shown = chart != nullptr;
        if (!chart)
            return;
        EXPECT_EQ(chart->Owner(), Auswahl);
        // Exactly ten texts are chosen, so the tenth series is the last that can be in use.
        EXPECT_EQ(chart->chtGrafik->SeriesAt(9)->Active(), true);
        EXPECT_EQ(Screen->Cursor(), crDefault);
        // Escape closes it and does nothing else.
        Word escape = VK_ESCAPE;
        chart->OnKeyDown(chart, escape, {});
        EXPECT_EQ(escape, 0);
        // The modal result is what ends the loop and lets the click on the chart button return.
        EXPECT_EQ(chart->ModalResult(), mrCancel);
    });
    Auswahl->btnGrafik->ClickButton();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Auswahl->AuswahlListe(), nullptr);
    EXPECT_EQ(Auswahl->lsbDestList->Items()->Count(), 10) << "the choices stay for another evaluation";
}

// The chart button is disabled while no text is chosen, but the Enter key goes through the form's
// key handler and still opens the chart. The first series is then active without points, and the
// chart must cope with that.
TEST_F(ChartEvaluation, EnterWithoutTextsShowsAnEmptyChart)
{
    OpenSelection();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *chart = dynamic_cast<TfrmGrafischeAuswertung *>(Screen->ActiveForm());
        shown = chart != nullptr;
        if (!chart)
            return;
        EXPECT_TRUE(chart->chtGrafik->SeriesAt(0)->Active());
        for (Integer i = 0; i < 10; ++i)
            EXPECT_EQ(chart->chtGrafik->SeriesAt(i)->Count(), 0);
        // Closes the chart by its back button; without it the key handler below would never
        // return.
        chart->btnZurueck->Click();
    });
    Word enter = VK_RETURN;
    Auswahl->OnKeyDown(Auswahl, enter, {});
    EXPECT_TRUE(shown);
}

TEST_F(ChartEvaluation, GrafikInTheMainWindowOpensTheSelection)
{
    bool shown = false;
    // Opening from the main window is modal as well, so the selection is examined from inside its
    // own loop.
    QTimer::singleShot(0, [&] {
        auto *selection = dynamic_cast<TfrmGrafikAuswahl *>(Screen->ActiveForm());
        shown = selection != nullptr;
        if (!selection)
            return;
        // While the dialog is open, the global variable must point to it; after closing it must be
        // null again.
        EXPECT_EQ(selection, frmGrafikAuswahl);
        EXPECT_EQ(selection->Owner(), nullptr);
        selection->btnHilfe->ClickButton();
        Word escape = VK_ESCAPE;
        selection->OnKeyDown(selection, escape, {});
    });
    Window->btnGrafik->ClickButton();
    // Lets messages left over from closing be handled before the global variable is checked.
    Application->ProcessMessages();
    EXPECT_TRUE(shown);
    EXPECT_EQ(frmGrafikAuswahl, nullptr);
    // The help button was pressed once inside the dialog, so exactly one process start is
    // recorded; the assertion also guards the access to the first entry below.
    ASSERT_EQ(kbtest::Processes().Calls().size(), 1u);
    EXPECT_EQ(kbtest::Processes().Calls().front().Context, 2);
}

// Needs no window or book, hence a plain TEST. The tables take the places 0 to 9, and both sides
// of that range are tried.
TEST(ChartTables, IndexesOutsideTheTenSeriesAreRangeErrors)
{
    EXPECT_EQ(SerienFarbe(9), clBlack);
    EXPECT_EQ(ZeigerStil(8), psSmallDot);
    EXPECT_EQ(BalkenStil(6), bsArrow);
    EXPECT_THROW(SerienFarbe(10), ERangeError);
    EXPECT_THROW(ZeigerStil(-1), ERangeError);
    EXPECT_THROW(BalkenStil(10), ERangeError);
    // Counts from month to month and ignores the day: November 2001 to April 2002 is 5, although
    // the dates lie almost six months apart. With the dates exchanged the result is negative.
    EXPECT_EQ(MonateZwischen(EncodeDate(2001, 11, 1), EncodeDate(2002, 4, 30)), 5);
    EXPECT_EQ(MonateZwischen(EncodeDate(2002, 4, 1), EncodeDate(2001, 11, 30)), -5);
}

} // namespace

namespace {

// Kept as the chart library draws them: two texts of one equal amount in one month stand as two wide bars (the
// bar width follows the number of points); as daily lines, whose values are all equal and not zero, the left
// axis has no labels.
TEST_F(ChartEvaluation, EqualAmountsGiveWideBarsAndNoLeftAxisLabelsOnLines)
{
    OpenSelection();
    ChoosePeriod(1, 2002, 4, 2002);
    Auswahl->radAlleMonat->SetChecked(true);
    Include({QStringLiteral("Text 1"), QStringLiteral("Text 2")});
    OpenChart();
    kbtest::SaveScreenshot(Chart, QStringLiteral("grafik_monatlich_breite_balken.png"));

    // Changing from monthly to daily keeps the two chosen texts, so the next chart shows the same
    // bookings as lines.
    Auswahl->radAlleTag->SetChecked(true);
    OpenChart();
    TChart *chart = Chart->chtGrafik;
    TCanvas page(std::make_unique<TRecordingDevice>(TSize{chart->Width(), chart->Height()}));
    // Buffering is switched off while drawing, so that each text goes to the recording device as
    // its own call and not into an off-screen picture first. It is switched on again before the
    // screenshot.
    chart->SetBufferedDisplay(false);
    chart->DrawPanel(&page, Rect(0, 0, chart->Width(), chart->Height()));
    chart->SetBufferedDisplay(true);
    // "x,y:text" each.
    QStringList texts;
    // Cuts off the position up to the first colon only, so a text that contains a colon itself
    // stays whole.
    for (const QString &drawn : static_cast<TRecordingDevice *>(page.Device())->Texts())
        texts << drawn.section(u':', 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Umsatz in EUR")));
    // A day on the bottom axis is still labelled, which shows that the missing labels below
    // concern the left axis and not the whole drawing.
    EXPECT_TRUE(texts.contains(QStringLiteral("09.04")));
    for (const QString &text : texts)
        EXPECT_FALSE(text.startsWith(QStringLiteral("12,"))) << text.toStdString();
    kbtest::SaveScreenshot(Chart, QStringLiteral("grafik_taeglich_gleiche_betraege.png"));
}

} // namespace
