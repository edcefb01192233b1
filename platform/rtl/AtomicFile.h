// A file written whole or not at all: the bytes go to a temporary name in the target's folder, which is renamed
// over the target only once everything is written and on the disk. Until then an old file of that name stays
// as it was, and a failure leaves no temporary file behind.
#pragma once

#include <QByteArray>
#include <QIODevice>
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
    // Temporary files that earlier, killed writers of the same target left behind are removed first.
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

// Removes the temporary files of Target (see TemporaryNameFor) whose writing process has ended without removing
// them (killed, or the machine went down). A live process's file, and this process's own, are never touched.
void RemoveOrphanedTemporaries(const QString &Target);

// An atomic file as a device, for writers that take a QIODevice and tell no write error themselves (the PDF
// writer). Every write is checked; after the first failure every later write fails too, and Commit reports it.
// Writes are gathered into blocks, so a writer's many small writes cost few system calls.
class TAtomicFileDevice : public QIODevice
{
public:
    explicit TAtomicFileDevice(const QString &fileName);
    ~TAtomicFileDevice() override;
    TAtomicFileDevice(const TAtomicFileDevice &) = delete;
    TAtomicFileDevice &operator=(const TAtomicFileDevice &) = delete;

    const QString &FileName() const { return FFile.FileName(); }
    // Creates the temporary file (see TAtomicFile::Open) and opens the device for writing.
    bool Open();
    bool isSequential() const override { return true; }
    // A write has failed; the temporary file is gone already.
    bool Failed() const { return FFailed; }
    // Why the file could not be created or written, as a German user reads it.
    const QString &Reason() const { return FReason; }
    // Puts everything written in place of the old file; raises EInOutError naming the file and the reason when a
    // write failed or the file cannot be completed, and the old file then stays as it was.
    void Commit();
    // Drops what was written; later writes are discarded. The target stays as it was.
    void Cancel();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool Flush();

    TAtomicFile FFile;
    QByteArray FPending;
    bool FFailed = false;
    bool FCancelled = false;
    QString FReason;
};
