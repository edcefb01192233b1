// The printer without installed printers: the PDF writer, its capabilities and paper from the program's own
// settings, jobs into PDF files read back with poppler, and the dialogs working on a printer.
#include "platform/printers/Printers.h"

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <memory>

namespace {

using PrinterTest = kbtest::PdfPrinterTest;

// A PDF point is 1/72 inch and an inch is 25.4 mm. The 297 mm of A4 come to 841.89 points, which
// Qt lays out as 842, inside the half point that the page size checks allow.
constexpr double PointsPerMm = 72 / 25.4;
// Qt lays PDF pages out in whole points: a page may differ from its millimetres by up to a point.
constexpr double PointIn1200Dpi = 1200 / 72.0;

} // namespace

TEST_F(PrinterTest, WithoutPrintersThePdfWriterIsTheOnePrinter)
{
    // Nothing is selected on this printer before the first checks, so they show the state straight
    // after construction.
    TPrinter printer;
    EXPECT_EQ(printer.Printers(), QStringList{TPrinter::PdfWriterName()});
    EXPECT_TRUE(printer.IsPdfWriter());
    // The index stays -1 until one is set explicitly, although DeviceName and IsPdfWriter already
    // answer for the PDF writer. Setting index 0 below turns the implied choice into an explicit
    // one.
    EXPECT_EQ(printer.PrinterIndex(), -1);
    EXPECT_EQ(printer.DeviceName(), TPrinter::PdfWriterName());
    // Orientation and the papers of the report's paper table are declared, so that a report's landscape
    // page prints landscape; a PDF has no copies, bins or duplex.
    const TDeviceMode mode = printer.DeviceMode();
    // The comparison is exact: one more declared bit, such as DM_COPIES, fails it just as a
    // missing one does. Supports has to agree with these bits.
    EXPECT_EQ(mode.Fields, DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
    EXPECT_TRUE(printer.Supports(pcOrientation));
    EXPECT_FALSE(printer.Supports(pcCopies));
    std::vector<SmallInt> table;
    for (SmallInt code = 1; code <= 26; ++code)
        table.push_back(code);
    // The whole vector is compared, so the codes 1 to 26 must come in ascending order, without
    // gaps or duplicates.
    EXPECT_EQ(printer.Papers(), table);
    EXPECT_TRUE(printer.Bins().empty());
    // The list has one entry, so 0 is its last valid index. The refused call must leave the
    // printer usable for the next line.
    EXPECT_THROW(printer.SetPrinterIndex(1), EPrinter);
    printer.SetPrinterIndex(0);
    EXPECT_EQ(printer.PrinterIndex(), 0);
}

TEST_F(PrinterTest, PaperComesFromTheProgramsSettingsNotTheHostLocale)
{
    // QLocale() copies the current default. It is kept because the default holds for the whole
    // process, and later tests would otherwise run with the American one set next.
    const QLocale host;
    // The usual paper of the United States is Letter. If the printer asked the locale, the A4 case
    // would get 2159 by 2794 instead of 2100 by 2970.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case
    {
        const char *name;
        Word paper;
        SmallInt width, length; // 0.1 mm
    };
    for (const Case &c :
         {Case{"A4 by default", 9, 2100, 2970}, Case{"Letter when the settings say so", 1, 2159, 2794}}) {
        SCOPED_TRACE(c.name);
        // The setting is changed before the printer is constructed, and each case makes its own
        // printer, so no paper from the previous case can carry over.
        FormatSettings.PaperSize = c.paper;
        TPrinter printer;
        const TDeviceMode mode = printer.DeviceMode();
        EXPECT_EQ(mode.PaperSize, SmallInt(c.paper));
        EXPECT_EQ(mode.PaperWidth, c.width);
        EXPECT_EQ(mode.PaperLength, c.length);
        const Integer dpi = printer.GetDeviceCaps(LOGPIXELSX);
        EXPECT_EQ(dpi, 1200);
        // A width in 0.1 mm divided by 254 gives inches. For A4, 2100 / 254 * 1200 is 9921.3 dots,
        // while a page of 595 whole points has 9916.7. The tolerance of one point, 16.7 dots,
        // covers the difference.
        EXPECT_NEAR(printer.PageWidth(), c.width / 254.0 * dpi, PointIn1200Dpi);
        EXPECT_NEAR(printer.PageHeight(), c.length / 254.0 * dpi, PointIn1200Dpi);
        // A zero offset and a physical size equal to the printable size mean that the PDF page has
        // no unprintable margin: canvas coordinate 0,0 is the corner of the sheet.
        EXPECT_EQ(printer.PrintingOffset(), (TPoint{0, 0}));
        EXPECT_EQ(printer.PhysicalPageSize(), (TSize{printer.PageWidth(), printer.PageHeight()}));
    }
    QLocale::setDefault(host);
}

TEST_F(PrinterTest, DeviceModeTakesDeclaredFieldsOnly)
{
    TPrinter printer;
    TDeviceMode mode = printer.DeviceMode();
    // The mode claims two fields that the printer does not declare, together with two that it
    // does. SetDeviceMode must drop the former and still apply orientation and paper from the same
    // call.
    mode.Fields |= DM_COPIES | DM_DUPLEX;
    mode.Copies = 4;
    mode.Duplex = DMDUP_HORIZONTAL;
    mode.Orientation = DMORIENT_LANDSCAPE;
    mode.PaperSize = 11; // A5
    printer.SetDeviceMode(mode);
    EXPECT_EQ(printer.DeviceMode().Copies, 1) << "the PDF writer declares no copies";
    EXPECT_EQ(printer.DeviceMode().Duplex, DMDUP_SIMPLEX);
    EXPECT_EQ(printer.Orientation(), poLandscape);
    // The mode passed in still held the A4 width of 2100, so 1480 shows that the paper code
    // decides and the stale measures are replaced. The width stays that of the upright sheet even
    // in landscape; only PageWidth and PageHeight swap.
    EXPECT_EQ(printer.DeviceMode().PaperWidth, 1480);
    EXPECT_GT(printer.PageWidth(), printer.PageHeight());

    // The mode is read again so that the change starts from what the printer accepted. With
    // DMPAPER_USER the width and length given here count, in 0.1 mm: 1000 by 1500 is a sheet of
    // 100 by 150 mm.
    mode = printer.DeviceMode();
    mode.PaperSize = DMPAPER_USER;
    mode.PaperWidth = 1000;
    mode.PaperLength = 1500;
    printer.SetDeviceMode(mode);
    // The printer is still in landscape from the first half. Without this call the two measures
    // below would come out swapped.
    printer.SetOrientation(poPortrait);
    EXPECT_NEAR(printer.PageWidth(), 100 / 25.4 * 1200, PointIn1200Dpi);
    EXPECT_NEAR(printer.PageHeight(), 150 / 25.4 * 1200, PointIn1200Dpi);

    // The reset drops both the custom paper and the orientation set by hand.
    printer.ResetDeviceMode();
    EXPECT_EQ(printer.DeviceMode().PaperSize, DMPAPER_A4);
    EXPECT_EQ(printer.Orientation(), poPortrait);
}

TEST_F(PrinterTest, AJobGoesIntoTheChosenPdfFile)
{
    TPrinter printer;
    printer.SetTitle(QStringLiteral("Kassenbuch"));
    printer.SetOrientation(poLandscape);
    // The answer must be ready before BeginDoc, because that call opens the save dialog. The
    // returned path is where the finished job is looked for.
    const QString path = AnswerPdfFile(QStringLiteral("job.pdf"));
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 1);
    // ASSERT is used because the next line reads the first request and would have nothing to read
    // if no dialog had been asked. The suggested file name is the job's title with .pdf added.
    ASSERT_EQ(kbtest::FileDialogs().Requests().size(), 1u);
    EXPECT_EQ(kbtest::FileDialogs().Requests().at(0).Request.FileName, QStringLiteral("Kassenbuch.pdf"));
    // The pointer is fetched once and drawn on again after NewPage, so the canvas has to stay the
    // same object for the whole job.
    TCanvas *canvas = printer.Canvas();
    canvas->Pen().SetWidth(12);
    canvas->Rectangle(600, 600, printer.PageWidth() - 600, printer.PageHeight() - 600);
    // A second BeginDoc is refused without harming the running job: the page count goes on to 2
    // and EndDoc still writes the document.
    EXPECT_THROW(printer.BeginDoc(), EPrinter);
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    canvas->Brush().SetColor(clRed);
    canvas->Ellipse(1200, 1200, 4800, 3600);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    // Once the job has ended, EndDoc and NewPage have no document to work on and must raise
    // instead of doing nothing.
    EXPECT_THROW(printer.EndDoc(), EPrinter);
    EXPECT_THROW(printer.NewPage(), EPrinter);

    // The file is read only after EndDoc, which completes the document.
    const kbtest::TPdfInfo info = kbtest::ReadPdfInfo(path);
    EXPECT_EQ(info.Pages, 2);
    ASSERT_EQ(info.PageSizes.size(), 2);
    for (const QSizeF &size : info.PageSizes) {
        // Landscape puts the long side of A4 across, so the width is checked against 297 mm and
        // the height against 210 mm.
        EXPECT_NEAR(size.width(), 297 * PointsPerMm, 0.5);
        EXPECT_NEAR(size.height(), 210 * PointsPerMm, 0.5);
    }
    EXPECT_EQ(kbtest::RenderPdf(path, QStringLiteral("printer-job")).size(), 2);
}

