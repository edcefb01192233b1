// The report printer object on the PDF writer: paper and orientation tables, guarded settings, runs into stored
// pages with the messages a watching window sees, runs to the printer with a page range, printing stored pages
// and loading report files.
#include "report/RepPrntr.h"

#include "platform/controls/Forms.h"
#include "report/RepPaper.h"
#include "tests/report/RepPageFixtures.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

using namespace reppages;

namespace {

// Drives a report printer through complete runs and checks what each leaves behind: stored pages,
// posted messages, PDF pages or a saved file. RunPages does the usual order of calls, BeginDoc,
// one NewPage per page, then EndDoc or AbortDoc, and the tests then question the same printer or
// give its saved file to a second one. Where a PDF is expected, AnswerPdfFile prepares the file
// dialog's answer before the run or Print that needs it, and the result is read back from disk. A
// TMessageLog fills only once ProcessPostedMessages has worked off the queue.
constexpr double PointsPerMm = 72 / 25.4;

using RepPrinterTest = kbtest::PdfPrinterTest;

// A run of `pages` pages, each with its number drawn as that many bars and a frame around the page.
void RunPages(TRepPrinter &printer, int pages, bool abort = false)
{
    printer.BeginDoc();
    for (int page = 1; page <= pages; ++page) {
        printer.NewPage();
        TCanvas *canvas = printer.Canvas();
        // Positions and sizes go in as tenths of a millimetre and XPos, YPos and XSize turn them
        // into device units, so the same drawing fits stored pages and printer pages.
        canvas->Pen().SetWidth(printer.XSize(5));
        canvas->Brush().SetStyle(bsClear);
        // The frame stays 10 mm inside the paper: on A4 portrait it runs from 100,100 to
        // 2000,2870. The clear brush keeps its inside empty.
        canvas->Rectangle(printer.XPos(100), printer.YPos(100), printer.XPos(printer.PaperWidthValue() - 100),
                          printer.YPos(printer.PaperLengthValue() - 100));
        // The frame left the brush clear, so it must be solid again before the bars are filled.
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(clNavy);
        // Bars are 100 wide at a step of 150, so page 3 has bars starting at 200, 350 and 500. The
        // differing bar count makes the pages distinguishable from each other.
        for (int bar = 0; bar < page; ++bar)
            canvas->FillRect(TRect{printer.XPos(200 + 150 * bar), printer.YPos(200), printer.XPos(300 + 150 * bar),
                                   printer.YPos(700)});
    }
    // An abort comes after the last page is drawn, so an aborted run has as many pages as a
    // finished one.
    if (abort)
        printer.AbortDoc();
    else
        printer.EndDoc();
}

// A window that records the report messages posted to it.
struct TMessageLog
{
    TForm Form{nullptr};
    std::vector<std::pair<Cardinal, WPARAM>> Messages;
    TMessageLog()
    {
        // The form's own handler is copied before it is replaced; the new one could not pass
        // messages on otherwise.
        TWndMethod previous = Form.WindowProc;
        // The handler captures this, so a log must stay where it was constructed and must not be
        // copied or moved.
        Form.WindowProc = TWndMethod(
            [this, previous](TMessage &Message) {
                // Only the five messages from WM_USER to WM_USER + 4 are recorded, with WParam but
                // without LParam. These too go on to the previous handler afterwards.
                if (Message.Msg >= WM_USER && Message.Msg <= WM_USER + 4)
                    Messages.emplace_back(Message.Msg, Message.WParam);
                previous(Message);
            },
            this);
    }
};

} // namespace

