// Another program holding a folder's lock: a child process takes the folder's lock file the way the folder lock
// takes it and keeps it until it is let go or killed.
#pragma once

#include "platform/rtl/FolderLock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kbtest {

class TOtherProgramLock
{
public:
    // Held() tells whether the child got the lock.
    explicit TOtherProgramLock(const QString &directory)
    {
        const QByteArray lockFile = QFile::encodeName(QDir(directory).filePath(FolderLockFileName()));
        int ready[2];
        int stay[2];
        if (::pipe(ready) != 0)
            return;
        if (::pipe(stay) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        FChild = ::fork();
        if (FChild == 0) {
            // Only system calls after the fork. Every handle of this program but the two pipe ends goes first, or
            // the child would share the locks this program holds and keep them after this program gives them up.
            for (int handle = 3; handle < 1024; ++handle)
                if (handle != ready[1] && handle != stay[0])
                    ::close(handle);
            const int lock = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            const char answer = lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1)
                ::_exit(1);
            // Held until this program closes its end of the pipe, or ends itself, however it ends.
            char none = 0;
            while (::read(stay[0], &none, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stay[0]);
        FStay = stay[1];
        char answer = 0;
        FHeld = FChild > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~TOtherProgramLock() { Release(); }
    TOtherProgramLock(const TOtherProgramLock &) = delete;
    TOtherProgramLock &operator=(const TOtherProgramLock &) = delete;

    bool Held() const { return FHeld; }

    // The other program ends normally and its lock goes with it; the lock file stays.
    void Release()
    {
        if (FStay >= 0)
            ::close(FStay);
        FStay = -1;
        Wait();
    }
    // The other program is killed outright; returns whether it died of the signal.
    bool Kill()
    {
        if (FChild <= 0 || ::kill(FChild, SIGKILL) != 0)
            return false;
        const int status = Wait();
        if (FStay >= 0)
            ::close(FStay);
        FStay = -1;
        return WIFSIGNALED(status);
    }

private:
    int Wait()
    {
        int status = 0;
        if (FChild > 0) {
            EXPECT_EQ(::waitpid(FChild, &status, 0), FChild);
        }
        FChild = -1;
        FHeld = false;
        return status;
    }

    pid_t FChild = -1;
    int FStay = -1;
    bool FHeld = false;
};

} // namespace kbtest
