// The page stream: memory first, a private temporary file once the pages outgrow the limit.
#include "report/engine/RepStrm.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>

namespace {

// Reads, writes and seeks go to whichever backing stream is current, under a recursive lock, so a
// thread that took LockStream can still call them. A write that leaves the memory stream above the
// limit moves the whole content to a temporary file, and the stream stays on that file from then
// on. The position is carried over, so the next call continues where it would have in memory.
constexpr Integer SaveChunk = 10240;

} // namespace

TRepStream::TRepStream(Integer MemoryLimit)
    : FMemoryStream(std::make_unique<TMemoryStream>()), FInMemory(true), FMemoryLimit(MemoryLimit)
{
}

// FFileName stays empty here, which is what keeps the destructor from deleting the opened file.
std::unique_ptr<TRepStream> TRepStream::CreateFromFile(const QString &FileName)
{
    std::unique_ptr<TRepStream> stream(new TRepStream());
    stream->FMemoryStream.reset();
    stream->FFileStream = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone);
    stream->FInMemory = false;
    stream->FMemoryLimit = 0;
    return stream;
}

TRepStream::~TRepStream()
{
    std::lock_guard guard(FLock);
    FMemoryStream.reset();
    // Closed before the removal, since Windows does not normally delete a file that is still open.
    FFileStream.reset();
    if (!FFileName.isEmpty())
        QFile::remove(FFileName);
}

TStream &TRepStream::Current()
{
    if (FInMemory)
        return *FMemoryStream;
    return *FFileStream;
}

Integer TRepStream::Read(void *Buffer, Integer Count)
{
    std::lock_guard guard(FLock);
    return Current().Read(Buffer, Count);
}

Integer TRepStream::Write(const void *Buffer, Integer Count)
{
    std::lock_guard guard(FLock);
    if (!FInMemory)
        return FFileStream->Write(Buffer, Count);
    const Integer written = FMemoryStream->Write(Buffer, Count);
    // Tested after the write, so one write may overshoot: with a limit of 100, 90 bytes plus 20
    // make 110 in memory, then all 110 move. Exactly 100 stay.
    if (FMemoryStream->Size() > FMemoryLimit)
        MoveToFile();
    return written;
}

Int64 TRepStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    std::lock_guard guard(FLock);
    return Current().Seek(Offset, Origin);
}

Int64 TRepStream::Size()
{
    std::lock_guard guard(FLock);
    return Current().Size();
}

void TRepStream::MoveToFile()
{
    // The temporary file holds cash-book data: it is made readable by its owner only, and removed again if
    // the move fails half-way.
    const QString name = GetTempFileName(GetTempPath(), QStringLiteral("RPF"), 0);
    if (name.isEmpty())
        throw EFCreateError(SFCreateError.arg(GetTempPath() + QStringLiteral("RPF*.TMP")));
    try {
        auto file = std::make_unique<TFileStream>(name, fmCreate);
        // Taken before the copy, which moves the source's position.
        const Int64 position = FMemoryStream->Position();
        file->CopyFrom(FMemoryStream.get(), 0);
        file->SetPosition(position);
        FFileStream = std::move(file);
    } catch (...) {
        // Unwinding has already closed the local file stream; the members are unchanged, so the
        // memory stream remains current.
        QFile::remove(name);
        throw;
    }
    FFileName = name;
    FMemoryStream.reset();
    FInMemory = false;
}

// The position is left at the end, not restored. 25,000 bytes go out as 10,240, 10,240 and 4,520;
// the next read returns 0 and ends the loop.
void TRepStream::SaveToStream(TStream *Dest)
{
    std::lock_guard guard(FLock);
    TStream &source = Current();
    source.SetPosition(0);
    QByteArray buffer(SaveChunk, Qt::Uninitialized);
    for (;;) {
        const Integer got = source.Read(buffer.data(), SaveChunk);
        if (got <= 0)
            break;
        Dest->WriteBuffer(buffer.constData(), got);
    }
}