TEST_F(RepPrinterTest, LaidOutPageSizeFollowsPaperAndOrientation)
{
    struct Case
    {
        const char *name;
        TRepPaperSize paper;
        TPrinterOrientation orientation;
        Integer width, length;
    };
    TRepPrinter printer;
    // The PDF writer's own paper is A4, which Qt lays out in whole points (595 x 842): Default takes that.
    const Case cases[] = {
        {"A4 portrait", TRepPaperSize::A4, poPortrait, 2100, 2970},
        {"A4 landscape swaps", TRepPaperSize::A4, poLandscape, 2970, 2100},
        {"Letter rounds to 0.1 mm", TRepPaperSize::Letter, poPortrait, 2159, 2794},
        {"Env9 rounds 98.43 mm", TRepPaperSize::Env9, poLandscape, 2254, 984},
        {"Default portrait takes the device's paper", TRepPaperSize::Default, poPortrait, 2099, 2970},
        {"Default landscape swaps the device's paper", TRepPaperSize::Default, poLandscape, 2970, 2099},
        {"Custom stays unswapped", TRepPaperSize::Custom, poLandscape, 1000, 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One printer serves all cases, so each sets everything anew. The paper comes before the
        // sizes because 1000 x 1500 may only take effect for Custom; for the other papers the two
        // size calls must change nothing.
        printer.SetPaperSize(c.paper);
        printer.SetOrientation(c.orientation);
        printer.SetPaperWidth(1000);
        printer.SetPaperLength(1500);
        EXPECT_EQ(printer.PaperSize(), c.paper);
        // Sizes are in tenths of a millimetre. For Default, 595 points are 595 * 25.4 / 72 =
        // 209.90 mm, hence 2099, and 842 points are 297.04 mm, hence 2970.
        EXPECT_EQ(printer.PaperWidthValue(), c.width);
        EXPECT_EQ(printer.PaperLengthValue(), c.length);
    }
}

TEST_F(RepPrinterTest, SettingsAreTakenOnlyWhereTheDeviceSupportsThem)
{
    // The steps build on each other: the landscape orientation set midway is still in force when
    // the settings are applied to the device.
    TRepPrinter printer;
    EXPECT_TRUE(printer.PrintersAvailable());
    EXPECT_EQ(printer.PrinterSettings().PaperSize(), TRepPaperSize::A4) << "read from the device";
    EXPECT_EQ(printer.PrinterSettings().PixelsPerX(), 1200);
    EXPECT_EQ(printer.PrinterSettings().Driver(), QStringLiteral("PDF"));
    EXPECT_EQ(printer.TopOffset(), 0);
    // The PDF writer declares no copies and no bins: those stay as read.
    printer.SetCopies(3);
    // An unsupported setting is dropped silently; the setter raises no error.
    EXPECT_EQ(printer.Copies(), 1);
    printer.SetOutputBin(TRepBin::Manual);
    EXPECT_EQ(printer.OutputBin(), TRepBin::First);
    printer.SetOrientation(poLandscape);
    EXPECT_EQ(printer.Orientation(), poLandscape);
    // Custom sizes are taken only while the paper is Custom.
    printer.SetPaperSize(TRepPaperSize::A5);
    printer.SetPaperWidth(1234);
    // A5 is 148 mm wide. PaperWidth gives 1480 although the orientation is landscape by now, so
    // unlike PaperWidthValue it is not swapped.
    EXPECT_EQ(printer.PaperWidth(), 1480);
    printer.SetPaperSize(TRepPaperSize::Custom);
    printer.SetPaperWidth(1234);
    EXPECT_EQ(printer.PaperWidth(), 1234);
    // Applying writes orientation and paper into the device; duplex only when asked for.
    printer.SetPaperSize(TRepPaperSize::A5);
    printer.PrinterSettings().ApplySettings();
    EXPECT_EQ(printer.Printer()->Orientation(), poLandscape);
    // The device mode carries the Windows paper number, in which A5 is 11, and not the
    // TRepPaperSize value.
    EXPECT_EQ(printer.Printer()->DeviceMode().PaperSize, 11);
    EXPECT_EQ(printer.Printer()->DeviceMode().Duplex, DMDUP_SIMPLEX);
    // A printer run measures in the printer's pixels; the job begins only with the first printed page.
    printer.SetDestination(rdPrinter);
    printer.BeginDoc();
    // An inch has 254 tenths of a millimetre, so one unit is 1200 / 254, about 4.72 printer
    // pixels.
    EXPECT_EQ(printer.XFactor(), 1200 / 254.0L);
    EXPECT_FALSE(printer.Printer()->Printing());
    printer.AbortDoc();
}

TEST_F(RepPrinterTest, RunOrderErrors)
{
    TRepPrinter printer;
    // The exception is caught by hand because its text is checked too; the ADD_FAILURE line is
    // reached only if the call does not throw.
    try {
        printer.NewPage();
        ADD_FAILURE() << "NewPage before BeginDoc";
    } catch (const ERepError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Illegal call to NewPage"));
    }
    printer.BeginDoc();
    try {
        printer.BeginDoc();
        ADD_FAILURE() << "BeginDoc twice";
    } catch (const ERepError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("RepPrinter not ready"));
    }
    // The refused second BeginDoc leaves the first run open. It has no page yet, so page 1 is
    // null, and EndDoc can still finish it.
    EXPECT_EQ(printer.GetPage(1), nullptr);
    printer.EndDoc();
    EXPECT_EQ(printer.Status(), rsFinished);
}

