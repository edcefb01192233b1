// Files as bytes, for the tests that show a step wrote nothing: what a folder holds before the step is compared with
// what it holds after it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>

namespace kbtest {

// The bytes of a file; none where it cannot be read.
inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under Root, in its sub-folders too, with its bytes ("<unreadable>" for one that cannot be read), but
// for those whose path ends in one of SkippedEndings. Equal snapshots mean nothing was written, replaced or left
// behind.
inline std::map<QString, QByteArray> TreeBytes(const QString &root, const QStringList &skippedEndings = {})
{
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (std::any_of(skippedEndings.begin(), skippedEndings.end(),
                        [&](const QString &ending) { return path.endsWith(ending); }))
            continue;
        QFile file(path);
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

} // namespace kbtest
