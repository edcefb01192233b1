// Drawing through a clip of a few hundred rectangles (the projected outline of a rotated 3D chart) against the
// same drawing without a clip: thin line segments and filled polygons on a bitmap. Prints figures only.
#include "platform/graphics/Bitmap.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The best of a few runs, so a busy machine distorts the figure less.
template <class F> double Best(F run)
{
    double best = 1e300;
    for (int i = 0; i < 7; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, Milliseconds(start));
    }
    return best;
}

void Lines(TCanvas *canvas)
{
    for (int i = 0; i < 3660; ++i) {
        const int x = 40 + (i * 37) % 700, y = 40 + (i * 53) % 500;
        canvas->MoveTo(x, y);
        canvas->LineTo(x + 12 + i % 9, y + 7 - i % 5);
    }
}

void Polygons(TCanvas *canvas)
{
    for (int i = 0; i < 3650; ++i) {
        const int x = 40 + (i * 41) % 700, y = 40 + (i * 29) % 500;
        canvas->Polygon({{x, y}, {x + 9, y + 2}, {x + 8, y + 10}, {x - 1, y + 8}});
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TBitmap bitmap;
    bitmap.SetSize(800, 600);
    TCanvas *canvas = bitmap.Canvas();
    canvas->Brush().SetColor(clRed);
    // A rotated box's outline as a polygon clip: its region is a stack of rectangles, one per run of rows.
    std::vector<TPoint> outline;
    for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3 + 0.2;
        outline.push_back({400 + int(330 * std::cos(a)), 300 + int(250 * std::sin(a))});
    }
    canvas->SelectClipPolygon(outline);
    const std::size_t rects = canvas->State().ClipRects.size();

    const double clippedLines = Best([&] { Lines(canvas); });
    const double clippedPolygons = Best([&] { Polygons(canvas); });
    canvas->RemoveClip();
    const double plainLines = Best([&] { Lines(canvas); });
    const double plainPolygons = Best([&] { Polygons(canvas); });

    std::printf("clip of %zu rectangles\n", rects);
    std::printf("3660 line segments through the clip: ours %.2f ms, floor %.2f ms, ratio %.2f\n", clippedLines,
                plainLines, clippedLines / plainLines);
    std::printf("3650 polygons through the clip: ours %.2f ms, floor %.2f ms, ratio %.2f\n", clippedPolygons,
                plainPolygons, clippedPolygons / plainPolygons);
    return 0;
}