TEST_F(RepPrinterTest, APreviewRunStoresPagesAndTellsTheReceiver)
{
    TMessageLog log;
    TRepPrinter printer;
    printer.SetMessageReceiver(&log.Form);
    // Progress is reported outside a run as well: 5 arrives before the first page message and 100
    // after the last.
    printer.SetProgress(5);
    RunPages(printer, 3);
    printer.SetProgress(100);
    // The messages are posted, not sent, so they reach the form only when the queue is processed
    // here.
    ProcessPostedMessages();
    const std::vector<std::pair<Cardinal, WPARAM>> expected = {{WM_USER, 5},     {WM_USER + 1, 1}, {WM_USER + 1, 2},
                                                               {WM_USER + 1, 3}, {WM_USER + 1, 4}, {WM_USER, 100}};
    // The whole list is compared, so order counts and an extra message fails too. WM_USER carries
    // the progress and WM_USER + 1 a page number that climbs to 4 for three pages.
    EXPECT_EQ(log.Messages, expected);
    // AvailablePages ends one above PageCount, matching the last page message. It is no valid page
    // number: GetPage(4) gives null.
    EXPECT_EQ(printer.AvailablePages(), 4);
    EXPECT_EQ(printer.PageCount(), 3);
    EXPECT_EQ(printer.PageList()->PageCount(), 3);
    TMemoryStream copy;
    printer.PageStream()->SaveToStream(&copy);
    EXPECT_EQ(copy.Bytes().at(8), 3) << "the header counts three pages";
    // Pages count from 1, and a number outside the stored ones gives null instead of an exception.
    EXPECT_EQ(printer.GetPage(0), nullptr);
    EXPECT_EQ(printer.GetPage(4), nullptr);
    const std::unique_ptr<TMetafile> page = printer.GetPage(2);
    ASSERT_TRUE(page);
    // 210 mm at the screen's 96 pixels per inch.
    EXPECT_EQ(page->Width(), 794);
    // 297 mm are 297 * 96 / 25.4 = 1122.5 pixels, rounded up to 1123.
    EXPECT_EQ(page->Height(), 1123);
}

TEST_F(RepPrinterTest, AnAbortedRunKeepsAndCountsItsPages)
{
    TRepPrinter printer;
    RunPages(printer, 2, true);
    EXPECT_EQ(printer.Status(), rsFinished);
    TMemoryStream copy;
    printer.PageStream()->SaveToStream(&copy);
    // AbortDoc must bring the page count in the stream's header up to date as EndDoc does, or the
    // file saved below would load with a wrong count.
    EXPECT_EQ(copy.Bytes().at(8), 2);
    EXPECT_TRUE(printer.GetPage(2));
    const QString path = dir.filePath(QStringLiteral("aborted.rpf"));
    printer.Save(path);
    // A second printer has no pages of its own, so its count can only come from the file.
    TRepPrinter loaded;
    loaded.Load(path);
    EXPECT_EQ(loaded.PageCount(), 2);
}

TEST_F(RepPrinterTest, APrinterRunPrintsOnlyThePageRange)
{
    struct Case
    {
        const char *name;
        // A bound of 0 leaves that end open: first 4 and last 0 print pages 4 and 5 of five.
        Integer first, last;
        int printed;
    };
    for (const Case &c : {Case{"pages 2 to 3 of 5", 2, 3, 2}, Case{"no bounds", 0, 0, 5}, Case{"from 4 on", 4, 0, 2}}) {
        SCOPED_TRACE(c.name);
        TRepPrinter printer;
        printer.SetDestination(rdPrinter);
        printer.SetFirstPage(c.first);
        printer.SetLastPage(c.last);
        printer.SetTitle(QStringLiteral("Bereich"));
        bool afterPrint = false;
        printer.OnAfterPrint = [&](TObject *) { afterPrint = true; };
        // The answer must be ready before the run, because the print job asks for its file while
        // the pages are produced.
        const QString path = AnswerPdfFile(QStringLiteral("range.pdf"));
        // All five pages are drawn whatever the range; the range decides which of them reach the
        // PDF.
        RunPages(printer, 5);
        EXPECT_TRUE(afterPrint);
        EXPECT_EQ(kbtest::ReadPdfInfo(path).Pages, c.printed);
        // Every case uses the same file name, so the file is removed lest the next case count
        // pages of an earlier one.
        QFile::remove(path);
    }
}

