// A print never lands on the cash book's own files, a job a real printer does not take to its end is no success,
// and a print into a file proposes a name in the user's documents.
#include "platform/printers/Printers.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/UserFolders.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a small data folder in the temporary directory, with tables, a write-ahead log, a lock
// file, settings and a link to a table, and registers some of it as the program's own files. The
// tests then try to print onto these files.
class PrintOntoOwnFiles : public kbtest::PdfPrinterTest
{
protected:
    void SetUp() override
    {
        PdfPrinterTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Daten")));
        // The length is given because the text contains a zero byte, at which a plain C string
        // would end: 15 characters, the zero and 9 more make 25.
        const std::pair<const char *, QByteArray> files[] = {
            {"Daten/Kasse.DB", QByteArray("SQLite format 3\0Buchungen", 25)},
            {"Daten/Kasse.DB-wal", "Protokoll"},
            {"Daten/BText.db", "Buchungstexte"},
            {"Daten/.Ordnersperre.kblock", ""},
            {"Tresoria.ini", "[DBEngine]\r\nKasse=Daten\r\n"},
        };
        for (const auto &[name, bytes] : files) {
            // The file object ends with each pass and closes its file, so the contents are on disk
            // before a test takes its snapshot.
            QFile file(Path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // The link has a harmless PDF name but leads to the table, so comparing names alone would
        // not notice it.
        ASSERT_TRUE(QFile::link(Path("Daten/Kasse.DB"), Path("Verweis.pdf")));
        // The log, the lock file and the link are not registered here; the guard has to recognise
        // them by itself.
        for (const char *own : Owned)
            RegisterOwnFile(Path(own));
    }
    // The registration is not tied to this object, so it is taken back here, or these paths would
    // stay registered for later tests. The base class is torn down last, as it was set up first.
    void TearDown() override
    {
        for (const char *own : Owned)
            UnregisterOwnFile(Path(own));
        PdfPrinterTest::TearDown();
    }
    QString Path(const char *relative) const { return dir.filePath(QString::fromUtf8(relative)); }

    static constexpr const char *Owned[] = {"Daten/Kasse.DB", "Daten/BText.db", "Tresoria.ini"};
};

TEST_F(PrintOntoOwnFiles, IsRefusedInGermanAndLeavesEveryByte)
{
    struct Case
    {
        const char *name;
        const char *target;
    };
    const Case cases[] = {
        {"the bookings table", "Daten/Kasse.DB"},
        {"the table in another spelling", "Daten/kasse.db"},
        {"the table's write-ahead log", "Daten/Kasse.DB-wal"},
        {"the table's shared memory, not there yet", "Daten/Kasse.DB-shm"},
        {"the booking texts", "Daten/BText.db"},
        {"the settings", "Tresoria.ini"},
        {"the folder lock", "Daten/.Ordnersperre.kblock"},
        {"a link to the table", "Verweis.pdf"},
    };
    // The contents of the folder before any attempt. Comparing after each case notices a changed
    // file as well as a new one, such as the shared memory file that does not exist yet.
    const auto before = kbtest::TreeBytes(dir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPrinter printer;
        printer.SetOutputFileName(Path(c.target));
        // Without an exception the helper returns "<no exception>", which fails the checks of the
        // text below.
        const QString message = kbtest::MessageOf<EFCreateError>([&] { printer.BeginDoc(); });
        // The message names the target as it was asked for, also for the link and the other
        // spelling, not the file behind it.
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(Path(c.target))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("gehört zum Kassenbuch")) ||
                    message.contains(QStringLiteral("des Kassenbuchs")))
            << message.toStdString();
        // A refused job must not leave the printer in the printing state.
        EXPECT_FALSE(printer.Printing());
        EXPECT_EQ(kbtest::TreeBytes(dir.path()), before);
    }

    // A neighbour of the tables is an ordinary file to print into.
    TPrinter printer;
    printer.SetOutputFileName(Path("Daten/Auszug.pdf"));
    printer.BeginDoc();
    printer.Canvas()->TextOut(100, 100, QStringLiteral("Auszug"));
    printer.EndDoc();
    // The size is read after EndDoc, when the job is finished.
    EXPECT_TRUE(QFileInfo(Path("Daten/Auszug.pdf")).size() > 0);
}

