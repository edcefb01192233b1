// The three reports of a month generated on a printer object of their own: every text a printable prints is
// logged with its page, and the pages, header texts, sheets and suffixes, carried balances and sums are compared
// with what the test computes from the fixture's bookings itself.
#include "tests/app/ReportRunFixture.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KassenEing.h"
#include "app/reports/BlattNummern.h"
#include "app/reports/KassenbRep.h"
#include "app/reports/MWSTRep.h"
#include "app/reports/TextSummenRep.h"

#include "platform/db/Query.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/EmfDecoder.h"
#include "platform/graphics/EmfReader.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "report/engine/RepCommaSeparatedFilter.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepRTFExportFilter.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace apptest;

namespace {

// The format of the opening and closing balances in the page header. The columns and the carried
// balance use masks instead, so the two helpers are not interchangeable.
QString Money(Currency value)
{
    return Format(QStringLiteral("%m"), {value});
}

// In the mask the comma always means grouping and the point the decimals; the characters printed
// follow the format settings, so 500 under "#,#0.00" comes out as "500,00".
QString Masked(const char *mask, Extended value)
{
    return FormatFloat(QString::fromLatin1(mask), value);
}

class CashBookReports : public ReportPrintRun
{
protected:
    // The texts drawn on a page of the printer object, in drawing order.
    QStringList DrawnTexts(int page)
    {
        // Matches one text record of the decoded metafile and captures what stands between the
        // quotes, with or without character distances after it.
        static const QRegularExpression text(QStringLiteral("^EXTTEXTOUTW \\S+ opt=\\d+ \"(.*)\"( dx=.*)?$"));
        static const QRegularExpression escaped(QStringLiteral("\\\\u([0-9a-f]{4})"));
        QStringList texts;
        // A second source beside the logged texts of a run: the page as the printer object holds
        // it. Pages count from 1 here, while the vector of logged pages starts at 0.
        const std::unique_ptr<TMetafile> metafile = Printer.GetPage(page);
        for (const QString &line : DecodeEmf(metafile->SaveToBytes())) {
            const auto m = text.match(line);
            if (!m.hasMatch())
                continue;
            QString drawn = m.captured(1);
            for (auto e = escaped.match(drawn); e.hasMatch(); e = escaped.match(drawn))
                drawn.replace(e.capturedStart(), e.capturedLength(), QChar(e.captured(1).toUShort(nullptr, 16)));
            texts << drawn;
        }
        return texts;
    }
};

// The receipt numbers of a run of bookings, as the detail band prints them.
QStringList ReceiptNumbers(const std::vector<TJournalBooking> &rows, size_t from, size_t to)
{
    // The range is half open: 39 to 78 gives the receipts of rows 39 to 77, counted from 0.
    QStringList numbers;
    for (size_t i = from; i < to; ++i)
        numbers << QString::number(rows[i].BelegNr);
    return numbers;
}

Currency SumIn(const std::vector<TJournalBooking> &rows)
{
    // Starts at zero, so a month without bookings sums to zero.
    Currency sum;
    for (const TJournalBooking &b : rows)
        sum += b.Eingang;
    return sum;
}

Currency SumOut(const std::vector<TJournalBooking> &rows)
{
    Currency sum;
    for (const TJournalBooking &b : rows)
        sum += b.Ausgang;
    return sum;
}

TEST_F(CashBookReports, SheetsOfAnOpenMonthOf80Bookings)
{
    Prepare(Module->quKasseDr, 2002, 3, true);
    // The window takes the month chosen by Prepare when it is created, so Prepare has to come
    // first.
    auto *form = new TfrmKabu(Window);
    Form = form;
    const std::vector<TJournalBooking> rows = Journal.Month(2002, 3);
    const std::vector<TPageTexts> pages = Run(form->Report1);
    SavePages(QStringLiteral("kassenbuch-2002-03"));
    ASSERT_EQ(Printer.PageCount(), 3);
    ASSERT_EQ(pages.size(), 3u);
    const char *sheets[] = {"4", "5", "6"};
    // Start row of each page, with the number of bookings as the closing entry. Pages 1 and 2 hold
    // 39 bookings each and page 3 the remaining two, so entries p and p + 1 bound the rows of a
    // page.
    const size_t firstOfPage[] = {0, 39, 78, 80};
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const TPageTexts &page = pages[p];
        EXPECT_EQ(page.at("RepLabel1"), QStringList{"Kassenbuch "});
        EXPECT_EQ(page.at("RepLabel21"), QStringList{"März 2002"});
        EXPECT_EQ(page.at("RepDBText10"), QStringList{"EUR"});
        EXPECT_EQ(page.at("RepLabel10"), QStringList{sheets[p]});
        // A printable that printed nothing on a page has no entry there at all, so its absence is
        // checked by the count and not by an empty text.
        EXPECT_EQ(page.count("RepLabel15"), 0u) << "no suffix";
        // The balance before the month's first booking.
        EXPECT_EQ(page.at("RepLabel19"),
                  QStringList{Money(rows.front().Bestand - rows.front().Eingang + rows.front().Ausgang)});
        EXPECT_EQ(page.at("RepLabel20"), QStringList{Money(rows.back().Bestand)});
        EXPECT_EQ(page.at("RepDBText1"), ReceiptNumbers(rows, firstOfPage[p], firstOfPage[p + 1]));
        if (p == 0) {
            EXPECT_EQ(page.count("repSaldo"), 0u) << "the first page carries nothing over";
            EXPECT_EQ(page.count("RepLabel12"), 0u);
        } else {
            EXPECT_EQ(page.at("RepLabel12"), QStringList{"Saldoübertrag:"});
            // The balance carried over is that of the last booking on the page before: row 38 for
            // page 2 and row 77 for page 3.
            EXPECT_EQ(page.at("repSaldo"),
                      QStringList{Masked("#,#0.00", rows[firstOfPage[p] - 1].Bestand.ToExtended())});
        }
    }
    EXPECT_EQ(pages[2].at("RepLabel11"), QStringList{"Summen"});
    // The sums cover all 80 bookings, not just the two on the last page.
    EXPECT_EQ(pages[2].at("RepExpr1"), QStringList{Masked("#,#0.00", SumIn(rows).ToExtended())});
    EXPECT_EQ(pages[2].at("RepExpr2"), QStringList{Masked("#,#0.00", SumOut(rows).ToExtended())});
    // All 39 lines of the page print both amount columns, so the zero side of a booking is not
    // left blank.
    EXPECT_EQ(pages[1].at("RepDBText6").size(), 39u) << "a payment's receipt prints 0,00";
    EXPECT_EQ(pages[1].at("RepDBText9").size(), 39u);