TEST_F(RepPrinterTest, StoredPagesPrintIntoAPdfInTheirOrientation)
{
    for (const TPrinterOrientation orientation : {poLandscape, poPortrait}) {
        const bool landscape = orientation == poLandscape;
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        TRepPrinter printer;
        printer.SetOrientation(orientation);
        printer.SetTitle(QStringLiteral("Kassenbuch"));
        RunPages(printer, 2);
        const QString name = landscape ? QStringLiteral("stored-landscape") : QStringLiteral("stored-portrait");
        const QString path = AnswerPdfFile(name + QStringLiteral(".pdf"));
        // No master window is set, so Print sends the stored pages to the device itself.
        printer.Print();
        const kbtest::TPdfInfo info = kbtest::ReadPdfInfo(path);
        EXPECT_EQ(info.Pages, 2);
        ASSERT_EQ(info.PageSizes.size(), 2);
        for (const QSizeF &size : info.PageSizes) {
            // PDF sizes are in points: 210 mm are 595.3 and 297 mm are 841.9. The tolerance of 1
            // allows for paper laid out in whole points.
            EXPECT_NEAR(size.width(), (landscape ? 297 : 210) * PointsPerMm, 1);
            EXPECT_NEAR(size.height(), (landscape ? 210 : 297) * PointsPerMm, 1);
        }
        EXPECT_EQ(kbtest::RenderPdf(path, name).size(), 2);
    }
}

TEST_F(RepPrinterTest, PrintingStoredPagesFollowsTheRangeAndACancelledFileDialog)
{
    TRepPrinter printer;
    RunPages(printer, 4);
    // The range is set after the run, when all four pages are already stored, so it limits only
    // what Print takes from them.
    printer.SetFirstPage(2);
    printer.SetLastPage(3);
    const QString path = AnswerPdfFile(QStringLiteral("part.pdf"));
    printer.Print();
    EXPECT_EQ(kbtest::ReadPdfInfo(path).Pages, 2);

    // The false makes the save dialog come back as cancelled. Print must then return quietly and
    // leave no job open.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, false, {}, 0, {}});
    EXPECT_NO_THROW(printer.Print());
    EXPECT_FALSE(printer.Printer()->Printing());
}

TEST_F(RepPrinterTest, PrintWithAMasterAsksTheReportToRunAgain)
{
    TMessageLog master;
    TRepPrinter printer;
    printer.SetMaster(&master.Form);
    RunPages(printer, 1);
    // With a master set, Print posts WM_USER + 2 to it and prints nothing itself, so no file
    // dialog answer is prepared. The full comparison also shows that the run sent the master none
    // of the recorded messages.
    printer.Print();
    ProcessPostedMessages();
    const std::vector<std::pair<Cardinal, WPARAM>> expected = {{WM_USER + 2, 0}};
    EXPECT_EQ(master.Messages, expected);
}

TEST_F(RepPrinterTest, ClosingThePreviewWhileBusyCancelsTheRun)
{
    TRepPrinter printer;
    int afterPreview = 0;
    printer.OnAfterPreview = [&](TObject *) { ++afterPreview; };
    printer.SetShowingPreview(true);
    printer.BeginDoc();
    printer.NewPage();
    // The preview closes between NewPage and the end of the run, which sets Cancelled and fires
    // OnAfterPreview once.
    printer.SetShowingPreview(false);
    EXPECT_TRUE(printer.Cancelled());
    EXPECT_EQ(afterPreview, 1);
    // The run is still ended by the caller. Cleanup follows and drops the page stream, taking the
    // printer back to rsReady, whereas a finished run stays at rsFinished with its pages.
    printer.AbortDoc();
    printer.Cleanup();
    EXPECT_EQ(printer.Status(), rsReady);
    EXPECT_EQ(printer.PageStream(), nullptr);
}