TEST_F(PrintOntoOwnFiles, AFileChosenInThePdfWritersDialogIsRefusedToo)
{
    const auto before = kbtest::TreeBytes(dir.path());
    TPrinter printer;
    // No output name is set, so the target becomes known only through the dialog's answer inside
    // BeginDoc, and the guard has to look at it after that. The answer is prepared before the call
    // that asks for it.
    AnswerPdfFile(QStringLiteral("Daten/KASSE.DB"));
    EXPECT_THROW(printer.BeginDoc(), EFCreateError);
    EXPECT_EQ(kbtest::TreeBytes(dir.path()), before);
}

// A print engine and paint engine in one, as the system's engines are: it draws nothing and ends the job as told.
class TStubPrintEngine : public QPaintEngine, public QPrintEngine
{
public:
    // What end() returns: false stands for a job the system did not take.
    bool EndSucceeds = true;
    // The state end() leaves behind, set apart from its result, so that a job can end successfully
    // and still report an error.
    QPrinter::PrinterState StateAfterEnd = QPrinter::Idle;
    int Pages = 0;

    bool begin(QPaintDevice *) override
    {
        // Each job starts active on page 1. This matters because one engine serves all cases of
        // the test in turn.
        FState = QPrinter::Active;
        Pages = 1;
        return true;
    }
    bool end() override
    {
        FState = StateAfterEnd;
        return EndSucceeds;
    }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    Type type() const override { return QPaintEngine::User; }

    // Keeps the page layout, size and orientation, which the metrics are computed from; other
    // properties are dropped.
    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override
    {
        if (key == PPK_QPageLayout)
            FLayout = value.value<QPageLayout>();
        else if (key == PPK_QPageSize)
            FLayout.setPageSize(value.value<QPageSize>());
        else if (key == PPK_Orientation)
            FLayout.setOrientation(QPageLayout::Orientation(value.toInt()));
    }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        if (key == PPK_QPageLayout)
            return QVariant::fromValue(FLayout);
        if (key == PPK_Resolution)
            return Dpi;
        // An invalid value for properties this engine does not keep.
        return {};
    }
    bool newPage() override
    {
        ++Pages;
        return true;
    }
    bool abort() override
    {
        FState = QPrinter::Aborted;
        return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        // Width and height come from the stored layout at the same resolution that property()
        // reports, so page size and dots per inch agree.
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return FLayout.paintRectPixels(Dpi).width();
        case QPaintDevice::PdmHeight:
            return FLayout.paintRectPixels(Dpi).height();
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return Dpi;
        case QPaintDevice::PdmDepth:
            return 32;
        default:
            return 1;
        }
    }
    QPrinter::PrinterState printerState() const override { return FState; }

private:
    static constexpr int Dpi = 600;
    // A4 upright without margins, so the printable area is the whole page until a layout is set.
    QPageLayout FLayout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    QPrinter::PrinterState FState = QPrinter::Idle;
};

// A printer of the system whose job goes to the stub engine; the engine outlives the printer that uses it.
class TStubSystemPrinter : public QPrinter
{
public:
    explicit TStubSystemPrinter(std::shared_ptr<TStubPrintEngine> Engine)
        : QPrinter(QPrinter::HighResolution), FEngine(std::move(Engine))
    {
        // One object fills both roles. setEngines takes plain pointers and does not own them, so
        // the shared pointer keeps the engine alive.
        setEngines(FEngine.get(), FEngine.get());
    }

private:
    // This member is released before the QPrinter base is destroyed; the fixture's own share keeps
    // the engine alive beyond that.
    std::shared_ptr<TStubPrintEngine> FEngine;
};

// Replaces the system's printers with a single one whose jobs go to the stub engine. The tests
// hold the same engine, so they can tell it how a job ends and read how many pages arrived.
class SystemPrinterJobEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FEngine = std::make_shared<TStubPrintEngine>();
        // The call returns the seam it replaces, which TearDown installs again. The lambda
        // captures the shared pointer by value, so each printer made gets the same engine.
        FPrevious = TPrinter::InstallSystemPrinterSeam(
            {[] { return QStringList{QStringLiteral("Bürodrucker")}; },
             [engine = FEngine](const QString &) { return std::make_unique<TStubSystemPrinter>(engine); }});
    }
    void TearDown() override { TPrinter::InstallSystemPrinterSeam(std::move(FPrevious)); }

    std::shared_ptr<TStubPrintEngine> FEngine;
    TSystemPrinterSeam FPrevious;
};

