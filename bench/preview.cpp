// How soon the preview shows the first page of a 500-page report: the time from Preview to the first page painted
// in the preview window, while the thread goes on generating, beside the time the engine needs for one page (a
// whole run into stored pages divided by its pages) and the time the preview window alone takes to open and close
// with a finished page. Prints figures only.
#include "platform/controls/Forms.h"
#include "platform/printers/Printers.h"
#include "report/RepPreview.h"
#include "report/Report.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int Pages = 500;
constexpr int PerPage = 25;
constexpr int Records = Pages * PerPage;
constexpr int Rounds = 7;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since, Clock::time_point until = Clock::now())
{
    return std::chrono::duration<double, std::milli>(until - since).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints "Zeile <n>" and a line under it.
class TBenchText : public TRepPrintable
{
public:
    using TRepPrintable::TRepPrintable;
    std::atomic<int> Record = 0;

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

struct TBenchReport
{
    TComponent Owner{nullptr};
    TReport *Report = new TReport(&Owner);
    TBenchText *Text = new TBenchText(&Owner);
    std::atomic<int> Remaining = 0;

    TBenchReport()
    {
        Report->OnNeedData = [this](TObject *, bool &MoreData) { MoreData = Remaining-- > 0; };
        auto *detail = new TRepBand(&Owner);
        detail->SetBandType(rbDetail);
        detail->SetParent(Report);
        // 277 mm between the margins hold 25 bands of 11 mm.
        detail->Size()->SetHeight(11);
        Text->SetParent(detail);
        Text->Size()->WriteValues({50, 10, 10, 1800});
    }
    void Reset()
    {
        Remaining = Records;
        Text->Record = 0;
    }
};

// The standard window, closed as soon as it has painted its first page.
struct TFirstPagePreview : TRepPreviewInterface
{
    static inline Clock::time_point Shown;
    TForm *Show(TRepPrinter *) override { return nullptr; }
    void ShowModal(TRepPrinter *Printer) override
    {
        auto *form = new TRepStandardPreview(Application, Printer);
        TRepPageAvailableEvent standard = form->RepPreview->OnPageAvailable;
        form->RepPreview->OnPageAvailable = [form, standard](TObject *Sender, Integer Count) {
            standard(Sender, Count);
            if (form->RepPreview->PreviewImage()->HasPage() && form->ModalResult() == 0) {
                form->Repaint();
                Shown = Clock::now();
                form->Close();
            }
        };
        form->ShowModal();
        form->Free();
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    TPrinter::SetSystemPrintersIgnored(true);
    TBenchReport bench;

    // The engine alone: one run into stored pages.
    std::vector<double> runs;
    for (int round = 0; round < Rounds; ++round) {
        TRepPrinter printer;
        bench.Report->SetRepPrinter(&printer);
        bench.Reset();
        const auto start = Clock::now();
        bench.Report->CreateReport(false);
        runs.push_back(Milliseconds(start));
    }
    bench.Report->SetRepPrinter(nullptr);
    const double perPage = Median(runs) / Pages;

    SetRepPreviewInterfaceClass([] { return std::make_unique<TFirstPagePreview>(); });
    std::vector<double> firstPage;
    for (int round = 0; round < Rounds; ++round) {
        bench.Reset();
        const auto start = Clock::now();
        bench.Report->Preview();
        firstPage.push_back(Milliseconds(start, TFirstPagePreview::Shown));
        Application->ProcessMessages();
    }

    // The window alone, opened on one finished page and painted.
    std::vector<double> window;
    for (int round = 0; round < Rounds; ++round) {
        TRepPrinter printer;
        bench.Report->SetRepPrinter(&printer);
        bench.Remaining = PerPage;
        bench.Report->CreateReport(false);
        bench.Report->SetRepPrinter(nullptr);
        const auto start = Clock::now();
        auto *form = new TRepStandardPreview(nullptr, &printer);
        form->Show();
        Application->ProcessMessages();
        form->Repaint();
        window.push_back(Milliseconds(start));
        form->Free();
        Application->ProcessMessages();
    }

    const double ours = Median(firstPage);
    std::printf("500-page report, Preview to the first page shown: ours %.1f ms, floor %.2f ms, ratio %.1f "
                "(floor: the engine's time for one page; whole run %.0f ms; fastest of %d: %.1f ms)\n",
                ours, perPage, ours / perPage, Median(runs), Rounds,
                *std::min_element(firstPage.begin(), firstPage.end()));
    std::printf("preview window opened and painted with a finished page (no run): %.1f ms; Preview's own share "
                "beyond it: %.1f ms\n",
                Median(window), ours - Median(window));
    return 0;
}