TEST_F(PrinterTest, CancellingTheFileDialogCancelsTheJobAndAbortRemovesTheFile)
{
    TPrinter printer;
    // The false in the scripted answer stands for a cancelled dialog. BeginDoc reports it as
    // EAbort and not as EPrinter, so callers can tell a user's choice from a failure.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, false, {}, 0, {}});
    EXPECT_THROW(printer.BeginDoc(), EAbort);
    EXPECT_FALSE(printer.Printing());

    // The same printer starts the next job, so a cancelled dialog must not leave it half in a
    // document.
    const QString path = AnswerPdfFile(QStringLiteral("aborted.pdf"));
    printer.BeginDoc();
    printer.Canvas()->Rectangle(0, 0, 100, 100);
    // Abort ends the job by itself, with no EndDoc after it. Aborted stays true afterwards and is
    // false again once the next job has run.
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    EXPECT_FALSE(QFile::exists(path));

    // A file chosen beforehand (print to file in the print dialog) is used without asking.
    const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
    // No dialog answer is queued here, as BeginDoc takes this name directly. The name is cleared
    // with the job, so a further job without a new one would ask again.
    printer.SetOutputFileName(chosen);
    printer.BeginDoc();
    printer.EndDoc();
    EXPECT_FALSE(printer.Aborted());
    EXPECT_EQ(kbtest::ReadPdfInfo(chosen).Pages, 1);
    EXPECT_TRUE(printer.OutputFileName().isEmpty()) << "the file is for one job only";
}

