// Whole-file replacement by rename, folder sync, and the failure seam of the file operations.
#include "platform/rtl/FileReplace.h"

#include "platform/rtl/ErrorTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileFaultInjector &Injector()
{
    // Created on first use, so it is ready even if another static object asks for it during
    // start-up. It starts empty, which means no injected faults.
    static TFileFaultInjector injector;
    return injector;
}

// Returns false in every case, so a failing caller can store the text and leave in one statement.
// A null error pointer means that the text is not wanted.
bool Fail(int code, QString *error)
{
    if (error)
        *error = FileErrorText(code);
    return false;
}

const QString TemporaryExtension = QStringLiteral(".kbtmp");

} // namespace

TFileFaultInjector InstallFileFaults(TFileFaultInjector Injector_)
{
    // Hands the old injector back, so the caller can install it again afterwards.
    TFileFaultInjector previous = std::move(Injector());
    Injector() = std::move(Injector_);
    return previous;
}

int InjectedFileFault(TFileOperation Operation, const QString &Path)
{
    // Zero means no fault; any other value is treated as an errno code.
    return Injector() ? Injector()(Operation, Path) : 0;
}

QString FileErrorText(int Code)
{
    switch (Code) {
    case ENOSPC:
    // An exhausted quota reads like a full disk.
    case EDQUOT:
        return SReasonDiskFull;
    case EACCES:
    case EPERM:
        return SReasonAccessDenied;
    case EROFS:
        return SReasonReadOnlyDisk;
    case ENOENT:
        return SReasonNotFound;
    case EEXIST:
        return SReasonExists;
    case ENOTDIR:
        return SReasonNotADirectory;
    case EISDIR:
        return SReasonIsADirectory;
    case ENOTEMPTY:
        return SReasonDirectoryNotEmpty;
    case EXDEV:
        return SReasonOtherDisk;
    case EIO:
        return SReasonIoError;
    case ENAMETOOLONG:
        return SReasonNameTooLong;
    default:
        return SReasonSystemError.arg(Code).arg(QString::fromLocal8Bit(std::strerror(Code)));
    }
}

QString TemporaryNameFor(const QString &Directory, const QString &Target)
{
    // Process id and a counter keep two copies apart; a leftover of an earlier run is skipped, never reused.
    static std::atomic<unsigned> counter{0};
    const QDir dir(Directory);
    const QString base = QFileInfo(Target).fileName();
    // The counter rises on each pass, so a taken name leads to a new one: .a.db.4711-1.kbtmp, then
    // .a.db.4711-2.kbtmp.
    for (;;) {
        const QString name = QStringLiteral(".%1.%2-%3%4")
                                 .arg(base)
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(++counter)
                                 .arg(TemporaryExtension);
        if (!QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
    }
}

bool IsTemporaryName(const QString &FileName)
{
    const QString name = QFileInfo(FileName).fileName();
    // Checks just the leading dot and the extension, so it also recognises names left by other
    // processes.
    return name.startsWith(u'.') && name.endsWith(TemporaryExtension);
}

namespace {

// Opens Path with Flags and makes what it holds durable. Some file systems cannot sync a folder and say EINVAL;
// their entries are as durable as they get.
bool SyncPath(const QString &Path, int Flags, QString *Error)
{
    if (const int fault = InjectedFileFault(TFileOperation::Sync, Path))
        return Fail(fault, Error);
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | Flags);
    if (fd < 0)
        return Fail(errno, Error);
    // EINVAL is forgiven for folders alone; for a file it remains an error.
    const bool ok = ::fsync(fd) == 0 || ((Flags & O_DIRECTORY) && errno == EINVAL);
    // Saved at once, because close() may overwrite errno.
    const int code = errno;
    ::close(fd);
    return ok || Fail(code, Error);
}

} // namespace

bool SyncDirectory(const QString &Directory, QString *Error)
{
    return SyncPath(Directory, O_DIRECTORY, Error);
}

bool SyncFile(const QString &Path, QString *Error)
{
    return SyncPath(Path, 0, Error);
}

bool ReplaceFile(const QString &From, const QString &To, QString *Error)
{
    if (const int fault = InjectedFileFault(TFileOperation::Rename, To))
        return Fail(fault, Error);
    if (std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) != 0)
        return Fail(errno, Error);
    // The rename becomes durable with the folder's sync. If that fails, the result is false
    // although To already has the new content.
    return SyncDirectory(QFileInfo(To).absolutePath(), Error);
}

bool RemoveFileIfExists(const QString &Path, QString *Error)
{
    // exists() follows links and is false for a dangling one; the second test lets such a link be
    // removed as well.
    if (!QFileInfo::exists(Path) && !QFileInfo(Path).isSymLink())
        return true;
    if (const int fault = InjectedFileFault(TFileOperation::Remove, Path))
        return Fail(fault, Error);
    // ENOENT means that someone else removed the file after the check, which is the wanted
    // outcome.
    if (::unlink(QFile::encodeName(Path).constData()) != 0 && errno != ENOENT)
        return Fail(errno, Error);
    return true;
}

bool CreateDirectoryLevel(const QString &Path, QString *Error)
{
    if (const int fault = InjectedFileFault(TFileOperation::CreateDirectory, Path))
        return Fail(fault, Error);
    // Creates one level: a missing parent gives ENOENT. The process's umask reduces the mode 0777.
    if (::mkdir(QFile::encodeName(Path).constData(), 0777) != 0)
        return Fail(errno, Error);
    return true;
}

bool RemoveEmptyDirectory(const QString &Path, QString *Error)
{
    if (const int fault = InjectedFileFault(TFileOperation::RemoveDirectory, Path))
        return Fail(fault, Error);
    // rmdir refuses a folder that still has entries, so no content can be lost here.
    if (::rmdir(QFile::encodeName(Path).constData()) != 0)
        return Fail(errno, Error);
    return true;
}
