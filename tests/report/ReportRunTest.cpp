// Report runs on the printer object: a small report whose bands each print a text that names them logs the bands
// in print order with their page, and the generated pages, decoded from their metafiles, are compared with golden
// lists of band rectangles and text anchors.
#include "report/CustomReport.h"
#include "report/RepBand.h"
#include "report/RepCustomBand.h"
#include "report/RepGroup.h"
#include "report/RepPrintable.h"
#include "report/RepSubDetail.h"
#include "report/Report.h"

#include "platform/db/Query.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/EmfDecoder.h"
#include "report/RepFrame.h"
#include "report/RepPaper.h"
#include "report/RepPrntr.h"
#include "report/RepUnitBase.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepExpr.h"
#include "tests/platform/db/DbTestSupport.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/report/RepPageFixtures.h"
#include "tests/support/Golden.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Prints one line of text at its place on the band and logs "<page>/<column> <text>".
class TLogText : public TRepPrintable
{
public:
    // The log is kept by reference, so many labels append to one list and its order is the order
    // of printing.
    TLogText(TComponent *AOwner, QStringList &Log) : TRepPrintable(AOwner), FLog(Log) {}

    // Called at the moment of printing, so a text built from a field shows the record the data set
    // is on then. When empty, the component's name is used.
    std::function<QString()> Text;

    // The log entry is written whether or not something is drawn, so a run with DrawOutput off can
    // still be checked through the log. Drawing adds the label's own place to the band's offset,
    // both in tenths of a millimetre, and XPos and YPos turn the sum into device pixels.
    void Print(Integer OffsetX, Integer OffsetY) override
    {
        TRepPrintable::Print(OffsetX, OffsetY);
        TCustomReport *report = ParentReport();
        const QString text = Text ? Text() : Name();
        // The text is filled in last, so a percent sign in it cannot be taken for one of the other
        // placeholders.
        FLog << QStringLiteral("%1/%2 %3").arg(report->PageNumber()).arg(report->CurrentColumn()).arg(text);
        if (RunPrinter() && RunPrinter()->Canvas() && report->DrawOutput())
            RunPrinter()->Canvas()->TextOut(RunPrinter()->XPos(OffsetX + Size()->NativeLeft()),
                                            RunPrinter()->YPos(OffsetY + Size()->NativeTop()), text);
    }

private:
    QStringList &FLog;
};

// Records what the report hands a filter and writes its page count into its file on Finish.
class TCountingFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    // Each page adds one line to the target at once, so a finished file of two pages reads "page"
    // twice. The length 5 leaves out the terminating zero.
    void NewPage() override
    {
        ++Pages;
        Target()->WriteBuffer("page\n", 5);
    }
    int Pages = 0;
};

// The rows in the tests give their values in this order: {"A", 1, "a1"} is GRP, SUB, NAME. Nested
// groups use GRP for the outer and SUB for the inner level.
std::vector<TFieldDef> GroupFields()
{
    return {TFieldDef{"GRP", ftString, 10}, TFieldDef{"SUB", ftInteger, 0}, TFieldDef{"NAME", ftString, 10}};
}

// The fixture ties a report, a printer object and a log together: Data and Band build the report,
// Run prints it, and Log and Pages hold what came out. Most tests use these members; those that
// loop over cases and need a new report for each build their own owner, report and printer
// instead.
struct ReportRun : kbtest::PdfPrinterTest
{
    TComponent Owner{nullptr};
    TReport *Report = new TReport(&Owner);
    TRepPrinter Printer;
    // Nothing here empties the log between runs. A test that runs twice and compares the log must
    // clear it first, unless the earlier run logged nothing.
    QStringList Log;

    ReportRun()
    {
        Report->SetName(QStringLiteral("Report"));
        // A4 with 10 mm margins: 277 mm between the margins.
    }

    TMemoryDataSet *Data(const QString &name, std::vector<TFieldDef> defs, std::vector<QVariantList> rows)
    {
        auto *data = new TMemoryDataSet(name, std::move(defs), std::move(rows));
        // The data set's constructor takes no owner, so it is handed to Owner here. It is opened
        // at once because the report and the field texts expect to read records from it.
        Owner.InsertComponent(data);
        data->Open();
        return data;
    }

    // A band of the type, `height` mm high, printing its name (or `text`) 1 mm from its top left corner.
    template <class T = TRepBand>
    T *Band(const QString &name, TRepBandType type, Extended height, std::function<QString()> text = {})
    {
        auto *band = new T(&Owner);
        band->SetName(name);
        // As the type applies to a plain TRepBand only, the rbGroupHeader or rbSubDetail given for
        // other classes just tells the reader what the band is.
        if constexpr (std::is_same_v<T, TRepBand>)
            band->SetBandType(type);
        band->SetParent(Report);
        band->Size()->SetHeight(height);
        auto *label = new TLogText(&Owner, Log);
        label->SetName(name + QStringLiteral("Text"));
        label->SetParent(band);
        // Height, left, top and width in tenths of a millimetre: a label 4 mm high and 40 mm wide,
        // 1 mm from the band's left and top edges.
        label->Size()->WriteValues({40, 10, 10, 400});
        // The name is captured by value, since the function is called during the run, long after
        // this helper has returned.
        label->Text = text ? std::move(text) : [name] { return name; };
        return band;
    }

    static std::function<QString()> Field(TDataSet *data, const QString &prefix, const QString &field)
    {
        // The field is looked up and read on each call rather than when the band is made. That is
        // how a group footer's log line proves which record was current when the group closed. The
        // result looks like "Detail a1".
        return [=] { return prefix + QLatin1Char(' ') + data->FieldByName(field)->AsString(); };
    }

    QStringList Run(bool CalcOnly = false)
    {
        // The printer is connected on each run, so a test may change the printer's settings or
        // clean it up between two runs. The result is a copy of the whole log, including what
        // earlier runs left in it.
        Report->SetRepPrinter(&Printer);
        Report->CreateReport(CalcOnly);
        return Log;
    }

