// TStream, TMemoryStream and TFileStream.
#include "platform/classes/Streams.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/ErrorTexts.h"

namespace {
// The largest block moved at once by CopyFrom.
constexpr Integer kCopyBlock = 0xF000;
} // namespace

// ---- TStream ----

void TStream::ReadBuffer(void *Buffer, Integer Count)
{
    // Read may deliver less than asked for, at the end of the data for instance; here that is an
    // error. The position has then still moved past the bytes that were read.
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void *Buffer, Integer Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError(SWriteError);
}

Int64 TStream::CopyFrom(TStream *Source, Int64 Count)
{
    // Zero asks for the whole source from its start; a positive count copies from where the source
    // stands. A source of 100000 bytes goes over in blocks of 61440 and 38560; an empty one copies
    // nothing and gives 0.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    const Int64 result = Count;
    QByteArray buffer(static_cast<qsizetype>(std::min<Int64>(Count, kCopyBlock)), Qt::Uninitialized);
    while (Count > 0) {
        const Integer n = static_cast<Integer>(std::min<Int64>(Count, kCopyBlock));
        Source->ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.constData(), n);
        Count -= n;
    }
    return result;
}

Int64 TStream::Size()
{
    // The size is where a seek to the end lands, so the old position is noted first and restored
    // after.
    const Int64 position = Seek(0, soFromCurrent);
    const Int64 size = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return size;
}

void TStream::SetSize(Int64) {}

QByteArray TStream::ReadBytes(Integer Count)
{
    QByteArray bytes(Count, Qt::Uninitialized);
    ReadBuffer(bytes.data(), Count);
    return bytes;
}

// ---- TMemoryStream ----

Integer TMemoryStream::Read(void *Buffer, Integer Count)
{
    // Seek accepts any offset, so the position can be negative or past the end; both read nothing.
    // With 10 bytes and the position at 8, a request for 5 gives 2.
    if (FPosition < 0 || Count <= 0)
        return 0;
    const Int64 available = FData.size() - FPosition;
    if (available <= 0)
        return 0;
    const Integer n = static_cast<Integer>(std::min<Int64>(available, Count));
    std::memcpy(Buffer, FData.constData() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

Integer TMemoryStream::Write(const void *Buffer, Integer Count)
{
    if (FPosition < 0 || Count <= 0)
        return 0;
    const Int64 end = FPosition + Count;
    // Writing past the end grows the data first. With 4 bytes and the position at 10, writing 3
    // makes the size 13 and leaves bytes 4 to 9 zero.
    if (end > FData.size())
        SetSize(end);
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    switch (Origin) {
    case soFromBeginning:
        FPosition = Offset;
        break;
    case soFromCurrent:
        FPosition += Offset;
        break;
    case soFromEnd:
        FPosition = FData.size() + Offset;
        break;
    }
    return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize)
{
    if (NewSize < 0 || NewSize > std::numeric_limits<qsizetype>::max() / 2)
        throw EStreamError(SMemoryStreamError);
    try {
        // Grown bytes are zeros: a gap left by seeking past the end never shows old memory.
        FData.resize(static_cast<qsizetype>(NewSize), '\0');
    } catch (const std::bad_alloc &) {
        throw EStreamError(SMemoryStreamError);
    }
    // Shrinking pulls the position back to the new end; growing leaves it.
    if (FPosition > NewSize)
        FPosition = NewSize;
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream *Stream)
{
    Stream->SetPosition(0);
    const Int64 count = Stream->Size();
    SetSize(count);
    if (count != 0)
        Stream->ReadBuffer(FData.data(), static_cast<Integer>(count));
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString &FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TMemoryStream::SaveToStream(TStream *Stream)
{
    // Writes at the target's current position and leaves this stream's own position alone.
    if (!FData.isEmpty())
        Stream->WriteBuffer(FData.constData(), static_cast<Integer>(FData.size()));
}

void TMemoryStream::SaveToFile(const QString &FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

// ---- TFileStream ----

TFileStream::TFileStream(const QString &FileName, Word Mode) : FFileName(FileName)
{
    const QByteArray path = QFile::encodeName(FileName);
    // Compared whole, before the low two bits are looked at as an access mode. An existing file is
    // emptied.
    if (Mode == fmCreate) {
        FHandle = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0)
            throw EFCreateError(SFCreateError.arg(FileName));
        return;
    }
    int flags = O_CLOEXEC;
    switch (Mode & 0x0003) {
    case fmOpenWrite:
        flags |= O_WRONLY;
        break;
    case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    FHandle = ::open(path.constData(), flags);
    struct stat info;
    // A directory opens for reading on Linux but is no file to stream.
    if (FHandle >= 0 && (::fstat(FHandle, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(FHandle);
        // The throw below keeps the destructor from running, so the handle had to be closed here;
        // -1 sends a directory down the same error path as a failed open.
        FHandle = -1;
    }
    if (FHandle < 0)
        throw EFOpenError(SFOpenError.arg(FileName));
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

Integer TFileStream::Read(void *Buffer, Integer Count)
{
    if (Count <= 0)
        return 0;
    auto *out = static_cast<char *>(Buffer);
    Integer done = 0;
    // One read call may return fewer bytes than asked for, so it repeats until Count is met. An
    // interrupted call is retried; end of file or an error ends the loop, and the bytes so far are
    // reported.
    while (done < Count) {
        const ssize_t n = ::read(FHandle, out + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<Integer>(n);
    }
    return done;
}

Integer TFileStream::Write(const void *Buffer, Integer Count)
{
    if (Count <= 0)
        return 0;
    const auto *in = static_cast<const char *>(Buffer);
    Integer done = 0;
    // As in Read, partial transfers are continued. A failure shows only as a result below Count,
    // which WriteBuffer turns into an exception.
    while (done < Count) {
        const ssize_t n = ::write(FHandle, in + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<Integer>(n);
    }
    return done;
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    int whence = SEEK_SET;
    if (Origin == soFromCurrent)
        whence = SEEK_CUR;
    else if (Origin == soFromEnd)
        whence = SEEK_END;
    // A failed seek is returned as -1, not thrown.
    return ::lseek(FHandle, static_cast<off_t>(Offset), whence);
}

void TFileStream::SetSize(Int64 NewSize)
{
    const Int64 position = Position();
    if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError(SFSetSizeError.arg(FFileName));
    // ftruncate does not move the file offset, so after shrinking from 100 to 40 bytes a position
    // of 70 is set back to 40.
    if (position > NewSize)
        Seek(NewSize, soFromBeginning);
}
