// The folder lock: an exclusive lock of the system on an open lock file, which dies with the open file.
#include "platform/rtl/FolderLock.h"

#include "platform/rtl/FileReplace.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TLockProbeFaultInjector &ProbeFaults()
{
    static TLockProbeFaultInjector injector;
    return injector;
}

} // namespace

QString FolderLockFileName()
{
    return QStringLiteral(".Ordnersperre.kblock");
}

TLockProbeFaultInjector InstallLockProbeFaults(TLockProbeFaultInjector Injector)
{
    TLockProbeFaultInjector previous = std::move(ProbeFaults());
    ProbeFaults() = std::move(Injector);
    return previous;
}

TFolderLockState ProbeFolderLock(const QString &Directory, int *Code)
{
    const QString path = QDir(Directory).filePath(FolderLockFileName());
    auto undetermined = [&](int code) {
        if (Code)
            *Code = code;
        return TFolderLockState::Undetermined;
    };
    if (Code)
        *Code = 0;
    const int fault = ProbeFaults() ? ProbeFaults()(path) : 0;
    if (fault != 0)
        return undetermined(fault);
    // Read access is enough for the lock and leaves the file as it is; a symbolic link is followed as Acquire follows
    // it. Not blocking: a pipe in the lock file's place would wait for a writer.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0) {
        const int code = errno;
        // No file, or no folder: nothing any program could hold.
        if (code == ENOENT || code == ENOTDIR)
            return TFolderLockState::Free;
        return undetermined(code);
    }
    // A shared lock conflicts with the holder's exclusive one and with no other probe. The lock belongs to this open
    // file, not to the process: the lock this program holds through its own open of the file refuses the probe as
    // another program's does, and closing the probe gives up nothing but the probe's own lock.
    if (::flock(handle, LOCK_SH | LOCK_NB) != 0) {
        const int code = errno;
        ::close(handle);
        if (code == EWOULDBLOCK)
            return TFolderLockState::Held;
        return undetermined(code);
    }
    ::close(handle);
    return TFolderLockState::Free;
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
