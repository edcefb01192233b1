// Figures at the edges of what the cash book holds, through every amount, VAT, balance and sheet field of the three
// reports: read back from the texts drawn on the printed pages, each figure must be there whole, and no drawn text
// may run into another.
#include "tests/app/ReportRunFixture.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include "app/reports/KassenbRep.h"
#include "app/reports/MWSTRep.h"
#include "app/reports/TextSummenRep.h"

#include "platform/db/Query.h"
#include "platform/graphics/EmfDecoder.h"
#include "platform/graphics/EmfReader.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace apptest;

namespace {

struct TFigureCase
{
    const char *name;
    // As SQL writes them: the amount of a receipt and of a payment, the VAT each contains, the balance after the
    // receipt (the payment's balance is its negative) and the sheet both are on.
    const char *amount, *vat, *balance;
    int sheet;
};

const TFigureCase kFigureCases[] = {
    {"nothing", "0", "0", "0", 1},
    {"the smallest figures with a digit before the comma", "9.99", "9.99", "9.99", 9},
    {"the largest amount typed, on sheet 123", "9999999999", "1379310.34", "9999999999", 123},
    {"a balance of ten million below zero", "10000000", "1379310.34", "-10000000", 100},
    {"a balance of -88.888.003,85", "88888003.85", "160000", "-88888003.85", 4711},
    {"the largest figure of the reports, on the last sheet", "99999999999.99", "99999999999.99", "99999999999.99",
     32767},
};

// The sheet's opening and closing balances at the bounds of a running balance, and beyond: nothing is booked in the
// month, so the sheet opens with the case's balance and closes with its negative.
struct TBalanceCase
{
    const char *name;
    const char *balance;
    // Within the bound a balance fits its place in the font of its caption; beyond it, it may be set smaller.
    bool withinBound;
};

const TBalanceCase kBalanceCases[] = {
    {"the largest balance", "99999999999.99", true},
    {"the lowest balance", "-99999999999.99", true},
    {"a balance of -88.888.888.888,88", "-88888888888.88", true},
    {"fourteen digits before the comma, beyond the bound", "12345678901234.56", false},
};

// The figure as the reports format it, "#,#0.00".
QString FigureText(const char *value)
{
    return FormatFloat(QStringLiteral("#,#0.00"), StrToFloat(QString::fromLatin1(value).replace(u'.', u',')));
}

QString Negated(const char *value)
{
    const QString text = QString::fromLatin1(value);
    return text.startsWith(u'-') ? text.mid(1) : text == u"0" ? text : QLatin1Char('-') + text;
}

class ReportFigures : public ReportPrintRun
{
protected:
    // September 2003, closed: a receipt on the case's sheet and a payment on the same sheet with the suffix "A",
    // so that the cash book prints two pages and the second carries the first one's balance. Both bear the sheet's
    // number as their receipt number too.
    void WriteMonth(const TFigureCase &c)
    {
        TQuery sql(nullptr);
        sql.SetDatabaseName(QStringLiteral("Kasse"));
        sql.SetSQL({QStringLiteral("DELETE FROM Kasse WHERE KS_Jahr = 2003")});
        sql.ExecSQL();
        const auto insert = [&](int day, const char *text, const QString &in, const QString &out,
                                const QString &balance, const char *suffix) {
            sql.SetSQL({QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, "
                                       "KS_MwstProz, KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, "
                                       "KS_BelegNr, KS_BlattNr, KS_BlattNrErg, KS_Whrg, KS_Tag) VALUES ('2003-09-%1', "
                                       "'%2', %3, %4, 16, %5, %6, 1, 9, 2003, %7, %7, '%8', 'EUR', %1)")
                            .arg(day, 2, 10, QLatin1Char('0'))
                            .arg(QString::fromUtf8(text), in, out, QString::fromLatin1(c.vat), balance)
                            .arg(c.sheet)
                            .arg(QString::fromLatin1(suffix))});
            sql.ExecSQL();
        };
        const QString amount = QString::fromLatin1(c.amount);
        insert(1, "Erlös", amount, QStringLiteral("0"), QString::fromLatin1(c.balance), "");
        insert(2, "Miete", QStringLiteral("0"), amount, Negated(c.balance), "A");
    }

