// How soon the preview shows the first page of a 500-page report: the time from Preview until a paint of the
// preview window has put the first page's pixels on the window's surface (read back from the surface to be sure),
// while the thread goes on generating. Beside it the engine's own times without any window, in a thread of its own
// as in a preview: from CreateReport to its first page stored (the like-for-like floor: both include the start of a
// run) and one page of a whole run on average. Also the preview window alone, opened on a finished page. Prints figures
// only. Last, the same work done by plain Qt: a thread paints a page of the same lines into an image while the
// window thread opens a main window of the preview's size with a tool bar, a status bar and a scroll area; shown
// when the scroll area's page has painted the image.
#include "platform/controls/Forms.h"
#include "platform/printers/Printers.h"
#include "report/RepBand.h"
#include "report/RepCustomBand.h"
#include "report/RepPreview.h"
#include "report/RepPreviewImage.h"
#include "report/RepPreviewInterface.h"
#include "report/RepPrintable.h"
#include "report/RepPrntr.h"
#include "report/RepStandardPreview.h"
#include "report/Report.h"

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int Pages = 500;
constexpr int PerPage = 25;
constexpr int Records = Pages * PerPage;
// Rounds of each figure; the first argument may ask for more.
int Rounds = 7;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since, Clock::time_point until = Clock::now())
{
    return std::chrono::duration<double, std::milli>(until - since).count();
}

struct TFigures
{
    std::vector<double> Values;
    double Median() const
    {
        std::vector<double> sorted = Values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double Min() const { return *std::min_element(Values.begin(), Values.end()); }
    double Max() const { return *std::max_element(Values.begin(), Values.end()); }
};

// Prints "Zeile <n>" and a line under it; notes when the run's first page has been stored.
class TBenchText : public TRepPrintable
{
public:
    using TRepPrintable::TRepPrintable;
    std::atomic<int> Record = 0;
    Clock::time_point FirstPageStored;

    void Print(Integer OffsetX, Integer OffsetY) override
    {
        TRepPrinter *printer = RunPrinter();
        if (FirstPageStored == Clock::time_point() && printer->PageList()->PageCount() >= 1)
            FirstPageStored = Clock::now();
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
    void Reset(int records = Records)
    {
        Remaining = records;
        Text->Record = 0;
        Text->FirstPageStored = {};
    }
};

// The page's ink (text and lines) inside the image's place on the window's surface as the window system holds it.
int InkOnSurface(TRepStandardPreview *Form)
{
    TRepPreviewImage *image = Form->RepPreview->PreviewImage();
    QWidget *control = Form->RepPreview->Widget();
    QWidget *window = control->window();
    const QRect inControl = Form->RepPreview->ClientToWidget(image->BoundsRect());
    const QImage surface = window->screen()->grabWindow(window->winId()).toImage();
    const QRect place = inControl.translated(control->mapTo(window, QPoint(0, 0))).intersected(surface.rect());
    int ink = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            ink += qGray(surface.pixel(x, y)) < 100;
    return ink;
}

// The standard window of a Preview, watched: the first page counts as shown when a paint of the preview control
// that covered the page's whole image (as far as it is in view) has ended while the image holds the page, and the
// window system's event that painted it has put the pixels on the window's surface. The window then closes.
struct TWatchedPreview : TRepPreviewInterface
{
    static inline TRepStandardPreview *Form = nullptr;
    static inline bool Painted = false;
    static inline Clock::time_point Shown;
    static inline int Ink = 0;
    static inline QSize WindowSize;

