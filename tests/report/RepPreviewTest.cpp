// The preview: zoom arithmetic and image placement, page navigation by buttons and keys, the progress and page
// panels, a page shown as soon as it is stored; and the report generated in its own thread while the window shows
// it: closing in the middle of a run, freeing the report during a run, an exception in the thread, printing and
// exporting from the preview, saving and loading through the scripted dialogs.
#include "report/RepPreview.h"

#include "platform/controls/FileDialogs.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/SysUtils.h"
#include "report/RepPreviewImage.h"
#include "report/RepPrntr.h"
#include "report/RepStandardPreview.h"
#include "report/Report.h"
#include "report/engine/RepCSVFilter.h"
#include "report/engine/RepExcelFilter.h"
#include "report/engine/RepExportFilterLibrary.h"
#include "report/engine/RepRTFFilter.h"
#include "report/engine/RepTextFilter.h"
#include "report/engine/RepWMFFilter.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/platform/controls/QtFileDialogDriver.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/report/RepPreviewFixtures.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

// A run of `pages` A4 pages on the printer object, each with a frame and its number as that many bars; with
// `finish` false the run stays open after the last page begun.
void DrawPages(TRepPrinter &printer, int pages, bool finish = true)
{
    // A page counts as stored only once the next NewPage or EndDoc has closed it, so with `finish`
    // false the last page is begun but cannot be shown yet.
    printer.BeginDoc();
    for (int page = 1; page <= pages; ++page) {
        printer.NewPage();
        TCanvas *canvas = printer.Canvas();
        canvas->Brush().SetStyle(bsClear);
        canvas->Rectangle(printer.XPos(100), printer.YPos(100), printer.XPos(2000), printer.YPos(2870));
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(clNavy);
        // The bars are 100 units wide and 150 apart, so page 3 has them at 200, 350 and 500. Each
        // page thus draws something different, which lets the tests tell pages apart by comparing
        // metafile bytes.
        for (int bar = 0; bar < page; ++bar)
            canvas->FillRect(TRect{printer.XPos(200 + 150 * bar), printer.YPos(200), printer.XPos(300 + 150 * bar),
                                   printer.YPos(700)});
    }
    if (finish)
        printer.EndDoc();
}

using namespace reppreview;

// ---- the preview control ----

TEST_F(PreviewTest, ZoomArithmeticAndImagePlacement)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 600);
    auto *preview = new TRepPreview(&form);
    preview->SetParent(&form);
    // Without a border the bounds given next are also the area the page can use, so the expected
    // zooms below can be worked out from 715 and 500 directly.
    preview->SetBorderStyle(bsNone);
    preview->SetBounds(0, 0, 715, 500);
    form.Show();

    // Without a printer object the page counts as 215.9 x 279.4 units.
    preview->SetZoom(200);
    EXPECT_EQ(preview->PreviewImage()->Width(), 436);  // Round(431.8) + 4
    EXPECT_EQ(preview->PreviewImage()->Height(), 563); // Round(558.8) + 4
    preview->ZoomToWidth();
    EXPECT_EQ(preview->Zoom(), 315); // Round(715 / 215.9 * 95)
    preview->ZoomToFit();
    EXPECT_EQ(preview->Zoom(), 170); // min(Round(715 / 215.9 * 95), Round(500 / 279.4 * 95))

    // A4 at 96 pixels per inch is 794 pixels wide at 100 %.
    TRepPrinter printer;
    DrawPages(printer, 3);
    preview->SetRepPrinter(&printer);
    // The expected values below are worked out by hand from this width (2100 / 254 * 96 = 793.7),
    // so a different screen resolution stops the test here instead of failing each figure after
    // it.
    ASSERT_EQ(printer.XSize(printer.PaperWidthValue()), 794);
    preview->ZoomToWidth();
    // With a printer object attached, fitting to the width multiplies by 90; without one it was
    // 95. At 95 the result here would be 86. Fitting the whole page keeps 95 in both cases.
    EXPECT_EQ(preview->Zoom(), 81); // Round(715 / 794 * 90): room for the vertical scroll bar
    EXPECT_EQ(preview->ZoomState(), zsFitWidth);
    EXPECT_EQ(preview->PreviewImage()->Width(), printer.XSize(2100 * 0.81L) + 4);
    preview->ZoomToFit();
    EXPECT_EQ(preview->Zoom(), 42); // min(Round(715 / 794 * 95), Round(500 / 1123 * 95))
    EXPECT_EQ(preview->ZoomState(), zsFitPage);
    // A narrower image is centred; a fitted zoom follows the control's size.
    const TRepPreviewImage *image = preview->PreviewImage();
    // Centring halves the space left over in each direction, measured against the client area and
    // the image's full size, which includes the 4 extra pixels.
    EXPECT_EQ(image->Left(), (preview->ClientWidth() - image->Width()) / 2);
    EXPECT_EQ(image->Top(), (preview->ClientHeight() - image->Height()) / 2);
    // Only the height grows, and the zoom follows without another call: the height now gives 1000
    // / 1123 * 95 = 84.6 and the width 85.5, so the smaller one, rounded to 85, is taken.
    preview->SetBounds(0, 0, 715, 1000);
    EXPECT_EQ(preview->Zoom(), 85);

    struct Case
    {
        Integer value, expected;
    };
    // The cases build on each other. A zoom from 2 to 2000 is taken and anything outside is
    // ignored, not clamped: 1 leaves the 50 set here, 2001 leaves the 2 set before it, and 0 and
    // -5 leave 2000.
    preview->SetZoom(50);
    for (const Case &c : {Case{1, 50}, Case{2, 2}, Case{2001, 2}, Case{2000, 2000}, Case{0, 2000}, Case{-5, 2000}}) {
        preview->SetZoom(c.value);
        EXPECT_EQ(preview->Zoom(), c.expected) << c.value;
    }
    // Setting a zoom by number ended the fitted state that ZoomToFit had left, so a later resize
    // has nothing to follow.
    EXPECT_EQ(preview->ZoomState(), zsFixed);
    EXPECT_EQ(image->Zoom(), 2000);
    EXPECT_EQ(image->Width(), printer.XSize(2100 * 20.0L) + 4);
    // At 2000 % the image is far wider than the control; centring would give a negative left edge,
    // so it starts at 0 instead.
    EXPECT_EQ(image->Left(), 0);
    // The printer object is declared after the form and is therefore destroyed before it.
    // Detaching first means the preview holds no pointer to it when the form goes.
    preview->SetRepPrinter(nullptr);
}

