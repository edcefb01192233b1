// One program per folder: a lock on a file in the folder that the system gives up when the holding process ends,
// however it ends (a killed program blocks no later start).
#pragma once

#include <QString>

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
