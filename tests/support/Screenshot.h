// Renders a window of the control layer to an image under the offscreen platform, so a test (or a person)
// can look at what a form draws.
#pragma once

#include <QImage>
#include <QString>

class TWinControl;

namespace kbtest {

// The window as it is painted now (frame of the window system excluded). Shows a hidden form first.
QImage RenderControl(TWinControl *Control);
// Writes the rendering as PNG to ScreenshotPath(Name) and returns that path (empty when writing failed).
QString SaveScreenshot(TWinControl *Control, const QString &Name);
// Where screenshots go: $KB_SCREENSHOT_DIR, else "screenshots" in the system's temporary directory.
QString ScreenshotPath(const QString &Name);

} // namespace kbtest