    // What the pages hold is what was printed: the carried balance on page 2, none on page 1.
    EXPECT_FALSE(DrawnTexts(1).contains(QStringLiteral("Saldoübertrag:")));
    // The checks above read the log of the run; these read the drawn page, which would show a text
    // that was logged but never reached the paper.
    const QStringList page2 = DrawnTexts(2);
    EXPECT_TRUE(page2.contains(QStringLiteral("Saldoübertrag:")));
    EXPECT_TRUE(page2.contains(Masked("#,#0.00", rows[38].Bestand.ToExtended())));
    EXPECT_TRUE(page2.contains(QStringLiteral("März 2002")));
}

TEST_F(CashBookReports, SheetsOfAClosedMonthPrintTheSuffixBookingsOnAPageOfTheirOwn)
{
    Prepare(Module->quKasseDr, 2001, 7, true);
    auto *form = new TfrmKabu(Window);
    Form = form;
    const std::vector<TJournalBooking> rows = Journal.Month(2001, 7);
    const std::vector<TPageTexts> pages = Run(form->Report1);
    SavePages(QStringLiteral("kassenbuch-2001-07"));
    ASSERT_EQ(Printer.PageCount(), 3);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].at("RepLabel10"), QStringList{"7"});
    EXPECT_EQ(pages[1].at("RepLabel10"), QStringList{"8"});
    // Page 3 keeps the number of page 2 and differs from it only by the suffix "A", so the suffix
    // bookings do not use up a sheet number.
    EXPECT_EQ(pages[2].at("RepLabel10"), QStringList{"8"});
    EXPECT_EQ(pages[2].at("RepLabel15"), QStringList{"A"});
    EXPECT_EQ(pages[1].count("RepLabel15"), 0u);
    EXPECT_EQ(pages[0].at("RepDBText10"), QStringList{"DM"});
    // 39 bookings on each of the first two pages leave rows 78 to 99, that is 22 receipts, for the
    // suffix page.
    EXPECT_EQ(pages[2].at("RepDBText1"), ReceiptNumbers(rows, 78, 100));
    EXPECT_EQ(pages[1].at("repSaldo"), QStringList{Masked("#,#0.00", rows[38].Bestand.ToExtended())});
    EXPECT_EQ(pages[2].at("repSaldo"), QStringList{Masked("#,#0.00", rows[77].Bestand.ToExtended())});
    EXPECT_EQ(pages[2].at("RepExpr1"), QStringList{Masked("#,#0.00", SumIn(rows).ToExtended())});
    const QStringList page3 = DrawnTexts(3);
    const qsizetype blatt = page3.indexOf(QStringLiteral("Blatt:"));
    // Must stop the test when the label is missing: with an index of -1 the next check would look
    // at the first two texts of the page.
    ASSERT_GE(blatt, 0);
    // Number and suffix are drawn directly after the label, so the two texts following it in
    // drawing order must be these.
    EXPECT_EQ(page3.mid(blatt + 1, 2), (QStringList{"8", "A"})) << "sheet and suffix side by side";
}

