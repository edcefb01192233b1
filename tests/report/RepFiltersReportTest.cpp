// The export filters owned by a report: the RTF page of the report, the metafile pages of its printer object, and
// a whole report run fed into a filter.
#include "platform/graphics/WmfDevice.h"
#include "report/RepBand.h"
#include "report/RepCustomBand.h"
#include "report/RepPage.h"
#include "report/RepPaper.h"
#include "report/RepPrintable.h"
#include "report/RepPrntr.h"
#include "report/RepUnitBase.h"
#include "report/Report.h"
#include "report/engine/RepCSVFilter.h"
#include "report/engine/RepCommaSeparatedFilter.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepRTFExportFilter.h"
#include "report/engine/RepWMFExportFilter.h"
#include "report/engine/RepWMFFilter.h"
#include "report/engine/RepXLSFilter.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/report/engine/FilterTestSupport.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace repfilters;

// The filter is driven directly and has the report merely as its owner, so the margins, the
// landscape word and the paper word in the header can only have been read through that owner.
TEST_F(RepFilters, RtfTakesThePageGeometryOfItsReport)
{
    TComponent owner(nullptr);
    auto *report = new TReport(&owner);
    report->Page()->SetOrientation(poLandscape);
    report->PrinterSettings()->PaperSize = TRepPaperSize::Letter;
    // Kept to show after the run that the filter leaves the report's unit setting as it found it,
    // whatever units it reads the page in.
    const TRepUnit units = report->Units();
    TRepRTFExportFilter filter(Path(QStringLiteral("r.rtf")));
    filter.SetOwner(report);
    Drive(filter, {{{1000, 300, "x", taRightJustify}}});
    EXPECT_EQ(report->Units(), units);
    QFile file(Path(QStringLiteral("r.rtf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // A4 landscape with the report's margins, in twips; the paper word is the printer settings' (Letter).
    const auto twips = [&](Extended tenthsMm) {
        // An inch is 1440 twips or 254 tenths of a millimetre: a length of 2100 gives 11905.5 and
        // is written as 11906.
        return QByteArray::number(qint64(std::nearbyint(tenthsMm * 1440 / 254)));
    };
    // The conversion above needs page lengths in tenths of a millimetre, so the report is switched
    // to its native units. This has to follow the check of the units, because it changes the very
    // value compared there.
    report->SetUnits(TRepUnit::Native);
    TRepPage *page = report->Page();
    // The prefix stops where the font table opens, so installed fonts play no part. The bytes are
    // compared in order: height before width, then the paper word, the four margins and the
    // landscape word.
    const QByteArray expected = "{\\rtf1\\ansi\\deff0\\deftab720\\paperh" + twips(page->Length()) + "\\paperw" +
                                twips(page->Width()) + "\\psz1\\margl" + twips(page->LeftMargin()) + "\\margr" +
                                twips(page->RightMargin()) + "\\margt" + twips(page->TopMargin()) + "\\margb" +
                                twips(page->BottomMargin()) + "\\landscape{\\fonttbl";
    EXPECT_TRUE(rtf.startsWith(expected)) << rtf.left(200).constData();
    // The stop is measured from the left margin, so the margin is taken off before the one
    // rounding and 20 twips are added after it. With a margin of 100, 5669.29 - 566.93 rounds to
    // 5102 and the stop is 5122.
    const QByteArray tab =
        "\\tqr\\tx" +
        QByteArray::number(qint64(std::nearbyint(1000.0L * 1440 / 254 - page->LeftMargin() * 1440 / 254)) + 20);
    EXPECT_TRUE(rtf.contains(tab)) << tab.constData();
}

// ---- Metafile pages ----

struct RepMetafileFilter : kbtest::PdfPrinterTest
{
    QTemporaryDir Dir;
    TComponent Owner{nullptr};
    // The component above owns the report and deletes it, so the tests never do. It has to be
    // declared first, since this initialiser passes it to the constructor.
    TReport *Report = new TReport(&Owner);

    std::shared_ptr<TRepPrinter> PrinterWithPages(int Pages)
    {
        auto printer = std::make_shared<TRepPrinter>();
        printer->BeginDoc();
        for (int page = 1; page <= Pages; ++page) {
            printer->NewPage();
            // The bar is 300 wider on each page: it ends at 500 on page 1 and at 1100 on page 3.
            // Pages therefore differ in their picture as well as their text, and a mixed-up order
            // shows when bytes are compared.
            printer->Canvas()->Brush().SetColor(clNavy);
            printer->Canvas()->FillRect(
                TRect{printer->XPos(200), printer->YPos(200), printer->XPos(200 + 300 * page), printer->YPos(700)});
            printer->Canvas()->Font().SetName(QStringLiteral("Arial"));
            printer->Canvas()->Font().SetSize(14);
            printer->Canvas()->TextOut(printer->XPos(200), printer->YPos(800),
                                       QStringLiteral("Seite %1: Kassenbuch März, 1.234,56 €").arg(page));
        }
        printer->EndDoc();
        return printer;
    }

    QStringList Export(const QString &FileName, std::shared_ptr<TRepPrinter> Printer)
    {
        TRepWMFFilter component(nullptr); // Windows metafiles, as a new component sets it
        TRepWMFExportFilter filter(FileName);
        filter.SetOwner(Report);
        filter.SetRepPrinter(std::move(Printer));
        // The two driven pages carry no text and their number does not matter: the files come from
        // the pages of the printer object, one file for each.
        Drive(filter, {{}, {}});
        // Hidden files are listed too, so a temporary file left behind would make the comparison
        // with the expected names fail.
        return QDir(QFileInfo(FileName).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(RepMetafileFilter, EveryPageOfThePreviewBecomesAMetafileOfTheChosenKind)
{
    std::shared_ptr<TRepPrinter> printer = PrinterWithPages(3);
    // The reference pages are fetched now because the first round of the loop moves the printer
    // object away. They serve the second round as well, where a new printer draws the same three
    // pages.
    std::vector<std::unique_ptr<TMetafile>> pages;
    for (int page = 1; page <= 3; ++page)
        pages.push_back(printer->GetPage(page));
    TRepWMFFilter component(nullptr);
    for (const bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced ? "enhanced" : "Windows metafile");
        QTemporaryDir dir;
        // The kind is a program-wide setting that a new component resets, so no further component
        // may be made between this call and the run.
        component.SetEnhanced(enhanced);
        // The filter holds the preview's printer object: the caller letting go before the run ends changes nothing.
        TRepWMFExportFilter filter(dir.filePath(QStringLiteral("Report.WMF")));
        filter.SetOwner(Report);
        std::shared_ptr<TRepPrinter> given = enhanced ? std::move(printer) : PrinterWithPages(3);
        // A weak pointer does not keep the printer alive. Once the shared one has been moved on,
        // the object can survive the run only if the filter holds it.
        const std::weak_ptr<TRepPrinter> watch = given;
        filter.SetRepPrinter(std::move(given));
        Drive(filter, {{}, {}});
        EXPECT_FALSE(watch.expired());
        const QString extension = enhanced ? QStringLiteral("emf") : QStringLiteral("wmf");
        QStringList expected;
        // The number is padded to three digits, and the ending follows the chosen kind instead of
        // the name passed in: "Report.WMF" becomes Report001.emf in the first round.
        for (int page = 1; page <= 3; ++page)
            expected << QStringLiteral("Report%1.%2").arg(page, 3, 10, QLatin1Char('0')).arg(extension);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (int page = 1; page <= 3; ++page) {
            const QString name = expected[page - 1];
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const TMetafile &metafile = *pages[size_t(page - 1)];
            // Comparing inside EXPECT_TRUE makes a failure report the page number instead of
            // dumping two binary files.
            EXPECT_TRUE(file.readAll() == (enhanced ? metafile.SaveToBytes() : WindowsMetafileBytes(metafile))) << page;
            // Kept for a look with other programs' metafile readers.
            if (const QString shots = qEnvironmentVariable("KB_SCREENSHOT_DIR"); !shots.isEmpty())
                QFile::copy(dir.filePath(name), QDir(shots).filePath(name));
        }
    }
}

TEST_F(RepMetafileFilter, PageFilesAreNamedFromTheFilesOwnBase)
{
    struct Case
    {
        const char *name;
        const char *file;
        const char *folder;
        QStringList expected;
    };
    // Cutting the whole path at its last dot would turn "mai.2001/Bericht" into "mai". In the
    // second case "Kasse.2001" is the base, the page number 001 follows directly, and then the
    // ending.
    const Case cases[] = {
        {"a dot in the folder name does not cut the path", "Bericht", "mai.2001", {QStringLiteral("Bericht001.wmf")}},
        {"the last dot of the name ends the base", "Kasse.2001.wmf", "x", {QStringLiteral("Kasse.2001001.wmf")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Dir.filePath(QString::fromLatin1(c.folder));
        QDir().mkpath(folder);
        EXPECT_EQ(Export(folder + QLatin1Char('/') + QString::fromLatin1(c.file), PrinterWithPages(1)), c.expected);
    }
    // Without a report as owner nothing is written.
    TRepWMFExportFilter lone(Dir.filePath(QStringLiteral("lone.wmf")));
    lone.SetRepPrinter(PrinterWithPages(1));
    // The filter has a printer with a page but no owner, so the run ends without the file that
    // page would have given.
    Drive(lone, {{}});
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("lone001.wmf"))));
}

// ---- Through a report run ----

// A printable that hands its text to the run's filter at its place, as the report's texts do.
class TExportText : public TRepPrintable
{
public:
    using TRepPrintable::TRepPrintable;
    // Called anew on each print, so one printable in the detail band yields the value of whichever
    // record is current.
    std::function<QString()> Text;
    TAlignment Alignment = taLeftJustify;

    void Print(Integer OffsetX, Integer OffsetY) override
    {
        TRepPrintable::Print(OffsetX, OffsetY);
        // The filter is set only during an export run. The position passed on is the band's offset
        // plus the printable's own place, both in native units.
        if (TRepExportFilter *filter = ParentReport()->ExportFilter())
            filter->TextOut(OffsetX + Size()->NativeLeft(), OffsetY + Size()->NativeTop(), Font(), Color(), Alignment,
                            Text());
    }
};

struct RepFilterRun : kbtest::PdfPrinterTest
{
    QTemporaryDir Dir;
    TComponent Owner{nullptr};
    TReport *Report = new TReport(&Owner);
    std::unique_ptr<TRepPrinter> Printer;

    // A title and 80 bookings of 10 mm each: three A4 pages when the report breaks pages.
    RepFilterRun()
    {
        std::vector<QVariantList> rows;
        // The day cycles through 1 to 28 while the amount keeps growing, so each row is unique: i
        // = 1 gives 02.03.2001 and 10,50, and i = 80 gives 80 % 28 + 1 = 25, thus 25.03.2001 and
        // 800,50.
        for (int i = 1; i <= 80; ++i)
            rows.push_back({QStringLiteral("%1.03.2001").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                            QStringLiteral("%1,50").arg(i * 10)});
        auto *data = new TMemoryDataSet(QStringLiteral("quKasse"),
                                        {TFieldDef{"DATUM", ftString, 10}, TFieldDef{"BETRAG", ftString, 12}}, rows);
        // From here the owner frees the data set. It has to outlive the texts' prints, because
        // their functions hold the bare pointer.
        Owner.InsertComponent(data);
        data->Open();
        Report->SetDataSet(data);
        Text(Band(rbTitle, 20), 0, [] { return QStringLiteral("Kassenbuch"); });
        TRepBand *detail = Band(rbDetail, 10);
        Text(detail, 0, [data] { return data->FieldByName(QStringLiteral("DATUM"))->AsString(); });
        Text(detail, 1400, [data] { return data->FieldByName(QStringLiteral("BETRAG"))->AsString(); })->Alignment =
            taRightJustify;
    }

    TRepBand *Band(TRepBandType Type, Extended Height)
    {
        auto *band = new TRepBand(&Owner);
        band->SetBandType(Type);
        band->SetParent(Report);
        band->Size()->SetHeight(Height);
        return band;
    }

    TExportText *Text(TRepBand *Band, Extended Left, std::function<QString()> Value)
    {
        auto *text = new TExportText(&Owner);
        text->SetParent(Band);
        text->Size()->WriteValues({40, Left, 10, 400});
        text->Text = std::move(Value);
        return text;
    }

    QByteArray Export(TRepExportFilter &Filter)
    {
        Filter.SetOwner(Report);
        // A printer object serves one run.
        Printer = std::make_unique<TRepPrinter>();
        Report->SetRepPrinter(Printer.get());
        Report->SetExportFilter(&Filter);
        Report->SetDrawOutput(false);
        Report->CreateReport(false);
        // The filter belongs to the caller and usually dies before the report, so the report must
        // not keep its address after the run.
        Report->SetExportFilter(nullptr);
        QFile file(Filter.FileName());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(RepFilterRun, AReportRunFeedsEveryPageAndTheSpreadsheetGetsOneSheetWithoutBreaks)
{
    // Making the component sets the program-wide separator to a comma, which the expected lines
    // rely on.
    TRepCSVFilter component(nullptr);
    TRepCommaSeparatedFilter csv(Dir.filePath(QStringLiteral("k.csv")));
    const QList<QByteArray> lines = Export(csv).split('\n');
    // Each page is a block of its own rows: the title and the bookings of the first page, then the rest.
    EXPECT_EQ(lines.count("\"Kassenbuch\",\"\"\r"), 1);
    EXPECT_EQ(lines.count("\"02.03.2001\",\"10,50\"\r"), 1);
    // Splitting after the final line break leaves one empty element, hence the subtraction. What
    // remains is one title and 80 bookings, with no blank line where a page ends.
    EXPECT_EQ(lines.size() - 1, 81);
    EXPECT_GT(Report->PageNumber(), 1);
    EXPECT_TRUE(lines[81 - 1].startsWith("\"25.03.2001\",\"800,50\""));

    // The spreadsheet streams: no page breaks, one block of 81 rows numbered from 0, the amounts as numbers.
    TRepXLSFilter xls(Dir.filePath(QStringLiteral("k.xls")));
    const std::vector<TBiffRecord> records = DecodeBiff(Export(xls));
    EXPECT_EQ(Report->PageNumber(), 1);
    // The words are little-endian: first row 0, row count 0x51 = 81, first column 0, column count
    // 2. The explicit length is needed because the literal contains zero bytes.
    EXPECT_EQ(records[1].Data, QByteArray("\x00\x00\x51\x00\x00\x00\x02\x00\x00\x00", 10));
    const QStringList cells = BiffCells(records);
    EXPECT_EQ(cells.first(), QStringLiteral("0,0=L:Kassenbuch"));
    EXPECT_EQ(cells.last(), QStringLiteral("80,1=N:800.5"));
    // The title fills one cell and each booking two. The empty place beside the title gets no
    // record.
    EXPECT_EQ(cells.size(), 1 + 2 * 80);
}

} // namespace