// Page news reaches the control as posted messages, so each step of the run is followed by
// ProcessMessages before anything is checked. The number told runs one ahead of the stored pages
// while a page is still being drawn.
TEST_F(PreviewTest, APageAppearsAsSoonAsItIsStoredAndNotBefore)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 800, 600);
    auto *preview = new TRepPreview(&form);
    preview->SetParent(&form);
    preview->SetBounds(0, 0, 715, 500);
    form.Show();
    preview->SetZoom(100);
    // The handler records the count before it throws. If the exception escaped, ProcessMessages
    // would end the test; if it stopped the notifications, fewer than three counts would be
    // recorded.
    std::vector<Integer> told;
    preview->OnPageAvailable = [&](TObject *, Integer pages) {
        told.push_back(pages);
        throw Exception("handler errors stay in the handler");
    };

    TRepPrinter printer;
    preview->SetRepPrinter(&printer);
    // Attaching the preview is enough to mark the printer object as shown; no page has to exist
    // for that.
    EXPECT_TRUE(printer.ShowingPreview());
    printer.BeginDoc();
    printer.NewPage(); // "1 page available": page 1 is begun, not stored
    Application->ProcessMessages();
    EXPECT_FALSE(preview->PreviewImage()->HasPage());
    // The zoom set by hand stays as long as there is no stored page to fit to the width.
    EXPECT_EQ(preview->Zoom(), 100);
    // Taken while no page is stored, as the picture that the rendering with page 1 has to differ
    // from.
    const QImage blank = kbtest::RenderControl(&form);
    printer.NewPage(); // page 1 stored
    Application->ProcessMessages();
    EXPECT_TRUE(preview->PreviewImage()->HasPage());
    EXPECT_EQ(preview->Zoom(), 81); // zoomed to the page width when it appeared
    EXPECT_NE(kbtest::RenderControl(&form), blank);
    printer.EndDoc();
    Application->ProcessMessages();
    // The first NewPage told 1, the second told 2 and EndDoc told 3, although the run has only two
    // pages. A handler that needs the real number has to ask for the page count.
    EXPECT_EQ(told, std::vector<Integer>({1, 2, 3}));
    // Detaching stops the watching: the printer object is no longer shown.
    preview->SetRepPrinter(nullptr);
    EXPECT_FALSE(printer.ShowingPreview());
    EXPECT_EQ(printer.MessageReceiver(), nullptr);
}

// ---- the standard window ----

struct StandardWindow : PreviewTest
{
    // The printer object is a member and the window is freed in TearDown, so the window is gone
    // before the printer object it shows is destroyed.
    TRepPrinter Printer;
    TRepStandardPreview *Form = nullptr;
    void Open(int pages)
    {
        // The run is complete before the window is made, so the window sees none of its page
        // messages as they arise. UpdateInfo is called by hand to fill the panels from the
        // finished printer object.
        DrawPages(Printer, pages);
        Printer.SetTitle(QStringLiteral("Monatsbericht"));
        Form = new TRepStandardPreview(nullptr, &Printer);
        Form->Show();
        Form->UpdateInfo();
        Application->ProcessMessages();
    }
    void TearDown() override
    {
        // A test that has already closed its window sets Form to nullptr, as a second Free would
        // hit a destroyed object. The window goes before the base class puts the preview interface
        // back and processes the last messages.
        if (Form)
            Form->Free();
        PreviewTest::TearDown();
    }
    QString PageInfo() const { return Form->StatusBar->Panels(1)->Text(); }
};