TEST_F(CashBookReports, SheetsOfABackDatedMonthAndOfAnEmptyMonth)
{
    {
        SCOPED_TRACE("back-dated month on sheet 0: not numbered, no sheet in the header");
        Prepare(Module->quKasseDr, 2001, 6, true);
        auto *form = new TfrmKabu(Window);
        Form = form;
        const std::vector<TJournalBooking> rows = Journal.Month(2001, 6);
        const std::vector<TPageTexts> pages = Run(form->Report1);
        ASSERT_EQ(Printer.PageCount(), 1);
        // With sheet 0 the number is left out altogether instead of being printed as "0".
        EXPECT_EQ(pages[0].count("RepLabel10"), 0u);
        EXPECT_EQ(pages[0].at("RepLabel21"), QStringList{"Juni 2001"});
        EXPECT_EQ(pages[0].at("RepDBText1"), ReceiptNumbers(rows, 0, rows.size()));
        EXPECT_EQ(pages[0].at("RepExpr2"), QStringList{Masked("#,#0.00", SumOut(rows).ToExtended())});
        // The window is freed and the printed page dropped so that the page count in the next
        // block covers only that block's run. The pointer is cleared to keep it from referring to
        // the freed window.
        Form->Free();
        Form = nullptr;
        Printer.Cleanup();
    }
    {
        SCOPED_TRACE("empty month: one page, one empty detail line, zero sums");
        Prepare(Module->quKasseDr, 2001, 8);
        auto *form = new TfrmKabu(Window);
        Form = form;
        const std::vector<TPageTexts> pages = Run(form->Report1);
        SavePages(QStringLiteral("kassenbuch-2001-08"));
        ASSERT_EQ(Printer.PageCount(), 1);
        // With no booking to work back from, the opening balance is zero.
        EXPECT_EQ(pages[0].at("RepLabel19"), QStringList{Money(Currency())});
        EXPECT_EQ(pages[0].at("RepLabel21"), QStringList{"August 2001"});
        // The receipt number prints nothing on the empty detail line, while the sums still appear
        // as "0,00".
        EXPECT_EQ(pages[0].count("RepDBText1"), 0u);
        EXPECT_EQ(pages[0].at("RepExpr1"), QStringList{"0,00"});
        EXPECT_EQ(pages[0].at("RepExpr2"), QStringList{"0,00"});
    }
}

