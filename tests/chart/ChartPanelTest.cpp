// The chart panel: its chart rectangle, the drawing pass on screen (a full pass, then bitmap copies), the zoom
// rectangle during a drag, background, gradient and bevels, the metafile and clipboard copy, and drawing into
// a printer page's rectangle.
#include "chart/BarSeries.h"
#include "chart/ChartCanvas.h"
#include "chart/ChartCanvas3D.h"
#include "chart/ChartPen.h"
#include "chart/ChartProcs.h"
#include "chart/CustomChartPanelExtended.h"
#include "chart/LineSeries.h"
#include "chart/ZoomPanningRecord.h"
#include "platform/graphics/Clipboard.h"
#include "platform/graphics/EmfDecoder.h"
#include "platform/printers/Printers.h"
#include "platform/rtl/DateTime.h"
#include "tests/chart/ChartTestFixture.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/Screenshot.h"

#include <QBuffer>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QRectF>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A chart whose body paints the panel's background and then a frame, a line and a text.
class TTestChart : public TCustomChartPanelExtended
{
public:
    explicit TTestChart(TComponent *AOwner) : TCustomChartPanelExtended(AOwner) { SetName(QStringLiteral("Chart1")); }
    int Passes = 0;
    TRect BodyRect;
    TFont TitleFont;
    TChartPen GridPen;
    bool DrawContent = true;

    void DrawChartBody(const TRect &Rect) override
    {
        ++Passes;
        BodyRect = Rect;
        DrawPanelBackground(Rect);
        if (!DrawContent)
            return;
        TChartCanvas3D &canvas = Canvas3D();
        canvas.Pen()->SetColor(clNavy);
        canvas.Pen()->SetWidth(2);
        canvas.Brush()->SetStyle(bsClear);
        canvas.RectangleOf(ChartRect());
        canvas.AssignVisiblePen(GridPen);
        CheckPenWidth(*canvas.Pen());
        canvas.HorizontalLine(ChartRect().Left, ChartRect().Right, ChartYCenter());
        SetCanvasFont(TitleFont);
        canvas.TextOut(ChartRect().Left + 4, ChartRect().Top + 4, QStringLiteral("Umsatz"));
    }
};

std::unique_ptr<TTestChart> NewChart()
{
    auto chart = std::make_unique<TTestChart>(nullptr);
    chart->SetBufferedDisplay(false);
    chart->TitleFont.SetName(QStringLiteral("Arial"));
    chart->TitleFont.SetSize(8);
    chart->GridPen.SetStyle(psDot);
    return chart;
}

TColor PixelAt(TBitmap &bitmap, int x, int y)
{
    return bitmap.Canvas()->Pixel(x, y);
}

} // namespace

TEST(ChartPanel, ChartRectangleFromMargins)
{
    auto chart = NewChart();
    chart->SetBevelOuter(bvNone);
    TCanvas page(std::make_unique<TRecordingDevice>(TSize{400, 250}));
    chart->DrawPanel(&page, {0, 0, 400, 250});
    EXPECT_EQ(chart->ChartRect(), (TRect{12, 10, 388, 240}));
    EXPECT_EQ(chart->ChartWidth(), 376);
    EXPECT_EQ(chart->ChartHeight(), 230);
    EXPECT_EQ(chart->ChartXCenter(), 200);
    EXPECT_EQ(chart->ChartYCenter(), 125);

    // Margins of more than the whole width leave a chart one pixel wide, never a negative one.
    chart->SetMarginLeft(60);
    chart->SetMarginRight(60);
    chart->DrawPanel(&page, {0, 0, 400, 250});
    EXPECT_EQ(chart->ChartRect().Left, 240);
    EXPECT_EQ(chart->ChartWidth(), 1);

    // The border narrows the chart on both sides.
    chart->SetMarginLeft(3);
    chart->SetMarginRight(3);
    chart->SetBorderWidth(5);
    chart->DrawPanel(&page, {0, 0, 400, 250});
    EXPECT_EQ(chart->ChartRect(), (TRect{17, 15, 383, 235}));
}