TEST_F(StandardWindow, ButtonsAndKeysPageThroughTheReport)
{
    Open(7);
    EXPECT_EQ(Form->Caption(), "Monatsbericht");
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    EXPECT_TRUE(Form->ZoomToWidth->Down());
    EXPECT_EQ(PageInfo(), "Seite 1 von 7");

    using controltest::TypeKey;
    struct Step
    {
        // One callable type for both kinds of step, so that button clicks and key presses can be
        // mixed in a single sequence.
        std::function<void()> act;
        int page;
    };
    const auto key = [this](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // The key and its modifiers are captured by value: the returned callable runs later, when
        // the parameters of the outer lambda no longer exist.
        return [this, k, m] { TypeKey(Form->RepPreview, k, m); };
    };
    const auto click = [](TToolButton *b) { return [b] { b->Click(); }; };
    // The order matters, as each step starts on the page where the one before it ended. Steps past
    // either end stay where they are: next on page 7 gives 7, previous on page 1 gives 1. The last
    // step is a key without a paging function and must leave the page alone.
    const std::vector<Step> steps{
        {click(Form->ToolButton2), 2},
        {click(Form->ToolButton2), 3},
        {click(Form->PreviousPage), 2},
        {click(Form->LastPage), 7},
        {click(Form->ToolButton2), 7},
        {click(Form->FirstPage), 1},
        {click(Form->PreviousPage), 1},
        {key(Qt::Key_PageDown), 2},
        {key(Qt::Key_PageUp), 1},
        {key(Qt::Key_PageUp), 1},
        {key(Qt::Key_PageDown, Qt::ControlModifier), 7},
        {key(Qt::Key_PageDown), 7},
        {key(Qt::Key_Home), 1},
        {key(Qt::Key_End), 7},
        {key(Qt::Key_PageUp, Qt::ControlModifier), 1},
        {key(Qt::Key_A), 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        // The page number is held in three places, the control, the status panel and the image.
        // All three are compared, so a step that updates only one of them is noticed.
        EXPECT_EQ(Form->RepPreview->PageNumber(), steps[i].page) << "step " << i;
        EXPECT_EQ(PageInfo(), QStringLiteral("Seite %1 von 7").arg(steps[i].page)) << "step " << i;
        EXPECT_EQ(Form->RepPreview->PreviewImage()->PageNumber(), steps[i].page) << "step " << i;
    }
    // The zoom buttons.
    Form->ZoomFit->Click();
    EXPECT_EQ(Form->RepPreview->ZoomState(), zsFitPage);
    // The window opened with the width button down; choosing another fit has to release it.
    EXPECT_FALSE(Form->ZoomToWidth->Down());
    Form->Zoom100->Click();
    EXPECT_EQ(Form->RepPreview->Zoom(), 100);
    Form->ZoomToWidth->Click();
    EXPECT_EQ(Form->RepPreview->ZoomState(), zsFitWidth);

    // Escape closes; the window frees itself.
    bool freed = false;
    // A closed window can no longer be asked whether it still exists, so its destruction is
    // recorded from the handler in a local flag.
    Form->OnDestroy = [&](TObject *) { freed = true; };
    TypeKey(Form->RepPreview, Qt::Key_Escape);
    Application->ProcessMessages();
    EXPECT_TRUE(freed);
    // The window has freed itself; without this TearDown would free it a second time.
    Form = nullptr;
    EXPECT_FALSE(Printer.ShowingPreview());
}

TEST_F(StandardWindow, TheStatusPanelsHoldTheirLargestFiguresWhole)
{
    // Panels draw their text clipped: at the window's smallest, unmaximised size the largest page numbers and the
    // largest progress shown must still fit, or "Seite 1234 von 5678" would lose digits.
    Open(1);
    // The window opens maximised, so it has to leave that state before the small bounds can count.
    Form->SetWindowState(wsNormal);
    Form->SetBounds(0, 0, 652, 579);
    Application->ProcessMessages();
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    // The bitmap is only there to measure on, so its size does not matter, but its font must be
    // the status bar's or the widths would not be those the panels draw.
    bitmap.Canvas()->Font().Assign(*Form->StatusBar->Font());
    struct Case
    {
        const char *name;
        Integer panel;
        QString text;
    };
    // The page figures are the largest 32-bit integer. 95% is the longest progress text, because
    // progress is shown in steps of five and the panel is empty at 100.
    const Case cases[] = {
        {"pages", 1, QStringLiteral("Seite 2147483647 von 2147483647")},
        {"progress", 0, QStringLiteral("95%")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TRect panel = Form->StatusBar->PanelRect(c.panel);
        EXPECT_LE(bitmap.Canvas()->TextWidth(c.text), panel.Width() - 4) << "2 pixels of frame room on each side";
    }
}

TEST_F(StandardWindow, ProgressShowsEveryFifthPerCentAndEmptiesAtTheEnd)
{
    Open(1);
    TStatusPanel *panel = Form->StatusBar->Panels(0);
    EXPECT_EQ(panel->Text(), "0%");
    struct Case
    {
        int progress;
        QString shown;
    };
    // A value between two multiples of five shows the lower one: 3 gives 0%, 6 gives 5% and 12
    // gives 10%. At 100 the panel is emptied instead of showing 100%.
    for (const Case &c : {Case{1, "0%"}, Case{3, "0%"}, Case{5, "5%"}, Case{6, "5%"}, Case{10, "10%"}, Case{12, "10%"},
                          Case{100, ""}}) {
        // The progress is posted to the preview control's own window handle, so the test takes the
        // path through the message queue and has to process messages before it reads the panel.
        PostMessage(Form->RepPreview->Handle(), WM_REPPROGRESS, WPARAM(c.progress), 0);
        Application->ProcessMessages();
        EXPECT_EQ(panel->Text(), c.shown) << c.progress;
    }
}

TEST_F(StandardWindow, SaveAndLoadThroughTheDialogs)
{
    Open(3);
    const QString saved = dir.filePath("bericht.rpf");
    // Loaded pages have no report behind them: only the report file is offered, the export formats are not.
    RepExportFilterLibrary().AddFilter(TRepExportFilterClass::Of<TCountingFilter>("TCountingFilter"));
    // The answer must be queued before the click, because the dialog is answered while the click
    // is still running. Entry 1 of the type list is the report file.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, saved, 1, {}});
    Form->SaveReport->Click();
    // The filter library is shared by the whole program. The filter is taken out before the ASSERT
    // below, which would leave the test at once and keep it registered for later tests.
    RepExportFilterLibrary().RemoveFilter(TRepExportFilterClass::Of<TCountingFilter>("TCountingFilter"));
    ASSERT_EQ(kbtest::FileDialogs().Requests().size(), 1u);
    const TFileDialogRequest &save = kbtest::FileDialogs().Requests()[0].Request;
    EXPECT_EQ(save.Title, "Report speichern");
    EXPECT_EQ(save.DefaultExt, "RPF");
    EXPECT_EQ(save.Filter, "Report-Datei (*.RPF)|*.RPF");
    ASSERT_TRUE(QFile::exists(saved));

    // A second window loads it.
    TRepPrinter other;
    // This window has no owner, so the test frees it itself at the end, while the printer object
    // it shows still exists.
    auto *second = new TRepStandardPreview(nullptr, &other);
    second->Show();
    EXPECT_FALSE(second->Print->Enabled());
    // Three loads follow in turn: a missing file, a cancelled dialog and the saved file. The first
    // two must leave the window without pages, so the three pages at the end can only come from
    // the third.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdOpen, true, dir.filePath("fehlt.rpf"), 0, {}});
    kbtest::Dialogs().ExpectShowMessage(
        QStringLiteral("Die Berichtsdatei „%1“ ist nicht vorhanden.").arg(dir.filePath("fehlt.rpf")));
    second->LoadReport->Click();
    EXPECT_EQ(other.PageCount(), 0);
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdOpen, false, {}, 0, {}});
    second->LoadReport->Click();
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdOpen, true, saved, 0, {}});
    second->LoadReport->Click();
    const TFileDialogRequest &load = kbtest::FileDialogs().Requests().back().Request;
    EXPECT_EQ(load.Title, "Report laden");
    EXPECT_EQ(load.Filter, "Report-Datei (*.RPF)|*.RPF");
    EXPECT_EQ(other.PageCount(), 3);
    EXPECT_EQ(second->StatusBar->Panels(1)->Text(), "Seite 1 von 3");
    EXPECT_TRUE(second->RepPreview->PreviewImage()->HasPage());
    EXPECT_TRUE(second->Print->Enabled());
    // Printing needs only pages, but print setup needs a report behind them, and a loaded file
    // brings none.
    EXPECT_FALSE(second->PrintSetup->Enabled());
    // Equal bytes show that a page comes through saving and loading unchanged, beyond the page
    // count being right.
    EXPECT_EQ(second->RepPreview->PreviewImage()->PageMetafile()->SaveToBytes(), Printer.GetPage(1)->SaveToBytes());
    // After loading, the save dialog offers the report file only, even with a filter registered.
    RepExportFilterLibrary().AddFilter(TRepExportFilterClass::Of<TCountingFilter>("TCountingFilter"));
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, false, {}, 0, {}});
    second->SaveReport->Click();
    RepExportFilterLibrary().RemoveFilter(TRepExportFilterClass::Of<TCountingFilter>("TCountingFilter"));
    EXPECT_EQ(kbtest::FileDialogs().Requests().back().Request.Filter, "Report-Datei (*.RPF)|*.RPF");
    second->Free();
}