// A cash book opens with the balance the booking before the month left, in the sheet's currency; the first
// booking's own balance already holds its receipt or payment.
TEST_F(CashBookReports, TheOpeningBalanceIsTheBalanceBeforeTheMonthsFirstBooking)
{
    struct Case
    {
        const char *name;
        int year, month;
    };
    const Case cases[] = {
        {"a DM month opens with the DM balance the month before ended with", 2001, 7},
        {"a DM month that ends in EUR opens in DM", 2001, 12},
        {"the EUR month after DM and EUR bookings opens with the EUR balance", 2002, 3},
    };
    const std::vector<TJournalBooking> &all = Journal.All();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Searches the whole journal, not just the month, because the expected value is held by
        // the booking before it, which belongs to an earlier month.
        const auto first = std::find_if(all.begin(), all.end(), [&](const TJournalBooking &b) {
            return b.Datum.year() == c.year && b.Datum.month() == c.month;
        });
        ASSERT_NE(first, all.end());
        // The booking before is read next, so the first one found must not be the very first of
        // the journal.
        ASSERT_NE(first, all.begin());
        const TJournalBooking &before = *(first - 1);
        // The currency of the month's first booking decides which balance is expected. December
        // 2001 starts in DM and ends in EUR, so its opening balance is the DM one.
        const Currency expected = first->Whrg == u"EUR" ? before.EUBestand : before.DMBestand;
        Prepare(Module->quKasseDr, c.year, c.month, true);
        auto *form = new TfrmKabu(Window);
        Form = form;
        const std::vector<TPageTexts> pages = Run(form->Report1);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0].at("RepLabel19"), QStringList{Money(expected)});
        // Guards against an opening balance that already includes the first booking. This needs a
        // first booking with an amount other than zero, otherwise both values would be equal.
        EXPECT_NE(pages[0].at("RepLabel19"), QStringList{Money(first->Bestand)});
        // The closing balance is in the currency of the last booking, which in December differs
        // from that of the opening balance.
        EXPECT_EQ(pages[0].at("RepLabel20"), QStringList{Money(Journal.Month(c.year, c.month).back().Bestand)});
        Form->Free();
        Form = nullptr;
        Printer.Cleanup();
    }
}