    // The report printed as the program prints without a printer, into a PDF file, and its text as poppler lays it
    // out; with KB_SCREENSHOT_DIR set, also the file and its pages as PNG images to look at.
    QString PrintedText(TReport *report, const QString &name)
    {
        const QString pdf = Dir.filePath(name + QStringLiteral(".pdf"));
        kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, pdf, 0, {}});
        TRepPrinter printer;
        printer.SetDestination(rdPrinter);
        report->SetRepPrinter(&printer);
        report->CreateReport(false);
        report->SetRepPrinter(&Printer);
        if (!qEnvironmentVariableIsEmpty("KB_SCREENSHOT_DIR")) {
            // Beside the pictures of the preview's pages, which carry the plain name.
            const QString printed = name + QStringLiteral("-pdf");
            QFile::remove(kbtest::ScreenshotPath(printed).chopped(4) + QStringLiteral(".pdf"));
            QFile::copy(pdf, kbtest::ScreenshotPath(printed).chopped(4) + QStringLiteral(".pdf"));
            kbtest::RenderPdf(pdf, printed, 100);
        }
        return QString::fromUtf8(
            kbtest::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 30000));
    }

    // Each figure stands in the printed text whole, between blanks or line ends.
    static void ExpectPrintedWhole(const QString &text, const QStringList &figures)
    {
        for (const QString &figure : figures) {
            const QRegularExpression whole(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(figure)),
                                           QRegularExpression::MultilineOption);
            EXPECT_TRUE(whole.match(text).hasMatch()) << figure.toStdString() << " in\n" << text.toStdString();
        }
    }

    // Every text the named controls meant to print on a page is drawn there whole, as one text; no two texts drawn
    // on the page touch; none passes the report's frame on the right.
    void ExpectWholeAndApart(int page, const TPageTexts &logged, const QStringList &controls)
    {
        SCOPED_TRACE(QStringLiteral("page %1").arg(page).toStdString());
        const TTextBoxes drawn = DrawnTextBoxes(page);
        QStringList drawnTexts;
        for (const auto &d : drawn)
            drawnTexts << d.first.trimmed();
        for (const QString &control : controls) {
            const auto at = logged.find(control);
            if (at == logged.end())
                continue;
            for (const QString &figure : at->second) {
                const qsizetype found = drawnTexts.indexOf(figure.trimmed());
                EXPECT_GE(found, 0) << control.toStdString() << " " << figure.toStdString() << " drawn as "
                                    << drawnTexts.join(u'|').toStdString();
                if (found >= 0)
                    drawnTexts[found].clear(); // a second equal figure needs a drawing of its own
            }
        }
        const Integer frameRight = Printer.XPos(100 + 1899.7);
        for (const auto &[text, box] : drawn)
            EXPECT_LE(box.Right, frameRight) << text.toStdString();
        ExpectApart(drawn);
    }

    // The texts drawn on a page with where they were drawn, in drawing order.
    std::vector<TEmfTextOut> DrawnTexts(int page)
    {
        std::vector<TEmfTextOut> texts;
        const std::unique_ptr<TMetafile> metafile = Printer.GetPage(page);
        const TEmfDocument document = TEmfDocument::Parse(metafile->SaveToBytes());
        for (size_t i = 0; i < document.Records().size(); ++i) {
            const emf::RecordView record = document.Record(i);
            if (record.Type() == emf::EMR_EXTTEXTOUTW)
                texts.push_back(emf::ReadText(record));
        }
        return texts;
    }

    QTemporaryDir Dir;
};