// Noise does not compress: drawn on a page it puts its whole size into the PDF at once.
std::unique_ptr<TBitmap> NoiseBitmap(int side)
{
    // RGB32 takes four bytes a pixel, so a side of 500 makes about a million bytes of image
    // memory.
    QImage image(side, side, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The fixed seed gives the same picture in every run. The arithmetic is unsigned, so
            // it wraps at 32 bits in a defined way.
            state = state * 1103515245u + 12345u;
            // The lowest bits of such a generator repeat after short periods and would compress,
            // so the lowest eight are shifted out.
            image.setPixel(x, y, state >> 8);
        }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromImage(image);
    return bitmap;
}

TEST_F(PrinterTest, APdfThatCannotBeWrittenWholeKeepsTheOldFileAndSaysWhy)
{
    // The PDF writer tells no failed write itself; the disk fills up at a chosen write of the job's file.
    struct Case
    {
        const char *name;
        // The number of writes to the job's temporary file that still succeed; with 1, the first
        // goes through and every later one fails.
        int writesBeforeFault;
        int errorCode;
        const char *raisedBy; // where the job learns it: at the next page, or when the document ends
    };
    const Case cases[] = {
        {"the disk is full from the first page on", 0, ENOSPC, "NewPage"},
        {"the disk fills up while the document ends", 1, ENOSPC, "EndDoc"},
        {"the disk fails while the document ends", 1, EIO, "EndDoc"},
    };
    const std::unique_ptr<TBitmap> noise = NoiseBitmap(500);
    const QString target = dir.filePath(QStringLiteral("bericht.pdf"));
    const QByteArray oldBytes("%PDF-1.4 das alte Kassenbuch");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the file before the print starts, so the old content is on
            // disk and no handle is open when the job may replace it.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(oldBytes);
        }
        int writes = 0;
        // The counter stands last in the && chain, so only writes to temporary names advance it.
        // With writesBeforeFault 1, the first compares 0 >= 1 and passes, the second compares 1 >=
        // 1 and gets the error code. Returning 0 lets the operation go ahead.
        InstallFileFaults([&](TFileOperation operation, const QString &path) {
            return operation == TFileOperation::Write && IsTemporaryName(path) && writes++ >= c.writesBeforeFault
                       ? c.errorCode
                       : 0;
        });
        TPrinter printer;
        printer.SetOutputFileName(target);
        QString raisedBy, message;
        try {
            // The name of each step is noted before the step runs, so after an exception raisedBy
            // holds the step that threw. If nothing throws, it ends as "nowhere" and the
            // comparison fails.
            raisedBy = QStringLiteral("BeginDoc");
            printer.BeginDoc();
            printer.Canvas()->StretchDraw(TRect{0, 0, 4000, 4000}, noise.get());
            raisedBy = QStringLiteral("NewPage");
            printer.NewPage();
            printer.Canvas()->TextOut(1200, 1200, QStringLiteral("Seite 2"));
            raisedBy = QStringLiteral("EndDoc");
            printer.EndDoc();
            raisedBy = QStringLiteral("nowhere");
        } catch (const EInOutError &e) {
            message = e.Message();
        }
        // The hook refers to writes and c, which live only for this pass, so it has to go before
        // they do. The second job below also needs working writes.
        InstallFileFaults({});
        EXPECT_EQ(raisedBy, QString::fromLatin1(c.raisedBy));
        // The message names the target that the user chose, not the temporary file on which the
        // write failed.
        EXPECT_EQ(message, SFileWriteError.arg(target, FileErrorText(c.errorCode)));
        EXPECT_FALSE(printer.Printing());
        // Hidden files are listed as well, because the temporary names start with a dot and would
        // otherwise go unnoticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bericht.pdf")})
            << "no partial file is left, under any name";
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        // The old content survives because the job writes under its temporary name and does not
        // touch the target before the document is whole.
        EXPECT_EQ(old.readAll(), oldBytes);

        // The same job on a disk with room replaces the old file with a whole document.
        printer.SetOutputFileName(target);
        // This is the same TPrinter that has just failed, so the failure must leave nothing behind
        // that blocks a new job.
        printer.BeginDoc();
        printer.Canvas()->StretchDraw(TRect{0, 0, 4000, 4000}, noise.get());
        printer.NewPage();
        printer.EndDoc();
        EXPECT_EQ(kbtest::ReadPdfInfo(target).Pages, 2);
    }
}