TEST(ChartPanel, SettingsAndTheirChecks)
{
    auto chart = NewChart();
    EXPECT_EQ(chart->Width(), 400);
    EXPECT_EQ(chart->Height(), 250);
    EXPECT_EQ(chart->Chart3DPercent(), 15);
    EXPECT_FALSE(chart->ControlStyle().Contains(csSetCaption));
    try {
        chart->SetChart3DPercent(0);
        ADD_FAILURE() << "0 must be refused";
    } catch (const ChartException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("3D effect percent must be between 1 and 100"));
    }
    EXPECT_EQ(chart->Chart3DPercent(), 15);
    chart->SetChart3DPercent(100);
    EXPECT_EQ(chart->Chart3DPercent(), 100);

    TZoomPanningRecord zoom;
    zoom.Activate(50, 60);
    EXPECT_TRUE(zoom.Active);
    zoom.X1 = 10;
    zoom.Y1 = 80;
    zoom.Check();
    EXPECT_EQ((TRect{zoom.X0, zoom.Y0, zoom.X1, zoom.Y1}), (TRect{10, 60, 50, 80}));

    auto copy = NewChart();
    chart->SetMarginTop(9);
    chart->View3DOptions().SetZoom(70);
    chart->Gradient().SetVisible(true);
    chart->SetPrintResolution(25);
    copy->Assign(chart.get());
    EXPECT_EQ(copy->MarginTop(), 9);
    EXPECT_EQ(copy->View3DOptions().Zoom(), 70);
    EXPECT_TRUE(copy->Gradient().Visible());
    EXPECT_EQ(copy->PrintResolution(), 25);
    EXPECT_EQ(copy->Chart3DPercent(), 100);
}

TEST(ChartPanel, BackgroundGradientAndBevels)
{
    auto chart = NewChart();
    chart->DrawContent = false;
    chart->SetColor(clSilver);
    chart->SetBevelOuter(bvRaised);
    chart->SetBevelInner(bvLowered);
    chart->SetBevelWidth(2);
    chart->SetBorderWidth(1);
    TBitmap bitmap;
    bitmap.SetSize(400, 250);
    chart->DrawPanel(bitmap.Canvas(), {0, 0, 400, 250});
    struct Probe
    {
        const char *name;
        int x, y;
        TColor color;
    };
    const Probe probes[] = {
        {"outer bevel, top left, raised", 0, 0, clWhite},          {"outer bevel, second ring", 1, 5, clWhite},
        {"outer bevel, bottom right", 399, 249, clGray},           {"outer bevel, right edge", 398, 100, clGray},
        {"border in the panel colour", 2, 50, clSilver},           {"inner bevel, top left, lowered", 3, 3, clGray},
        {"inner bevel, bottom right, lowered", 396, 246, clWhite}, {"inside: the panel colour", 200, 125, clSilver},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(PixelAt(bitmap, p.x, p.y), p.color);
    }
    bitmap.Image().save(kbtest::ScreenshotPath(QStringLiteral("chart_bevels")));

    // A gradient from the bottom up with the default colours: yellow at the bottom, white at the top.
    chart->SetBevelOuter(bvNone);
    chart->SetBevelInner(bvNone);
    chart->SetBorderWidth(0);
    chart->Gradient().SetVisible(true);
    chart->Gradient().SetDirection(gdBottomTop);
    chart->DrawPanel(bitmap.Canvas(), {0, 0, 400, 250});
    EXPECT_EQ(PixelAt(bitmap, 200, 249), clYellow);
    EXPECT_EQ(PixelAt(bitmap, 200, 0), clWhite);
    chart->Gradient().SetDirection(gdTopBottom);
    chart->DrawPanel(bitmap.Canvas(), {0, 0, 400, 250});
    EXPECT_EQ(PixelAt(bitmap, 200, 0), clYellow) << "the end colour at the top";
    EXPECT_EQ(PixelAt(bitmap, 200, 249), clWhite);
}