TEST_F(ReportFigures, CashBookSheetsPrintEveryFigureAndSheetWhole)
{
    const QStringList controls{"RepLabel10", "RepLabel15", "RepLabel19", "RepLabel20", "repSaldo", "RepDBText1",
                               "RepDBText6", "RepDBText7", "RepDBText8", "RepDBText9", "RepExpr1", "RepExpr2"};
    for (const TFigureCase &c : kFigureCases) {
        SCOPED_TRACE(c.name);
        WriteMonth(c);
        Prepare(Module->quKasseDr, 2003, 9);
        auto *form = new TfrmKabu(Window);
        Form = form;
        const std::vector<TPageTexts> pages = Run(form->Report1);
        SavePages(QStringLiteral("kassenbuch-ziffern-%1").arg(c.sheet));
        ASSERT_EQ(Printer.PageCount(), 2);
        ASSERT_EQ(pages.size(), 2u);
        // The case's figures are the ones printed.
        const QString amount = FigureText(c.amount), vat = FigureText(c.vat), balance = FigureText(c.balance);
        const QString sheet = QString::number(c.sheet);
        EXPECT_EQ(pages[0].at("RepLabel10"), QStringList{sheet});
        EXPECT_EQ(pages[1].at("RepLabel10"), QStringList{sheet});
        EXPECT_EQ(pages[1].at("RepLabel15"), QStringList{"A"});
        EXPECT_EQ(pages[0].at("RepDBText1"), QStringList{sheet});
        EXPECT_EQ(pages[0].at("RepDBText6"), QStringList{amount});
        EXPECT_EQ(pages[1].at("RepDBText7"), QStringList{amount});
        EXPECT_EQ(pages[1].at("RepDBText8"), QStringList{vat});
        EXPECT_EQ(pages[0].at("RepDBText9"), QStringList{balance});
        EXPECT_EQ(pages[1].at("RepDBText9"), QStringList{FigureText(Negated(c.balance).toLatin1().constData())});
        EXPECT_EQ(pages[1].at("repSaldo"), QStringList{balance});
        EXPECT_EQ(pages[1].at("RepExpr1"), QStringList{amount});
        EXPECT_EQ(pages[1].at("RepExpr2"), QStringList{amount});
        for (int page = 1; page <= 2; ++page)
            ExpectWholeAndApart(page, pages[size_t(page - 1)], controls);
        ExpectPrintedWhole(PrintedText(form->Report1, QStringLiteral("kassenbuch-ziffern-%1").arg(c.sheet)),
                           {sheet, amount, vat, balance, FigureText(Negated(c.balance).toLatin1().constData())});
        FreeForm();
    }
}

TEST_F(ReportFigures, CashBookSheetBalancesStandClearOfTheirCaptions)
{
    const QStringList controls{"RepLabel17", "RepLabel18", "RepLabel19", "RepLabel20", "repSaldo", "RepDBText9"};
    // The balances end where they always have: 249 screen pixels (65.88 mm) from the band's left, inside the page's
    // margin of 10 mm.
    const Integer balanceRight = Printer.XPos(100 + 249 * 254.0L / 96);
    int index = 0;
    for (const TBalanceCase &c : kBalanceCases) {
        SCOPED_TRACE(c.name);
        const QString closingValue = Negated(c.balance);
        WriteMonth({c.name, "0", "0", c.balance, 7});
        Prepare(Module->quKasseDr, 2003, 9);
        auto *form = new TfrmKabu(Window);
        Form = form;
        const std::vector<TPageTexts> pages = Run(form->Report1);
        const QString name = QStringLiteral("kassenbuch-bestand-%1").arg(++index);
        SavePages(name);
        ASSERT_EQ(pages.size(), 2u);
        const QString opening = FigureText(c.balance), closing = FigureText(closingValue.toLatin1().constData());
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(QStringLiteral("page %1").arg(page).toStdString());
            const TPageTexts &printed = pages[size_t(page - 1)];
            const std::vector<TEmfTextOut> drawn = DrawnTexts(page);
            // The text reading Text whose line overlaps that of Beside (the same figure stands in the columns too).
            const auto find = [&drawn](const QString &text, const TEmfTextOut *beside) -> const TEmfTextOut * {
                for (const TEmfTextOut &d : drawn)
                    if (d.Text.trimmed() == text &&
                        (!beside || (d.Bounds.Top <= beside->Bounds.Bottom && beside->Bounds.Top <= d.Bounds.Bottom)))
                        return &d;
                return nullptr;
            };
            ASSERT_EQ(printed.at("RepLabel19").size(), 1);
            ASSERT_EQ(printed.at("RepLabel20").size(), 1);
            EXPECT_EQ(printed.at("RepLabel19").front().trimmed(), opening);
            EXPECT_EQ(printed.at("RepLabel20").front().trimmed(), closing);
            for (const auto &[caption, figure] :
                 {std::pair{QStringLiteral("Anfangsbestand:"), opening}, {QStringLiteral("Endbestand:"), closing}}) {
                SCOPED_TRACE(caption.toStdString());
                const TEmfTextOut *captionText = find(caption, nullptr);
                ASSERT_TRUE(captionText);
                const TEmfTextOut *figureText = find(figure, captionText);
                ASSERT_TRUE(figureText) << figure.toStdString() << " beside " << caption.toStdString();
                // A millimetre of paper at least between the caption and its balance.
                EXPECT_GE(figureText->Bounds.Left - captionText->Bounds.Right, Printer.XPos(10) - Printer.XPos(0))
                    << figure.toStdString();
                EXPECT_EQ(figureText->Reference.X, balanceRight);
                if (c.withinBound) {
                    EXPECT_EQ(figureText->Bounds.Bottom - figureText->Bounds.Top,
                              captionText->Bounds.Bottom - captionText->Bounds.Top)
                        << "set smaller than its caption";
                }
            }
            ExpectWholeAndApart(page, printed, controls);
        }
        // The captions too are words of their own: a balance run into one reads "Anfangsbestand:12.345...".
        ExpectPrintedWhole(PrintedText(form->Report1, name), {opening, closing, "Anfangsbestand:", "Endbestand:"});
        FreeForm();
    }
}

