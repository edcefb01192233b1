// The folder lock: one holder per folder, refused without waiting, given up on release and when the holding
// process dies, however it dies.
#include "platform/rtl/FolderLock.h"
#include "platform/rtl/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TResult = TFolderLock::TResult;

TEST(FolderLock, OneHolderPerFolder)
{
    QTemporaryDir first, second;
    TFolderLock a, b, c;
    ASSERT_EQ(a.Acquire(first.path()), TResult::Locked);
    EXPECT_TRUE(a.Locked());
    EXPECT_EQ(a.Directory(), first.path());

    EXPECT_EQ(b.Acquire(first.path()), TResult::InUse);
    EXPECT_FALSE(b.Locked());
    EXPECT_EQ(c.Acquire(second.path()), TResult::Locked) << "another folder is another lock";

    a.Release();
    EXPECT_FALSE(a.Locked());
    EXPECT_EQ(b.Acquire(first.path()), TResult::Locked) << "released on close";
    EXPECT_EQ(a.Acquire(first.path()), TResult::InUse);
}

TEST(FolderLock, GoesWithItsObject)
{
    QTemporaryDir dir;
    {
        TFolderLock held;
        ASSERT_EQ(held.Acquire(dir.path()), TResult::Locked);
    }
    TFolderLock next;
    EXPECT_EQ(next.Acquire(dir.path()), TResult::Locked);
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(FolderLockFileName())));
}

TEST(FolderLock, FolderWithoutLockFileIsUnavailableWithItsReason)
{
    struct Case
    {
        const char *name;
        int fault;
        const char *reason;
    };
    const Case cases[] = {
        {"read-only medium", EROFS, "schreibgeschützt"},
        {"full disk", ENOSPC, "voll"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        InstallFileFaults([&](TFileOperation operation, const QString &path) {
            return operation == TFileOperation::Create && path.endsWith(FolderLockFileName()) ? c.fault : 0;
        });
        TFolderLock lock;
        QString reason;
        EXPECT_EQ(lock.Acquire(dir.path(), &reason), TResult::Unavailable);
        InstallFileFaults({});
        EXPECT_FALSE(lock.Locked());
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
}

// Each way a folder refuses its lock file is told with its own code and reason, so that the program can tell
// them from another program holding the folder; a folder the user may not write still shares a lock file that
// is there.
TEST(FolderLock, EachCauseOfAMissingLockFileIsToldApart)
{
    struct Case
    {
        const char *name;
        int fault;                 // injected when the lock file is created; 0: none
        bool lockFileThere;        // an earlier program left the lock file
        bool directoryNamedLikeIt; // a directory has the lock file's name
        TResult expected;
        int code;
        const char *reason;
    };
    const Case cases[] = {
        {"no inode left", ENOSPC, false, false, TResult::Unavailable, ENOSPC, "voll"},
        // Not "is not there": the file could not be made for want of the right to write.
        {"folder the user cannot write", EACCES, false, false, TResult::Unavailable, EACCES, "Zugriff"},
        {"folder the user cannot write, lock file there", EACCES, true, false, TResult::Locked, 0, ""},
        {"a directory named like the lock file", 0, false, true, TResult::Unavailable, EISDIR, "Verzeichnis"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString lockPath = QDir(dir.path()).filePath(FolderLockFileName());
        if (c.lockFileThere) {
            QFile file(lockPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        if (c.directoryNamedLikeIt) {
            ASSERT_TRUE(QDir().mkdir(lockPath));
        }
        InstallFileFaults([&](TFileOperation operation, const QString &path) {
            return operation == TFileOperation::Create && path == lockPath ? c.fault : 0;
        });
        TFolderLock lock;
        QString reason;
        EXPECT_EQ(lock.Acquire(dir.path(), &reason), c.expected);
        InstallFileFaults({});
        EXPECT_EQ(lock.LastError(), c.code);
        EXPECT_EQ(lock.Locked(), c.expected == TResult::Locked);
        if (c.expected == TResult::Locked) {
            TFolderLock second;
            EXPECT_EQ(second.Acquire(dir.path()), TResult::InUse) << "the shared lock file guards the folder";
        } else {
            EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        }
    }
}

// A program killed outright (no destructor, no clean-up) must not keep the folder from the next start.
TEST(FolderLock, KilledHolderGivesTheFolderUp)
{
    QTemporaryDir dir;
    const QByteArray lockFile = QFile::encodeName(QDir(dir.path()).filePath(FolderLockFileName()));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls after the fork: the other program takes the folder's lock file and waits to be killed.
        ::close(ready[0]);
        const int handle = ::open(lockFile.constData(), O_RDWR | O_CREAT, 0644);
        const char answer = handle >= 0 && ::flock(handle, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');

    TFolderLock lock;
    EXPECT_EQ(lock.Acquire(dir.path()), TResult::InUse);

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(lock.Acquire(dir.path()), TResult::Locked);
}

} // namespace
