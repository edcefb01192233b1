#include "platform/rtl/AtomicFile.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    FTemporary = TemporaryNameFor(target.absolutePath(), FFileName);
    if (const int fault = InjectedFileFault(TFileOperation::Create, FTemporary)) {
        FError = FileErrorText(fault);
        FTemporary.clear();
        return false;
    }
    // A file that replaces another keeps the permissions the old one had.
    struct stat old = {};
    const mode_t mode = ::stat(QFile::encodeName(FFileName).constData(), &old) == 0 ? old.st_mode & 07777 : 0666;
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
    if (::fsync(FHandle) != 0)
        Fail(errno);
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0)
        Fail(errno);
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
