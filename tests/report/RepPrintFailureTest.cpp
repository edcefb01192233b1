// A print that fails, from the preview and called directly: the user learns why, the report points at the
// printer object it had before (so the preview's later closing frees that one and nothing else), the preview's
// pages stay, no half-written file is left and the next print works.
#include "tests/report/RepPreviewFixtures.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/FileReplace.h"
#include "report/CustomReport.h"
#include "report/RepPrntr.h"
#include "report/RepStandardPreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using namespace reppreview;

struct PrintFailureTest : PreviewTest
{
};

QList<QByteArray> PageBytes(TRepPrinter *printer)
{
    QList<QByteArray> pages;
    for (Integer page = 1; page <= printer->PageCount(); ++page)
        pages << printer->GetPage(page)->SaveToBytes();
    return pages;
}

TEST_F(PrintFailureTest, AFailedPrintIsToldAndPutsTheReportBackFromThePreviewAndDirectly)
{
    // Each way makes the next print fail. The print goes into `file` in the temporary folder (none: choosing it is
    // cancelled), where an old file of that name may wait to be replaced.
    struct Fault
    {
        const char *what;
        QString file;
        bool oldFile;
        std::function<void(ReportSetup &)> arrange;
        QString told; // empty: a cancel, which is told nothing
    };
    const QString missing = dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
    const QString replaced = dir.filePath(QStringLiteral("bericht.pdf"));
    const std::vector<Fault> faults{
        {"the PDF file cannot be created", QStringLiteral("fehlt/bericht.pdf"), false, nullptr,
         SFCreateError.arg(missing)},
        {"a printable raises on page 2, after page 1 went into the file", QStringLiteral("bericht.pdf"), true,
         [](ReportSetup &setup) { setup.Line->FailPage = 2; }, QStringLiteral("Druckfehler auf Seite 2")},
        {"the finished PDF cannot take the file's name", QStringLiteral("bericht.pdf"), true,
         [](ReportSetup &) {
             InstallFileFaults([](TFileOperation operation, const QString &) {
                 return operation == TFileOperation::Rename ? ENOSPC : 0;
             });
         },
         SFileWriteError.arg(replaced, FileErrorText(ENOSPC))},
        {"the disk is full while the PDF is written", QStringLiteral("bericht.pdf"), true,
         [](ReportSetup &) {
             InstallFileFaults([](TFileOperation operation, const QString &path) {
                 return operation == TFileOperation::Write && IsTemporaryName(path) ? ENOSPC : 0;
             });
         },
         SFileWriteError.arg(replaced, FileErrorText(ENOSPC))},
        {"the finished PDF cannot be written to the disk", QStringLiteral("bericht.pdf"), true,
         [](ReportSetup &) {
             InstallFileFaults([](TFileOperation operation, const QString &path) {
                 return operation == TFileOperation::Sync && IsTemporaryName(path) ? EIO : 0;
             });
         },
         SFileWriteError.arg(replaced, FileErrorText(EIO))},
        {"choosing the PDF file is cancelled", QString(), false, nullptr, QString()},
    };
    const QByteArray oldBytes("%PDF-1.4 das alte Kassenbuch");

    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.what);
        ReportSetup setup(60);
        int printed = 0;
        setup.Report->AfterPrint = [&](TObject *) { ++printed; };
        // The printer object of the latest run, to see that the failed one is gone.
        std::weak_ptr<TRepPrinter> run;
        setup.Report->BeforePrint = [&](TCustomReport *report, bool &) {
            run = report->RepPrinter()->weak_from_this();
        };

        // After the failure the report is as it was before the print, and the second print works.
        int rounds = 0;
        const auto failThenPrintAgain = [&](TRepPrinter *printer, const std::function<void(bool Failing)> &print) {
            ++rounds;
            const QList<QByteArray> pages = PageBytes(printer);
            ASSERT_GT(pages.size(), 1);
            const QString asked = fault.file.isEmpty() ? QString() : dir.filePath(fault.file);
            if (asked.isEmpty())
                kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, false, {}, 0, {}});
            else
                AnswerPdfFile(fault.file);
            if (fault.oldFile) {
                QFile old(asked);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write(oldBytes);
            }
            if (fault.arrange)
                fault.arrange(setup);
            print(true);
            InstallFileFaults({});
            EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
            EXPECT_EQ(setup.Report->RepPrinter(), printer);
            EXPECT_TRUE(run.expired());
            EXPECT_TRUE(setup.Report->DrawOutput());
            EXPECT_EQ(setup.Report->ExportFilter(), nullptr);
            EXPECT_FALSE(setup.Report->Exporting());
            EXPECT_TRUE(setup.Report->Available());
            EXPECT_EQ(PageBytes(printer), pages);
            EXPECT_EQ(printed, 0);
            // No half-written file, under the asked name or a temporary one; an old file stays as it was.
            const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            if (fault.oldFile) {
                EXPECT_EQ(left, QStringList{QFileInfo(asked).fileName()});
                EXPECT_EQ(ReadFile(asked), oldBytes);
                QFile::remove(asked);
            } else {
                EXPECT_EQ(left, QStringList());
            }

            setup.Line->FailPage = 0;
            const QString again = AnswerPdfFile(QStringLiteral("zweiter.pdf"));
            print(false);
            EXPECT_EQ(printed, 1);
            EXPECT_EQ(kbtest::ReadPdfInfo(again).Pages, pages.size());
            EXPECT_EQ(setup.Report->RepPrinter(), printer);
            EXPECT_EQ(PageBytes(printer), pages);
            QFile::remove(again);
            printed = 0;
        };

        // From the modal preview: the button asks the report through its message; the error reaches the
        // application's handler, which shows it.
        std::weak_ptr<TRepPrinter> shown;
        TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
            TRepPrinter *printer = form->RepPrinter();
            if (printer->Status() != rsFinished || !form->Print->Enabled() || !shown.expired())
                return;
            shown = printer->weak_from_this();
            failThenPrintAgain(printer, [&](bool failing) {
                if (failing && !fault.told.isEmpty())
                    kbtest::Dialogs().ExpectMessageBox(fault.told + QLatin1Char('.'), Application->Title(),
                                                       MB_OK | MB_ICONSTOP, IDOK);
                form->Print->Click();
                Application->ProcessMessages();
            });
            form->Close();
        };
        setup.Report->Preview();
        EXPECT_EQ(setup.Report->RepPrinter(), nullptr);
        EXPECT_TRUE(shown.expired());

        // Directly, while a non-modal preview shows the report: the caller gets the error.
        TScriptedPreview::OnPages = nullptr;
        setup.Report->ShowPreview(false);
        TRepPrinter *printer = setup.Report->RepPrinter();
        ASSERT_TRUE(printer);
        auto *form = dynamic_cast<TRepStandardPreview *>(printer->PreviewForm());
        ASSERT_TRUE(form);
        while (setup.Report->RunActive())
            Application->ProcessMessages();
        failThenPrintAgain(printer, [&](bool failing) {
            if (!failing) {
                setup.Report->Print();
                return;
            }
            try {
                setup.Report->Print();
                ADD_FAILURE() << "the failed print returned as if it had worked";
            } catch (const EAbort &) {
                EXPECT_TRUE(fault.told.isEmpty());
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), fault.told);
            }
        });
        // Closing the preview frees its printer object, which the report still pointed at.
        shown = printer->weak_from_this();
        form->Close();
        Application->ProcessMessages();
        EXPECT_EQ(setup.Report->RepPrinter(), nullptr);
        EXPECT_TRUE(shown.expired());
        EXPECT_EQ(rounds, 2);
    }
}

} // namespace