    // Band rectangles (fills) and text anchors of every page; "PAGE n" before each.
    QStringList Pages()
    {
        // The spacing of the single characters is cut out of the text lines, so the golden lists
        // hold the text and its anchor but not the advances.
        static const QRegularExpression advances(QStringLiteral(" dx=\\[[^\\]]*\\]"));
        QStringList lines;
        // Pages are numbered from 1, in GetPage as in the PAGE lines.
        for (int page = 1; page <= Printer.PageCount(); ++page) {
            lines << QStringLiteral("PAGE %1").arg(page);
            const std::unique_ptr<TMetafile> metafile = Printer.GetPage(page);
            for (QString line : DecodeEmf(metafile->SaveToBytes()))
                if (line.startsWith(QStringLiteral("BITBLT")) || line.startsWith(QStringLiteral("EXTTEXTOUTW")))
                    lines << line.remove(advances);
        }
        return lines;
    }

    // With KB_SCREENSHOT_DIR set, each page is also written as a PNG to look at.
    void SavePageImages(const QString &scenario)
    {
        reppages::SavePageImages(Printer, QStringLiteral("report-%1").arg(scenario));
    }

    // Golden page lists live under tests/fixtures/report/run; KB_WRITE_GOLDEN=1 writes them anew.
    void ExpectGoldenPages(const QString &scenario)
    {
        // The images are written before the comparison, so they are there to look at when the
        // lists differ.
        SavePageImages(scenario);
        kbtest::ExpectGoldenLines(QStringLiteral("report/run/%1.txt").arg(scenario), Pages());
    }

    // Two nested groups over five records, with page header and footer, title, summary and frames.
    TRepGroup *NestedGroupsReport()
    {
        // SUB is 2 for both a3 and b1. The inner group's own value does not change there, so its
        // new header has to come from the change of the outer group.
        TMemoryDataSet *data = Data("quData", GroupFields(),
                                    {{"A", 1, "a1"}, {"A", 1, "a2"}, {"A", 2, "a3"}, {"B", 2, "b1"}, {"B", 2, "b2"}});
        Report->SetDataSet(data);
        PageFrame();
        auto *outer = Band<TRepGroup>("Outer", rbGroupHeader, 12, Field(data, "Outer", "GRP"));
        outer->SetExpression(QStringLiteral("GRP"));
        outer->SetFooterBand(Band("OuterFooter", rbGroupFooter, 12, Field(data, "OuterFooter", "GRP")));
        auto *inner = Band<TRepGroup>("Inner", rbGroupHeader, 12, Field(data, "Inner", "SUB"));
        inner->SetExpression(QStringLiteral("SUB"));
        // The footer prints NAME and not SUB, which makes its log line name the exact record:
        // "InnerFooter a2" can appear only while the data set still stands on a2.
        inner->SetFooterBand(Band("InnerFooter", rbGroupFooter, 12, Field(data, "InnerFooter", "NAME")));
        TRepBand *detail = Band("Detail", rbDetail, 30, Field(data, "Detail", "NAME"));
        // Frames: a line under every detail and a 2-point frame around the page's margins.
        detail->Frame()->SetDrawBottom(true);
        // The four setters share one signature, so the loop goes through them as member pointers
        // and switches on each side of the report's frame.
        for (auto side :
             {&TRepFrame::SetDrawTop, &TRepFrame::SetDrawBottom, &TRepFrame::SetDrawLeft, &TRepFrame::SetDrawRight})
            (Report->Frame()->*side)(true);
        Report->Frame()->SetWidth(2);
        return outer;
    }

    // The usual frame of a page: header, footer, title and summary.
    void PageFrame()
    {
        Band("PageHeader", rbPageHeader, 10);
        // The page number is asked for when the footer prints; taken here, it would be the number
        // before the run.
        Band("PageFooter", rbPageFooter, 10, [this] { return QStringLiteral("Footer %1").arg(Report->PageNumber()); });
        Band("Title", rbTitle, 20);
        Band("Summary", rbSummary, 15);
    }
};

} // namespace

// The bands end at these heights in mm: header 20, title 40, Outer 52, Inner 64, a1 94, a2 124,
// InnerFooter 136, Inner 148, a3 178, the two footers 190 and 202, Outer B 214, Inner 226, b1 256.
// b2 would end at 286, below the page footer's top at 297 - 10 - 10 = 277, so it opens page 2. The
// group headers are not repeated there.
TEST_F(ReportRun, NestedGroupsCloseWhileTheDataSetIsOnTheOldGroupsLastRecord)
{
    TRepGroup *outer = NestedGroupsReport();

    // Page 1 runs from 10 to 267 mm above the footer: b2 no longer fits after b1 ends at 256 mm.
    EXPECT_EQ(Run(), (QStringList{"1/1 PageHeader", "1/1 Title",          "1/1 Outer A",        "1/1 Inner 1",
                                  "1/1 Detail a1",  "1/1 Detail a2",      "1/1 InnerFooter a2", "1/1 Inner 2",
                                  "1/1 Detail a3",  "1/1 InnerFooter a3", "1/1 OuterFooter A",  "1/1 Outer B",
                                  "1/1 Inner 2",    "1/1 Detail b1",      "1/1 Footer 1",       "2/1 PageHeader",
                                  "2/1 Detail b2",  "2/1 InnerFooter b2", "2/1 OuterFooter B",  "2/1 Summary",
                                  "2/1 Footer 2"}));
    EXPECT_EQ(Printer.PageCount(), 2);
    EXPECT_EQ(Printer.Status(), rsFinished);
    ExpectGoldenPages(QStringLiteral("nested-groups"));
    // The run leaves the report as it found it.
    EXPECT_TRUE(Report->Available());
    EXPECT_EQ(Report->Units(), TRepUnit::MM);
    EXPECT_FALSE(Report->Functions()->Prepared());
    EXPECT_FALSE(outer->Evaluator()->Prepared());
    EXPECT_FALSE(Report->HandleAllocated());
}