// No text of the page header runs into another, also with balances of eight digits and more before the decimal
// comma, negative or not.
TEST_F(CashBookReports, TheHeaderTextsStayApartWithLargeBalances)
{
    // The amounts are strings because they go into the SQL statement unchanged, without a detour
    // through a double.
    struct Case
    {
        const char *name;
        const char *receipt, *payment, *balance;
    };
    // The opening balance has to be as wide as the closing one, and the small amounts ensure that:
    // 12345688.90 - 10 gives 12345678.90, and -88888888.88 + 10 gives -88888878.88.
    const Case cases[] = {
        {"eight digits", "10", "0", "12345688.9"},
        {"eight digits, negative", "0", "10", "-88888888.88"},
        {"twelve digits, negative", "0", "10", "-123456789001.23"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQuery insert(nullptr);
        insert.SetDatabaseName(QStringLiteral("Kasse"));
        // Clears the row of the previous case, so the month holds exactly one booking and that
        // booking determines both balances.
        insert.SetSQL({QStringLiteral("DELETE FROM Kasse WHERE KS_Jahr = 2003")});
        insert.ExecSQL();
        // Sheet 888 with the suffix "A" makes the sheet text in the header wide as well.
        insert.SetSQL(
            {QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, "
                            "KS_MwstProz, KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, "
                            "KS_BelegNr, KS_BlattNr, KS_BlattNrErg, KS_Whrg, KS_Tag) VALUES ('2003-09-30', "
                            "'Bareinnahme', %1, %2, 0, 0, %3, 1, 9, 2003, 1, 888, 'A', 'EUR', 30)")
                 .arg(QString::fromLatin1(c.receipt), QString::fromLatin1(c.payment), QString::fromLatin1(c.balance))});
        insert.ExecSQL();
        // Comes after the insert, so that the report's query finds the new booking.
        Prepare(Module->quKasseDr, 2003, 9);
        auto *form = new TfrmKabu(Window);
        Form = form;
        const std::vector<TPageTexts> pages = Run(form->Report1);
        SavePages(QStringLiteral("kassenbuch-grosse-bestaende"));
        ASSERT_EQ(Printer.PageCount(), 1);
        const TTextBoxes boxes = DrawnTextBoxes(1);
        const auto drawn = [&](const QString &text) {
            return std::any_of(boxes.begin(), boxes.end(), [&](const auto &box) { return box.first == text; });
        };
        // These two checks come before the comparison of the boxes, because texts missing from the
        // page could not overlap and the test would pass without having tested anything.
        ASSERT_TRUE(drawn(pages[0].at("RepLabel19").front())) << "the opening balance is on the page";
        ASSERT_TRUE(drawn(QStringLiteral("Anfangsbestand:")));
        ExpectApart(boxes);
        Form->Free();
        Form = nullptr;
        Printer.Cleanup();
    }
}

// The closed month with its suffix page exported as the preview's save exports it: the report runs again into the
// filter. The RTF font table comes from a fixed list of installed fonts.
TEST_F(CashBookReports, GoldenExportsOfTheSheetsOfAMonth)
{
    // The installed service applies to the whole program, so the previous one is kept and put back
    // at the end of the test. Without the fixed list the font table in the RTF file would depend
    // on the machine.
    const std::shared_ptr<IFontFamilyService> previousFonts =
        InstallFontFamilies(std::make_shared<TFixedFontFamilies>(std::vector<TFontFamily>{
            {QStringLiteral("Times New Roman"), 0x12},
            {QStringLiteral("Arial"), 0x22},
            {QStringLiteral("Courier New"), 0x31},
        }));
    Prepare(Module->quKasseDr, 2001, 7, true);
    auto *form = new TfrmKabu(Window);
    Form = form;
    QTemporaryDir dir;
    // Runs the report once into the given filter and returns the bytes of the file it wrote.
    // Drawing is switched off for the run, and both settings are put back afterwards, so the
    // report does not keep a pointer to a filter that lives only in this test.
    auto exportTo = [&](TRepExportFilter &filter) {
        TReport *report = form->Report1;
        report->SetExportFilter(&filter);
        report->SetDrawOutput(false);
        report->SetRepPrinter(&Printer);
        report->CreateReport(false);
        report->SetExportFilter(nullptr);
        report->SetDrawOutput(true);
        QFile file(filter.FileName());
        // EXPECT and not ASSERT, because the function returns a value and ASSERT can be used only
        // in functions returning void.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    TRepCommaSeparatedFilter csv(dir.filePath(QStringLiteral("juli.csv")));
    reppages::ExpectGolden(exportTo(csv), QStringLiteral("reports/kassenbuch-2001-07.csv"));
    // Both exports use the same printer object, so it is emptied before the second run.
    Printer.Cleanup();
    TRepRTFExportFilter rtf(dir.filePath(QStringLiteral("juli.rtf")));
    reppages::ExpectGolden(exportTo(rtf), QStringLiteral("reports/kassenbuch-2001-07.rtf"));
    InstallFontFamilies(previousFonts);
}

TEST_F(CashBookReports, APageHoldingOnlyTheSummaryCarriesTheBalanceOfTheLastBookingPrinted)
{
    // 40 bookings of a month on sheet 0 fill the first page; the totals go on a page of their own.
    TQuery insert(nullptr);
    insert.SetDatabaseName(QStringLiteral("Kasse"));
    for (int i = 1; i <= 40; ++i) {
        // Booking i falls on day 1 + i / 2, padded to two digits for the date: 1 gives "01", 2 and
        // 3 give "02", and 40 gives "21". The balance is 100 + 10 * i, so it starts from 100 and
        // reaches 500 with the 40th receipt of 10.
        insert.SetSQL({QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, "
                                      "KS_MwstProz, KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, "
                                      "KS_BelegNr, KS_BlattNr, KS_Whrg, KS_Tag) VALUES ('2003-01-%1', "
                                      "'Bareinnahme', 10, 0, 0, 0, %2, 1, 1, 2003, %3, 0, 'EUR', %4)")
                           .arg(1 + i / 2, 2, 10, QLatin1Char('0'))
                           .arg(100 + 10 * i)
                           .arg(i)
                           .arg(1 + i / 2)});
        insert.ExecSQL();
    }
    Prepare(Module->quKasseDr, 2003, 1, true);
    auto *form = new TfrmKabu(Window);
    Form = form;
    const std::vector<TPageTexts> pages = Run(form->Report1);
    ASSERT_EQ(Printer.PageCount(), 2);
    // All 40 bookings fit on the first page here, one more than the 39 on a full page of the
    // numbered months above.
    EXPECT_EQ(pages[0].at("RepDBText1").size(), 40u);
    EXPECT_EQ(pages[1].count("RepDBText1"), 0u);
    // 40 receipts of 10 each.
    EXPECT_EQ(pages[1].at("RepExpr1"), QStringList{"400,00"});
    // No detail line is printed on this page, so the carried balance has to come from the last
    // booking of page 1. A value lagging one booking behind would read 490,00.
    EXPECT_EQ(pages[1].at("repSaldo"), QStringList{"500,00"}) << "the 40th booking's balance, not the 39th's";
}