TEST_F(SystemPrinterJobEnd, AJobTheSystemDoesNotTakeIsToldInGerman)
{
    struct Case
    {
        const char *name;
        bool endSucceeds;
        QPrinter::PrinterState stateAfterEnd;
        bool fails;
    };
    const Case cases[] = {
        {"the system takes the job", true, QPrinter::Idle, false},
        {"the end of the job fails", false, QPrinter::Error, true},
        {"the job ends but the printer reports an error", true, QPrinter::Error, true},
        {"the job was dropped", true, QPrinter::Aborted, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Told to the engine before the job, as end() reads both values when the job closes.
        FEngine->EndSucceeds = c.endSucceeds;
        FEngine->StateAfterEnd = c.stateAfterEnd;
        TPrinter printer;
        // Makes sure the job takes the way of a system printer; the PDF writer would not reach the
        // stub engine.
        ASSERT_FALSE(printer.IsPdfWriter());
        ASSERT_EQ(printer.DeviceName(), QStringLiteral("Bürodrucker"));
        printer.BeginDoc();
        printer.Canvas()->Rectangle(10, 10, 200, 100);
        printer.NewPage();
        printer.Canvas()->TextOut(10, 10, QStringLiteral("Seite 2"));
        // One page from begin() and one from NewPage. The count also shows that the job really
        // arrived at the stub.
        EXPECT_EQ(FEngine->Pages, 2);
        // A success returned by end() is not enough: the third and fourth cases return true but
        // leave the state at Error or Aborted, and still have to be told.
        const QString message = kbtest::MessageOf<EPrinter>([&] { printer.EndDoc(); });
        EXPECT_EQ(message,
                  c.fails ? SPrintJobNotFinished.arg(QStringLiteral("Bürodrucker")) : QStringLiteral("<no exception>"));
        EXPECT_FALSE(printer.Printing());
    }
}

TEST(PrintProposal, APrintIntoAFileProposesANameInTheDocuments)
{
    const QString documents = DocumentsDirectory();
    // Applies to all printers, so it is set back at the end of the test.
    TPrinter::SetSystemPrintersIgnored(true);
    TPrinter printer;
    TPrintDialogRequest answer;
    answer.Printers = printer.Printers();
    // Answers are queued before the dialog that takes them, first for the printer setup and then
    // for the print dialog.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrintSetup, true, {}, 0, answer});
    EXPECT_TRUE(ExecutePrinterSetupDialog(printer, QStringLiteral("Grafik.pdf")));
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrint, true, {}, 0, answer});
    TPrintDialogRequest request;
    EXPECT_TRUE(ExecutePrintDialog(printer, request));
    const auto &asked = kbtest::FileDialogs().Requests();
    // Both requests are read by index below, so the test stops here if one is missing.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].PrintRequest.ProposedFileName, QDir(documents).filePath(QStringLiteral("Grafik.pdf")));
    // No name was passed to the print dialog, so the general proposal appears instead of
    // "Grafik.pdf".
    EXPECT_EQ(asked[1].PrintRequest.ProposedFileName, QDir(documents).filePath(QStringLiteral("Druck.pdf")));
    // Proposed, not chosen: a job to the printer stays one.
    EXPECT_TRUE(asked[0].PrintRequest.FileName.isEmpty());
    EXPECT_TRUE(printer.OutputFileName().isEmpty());

    // The real dialog shows the proposal, never the toolkit's "print.pdf".
    auto scripted = InstallQtPrintDialogs();
    QString shown;
    // Prepared beforehand because the call below does not return while the dialog is open. The
    // callback notes the name shown and then rejects the dialog, which makes that call return
    // false.
    kbtest::WhenShown([&shown] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible()) {
                shown = dialog->printer()->outputFileName();
                dialog->reject();
            }
    });
    EXPECT_FALSE(ExecutePrinterSetupDialog(printer, QStringLiteral("Grafik.pdf")));
    // The expectation before this does not end the test when it fails, so the scripted dialogs and
    // the printer setting are put back either way.
    Services::InstallPrintDialog(scripted);
    TPrinter::SetSystemPrintersIgnored(false);
    EXPECT_EQ(shown, QDir(documents).filePath(QStringLiteral("Grafik.pdf")));
}

} // namespace
