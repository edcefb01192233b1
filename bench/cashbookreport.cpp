// The cash-book sheets of a month of 2,000 bookings, from "Vorschau" in the report selection (sheet numbering, query,
// report window, preview with its generation thread) to the first page shown and to the last page generated, beside its
// floor in the same run: a plain SQLite program reading the same month, and plain QPainter drawing the same rows, 39 to
// a page, into page images at 96 dpi. Also the generation alone, in this thread, beside the plain drawing alone.
// Prints figures only.
#include "app/core/DataModule.h"
#include "app/core/KasseTables.h"
#include "app/core/KassenEing.h"
#include "app/reports/KabuDr.h"
#include "app/reports/KassenbRep.h"
#include "bench/BenchJournal.h"
#include "bench/plain/PlainReportMonth.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/GuiProgram.h"
#include "platform/controls/Screen.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/SysUtils.h"
#include "report/RepPreview.h"
#include "report/RepPrntr.h"
#include "report/RepStandardPreview.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Measures how long the real windows take to show and generate a month's report, and sets simple
// reading and drawing of the same rows against it. It builds a temporary data folder, then drives
// the selection dialog and the preview by timers that fire while the button click is still
// running. After that come the floor runs and the single steps without a preview. The timings are
// gathered in vectors, and their medians are printed at the end.
constexpr int kPerMonth = 2000, kYear = 2002, kMonth = 12, kPerPage = 39;

// Takes the vector by value, so the caller's order is kept. It needs at least one value; five
// timings give the third smallest, and an even number gives the upper of the two middle ones.
double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// German notation with two decimals: 1234.5 becomes 1.234,50.
QString Money(double value)
{
    return QLocale(QLocale::German).toString(value, 'f', 2);
}