TEST_F(CashBookReports, TheMonthShownIsTheOneOfTheSelectorsWhenTheReportWindowWasMade)
{
    // The run never reads the main window: choosing another month while the report is generated changes nothing.
    Prepare(Module->quKasseDr, 2002, 3, true);
    auto *form = new TfrmKabu(Window);
    Form = form;
    // Chosen after the window was made and before the run, which is the moment that matters here.
    Choose(2001, 7);
    const std::vector<TPageTexts> pages = Run(form->Report1);
    ASSERT_EQ(pages.size(), 3u);
    // July 2001 fills three pages too, so the page count would not reveal the wrong month; the
    // header text does.
    EXPECT_EQ(pages[2].at("RepLabel21"), QStringList{"März 2002"});
}

TEST_F(CashBookReports, TheSheetsOfAMonthPrintedTwiceAreTheSame)
{
    Prepare(Module->quKasseDr, 2002, 3, true);
    auto *form = new TfrmKabu(Window);
    Form = form;
    const std::vector<TPageTexts> first = Run(form->Report1);
    // Only the printed pages are dropped. The window and its report stay the same, so anything the
    // first run left behind in them would show in the second, such as a sheet number counting on
    // from 6.
    Printer.Cleanup();
    EXPECT_EQ(Run(form->Report1), first) << "the sheet and the carried balance start afresh with every run";
}

// The totals per booking text, computed from the bookings: receipts, payments, VAT.
struct TTextTotals
{
    Currency In, Out;
    // Kept as Extended because VAT amounts can have more decimals than a Currency holds. The sum
    // is rounded only when it is formatted.
    Extended Vat = 0;
};