TEST_F(ReportFigures, TotalsPerBookingTextPrintEveryFigureWhole)
{
    const QStringList controls{"SumEin", "SumAus", "SumMwst", "RepExpr1", "RepExpr2"};
    TextSummenWaehrung = QStringLiteral("EUR");
    for (const TFigureCase &c : kFigureCases) {
        SCOPED_TRACE(c.name);
        WriteMonth(c);
        Prepare(Module->quKasseBtDr, 2003, 9);
        auto *form = new TfrmTextSummenRep(Window);
        Form = form;
        const std::vector<TPageTexts> pages = Run(form->Report1);
        SavePages(QStringLiteral("textsummen-ziffern-%1").arg(c.sheet));
        ASSERT_EQ(Printer.PageCount(), 1);
        const QString amount = FigureText(c.amount), vat = FigureText(c.vat);
        // "Erlös" before "Miete": the receipt's line, then the payment's.
        EXPECT_EQ(pages[0].at("SumEin"), QStringList({amount, "0,00"}));
        EXPECT_EQ(pages[0].at("SumAus"), QStringList({"0,00", amount}));
        EXPECT_EQ(pages[0].at("SumMwst"), QStringList({vat, vat}));
        EXPECT_EQ(pages[0].at("RepExpr1"), QStringList{amount});
        EXPECT_EQ(pages[0].at("RepExpr2"), QStringList{amount});
        ExpectWholeAndApart(1, pages[0], controls);
        ExpectPrintedWhole(PrintedText(form->Report1, QStringLiteral("textsummen-ziffern-%1").arg(c.sheet)),
                           {amount, vat});
        FreeForm();
    }
}

TEST_F(ReportFigures, TotalsPerVatRatePrintEveryFigureWhole)
{
    const QStringList controls{"RepDBText2", "SumEingang", "MwStEingang", "SumAusgang", "MwStAusgang",
                               "RepExpr1",   "RepExpr2",   "RepExpr3",    "RepExpr4"};
    for (const TFigureCase &c : kFigureCases) {
        SCOPED_TRACE(c.name);
        WriteMonth(c);
        Prepare(Module->quMWSTSatz, 2003, 9);
        auto *form = new TfrmMWSTRep(Window);
        Form = form;
        const std::vector<TPageTexts> pages = Run(form->RepMWSTSatz);
        SavePages(QStringLiteral("mwst-ziffern-%1").arg(c.sheet));
        ASSERT_EQ(Printer.PageCount(), 1);
        const QString amount = FigureText(c.amount);
        EXPECT_EQ(pages[0].at("SumEingang"), QStringList{amount});
        EXPECT_EQ(pages[0].at("SumAusgang"), QStringList{amount});
        EXPECT_EQ(pages[0].at("RepExpr1"), QStringList{amount});
        EXPECT_EQ(pages[0].at("RepExpr3"), QStringList{amount});
        ExpectWholeAndApart(1, pages[0], controls);
        QStringList figures{amount};
        for (const char *vat : {"MwStEingang", "MwStAusgang", "RepExpr2", "RepExpr4"})
            figures << pages[0].at(QString::fromLatin1(vat));
        ExpectPrintedWhole(PrintedText(form->RepMWSTSatz, QStringLiteral("mwst-ziffern-%1").arg(c.sheet)), figures);
        FreeForm();
    }
}

} // namespace
