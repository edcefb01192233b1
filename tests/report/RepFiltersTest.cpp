// The export filters driven as a report drives them, without a report: golden files of a small two-page export in
// every format, the grid, the spreadsheet records decoded, RTF and text layout, metafile pages and the components.
#include "report/RepFilters.h"

#include "platform/graphics/FontFamilies.h"
#include "platform/graphics/WmfDevice.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "report/RepPrntr.h"
#include "report/Report.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/report/RepPageFixtures.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// One text as a printable hands it to the filter.
struct TItem
{
    // Tenths of a millimetre, the measure in which Drive also states the paper size. Right-aligned
    // texts end at X instead of starting there.
    Extended X, Y;
    // UTF-8 bytes that are not copied here, so the buffer has to live until the run is over.
    // Literals do so by themselves; a computed text needs a named variable.
    const char *Text;
    TAlignment Alignment = taLeftJustify;
    TColor Color = clBlack;
    TFontStyles Style = {};
    // May name a family that the installed font list lacks, as "Unbekannt" does, to see what a
    // filter makes of an unknown font.
    const char *Font = "Arial";
};

using TPage = std::vector<TItem>;

// Drives a filter as a report run does: Start, the end of the not yet begun page 0, then every page.
void Drive(TRepExportFilter &Filter, const std::vector<TPage> &Pages, Integer FontSize = 10)
{
    // This font is separate from the fonts of the items. Its size reaches the filter through
    // Start, and the plain-text layout takes its line height from it, while the items stay at 10
    // points.
    TFont reportFont;
    reportFont.SetName(QStringLiteral("Arial"));
    reportFont.SetSize(FontSize);
    // A4 upright, 210 by 297 mm.
    Filter.Start(2100, 2970, &reportFont);
    Filter.EndPage();
    for (const TPage &page : Pages) {
        Filter.NewPage();
        for (const TItem &item : page) {
            // The font lives for one round of the loop and is passed by address, so a filter that
            // holds texts back until the page ends has to take what it needs from it during
            // TextOut.
            TFont font;
            font.SetName(QString::fromLatin1(item.Font));
            font.SetSize(10);
            font.SetColor(item.Color);
            font.SetStyle(item.Style);
            Filter.TextOut(item.X, item.Y, &font, clWhite, item.Alignment, QString::fromUtf8(item.Text));
        }
        Filter.EndPage();
    }
    // Reached only when no earlier call has thrown. After a failure the filter is destroyed
    // unfinished, and its destructor has to clear up.
    Filter.Finish();
}

// A cash-book page and a second one: German numbers, a date, a quote, braces, a backslash, umlauts, "€" and
// characters the code page does not hold.
const std::vector<TPage> &TwoPages()
{
    // Built once and handed out by reference. The last item of page two lies to the left of the
    // two before it, so a filter that wrote texts in order of arrival would put the cells of that
    // row in the wrong columns.
    static const std::vector<TPage> pages = {
        {
            {200, 300, "Kassenbuch März 2001", taLeftJustify, clBlack, {fsBold}},
            {200, 400, "Datum"},
            {600, 400, "Buchungstext"},
            {1500, 400, "Betrag", taRightJustify},
            {200, 450, "01.03.2001"},
            {600, 450, "Büro \"Schmidt\" {Miete}"},
            {1500, 450, "1.234,56", taRightJustify},
            {200, 500, "02.03.2001"},
            {600, 500, "Porto 5 €", taLeftJustify, clSilver, {fsItalic}, "Times New Roman"},
            {1500, 500, "-12,50", taRightJustify, clRed},
        },
        {
            {200, 300, "Seite 2"},
            {600, 450, "Übertrag C:\\Kasse"},
            {1500, 450, "1.000.000,00", taRightJustify},
            {200, 450, "Łódź", taLeftJustify, clBlack, {fsUnderline}, "Unbekannt"},
        },
    };
    return pages;
}

// The fonts a machine reports, fixed: each family once per character set, as the system gives them.
std::shared_ptr<IFontFamilyService> FixedFonts()
{
    // In the RTF font table 0x12 comes out as \froman, 0x22 as \fswiss and 0x31 as \fmodern. The
    // repeated "Times New Roman" has to collapse into one entry, while "Arial" and "arial" differ
    // in case and both stay.
    return std::make_shared<TFixedFontFamilies>(std::vector<TFontFamily>{
        {QStringLiteral("Times New Roman"), 0x12},
        {QStringLiteral("Times New Roman"), 0x12},
        {QStringLiteral("Arial"), 0x22},
        {QStringLiteral("Courier New"), 0x31},
        {QStringLiteral("arial"), 0x22},
    });
}