TEST_F(CashBookReports, TotalsPerBookingText)
{
    // The report's currency is taken from this global, so it has to be set before the run; it
    // appears in RepLabel14.
    TextSummenWaehrung = QStringLiteral("EUR");
    Prepare(Module->quKasseBtDr, 2002, 3);
    auto *form = new TfrmTextSummenRep(Window);
    Form = form;
    const std::vector<TPageTexts> pages = Run(form->Report1);
    SavePages(QStringLiteral("textsummen-2002-03"));
    ASSERT_EQ(Printer.PageCount(), 1);
    // The expected totals are built from the journal and not from the report's query, so an error
    // in the query's grouping cannot cancel itself out.
    std::map<QString, TTextTotals> totals;
    for (const TJournalBooking &b : Journal.Month(2002, 3)) {
        TTextTotals &t = totals[b.Text];
        t.In += b.Eingang;
        t.Out += b.Ausgang;
        t.Vat += b.MwstBetrag;
    }
    const TPageTexts &page = pages[0];
    EXPECT_EQ(page.at("RepLabel8"), QStringList{"März 2002"});
    EXPECT_EQ(page.at("RepLabel14"), QStringList{"EUR"});
    EXPECT_EQ(page.at("RepSysData1"), QStringList{"1"});
    // Text order with the umlaut beside its base letter.
    const QStringList order{"Bareinnahme", "Büromaterial", "Porto", "Wareneinkauf", "Warenverkauf", "Zeitschriften"};
    // One line per booking text; the position in this list is also the index into the sum columns
    // checked below.
    EXPECT_EQ(page.at("RepDBText1"), order);
    Currency allIn, allOut;
    for (qsizetype i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].toStdString());
        const TTextTotals &t = totals.at(order[i]);
        EXPECT_EQ(page.at("SumEin")[i], Masked("#,##0.00", t.In.ToExtended()));
        EXPECT_EQ(page.at("SumAus")[i], Masked("#,##0.00", t.Out.ToExtended()));
        EXPECT_EQ(page.at("SumMwst")[i], Masked("#,##0.00", t.Vat));
        allIn += t.In;
        allOut += t.Out;
    }
    EXPECT_EQ(page.at("RepExpr1"), QStringList{Masked("#,#0.00", allIn.ToExtended())});
    EXPECT_EQ(page.at("RepExpr2"), QStringList{Masked("#,#0.00", allOut.ToExtended())});
    // VAT is printed in each line but not added up at the foot.
    EXPECT_EQ(page.count("RepExpr3"), 0u) << "no VAT total";
}

// Gross amounts and the VAT they contain per rate and currency, computed from the bookings.
struct TRateTotals
{
    // Gross and net are summed separately, and the VAT is their difference. Extended avoids
    // rounding the net amount of each single booking.
    Extended In = 0, InNet = 0, Out = 0, OutNet = 0;
};

