// "D&ruck" of the main window driven as the user drives it: the report selection answered, the preview shown while the
// report is generated in its thread and closed again, the query closed and the report window gone.
#include "platform/controls/Screen.h"
#include "tests/app/ReportMonthsFixture.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/reports/KabuDr.h"
#include "app/reports/KassenbRep.h"

#include "controls/SpeedBar.h"

#include "platform/db/Query.h"
#include "platform/printers/Printers.h"
#include "report/RepPreview.h"
#include "report/RepPrntr.h"
#include "report/RepStandardPreview.h"
#include "report/engine/RepCSVFilter.h"
#include "report/engine/RepExportFilterLibrary.h"
#include "report/engine/RepWMFFilter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace apptest;

namespace {

// Presses the main window's print button and answers whatever comes up from timers, because the
// dialogs run their event loops while the click is still being handled. Druck queues the answer to
// the report selection, polls for the preview, hands it to the test and closes it; PreviewSeen
// then tells whether a preview came at all. A test that runs a report chooses the month first,
// since the selectors decide what is printed, and calls ExpectEverythingClosed after Druck to see
// that the run left nothing open.
class PrintingDriver : public ReportMonthsRun
{
protected:
    void SetUp() override
    {
        // Set before the base fixture's set-up and taken back only after its tear-down, so that
        // printing ends in a PDF file whatever printers the machine has.
        TPrinter::SetSystemPrintersIgnored(true);
        ReportMonthsRun::SetUp();
    }
    void TearDown() override
    {
        ReportMonthsRun::TearDown();
        TPrinter::SetSystemPrintersIgnored(false);
    }

    // Runs "D&ruck": Choose answers the report selection; with a report chosen, Look sees the preview once its report
    // is generated (or, with Early, as soon as it shows its first page) and the preview is closed.
    void Druck(std::function<void(TfrmKabuDr *)> choose, std::function<void(TRepStandardPreview *)> look = {},
               bool early = false)
    {
        // Reset for each run: a test may call Druck several times, and a cancelled run must not
        // inherit the preview of the one before.
        PreviewSeen = false;
        // Queued before the click below, as the selection must be answered while that click is
        // still running.
        QTimer::singleShot(0, [=] {
            auto *dialog = dynamic_cast<TfrmKabuDr *>(Screen->ActiveForm());
            ASSERT_NE(dialog, nullptr) << "the report selection shows first";
            choose(dialog);
        });
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [=, this] {
            // While the main window or the selection is in front the cast gives null, and the tick
            // just waits for the next one.
            auto *preview = dynamic_cast<TRepStandardPreview *>(Screen->ActiveForm());
            if (!preview || !preview->RepPrinter())
                return;
            TRepPrinter *printer = preview->RepPrinter();
            // Early needs one finished page, so the report thread may still be at work; otherwise
            // only a report that has run to its end will do.
            if (early ? printer->AvailablePages() < 1 : printer->Status() != rsFinished)
                return;
            // Stopped before Look runs: Look may process messages, and another tick would then
            // enter it again and close the preview twice.
            poll->stop();
            PreviewSeen = true;
            if (look)
                look(preview);
            preview->Close();
        });
        poll->start(1);
        Window->btnDruck->ClickButton();
        Application->ProcessMessages();
        // After a cancelled selection no preview has stopped the timer, so it may still be running
        // here and ends with its deletion.
        delete poll;
    }

    // No report window is left, and the report queries are closed.
    void ExpectEverythingClosed()
    {
        // The report window is created with the main window as its owner, so one that was not
        // freed would still be among the components.
        for (Integer i = 0; i < Window->ComponentCount(); ++i)
            EXPECT_EQ(dynamic_cast<TfrmKabu *>(Window->Components(i)), nullptr) << "the report window is freed";
        EXPECT_FALSE(Module->quKasseDr->Active());
        EXPECT_FALSE(Module->quKasseBtDr->Active());
        EXPECT_FALSE(Module->quMWSTSatz->Active());
    }