class ChartOnScreen : public controltest::FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        form->SetBounds(50, 50, 440, 300);
        chart = new TTestChart(form);
        chart->SetParent(form);
        chart->SetBounds(10, 10, 400, 250);
        chart->TitleFont.SetName(QStringLiteral("Arial"));
        Show();
    }
    // What the screen shows of the chart now.
    QImage OnScreen() const
    {
        QWidget *widget = chart->Widget();
        const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
        return widget->screen()
            ->grabWindow(widget->window()->winId())
            .toImage()
            .copy(QRect(origin, widget->size()))
            .convertToFormat(QImage::Format_RGB32);
    }
    TTestChart *chart = nullptr;
};

TEST_F(ChartOnScreen, TwoPaintsGiveOnePassThenABitmapCopy)
{
    ASSERT_TRUE(chart->BufferedDisplay());
    EXPECT_EQ(chart->Passes, 1);
    const QImage first = OnScreen();
    chart->Widget()->repaint();
    EXPECT_EQ(chart->Passes, 1) << "the second paint copies the bitmap";
    EXPECT_EQ(OnScreen(), first);
    chart->Invalidate();
    Application->ProcessMessages();
    EXPECT_EQ(chart->Passes, 2) << "an invalidated chart draws again";
}

TEST_F(ChartOnScreen, ZoomRectangleShowsDuringADragAndGoesAgain)
{
    const QImage before = OnScreen();
    chart->ZoomRecord().Activate(40, 30);
    chart->ZoomRecord().X1 = 220;
    chart->ZoomRecord().Y1 = 150;
    chart->DrawZoomRectangle();
    const QImage during = OnScreen();
    // A grab of the window would paint it again; the screen's own pixels are what the user sees.
    during.save(kbtest::ScreenshotPath(QStringLiteral("chart_zoom_drag")));
    EXPECT_NE(during.pixel(40, 30), before.pixel(40, 30));
    EXPECT_NE(during.pixel(219, 149), before.pixel(219, 149));
    EXPECT_EQ(during.pixel(100, 100), before.pixel(100, 100)) << "the inside stays";
    chart->DrawZoomRectangle();
    EXPECT_EQ(OnScreen(), before) << "drawn twice, every pixel is back";
    EXPECT_EQ(chart->Passes, 1) << "no paint ran for it";
}

