// One program per folder: a lock on a file in the folder that the system gives up when the holding process ends,
// however it ends (a killed program blocks no later start).
#pragma once

#include <QString>

#include <functional>

class TFolderLock
{
public:
    TFolderLock() = default;
    ~TFolderLock();
    TFolderLock(const TFolderLock &) = delete;
    TFolderLock &operator=(const TFolderLock &) = delete;

    enum class TResult {
        Locked,     // this object holds the folder now
        InUse,      // another holder has it: another program, or another lock object of this one
        Unavailable // the lock file cannot be created or opened (a read-only folder); Reason says why
    };
    // Takes the lock of Directory, giving up one held before. Never waits.
    TResult Acquire(const QString &Directory, QString *Reason = nullptr);
    void Release();
    bool Locked() const { return FHandle >= 0; }
    // The folder held, empty when none is.
    const QString &Directory() const { return FDirectory; }
    // The system's error code of the last Acquire that gave Unavailable (EROFS, ENOSPC, EISDIR, ...); 0 otherwise.
    int LastError() const { return FLastError; }

private:
    int FHandle = -1;
    int FLastError = 0;
    QString FDirectory;
};

// The lock file's name in a locked folder (hidden, never taken for a table or a temporary file).
QString FolderLockFileName();

// Whether a running program holds a folder now. The lock file stays when its holder ends, so only a held lock
// makes a folder a running cash book's.
enum class TFolderLockState {
    Free,        // no lock file, or one that no holder has: the program that left it has ended
    Held,        // a holder has the lock now: another program, or a lock object of this one
    Undetermined // the lock file is there but cannot be opened or tried (another user's file, a share without
                 // locks): it may be held
};
// Tries the lock of Directory without waiting, as a shared lock given up at once (a program that starts there in
// that instant is refused as by a holder); Code gets the system's error code of an Undetermined answer. A lock this
// program holds answers Held and stays held.
TFolderLockState ProbeFolderLock(const QString &Directory, int *Code = nullptr);

// Tests stand in for the system's refusal of the probe (EACCES, ENOLCK, EIO) with an injector that returns the error
// code for the lock file's path, or 0 to let the probe run. Returns the one installed before; an empty one removes it.
using TLockProbeFaultInjector = std::function<int(const QString &LockFile)>;
TLockProbeFaultInjector InstallLockProbeFaults(TLockProbeFaultInjector Injector);
