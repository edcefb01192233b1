// The folder lock: one holder per folder, refused without waiting, given up on release and when the holding
// process dies, however it dies.
#include "platform/rtl/FolderLock.h"
#include "platform/rtl/FileReplace.h"

#include "tests/platform/rtl/OtherProgramLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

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
    kbtest::TOtherProgramLock other(dir.path());
    ASSERT_TRUE(other.Held());

    TFolderLock lock;
    EXPECT_EQ(lock.Acquire(dir.path()), TResult::InUse);

    EXPECT_TRUE(other.Kill());
    EXPECT_EQ(lock.Acquire(dir.path()), TResult::Locked);
}

// The lock file stays when its holder ends: only a lock held now tells a running program's folder, whoever holds
// it, and the probe neither keeps a lock nor gives up one of this program's.
TEST(FolderLock, ProbeTellsAHeldLockFromALeftLockFile)
{
    enum class TSetup {
        NoLockFile,
        LeftByThisProgram,
        LeftByAnEndedProgram,
        LeftByAKilledProgram,
        HeldHere,
        HeldByAnotherProgram,
        DirectoryNamedLikeIt,
        PipeNamedLikeIt,
        LinkToAHeldLock
    };
    struct Case
    {
        const char *name;
        TSetup setup;
        TFolderLockState expected;
    };
    const Case cases[] = {
        {"a folder no program ever locked", TSetup::NoLockFile, TFolderLockState::Free},
        {"a lock file this program gave up", TSetup::LeftByThisProgram, TFolderLockState::Free},
        {"a lock file of a program that ended", TSetup::LeftByAnEndedProgram, TFolderLockState::Free},
        {"a lock file of a program that was killed", TSetup::LeftByAKilledProgram, TFolderLockState::Free},
        {"held by this program", TSetup::HeldHere, TFolderLockState::Held},
        {"held by another program", TSetup::HeldByAnotherProgram, TFolderLockState::Held},
        // No program can lock it.
        {"a directory named like the lock file", TSetup::DirectoryNamedLikeIt, TFolderLockState::Free},
        // The probe must not wait for a writer of the pipe.
        {"a pipe named like the lock file", TSetup::PipeNamedLikeIt, TFolderLockState::Free},
        {"a link to a lock file held elsewhere", TSetup::LinkToAHeldLock, TFolderLockState::Held},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, elsewhere;
        const QString lockPath = QDir(dir.path()).filePath(FolderLockFileName());
        TFolderLock here;
        std::unique_ptr<kbtest::TOtherProgramLock> other;
        switch (c.setup) {
        case TSetup::NoLockFile:
            break;
        case TSetup::LeftByThisProgram:
            ASSERT_EQ(here.Acquire(dir.path()), TResult::Locked);
            here.Release();
            break;
        case TSetup::LeftByAnEndedProgram:
        case TSetup::LeftByAKilledProgram:
        case TSetup::HeldByAnotherProgram:
            other = std::make_unique<kbtest::TOtherProgramLock>(dir.path());
            ASSERT_TRUE(other->Held());
            if (c.setup == TSetup::LeftByAnEndedProgram)
                other->Release();
            if (c.setup == TSetup::LeftByAKilledProgram) {
                ASSERT_TRUE(other->Kill());
            }
            break;
        case TSetup::HeldHere:
            ASSERT_EQ(here.Acquire(dir.path()), TResult::Locked);
            break;
        case TSetup::DirectoryNamedLikeIt:
            ASSERT_TRUE(QDir().mkdir(lockPath));
            break;
        case TSetup::PipeNamedLikeIt:
            ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath).constData(), 0644), 0);
            break;
        case TSetup::LinkToAHeldLock:
            ASSERT_EQ(here.Acquire(elsewhere.path()), TResult::Locked);
            ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(FolderLockFileName()), lockPath));
            break;
        }
        if (c.setup != TSetup::NoLockFile) {
            EXPECT_TRUE(QFileInfo::exists(lockPath)) << "the lock file stays";
        }
        int code = -1;
        EXPECT_EQ(ProbeFolderLock(dir.path(), &code), c.expected);
        EXPECT_EQ(code, 0);
        // Probing twice tells the same: the first probe kept nothing and gave nothing up.
        EXPECT_EQ(ProbeFolderLock(dir.path()), c.expected);
        if (c.setup == TSetup::HeldHere || c.setup == TSetup::LinkToAHeldLock) {
            EXPECT_TRUE(here.Locked());
            TFolderLock second;
            EXPECT_EQ(second.Acquire(here.Directory()), TResult::InUse) << "this program's lock is still held";
        }
        if (c.expected == TFolderLockState::Free && c.setup != TSetup::DirectoryNamedLikeIt) {
            TFolderLock next;
            EXPECT_EQ(next.Acquire(dir.path()), TResult::Locked) << "a program can start there";
        }
    }
}

// A probe the system refuses cannot tell that no one holds the lock: the answer says so, with the reason's code.
TEST(FolderLock, AProbeTheSystemRefusesIsUndetermined)
{
    struct Case
    {
        const char *name;
        int fault;
    };
    const Case cases[] = {
        {"another user's lock file", EACCES},
        {"a share without locks", ENOLCK},
        {"the medium fails", EIO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        {
            TFolderLock left;
            ASSERT_EQ(left.Acquire(dir.path()), TResult::Locked);
        }
        const QString lockPath = QDir(dir.path()).filePath(FolderLockFileName());
        InstallLockProbeFaults([&](const QString &path) { return path == lockPath ? c.fault : 0; });
        int code = 0;
        const TFolderLockState state = ProbeFolderLock(dir.path(), &code);
        InstallLockProbeFaults({});
        EXPECT_EQ(state, TFolderLockState::Undetermined);
        EXPECT_EQ(code, c.fault);
        EXPECT_EQ(ProbeFolderLock(dir.path()), TFolderLockState::Free) << "the fault is gone";
    }
}

} // namespace