TEST_F(ReportRun, ARunInAnotherThreadMakesNoWindowAndTheSamePages)
{
    NestedGroupsReport();
    Report->SetRepPrinter(&Printer);
    // An exception that leaves a thread's function ends the whole program. It is caught in the
    // thread, kept here and looked at after the join.
    std::exception_ptr failure;
    std::thread reportThread([&] {
        try {
            Report->CreateReport(false);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Report, Log and Printer are used by the other thread without a lock, so nothing may read
    // them before the join.
    reportThread.join();
    ASSERT_FALSE(failure);
    // The same 21 entries as in the run on the main thread; the pages are compared with that
    // test's golden list too.
    EXPECT_EQ(Log.size(), 21);
    ExpectGoldenPages(QStringLiteral("nested-groups"));
    EXPECT_FALSE(Report->HandleAllocated());
    for (TRepCustomBand *band : Report->BandList())
        EXPECT_FALSE(band->HandleAllocated()) << band->Name().toStdString();
}

// Twelve bands of 12.34 mm take 148 mm, so they share one page. At 96 pixels per inch a band is
// 46.64 pixels high, so the fraction differs from band to band and the edges are rounded now up,
// now down. A line placed by a rounding of its own could slip under the next band's background.
TEST_F(ReportRun, ABandsBottomLineLiesInsideTheBandAtEveryResolutionAndZoom)
{
    // Detail bands 12.34 mm high: their bottoms fall on both sides of the rounding to pixels. Each has a red line
    // at its bottom, and the next one's background must not cover it.
    std::vector<QVariantList> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back({"A", i, QStringLiteral("r%1").arg(i)});
    Report->SetDataSet(Data("quData", GroupFields(), rows));
    TRepBand *detail = Band("Detail", rbDetail, 12.34);
    detail->Frame()->SetDrawBottom(true);
    detail->Frame()->SetColor(clRed);
    std::vector<TRect> bands; // where each detail printed, in device pixels
    // The one band object prints all the records, so its rectangle has to be noted after each
    // print before the next overwrites it.
    detail->AfterPrint = [&](TRepCustomBand *band, bool) { bands.push_back(band->PrintRect()); };
    const auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    // The rows from `from` - 1 to `to` of the column as "#" for red and "." for anything else: the line must fill
    // [from, to) and nothing beside it.
    const auto column = [&](const QImage &image, int x, int from, int to) {
        QString rows;
        // One row more is read on either side of the line, so a line that is too thick or shifted
        // by a pixel shows up, not just a missing one.
        for (int y = from - 1; y <= to; ++y)
            rows += isRed(image.pixelColor(x, y)) ? QLatin1Char('#') : QLatin1Char('.');
        return rows;
    };
    // The expected picture with its two clean neighbours: a thickness of 2 gives ".##.".
    const auto line = [](int thickness) {
        return QLatin1Char('.') + QString(thickness, QLatin1Char('#')) + QLatin1Char('.');
    };

    // On the screen pages at 96 pixels per inch the line is one pixel thick, also when the page is shown larger.
    Run();
    ASSERT_EQ(bands.size(), 12u);
    {
        const std::unique_ptr<TMetafile> page = Printer.GetPage(1);
        for (int zoom : {1, 2, 3, 4}) {
            // One column of pixels through the middle of the bands, the page stretched to the zoom around it.
            const int x = (bands[0].Left + bands[0].Right) / 2 * zoom;
            TBitmap bitmap;
            bitmap.SetSize(1, (bands.back().Bottom + 10) * zoom);
            // The page is drawn shifted left by x, so that its column x falls on the single column
            // of the bitmap. The whole page need not be rendered at four times its size.
            bitmap.Canvas()->StretchDraw(TRect{-x, 0, page->Width() * zoom - x, page->Height() * zoom}, page.get());
            const QImage image = QImage::fromData(bitmap.SaveToBytes());
            // Begins at 1 because the line checked above band i belongs to the band before it. It
            // fills the last pixel row before Top, stretched by the zoom: with Top 100 at zoom 3
            // these are the rows 297 to 299.
            for (size_t i = 1; i < bands.size(); ++i)
                EXPECT_EQ(column(image, 0, (bands[i].Top - 1) * zoom, bands[i].Top * zoom), line(zoom))
                    << "zoom " << zoom * 100 << ", above detail " << i + 1;
        }
    }

    // On the printer (the PDF writer, 1200 dots per inch) a line of one point is 17 dots thick.
    Printer.Cleanup();
    // The callback only appends, so without this the second run's rectangles would follow the
    // first run's and the count of 12 would fail.
    bands.clear();
    // The file for the output has to be settled before the run that prints to it; the same path is
    // then rendered below.
    const QString pdf = AnswerPdfFile(QStringLiteral("lines.pdf"));
    Printer.SetDestination(rdPrinter);
    Run();
    ASSERT_EQ(bands.size(), 12u);
    // YFactor is in dots per tenth of a millimetre and an inch has 254 of these, so 1200 dots per
    // inch corresponds to about 4.724.
    const int dpi = int(std::lround(Printer.YFactor() * 254));
    ASSERT_EQ(dpi, 1200);
    const QImage strip =
        kbtest::RenderPdfArea(pdf, 1, dpi, QRect((bands[0].Left + bands[0].Right) / 2, 0, 1, bands.back().Bottom + 40));
    ASSERT_FALSE(strip.isNull());
    // A point is 1/72 inch: 1200 / 72 = 16.67, rounded to 17 dots. The line has to end exactly
    // where the next band starts.
    for (size_t i = 1; i < bands.size(); ++i)
        EXPECT_EQ(column(strip, 0, bands[i].Top - 17, bands[i].Top), line(17)) << "printer, above detail " << i + 1;
}

// A new header means that two neighbouring values were taken as different. An integer 5 and a
// float 5 differ by kind, "abc" and "ABC" by case. Two errors count as equal, so an expression
// that fails on both rows gives one group, while an error followed by a value gives two.
TEST_F(ReportRun, GroupValuesCompareByKindAndExactText)
{
    struct Case
    {
        const char *name;
        QString expression;
        std::vector<QVariantList> rows;
        int headers;
    };
    // SUB is 5 in every row: only the kind of the value changes.
    const Case cases[] = {
        {"integer then float", "IF(NAME = 'x', SUB, SUB * 1.0)", {{"A", 5, "x"}, {"A", 5, "y"}}, 2},
        {"case matters", "GRP", {{"abc", 5, "x"}, {"ABC", 5, "y"}}, 2},
        {"same text", "GRP", {{"abc", 5, "x"}, {"abc", 5, "y"}}, 1},
        {"errors do not change", "UNKNOWNFUNC(GRP)", {{"a", 5, "x"}, {"b", 5, "y"}}, 1},
        {"an error and then a value", "IF(NAME = 'x', UNKNOWNFUNC(1), 1)", {{"a", 5, "x"}, {"b", 5, "y"}}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TComponent owner(nullptr);
        auto *report = new TReport(&owner);
        auto *data = new TMemoryDataSet("quData", GroupFields(), c.rows);
        owner.InsertComponent(data);
        data->Open();
        report->SetDataSet(data);
        auto *group = new TRepGroup(&owner);
        group->SetParent(report);
        group->SetExpression(c.expression);
        int headers = 0;
        // The group's band is its header, so counting its BeforePrint calls counts the groups that
        // were opened.
        group->BeforePrint = [&headers](TRepCustomBand *, bool &) { ++headers; };
        auto *detail = new TRepBand(&owner);
        detail->SetBandType(rbDetail);
        detail->SetParent(report);
        TRepPrinter printer;
        report->SetRepPrinter(&printer);
        report->CreateReport(false);
        EXPECT_EQ(headers, c.headers);
    }
}

// Without records the choice is between no page at all and one page with each band once. The
// detail's label prints its name and not a field, as there is no record to read from.
TEST_F(ReportRun, EmptyDataPrintsTheEmptyReportOnlyWhenAskedTo)
{
    TMemoryDataSet *data = Data("quData", GroupFields(), {});
    Report->SetDataSet(data);
    PageFrame();
    Band("Detail", rbDetail, 30);

    Report->SetPrintIfEmpty(false);
    EXPECT_EQ(Run(), QStringList{});
    EXPECT_EQ(Printer.PageCount(), 0);

    // The log needs no clearing here, since the first run has left it empty.
    Printer.Cleanup();
    Report->SetPrintIfEmpty(true);
    EXPECT_EQ(Run(), (QStringList{"1/1 PageHeader", "1/1 Title", "1/1 Detail", "1/1 Summary", "1/1 Footer 1"}));
    EXPECT_EQ(Printer.PageCount(), 1);
    ExpectGoldenPages(QStringLiteral("empty-data"));
}

// The report has no data set, so the handler alone decides how many details there are. With 3, the
// calls one to three answer true and the fourth ends the run. With 0, the first call already says
// no.
TEST_F(ReportRun, OnNeedDataHandsOutTheRecords)
{
    struct Case
    {
        const char *name;
        int answersTrue; // -1: the handler leaves MoreData as it is
        QStringList log;
    };
    const Case cases[] = {
        {"three records", 3, {"1/1 Detail 1", "1/1 Detail 2", "1/1 Detail 3"}},
        {"a handler that never answers", -1, {"1/1 Detail 1"}},
        {"no record at all", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TComponent owner(nullptr);
        auto *report = new TReport(&owner);
        QStringList log;
        int calls = 0;
        int record = 0;
        report->OnNeedData = [&](TObject *Sender, bool &MoreData) {
            EXPECT_EQ(Sender, report);
            ++calls;
            // With -1 MoreData stays as it arrives. The expected single "Detail 1" means that it
            // comes in true for the first record and does not stay true after that, so a handler
            // that ignores it cannot keep the run going.
            if (c.answersTrue >= 0)
                MoreData = calls <= c.answersTrue;
            // Counts the records granted and not the calls, so the last, refused call does not
            // change the number the label prints.
            if (MoreData)
                ++record;
        };
        auto *detail = new TRepBand(&owner);
        detail->SetBandType(rbDetail);
        detail->SetParent(report);
        auto *text = new TLogText(&owner, log);
        text->SetParent(detail);
        text->Text = [&record] { return QStringLiteral("Detail %1").arg(record); };
        TRepPrinter printer;
        report->SetRepPrinter(&printer);
        report->CreateReport(false);
        EXPECT_EQ(log, c.log);
    }
}

// The sub-detail's data set starts again from its first record for each master record: x1 and x2
// appear before m1 and again before m2. Nothing links the lines to the master here, so both
// masters get the full set.
TEST_F(ReportRun, SubDetailsRunOncePerMasterRecordBeforeOrAfterTheDetail)
{
    TMemoryDataSet *master = Data("quMaster", GroupFields(), {{"A", 1, "m1"}, {"A", 2, "m2"}});
    TMemoryDataSet *lines = Data("quLines", GroupFields(), {{"L", 1, "x1"}, {"L", 2, "x2"}});
    TMemoryDataSet *notes = Data("quNotes", GroupFields(), {{"N", 1, "y1"}});
    Report->SetDataSet(master);
    Band("Title", rbTitle, 20);
    Band("Detail", rbDetail, 15, Field(master, "Detail", "NAME"));
    Band("Summary", rbSummary, 15);
    auto *before = Band<TRepSubDetail>("Before", rbSubDetail, 10, Field(lines, "Before", "NAME"));
    before->SetDataSet(lines);
    // Before is made after the detail and still prints ahead of it; After leaves the flag alone
    // and follows the detail.
    before->SetPrintBefore(true);
    before->Bands()->SetHasHeader(true);
    before->Bands()->SetHasFooter(true);
    auto *after = Band<TRepSubDetail>("After", rbSubDetail, 10, Field(notes, "After", "NAME"));
    after->SetDataSet(notes);

    EXPECT_EQ(Run(), (QStringList{"1/1 Title", "1/1 Before x1", "1/1 Before x2", "1/1 Detail m1", "1/1 After y1",
                                  "1/1 Before x1", "1/1 Before x2", "1/1 Detail m2", "1/1 After y1", "1/1 Summary"}));
    // The header and footer bands of the sub-detail print around its records (they carry no text here).
    EXPECT_EQ(before->HeaderBand()->BandType(), rbGroupHeader);
    ExpectGoldenPages(QStringLiteral("sub-details"));
}

TEST_F(ReportRun, ForcedPageBreaksSkipTheOneRightAfterTheTitle)
{
    TMemoryDataSet *data = Data("quData", GroupFields(), {{"A", 1, "a1"}, {"A", 1, "a2"}, {"B", 1, "b1"}});
    Report->SetDataSet(data);
    // The empty set takes away the options for a header on the first page and a footer on the
    // last. Both show in the log: page 1 starts with the title, and page 2 ends with its detail.
    Report->SetOptions({});
    Band("PageHeader", rbPageHeader, 10);
    Band("PageFooter", rbPageFooter, 10, [this] { return QStringLiteral("Footer %1").arg(Report->PageNumber()); });
    Band("Title", rbTitle, 20);
    auto *group = Band<TRepGroup>("Group", rbGroupHeader, 12, Field(data, "Group", "GRP"));
    group->SetExpression(QStringLiteral("GRP"));
    // Both groups ask for a new page. Group A comes right after the title, where a break would
    // leave a page with nothing but the title, so it stays on page 1; group B moves to page 2.
    group->SetForceNewPage(true);
    Band("Detail", rbDetail, 15, Field(data, "Detail", "NAME"));

    // Without FirstPageHeader page 1 has no header; without LastPageFooter the last page has no footer.
    EXPECT_EQ(Run(), (QStringList{"1/1 Title", "1/1 Group A", "1/1 Detail a1", "1/1 Detail a2", "1/1 Footer 1",
                                  "2/1 PageHeader", "2/1 Group B", "2/1 Detail b1"}));
    ExpectGoldenPages(QStringLiteral("forced-page-break"));
}

TEST_F(ReportRun, ForcedColumnBreaks)
{
    struct Case
    {
        const char *name;
        Integer columns;
        QStringList log;
    };
    // With two columns even the first detail moves on, so column 1 of page 1 holds just the title
    // and a column header. r2 then finds no further column and opens page 2, and r3 takes its
    // second column. The summary asks for no break and stays in the column where the last detail
    // printed.
    const Case cases[] = {
        // The first request of a one-column run is only noted; each later one starts a page.
        {"one column", 1, {"1/1 Title", "1/1 Detail r1", "2/1 Detail r2", "3/1 Detail r3", "3/1 Summary"}},
        {"two columns",
         2,
         {"1/1 Title", "1/1 ColumnHeader", "1/2 ColumnHeader", "1/2 Detail r1", "2/1 ColumnHeader", "2/1 Detail r2",
          "2/2 ColumnHeader", "2/2 Detail r3", "2/2 Summary"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TComponent owner(nullptr);
        auto *report = new TReport(&owner);
        auto *data = new TMemoryDataSet("quData", GroupFields(), {{"A", 1, "r1"}, {"A", 1, "r2"}, {"A", 1, "r3"}});
        owner.InsertComponent(data);
        data->Open();
        report->SetDataSet(data);
        report->Page()->SetColumns(c.columns);
        QStringList log;
        const auto band = [&](TRepBandType type, std::function<QString()> text) {
            auto *b = new TRepBand(&owner);
            b->SetBandType(type);
            b->SetParent(report);
            // At 20 mm a band the page is far from full, so each change of page or column in the
            // log comes from a forced break.
            b->Size()->SetHeight(20);
            auto *t = new TLogText(&owner, log);
            t->SetParent(b);
            t->Text = std::move(text);
            return b;
        };
        band(rbTitle, [] { return QStringLiteral("Title"); });
        if (c.columns > 1)
            band(rbColumnHeader, [] { return QStringLiteral("ColumnHeader"); });
        // The helper returns the band so that the flag can be set on the detail alone.
        band(rbDetail, Field(data, "Detail", "NAME"))->SetForceNewColumn(true);
        band(rbSummary, [] { return QStringLiteral("Summary"); });
        TRepPrinter printer;
        report->SetRepPrinter(&printer);
        report->CreateReport(false);
        EXPECT_EQ(log, c.log);
    }
}

// Column 1 has 277 - 30 - 10 = 237 mm for details: nine take 225, a tenth would need 250. Even a
// second column without the title would hold no more than ten, so page 1 cannot take all twenty
// rows and page 2 is certain.
TEST_F(ReportRun, ColumnsFillDownThenAcrossBelowTheTitle)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 20; ++i)
        rows.push_back({"A", i, QStringLiteral("r%1").arg(i)});
    TMemoryDataSet *data = Data("quData", GroupFields(), rows);
    Report->SetDataSet(data);
    Report->Page()->SetColumns(2);
    Report->Page()->SetColumnSpace(10);
    Band("Title", rbTitle, 30);
    Band("ColumnHeader", rbColumnHeader, 10);
    Band("Detail", rbDetail, 25, Field(data, "Detail", "NAME"));
    Run();
    // 277 mm less title and column header leave room for 9 details of 25 mm in a column; later columns and pages
    // start below their column header.
    EXPECT_EQ(Log.indexOf("1/2 ColumnHeader"), Log.indexOf("1/1 Detail r9") + 1);
    // indexOf gives -1 for an entry that is not there, while the right side is at least 0, so a
    // missing r10 fails instead of matching by chance.
    EXPECT_EQ(Log.indexOf("1/2 Detail r10"), Log.indexOf("1/2 ColumnHeader") + 1);
    EXPECT_TRUE(Log.contains("2/1 ColumnHeader"));
    EXPECT_EQ(Printer.PageCount(), 2);
    ExpectGoldenPages(QStringLiteral("two-columns"));
}

// GRP and SUB are the same in all eight rows, so no group changes at the page break. A group
// header on page 2 can only be a repeated one.
TEST_F(ReportRun, GroupHeadersReprintOnANewPageWhenAsked)
{
    for (bool reprint : {true, false}) {
        SCOPED_TRACE(reprint ? "reprinted" : "not reprinted");
        TComponent owner(nullptr);
        auto *report = new TReport(&owner);
        std::vector<QVariantList> rows;
        for (int i = 1; i <= 8; ++i)
            rows.push_back({"A", 1, QStringLiteral("d%1").arg(i)});
        auto *data = new TMemoryDataSet("quData", GroupFields(), rows);
        owner.InsertComponent(data);
        data->Open();
        report->SetDataSet(data);
        QStringList log;
        // The generic parameter keeps the static type, so the call hands back a TRepGroup for a
        // group and its SetExpression can be used. The type is applied to plain bands only.
        const auto band = [&](auto *b, TRepBandType type, Extended height, std::function<QString()> text) {
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(b)>, TRepBand>)
                b->SetBandType(type);
            b->SetParent(report);
            b->Size()->SetHeight(height);
            auto *t = new TLogText(&owner, log);
            t->SetParent(b);
            t->Text = std::move(text);
            return b;
        };
        band(new TRepBand(&owner), rbPageHeader, 10, [] { return QStringLiteral("PageHeader"); });
        band(new TRepBand(&owner), rbTitle, 20, [] { return QStringLiteral("Title"); });
        auto *outer = band(new TRepGroup(&owner), rbGroupHeader, 12, [] { return QStringLiteral("Outer"); });
        outer->SetExpression(QStringLiteral("GRP"));
        // The flag is set on Outer alone, yet the expected page 2 has Inner as well: when the
        // outer header is repeated, the inner one follows in its usual order.
        outer->SetReprintOnNewPage(reprint);
        auto *inner = band(new TRepGroup(&owner), rbGroupHeader, 12, [] { return QStringLiteral("Inner"); });
        inner->SetExpression(QStringLiteral("SUB"));
        band(new TRepBand(&owner), rbDetail, 30, Field(data, "Detail", "NAME"));
        TRepPrinter printer;
        report->SetRepPrinter(&printer);
        // The title ends at 40 mm and the two group headers at 64. There is no page footer, so the
        // body reaches down to 287 mm; the eighth detail would end at 304.
        report->CreateReport(false);
        // Seven details fit on page 1 (64 to 274 mm); the eighth opens page 2.
        QStringList page2 = log.filter(QRegularExpression(QStringLiteral("^2/")));
        if (reprint)
            EXPECT_EQ(page2, (QStringList{"2/1 PageHeader", "2/1 Outer", "2/1 Inner", "2/1 Detail d8"}));
        else
            EXPECT_EQ(page2, (QStringList{"2/1 PageHeader", "2/1 Detail d8"}));
    }
}

TEST_F(ReportRun, AlignToBottomSitsOnThePageFooterAndNeverMovesUp)
{
    TMemoryDataSet *data = Data("quData", GroupFields(), {{"A", 1, "a1"}});
    Report->SetDataSet(data);
    PageFrame();
    // This detail ends at 70 mm. Without the alignment the summary would start there and not at
    // the foot of the page.
    Band("Detail", rbDetail, 30, Field(data, "Detail", "NAME"));
    Report->BandOfType(rbSummary)->SetAlignToBottom(true);
    Run();
    // 297 - 10 (margin) - 10 (footer) - 15 (summary) = 262 mm.
    EXPECT_EQ(Report->BandOfType(rbSummary)->PrintRect().Top, Printer.YPos(2620));
    ExpectGoldenPages(QStringLiteral("align-to-bottom"));

    // Below the aligned place the band no longer fits: it sits on the footer of the next page, not at its top.
    struct Case
    {
        const char *name;
        Extended detailHeight;
        int summaryPage;
        Integer summaryTop;
    };
    // The title ends at 40 mm. A detail of 150 ends at 190, above the aligned place at 262. One of
    // 230 ends at 270: it still fits above the footer at 277, but the summary could only move up
    // to reach 262, and in place it would end at 285. So it goes to page 2, again at 262.
    const Case cases[] = {
        {"room below the detail", 150, 1, 2620},
        {"no room left", 230, 2, 2620},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pages and the log of the run before have to go, otherwise an older "1/1 Summary"
        // entry could satisfy the check.
        Printer.Cleanup();
        Log.clear();
        Report->BandOfType(rbDetail)->Size()->SetHeight(c.detailHeight);
        Run();
        EXPECT_EQ(Report->BandOfType(rbSummary)->PrintRect().Top, Printer.YPos(c.summaryTop));
        EXPECT_TRUE(Log.contains(QStringLiteral("%1/1 Summary").arg(c.summaryPage)));
    }
}

// The band is higher than the whole body of a page, so a new page would give it no room either.
// Both records print one after the other and the page count stays at 1 instead of growing with
// each attempt.
TEST_F(ReportRun, ABandTallerThanThePageIsPrintedWhereItIs)
{
    TMemoryDataSet *data = Data("quData", GroupFields(), {{"A", 1, "a1"}, {"A", 1, "a2"}});
    Report->SetDataSet(data);
    Band("Title", rbTitle, 20);
    Band("Detail", rbDetail, 300, Field(data, "Detail", "NAME"));
    EXPECT_EQ(Run(), (QStringList{"1/1 Title", "1/1 Detail a1", "1/1 Detail a2"}));
    // PrintRect holds the last print, here the second record: 10 mm margin, 20 mm title and the
    // first detail of 300 mm, in tenths. The place lies below the end of the paper.
    EXPECT_EQ(Report->BandOfType(rbDetail)->PrintRect().Top, Printer.YPos(100 + 200 + 3000));
    EXPECT_EQ(Printer.PageCount(), 1);
    ExpectGoldenPages(QStringLiteral("over-tall-band"));
}

TEST_F(ReportRun, CancellingStopsBeforeTheNextRecordAndKeepsThePagesSoFar)
{
    TMemoryDataSet *data =
        Data("quData", GroupFields(), {{"A", 1, "r1"}, {"A", 1, "r2"}, {"A", 1, "r3"}, {"A", 1, "r4"}});
    Report->SetDataSet(data);
    PageFrame();
    TRepBand *detail = Band("Detail", rbDetail, 30, Field(data, "Detail", "NAME"));
    int printed = 0;
    // The cancel comes from inside the run, after r2 is complete. r3 is not started, and summary
    // and footer are left out as well, yet the printer still ends as finished and keeps its page.
    detail->AfterPrint = [&](TRepCustomBand *, bool) {
        if (++printed == 2)
            Printer.Cancel();
    };
    EXPECT_EQ(Run(), (QStringList{"1/1 PageHeader", "1/1 Title", "1/1 Detail r1", "1/1 Detail r2"}));
    EXPECT_EQ(Printer.Status(), rsFinished);
    EXPECT_EQ(Printer.PageCount(), 1);
    EXPECT_TRUE(Report->Available());
    // The page so far has no footer: the run ended without closing it.
    ExpectGoldenPages(QStringLiteral("cancelled"));

    // A report cancelled before its first record prints nothing.
    Printer.Cleanup();
    Log.clear();
    Report->BeforePrint = [this](TCustomReport *, bool &) { Report->Cancel(); };
    EXPECT_EQ(Run(), QStringList{});
}

// The event throws for r2 before the band prints, in the middle of an open page, group and export.
// The test checks that the run undoes its preparations on this way out too: functions, evaluator,
// units, the label's printing state and the list of data sets.
TEST_F(ReportRun, AnExceptionInABandEventEndsTheRunCleanlyAndKeepsTheOldExport)
{
    TMemoryDataSet *data = Data("quData", GroupFields(), {{"A", 1, "r1"}, {"A", 1, "r2"}, {"B", 1, "r3"}});
    Report->SetDataSet(data);
    PageFrame();
    auto *group = Band<TRepGroup>("Group", rbGroupHeader, 12, Field(data, "Group", "GRP"));
    group->SetExpression(QStringLiteral("GRP"));
    TRepBand *detail = Band("Detail", rbDetail, 30, Field(data, "Detail", "NAME"));
    detail->BeforePrint = [data](TRepCustomBand *, bool &) {
        if (data->FieldByName(QStringLiteral("NAME"))->AsString() == QStringLiteral("r2"))
            throw Exception(QStringLiteral("Fehler im Ereignis"));
    };
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    {
        // The block closes the file before the filter is given the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\n");
    }
    // Held by a pointer so that the test can end the filter's life before it looks at the
    // directory.
    auto filter = std::make_unique<TCountingFilter>(path);
    Report->SetExportFilter(filter.get());
    try {
        Run();
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Fehler im Ereignis");
    }
    // Page 1 had been handed to the filter when the event threw, so there was half-written output
    // to discard.
    EXPECT_EQ(filter->Pages, 1);
    EXPECT_TRUE(Report->Available());
    EXPECT_EQ(Report->Units(), TRepUnit::MM);
    EXPECT_FALSE(Report->Functions()->Prepared());
    EXPECT_FALSE(group->Evaluator()->Prepared());
    // Controls(0) is the label that Band put on the detail, the first and only control on it.
    EXPECT_FALSE(static_cast<TRepPrintable *>(detail->Controls(0))->Printing());
    EXPECT_EQ(Printer.Status(), rsFinished);
    EXPECT_TRUE(Report->DataSets().isEmpty());

    // The filter never finished: once it goes, its half-written file is gone and the old one is untouched.
    Report->SetExportFilter(nullptr);
    // The report was told to forget the filter first, so it holds no pointer to an object that is
    // gone.
    filter.reset();
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old\n"));
    // The directory listing shows that no working file is left beside the old export.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"export.txt"});
}

TEST_F(ReportRun, AnExportRunFeedsTheFilterEveryPageAndKeepsOnlyTheFirstOnThePrinter)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 12; ++i)
        rows.push_back({"A", i, QStringLiteral("r%1").arg(i)});
    TMemoryDataSet *data = Data("quData", GroupFields(), rows);
    Report->SetDataSet(data);
    PageFrame();
    Band("Detail", rbDetail, 30, Field(data, "Detail", "NAME"));
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    TCountingFilter filter(path);
    Report->SetExportFilter(&filter);
    // With drawing off the labels still log, but put no text on the canvas.
    Report->SetDrawOutput(false);
    Run();
    // Title and header end at 40 mm, which leaves 237 mm above the footer for seven details of 30
    // mm. The other five and the summary fit on page 2.
    EXPECT_EQ(filter.Pages, 2);
    // A filter that is no longer active has been finished by the run. Its file is therefore in
    // place under its own name while the filter object still exists.
    EXPECT_FALSE(filter.Active());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("page\npage\n"));
    // The printer's pages of an export run are dropped.
    EXPECT_EQ(Printer.Status(), rsFinished);
    EXPECT_LE(Printer.PageCount(), 1);
}

TEST_F(ReportRun, ReportVariablesFollowThePageAndColumn)
{
    TMemoryDataSet *data = Data("quData", GroupFields(), {{"A", 1, "r1"}, {"A", 1, "r2"}});
    Report->SetDataSet(data);
    Report->SetReportTitle(QStringLiteral("Kassenbuch"));
    TRepEvaluator evaluator;
    // The evaluator takes the report's functions as its environment; that is where REPORTTITLE and
    // PAGENUMBER get their values.
    evaluator.SetEnvironment(Report->Functions());
    // Two details of 200 mm do not fit on one page, so each record gets its own. The expression is
    // calculated anew for each print, which is why the page number in the text moves from 1 to 2.
    TRepBand *detail = Band("Detail", rbDetail, 200, [&] {
        return RepEvResultToString(evaluator.Calculate(QStringLiteral("REPORTTITLE + ' ' + STR(PAGENUMBER)")));
    });
    (void)detail;
    EXPECT_EQ(Run(), (QStringList{"1/1 Kassenbuch 1", "2/1 Kassenbuch 2"}));
}

TEST_F(ReportRun, PageBodyAndFooterBreakAtThePageThePrinterObjectTook)
{
    // The report's page says 200 mm, but a page of "Default" paper is as long as the device's paper (297 mm): the
    // footer sits at the bottom of that page and no band runs into it.
    Report->Page()->SetPaperSize(TRepPaperSize::Custom);
    Report->Page()->SetLength(200);
    Report->Page()->SetPaperSize(TRepPaperSize::Default);
    std::vector<QVariantList> rows;
    // The body of a 297 mm page has 267 mm above the footer and takes eight details, so twelve
    // need two pages. Broken at 200 mm it would take five, and the page count would be 3.
    for (int i = 1; i <= 12; ++i)
        rows.push_back({"A", i, QStringLiteral("r%1").arg(i)});
    TMemoryDataSet *data = Data("quData", GroupFields(), rows);
    Report->SetDataSet(data);
    TRepBand *footer = Band("PageFooter", rbPageFooter, 10);
    TRepBand *detail = Band("Detail", rbDetail, 30, Field(data, "Detail", "NAME"));
    Integer lowestDetail = 0;
    detail->AfterPrint = [&](TRepCustomBand *band, bool) {
        // Keeps the lowest edge over both pages, so that one band reaching into the footer on
        // either page is enough to fail.
        lowestDetail = std::max(lowestDetail, band->PrintRect().Bottom);
    };
    Integer footerTop = 0;
    footer->AfterPrint = [&](TRepCustomBand *band, bool) { footerTop = band->PrintRect().Top; };
    Run();
    // Counted in tenths of a millimetre from the paper length the printer object reports: 100 for
    // the margin and 100 for the footer's height.
    EXPECT_EQ(footerTop, Printer.YPos(Printer.PaperLengthValue() - 100 - 100));
    EXPECT_LE(lowestDetail, footerTop);
    EXPECT_EQ(Printer.PageCount(), 2);
}

TEST(ReportThreads, TheGlobalVariablesAreSharedSafelyWithAReportThread)
{
    // A report thread prepares the global environment and reads its variables while the window thread's own
    // evaluators do the same: the prepare count and the variables' walk must not interleave.
    RepEvPrepareGlobalEnvironment();
    // Read while just one thread runs, this is the value that both threads must find on each
    // round.
    const QString appName = RepEvResultToString(RepGlobalEnvironment()->GetVariableValue(QStringLiteral("AppName")));
    RepEvUnprepareGlobalEnvironment();
    // Both threads may count an error at the same moment, so the counter has to be atomic itself.
    std::atomic<int> wrong{0};
    const auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            RepEvPrepareGlobalEnvironment();
            const TRepEvResult value = RepGlobalEnvironment()->GetVariableValue(QStringLiteral("AppName"));
            if (value.Kind != resString || value.StrResult != appName)
                ++wrong;
            RepEvUnprepareGlobalEnvironment();
        }
    };
    // The same work runs in the new thread and in this one, 2000 rounds each, so that preparing,
    // reading and unpreparing overlap in many different ways.
    std::thread reportThread(work);
    work();
    reportThread.join();
    EXPECT_EQ(wrong, 0);
    // Every prepare had its unprepare, so the count must be back at zero. A lost update could
    // leave the environment prepared although no value was ever read wrongly.
    EXPECT_FALSE(RepGlobalEnvironment()->Prepared());
}

