// The chart evaluation printed into a PDF file through the real print dialog: the axis labels on the page must
// have the size the screen chart gives them, scaled to the page, and must not overlap; the page is drawn as lines
// and text, not as a picture.
#include "tests/desktop/DesktopProgram.h"

#include "app/charts/GrafAusw.h"
#include "app/charts/Grafik.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KassenEing.h"

#include "chart/Chart.h"
#include "platform/controls/Screen.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace desktop;

namespace {

struct TWord
{
    QString Text;
    double Left, Top, Right, Bottom;
    double Height() const { return Bottom - Top; }
};

struct TPdfPage
{
    double Width = 0, Height = 0;
    std::vector<TWord> Words;
};

// The words of the first page with their boxes in points, as the PDF places them.
TPdfPage ReadFirstPage(const QString &Pdf)
{
    TPdfPage page;
    const QString html =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), Pdf, QStringLiteral("-")});
    const QRegularExpression pageTag(QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    if (const auto m = pageTag.match(html); m.hasMatch()) {
        page.Width = m.captured(1).toDouble();
        page.Height = m.captured(2).toDouble();
    }
    const QRegularExpression wordTag(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = wordTag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        page.Words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                              m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return page;
}

// What the screen chart shows: its size and its axis labels' font, in points at the screen's resolution.
struct TScreenChart
{
    double Width = 0, Height = 0, LabelPoints = 0;
};

} // namespace

TEST(ChartPrint, LabelsOnThePrintedPageKeepTheScreenChartsProportions)
{
    TDesktopProgram program(TDesktopProgram::StandardBook);
    TfrmKassenEing *&window = frmKassenEing;
    const QString pdf = QDir(program.OutputDir()).filePath(QStringLiteral("grafik.pdf"));
    auto screen = std::make_shared<TScreenChart>();
    const auto printDialog = [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return dialog && dialog->inherits("QPrintDialog") && dialog->isVisible() && dialog->isActiveWindow() ? dialog
                                                                                                             : nullptr;
    };
    const auto fileEdit = [printDialog] {
        // The output file's field: the dialog's one editable line that names a PDF.
        for (QLineEdit *edit : printDialog()->findChildren<QLineEdit *>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() &&
                edit->objectName() == QStringLiteral("filename"))
                return edit;
        return static_cast<QLineEdit *>(nullptr);
    };
    TScenario scenario;
    scenario
        .Step(
            "the main window", [&] { return program.MainWindowReady(); },
            [&] { ClickControl(window->btnGrafik->Button()); })
        .Step(
            "the chart selection", [] { return Ready(ShownForm<TfrmGrafikAuswahl>()); },
            [] { ClickControl(ShownForm<TfrmGrafikAuswahl>()->IncAllBtn); })
        .Step(
            "every booking text taken into the chart",
            [] {
                auto *selection = ShownForm<TfrmGrafikAuswahl>();
                return selection->lsbDestList->Items()->Count() > 0 && selection->btnGrafik->Enabled();
            },
            [] { ClickControl(ShownForm<TfrmGrafikAuswahl>()->btnGrafik->Button()); })
        .Step(
            "the chart window", [] { return Ready(ShownForm<TfrmGrafischeAuswertung>()); },
            [screen] {
                TChart *chart = ShownForm<TfrmGrafischeAuswertung>()->chtGrafik;
                const double toPoints = 72.0 / Screen->PixelsPerInch();
                screen->Width = chart->Width() * toPoints;
                screen->Height = chart->Height() * toPoints;
                screen->LabelPoints = chart->BottomAxis()->LabelsFont().Size();
                Screenshot(QStringLiteral("chart"));
                ClickControl(ShownForm<TfrmGrafischeAuswertung>()->btnDrucken->Button());
            })
        .Step(
            "the print dialog with its output file", [=] { return printDialog() && fileEdit(); },
            [=] {
                Screenshot(QStringLiteral("print-dialog"));
                ClickAt(fileEdit()->mapToGlobal(fileEdit()->rect().center()));
                PressKeys({QStringLiteral("ctrl+a")});
                TypeText(pdf);
            })
        .Step(
            "the file name typed", [=] { return fileEdit()->text() == pdf && !QApplication::activePopupWidget(); },
            [=] {
                QDialogButtonBox *buttons = printDialog()->findChild<QDialogButtonBox *>();
                QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
                ASSERT_NE(ok, nullptr);
                ClickAt(ok->mapToGlobal(ok->rect().center()));
            })
        .Step(
            "the chart printed",
            [=] { return !printDialog() && Ready(ShownForm<TfrmGrafischeAuswertung>()) && QFileInfo(pdf).size() > 0; },
            [] { PressKeys({QStringLiteral("Escape")}); }, 60000)
        .Step(
            "the chart selection again", [] { return Ready(ShownForm<TfrmGrafikAuswahl>()); },
            [] { PressKeys({QStringLiteral("Escape")}); })
        .Step(
            "the main window again", [&] { return program.MainWindowReady(); }, [&] { program.End(); });
    scenario.Start();
    ASSERT_TRUE(program.Startup().Start());
    program.Startup().Run();
    ASSERT_TRUE(scenario.Finished());

    KeepBesideScreenshots(pdf);
    const TPdfPage page = ReadFirstPage(pdf);
    ASSERT_GT(page.Width, 0);
    // The axis labels: the dates below the chart and the amounts beside it.
    const QRegularExpression label(QStringLiteral(R"re(^-?[\d.,]+$)re"));
    std::vector<TWord> labels;
    std::copy_if(page.Words.begin(), page.Words.end(), std::back_inserter(labels),
                 [&](const TWord &w) { return label.match(w.Text).hasMatch(); });
    ASSERT_GE(labels.size(), 3u) << "no axis labels found on the page";
    std::vector<double> heights;
    for (const TWord &w : labels)
        heights.push_back(w.Height());
    std::sort(heights.begin(), heights.end());
    const double median = heights[heights.size() / 2];
    // The chart fills the page inside a small margin; its fonts grow with it as they are on the screen, and a
    // word's box is about 1.2 times its font's size. The range takes either the page's smaller or its larger
    // scale, but not a size taken as printer pixels or scaled twice.
    const double scaleX = page.Width / screen->Width, scaleY = page.Height / screen->Height;
    const double smallest = screen->LabelPoints * std::min({scaleX, scaleY, 1.0});
    const double largest = 1.4 * screen->LabelPoints * std::max(scaleX, scaleY);
    EXPECT_GE(median, smallest) << "labels of " << screen->LabelPoints << " pt on a " << screen->Width << " pt chart";
    EXPECT_LE(median, largest) << "labels of " << screen->LabelPoints << " pt on a " << screen->Width << " pt chart";
    // Labels of one row must not cover each other.
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const TWord &a = labels[i], &b = labels[j];
            const bool overlap = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
            EXPECT_FALSE(overlap) << a.Text.toStdString() << " overlaps " << b.Text.toStdString();
        }
    // A page of lines and text is a few kilobytes; a picture of the page was more than a megabyte.
    EXPECT_LT(QFileInfo(pdf).size(), 256 * 1024) << "the chart was printed as a picture";
}
