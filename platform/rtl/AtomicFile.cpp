/*
 * Writes a target through a temporary file: Open creates it, Write appends to it, Commit syncs,
 * closes and renames it. The open handle and the temporary name are the state that matters: Cancel
 * releases whichever is still set, so it may run at any point and more than once. The device class
 * gathers a QIODevice writer's bytes in FPending, turns a write exception into a lasting failure
 * flag, and throws only from its own Commit.
 */
#include "platform/rtl/AtomicFile.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileReplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype DeviceBlockSize = 64 * 1024;

// The process that wrote a temporary file of Target, read from its name (".<name>.<pid>-<n>.kbtmp", see
// TemporaryNameFor); 0 when the file is not one of Target's.
qint64 WriterOf(const QString &fileName, const QString &targetName)
{
    // The target name is escaped so that its dots match only dots: for "a.pdf" the name
    // ".a.pdf.123-4.kbtmp" yields 123.
    const QRegularExpression pattern(
        QStringLiteral("^\\.%1\\.([0-9]{1,10})-[0-9]+\\.kbtmp$").arg(QRegularExpression::escape(targetName)));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch() || !IsTemporaryName(fileName))
        return 0;
    const qint64 pid = match.captured(1).toLongLong();
    // Ten digits can exceed an int, and kill treats 0 and negative ids as process groups, so only
    // 1 to INT_MAX passes.
    return pid > 0 && pid <= INT_MAX ? pid : 0;
}

bool ProcessAlive(qint64 pid)
{
    // EPERM: the process exists but belongs to someone else.
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

void RemoveOrphanedTemporaries(const QString &Target)
{
    const QFileInfo target(Target);
    const QString targetName = target.fileName();
    if (targetName.isEmpty())
        return;
    const QDir dir = target.absoluteDir();
    // No name filter: a target's name may hold the filter's wildcard characters.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const qint64 pid = WriterOf(name, targetName);
        // This process's own id is skipped because another atomic file here may still be writing
        // the same target.
        if (pid == 0 || pid == QCoreApplication::applicationPid() || ProcessAlive(pid))
            continue;
        // A leftover that cannot be removed stays; it does not stop the writing.
        RemoveFileIfExists(dir.filePath(name));
    }
}

TAtomicFile::TAtomicFile(const QString &fileName) : FFileName(fileName) {}

TAtomicFile::~TAtomicFile()
{
    Cancel();
}

bool TAtomicFile::Open()
{
    Cancel();
    const QFileInfo target(FFileName);
    if (!target.dir().exists()) {
        FError = FileErrorText(ENOENT);
        return false;
    }
    RemoveOrphanedTemporaries(FFileName);
    FTemporary = TemporaryNameFor(target.absolutePath(), FFileName);
    if (const int fault = InjectedFileFault(TFileOperation::Create, FTemporary)) {
        FError = FileErrorText(fault);
        FTemporary.clear();
        return false;
    }
    // A file that replaces another keeps the permissions the old one had.
    struct stat old = {};
    const mode_t mode = ::stat(QFile::encodeName(FFileName).constData(), &old) == 0 ? old.st_mode & 07777 : 0666;
    // O_EXCL makes the call fail if the name already exists, so another writer's file is never
    // opened and overwritten.
    FHandle = ::open(QFile::encodeName(FTemporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (FHandle < 0) {
        FError = FileErrorText(errno);
        FTemporary.clear();
        return false;
    }
    return true;
}

void TAtomicFile::Write(const QByteArray &bytes)
{
    if (FHandle < 0)
        Fail(EBADF);
    if (const int fault = InjectedFileFault(TFileOperation::Write, FTemporary))
        Fail(fault);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(FHandle, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes would repeat this loop forever, so it is reported as a full
        // disk.
        if (written <= 0)
            Fail(written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
}

void TAtomicFile::Commit()
{
    if (FHandle < 0)
        Fail(EBADF);
    if (const int fault = InjectedFileFault(TFileOperation::Sync, FTemporary))
        Fail(fault);
    // The data must reach the disk before the rename; otherwise a power failure could leave the
    // target's name on incomplete contents.
    if (::fsync(FHandle) != 0)
        Fail(errno);
    const int handle = FHandle;
    // Cleared before close, because Fail calls Cancel, which would otherwise close the same
    // descriptor number a second time.
    FHandle = -1;
    if (::close(handle) != 0)
        Fail(errno);
    // Fail is not used here, since ReplaceFile delivers its reason as text in FError and not as an
    // error code.
    if (!ReplaceFile(FTemporary, FFileName, &FError)) {
        RemoveFileIfExists(FTemporary);
        FTemporary.clear();
        throw EInOutError(SFileWriteError.arg(FFileName, FError));
    }
    FTemporary.clear();
}

void TAtomicFile::Cancel()
{
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = -1;
    if (!FTemporary.isEmpty())
        RemoveFileIfExists(FTemporary);
    FTemporary.clear();
}

void TAtomicFile::Fail(int code)
{
    FError = FileErrorText(code);
    Cancel();
    throw EInOutError(SFileWriteError.arg(FFileName, FError));
}

// ---- TAtomicFileDevice ----

TAtomicFileDevice::TAtomicFileDevice(const QString &fileName) : FFile(fileName) {}

TAtomicFileDevice::~TAtomicFileDevice()
{
    Cancel();
}

bool TAtomicFileDevice::Open()
{
    FFailed = false;
    FCancelled = false;
    FPending.clear();
    if (!FFile.Open()) {
        FReason = FFile.ErrorString();
        return false;
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TAtomicFileDevice::writeData(const char *data, qint64 size)
{
    // Reports success, so a writer still finishing after a cancel sees no error.
    if (FCancelled)
        return size;
    if (FFailed)
        return -1;
    FPending.append(data, qsizetype(size));
    // With 60000 bytes pending, a write of 10000 reaches 70000, passes 65536 and sends all 70000
    // in one go.
    if (FPending.size() >= DeviceBlockSize && !Flush())
        return -1;
    return size;
}

bool TAtomicFileDevice::Flush()
{
    if (FFailed)
        return false;
    // The exception stops here, so it does not unwind through the writer that called the device;
    // that writer gets -1 instead.
    try {
        FFile.Write(FPending);
    } catch (const EInOutError &) {
        // The atomic file has removed its temporary file already.
        FFailed = true;
        FReason = FFile.ErrorString();
        setErrorString(FReason);
    }
    FPending.clear();
    return !FFailed;
}

void TAtomicFileDevice::Commit()
{
    if (FCancelled || !isOpen())
        throw EInOutError(SFileWriteError.arg(FileName(), FileErrorText(EBADF)));
    // The result can be ignored because a failed flush sets FFailed, which is tested next.
    if (!FPending.isEmpty())
        Flush();
    if (FFailed) {
        Cancel();
        throw EInOutError(SFileWriteError.arg(FileName(), FReason));
    }
    // Closing first means a second Commit finds the device closed and throws.
    QIODevice::close();
    FFile.Commit();
}

void TAtomicFileDevice::Cancel()
{
    FCancelled = true;
    FPending.clear();
    FFile.Cancel();
    if (isOpen())
        QIODevice::close();
}
