// The toolkit's application object for a program's main.
#include "platform/controls/GuiProgram.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmap.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace {

// The toolkit's event delivery is no place for an exception: one that a handler outside the control bridge lets
// go (a timer's, a signal's) is caught where the toolkit hands the event over and shown by the application object
// once the event has returned, as the message loop shows its own.
class TGuardedApplication : public QApplication
{
public:
    TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

    bool notify(QObject *Receiver, QEvent *Event) override
    {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (...) {
            HandleExceptionLater(std::current_exception());
            return true;
        }
    }
};

} // namespace

TGuiProgram::TGuiProgram(int &argc, char **argv) : FApplication(std::make_unique<TGuardedApplication>(argc, argv)) {}

TGuiProgram::~TGuiProgram() = default;

void TGuiProgram::SetIcon(const TBitmap &Icon)
{
    QImage image = Icon.Image().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return;
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == transparent)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}
