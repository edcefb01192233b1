// A file written under a temporary name and put in place by Commit.
#include "report/engine/SaveFileStream.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/SysUtils.h"

TSaveFileStream::TSaveFileStream(const QString &FileName) : FFile(FileName)
{
    // Every file the report library writes (a saved report, each export format) is named by the user: none may
    // take the place of the cash book's tables or settings, which the rename at Commit would do without a word.
    RefuseOwnFile(FileName);
    if (InjectedFileFault(TFileOperation::Create, FileName) || !FFile.open(QIODevice::WriteOnly))
        throw EFCreateError(SFCreateError.arg(FileName));
}

Integer TSaveFileStream::Write(const void *Buffer, Integer Count)
{
    if (InjectedFileFault(TFileOperation::Write, FFile.fileName()))
        return 0;
    return Integer(FFile.write(static_cast<const char *>(Buffer), Count));
}

Int64 TSaveFileStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const Int64 base = Origin == soFromBeginning ? 0 : Origin == soFromCurrent ? FFile.pos() : FFile.size();
    if (Offset != 0 || Origin != soFromCurrent)
        FFile.seek(base + Offset);
    return FFile.pos();
}

void TSaveFileStream::Commit()
{
    // An injected failure leaves the file uncommitted: it is dropped with the stream.
    if (InjectedFileFault(TFileOperation::Rename, FFile.fileName()) || !FFile.commit())
        throw EWriteError(SWriteError);
}