TEST_F(CashBookReports, TotalsPerVatRateAndCurrency)
{
    struct Case
    {
        int year, month;
        const char *monthText;
        // Serves both as the expected order and as the key into the totals, so the rate must be
        // written as a whole number, without decimals.
        QStringList lines; // "rate currency" in report order
    };
    // December holds DM and EUR bookings at 16 %: a line for each.
    const Case cases[] = {
        {2001, 12, "Dezember 2001", {"0 EUR", "7 DM", "16 DM", "16 EUR"}},
        {2002, 3, "März 2002", {"0 EUR", "7 EUR", "16 EUR"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.monthText);
        // There is no window yet in the first pass; later passes free the one from the case
        // before.
        if (Form)
            Form->Free();
        Printer.Cleanup();
        Prepare(Module->quMWSTSatz, c.year, c.month);
        auto *form = new TfrmMWSTRep(Window);
        Form = form;
        const std::vector<TPageTexts> pages = Run(form->RepMWSTSatz);
        SavePages(QStringLiteral("mwst-%1-%2").arg(c.year).arg(c.month));
        ASSERT_EQ(Printer.PageCount(), 1);
        std::map<QString, TRateTotals> totals;
        for (const TJournalBooking &b : Journal.Month(c.year, c.month)) {
            // Rate and currency together form the key, so December's "16 DM" and "16 EUR" stay
            // separate.
            TRateTotals &t = totals[QStringLiteral("%1 %2").arg(b.MwstProz).arg(b.Whrg)];
            // The amounts are gross, so the net value is found by division: 116 at 16 % is divided
            // by 1.16, giving 100 net and 16 VAT. At rate 0 the factor is 1 and no VAT results.
            const Extended factor = 1 + Extended(b.MwstProz) / 100;
            t.In += b.Eingang.ToExtended();
            t.InNet += b.Eingang.ToExtended() / factor;
            t.Out += b.Ausgang.ToExtended();
            t.OutNet += b.Ausgang.ToExtended() / factor;
        }
        const TPageTexts &page = pages[0];
        EXPECT_EQ(page.at("RepLJahrMon"), QStringList{c.monthText});
        // A missing line gives an empty string here and in the loop below, so the comparison fails
        // instead of reading past the end of the list.
        EXPECT_EQ(page.at("RepDBText1").value(0), c.lines.first().section(u' ', 1)) << "the first line's currency";
        QStringList rates;
        for (const QString &line : c.lines)
            rates << line.section(u' ', 0, 0);
        // Checked before the loop, because it ties each position in the columns to its rate.
        EXPECT_EQ(page.at("RepDBText2"), rates);
        TRateTotals all;
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(c.lines[i].toStdString());
            const TRateTotals &t = totals.at(c.lines[i]);
            EXPECT_EQ(page.at("SumEingang").value(i), Masked("#,0.00", t.In));
            EXPECT_EQ(page.at("MwStEingang").value(i), Masked("#,0.00", t.In - t.InNet));
            EXPECT_EQ(page.at("SumAusgang").value(i), Masked("#,0.00", t.Out));
            EXPECT_EQ(page.at("MwStAusgang").value(i), Masked("#,0.00", t.Out - t.OutNet));
            // The foot is computed from the unrounded sums, so it may differ by a cent from adding
            // up the printed VAT amounts.
            all.In += t.In;
            all.InNet += t.InNet;
            all.Out += t.Out;
            all.OutNet += t.OutNet;
        }
        EXPECT_EQ(page.at("RepExpr1"), QStringList{Masked("#,0.00", all.In)});
        EXPECT_EQ(page.at("RepExpr2"), QStringList{Masked("#,0.00", all.In - all.InNet)});
        EXPECT_EQ(page.at("RepExpr3"), QStringList{Masked("#,0.00", all.Out)});
        EXPECT_EQ(page.at("RepExpr4"), QStringList{Masked("#,0.00", all.Out - all.OutNet)});
    }
}

TEST_F(CashBookReports, TotalsOfAnEmptyMonthAreOnePageOfZeros)
{
    // Clears what an earlier test may have left in the global.
    TextSummenWaehrung.clear();
    Prepare(Module->quKasseBtDr, 2001, 8);
    auto *texts = new TfrmTextSummenRep(Window);
    Form = texts;
    std::vector<TPageTexts> pages = Run(texts->Report1);
    ASSERT_EQ(Printer.PageCount(), 1);
    EXPECT_EQ(pages[0].at("RepExpr1"), QStringList{"0,00"});
    // Unlike the sheets of an empty month, the check here is on the booking text: none is printed,
    // only the foot with its zeros.
    EXPECT_EQ(pages[0].count("RepDBText1"), 0u);
    // The first report's window and page have to go before the second report runs, otherwise the
    // page count below would include both.
    Form->Free();
    Printer.Cleanup();
    Prepare(Module->quMWSTSatz, 2001, 8);
    auto *rates = new TfrmMWSTRep(Window);
    Form = rates;
    pages = Run(rates->RepMWSTSatz);
    ASSERT_EQ(Printer.PageCount(), 1);
    // The VAT on payments is the last of the four sums at the foot, and it prints as zero even
    // though no rate line was printed.
    EXPECT_EQ(pages[0].at("RepExpr4"), QStringList{"0,00"});
    EXPECT_EQ(pages[0].count("SumEingang"), 0u);
}

} // namespace
