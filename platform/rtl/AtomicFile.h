// A file written whole or not at all: the bytes go to a temporary name in the target's folder, which is renamed
// over the target only once everything is written and on the disk. Until then an old file of that name stays
// as it was, and a failure leaves no temporary file behind.
#pragma once

#include <QByteArray>
#include <QString>

class TAtomicFile
{
public:
    explicit TAtomicFile(const QString &fileName);
    // Removes the temporary file unless Commit put it in place.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    const QString &FileName() const { return FFileName; }
    // Creates the temporary file; false when the folder is missing or takes no files (ErrorString says why).
    bool Open();
    // Hands the bytes to the system at once; raises EInOutError when they cannot be written.
    void Write(const QByteArray &bytes);
    // Puts the bytes on the disk and renames the file over the target; raises EInOutError on failure, and the
    // old file then stays as it was.
    void Commit();
    // Drops what was written; the target stays as it was.
    void Cancel();
    // Why the last step failed, as a German user reads it.
    const QString &ErrorString() const { return FError; }

private:
    [[noreturn]] void Fail(int code);

    QString FFileName;
    QString FTemporary;
    int FHandle = -1;
    QString FError;
};
