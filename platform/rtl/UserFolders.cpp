// The user's folders, from the desktop's standard locations.
#include "platform/rtl/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DocumentsDirectory()
{
    // Read anew each time: the user may create or move the folder while the program runs.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir::cleanPath(documents);
    const QString home = QDir::homePath();
    if (QFileInfo(home).isDir())
        return QDir::cleanPath(home);
    return QDir::cleanPath(QDir::tempPath());
}