TEST_F(StandardWindow, SavingAndLoadingWaitForTheEndOfTheRun)
{
    // The run is left open on its first page, so nothing is stored and the window has to treat the
    // printer object as busy.
    Printer.BeginDoc();
    Printer.NewPage();
    Form = new TRepStandardPreview(nullptr, &Printer);
    Form->Show();
    Application->ProcessMessages();
    for (TToolButton *button : {Form->SaveReport, Form->LoadReport, Form->Print, Form->PrintSetup})
        EXPECT_FALSE(button->Enabled()) << button->Name().toStdString();
    // The handlers make their own check of the run's state and do not rely on the disabled buttons
    // to keep them from being called.
    Form->SaveClick(nullptr); // even called directly: no dialog
    Form->LoadClick(nullptr);
    EXPECT_TRUE(kbtest::FileDialogs().Requests().empty());
    Printer.EndDoc();
    // The buttons are enabled when the window handles the message about the end of the run, not by
    // EndDoc itself.
    Application->ProcessMessages();
    EXPECT_TRUE(Form->SaveReport->Enabled());
    EXPECT_TRUE(Form->LoadReport->Enabled());
    EXPECT_TRUE(Form->Print->Enabled());
    EXPECT_FALSE(Form->PrintSetup->Enabled()); // no report behind the printer object to set up
}

TEST_F(StandardWindow, AReportFileDamagedBehindItsFirstPageLeavesTheShownReport)
{
    // A two-page report file whose chain holds and whose first page draws; its last page is damaged.
    TRepPrinter source;
    DrawPages(source, 2);
    const QString path = dir.filePath("beschädigt.rpf");
    source.Save(path);
    QByteArray bytes = ReadFile(path);
    // The last four bytes of the file are read as the little-endian position of the last page's
    // record, and the damage is placed relative to it. In that byte order the fourth byte of a
    // number is its highest, so setting it to 0x80 sets the sign bit.
    const auto lastRecord = qFromLittleEndian<qint32>(bytes.constData() + bytes.size() - 4);
    bytes[lastRecord + 8 + 28 + 3] = char(0x80); // the last page's frame top: the lowest 32-bit number
    {
        // The inner block closes the file, so the changed bytes are on disk before the window
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    Open(3);
    // Page 2 is chosen so that a failed load which jumped back to the first page would be noticed.
    Form->ToolButton2->Click();
    const QByteArray shown = Form->RepPreview->PreviewImage()->PageMetafile()->SaveToBytes();
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdOpen, true, path, 0, {}});
    // A try block is used because the text is checked as well as the type: the error must name the
    // file and page 2, which shows that reading got past the intact first page.
    try {
        Form->LoadReport->Click();
        ADD_FAILURE() << "the damaged file was loaded";
    } catch (const ERepError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Ungültige Berichtsdatei „%1“: Seite 2").arg(path)))
            << e.Message().toStdString();
    }
    EXPECT_EQ(PageInfo(), "Seite 2 von 3");
    EXPECT_FALSE(Printer.Loaded());
    EXPECT_EQ(Form->RepPreview->PreviewImage()->PageMetafile()->SaveToBytes(), shown);
    // Paging on to page 3 shows that the pages not on screen during the failed load are still
    // there too, and not only the one already drawn.
    Form->LastPageClick(nullptr);
    ASSERT_TRUE(Form->RepPreview->PreviewImage()->HasPage());
    EXPECT_EQ(Form->RepPreview->PreviewImage()->PageMetafile()->SaveToBytes(), Printer.GetPage(3)->SaveToBytes());
}