// One sheet as the report lays it out: the header's texts, the column titles and 39 rows of seven columns.
void PaintPage(QImage &image, const std::vector<bench::TPlainBooking> &rows, size_t first)
{
    // A new QImage has undefined contents, and the same image is reused for the following sheets,
    // so the old one must be wiped.
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont bold(QStringLiteral("Liberation Sans"));
    bold.setPixelSize(16);
    bold.setBold(true);
    QFont regular(QStringLiteral("Liberation Sans"));
    regular.setPixelSize(13);
    // The margin of 10 mm is 38 pixels at 96 dpi, which leaves 794 - 2 * 38 = 718 for the width.
    painter.drawRect(38, 38, 718, 1046);
    painter.setFont(bold);
    for (const auto &[x, text] : {std::pair{54, "Kassenbuch "},
                                  {166, "Dezember 2002"},
                                  {412, "Währung:"},
                                  {500, "EUR"},
                                  {660, "Blatt:"},
                                  {707, "1"}})
        painter.drawText(x, 76, QString::fromUtf8(text));
    painter.setFont(regular);
    for (const auto &[x, text] :
         {std::pair{53, "Anfangsbestand:"}, {53, "Endbestand:"}, {550, "Saldoübertrag:"}, {53, "Beleg"}})
        painter.drawText(x, 115, QString::fromUtf8(text));
    painter.drawLine(38, 184, 756, 184);
    const QRect right(0, 0, 80, 16);
    // The minimum cuts the last sheet short: of 2,000 rows the one starting at row 1989 has 11
    // left.
    for (size_t i = first; i < std::min(rows.size(), first + kPerPage); ++i) {
        // Rows are 22 pixels apart, so the 39th starts at 187 + 38 * 22 = 1023, still inside the
        // frame.
        const int y = 187 + int(i - first) * 22;
        const bench::TPlainBooking &row = rows[i];
        painter.drawText(QRect(48, y, 32, 16), Qt::AlignRight, QString::number(row.BelegNr));
        painter.drawText(QRect(95, y, 32, 16), Qt::AlignRight, QString::number(row.Tag));
        // Given a point, drawText places the baseline there, while the rectangles beside it start
        // at the top; the 13 pixels bring both onto one line.
        painter.drawText(158, y + 13, QString::fromStdString(row.Text));
        for (const auto &[x, value] :
             {std::pair{368, row.Eingang}, {480, row.Ausgang}, {566, row.MwstBetrag}, {667, row.Bestand}})
            painter.drawText(right.translated(x, y), Qt::AlignRight, Money(value));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the program object, as Qt chooses its platform when the application is
    // created. No display is needed this way.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TGuiProgram program(argc, argv);
    InstallFormMessageDialogs();
    SetGermanFormatSettings();
    TPrinter::SetSystemPrintersIgnored(true);

    QTemporaryDir home;
    const QString tables = QDir(home.path()).filePath(QStringLiteral("Daten"));
    QDir().mkpath(tables);
    CreateKasseTables(tables);
    // 24,000 bookings over the twelve months of one year, which puts exactly 2,000 into December,
    // the month left open.
    bench::FillJournal(tables, kPerMonth * 12, 1, kYear);
    // Written before the data module is created, which is given this home directory.
    bench::WriteSettings(home.path(), tables, "MwSt=19\nWaehrung=EUR\n");

    auto *module = new TDataModule2(nullptr, home.path());
    auto *main = new TfrmKassenEing(nullptr);
    main->Show();
    main->FormActivate(main);

    std::vector<double> first, last;
    int pages = 0;
    // The click at the end returns after the windows it opened have closed, so everything that has
    // to happen inside them is queued first. The lambdas write to locals of this run, which stay
    // alive until then.
    auto run = [&] {
        std::chrono::steady_clock::time_point begin;
        double firstShown = 0, lastGenerated = 0;
        // Fires once the dialog's own event loop runs. The clock starts here, so opening the
        // dialog is not part of the figure.
        QTimer::singleShot(0, [&] {
            auto *dialog = dynamic_cast<TfrmKabuDr *>(Screen->ActiveForm());
            begin = std::chrono::steady_clock::now();
            dialog->btnVorschClick(dialog);
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *preview = dynamic_cast<TRepStandardPreview *>(Screen->ActiveForm());
            // The first ticks come while the dialog is still the active form or the preview has no
            // printer yet.
            if (!preview || !preview->RepPrinter())
                return;
            // Zero stands for "not seen yet", so the time is taken at the first tick that finds a
            // page.
            if (firstShown == 0 && preview->RepPreview->PreviewImage()->HasPage())
                firstShown = bench::Milliseconds(begin);
            // Waits for the first page even when generation has already finished, so the second
            // time is not smaller than the first.
            if (firstShown != 0 && preview->RepPrinter()->Status() == rsFinished) {
                lastGenerated = bench::Milliseconds(begin);
                pages = preview->RepPrinter()->PageCount();
                // Stopped before closing, so that no further tick meets the preview on its way
                // out.
                poll.stop();
                preview->Close();
            }
        });
        // An interval of 0 fires whenever the event loop is free, which keeps the delay in
        // noticing a page small.
        poll.start(0);
        main->btnDruck->ClickButton();
        first.push_back(firstShown);
        last.push_back(lastGenerated);
    };
    // The first run numbers the month's sheets; the timed ones find them numbered.
    run();
    first.clear();
    last.clear();
    for (int i = 0; i < 5; ++i)
        run();

    std::vector<double> floorFirst, floorLast, floorPainted;
    for (int i = 0; i < 5; ++i) {
        std::vector<bench::TPlainBooking> rows;
        const double read = bench::ReadPlainMonth(tables.toStdString(), kYear, kMonth, rows);
        QImage image(794, 1123, QImage::Format_RGB32);
        const auto begin = std::chrono::steady_clock::now();
        // The first sheet is drawn apart from the rest, but on the same clock: painted includes
        // one.
        PaintPage(image, rows, 0);
        const double one = bench::Milliseconds(begin);
        // Starts at rows 39, 78 and so on up to 1989: 51 more sheets, 52 with the first.
        for (size_t row = kPerPage; row < rows.size(); row += kPerPage)
            PaintPage(image, rows, row);
        const double painted = bench::Milliseconds(begin);
        floorFirst.push_back(read + one);
        floorLast.push_back(read + painted);
        floorPainted.push_back(painted);
    }
    // Where the time to the first page goes: the same steps one by one.
    double generated = 0;
    {
        auto *dialog = new TfrmKabuDr(nullptr);
        auto begin = std::chrono::steady_clock::now();
        // The runs above have already numbered the month, so this times the case of sheets found
        // numbered.
        dialog->BlattNummernVergeben();
        const double numbering = bench::Milliseconds(begin);
        dialog->Free();
        TQuery *query = module->quKasseDr;
        begin = std::chrono::steady_clock::now();
        // Closed first, so that opening it again really runs the query with the parameters set
        // here.
        query->Close();
        query->ParamByName(QStringLiteral("KSJ"))->SetAsSmallInt(kYear);
        query->ParamByName(QStringLiteral("KSM"))->SetAsSmallInt(kMonth);
        query->Open();
        const double opened = bench::Milliseconds(begin);
        begin = std::chrono::steady_clock::now();
        // Created after the query is open, since the report reads its rows.
        auto *form = new TfrmKabu(main);
        const double created = bench::Milliseconds(begin);
        TRepPrinter printer;
        form->Report1->SetRepPrinter(&printer);
        // The generation alone, without the preview's thread and polling: the figure a change to the printables
        // moves. Its median over several runs, the first of which warms the fonts up.
        std::vector<double> runs;
        for (int i = 0; i < 8; ++i) {
            // Kept ahead of the clock, so that clearing the previous run is not counted.
            printer.Cleanup();
            begin = std::chrono::steady_clock::now();
            form->Report1->CreateReport(false);
            runs.push_back(bench::Milliseconds(begin));
        }
        // Eight runs without the first leave seven, of which the fourth smallest is taken.
        generated = Median({runs.begin() + 1, runs.end()});
        // Freed before the block ends, because the report still refers to the printer on the
        // stack.
        form->Free();
        query->Close();
        std::printf("  numbering %.1f ms, query %.1f ms, report window %.1f ms, whole report in this thread %.1f ms "
                    "(%.1f ms a page)\n",
                    numbering, opened, created, generated, generated / std::max(1, pages));
    }
    std::vector<bench::TPlainBooking> rows;
    // Read again for the count alone; it should match the 2,000 of the report, or the two sides
    // did different work.
    bench::ReadPlainMonth(tables.toStdString(), kYear, kMonth, rows);
    std::printf("  (the floor read %zu bookings)\n", rows.size());
    const double of = Median(first), ol = Median(last), ff = Median(floorFirst), fl = Median(floorLast);
    std::printf("cash-book sheets of %d bookings (%d pages), Vorschau to the first page shown: ours %.1f ms, floor "
                "%.1f ms, ratio %.2f\n",
                kPerMonth, pages, of, ff, ff > 0 ? of / ff : 0.0);
    std::printf("cash-book sheets of %d bookings (%d pages), Vorschau to the last page generated: ours %.1f ms, "
                "floor %.1f ms, ratio %.2f\n",
                kPerMonth, pages, ol, fl, fl > 0 ? ol / fl : 0.0);
    // Drawing without the reading, because the generation it is compared with also starts from an
    // open query.
    const double fp = Median(floorPainted);
    std::printf("cash-book sheets of %d bookings (%d pages), generated in this thread: ours %.1f ms, floor %.1f ms, "
                "ratio %.2f\n",
                kPerMonth, pages, generated, fp, fp > 0 ? generated / fp : 0.0);
    // Window and module go before the temporary directory, which deletes itself with the tables
    // when main returns.
    main->Free();
    delete module;
    return 0;
}