    bool PreviewSeen = false;
};

TEST_F(PrintingDriver, TheMainWindowOffersTheFiveExportFormats)
{
    QStringList formats;
    for (const TRepExportFilterLibraryEntry &entry : RepExportFilterLibrary().Filters())
        formats << entry.Extension;
    // Sorted so that the order in which the filters were registered does not matter.
    formats.sort();
    EXPECT_EQ(formats, (QStringList{"CSV", "RTF", "TXT", "WMF", "XLS"}));
    EXPECT_EQ(RepCSVSeparator(), u',');
    EXPECT_TRUE(RepWMFEnhanced());
}

TEST_F(PrintingDriver, TheCashBookSheetsOfTheChosenMonthInThePreviewPrintedAndExported)
{
    Choose(2001, 7);
    // The selectors name March 2002 while the grid still shows July 2001: the selectors' month is printed.
    Window->KSJahr->SetItemIndex(Window->KSJahr->Items()->IndexOf(QStringLiteral("2002")));
    // Index 2 is March, counted from 0. Only the index is set, without the change handler that
    // Choose calls, so the grid does not follow.
    Window->KSMonat->SetItemIndex(2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kassenbuch.pdf"));
    const QString csv = dir.filePath(QStringLiteral("kassenbuch.csv"));
    int pages = 0;
    Druck([](TfrmKabuDr *dialog) { dialog->btnVorsch->ClickButton(); },
          [&](TRepStandardPreview *preview) {
              pages = preview->RepPrinter()->PageCount();
              kbtest::SaveScreenshot(preview, QStringLiteral("report_preview.png"));
              // No printer is installed: printing writes a PDF file.
              kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, pdf, 0, {}});
              preview->Print->Click();
              Application->ProcessMessages();
              // Saved as comma-separated text: the report runs once more into the filter.
              const auto &filters = RepExportFilterLibrary().Filters();
              int entry = 0;
              // The library's filters begin at the save dialog's entry 2, so a CSV filter at index
              // 0 is entry 2 and one at index 3 is entry 5.
              for (size_t i = 0; i < filters.size(); ++i)
                  if (filters[i].Extension == u"CSV")
                      entry = int(i) + 2;
              kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, csv, entry, {}});
              preview->SaveReport->Click();
              Application->ProcessMessages();
          });
    EXPECT_TRUE(PreviewSeen);
    EXPECT_EQ(pages, 3) << "March 2002: sheets 4, 5 and 6";
    // StoredSheets gives a sheet number for each booking, so 39 bookings lie on sheet 4.
    EXPECT_EQ(StoredSheets(2002, 3).count(QStringLiteral("4")), 39) << "numbered before the report ran";
    ExpectEverythingClosed();
    EXPECT_EQ(kbtest::ReadPdfInfo(pdf).Pages, 3);
    kbtest::RenderPdf(pdf, QStringLiteral("kassenbuch-pdf.png"));
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    EXPECT_EQ(text.count("\"Blatt:\""), 3) << "one header a page";
    // One byte E4 for the umlaut, where UTF-8 would have two; the escape ends there because "r" is
    // no hex digit.
    EXPECT_TRUE(text.contains("\"M\xE4rz 2002\"")) << "in Windows-1252";
}