TEST_F(StandardWindow, SavingRefusesTheCashBooksOwnFilesAndLeavesThemAsTheyWere)
{
    Open(2);
    struct Case
    {
        const char *name;
        QString registered; // the cash book's file
        QString chosen;     // the name the user gives the report
    };
    const QString table = dir.filePath("Kasse.DB");
    // In the second case the chosen name is not the registered one: registering the table also has
    // to protect the log that SQLite keeps beside it under the same name with -wal added.
    const Case cases[] = {
        {"the live table", table, table},
        {"the table's write-ahead log", table, table + "-wal"},
        {"the settings file", dir.filePath("Tresoria.ini"), dir.filePath("Tresoria.ini")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = "SQLite format 3, eine Tabelle, die bleiben muss";
        QFile file(c.chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(before);
        file.close();
        RegisterOwnFile(c.registered);
        kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, c.chosen, 1, {}});
        try {
            Form->SaveReport->Click();
            ADD_FAILURE() << "the report was saved onto the cash book's file";
        } catch (const Exception &e) {
            // The message may name the file with its full path or by its name alone; either is
            // accepted.
            EXPECT_TRUE(e.Message().contains(c.chosen) || e.Message().contains(QFileInfo(c.chosen).fileName()))
                << e.Message().toStdString();
        }
        // Taken back in each round, so that a case tests only its own registration and the
        // ordinary save after the loop meets no registered file.
        UnregisterOwnFile(c.registered);
        EXPECT_EQ(ReadFile(c.chosen), before);
        // Each case leaves its one file behind, so the count equals the case's position: one after
        // the first, three after the third. A temporary or partly written file from the refused
        // save would make it higher.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), qsizetype(&c - cases + 1)) << "no file beside it";
    }
    // Any other name is saved as before.
    const QString other = dir.filePath("bericht.rpf");
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, other, 1, {}});
    Form->SaveReport->Click();
    EXPECT_EQ(ReadFile(other).left(4), QByteArray::fromHex("03003101"));
}

TEST_F(StandardWindow, SavingOntoAnExistingFileAsksFirstInTheRealDialog)
{
    using namespace filedialogtest;
    Open(2);
    // The name typed later has no extension. The dialog completes it with the upper-case RPF, so
    // the existing file is spelled that way to be met on a case-sensitive file system too.
    const QString existing = dir.filePath("vorhanden.RPF");
    const QByteArray before = "ein älterer Bericht";
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    struct Case
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool replaced;
    };
    // Saved without a dialog, as the bytes the replaced file must have. This relies on the same
    // pages giving the same bytes each time they are saved.
    const QString direct = dir.filePath("direkt.rpf");
    Printer.Save(direct);
    const QByteArray report = ReadFile(direct);
    // Installing the real dialogs hands back the scripted service, which is put back at the end.
    // The code between uses EXPECT only, as a failed ASSERT would leave the test before that.
    const std::shared_ptr<IFileDialogService> scripted = InstallQtFileDialogs();
    // Keeping comes first: that round leaves the old file in place, so the second round has
    // something to replace.
    for (const Case &c : {Case{"the user keeps the file", QMessageBox::No, false},
                          Case{"the user replaces it", QMessageBox::Yes, true}}) {
        SCOPED_TRACE(c.name);
        QString asked;
        // Both callbacks are set up before what opens their dialog, because the click and the
        // accept return only when the dialog has closed. The inner one has to be waiting before
        // the name is accepted, since that raises the question.
        WhenModal<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(dir.path());
            WhenModal<QMessageBox>([&](QMessageBox *question) {
                asked = question->text();
                // Kept: the dialog stays open for another name and is cancelled by the driver.
                question->button(c.answer)->click();
            });
            TypeNameAndAccept(dialog, QStringLiteral("vorhanden"));
        });
        Form->SaveReport->Click();
        EXPECT_TRUE(asked.contains("vorhanden.RPF")) << asked.toStdString();
        EXPECT_EQ(ReadFile(existing), c.replaced ? report : before);
    }
    Services::InstallFileDialogs(scripted);
}

// ---- the report in its thread ----

TEST_F(PreviewTest, ThePreviewShowsTheFirstPagesWhileTheRunGoesOnAndClosingCancelsIt)
{
    ReportSetup setup(400);
    // From page 3 on, the printing thread waits for the cancel, so the run cannot finish before
    // the test has acted. The two pages before it are enough for page 1 to be stored and shown.
    setup.Line->HoldPage = 3;
    std::shared_ptr<TRepPrinter> kept;
    bool sawRunning = false;
    // This runs inside the modal loop, on each page message. It returns early until page 1 is on
    // screen, so the checks below meet a window that shows a page while the thread is still
    // printing.
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        if (!form->RepPreview->PreviewImage()->HasPage())
            return;
        sawRunning = form->RepPrinter()->Status() == rsBusy && !form->SaveReport->Enabled() && !form->Print->Enabled();
        // While the run goes on, an export or a print is refused and changes nothing.
        TCountingFilter refused(dir.filePath("waehrend.txt"));
        setup.Report->ExportToFilter(&refused);
        setup.Report->Print();
        // A refused export must not reach the filter at all, so no page is counted, and the report
        // must still point to the preview's printer object rather than to one set up for the
        // export.
        EXPECT_EQ(refused.Pages, 0);
        EXPECT_FALSE(setup.Report->Exporting());
        EXPECT_EQ(setup.Report->RepPrinter(), form->RepPrinter());
        EXPECT_TRUE(setup.Report->RunActive());
        // The test takes a share in the printer object, which would otherwise be gone once the
        // window has closed and the report has let go of it.
        kept = form->RepPrinter()->weak_from_this().lock();
        form->Close();
    };
    setup.Report->Preview();
    EXPECT_EQ(TScriptedPreview::Shown, 1);
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(setup.Report->RunActive());
    EXPECT_TRUE(setup.Report->Available());
    // The report let go of the cancelled run's printer object; the pages generated so far stay with it.
    EXPECT_EQ(setup.Report->RepPrinter(), nullptr);
    ASSERT_TRUE(kept);
    // The test holds the only remaining share, so neither the report, the window nor the thread
    // still keeps the printer object.
    EXPECT_EQ(kept.use_count(), 1);
    EXPECT_EQ(kept->Status(), rsFinished);
    EXPECT_GE(kept->PageCount(), 1);
    // Eighty records fill four pages in the screenshot test, so a page takes at most 26 and the
    // 400 records here would need at least 16. Fewer than 10 pages means the run was cut short.
    EXPECT_LT(kept->PageCount(), 10);
    EXPECT_TRUE(kept->GetPage(1));
    EXPECT_EQ(kept->Title(), "Kassenbuch Testbericht");
    EXPECT_FALSE(QFile::exists(dir.filePath("waehrend.txt")));
}

