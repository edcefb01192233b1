// The export filters driven as a report drives them, without a report: golden files of a small two-page export in
// every format, the grid, the spreadsheet records decoded, RTF and text layout and the components.
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "report/engine/RepAsciiExportFilter.h"
#include "report/engine/RepCSVFilter.h"
#include "report/engine/RepCommaSeparatedFilter.h"
#include "report/engine/RepError.h"
#include "report/engine/RepExcelFilter.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepExportFilterLibrary.h"
#include "report/engine/RepRTFExportFilter.h"
#include "report/engine/RepRTFFilter.h"
#include "report/engine/RepTextFilter.h"
#include "report/engine/RepWMFFilter.h"
#include "report/engine/RepXLSFilter.h"
#include "tests/report/engine/FilterTestSupport.h"
#include "tests/report/engine/PageFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace {

using namespace repfilters;

// Each case wraps its export in a function, so it runs only inside the loop, under the trace that
// names its golden file. A failure in one format is thus reported under the right name.
TEST_F(RepFilters, TwoPagesInEveryFormatGiveTheGoldenBytes)
{
    // The separator is shared by the whole program, and making a component sets it back to the
    // comma. Without this line the golden CSV would depend on which separator an earlier test left
    // behind.
    TRepCSVFilter csvComponent(nullptr);
    struct Case
    {
        const char *golden;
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

// Cells come from positions alone: texts whose X and Y nearly agree share a column and a row, and
// a row is filled up with empty quoted cells to the page's column count. The comma is shared
// state, so the last part changes it and also puts it back.
TEST_F(RepFilters, CommaSeparatedTextIsTheGridOfEachPage)
{
    // Sets the separator to the comma before the first export and stays alive, because the end of
    // the test changes the separator through this same object.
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

    // The list of pages is the whole input of a case. In the first one X = 100.0 and 100.04 fall
    // into one column and 250.0 into a second, so row "a" gets an empty second cell while "b" is
    // followed by "c".
    struct Case
    {
        const char *name;
        std::vector<TPage> pages;
        QByteArray expected;
    };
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
    // Set on the older component and read through the younger one, which shows that neither holds
    // a separator of its own.
    component.SetSeparator(QLatin1Char(';'));
    EXPECT_EQ(other.Separator(), QLatin1Char(';'));
    // The filter is given no component, yet it writes the semicolon: it takes the shared value.
    EXPECT_EQ(Export<TRepCommaSeparatedFilter>({{{1, 1, "a"}, {9, 1, "b"}}}), "\"a\";\"b\"\r\n");
    // Making a third component resets the separator for the existing ones too. It also leaves the
    // comma in place for the tests that run after this one.
    TRepCSVFilter third(nullptr);
    EXPECT_EQ(component.Separator(), QLatin1Char(','));
}

// The spreadsheet is one sheet for the whole report, unlike the comma-separated grid, whose rows
// and columns start afresh on each page. The bytes are decoded into records, so that cells can be
// compared as readable "row,column=type:value" texts.
TEST_F(RepFilters, SpreadsheetRecordsContinueAcrossPagesAndStateTheSheetSize)
{
    const std::vector<TBiffRecord> records = DecodeBiff(Export<TRepXLSFilter>(TwoPages()));
    // Stops the test here if records are missing, since the lines below index the list without a
    // check of their own.
    ASSERT_GE(records.size(), 3u);
    // Beginning of a worksheet, the real size (6 rows over both pages, 3 columns), the cells, the end.
    EXPECT_EQ(records.front().Code, 0x0809);
    // The length is given because the data contains zero bytes. Built from the literal alone, the
    // array would end at the first of them.
    EXPECT_EQ(records.front().Data, QByteArray("\x00\x00\x10\x00\x00\x00", 6));
    EXPECT_EQ(records[1].Code, 0x0200);
    // Row and column limits are stored low byte first as first and one past the last: rows 0 to 5
    // give 0 and 6, columns 0 to 2 give 0 and 3.
    EXPECT_EQ(records[1].Data, QByteArray("\x00\x00\x06\x00\x00\x00\x03\x00\x00\x00", 10));
    EXPECT_EQ(records.back().Code, 0x000A);
    EXPECT_TRUE(records.back().Data.isEmpty());
    // Page one fills rows 0 to 3, so page two goes on at row 4. Empty grid cells get no record,
    // which is why row 0 has only column 0. Amounts become numbers ("1.234,56" is 1234.56), while
    // a date such as "01.03.2001" stays a label.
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
    const QByteArray utf8 = longText.toUtf8();
    const std::vector<TBiffRecord> longRecords =
        DecodeBiff(Export<TRepXLSFilter>({{{10, 10, utf8.constData()}, {20, 10, "ABC"}}}));
    // Start, size, two labels and end make five records, so index 2 below is the long label.
    ASSERT_EQ(longRecords.size(), 5u);
    // 263 bytes are the 255 characters kept plus eight bytes that precede the text in the record.
    // The 300 characters put in would have given 308.
    EXPECT_EQ(longRecords[2].Data.size(), 263);
    EXPECT_EQ(BiffCells(longRecords).last(), QStringLiteral("0,1=L:ABC"));
    EXPECT_TRUE(TRepXLSFilter(QString()).Streaming());
    EXPECT_FALSE(TRepCommaSeparatedFilter(QString()).Streaming());
}

// The limit is passed only after two pages have been accepted, so the export breaks off with
// output already under way. The earlier file must survive that unchanged, with no half-written
// file beside it.
TEST_F(RepFilters, MoreRowsThanTheSpreadsheetHoldsEndTheExportAndKeepTheOldFile)
{
    const QString name = Path(QStringLiteral("old.xls"));
    {
        // The inner block closes the file before the export begins, so its content is on disk and
        // no handle is left on the name.
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old export");
    }
    // Three pages of 30,000 rows each: the third would go past row 65,535.
    TPage page;
    // Two pages give 60,000 rows and still fit. The third has room for 5,536 more, up to row
    // 65,535, and fails beyond that.
    for (int row = 0; row < 30000; ++row)
        page.push_back({10, Extended(row), "r"});
    try {
        // The filter lives inside the try block, so it has been destroyed by the time the handler
        // runs. The checks after it therefore see the directory as the filter leaves it behind.
        TRepXLSFilter filter(name);
        Drive(filter, {page, page, page});
        FAIL() << "no exception";
    } catch (const ERepError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Der Bericht hat mehr Zeilen, als ein Tabellenblatt aufnehmen kann (65536)."));
    }
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old export"));
    // Hidden files are listed as well, so that a leftover working file shows up even if its name
    // starts with a dot.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("old.xls")}));
}

// The header is compared line by line, the body by characteristic fragments. In the font table
// "Arial" and "arial" are two entries, since their spelling differs, but they stand side by side
// ahead of "Courier New": the sort order does not depend on case.
TEST_F(RepFilters, RtfHeaderTablesPagesTabsAndEscapes)
{
    const QByteArray rtf = Export<TRepRTFExportFilter>(TwoPages());
    // Lines end in CR LF and are split at LF only, so each expected line below still ends in "\r".
    const QList<QByteArray> lines = rtf.split('\n');
    // Without a report: margins of half an inch, no paper size. The font table is sorted and each family once.
    EXPECT_EQ(lines[0], "{\\rtf1\\ansi\\deff0\\deftab720\\margl720\\margr720\\margt720\\margb720"
                        "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss arial;}{\\f2\\fmodern Courier New;}"
                        "{\\f3\\froman Times New Roman;}}\r");
    // Items refer to this table by position, counted from 0. Silver (192, 192, 192) stands at both
    // 8 and 15, and the item below uses 15. Reordering the table would recolour text without any
    // other change.
    EXPECT_EQ(lines[1], "{\\colortbl\\red0\\green0\\blue0;\\red128\\green0\\blue0;\\red0\\green128\\blue0;"
                        "\\red128\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green0\\blue128;"
                        "\\red0\\green128\\blue128;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
                        "\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red255\\green255\\blue0;"
                        "\\red0\\green0\\blue255;\\red255\\green0\\blue255;\\red0\\green255\\blue255;"
                        "\\red192\\green192\\blue192;\\red128\\green128\\blue128;\\red255\\green255\\blue255;}\r");
    EXPECT_EQ(lines[2], "\\deflang1033\r");
    EXPECT_TRUE(rtf.endsWith("\\par }\r\n"));
    // Two pages have one break: it stands between pages and does not follow the last one.
    EXPECT_EQ(rtf.count("{\\page }\r\n"), 1);
    // Silver gets colour 15, red 9, black none; the unknown font no "\f"; braces and backslash escaped; "€" is
    // 0x80 of the code page, "Ł" no character of it.
    EXPECT_TRUE(rtf.contains("\\tab\\plain\\f3\\fs20\\i\\cf15  Porto 5 \\'80")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\tab\\plain\\f0\\fs20\\cf9  -12,50"));
    EXPECT_TRUE(rtf.contains("\\tab\\plain\\f0\\fs20 01.03.2001"));
    EXPECT_TRUE(rtf.contains("B\\'fcro \"Schmidt\" \\{Miete\\}"));
    // A character outside the code page is written as its decimal number with "?" as the
    // substitute for readers that know no Unicode: "Ł" is U+0141, so 321, and "ź" is U+017A, so
    // 378. The "ó" between them is in the code page and stays a hex escape.
    EXPECT_TRUE(rtf.contains("\\tab\\plain\\fs20\\ul \\u321?\\'f3d\\u378?"));
    EXPECT_TRUE(rtf.contains("\\'dcbertrag C:\\\\Kasse"));
    // A right-aligned item at X = 1500: tab stop Round(1500 * 1440 / 254 - 720) + 20.
    EXPECT_TRUE(rtf.contains("\\tqr\\tx7804"));
    EXPECT_EQ(RepRTFText(QString::fromUtf8("a\\b{c}ä€😀")), QByteArray("a\\\\b\\{c\\}\\'e4\\'80\\u-10179?\\u-8704?"));
}

// A position becomes a line and a column of a character grid whose cell size follows from the font
// height. Empty lines of the grid are not written, which is why texts on rows 3 and 7 come out
// directly below each other.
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
        // A column is 35.28 / 1.7 = 20.75 wide, so X = 352.8 is column 17, with 16 blanks before
        // it. Right-aligned "abc" ends just before that position: 13 blanks and 3 letters. X =
        // 124.5 is column 6, so "Kasse" covers columns 6 to 10 of "Hello World" and leaves its "d"
        // in column 11.
        EXPECT_EQ(Export<TRepAsciiExportFilter>(c.pages), c.expected);
    }
    // Every line of a page is written: with a 4-point font an A4 page has 211 lines, 200 were the old limit.
    TPage tall;
    // A 4-point line is 4 * 254 / 72 = 14.11 high in tenths of a millimetre. The last of the 211
    // rows starts at 210 * 14.11 = 2963.3, still above the lower edge of A4 at 2970.
    for (int row = 0; row < 211; ++row)
        tall.push_back({0, row * 4 * 254.0L / 72, "z"});
    EXPECT_EQ(Export<TRepAsciiExportFilter>({tall}, 4).count("z\r\n"), 211);
}

// Crosses each fault with each filter. For every pair an old file is laid down, one file operation
// is made to fail, and afterwards the old bytes must be there with nothing beside them.
TEST_F(RepFilters, AFailingFileEndsTheExportAndKeepsTheOldFile)
{
    TRepCSVFilter component(nullptr);
    struct Case
    {
        const char *name;
        TFileOperation operation;
        int failingCall; // the n-th call of that operation fails
    };
    const Case faults[] = {
        {"the file cannot be made", TFileOperation::Create, 1},
        {"the disk fills on the third write", TFileOperation::Write, 3},
        {"the finished file cannot take the old one's place", TFileOperation::Rename, 1},
    };
    const std::vector<std::function<std::unique_ptr<TRepExportFilter>(const QString &)>> filters = {
        [](const QString &n) { return std::make_unique<TRepCommaSeparatedFilter>(n); },
        [](const QString &n) { return std::make_unique<TRepXLSFilter>(n); },
        [](const QString &n) { return std::make_unique<TRepRTFExportFilter>(n); },
        [](const QString &n) { return std::make_unique<TRepAsciiExportFilter>(n); },
    };
    const QString name = Path(QStringLiteral("bericht.exp"));
    for (const Case &c : faults)
        for (const auto &make : filters) {
            // The filter is made before the fault is installed, because the trace asks it for its
            // name. Its constructor therefore runs without a fault.
            std::unique_ptr<TRepExportFilter> filter = make(name);
            SCOPED_TRACE(std::string(c.name) + " / " + filter->FilterName().toStdString());
            {
                // Written anew for each pair, and closed by the end of the block before the export
                // replaces or keeps it.
                QFile old(name);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old export");
            }
            // Counts from zero for each pair, so a fault meant for the third write does not depend
            // on the pair before.
            int calls = 0;
            const TFileFaultInjector previous = InstallFileFaults([&](TFileOperation operation, const QString &) {
                // The counter moves only when the operation matches, as && stops at the first
                // false part. With Write and 3, creating the file does not count, and the third
                // write gets ENOSPC. A result of 0 lets the operation proceed.
                return operation == c.operation && ++calls == c.failingCall ? ENOSPC : 0;
            });
            // An expectation that lets the test go on is needed here: leaving at this point would
            // keep the injector installed with references to locals that are gone.
            EXPECT_THROW(Drive(*filter, TwoPages()), Exception);
            // Destroyed while the fault is still installed, so whatever the filter does on its way
            // out is part of the test, and done before the directory is examined.
            filter.reset();
            // Must come before the end of this round, since the installed function refers to the
            // local counter.
            InstallFileFaults(previous);
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("old export"));
            EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList({QStringLiteral("bericht.exp")}));
        }
}

