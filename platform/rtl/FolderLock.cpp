// The folder lock: an exclusive lock of the system on an open lock file, which dies with the open file.
#include "platform/rtl/FolderLock.h"

#include "platform/rtl/FileReplace.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString FolderLockFileName()
{
    return QStringLiteral(".Ordnersperre.kblock");
}

TFolderLock::~TFolderLock()
{
    Release();
}

void TFolderLock::Release()
{
    if (FHandle < 0)
        return;
    // Closing gives the lock up; the file stays, so that no later holder locks a file that is being removed.
    ::close(FHandle);
    FHandle = -1;
    FDirectory.clear();
}

TFolderLock::TResult TFolderLock::Acquire(const QString &Directory, QString *Reason)
{
    Release();
    const QString path = QDir(Directory).filePath(FolderLockFileName());
    auto unavailable = [&](int code) {
        if (Reason)
            *Reason = FileErrorText(code);
        return TResult::Unavailable;
    };
    if (const int fault = InjectedFileFault(TFileOperation::Create, path))
        return unavailable(fault);
    const QByteArray name = QFile::encodeName(path);
    int handle = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that takes no writes still has a lock file to share when another program made one.
    if (handle < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        handle = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return unavailable(errno);
    // A lock of the open file, not of the process: a second lock object of this program is refused as well.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(handle);
        if (code == EWOULDBLOCK)
            return TResult::InUse;
        return unavailable(code);
    }
    FHandle = handle;
    FDirectory = Directory;
    return TResult::Locked;
}
