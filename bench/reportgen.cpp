// A 500-page report of simple detail bands (a text and a line under it, 25 to a page) generated into the printer
// object's stored pages, against plain QPainter drawing the same texts and lines into the same number of recorded
// pages (QPicture) and of page images (QImage at screen resolution). Prints figures only.
#include "platform/controls/Forms.h"
#include "platform/printers/Printers.h"
#include "report/RepBand.h"
#include "report/RepCustomBand.h"
#include "report/RepPrintable.h"
#include "report/RepPrntr.h"
#include "report/Report.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Records comes to 500 * 25 = 12500. RunReport compares the pages made with Pages, so a band
// height or margin that no longer gives 25 bands to a page is reported on stderr instead of
// silently changing the work measured.
constexpr int Pages = 500;
constexpr int PerPage = 25;
constexpr int Records = Pages * PerPage;

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Keeps the shortest of the rounds, because other load on the machine can only add time. The start
// value 1e300 lies above any real measurement, so the first round replaces it.
template <class F> double Best(F run, int rounds = 3)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, Milliseconds(start));
    }
    return best;
}

// Prints "Zeile <n>" and a line under it.
class TBenchText : public TRepPrintable
{
public:
    using TRepPrintable::TRepPrintable;
    // Counted up before use, so the first line reads "Zeile 1". RunReport sets it back to 0 for
    // each round.
    int Record = 0;

    void Print(Integer OffsetX, Integer OffsetY) override
    {
        TRepPrinter *printer = RunPrinter();
        TCanvas *canvas = printer->Canvas();
        const Integer x = OffsetX + Integer(Size()->NativeLeft());
        const Integer y = OffsetY + Integer(Size()->NativeTop());
        canvas->TextOut(printer->XPos(x), printer->YPos(y), QStringLiteral("Zeile %1").arg(++Record));
        canvas->MoveTo(printer->XPos(x), printer->YPos(y + 80));
        canvas->LineTo(printer->XPos(x + 1800), printer->YPos(y + 80));
    }
};

double RunReport()
{
    TComponent owner(nullptr);
    auto *report = new TReport(&owner);
    int remaining = 0;
    // The count is tested before it is lowered: from 2 the answers are true, true, false, which
    // leaves -1. That is why each round has to set remaining again.
    report->OnNeedData = [&remaining](TObject *, bool &MoreData) { MoreData = remaining-- > 0; };
    auto *detail = new TRepBand(&owner);
    detail->SetBandType(rbDetail);
    detail->SetParent(report);
    // 277 mm between the margins hold 25 bands of 11 mm.
    detail->Size()->SetHeight(11);
    auto *text = new TBenchText(&owner);
    text->SetParent(detail);
    text->Size()->WriteValues({50, 10, 10, 1800});
    return Best([&] {
        // Made inside the timed work, so building the printer and releasing it count too, as they
        // do for the vector of pictures in RunPictures.
        TRepPrinter printer;
        report->SetRepPrinter(&printer);
        remaining = Records;
        text->Record = 0;
        report->CreateReport(false);
        if (printer.PageCount() != Pages)
            std::fprintf(stderr, "unexpected page count %d\n", int(printer.PageCount()));
    });
}

template <class Device> void DrawPage(Device &device, int page)
{
    QPainter painter(&device);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    for (int i = 0; i < PerPage; ++i) {
        // The last row starts at 38 + 24 * 42 = 1046 and its line lies at 1076, still inside the
        // image height of 1123.
        const int y = 38 + i * 42;
        painter.drawText(QPoint(42, y + 12), QStringLiteral("Zeile %1").arg(page * PerPage + i + 1));
        painter.drawLine(42, y + 30, 722, y + 30);
    }
}

double RunPictures()
{
    return Best([] {
        // All 500 pictures stay alive until the round ends, as the report's stored pages do.
        std::vector<QPicture> pages(Pages);
        for (int page = 0; page < Pages; ++page)
            DrawPage(pages[size_t(page)], page);
    });
}

double RunImages()
{
    return Best([] {
        for (int page = 0; page < Pages; ++page) {
            // One image at a time: at 794 * 1123 * 4 bytes, about 3.6 MB each, 500 of them
            // together would take some 1.8 GB.
            QImage image(794, 1123, QImage::Format_RGB32);
            image.fill(Qt::white);
            DrawPage(image, page);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    TPrinter::SetSystemPrintersIgnored(true);
    const double ours = RunReport();
    const double pictures = RunPictures();
    const double images = RunImages();
    // A ratio above 1 means the report is slower than the floor. At 2000 ms the rate is 500 * 1000
    // / 2000 = 250 pages per second.
    std::printf("500-page report of detail bands into stored pages: ours %.0f ms, floor %.0f ms, ratio %.2f "
                "(%.0f pages per second; recorded QPicture pages)\n",
                ours, pictures, ours / pictures, Pages * 1000.0 / ours);
    std::printf("500-page report of detail bands against page images: ours %.0f ms, floor %.0f ms, ratio %.2f "
                "(QImage pages at 96 dpi)\n",
                ours, images, ours / images);
    return 0;
}
