// A print that fails, from the preview and called directly: the user learns why, the report points at the
// printer object it had before (so the preview's later closing frees that one and nothing else), the preview's
// pages stay, no half-written file is left and the next print works.
#include "tests/report/RepPreviewFixtures.h"

#include "platform/rtl/ErrorTexts.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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
    // Each way makes the next print fail and returns the file the job was sent to (empty when none was chosen).
    struct Fault
    {
        const char *what;
        std::function<QString(ReportSetup &)> arrange;
        QString told; // without the full stop the message box adds; empty: a cancel, which is told nothing
    };
    const std::vector<Fault> faults{
        {"the PDF file cannot be created",
         [this](ReportSetup &) { return AnswerPdfFile(QStringLiteral("fehlt/bericht.pdf")); },
         SFCreateError.arg(dir.filePath(QStringLiteral("fehlt/bericht.pdf")))},
        {"a printable raises on page 2 after page 1 went into the file",
         [this](ReportSetup &setup) {
             setup.Line->FailPage = 2;
             return AnswerPdfFile(QStringLiteral("halb.pdf"));
         },
         QStringLiteral("Druckfehler auf Seite 2")},
        {"choosing the PDF file is cancelled",
         [](ReportSetup &) {
             kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, false, {}, 0, {}});
             return QString();
         },
         QString()},
    };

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
            const QString asked = fault.arrange(setup);
            print(true);
            EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
            EXPECT_EQ(setup.Report->RepPrinter(), printer);
            EXPECT_TRUE(run.expired());
            EXPECT_TRUE(setup.Report->DrawOutput());
            EXPECT_EQ(setup.Report->ExportFilter(), nullptr);
            EXPECT_FALSE(setup.Report->Exporting());
            EXPECT_TRUE(setup.Report->Available());
            EXPECT_EQ(PageBytes(printer), pages);
            EXPECT_EQ(printed, 0);
            if (!asked.isEmpty())
                EXPECT_FALSE(QFile::exists(asked));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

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