TEST_F(PreviewTest, ClosingThePreviewInTheMiddleOfALongRunAHundredTimes)
{
    ReportSetup setup(2000);
    int closed = 0;
    // Held weakly, so that the test itself does not keep a printer object alive and can see
    // whether each round has released its own.
    std::weak_ptr<TRepPrinter> last;
    setup.Line->HoldPage = 3;
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        last = form->RepPrinter()->weak_from_this();
        // More page messages can arrive between Close and the end of the modal loop. The check on
        // the modal result keeps such a message from counting and closing the same window twice.
        if (form->RepPreview->PreviewImage()->HasPage() && form->ModalResult() == 0) {
            ++closed;
            form->Close();
        }
    };
    for (int run = 0; run < 100; ++run) {
        setup.Report->Preview();
        // All rounds use the same report, so each one must leave it idle and without a printer
        // object before the next can start.
        ASSERT_FALSE(setup.Report->RunActive()) << run;
        ASSERT_EQ(setup.Report->RepPrinter(), nullptr) << run;
        EXPECT_TRUE(last.expired()) << run;
    }
    EXPECT_EQ(closed, 100);
}

TEST_F(PreviewTest, FreeingTheReportDuringARunEndsTheRunAndTheOpenPreviewKeepsItsPages)
{
    // Held by pointer so that the report and its components can be destroyed in the middle of the
    // test.
    auto setup = std::make_unique<ReportSetup>(400);
    setup->Line->HoldPage = 3;
    TScriptedPreview::OnPages = nullptr;
    // Shown without a modal loop, so the call returns while the run goes on, and the test has to
    // process the messages itself.
    setup->Report->ShowPreview(false);
    TRepPrinter *printer = setup->Report->RepPrinter();
    ASSERT_TRUE(printer);
    auto *form = dynamic_cast<TRepStandardPreview *>(printer->PreviewForm());
    ASSERT_TRUE(form);
    // This loop ends because the run is held only from page 3 on, so page 1 is certain to be
    // stored and announced.
    while (!form->RepPreview->PreviewImage()->HasPage())
        Application->ProcessMessages();
    ASSERT_TRUE(setup->Report->RunActive());
    const std::weak_ptr<TRepPrinter> watched = printer->weak_from_this();
    setup.reset(); // the held run is cancelled by the report's end and joined before anything goes
    // The plain pointer is used again below, and only the open window can have kept its object
    // alive after the report went, so this must hold before the test goes on.
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(printer->Status(), rsFinished);
    const Integer pages = printer->PageCount();
    // Page 1 was on screen, so page 2 had been begun by then, and a page that was begun counts
    // once the run has ended.
    EXPECT_GE(pages, 2);
    Application->ProcessMessages();
    // The window still pages through what was generated; its buttons reach no report any more.
    form->LastPage->Click();
    EXPECT_EQ(form->RepPreview->PageNumber(), pages);
    form->PrintSetup->Click();
    form->Print->Click();
    Application->ProcessMessages();
    form->Close();
    Application->ProcessMessages();
    // With the report gone, the window held the last share; closing it has to release the printer
    // object.
    EXPECT_TRUE(watched.expired());
}

TEST_F(PreviewTest, AnExceptionInTheThreadEndsTheRunAsCancelledAndIsShownOnTheWindowThread)
{
    ReportSetup setup(400);
    setup.Line->FailPage = 2;
    std::shared_ptr<TRepPrinter> kept;
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        // A run ended by an exception still reaches the finished state, so the window can be
        // closed as after any other run.
        if (form->RepPrinter()->Status() != rsFinished)
            return;
        kept = form->RepPrinter()->weak_from_this().lock();
        form->Close();
    };
    // Queued before the preview starts, as the box appears inside its modal loop. The exception's
    // text has no full stop; the one expected here is added when it is shown.
    kbtest::Dialogs().ExpectMessageBox("Druckfehler auf Seite 2.", Application->Title(), MB_OK | MB_ICONSTOP, IDOK);
    setup.Report->Preview();
    EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
    EXPECT_FALSE(setup.Report->RunActive());
    EXPECT_TRUE(setup.Report->Available());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->PageCount(), 2); // page 1 complete, page 2 as far as it came
    EXPECT_TRUE(kept->GetPage(1));
    // The report runs again afterwards.
    setup.Line->FailPage = 0;
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        if (form->RepPrinter()->Status() == rsFinished)
            form->Close();
    };
    setup.Report->Preview();
    EXPECT_EQ(TScriptedPreview::Shown, 2);
}

