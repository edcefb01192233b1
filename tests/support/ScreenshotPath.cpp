/*
 * Turns a screenshot name into a path, creating the folder first; "form" and "form.png" both give
 * form.png.
 */
#include "tests/support/Screenshot.h"

#include <QDir>

namespace kbtest {

QString ScreenshotPath(const QString &Name)
{
    QString dir = qEnvironmentVariable("KB_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(Name.endsWith(QStringLiteral(".png")) ? Name : Name + QStringLiteral(".png"));
}

} // namespace kbtest