    TForm *Show(TRepPrinter *) override { return nullptr; }
    void ShowModal(TRepPrinter *Printer) override
    {
        Form = new TRepStandardPreview(Application, Printer);
        Painted = false;
        Form->UpdateInfo();
        Form->ShowModal();
        Form->Free();
        Form = nullptr;
    }
    // After each event Qt has delivered; Outermost when no other event is being delivered around it.
    static void Delivered(QObject *Receiver, const QEvent *Event, bool Outermost)
    {
        if (!Form || Form->ModalResult() != 0)
            return;
        if (!Painted && Event->type() == QEvent::Paint && Receiver == Form->RepPreview->Widget()) {
            TRepPreviewImage *image = Form->RepPreview->PreviewImage();
            QWidget *control = Form->RepPreview->Widget();
            const QRect place = Form->RepPreview->ClientToWidget(image->BoundsRect()).intersected(control->rect());
            Painted = image->HasPage() && static_cast<const QPaintEvent *>(Event)->region().contains(place);
        }
        if (Painted && Outermost) {
            Shown = Clock::now();
            Ink = InkOnSurface(Form);
            WindowSize = Form->Widget()->window()->size();
            Form->Close();
        }
    }
};

// The plain Qt page: paints the page's image once it has arrived.
class TPlainPage : public QWidget
{
public:
    QImage Page;
    bool Painted = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (Page.isNull()) {
            painter.fillRect(rect(), Qt::white);
            return;
        }
        painter.drawImage(0, 0, Page);
        Painted = true;
    }
};

// The plain Qt window under way; the page's first paint, once its event has ended, ends the round.
struct TPlainRound
{
    static inline TPlainPage *Page = nullptr;
    static inline QEventLoop *Loop = nullptr;
    static inline Clock::time_point Shown;

    static void Delivered(QObject *, const QEvent *, bool Outermost)
    {
        if (Page && Page->Painted && Outermost && Shown == Clock::time_point()) {
            Shown = Clock::now();
            Loop->quit();
        }
    }
};

// A4 at the screen's 96 dpi with the bench's 25 lines, painted as the engine would: text and a rule under it.
QImage PlainPage()
{
    QImage page(794, 1123, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    for (int line = 0; line < PerPage; ++line) {
        const int y = 38 + line * 42;
        painter.drawText(19, y + 12, QStringLiteral("Zeile %1").arg(line + 1));
        painter.drawLine(19, y + 30, 699, y + 30);
    }
    return page;
}

// One round of the plain Qt preview: from the start of the thread to the page painted on the window.
double PlainRound(QSize WindowSize)
{
    const auto start = Clock::now();
    QMainWindow window;
    auto *page = new TPlainPage;
    std::thread thread([page] {
        QImage image = PlainPage();
        QMetaObject::invokeMethod(
            page,
            [page, image = std::move(image)] {
                page->Page = image;
                page->resize(image.size());
                page->update();
            },
            Qt::QueuedConnection);
    });
    auto *tools = window.addToolBar(QStringLiteral("Werkzeuge"));
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGray);
    for (int button = 0; button < 13; ++button)
        tools->addAction(QIcon(picture), QStringLiteral("Knopf %1").arg(button));
    window.statusBar()->showMessage(QStringLiteral("Seite 1 von 1"));
    auto *scroll = new QScrollArea;
    page->resize(794, 1123);
    scroll->setWidget(page);
    window.setCentralWidget(scroll);
    window.resize(WindowSize);
    QEventLoop loop;
    TPlainRound::Page = page;
    TPlainRound::Loop = &loop;
    TPlainRound::Shown = {};
    window.show();
    loop.exec();
    thread.join();
    TPlainRound::Page = nullptr;
    return Milliseconds(start, TPlainRound::Shown);
}

class TBenchApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *Receiver, QEvent *Event) override
    {
        ++FDepth;
        const bool result = QApplication::notify(Receiver, Event);
        --FDepth;
        TWatchedPreview::Delivered(Receiver, Event, FDepth == 0);
        TPlainRound::Delivered(Receiver, Event, FDepth == 0);
        return result;
    }