struct RepFilters : ::testing::Test
{
    QTemporaryDir Dir;
    // Installing returns the service that was active before. As a member initialiser this runs
    // before the test body, so every filter made there sees the fixed list.
    std::shared_ptr<IFontFamilyService> PreviousFonts = InstallFontFamilies(FixedFonts());
    // The font service is program-wide; without putting the previous one back, later tests would
    // go on using the fixed list.
    ~RepFilters() override { InstallFontFamilies(PreviousFonts); }

    QString Path(const QString &Name) const { return Dir.filePath(Name); }

    // Runs a filter of type T over the pages and returns the finished file. Each call uses the
    // same name, so a later export replaces the earlier one and only the returned bytes last.
    template <class T> QByteArray Export(const std::vector<TPage> &Pages, Integer FontSize = 10)
    {
        const QString name = Path(QStringLiteral("export"));
        T filter(name);
        Drive(filter, Pages, FontSize);
        // Finish has to end the export by itself. The file is read below while the filter object
        // still exists, so nothing may be left for its destructor to write.
        EXPECT_FALSE(filter.Active());
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

// ---- Spreadsheet records ----

struct TBiffRecord
{
    Word Code = 0;
    QByteArray Data;
    // Reads two bytes with the low one first, whatever the machine's own order: 51 00 is 81.
    Word U16(int At) const { return qFromLittleEndian<quint16>(Data.constData() + At); }
};

// Splits the file into records and checks that they fill it exactly.
std::vector<TBiffRecord> DecodeBiff(const QByteArray &Bytes)
{
    std::vector<TBiffRecord> records;
    qsizetype at = 0;
    // A record is a two-byte code, a two-byte length and that many bytes of data. Even an empty
    // record moves on by four, so the loop ends; a remainder of one to three bytes is no header
    // and is caught by the final check.
    while (at + 4 <= Bytes.size()) {
        const Word code = qFromLittleEndian<quint16>(Bytes.constData() + at);
        const Word length = qFromLittleEndian<quint16>(Bytes.constData() + at + 2);
        // The check does not stop the loop. An overlong record is cut short by mid, the position
        // then lies past the end, and the last check fails as well.
        EXPECT_LE(at + 4 + length, Bytes.size()) << "record " << code << " runs past the end";
        records.push_back({code, Bytes.mid(at + 4, length)});
        at += 4 + length;
    }
    EXPECT_EQ(at, Bytes.size());
    return records;
}

// The cells as a reader sees them: "row,col=N:value" or "row,col=L:text".
QStringList BiffCells(const std::vector<TBiffRecord> &Records)
{
    QStringList cells;
    for (const TBiffRecord &r : Records) {
        const QString at = QStringLiteral("%1,%2=").arg(r.U16(0)).arg(r.U16(2));
        // A number takes 15 bytes: row and column with two each, three attribute bytes that must
        // be zero, and the value as an eight-byte double.
        if (r.Code == 0x0003) {
            EXPECT_EQ(r.Data.size(), 15);
            EXPECT_EQ(r.Data.mid(4, 3), QByteArray(3, '\0'));
            double value;
            // The value starts at offset 7, which is not aligned for a double, so its bytes are
            // copied instead of being read through a cast pointer.
            std::memcpy(&value, r.Data.constData() + 7, 8);
            // Fifteen digits keep 1000000 out of exponent notation and print 1234.56 without the
            // binary remainder.
            cells << at + QStringLiteral("N:") + QString::number(value, 'g', 15);
        } else if (r.Code == 0x0004) {
            // The length byte follows the seven bytes of position and attributes. The cast keeps
            // lengths above 127 from turning negative where char is signed.
            const int length = Byte(r.Data[7]);
            EXPECT_EQ(r.Data.size(), 8 + length);
            cells << at + QStringLiteral("L:") + DecodeWindows1252(r.Data.mid(8, length));
        }
    }
    return cells;
}

TEST_F(RepFilters, TwoPagesInEveryFormatGiveTheGoldenBytes)
{
    // Its constructor sets the separator for the whole program to a comma, so the golden CSV file
    // does not depend on which test ran before.
    TRepCSVFilter csvComponent(nullptr);
    struct Case
    {
        const char *golden;
        // Kept as a function so that the export runs inside the loop, where a failure is reported
        // with the name of its golden file.
        std::function<QByteArray()> run;
    };
    const Case cases[] = {
        {"report/filters/two-pages.csv", [&] { return Export<TRepCommaSeparatedFilter>(TwoPages()); }},
        {"report/filters/two-pages.xls", [&] { return Export<TRepXLSFilter>(TwoPages()); }},
        {"report/filters/two-pages.rtf", [&] { return Export<TRepRTFExportFilter>(TwoPages()); }},
        {"report/filters/two-pages.txt", [&] { return Export<TRepAsciiExportFilter>(TwoPages()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        reppages::ExpectGolden(c.run(), QString::fromLatin1(c.golden));
    }
}

TEST_F(RepFilters, CommaSeparatedTextIsTheGridOfEachPage)
{
    // Stays alive through the test because its separator is changed and read again further down.
    // Until then the comma set by its constructor applies.
    TRepCSVFilter component(nullptr);
    // Two pages: rows and columns are counted per page; a quote is doubled; "€" and umlauts are the code page's
    // bytes, "Ł" and "ź" become "?".
    EXPECT_EQ(Export<TRepCommaSeparatedFilter>(TwoPages()),
              QByteArray("\"Kassenbuch M\xE4rz 2001\",\"\",\"\"\r\n"
                         "\"Datum\",\"Buchungstext\",\"Betrag\"\r\n"
                         "\"01.03.2001\",\"B\xFCro \"\"Schmidt\"\" {Miete}\",\"1.234,56\"\r\n"
                         "\"02.03.2001\",\"Porto 5 \x80\",\"-12,50\"\r\n"
                         "\"Seite 2\",\"\",\"\"\r\n"
                         "\"?\xF3"
                         "d?\",\"\xDC"
                         "bertrag C:\\Kasse\",\"1.000.000,00\"\r\n"));

    struct Case
    {
        const char *name;
        std::vector<TPage> pages;
        QByteArray expected;
    };
    // In the first case 100.0 and 100.04 fall into one column and 250.0 opens a second, so the row
    // of "a" gets an empty cell at its end. In the second case the texts lie 0.2 and 0.3 apart,
    // which is still one cell, and "second" is dropped.
    const Case cases[] = {
        {"positions within 0.1 mm share a column",
         {{{100.0, 10, "a"}, {100.04, 20, "b"}, {250.0, 20, "c"}}},
         "\"a\",\"\"\r\n\"b\",\"c\"\r\n"},
        {"the first text of a cell is the cell's", {{{100, 10, "first"}, {100.2, 10.3, "second"}}}, "\"first\"\r\n"},
        {"a page without texts writes nothing", {{}, {{5, 5, "x"}}}, "\"x\"\r\n"},
        {"negative positions are in no cell", {{{-5, 10, "off"}, {50, 10, "on"}}}, "\"on\"\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Export<TRepCommaSeparatedFilter>(c.pages), c.expected);
    }

    // The separator is program-wide: set on one component, it holds until another is made.
    TRepCSVFilter other(nullptr);
    component.SetSeparator(QLatin1Char(';'));
    // Set through one component and read through another: neither has a separator of its own.
    EXPECT_EQ(other.Separator(), QLatin1Char(';'));
    EXPECT_EQ(Export<TRepCommaSeparatedFilter>({{{1, 1, "a"}, {9, 1, "b"}}}), "\"a\";\"b\"\r\n");
    // The mere construction resets the shared separator, which the next line reads through the
    // first component.
    TRepCSVFilter third(nullptr);
    EXPECT_EQ(component.Separator(), QLatin1Char(','));
}

TEST_F(RepFilters, SpreadsheetRecordsContinueAcrossPagesAndStateTheSheetSize)
{
    const std::vector<TBiffRecord> records = DecodeBiff(Export<TRepXLSFilter>(TwoPages()));
    // A fatal check, because the lines below index the second record and take the last one:
    // beginning, size and end have to be there.
    ASSERT_GE(records.size(), 3u);
    // Beginning of a worksheet, the real size (6 rows over both pages, 3 columns), the cells, the end.
    EXPECT_EQ(records.front().Code, 0x0809);
    EXPECT_EQ(records.front().Data, QByteArray("\x00\x00\x10\x00\x00\x00", 6));
    EXPECT_EQ(records[1].Code, 0x0200);
    // Row count 6 stands at offset 2 and column count 3 at offset 6. The record comes before the
    // cells although the number of rows is known only after the last page.
    EXPECT_EQ(records[1].Data, QByteArray("\x00\x00\x06\x00\x00\x00\x03\x00\x00\x00", 10));
    EXPECT_EQ(records.back().Code, 0x000A);
    EXPECT_TRUE(records.back().Data.isEmpty());
    // Page two goes on with row 4, where the CSV export starts a new grid. German amounts become
    // numbers, "1.234,56" giving 1234.56, while dates and "Porto 5 €" stay labels. Empty places in
    // the grid have no record.
    EXPECT_EQ(BiffCells(records), QStringList({
                                      QStringLiteral("0,0=L:Kassenbuch März 2001"),
                                      QStringLiteral("1,0=L:Datum"),
                                      QStringLiteral("1,1=L:Buchungstext"),
                                      QStringLiteral("1,2=L:Betrag"),
                                      QStringLiteral("2,0=L:01.03.2001"),
                                      QStringLiteral("2,1=L:Büro \"Schmidt\" {Miete}"),
                                      QStringLiteral("2,2=N:1234.56"),
                                      QStringLiteral("3,0=L:02.03.2001"),
                                      QStringLiteral("3,1=L:Porto 5 €"),
                                      QStringLiteral("3,2=N:-12.5"),
                                      QStringLiteral("4,0=L:Seite 2"),
                                      QStringLiteral("5,0=L:?ód?"),
                                      QStringLiteral("5,1=L:Übertrag C:\\Kasse"),
                                      QStringLiteral("5,2=N:1000000"),
                                  }));

    // A label is cut to 255 characters; "ABC" stays a label; the Streaming flag makes the report skip page breaks.
    const QString longText(300, QLatin1Char('x'));
    // A named variable, because the item keeps a bare pointer to these bytes; a temporary would be
    // gone before the filter reads the text.
    const QByteArray utf8 = longText.toUtf8();
    const std::vector<TBiffRecord> longRecords =
        DecodeBiff(Export<TRepXLSFilter>({{{10, 10, utf8.constData()}, {20, 10, "ABC"}}}));
    // Beginning, size, two labels and end.
    ASSERT_EQ(longRecords.size(), 5u);
    // Eight bytes stand before the text of a label, so 255 characters give 263. The length is held
    // in a single byte, which is why a label cannot be longer.
    EXPECT_EQ(longRecords[2].Data.size(), 263);
    EXPECT_EQ(BiffCells(longRecords).last(), QStringLiteral("0,1=L:ABC"));
    // These filters are made just to be asked for the flag and are never started.
    EXPECT_TRUE(TRepXLSFilter(QString()).Streaming());
    EXPECT_FALSE(TRepCommaSeparatedFilter(QString()).Streaming());
}

TEST_F(RepFilters, MoreRowsThanTheSpreadsheetHoldsEndTheExportAndKeepTheOldFile)
{
    // An earlier export under the same name, which a failing run must leave untouched.
    const QString name = Path(QStringLiteral("old.xls"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old export");
    }
    // Three pages of 30,000 rows each: the third would go past row 65,535.
    TPage page;
    // Each text has a Y of its own, one unit below the last, so each makes a row. Two pages give
    // 60,000 rows and still fit; the third would bring 90,000, so the failure comes after much has
    // already been exported.
    for (int row = 0; row < 30000; ++row)
        page.push_back({10, Extended(row), "r"});
    try {
        // Made inside the try block, so it is destroyed while the exception passes through and its
        // clean-up is done before the folder is examined.
        TRepXLSFilter filter(name);
        Drive(filter, {page, page, page});
        FAIL() << "no exception";
    } catch (const ERepError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Der Bericht hat mehr Zeilen, als ein Tabellenblatt aufnehmen kann (65536)."));
    }
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old export"));
    // Hidden files count as well: neither the half-written export nor a temporary file may remain
    // beside the old one.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("old.xls")}));
}

TEST_F(RepFilters, RtfHeaderTablesPagesTabsAndEscapes)
{
    // Split at the line feed, so each line compared below still ends in its carriage return.
    const QByteArray rtf = Export<TRepRTFExportFilter>(TwoPages());
    const QList<QByteArray> lines = rtf.split('\n');
    // Without a report: margins of half an inch, no paper size. The font table is sorted and each family once.
    EXPECT_EQ(lines[0], "{\\rtf1\\ansi\\deff0\\deftab720\\margl720\\margr720\\margt720\\margb720"
                        "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss arial;}{\\f2\\fmodern Courier New;}"
                        "{\\f3\\froman Times New Roman;}}\r");
    // Colours are numbered from 0 in this order. Silver, 192 in all three parts, stands at 8 and
    // again at 15, and the check further down expects the later number. Red occurs once, at 9.
    EXPECT_EQ(lines[1], "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
                        "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
                        "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
                        "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red255\\green255\\blue0;"
                        "\\red0\\green0\\blue255;\\red255\\green0\\blue255;\\red0\\green255\\blue255;"
                        "\\red192\\green192\\blue192;\\red128\\green128\\blue128;\\red255\\green255\\blue255;}\r");
    EXPECT_EQ(lines[2], "\\deflang1033\r");
    EXPECT_TRUE(rtf.endsWith("\\par }\r\n"));
    // Two pages need one break between them. The not yet begun page that Drive ends first must not
    // add another.
    EXPECT_EQ(rtf.count("{\\page }\r\n"), 1);
    // Silver gets colour 15, red 9, black none; the unknown font no "\f"; braces and backslash escaped; "€" is
    // 0x80 of the code page, "Ł" no character of it.
    EXPECT_TRUE(rtf.contains("\\tab\\plain\\f3\\fs20\\i\\cf15  Porto 5 \\'80")) << rtf.constData();
    // Font sizes are given in half points, so 10 points are written as \fs20. A black item has no
    // \cf word, as the date below shows.
    EXPECT_TRUE(rtf.contains("\\tab\\plain\\f0\\fs20\\cf9  -12,50"));
    EXPECT_TRUE(rtf.contains("\\tab\\plain\\f0\\fs20 01.03.2001"));
    EXPECT_TRUE(rtf.contains("B\\'fcro \"Schmidt\" \\{Miete\\}"));
    // Underlined text in an unknown font. The two letters outside the code page are written by
    // their Unicode numbers, each followed by "?" for readers that cannot show them; "ó" is in the
    // code page and gets its byte.
    EXPECT_TRUE(rtf.contains("\\tab\\plain\\fs20\\ul \\u321?\\'f3d\\u378?"));
    EXPECT_TRUE(rtf.contains("\\'dcbertrag C:\\\\Kasse"));
    // A right-aligned item at X = 1500: tab stop Round(1500 * 1440 / 254 - 720) + 20.
    EXPECT_TRUE(rtf.contains("\\tqr\\tx7804"));
    // The emoji lies beyond 16 bits and is written as its two surrogates, each as a signed number:
    // 0xD83D is 55357 - 65536 = -10179, and 0xDE00 is 56832 - 65536 = -8704.
    EXPECT_EQ(RepRTFText(QString::fromUtf8("a\\b{c}ä€😀")), QByteArray("a\\\\b\\{c\\}\\'e4\\'80\\u-10179?\\u-8704?"));
}

TEST_F(RepFilters, RtfTakesThePageGeometryOfItsReport)
{
    TComponent owner(nullptr);
    auto *report = new TReport(&owner);
    report->Page()->SetOrientation(poLandscape);
    // Differs from the page's own A4 on purpose of the check: the paper word must follow this
    // setting while height and width follow the page.
    report->PrinterSettings()->PaperSize = TRepPaperSize::Letter;
    const TRepUnit units = report->Units();
    TRepRTFExportFilter filter(Path(QStringLiteral("r.rtf")));
    filter.SetOwner(report);
    Drive(filter, {{{1000, 300, "x", taRightJustify}}});
    // Has to stand before the switch to native units below, which would make the comparison
    // meaningless.
    EXPECT_EQ(report->Units(), units);
    QFile file(Path(QStringLiteral("r.rtf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // A4 landscape with the report's margins, in twips; the paper word is the printer settings' (Letter).
    const auto twips = [&](Extended tenthsMm) {
        // A height of 2970 is 16837.8 twips and is written as 16838.
        return QByteArray::number(qint64(std::nearbyint(tenthsMm * 1440 / 254)));
    };
    report->SetUnits(TRepUnit::Native);
    TRepPage *page = report->Page();
    const QByteArray expected = "{\\rtf1\\ansi\\deff0\\deftab720\\paperh" + twips(page->Length()) + "\\paperw" +
                                twips(page->Width()) + "\\psz1\\margl" + twips(page->LeftMargin()) + "\\margr" +
                                twips(page->RightMargin()) + "\\margt" + twips(page->TopMargin()) + "\\margb" +
                                twips(page->BottomMargin()) + "\\landscape{\\fonttbl";
    EXPECT_TRUE(rtf.startsWith(expected)) << rtf.left(200).constData();
    // The left margin is subtracted because tab stops count from it. The difference is rounded
    // once, as rounding both parts separately could be one twip off.
    const QByteArray tab =
        "\\tqr\\tx" +
        QByteArray::number(qint64(std::nearbyint(1000.0L * 1440 / 254 - page->LeftMargin() * 1440 / 254)) + 20);
    EXPECT_TRUE(rtf.contains(tab)) << tab.constData();
}

TEST_F(RepFilters, PlainTextLaysTextsOnACharacterGrid)
{
    struct Case
    {
        const char *name;
        std::vector<TPage> pages;
        QByteArray expected;
    };
    // 10-point font: 35.28 (0.1 mm) per line, a column 35.28 / 1.7.
    const Case cases[] = {
        {"X = 352.8 is column 17", {{{352.8, 0, "x"}}}, QByteArray(16, ' ') + "x\r\n"},
        {"rows 3 and 7 give a block of two lines",
         {{{0, 3 * 35.28, "three"}, {0, 7 * 35.28, "seven"}}},
         "three\r\nseven\r\n"},
        {"right-aligned text ends at its position",
         {{{352.8, 0, "abc", taRightJustify}}},
         QByteArray(13, ' ') + "abc\r\n"},
        {"later text overwrites earlier", {{{0, 0, "Hello World"}, {124.5, 0, "Kasse"}}}, "HelloKassed\r\n"},
        {"pages follow one another", {{{0, 0, "eins"}}, {{0, 0, "zwei"}}}, "eins\r\nzwei\r\n"},
        {"text beyond the paper is dropped", {{{0, 3000, "unten"}, {0, -40, "oben"}}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Export<TRepAsciiExportFilter>(c.pages), c.expected);
    }
    // Every line of a page is written: with a 4-point font an A4 page has 211 lines, 200 were the old limit.
    TPage tall;
    // At 4 points a line is 4 * 254 / 72 = 14.11 units high, and 2970 / 14.11 = 210.5. Rows 0 to
    // 210 therefore start on the paper, the last one at 2963.3.
    for (int row = 0; row < 211; ++row)
        tall.push_back({0, row * 4 * 254.0L / 72, "z"});
    EXPECT_EQ(Export<TRepAsciiExportFilter>({tall}, 4).count("z\r\n"), 211);
}

TEST_F(RepFilters, AFailingFileEndsTheExportAndKeepsTheOldFile)
{
    TRepCSVFilter component(nullptr);
    struct Case
    {
        const char *name;
        TFileOperation operation;
        int failingCall; // the n-th call of that operation fails
    };
    // One fault for each stage: before anything is written, in the middle of the output, and when
    // the complete new file is to replace the old one.
    const Case faults[] = {
        {"the file cannot be made", TFileOperation::Create, 1},
        {"the disk fills on the third write", TFileOperation::Write, 3},
        {"the finished file cannot take the old one's place", TFileOperation::Rename, 1},
    };
    // Functions instead of filters, because each fault needs a fresh filter of each kind.
    const std::vector<std::function<std::unique_ptr<TRepExportFilter>(const QString &)>> filters = {
        [](const QString &n) { return std::make_unique<TRepCommaSeparatedFilter>(n); },
        [](const QString &n) { return std::make_unique<TRepXLSFilter>(n); },
        [](const QString &n) { return std::make_unique<TRepRTFExportFilter>(n); },
        [](const QString &n) { return std::make_unique<TRepAsciiExportFilter>(n); },
    };
    const QString name = Path(QStringLiteral("bericht.exp"));
    for (const Case &c : faults)
        for (const auto &make : filters) {
            std::unique_ptr<TRepExportFilter> filter = make(name);
            SCOPED_TRACE(std::string(c.name) + " / " + filter->FilterName().toStdString());
            {
                QFile old(name);
                // The inner block closes the file before the export begins, so its content is on
                // disk under the name the filter is to replace.
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old export");
            }
            int calls = 0;
            // Only calls of the chosen operation are counted, because && skips the counter for
            // others. For the write fault the first two writes return 0 and go through, the third
            // returns ENOSPC, and later ones succeed again.
            const TFileFaultInjector previous = InstallFileFaults([&](TFileOperation operation, const QString &) {
                return operation == c.operation && ++calls == c.failingCall ? ENOSPC : 0;
            });
            EXPECT_THROW(Drive(*filter, TwoPages()), Exception);
            // Destroyed while the injector is still installed and before the folder is listed, so
            // the clean-up after the failure is part of what is checked.
            filter.reset();
            // The injector refers to the local counter and to the current case, so it must be gone
            // before this round of the loop ends.
            InstallFileFaults(previous);
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("old export"));
            EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList({QStringLiteral("bericht.exp")}));
        }
}

// ---- Metafile pages ----

struct RepMetafileFilter : kbtest::PdfPrinterTest
{
    QTemporaryDir Dir;
    TComponent Owner{nullptr};
    // Freed by its owner, which is why the fixture has no destructor. A metafile filter needs a
    // report as owner before it writes pages.
    TReport *Report = new TReport(&Owner);

    std::shared_ptr<TRepPrinter> PrinterWithPages(int Pages)
    {
        auto printer = std::make_shared<TRepPrinter>();
        printer->BeginDoc();
        for (int page = 1; page <= Pages; ++page) {
            // Called before the first drawing too: the first call after BeginDoc gives page 1, so
            // three rounds make three pages.
            printer->NewPage();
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
        // The setting made by this constructor is program-wide, so the component need not be
        // connected to the filter; it just has to be made before the run.
        TRepWMFFilter component(nullptr); // Windows metafiles, as a new component sets it
        TRepWMFExportFilter filter(FileName);
        filter.SetOwner(Report);
        filter.SetRepPrinter(std::move(Printer));
        Drive(filter, {{}, {}});
        return QDir(QFileInfo(FileName).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(RepMetafileFilter, EveryPageOfThePreviewBecomesAMetafileOfTheChosenKind)
{
    std::shared_ptr<TRepPrinter> printer = PrinterWithPages(3);
    // Copies of the expected pages, taken while the test still has its printer object; after the
    // first round that pointer is empty.
    std::vector<std::unique_ptr<TMetafile>> pages;
    for (int page = 1; page <= 3; ++page)
        pages.push_back(printer->GetPage(page));
    TRepWMFFilter component(nullptr);
    for (const bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced ? "enhanced" : "Windows metafile");
        QTemporaryDir dir;
        component.SetEnhanced(enhanced);
        // The filter holds the preview's printer object: the caller letting go before the run ends changes nothing.
        TRepWMFExportFilter filter(dir.filePath(QStringLiteral("Report.WMF")));
        filter.SetOwner(Report);
        // The original printer can be given away once. The second round draws a new one, whose
        // pages must equal those fetched above.
        std::shared_ptr<TRepPrinter> given = enhanced ? std::move(printer) : PrinterWithPages(3);
        const std::weak_ptr<TRepPrinter> watch = given;
        filter.SetRepPrinter(std::move(given));
        Drive(filter, {{}, {}});
        // The test has moved its own shared pointer into the filter, so an expired watch would
        // mean that the filter had let go of the printer.
        EXPECT_FALSE(watch.expired());
        const QString extension = enhanced ? QStringLiteral("emf") : QStringLiteral("wmf");
        QStringList expected;
        for (int page = 1; page <= 3; ++page)
            expected << QStringLiteral("Report%1.%2").arg(page, 3, 10, QLatin1Char('0')).arg(extension);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (int page = 1; page <= 3; ++page) {
            const QString name = expected[page - 1];
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const TMetafile &metafile = *pages[size_t(page - 1)];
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
    const Case cases[] = {
        {"a dot in the folder name does not cut the path", "Bericht", "mai.2001", {QStringLiteral("Bericht001.wmf")}},
        {"the last dot of the name ends the base", "Kasse.2001.wmf", "x", {QStringLiteral("Kasse.2001001.wmf")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Dir.filePath(QString::fromLatin1(c.folder));
        // The folder is made before the export. Each case has its own, so the listing shows the
        // files of that case alone.
        QDir().mkpath(folder);
        EXPECT_EQ(Export(folder + QLatin1Char('/') + QString::fromLatin1(c.file), PrinterWithPages(1)), c.expected);
    }
    // Without a report as owner nothing is written.
    TRepWMFExportFilter lone(Dir.filePath(QStringLiteral("lone.wmf")));
    // The printer alone is not enough: SetOwner is left out here, unlike in Export.
    lone.SetRepPrinter(PrinterWithPages(1));
    Drive(lone, {{}});
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("lone001.wmf"))));
}

// ---- Through a report run ----

// A printable that hands its text to the run's filter at its place, as the report's texts do.
class TExportText : public TRepPrintable
{
public:
    using TRepPrintable::TRepPrintable;
    // Evaluated during printing, when the data set stands on the record being printed.
    std::function<QString()> Text;
    TAlignment Alignment = taLeftJustify;

    void Print(Integer OffsetX, Integer OffsetY) override
    {
        // The inherited printing comes first and happens with or without a filter; handing the
        // text to the filter is an addition to it.
        TRepPrintable::Print(OffsetX, OffsetY);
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
    // Held by the fixture because the report receives only the bare pointer and uses it for the
    // whole run.
    std::unique_ptr<TRepPrinter> Printer;

    // A title and 80 bookings of 10 mm each: three A4 pages when the report breaks pages.
    RepFilterRun()
    {
        std::vector<QVariantList> rows;
        for (int i = 1; i <= 80; ++i)
            rows.push_back({QStringLiteral("%1.03.2001").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                            QStringLiteral("%1,50").arg(i * 10)});
        auto *data = new TMemoryDataSet(QStringLiteral("quKasse"),
                                        {TFieldDef{"DATUM", ftString, 10}, TFieldDef{"BETRAG", ftString, 12}}, rows);
        // Hands the data set to the owner, which keeps it alive for the functions below that
        // captured its address.
        Owner.InsertComponent(data);
        data->Open();
        Report->SetDataSet(data);
        Text(Band(rbTitle, 20), 0, [] { return QStringLiteral("Kassenbuch"); });
        TRepBand *detail = Band(rbDetail, 10);
        Text(detail, 0, [data] { return data->FieldByName(QStringLiteral("DATUM"))->AsString(); });
        // At Left 1400 the amounts form a second column. The title and the dates share Left 0, so
        // the title falls into the date column.
        Text(detail, 1400, [data] { return data->FieldByName(QStringLiteral("BETRAG"))->AsString(); })->Alignment =
            taRightJustify;
    }

    // The owner decides how long a band lives, the parent decides where it belongs: without the
    // parent the report would not print it.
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

    // Runs the whole report into the filter and returns the file. It can be called again on the
    // same report, as the test below does with two formats.
    QByteArray Export(TRepExportFilter &Filter)
    {
        Filter.SetOwner(Report);
        // A printer object serves one run.
        Printer = std::make_unique<TRepPrinter>();
        Report->SetRepPrinter(Printer.get());
        Report->SetExportFilter(&Filter);
        Report->SetDrawOutput(false);
        Report->CreateReport(false);
        // Taken out again because the filter is a local object of the test and the report lives
        // on.
        Report->SetExportFilter(nullptr);
        QFile file(Filter.FileName());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(RepFilterRun, AReportRunFeedsEveryPageAndTheSpreadsheetGetsOneSheetWithoutBreaks)
{
    // Sets the comma for the run below, whatever separator an earlier test left.
    TRepCSVFilter component(nullptr);
    TRepCommaSeparatedFilter csv(Dir.filePath(QStringLiteral("k.csv")));
    const QList<QByteArray> lines = Export(csv).split('\n');
    // Each page is a block of its own rows: the title and the bookings of the first page, then the rest.
    EXPECT_EQ(lines.count("\"Kassenbuch\",\"\"\r"), 1);
    // The date alone appears three times, for bookings 1, 29 and 57; together with the amount the
    // row is unique.
    EXPECT_EQ(lines.count("\"02.03.2001\",\"10,50\"\r"), 1);
    EXPECT_EQ(lines.size() - 1, 81);
    EXPECT_GT(Report->PageNumber(), 1);
    // The last row is booking 80: day 80 % 28 + 1 = 25 and amount 800,50. Finding it at index 80
    // shows that no page break added or lost a line.
    EXPECT_TRUE(lines[81 - 1].startsWith("\"25.03.2001\",\"800,50\""));

    // The spreadsheet streams: no page breaks, one block of 81 rows numbered from 0, the amounts as numbers.
    TRepXLSFilter xls(Dir.filePath(QStringLiteral("k.xls")));
    const std::vector<TBiffRecord> records = DecodeBiff(Export(xls));
    // The same report broke into pages for the CSV filter. It stays on page 1 now because this
    // filter declares itself streaming.
    EXPECT_EQ(Report->PageNumber(), 1);
    EXPECT_EQ(records[1].Data, QByteArray("\x00\x00\x51\x00\x00\x00\x02\x00\x00\x00", 10));
    const QStringList cells = BiffCells(records);
    EXPECT_EQ(cells.first(), QStringLiteral("0,0=L:Kassenbuch"));
    // Row 80 is the last of 81 counted from 0, and "800,50" has been read with its decimal comma.
    EXPECT_EQ(cells.last(), QStringLiteral("80,1=N:800.5"));
    EXPECT_EQ(cells.size(), 1 + 2 * 80);
}

// ---- Components ----

TEST(RepFilterComponents, EachComponentOffersItsFilterWhileItLives)
{
    TRepExportFilterLibrary &library = RepExportFilterLibrary();
    // The library belongs to the whole program and may already hold entries, so the checks compare
    // with this text instead of a fixed one.
    const QString before = library.SaveDialogFilter();
    {
        TComponent form(nullptr);
        // Merely making the component enters its filter in the library. The form owns all five and
        // deletes them at the end of the block, and the entries follow the order of creation.
        new TRepTextFilter(&form);
        new TRepCSVFilter(&form);
        new TRepRTFFilter(&form);
        new TRepExcelFilter(&form);
        auto *wmf = new TRepWMFFilter(&form);
        EXPECT_EQ(library.SaveDialogFilter(),
                  before +
                      QStringLiteral("|Textdatei (*.TXT)|*.TXT|CSV-Datei (kommagetrennt) (*.CSV)|*.CSV"
                                     "|RTF-Datei (*.RTF)|*.RTF|Excel-Tabelle (*.XLS)|*.XLS|WMF-Datei (*.WMF)|*.WMF"));
        // Each filter class made from the library is the one its entry names.
        const std::unique_ptr<TRepExportFilter> made =
            library.Filters()[library.Filters().size() - 4].FilterClass.Create(QStringLiteral("x.csv"));
        // The five new entries are the last ones, so the fourth from the end is the second one
        // made, the CSV filter.
        EXPECT_NE(dynamic_cast<TRepCommaSeparatedFilter *>(made.get()), nullptr);
        // Enhanced is program-wide and set back by each new component.
        wmf->SetEnhanced(true);
        EXPECT_TRUE(RepWMFEnhanced());
        {
            TRepWMFFilter second(nullptr);
            // The second component's constructor switched the shared setting off, although it was
            // switched on through the first.
            EXPECT_FALSE(wmf->Enhanced());
            // An entry has one bar inside it and one before the next, so n entries have 2n - 1
            // bars and the halving gives n - 1. One bar before gives 0 + 6 = 6 filters, three give
            // 1 + 6 = 7. The six are the five of the form and the second metafile component.
            EXPECT_EQ(library.Filters().size(),
                      size_t(std::count(before.begin(), before.end(), QLatin1Char('|')) / 2 + 6));
        }
        // The second component's destructor removed one of the two entries.
        EXPECT_TRUE(library.SaveDialogFilter().endsWith(QStringLiteral("|WMF-Datei (*.WMF)|*.WMF")));
    }
    // Deleting the form has removed each of its entries and left the earlier ones in their order.
    EXPECT_EQ(library.SaveDialogFilter(), before);
}

} // namespace