// ---- Components ----

TEST(RepFilterComponents, EachComponentOffersItsFilterWhileItLives)
{
    TRepExportFilterLibrary &library = RepExportFilterLibrary();
    const QString before = library.SaveDialogFilter();
    {
        // Owns the five components made below. When it goes out of scope they are deleted with it,
        // which is what returns the library to its earlier state.
        TComponent form(nullptr);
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
        // Five entries were just added, so size - 4 is the second of them, the CSV one. The cast
        // tells the created class itself apart, not just its name.
        EXPECT_NE(dynamic_cast<TRepCommaSeparatedFilter *>(made.get()), nullptr);
        // Enhanced is program-wide and set back by each new component.
        wmf->SetEnhanced(true);
        // Read through the free function rather than the component, to show that the setting
        // reaches code that has no component at hand.
        EXPECT_TRUE(RepWMFEnhanced());
        {
            TRepWMFFilter second(nullptr);
            EXPECT_FALSE(wmf->Enhanced());
            // An entry adds two bars to the dialog text, so half the bars in the earlier text is
            // its number of entries, and an odd bar is dropped by the integer division. The 6
            // stands for the form's five components and the second WMF one.
            EXPECT_EQ(library.Filters().size(),
                      size_t(std::count(before.begin(), before.end(), QLatin1Char('|')) / 2 + 6));
        }
        // The second component's destructor removed one of the two entries.
        EXPECT_TRUE(library.SaveDialogFilter().endsWith(QStringLiteral("|WMF-Datei (*.WMF)|*.WMF")));
    }
    // The form's end has taken back all five entries, leaving those that were there before.
    EXPECT_EQ(library.SaveDialogFilter(), before);
}

} // namespace