TEST_F(PreviewTest, PrintingFromThePreviewRunsTheReportAgainAndLeavesThePreviewsPages)
{
    ReportSetup setup(60);
    const QString pdf = AnswerPdfFile("bericht.pdf");
    QList<QByteArray> before, after;
    int printed = 0;
    setup.Report->AfterPrint = [&](TObject *) { ++printed; };
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        TRepPrinter *printer = form->RepPrinter();
        // The last condition lets the script run only once: printing and the ProcessMessages below
        // can deliver further page messages to this handler while it is still at work.
        if (printer->Status() != rsFinished || !form->Print->Enabled() || !before.isEmpty())
            return;
        for (Integer page = 1; page <= printer->PageCount(); ++page)
            before << printer->GetPage(page)->SaveToBytes();
        form->Print->Click(); // asks the report, through its message, to print
        Application->ProcessMessages();
        // For printing, the report works on another printer object; afterwards it has to point to
        // the preview's again.
        EXPECT_EQ(setup.Report->RepPrinter(), printer);
        for (Integer page = 1; page <= printer->PageCount(); ++page)
            after << printer->GetPage(page)->SaveToBytes();
        form->Close();
    };
    setup.Report->Preview();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(after, before);
    // The report ran twice, for the preview and for the printer, but only the printing counts as a
    // print.
    EXPECT_EQ(printed, 1);
    const kbtest::TPdfInfo info = kbtest::ReadPdfInfo(pdf);
    EXPECT_EQ(info.Pages, before.size());
}

TEST_F(PreviewTest, ExportFromThePreviewFeedsEveryPageToTheFilterAndPutsTheReportBackOnEveryPath)
{
    ReportSetup setup(60);
    const QString target = dir.filePath("zeilen.txt");
    RepExportFilterLibrary().AddFilter(TRepExportFilterClass::Of<TCountingFilter>("TCountingFilter"));
    QByteArray written;
    Integer previewPages = 0;
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        TRepPrinter *printer = form->RepPrinter();
        // The page count also serves as the mark that the script has run, as it is above zero once
        // the report is finished.
        if (printer->Status() != rsFinished || previewPages > 0)
            return;
        previewPages = printer->PageCount();
        const QByteArray firstPage = printer->GetPage(1)->SaveToBytes();
        // The dialog lists the report file first and the registered filters after it, so the last
        // filter has the number of filters plus one: with a single filter, entry 2.
        const int entry = int(RepExportFilterLibrary().Filters().size()) + 1;
        kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, target, entry, {}});
        form->SaveReport->Click();
        written = ReadFile(target);
        // The export runs the report again without touching the preview: the same printer object
        // is back in place, with the same pages.
        EXPECT_EQ(setup.Report->RepPrinter(), printer);
        EXPECT_EQ(printer->PageCount(), previewPages);
        EXPECT_EQ(printer->GetPage(1)->SaveToBytes(), firstPage);

        // A filter failing half-way: the error reaches the caller, the report is put back, no file is left.
        TCountingFilter::FailAtPage = 2;
        TCountingFilter failing(dir.filePath("halb.txt"));
        EXPECT_THROW(setup.Report->ExportToFilter(&failing), Exception);
        EXPECT_EQ(setup.Report->RepPrinter(), printer);
        EXPECT_TRUE(setup.Report->DrawOutput());
        EXPECT_EQ(setup.Report->ExportFilter(), nullptr);
        EXPECT_FALSE(setup.Report->Exporting());
        form->Close();
    };
    setup.Report->Preview();
    RepExportFilterLibrary().RemoveFilter(TRepExportFilterClass::Of<TCountingFilter>("TCountingFilter"));
    // With a single page the failing filter would not have reached its second page, and the
    // half-way failure would not have been tested.
    ASSERT_GT(previewPages, 1);
    const QList<QByteArray> lines = written.split('\n');
    // The filter writes one such line for each page it is given, so equal counts mean that it was
    // fed as many pages as the preview shows.
    EXPECT_EQ(lines.count("page"), previewPages);
    EXPECT_TRUE(lines.contains("Zeile 1"));
    EXPECT_TRUE(lines.contains("Zeile 60"));
    EXPECT_FALSE(QFile::exists(dir.filePath("halb.txt")));
}