TEST_F(PrintingDriver, WhileThePreviewShowsTheMainWindowTakesNoClick)
{
    // Before: a second "D&ruck" reached the main window and failed on the report window of the first.
    Choose(2001, 7);
    bool secondSelection = false;
    Druck([](TfrmKabuDr *dialog) { dialog->btnVorsch->ClickButton(); },
          [&](TRepStandardPreview *preview) {
              // Should the click below open a second selection, its event loop runs this and
              // cancels it, so that the test fails instead of hanging.
              QTimer::singleShot(0, [&] {
                  if (auto *dialog = dynamic_cast<TfrmKabuDr *>(Screen->ActiveForm())) {
                      secondSelection = true;
                      dialog->btnAbbruch->ClickButton();
                  }
              });
              // The mouse on the main window's "D&ruck", as the user clicks it.
              TSpeedbarButton *button = Window->btnDruck->Button();
              TWinControl *bar = button->Parent();
              // Sent to the widget rather than through ClickButton, so that the click has to pass
              // the window's own blocking of input. The point lies 10 pixels inside the button, in
              // the coordinates of the bar that holds it.
              controltest::ClickAt(bar->Widget(), bar->ClientToWidget(Point(button->Left() + 10, button->Top() + 10)));
              Application->ProcessMessages();
              EXPECT_EQ(Screen->ActiveForm(), preview);
          });
    EXPECT_TRUE(PreviewSeen);
    EXPECT_FALSE(secondSelection);
    ExpectEverythingClosed();
}

TEST_F(PrintingDriver, EachChoiceRunsItsReportAndCancelRunsNone)
{
    Choose(2001, 12);
    struct Case
    {
        const char *name;
        int item;
        bool cancel;
        // Whether a preview is expected, compared with PreviewSeen after the run.
        bool preview;
    };
    const Case cases[] = {
        {"cancel", 0, true, false},
        {"totals per booking text", 1, false, true},
        {"totals per VAT rate", 2, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Druck([&](TfrmKabuDr *dialog) {
            dialog->lsbAuswahl->SetItemIndex(c.item);
            if (c.cancel)
                dialog->btnAbbruch->ClickButton();
            else
                dialog->btnVorsch->ClickButton();
        });
        EXPECT_EQ(PreviewSeen, c.preview);
        ExpectEverythingClosed();
    }
    EXPECT_EQ(TextSummenWaehrung, QStringLiteral("EUR")) << "the month's currency, for the text totals";
}

TEST_F(PrintingDriver, ClosingThePreviewWhileTheReportIsGeneratedThenClosingTheQueryIsSafe)
{
    // A long month: 2,000 bookings on 52 sheets.
    QStringList rows;
    // Booking i receives i + 1, and the balance is the running sum. The first is on day 1 and
    // sheet 10 with balance 1; the last, i = 1999, is on day 28 and sheet 10 + 51 = 61 with
    // balance 2000 * 2001 / 2 = 2001000.
    for (int i = 0; i < 2000; ++i)
        rows << QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, "
                               "KS_Eingang, KS_Ausgang, KS_MwstProz, "
                               "KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, "
                               "KS_Jahr, KS_BelegNr, KS_BlattNr, "
                               "KS_Whrg, KS_Tag, KS_DMBestand, KS_EUBestand) "
                               "VALUES ('2003-02-%1', 'Bareinnahme', %2, "
                               "0, 16, 1, %3, 0, 2, 2003, %4, %5, 'EUR', %1, 0, 0)")
                    .arg(1 + i * 28 / 2000, 2, 10, QLatin1Char('0'))
                    .arg(i + 1)
                    .arg((i + 1) * (i + 2) / 2)
                    .arg(i + 1)
                    .arg(10 + i / 39);
    TQuery insert(nullptr);
    insert.SetDatabaseName(QStringLiteral("Kasse"));
    for (const QString &row : rows) {
        insert.SetSQL({row});
        insert.ExecSQL();
    }
    Choose(2003, 2);
    // Repeated because the point at which closing meets the report thread differs from run to run.
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        int shown = 0;
        // The last argument asks for the early look, so the preview closes once a first page is
        // there and not after all 52 sheets.
        Druck([](TfrmKabuDr *dialog) { dialog->btnVorsch->ClickButton(); },
              [&](TRepStandardPreview *preview) { shown = preview->RepPrinter()->AvailablePages(); }, true);
        EXPECT_TRUE(PreviewSeen);
        EXPECT_GE(shown, 1);
        ExpectEverythingClosed();
    }
}

} // namespace