TEST_F(RepPrinterTest, LoadingAReportFileRecognisesItsPaper)
{
    struct Case
    {
        const char *name;
        TPrinterOrientation orientation;
    };
    for (const Case &c : {Case{"A4 portrait", poPortrait}, Case{"A4 landscape", poLandscape}}) {
        SCOPED_TRACE(c.name);
        TRepPrinter source;
        source.SetOrientation(c.orientation);
        RunPages(source, 2);
        const QString path = dir.filePath(QStringLiteral("paper.rpf"));
        source.Save(path);

        TRepPrinter printer;
        // The printer starts with the opposite orientation, so a match afterwards must come from
        // the file.
        printer.SetOrientation(c.orientation == poPortrait ? poLandscape : poPortrait);
        // An empty handler is enough here: a successful Load has to clear it, which is checked
        // below.
        printer.OnPrintSetup = [] {};
        printer.Load(path);
        EXPECT_TRUE(printer.Loaded());
        EXPECT_EQ(printer.Status(), rsFinished);
        EXPECT_EQ(printer.PageCount(), 2);
        // A4 and A4Small both measure 210 x 297 mm. The paper is found by size, so a report run on
        // A4 comes back as A4Small.
        EXPECT_EQ(printer.PaperSize(), TRepPaperSize::A4Small) << "the later of two equal table sizes wins";
        EXPECT_EQ(printer.Orientation(), c.orientation);
        EXPECT_FALSE(printer.OnPrintSetup);
        EXPECT_TRUE(printer.GetPage(2));
    }
    // A file that is no report file leaves the printer without pages.
    const QString bad = dir.filePath(QStringLiteral("bad.rpf"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200, 'x'));
    // Closing writes the buffered bytes out before Load opens the same file.
    file.close();
    TRepPrinter printer;
    EXPECT_THROW(printer.Load(bad), ERepError);
    EXPECT_FALSE(printer.Loaded());
    EXPECT_EQ(printer.GetPage(1), nullptr);
}

TEST_F(RepPrinterTest, ARefusedReportFileLeavesThePagesTheyHad)
{
    // The printer holds a landscape run of three pages, as the preview shows them, when a file is loaded.
    TRepPrinter source;
    RunPages(source, 2);
    const QString good = dir.filePath(QStringLiteral("gut.rpf"));
    source.Save(good);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();

    struct Case
    {
        const char *name;
        QByteArray bytes; // none: the file is not there
    };
    QByteArray overflowingFrame = goodBytes;
    // The first record follows the file header. 8 skips the record's lead, 28 is where the frame's
    // top begins in an enhanced metafile header, and 3 reaches its highest byte in little-endian
    // order, which holds the sign.
    overflowingFrame[RepFileHeaderSize + 8 + 28 + 3] = char(0x80); // page 1's frame top: the lowest 32-bit number
    // The chain holds and page 1 draws; only the last page is damaged, found before the held pages go.
    QByteArray lastPageDamaged = goodBytes;
    // The file's last four bytes hold the offset of the last page's record, so the same frame byte
    // can be found there without walking the chain.
    const auto lastRecord = qFromLittleEndian<qint32>(goodBytes.constData() + goodBytes.size() - 4);
    lastPageDamaged[lastRecord + 8 + 28 + 3] = char(0x80);
    const Case cases[] = {
        {"no report file", QByteArray(200, 'x')},
        {"the first page's frame is out of range", overflowingFrame},
        {"the last page's frame is out of range", lastPageDamaged},
        {"the file is not there", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TRepPrinter printer;
        printer.SetOrientation(poLandscape);
        RunPages(printer, 3);
        QList<QByteArray> pages;
        // The held pages are kept as bytes, so the later check covers their content and not just
        // their number.
        for (Integer page = 1; page <= 3; ++page)
            pages << printer.GetPage(page)->SaveToBytes();

        const QString path = dir.filePath(QStringLiteral("abgelehnt.rpf"));
        // The previous case's file must go, or the case without bytes would find one.
        QFile::remove(path);
        if (!c.bytes.isEmpty()) {
            // The file object ends with this block and so closes, which puts the bytes on disk
            // before Load reads them.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // The base class is expected because the cases need not fail with the same exception type.
        EXPECT_THROW(printer.Load(path), Exception);
        EXPECT_EQ(printer.Status(), rsFinished);
        EXPECT_FALSE(printer.Loaded());
        // The refused files come from a portrait run or no run at all, so landscape shows that
        // nothing was taken over before the refusal.
        EXPECT_EQ(printer.Orientation(), poLandscape);
        ASSERT_EQ(printer.PageCount(), 3);
        for (Integer page = 1; page <= 3; ++page) {
            const std::unique_ptr<TMetafile> metafile = printer.GetPage(page);
            ASSERT_TRUE(metafile) << page;
            EXPECT_EQ(metafile->SaveToBytes(), pages.at(page - 1)) << page;
        }
        // A sound file is taken afterwards.
        printer.Load(good);
        EXPECT_EQ(printer.PageCount(), 2);
        EXPECT_TRUE(printer.Loaded());
    }
}
