// The progress window of a report run, the print dialog on a given printer, and the library of export filters.

#include "report/RepPrintDialog.h"
#include "report/RepPrntr.h"
#include "report/RepProgressForm.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepExportFilterLibrary.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using RepDialogs = kbtest::PdfPrinterTest;

// Template arguments of pointer type need an object with static storage, so the names come from
// the constexpr arrays below; a string literal would not compile here. Each pair of arrays gives a
// class of its own. Description() is left to the base class, which the end of the library test
// relies on.
template <const char *Name, const char *Ext> class TNamedFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    QString FilterName() const override { return QString::fromLatin1(Name); }
    QString Extension() const override { return QString::fromLatin1(Ext); }
};

constexpr char CsvName[] = "CSV-Datei (kommagetrennt)";
constexpr char CsvExt[] = "CSV";
constexpr char TextName[] = "Plain Text";
constexpr char TextExt[] = "TXT";

} // namespace

TEST_F(RepDialogs, ProgressShowsEveryFifthPerCentAndCancelsThePrinter)
{
    TRepPrinter printer;
    TRepProgressForm form(nullptr, &printer);
    printer.SetMessageReceiver(&form);
    struct Step
    {
        Integer progress;
        QString info;
        Integer gauge;
    };
    // The steps build on each other: 3 is below the first mark and leaves the text empty, 5 sets
    // both displays, 7 leaves them at 5, and 10 moves them on.
    const Step steps[] = {{3, "", 0}, {5, "5%  Completed", 5}, {7, "5%  Completed", 5}, {10, "10%  Completed", 10}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.progress);
        printer.SetProgress(step.progress);
        // The window is read only after the posted messages have been handled, so a step is judged
        // by what the user would see.
        ProcessPostedMessages();
        EXPECT_EQ(form.Info->Caption(), step.info);
        EXPECT_EQ(form.Gauge->Position(), step.gauge);
    }
    EXPECT_EQ(form.Caption(), "Druckfortschritt");
    EXPECT_EQ(form.ClientWidth(), 149);
    EXPECT_EQ(form.ClientHeight(), 97);
    EXPECT_EQ(form.CancelButton->Caption(), "Abbruch");
    EXPECT_FALSE(printer.Cancelled());
    form.CancelButton->Click();
    EXPECT_TRUE(printer.Cancelled());
    // Locals are destroyed in reverse order, so the form goes before the printer; the receiver is
    // taken back while both still exist.
    printer.SetMessageReceiver(nullptr);
}

TEST_F(RepDialogs, PrintDialogWorksOnTheGivenPrinter)
{
    TPrinter printer;
    printer.SetCopies(3);
    TRepPrintDialog dialog(nullptr);
    dialog.SetPrinter(&printer);
    dialog.MinPage = 1;
    dialog.MaxPage = 9;
    dialog.Options = {poPageNums};

    struct Case
    {
        const char *name;
        bool accept;
        int copies;
        Integer expectedCopies;
        TPrintRange range;
    };
    // The cases share one printer and run in this order. It starts with 3 copies; an answer of 1
    // leaves 3, an answer of 2 sets 2, and the cancelled answer of 5 leaves the 2 from the case
    // before.
    const Case cases[] = {
        {"one copy keeps the printer's count", true, 1, 3, prPageNums},
        {"two copies", true, 2, 2, prAllPages},
        {"cancelled", false, 5, 2, prAllPages},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPrintDialogRequest answer;
        answer.Copies = c.copies;
        answer.PrintRange = c.range;
        answer.FromPage = 2;
        answer.ToPage = 4;
        answer.Orientation = poLandscape;
        // The answer is queued before Execute, which takes it in place of a user's input.
        kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdPrint, c.accept, {}, 0, answer});
        EXPECT_EQ(dialog.Execute(), c.accept);
        EXPECT_EQ(printer.Copies(), c.expectedCopies);
        if (c.accept) {
            EXPECT_EQ(dialog.Copies(), c.expectedCopies);
            EXPECT_EQ(dialog.PrintRange, c.range);
            EXPECT_EQ(printer.Orientation(), poLandscape);
        }
    }
    // The first request is the one to look at: it was made while the printer still had its 3
    // copies. Only poPageNums is in Options, so the page range is enabled and the selection is
    // not.
    const auto &request = kbtest::FileDialogs().Requests().front().PrintRequest;
    EXPECT_EQ(request.MaxPage, 9);
    EXPECT_TRUE(request.PageNumsEnabled);
    EXPECT_FALSE(request.SelectionEnabled);
    EXPECT_EQ(request.Copies, 3);
}

TEST(RepExportLibrary, SaveDialogOffersTheReportFileAndEveryRegisteredFilter)
{
    TRepExportFilterLibrary library;
    EXPECT_EQ(library.SaveDialogFilter(), "Report-Datei (*.RPF)|*.RPF");
    const auto csv =
        TRepExportFilterClass::Of<TNamedFilter<CsvName, CsvExt>>(QStringLiteral("TRepCommaSeparatedFilter"));
    const auto text =
        TRepExportFilterClass::Of<TNamedFilter<TextName, TextExt>>(QStringLiteral("TRepAsciiExportFilter"));
    library.AddFilter(csv);
    EXPECT_EQ(library.SaveDialogFilter(), "Report-Datei (*.RPF)|*.RPF|CSV-Datei (kommagetrennt) (*.CSV)|*.CSV");

    // A class that is not registered changes nothing; a class registered twice is removed once at a time.
    library.RemoveFilter(text);
    EXPECT_EQ(library.Filters().size(), 1u);
    library.AddFilter(text);
    library.AddFilter(csv);
    // The list was CSV, TXT, CSV. The earlier CSV entry is the one removed, so TXT moves to index
    // 0 and the later CSV to index 1.
    library.RemoveFilter(csv);
    ASSERT_EQ(library.Filters().size(), 2u);
    EXPECT_EQ(library.Filters()[0].FilterName, "Plain Text");
    EXPECT_EQ(library.Filters()[1].Extension, "CSV");
    // The stored class creates the filter for the given file name.
    const std::unique_ptr<TRepExportFilter> made = library.Filters()[0].FilterClass.Create(QStringLiteral("x.txt"));
    EXPECT_EQ(made->FileName(), "x.txt");
    EXPECT_EQ(made->Description(), "Abstract non-working export filter");
}
