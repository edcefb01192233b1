// A file that takes the place of an older one only when it is complete.
#pragma once

#include "platform/classes/Streams.h"
#include "platform/rtl/Types.h"

#include <QSaveFile>
#include <QString>

// A file written under a temporary name and put in place of the old file only by Commit: a save or an export that
// stops half-way (an exception, a cancelled run) leaves the old file as it was and no half-written one.
class TSaveFileStream : public TStream
{
public:
    // Raises EFCreateError naming the file when it cannot be created or is one of the cash book's own files.
    explicit TSaveFileStream(const QString &FileName);
    Integer Read(void *, Integer) override { return 0; }
    Integer Write(const void *Buffer, Integer Count) override;
    // Writing may go back over what was written (a spreadsheet's size record is completed at the end).
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    // Raises EWriteError "Stream write error" when the file cannot be completed.
    void Commit();

private:
    QSaveFile FFile;
};