TEST_F(PrinterTest, APrintRemovesWhatKilledPrintsOfItsFileLeftBehind)
{
    // Names as a print of another process leaves them when it is killed. No process has the largest pid but
    // one (pids stay far below it); the first process of the system is always alive.
    const QString dead = QStringLiteral(".bericht.pdf.%1-1.kbtmp").arg(INT_MAX - 1);
    // The name carries the target's file name and then the process id, here 1. A living process
    // may still be writing its file, so this one must stay.
    const QString alive = QStringLiteral(".bericht.pdf.1-1.kbtmp");
    // The process is as dead as that of the first name, but the file belongs to another target. A
    // print clears up after its own file only.
    const QString otherFile = QStringLiteral(".anderer.pdf.%1-1.kbtmp").arg(INT_MAX - 1);
    for (const QString &name : {dead, alive, otherFile}) {
        QFile leftover(dir.filePath(name));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        leftover.write("%PDF-1.4 halb");
    }
    TPrinter printer;
    printer.SetOutputFileName(dir.filePath(QStringLiteral("bericht.pdf")));
    printer.BeginDoc();
    printer.EndDoc();
    QStringList expected{alive, otherFile, QStringLiteral("bericht.pdf")};
    // The directory list comes sorted by name, so the expected names are sorted too before the
    // lists are compared.
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST_F(PrinterTest, PrintDialogsWorkOnThePrinter)
{
    TPrinter printer;
    TPrintDialogRequest answer;
    answer.Printers = printer.Printers();
    answer.PrinterIndex = 0;
    answer.Orientation = poLandscape;
    answer.Copies = 3;
    answer.PrintRange = prPageNums;
    answer.FromPage = 2;
    answer.ToPage = 3;
    // The scripted answer carries a complete request, as the dialog would hand it back after the
    // user's changes.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrint, true, {}, 0, answer});
    TPrintDialogRequest request;
    request.MinPage = 1;
    request.MaxPage = 5;
    request.PageNumsEnabled = true;
    ASSERT_TRUE(ExecutePrintDialog(printer, request));
    // This is what the dialog was shown: the printer list and orientation were filled in from the
    // printer, while the page limits came from the caller's request.
    const TPrintDialogRequest &asked = kbtest::FileDialogs().Requests().at(0).PrintRequest;
    EXPECT_EQ(asked.Printers, QStringList{TPrinter::PdfWriterName()});
    EXPECT_EQ(asked.Orientation, poPortrait);
    EXPECT_EQ(asked.MaxPage, 5);
    EXPECT_EQ(printer.Orientation(), poLandscape);
    // The answer is split in two: orientation, copies and printer index go to the printer, the
    // page range goes back into the request. The count is kept although the PDF writer does not
    // support pcCopies.
    EXPECT_EQ(printer.Copies(), 3);
    EXPECT_EQ(printer.PrinterIndex(), 0);
    EXPECT_EQ(request.FromPage, 2);
    EXPECT_EQ(request.ToPage, 3);

    // One copy from the dialog keeps the printer's count; a cancelled set-up changes nothing.
    answer.Copies = 1;
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrint, true, {}, 0, answer});
    ASSERT_TRUE(ExecutePrintDialog(printer, request));
    EXPECT_EQ(printer.Copies(), 3);
    // The refused set-up returns false, and the orientation must still be the landscape that the
    // print dialog set.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrintSetup, false, {}, 0, {}});
    EXPECT_FALSE(ExecutePrinterSetupDialog(printer));
    EXPECT_EQ(printer.Orientation(), poLandscape);
    answer.Orientation = poPortrait;
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrintSetup, true, {}, 0, answer});
    EXPECT_TRUE(ExecutePrinterSetupDialog(printer));
    EXPECT_EQ(printer.Orientation(), poPortrait);
}

TEST_F(PrinterTest, TheApplicationPrinterIsMadeOnceAndCanBeReplaced)
{
    TPrinter *first = Printer();
    EXPECT_EQ(Printer(), first);
    // SetPrinter hands the ownership of the old printer back. Holding it in previous keeps first
    // valid, so the new printer cannot get the same address and the last comparison means
    // something.
    auto previous = SetPrinter(std::make_unique<TPrinter>());
    EXPECT_EQ(previous.get(), first);
    EXPECT_NE(Printer(), first);
}

TEST(QtTranslation, QtDialogsSpeakGerman)
{
    LoadQtGermanTranslation();
    // The second call shows that loading may be repeated without harm; the lookup must still give
    // the German text.
    LoadQtGermanTranslation();
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Drucken"));
}