TEST_F(ReportRun, AQueryParameterNamedLikeAReportVariableTakesItsValueBeforeTheFirstRecord)
{
    dbtest::TShopDirectory shop;
    shop.AddRow(QStringLiteral("Miete"), QStringLiteral("1999-09-03"), 500, 9);
    shop.AddRow(QStringLiteral("Bank"), QStringLiteral("1999-09-01"), 20.5, 9);
    shop.AddRow(QStringLiteral("Zinsen"), QStringLiteral("1999-10-02"), 7, 10);
    const std::unique_ptr<TDatabase> database = shop.Connect();
    auto *query = new TQuery(&Owner);
    query->SetDatabaseName(QStringLiteral("Shop"));
    query->SQL() << "Select Name From Shop where Month = :MONAT order by Name";
    // The shop's rows have the months 9 and 10, so with 0 the query opens without a record. What
    // prints later can come only from a new value of the parameter.
    query->ParamByName(QStringLiteral("MONAT"))->SetAsInteger(0);
    query->Open();
    // The variable is called Monat and the parameter MONAT, so the names have to match regardless
    // of case. Its text "10" reaches the parameter as the number 10.
    Report->Functions()->AddFunction(QStringLiteral("Monat"), QStringLiteral("10"));
    Report->SetDataSet(query);
    Band("Detail", rbDetail, 10, Field(query, "Detail", "Name"));
    // Zinsen is the one row of month 10. Had the parameter been set after the first record was
    // fetched, the report would have started on the empty result.
    EXPECT_EQ(Run(), QStringList{"1/1 Detail Zinsen"});
    EXPECT_EQ(query->ParamByName(QStringLiteral("MONAT"))->AsInteger(), 10);
    EXPECT_TRUE(query->Active());
}
