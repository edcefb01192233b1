// Files replaced as a whole: the new file is written under a temporary name in the target's folder, then renamed
// over the old one and the folder synced, so that a crash leaves the old file or the new one, never half of one.
// The file operations that can fail pass one check through which tests inject failures (tests run as root, where
// permission bits stop nothing).
#pragma once

#include <QString>

#include <functional>

enum class TFileOperation { Create, Write, Rename, Remove, CreateDirectory, RemoveDirectory, Sync };

// Returns 0 to let the operation run, or the system error code (ENOSPC, EIO, ...) it fails with.
using TFileFaultInjector = std::function<int(TFileOperation Operation, const QString &Path)>;

// Installs Injector (an empty one removes it) and returns the one installed before.
TFileFaultInjector InstallFileFaults(TFileFaultInjector Injector);
// The error code the installed injector gives for this operation; 0 without an injector.
int InjectedFileFault(TFileOperation Operation, const QString &Path);

// The reason of a system error code as a German user reads it ("der Datenträger ist voll").
QString FileErrorText(int Code);

// A name in Directory for a file that replaces Target there later: hidden, with an extension no table or
// settings file has, and not taken by any file yet.
QString TemporaryNameFor(const QString &Directory, const QString &Target);
// True for names that TemporaryNameFor gives.
bool IsTemporaryName(const QString &FileName);

// Each returns true on success; on failure false with the reason (FileErrorText) in Error.
// Renames From over To within one folder, replacing To, and syncs the folder.
bool ReplaceFile(const QString &From, const QString &To, QString *Error = nullptr);
// Makes the file's contents durable, for a file written by someone else (a PDF the print system wrote) before
// it replaces another.
bool SyncFile(const QString &Path, QString *Error = nullptr);
// Makes the folder's entries (created, renamed, removed files) durable.
bool SyncDirectory(const QString &Directory, QString *Error = nullptr);
// True when the file is gone afterwards, also when it was never there.
bool RemoveFileIfExists(const QString &Path, QString *Error = nullptr);
// One level: the parent must exist.
bool CreateDirectoryLevel(const QString &Path, QString *Error = nullptr);
bool RemoveEmptyDirectory(const QString &Path, QString *Error = nullptr);
