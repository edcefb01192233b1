/*
 * Renders a control by making sure its widget exists and grabbing that, and on request saves the
 * picture as PNG.
 */
#include "tests/support/Screenshot.h"

#include "platform/controls/Forms.h"

#include <QWidget>

namespace kbtest {

QImage RenderControl(TWinControl *Control)
{
    if (auto *form = dynamic_cast<TCustomForm *>(Control); form && !form->Visible())
        form->Show();
    Control->HandleNeeded();
    // Events still pending, such as those from showing the form, are handled before the grab.
    Application->ProcessMessages();
    QWidget *widget = Control->Widget();
    if (!widget)
        return {};
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString SaveScreenshot(TWinControl *Control, const QString &Name)
{
    QImage image = RenderControl(Control);
    QString path = ScreenshotPath(Name);
    if (image.isNull() || !image.save(path, "PNG"))
        return QString();
    return path;
}

} // namespace kbtest