TEST_F(PreviewTest, EachFormatChosenInTheRealSaveDialogWritesAFileOfThatFormat)
{
    using namespace filedialogtest;
    ReportSetup setup(60);
    // The five filter components, as the cash book's main window carries them.
    TComponent components(nullptr);
    // Creating the components is all the test does to get their formats into the dialog. They
    // belong to the owner above, which frees them when the test ends.
    new TRepTextFilter(&components);
    new TRepCSVFilter(&components);
    new TRepRTFFilter(&components);
    new TRepExcelFilter(&components);
    new TRepWMFFilter(&components);
    struct Case
    {
        const char *name;
        const char *shown;   // the format as the dialog lists it
        const char *typed;   // a name without extension
        const char *file;    // what is written
        QByteArray begins;   // empty: the report file itself
        QByteArray contains; // a line's text as the format writes it
    };
    const Case cases[] = {
        {"report file", "Report-Datei (*.RPF)", "bericht", "bericht.RPF", {}, {}},
        {"text", "Textdatei (*.TXT)", "text", "text.TXT", "", "Zeile 1"},
        {"comma-separated", "CSV-Datei (kommagetrennt) (*.CSV)", "komma", "komma.CSV", "\"", "\"Zeile 1\""},
        {"rich text", "RTF-Datei (*.RTF)", "rtf", "rtf.RTF", "{\\rtf1", "Zeile 1"},
        {"spreadsheet: a worksheet's first record", "Excel-Tabelle (*.XLS)", "tabelle", "tabelle.XLS",
         QByteArray("\x09\x08", 2), "Zeile 1"},
        // The metafile filter writes one file per page beside the chosen name.
        {"metafile: a placeable metafile per page",
         "WMF-Datei (*.WMF)",
         "seiten",
         "seiten001.wmf",
         QByteArray("\xD7\xCD\xC6\x9A", 4),
         {}},
    };
    // Results are gathered inside the modal loop and judged after it: an ASSERT in the callback
    // would leave only the callback, with the window still open.
    std::map<std::string, QByteArray> written;
    std::map<std::string, bool> chosen;
    QByteArray reportFile;
    bool done = false;
    const std::shared_ptr<IFileDialogService> scripted = InstallQtFileDialogs();
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        if (form->RepPrinter()->Status() != rsFinished || done)
            return;
        // Set before the first dialog opens, because each dialog has its own event loop, in which
        // another page message could start the script again.
        done = true;
        // Saved without a dialog first, as the bytes that the report file case must match and the
        // other formats must differ from.
        form->RepPrinter()->Save(dir.filePath("direkt.rpf"));
        reportFile = ReadFile(dir.filePath("direkt.rpf"));
        for (const Case &c : cases) {
            // The driver is set up anew for each format, as each click opens a new dialog. Whether
            // the format was found in the list is only noted here and checked after the window has
            // closed.
            WhenModal<QFileDialog>([&](QFileDialog *dialog) {
                chosen[c.name] = ChooseFileType(dialog, QString::fromUtf8(c.shown));
                dialog->setDirectory(dir.path());
                TypeNameAndAccept(dialog, QString::fromUtf8(c.typed));
            });
            form->SaveReport->Click();
            written[c.name] = ReadFile(dir.filePath(QString::fromUtf8(c.file)));
        }
        form->Close();
    };
    setup.Report->Preview();
    // The scripted dialogs are put back before the first ASSERT, so that a failure does not leave
    // the real ones to later tests.
    Services::InstallFileDialogs(scripted);
    ASSERT_TRUE(done);
    ASSERT_FALSE(reportFile.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(chosen[c.name]) << c.shown;
        const QByteArray &file = written[c.name];
        // A missing file is reported and skipped, so that the remaining formats are still checked.
        if (file.isEmpty()) {
            ADD_FAILURE() << c.file << " not written";
            continue;
        }
        if (c.contains.isEmpty() && c.begins.isEmpty()) {
            EXPECT_EQ(file, reportFile);
            continue;
        }
        // If the choice in the list were ignored, the report file itself would be written under
        // the other extension; the name alone would not show that.
        EXPECT_NE(file, reportFile) << "not the report file";
        EXPECT_TRUE(file.startsWith(c.begins)) << file.left(16).toHex().toStdString();
        EXPECT_TRUE(file.contains(c.contains)) << file.left(200).toStdString();
    }
    // The extension has to come from the chosen type and not from the dialog's default, which is
    // RPF.
    EXPECT_FALSE(QFile::exists(dir.filePath("text.RPF")));
}

TEST_F(PreviewTest, PrintSetupFromThePreviewCancelledChangesNothing)
{
    ReportSetup setup(5);
    // Set to a value of its own, so that a cancelled dialog which still wrote its settings back
    // would be noticed.
    setup.Report->PrinterSettings()->Copies = 2;
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        if (form->RepPrinter()->Status() != rsFinished || !form->PrintSetup->Enabled())
            return;
        // The second value stands for the user cancelling, so the click returns with nothing
        // chosen.
        kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrint, false, {}, 0, {}});
        form->PrintSetup->Click();
        form->Close();
    };
    // The tag starts at 5, so the 1 read after the preview must have been written in between.
    setup.Report->SetTag(5);
    setup.Report->Preview();
    EXPECT_EQ(setup.Report->Tag(), 1);
    EXPECT_EQ(setup.Report->PrinterSettings()->Copies, 2);
    EXPECT_EQ(setup.Report->PrinterSettings()->FirstPage, 0);
    ASSERT_FALSE(kbtest::FileDialogs().Requests().empty());
    const TPrintDialogRequest &request = kbtest::FileDialogs().Requests().back().PrintRequest;
    // Five records fit on one page, so the range offered for printing runs from 1 to 1, taken from
    // the pages generated.
    EXPECT_EQ(request.MinPage, 1);
    EXPECT_EQ(request.MaxPage, 1);
}

TEST_F(PreviewTest, ScreenshotOfThePreviewWithAGeneratedPage)
{
    ReportSetup setup(80);
    QImage shot;
    // Processing messages below can bring this handler up again, and the picture is to be taken
    // only once.
    bool taken = false;
    TScriptedPreview::OnPages = [&](TRepStandardPreview *form, Integer) {
        if (form->RepPrinter()->Status() != rsFinished || taken)
            return;
        taken = true;
        // A fixed size makes the picture independent of the screen, which a maximised window would
        // not be.
        form->SetWindowState(wsNormal);
        form->SetBounds(0, 0, 652, 579);
        form->ToolButton2->Click();
        Application->ProcessMessages();
        // The fit to the width chosen on opening must survive both the resize and the page change.
        EXPECT_EQ(form->RepPreview->ZoomState(), zsFitWidth);
        shot = kbtest::RenderControl(form);
        kbtest::SaveScreenshot(form, QStringLiteral("preview_window.png"));
        EXPECT_EQ(form->StatusBar->Panels(1)->Text(), "Seite 2 von 4");
        form->Close();
    };
    setup.Report->Preview();
    ASSERT_FALSE(shot.isNull());
}

} // namespace