TEST(ChartPanel, MetafileAndClipboardCopy)
{
    auto chart = NewChart();
    chart->SetBufferedDisplay(true);
    const std::unique_ptr<TMetafile> metafile = chart->MakeChartMetafile(true, {0, 0, 400, 250});
    EXPECT_TRUE(chart->BufferedDisplay()) << "buffering comes back after the metafile";
    EXPECT_FALSE(chart->Canvas3D().Metafiling());
    EXPECT_EQ(metafile->Width(), 399);
    EXPECT_EQ(metafile->Height(), 249);
    const QStringList records = metafile->Records();
    const QString all = records.join(QLatin1Char('\n'));
    EXPECT_TRUE(records.front().startsWith(QStringLiteral("HEADER")));
    EXPECT_TRUE(all.contains(QStringLiteral("RECTANGLE (12,10)-(388,240)"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("\"Umsatz\""))) << all.toStdString();

    TMemoryClipboardService clipboard;
    SetClipboardService(&clipboard);
    chart->CopyChartToClipboard(true);
    SetClipboardService(nullptr);
    EXPECT_EQ(clipboard.Writes, 1) << "both formats go on together";
    EXPECT_EQ(clipboard.MimeTypes(), QStringList({"image/x-emf", "image/png"}));
    TMetafile pasted;
    pasted.LoadFromBytes(clipboard.Data(QStringLiteral("image/x-emf")));
    EXPECT_EQ(pasted.Records(), records);
    const QImage png = QImage::fromData(clipboard.Data(QStringLiteral("image/png")), "PNG");
    EXPECT_EQ(png.size(), QSize(399, 249));
}

// The page: 600 dots per inch, the chart printed into (60, 60, 2939, 2039).
struct PrintedPage
{
    TCanvas page{std::make_unique<TRecordingDevice>(TSize{4960, 7016}, 600)};
    TRecordingDevice &Recorder() { return *static_cast<TRecordingDevice *>(page.Device()); }
    const TRecordedCall *First(const QString &name)
    {
        for (const TRecordedCall &call : Recorder().Calls)
            if (call.Name == name)
                return &call;
        return nullptr;
    }
};

TEST(ChartPanel, PrintingIntoAPageRectangle)
{
    struct Case
    {
        const char *name;
        Integer resolution;
        TRect logical; // the chart's rectangle in the page's logical units
        TSize windowExtent;
    };
    const Case cases[] = {
        {"resolution 0: the panel's own size stretched", 0, {8, 8, 408, 258}, {400, 250}},
        {"resolution 50: half the logical size, texts and lines twice as large", 50, {4, 4, 204, 129}, {200, 125}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = NewChart();
        chart->SetPrintResolution(c.resolution);
        PrintedPage p;
        chart->PrintPartialCanvas(&p.page, {60, 60, 2939, 2039});
        EXPECT_EQ(chart->BodyRect, c.logical);
        const TRecordedCall *frame = p.First(QStringLiteral("Rectangle"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->State.MapMode, MM_ANISOTROPIC);
        EXPECT_EQ(frame->State.WindowExt, c.windowExtent);
        EXPECT_EQ(frame->State.ViewportExt, (TSize{2879, 1979}));
        EXPECT_TRUE(frame->State.HasClip);
        // The corner of the chart lands on the corner of the rectangle asked for.
        const TPoint corner = frame->State.LPtoDP(TPoint{c.logical.Left, c.logical.Top});
        EXPECT_NEAR(corner.X, 60, 3);
        EXPECT_NEAR(corner.Y, 60, 3);
        // While printing: no panel colour, no bevels, and the dotted grid pen at width 0.
        EXPECT_EQ(p.First(QStringLiteral("FillRect")), nullptr);
        EXPECT_EQ(p.First(QStringLiteral("StretchBlt")), nullptr);
        const TRecordedCall *grid = p.First(QStringLiteral("LineTo"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->State.Pen.Width, 0);
        EXPECT_FALSE(chart->Printing());
        EXPECT_EQ(p.page.MapMode(), MM_TEXT) << "the page's own mapping comes back";
        EXPECT_FALSE(p.page.HasClip());
    }
}

TEST(ChartPanel, NothingPrintsIntoAnEmptyRectangleOrAPageOfNoSize)
{
    struct Case
    {
        const char *name;
        Integer resolution;
        TRect target;
    };
    const Case cases[] = {
        {"rectangle of zero width", 0, {60, 60, 60, 2039}},
        {"rectangle of zero height", 0, {60, 60, 2939, 60}},
        {"resolution 100", 100, {60, 60, 2939, 2039}},
        {"resolution above 100", 150, {60, 60, 2939, 2039}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = NewChart();
        chart->SetPrintResolution(c.resolution);
        PrintedPage p;
        chart->PrintPartialCanvas(&p.page, c.target);
        EXPECT_EQ(chart->Passes, 0);
        EXPECT_TRUE(p.Recorder().Calls.empty());
    }
}

// The layer keeps a font's pixel height when the resolution changes and the page's mapping scales it: text
// and lines are the same share of the chart on a 96-dpi image and on a 600-dpi page.
TEST(ChartPanel, TextAndLinesKeepTheirShareOfTheChartOnAPrinterPage)
{
    auto chart = NewChart();
    TCanvas screen(std::make_unique<TRecordingDevice>(TSize{400, 250}, 96));
    chart->DrawPanel(&screen, {0, 0, 400, 250});
    const TRecordedCall *screenText = nullptr, *screenFrame = nullptr;
    for (const TRecordedCall &call : static_cast<TRecordingDevice *>(screen.Device())->Calls) {
        if (call.Name == QLatin1String("ExtTextOut"))
            screenText = &call;
        if (call.Name == QLatin1String("Rectangle"))
            screenFrame = &call;
    }
    ASSERT_TRUE(screenText && screenFrame);

    PrintedPage p;
    chart->PrintPartialCanvas(&p.page, {0, 0, 2500, 1562});
    const TRecordedCall *pageText = p.First(QStringLiteral("ExtTextOut"));
    const TRecordedCall *pageFrame = p.First(QStringLiteral("Rectangle"));
    ASSERT_TRUE(pageText && pageFrame);
    // Logical units on the page are the panel's pixels: the same heights and widths there.
    EXPECT_EQ(pageText->State.Font.Height, screenText->State.Font.Height);
    EXPECT_EQ(screenText->State.Font.Height, -11) << "8 points at 96 dpi";
    EXPECT_EQ(pageFrame->State.Pen.Width, screenFrame->State.Pen.Width);
    const TPoint a = pageText->State.LPtoDP(TPoint{0, 0}), b = pageText->State.LPtoDP(TPoint{400, 11});
    EXPECT_EQ(b.X - a.X, 2500);
    EXPECT_NEAR(b.Y - a.Y, 69, 1) << "11 of 250 pixels of the chart's height, at 1562 device pixels";
}

// ---- printing through the application's printer (the PDF writer here) ----

namespace {

class ChartPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TPrinter::SetSystemPrintersIgnored(true);
        previous = SetPrinter(std::make_unique<TPrinter>());
    }
    void TearDown() override
    {
        SetPrinter(std::move(previous));
        TPrinter::SetSystemPrintersIgnored(false);
    }
    std::unique_ptr<TPrinter> previous;
    QTemporaryDir dir;
};

class TFailingChart : public TTestChart
{
public:
    using TTestChart::TTestChart;
    void DrawChartBody(const TRect &) override { throw Exception(QStringLiteral("Zeichnen misslungen")); }
};

} // namespace

TEST_F(ChartPrinting, ChartPrintedToPdf)
{
    auto chart = NewChart();
    chart->Gradient().SetVisible(true);
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    Printer()->SetOutputFileName(path);
    const Integer width = Printer()->PageWidth();
    chart->PrintChartRect({width / 10, width / 10, width - width / 10, width / 10 + (width * 8 / 10) * 250 / 400});
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Printer()->Title(), QStringLiteral("Chart1"));
    EXPECT_EQ(chart->Passes, 1);
    EXPECT_EQ(kbtest::ReadPdfInfo(path).Pages, 1);
    const QStringList pages = kbtest::RenderPdf(path, QStringLiteral("chart-printed"), 60);
    ASSERT_EQ(pages.size(), 1);
    const QImage page(pages.front());
    // The navy frame of the chart rectangle lies on the page where the chart's corner is asked for, scaled
    // from the panel's size: 12 of 400 pixels in from the left of a chart 8/10 of the page wide.
    const double scale = page.width() * 0.8 / 400;
    const int frameX = int(page.width() * 0.1 + 12 * scale + 0.5);
    bool navyNear = false;
    for (int dx = -3; dx <= 3; ++dx) {
        const QRgb p = page.pixel(frameX + dx, page.width() / 10 + int(80 * scale));
        if (qBlue(p) > 80 && qRed(p) < 60 && qGreen(p) < 60)
            navyNear = true;
    }
    EXPECT_TRUE(navyNear);
}

TEST_F(ChartPrinting, AFailureAbortsTheJobAndPassesOn)
{
    TFailingChart chart(nullptr);
    const QString path = dir.filePath(QStringLiteral("failed.pdf"));
    Printer()->SetOutputFileName(path);
    EXPECT_THROW(chart.PrintChartRect({100, 100, 2000, 1500}), Exception);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_TRUE(Printer()->Aborted());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(chart.Printing());
}

// ---- the words of a printed chart: sizes in the screen chart's proportions, nothing over its neighbour ----

namespace {

const kbtest::TPdfWord *Find(const std::vector<kbtest::TPdfWord> &words, const QString &text)
{
    const auto it = std::find_if(words.begin(), words.end(), [&](const kbtest::TPdfWord &w) { return w.Text == text; });
    return it == words.end() ? nullptr : &*it;
}

bool Apart(const QRectF &a, const QRectF &b)
{
    return a.right() <= b.left() || b.right() <= a.left() || a.bottom() <= b.top() || b.bottom() <= a.top();
}

// A daily evaluation as the chart window builds it: dates every two days on the bottom axis in Arial of 8 pixels,
// values in Arial of 11, the title and the legend at the bottom in the chart's default font (11 pixels).
void BuildDailyChart(charttest::ChartFixture &f, int width, int height, bool view3D)
{
    TChart &c = *f.chart;
    c.SetWidth(width);
    c.SetHeight(height);
    c.SetView3D(view3D);
    c.View3DOptions().SetElevation(333);
    c.View3DOptions().SetPerspective(5);
    c.View3DOptions().SetRotation(356);
    c.View3DOptions().SetZoom(96);
    c.Title().Font().SetHeight(-11);
    c.Title().Text().Add(QStringLiteral("Entwicklung"));
    c.Legend().SetAlignment(laBottom);
    c.Legend().SetLegendStyle(lsSeries);
    c.Legend().SetTextStyle(ltsRightValue);
    TChartAxis *bottom = c.BottomAxis();
    bottom->LabelsFont().SetName(QStringLiteral("Arial"));
    bottom->LabelsFont().SetHeight(-8);
    bottom->SetLabelsMultiLine(true);
    bottom->SetLabelsSeparation(5);
    bottom->SetAutomatic(false);
    bottom->SetAxisRange(EncodeDate(2001, 11, 1), EncodeDate(2002, 1, 31));
    bottom->SetIncrement(1);
    bottom->SetDateTimeFormat(QStringLiteral("dd.mm"));
    c.LeftAxis()->LabelsFont().SetName(QStringLiteral("Arial"));
    c.LeftAxis()->LabelsFont().SetHeight(-11);
    const char *texts[] = {"Warenverkauf", "Porto", "Miete"};
    for (int s = 0; s < 3; ++s) {
        auto *series = f.AddSeries<TLineSeries>();
        series->SetTitle(QString::fromLatin1(texts[s]));
        series->XValues()->SetDateTime(true);
        for (QDate d(2001, 11, 1); d <= QDate(2002, 1, 31); d = d.addDays(7))
            series->AddPointXY(EncodeDate(Word(d.year()), Word(d.month()), Word(d.day())), 100 + 37 * s + d.day());
    }
}

} // namespace

TEST_F(ChartPrinting, TextsKeepTheScreenChartsProportionsAndStayApart)
{
    struct Case
    {
        const char *name;
        int width, height;
        bool view3D;
    };
    const Case cases[] = {
        {"a flat chart of the window's usual size", 800, 567, false},
        // The 3D view zooms texts to 96 per cent: the size in points must be the screen's, not the printer's.
        {"the same chart in 3D", 800, 567, true},
        // A wide window on a landscape page: the page stretches the chart less across than down.
        {"a wide window", 1600, 700, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        charttest::ChartFixture f;
        BuildDailyChart(f, c.width, c.height, c.view3D);
        const QString path = dir.filePath(QStringLiteral("chart.pdf"));
        Printer()->SetOrientation(poLandscape);
        Printer()->SetOutputFileName(path);
        // As the chart window prints: 60 printer pixels in from every edge.
        const TRect target = Rect(60, 60, Printer()->PageWidth() - 61, Printer()->PageHeight() - 61);
        f.chart->PrintChartRect(target);
        kbtest::RenderPdf(path, QStringLiteral("chart-printed-%1x%2%3.png")
                                    .arg(c.width)
                                    .arg(c.height)
                                    .arg(QLatin1String(c.view3D ? "-3d" : "")));

        // Lines and text: a few dozen kilobytes. Plotted pixel by pixel, the grid alone made megabytes.
        EXPECT_LT(QFileInfo(path).size(), 100 * 1024);

        const std::vector<kbtest::TPdfWord> words = kbtest::PdfWords(path);
        const kbtest::TPdfWord *title = Find(words, QStringLiteral("Entwicklung"));
        ASSERT_NE(title, nullptr);
        // A panel pixel on the page, in points: the smaller of the two stretches, so that no text outgrows the
        // room the chart measured for it.
        const double pointsPerInch = 72.0, dpi = Printer()->GetDeviceCaps(LOGPIXELSY);
        const double across = (target.Right - target.Left) / dpi * pointsPerInch / c.width;
        const double down = (target.Bottom - target.Top) / dpi * pointsPerInch / c.height;
        const double pixel = std::min(across, down);
        // A word's box is its font's height and a little more for the descenders.
        EXPECT_GT(title->Box.height(), 11 * pixel);
        EXPECT_LT(title->Box.height(), 11 * pixel * 1.4);

        std::vector<const kbtest::TPdfWord *> dates, legend;
        static const QRegularExpression date(QStringLiteral("^\\d\\d\\.\\d\\d$"));
        for (const kbtest::TPdfWord &w : words) {
            if (date.match(w.Text).hasMatch())
                dates.push_back(&w);
            if (w.Text == u"Warenverkauf" || w.Text == u"Porto" || w.Text == u"Miete")
                legend.push_back(&w);
        }
        ASSERT_GT(dates.size(), 10u);
        ASSERT_EQ(legend.size(), 3u);
        // The labels are 8 pixels high where the title is 11, as on the screen.
        for (const kbtest::TPdfWord *label : dates)
            EXPECT_NEAR(label->Box.height() / title->Box.height(), 8.0 / 11, 0.08) << label->Text.toStdString();
        std::sort(dates.begin(), dates.end(),
                  [](const kbtest::TPdfWord *a, const kbtest::TPdfWord *b) { return a->Box.left() < b->Box.left(); });
        for (size_t i = 1; i < dates.size(); ++i)
            EXPECT_TRUE(Apart(dates[i - 1]->Box, dates[i]->Box))
                << dates[i - 1]->Text.toStdString() << " and " << dates[i]->Text.toStdString();
        for (size_t i = 0; i < legend.size(); ++i)
            for (size_t j = i + 1; j < legend.size(); ++j)
                EXPECT_TRUE(Apart(legend[i]->Box, legend[j]->Box))
                    << legend[i]->Text.toStdString() << " and " << legend[j]->Text.toStdString();
    }
}

// In the 3D view texts follow the zoom in points; on a printer page those are still the screen's points, so every
// text of the page has the height it has on the screen (the page's mapping alone scales it).
TEST(ChartPanel, ZoomedTextsOnAPrinterPageHaveTheirScreenHeights)
{
    charttest::ChartFixture f;
    TChart &c = *f.chart;
    c.SetView3D(true);
    c.View3DOptions().SetZoom(96);
    c.BottomAxis()->LabelsFont().SetHeight(-8);
    auto *bars = f.AddSeries<TBarSeries>();
    bars->Marks().SetVisible(true);
    bars->Marks().SetStyle(smsValue);
    for (int i = 0; i < 4; ++i)
        bars->AddPointXY(i, 100 + 40 * i, QStringLiteral("M%1").arg(i));
    std::map<QString, Integer> screenHeights;
    const std::unique_ptr<TCanvas> screen = f.Record();
    for (const TRecordedCall &call : charttest::ChartFixture::Recorder(*screen).Calls)
        if (call.Name == QLatin1String("ExtTextOut"))
            screenHeights[call.Text] = call.State.Font.Height;
    ASSERT_TRUE(screenHeights.count(QStringLiteral("M1"))) << "an axis label";
    ASSERT_TRUE(screenHeights.count(QStringLiteral("140"))) << "a mark";

    PrintedPage p;
    c.PrintPartialCanvas(&p.page, {60, 60, 2939, 2039});
    int compared = 0;
    for (const TRecordedCall &call : p.Recorder().Calls) {
        if (call.Name != QLatin1String("ExtTextOut") || !screenHeights.count(call.Text))
            continue;
        EXPECT_EQ(call.State.Font.Height, screenHeights[call.Text]) << call.Text.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 8);
}
