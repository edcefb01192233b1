// The screen surface, the beep and the active-window test.
#include "platform/graphics/Screen.h"

#include "platform/graphics/RasterDevice.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <memory>

// Keeps one in-memory image the size of the primary screen and hands out a canvas on it.
// ScreenCanvas builds it on first use and again when the screen size changes; a change on the
// canvas calls this hook if it is set.
std::function<void()> OnScreenFeedback;

TRect PrimaryScreenRect()
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *screen = app->primaryScreen()) {
            const QRect g = screen->geometry();
            if (g.width() > 0 && g.height() > 0)
                return Bounds(g.x(), g.y(), g.width(), g.height());
        }
    return Rect(0, 0, 640, 480);
}

TSize ScreenSize()
{
    const TRect r = PrimaryScreenRect();
    return {r.Width(), r.Height()};
}

namespace {

struct TScreenSurface
{
    QImage image;
    // Declared after the image so that it is destroyed first, while the image its device points to
    // still exists.
    std::unique_ptr<TCanvas> canvas;
};

TScreenSurface &Surface()
{
    static TScreenSurface surface;
    const TSize size = ScreenSize();
    if (!surface.canvas || surface.image.width() != size.cx || surface.image.height() != size.cy) {
        // The old canvas goes before the image is replaced. Canvas pointers handed out earlier are
        // invalid from here on.
        surface.canvas.reset();
        surface.image = QImage(size.cx, size.cy, QImage::Format_RGB32);
        surface.image.fill(Qt::black);
        surface.canvas = std::make_unique<TCanvas>(std::make_unique<TRasterDevice>(&surface.image));
        surface.canvas->OnChange = [](TObject *) {
            if (OnScreenFeedback)
                OnScreenFeedback();
        };
    }
    return surface;
}

} // namespace

TCanvas *ScreenCanvas()
{
    return Surface().canvas.get();
}