private:
    int FDepth = 0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TBenchApplication qt(argc, argv);
    if (argc > 1)
        Rounds = std::max(1, std::atoi(argv[1]));
    TPrinter::SetSystemPrintersIgnored(true);
    TBenchReport bench;

    // The engine alone: runs into stored pages, no window, each in a thread of its own as a preview's run is.
    TFigures run, firstStored;
    for (int round = 0; round < Rounds; ++round) {
        TRepPrinter printer;
        bench.Report->SetRepPrinter(&printer);
        bench.Reset();
        Clock::time_point start, end;
        std::thread thread([&] {
            start = Clock::now();
            bench.Report->CreateReport(false);
            end = Clock::now();
        });
        thread.join();
        run.Values.push_back(Milliseconds(start, end));
        firstStored.Values.push_back(Milliseconds(start, bench.Text->FirstPageStored));
    }
    bench.Report->SetRepPrinter(nullptr);

    SetRepPreviewInterfaceClass([] { return std::make_unique<TWatchedPreview>(); });
    TFigures shown;
    double firstWindow = 0;
    for (int round = 0; round <= Rounds; ++round) {
        bench.Reset();
        TWatchedPreview::Shown = {};
        const auto start = Clock::now();
        bench.Report->Preview();
        if (TWatchedPreview::Shown == Clock::time_point() || TWatchedPreview::Ink < 50) {
            std::fprintf(stderr, "the first page never reached the window's surface (ink %d, shown %d)\n",
                         TWatchedPreview::Ink, TWatchedPreview::Shown != Clock::time_point());
            return 1;
        }
        // The first round opens the process's first preview window: counted apart.
        const double ms = Milliseconds(start, TWatchedPreview::Shown);
        if (round == 0)
            firstWindow = ms;
        else
            shown.Values.push_back(ms);
        Application->ProcessMessages();
    }

    // The window alone, opened on one finished page and painted.
    TFigures window;
    for (int round = 0; round < Rounds; ++round) {
        TRepPrinter printer;
        bench.Report->SetRepPrinter(&printer);
        bench.Reset(PerPage);
        bench.Report->CreateReport(false);
        bench.Report->SetRepPrinter(nullptr);
        const auto start = Clock::now();
        auto *form = new TRepStandardPreview(nullptr, &printer);
        form->Show();
        Application->ProcessMessages();
        form->Repaint();
        window.Values.push_back(Milliseconds(start));
        form->Free();
        Application->ProcessMessages();
    }

    // The same work done by plain Qt, after a first window of its own that pays Qt's first use of its classes.
    TFigures plain;
    for (int round = 0; round <= Rounds; ++round) {
        const double ms = PlainRound(TWatchedPreview::WindowSize);
        if (round > 0)
            plain.Values.push_back(ms);
    }

    const double ours = shown.Median();
    const double perPage = run.Median() / Pages;
    std::printf("500-page report, Preview to the first page shown: ours %.2f ms, floor %.2f ms, ratio %.1f\n", ours,
                firstStored.Median(), ours / firstStored.Median());
    std::printf("  floor: the engine in a thread from CreateReport to its first page stored, no window (spread "
                "%.2f..%.2f ms); ratio against it, since both include the start of a run\n",
                firstStored.Min(), firstStored.Max());
    std::printf("500-page report, Preview to the first page shown: ours %.2f ms, floor %.2f ms, ratio %.1f\n", ours,
                perPage, ours / perPage);
    std::printf("  floor: one page on average of a whole run of %.0f ms, no window (for orientation only)\n",
                run.Median());
    std::printf("  ours: median of %d rounds, spread %.2f..%.2f ms; the process's first preview window (not in "
                "the median): %.2f ms\n",
                Rounds, shown.Min(), shown.Max(), firstWindow);
    std::printf("preview window opened and painted with a finished page (no run): %.2f ms (spread %.2f..%.2f)\n",
                window.Median(), window.Min(), window.Max());
    std::printf("500-page report, Preview to the first page shown: ours %.2f ms, floor %.2f ms, ratio %.1f\n", ours,
                plain.Median(), ours / plain.Median());
    std::printf("  floor: the same work done by plain Qt (a page of the same lines painted in a thread, a main "
                "window with tool bar, status bar and scroll area of the preview's size; spread %.2f..%.2f ms)\n",
                plain.Min(), plain.Max());
    return 0;
}
