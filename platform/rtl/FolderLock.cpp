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
    FLastError = 0;
    auto unavailable = [&](int code) {
        FLastError = code;
        if (Reason)
            *Reason = FileErrorText(code);
        return TResult::Unavailable;
    };
    const QByteArray name = QFile::encodeName(path);
    int handle = -1;
    // An injected fault stands for the system's refusal to create the file, so that what follows it is the same.
    int code = InjectedFileFault(TFileOperation::Create, path);
    if (code == 0) {
        handle = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        code = handle < 0 ? errno : 0;
    }
    // A folder that takes no writes still has a lock file to share when another program made one. When there is
    // none, the reason is why it could not be made, not that it is missing.
    if (handle < 0 && (code == EACCES || code == EPERM || code == EROFS))
        handle = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return unavailable(code);
    // A lock of the open file, not of the process: a second lock object of this program is refused as well.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int lockCode = errno;
        ::close(handle);
        if (lockCode == EWOULDBLOCK)
            return TResult::InUse;
        return unavailable(lockCode);
    }
    FHandle = handle;
    FDirectory = Directory;
    return TResult::Locked;
}
