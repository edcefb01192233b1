// A chart of 10 line series with 366 daily points each on an 800 x 600 window: a full drawing pass in 2D with a
// marker at every point, one in 3D with the clip box around the series, and a repaint from the chart's buffer.
// The floor draws the very primitives of the same pass (recorded once) with plain QPainter into an image and
// shows it through a plain widget; its repaint is that widget's. Median of 20 runs each. Prints figures only.
#include "chart/Chart.h"
#include "chart/ChartProcs.h"
#include "chart/LineSeries.h"

#include "platform/controls/Forms.h"
#include "platform/controls/GuiProgram.h"
#include "platform/graphics/RecordingDevice.h"
#include "platform/rtl/DateTime.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int SeriesCount = 10;
constexpr int Points = 366;
constexpr int Runs = 20;
constexpr int Width = 800, Height = 600;

template <class F> double Median(F run)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QColor ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// The recorded primitives drawn again by QPainter, with the pen, brush, font and clip each was drawn with.
void Replay(const std::vector<TRecordedCall> &calls, QImage &image)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    QPoint position;
    bool clipped = false;
    std::vector<TRect> clip;
    auto point = [](const TRecordedCall &call, size_t i) { return QPoint(call.Args[i], call.Args[i + 1]); };
    auto polygon = [&](const TRecordedCall &call) {
        QPolygon points;
        for (size_t i = 0; i + 1 < call.Args.size(); i += 2)
            points << point(call, i);
        return points;
    };
    auto rect = [](const TRecordedCall &call) {
        return QRect(QPoint(call.Args[0], call.Args[1]), QPoint(call.Args[2] - 1, call.Args[3] - 1));
    };
    for (const TRecordedCall &call : calls) {
        const TCanvasState &state = call.State;
        if (state.Pen.Style == psClear)
            painter.setPen(Qt::NoPen);
        else
            painter.setPen(QPen(ToQColor(state.Pen.Color), std::max(1, int(state.Pen.Width))));
        if (state.Brush.Style == bsClear)
            painter.setBrush(Qt::NoBrush);
        else
            painter.setBrush(ToQColor(state.Brush.Color));
        // The clip only where it changes, as a program drawing these calls by hand would.
        if (state.HasClip != clipped || (clipped && state.ClipRects != clip)) {
            clipped = state.HasClip;
            clip = state.ClipRects;
            QRegion region;
            for (const TRect &r : clip)
                region += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
            if (clipped)
                painter.setClipRegion(region);
            else
                painter.setClipping(false);
        }
        if (call.Name == QLatin1String("MoveTo")) {
            position = point(call, 0);
        } else if (call.Name == QLatin1String("LineTo")) {
            painter.drawLine(position, point(call, 0));
            position = point(call, 0);
        } else if (call.Name == QLatin1String("Polygon")) {
            painter.drawPolygon(polygon(call));
        } else if (call.Name == QLatin1String("Polyline")) {
            painter.drawPolyline(polygon(call));
        } else if (call.Name == QLatin1String("Rectangle")) {
            painter.drawRect(rect(call));
        } else if (call.Name == QLatin1String("Ellipse")) {
            painter.drawEllipse(rect(call));
        } else if (call.Name == QLatin1String("FillRect")) {
            painter.fillRect(rect(call), ToQColor(state.Brush.Color));
        } else if (call.Name == QLatin1String("SetPixel")) {
            painter.setPen(ToQColor(TColor(call.Args[2])));
            painter.drawPoint(point(call, 0));
        } else if (call.Name == QLatin1String("ExtTextOut")) {
            QFont font(state.Font.Name);
            font.setPixelSize(std::max(1, int(std::abs(state.Font.Height))));
            painter.setFont(font);
            painter.drawText(point(call, 0), call.Text);
        }
    }
}

// A plain widget that shows an image.
class TImageWidget : public QWidget
{
public:
    QImage Image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, Image);
    }
};

struct TFigures
{
    double Ours;
    double Floor;
};

TFigures FullPass(TChart *chart, TImageWidget &plain)
{
    TFigures figures{};
    figures.Ours = Median([&] {
        chart->Invalidate();
        chart->Widget()->repaint();
    });
    // The same pass once onto a recorder: the primitives the floor draws.
    chart->SetBufferedDisplay(false);
    TCanvas page(std::make_unique<TRecordingDevice>(TSize{Width, Height}));
    chart->DrawPanel(&page, {0, 0, Width, Height});
    chart->SetBufferedDisplay(true);
    const std::vector<TRecordedCall> calls = static_cast<TRecordingDevice *>(page.Device())->Calls;
    figures.Floor = Median([&] {
        Replay(calls, plain.Image);
        plain.repaint();
    });
    return figures;
}

void Print(const char *name, TFigures figures)
{
    std::printf("%s: ours %.2f ms, floor %.2f ms, ratio %.2f\n", name, figures.Ours, figures.Floor,
                figures.Ours / figures.Floor);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TGuiProgram program(argc, argv);
    StartChartLibrary();

    auto *form = new TForm(nullptr);
    form->SetBounds(0, 0, Width + 20, Height + 40);
    auto *chart = new TChart(form);
    chart->SetParent(form);
    chart->SetBounds(0, 0, Width, Height);
    const double firstDay = EncodeDate(2024, 1, 1);
    // A fixed random walk per series, so every run draws the same chart.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 16) % 1000) / 1000.0;
    };
    std::vector<TLineSeries *> lines;
    for (int s = 0; s < SeriesCount; ++s) {
        auto *line = new TLineSeries(form);
        line->XValues()->SetDateTime(true);
        line->SetParentChart(chart);
        double value = 1000 + 100 * s;
        for (int i = 0; i < Points; ++i) {
            value += 40 * (next() - 0.5);
            line->AddPointXY(firstDay + i, value);
        }
        line->Pointer().SetVisible(true);
        lines.push_back(line);
    }
    form->Show();
    Application->ProcessMessages();

    TImageWidget plain;
    plain.Image = QImage(Width, Height, QImage::Format_RGB32);
    plain.resize(Width, Height);
    plain.show();
    Application->ProcessMessages();

    chart->SetView3D(false);
    const TFigures flat = FullPass(chart, plain);
    TFigures repaint{};
    repaint.Ours = Median([&] { chart->Widget()->repaint(); });
    repaint.Floor = Median([&] { plain.repaint(); });

    for (TLineSeries *line : lines)
        line->Pointer().SetVisible(false);
    chart->SetView3D(true);
    chart->SetClipPoints(true);
    const TFigures solid = FullPass(chart, plain);

    Print("chart, 10 series x 366 points, 800 x 600, full pass in 2D with point markers", flat);
    Print("chart, 10 series x 366 points, 800 x 600, full pass in 3D with the clip box", solid);
    Print("chart, 10 series x 366 points, 800 x 600, repaint from the buffer", repaint);
    form->Free();
    return 0;
}
