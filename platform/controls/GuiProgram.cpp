// The toolkit's application object for a program's main.
#include "platform/controls/GuiProgram.h"

#include "platform/graphics/Bitmap.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

// Owns the QApplication for as long as this object lives and gives it the window icon.
TGuiProgram::TGuiProgram(int &argc, char **argv) : FApplication(std::make_unique<QApplication>(argc, argv)) {}

// Defined here because unique_ptr needs the complete QApplication type to delete it.
TGuiProgram::~TGuiProgram() = default;

void TGuiProgram::SetIcon(const TBitmap &Icon)
{
    QImage image = Icon.Image().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return;
    // Read before the loop, which overwrites this very pixel.
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == transparent)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}
