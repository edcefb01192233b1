// The page stream: memory first, a private temporary file once the pages outgrow the limit.
#include "report/RepStrm.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>

namespace {

// Holds a run's pages in one seekable stream and codes bytes into it. TRepStream starts on a
// memory stream and passes to a temporary file when a write takes it over its limit; Current picks
// the active one, and one recursive lock guards both. TRepCompress reshapes its code tree after
// each symbol, so expanding works only from a fresh tree and in the order of compressing.
// TSaveFileStream collects output beside the target, which changes only when Commit succeeds.
constexpr Integer SaveChunk = 10240;

} // namespace

TRepStream::TRepStream(Integer MemoryLimit)
    : FMemoryStream(std::make_unique<TMemoryStream>()), FInMemory(true), FMemoryLimit(MemoryLimit)
{
}

std::unique_ptr<TRepStream> TRepStream::CreateFromFile(const QString &FileName)
{
    // The default constructor is private, so std::make_unique could not reach it. FFileName stays
    // empty on this path, which is what keeps the destructor from deleting the opened file.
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
    // Both streams are closed before the removal, because Windows refuses to delete a file that is
    // still open.
    FMemoryStream.reset();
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
    // The lock covers this one call. A caller that needs Seek and Read as a unit holds LockStream
    // around both; the mutex is recursive, so the inner locking does not block that thread.
    std::lock_guard guard(FLock);
    return Current().Read(Buffer, Count);
}

Integer TRepStream::Write(const void *Buffer, Integer Count)
{
    std::lock_guard guard(FLock);
    if (!FInMemory)
        return FFileStream->Write(Buffer, Count);
    const Integer written = FMemoryStream->Write(Buffer, Count);
    // Checked after the write, so the memory stream may pass the limit briefly: with a limit of
    // 1000, a size of 1000 stays in memory and 1001 moves.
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
        // Taken before the copy, which moves the position, so that the next read or write
        // continues at the same place in the file.
        const Int64 position = FMemoryStream->Position();
        file->CopyFrom(FMemoryStream.get(), 0);
        file->SetPosition(position);
        // The members change only after the copy has succeeded; a failure before this leaves the
        // memory stream in use with its data.
        FFileStream = std::move(file);
    } catch (...) {
        QFile::remove(name);
        throw;
    }
    FFileName = name;
    FMemoryStream.reset();
    FInMemory = false;
}

void TRepStream::SaveToStream(TStream *Dest)
{
    std::lock_guard guard(FLock);
    TStream &source = Current();
    // The position is not restored: afterwards it stands at the end of the data.
    source.SetPosition(0);
    QByteArray buffer(SaveChunk, Qt::Uninitialized);
    for (;;) {
        const Integer got = source.Read(buffer.data(), SaveChunk);
        if (got <= 0)
            break;
        Dest->WriteBuffer(buffer.constData(), got);
    }
}

// ---- TRepCompress ----

TRepCompress::TRepCompress(TStream *Stream, TMode Mode)
    : FBitPosition(Mode == cmCompress ? 0 : 7), FCompressing(Mode == cmCompress), FStream(Stream)
{
    // A complete tree: inner nodes 0..255 (0 the root), leaves 256..512. Leaf 512 is never coded, but it makes
    // symbol 255's first code nine bits long, which files depend on.
    for (int i = 1; i <= 512; ++i)
        FUp[i] = Byte((i - 1) / 2);
    for (int j = 0; j <= 255; ++j) {
        FLeft[j] = Word(2 * j + 1);
        FRight[j] = Word(2 * j + 2);
    }
}

TRepCompress::~TRepCompress()
{
    try {
        Flush();
    } catch (...) {
        // Callers that must know call Flush themselves.
    }
}

void TRepCompress::Flush()
{
    // Clearing the byte and position makes a second Flush write nothing. The padding bits are not
    // marked, so a reader must know how many symbols to expand.
    if (FCompressing && FBitPosition != 0) {
        FStream->WriteBuffer(&FOutputByte, 1);
        FOutputByte = 0;
        FBitPosition = 0;
    }
}

void TRepCompress::Splay(Byte Symbol)
{
    // Going up two levels at a time, node a changes places with its parent's sibling b, which
    // roughly halves the symbol's depth. On a fresh tree symbol 0 is leaf 256 at depth 8; it swaps
    // with 128, then 63 with 32, 15 with 8 and 3 with 2, leaving the leaf at depth 4.
    Word a = Word(Symbol + 256);
    do {
        const Word c = FUp[a];
        // The parent is the root, so there is no grandparent to swap under and the walk ends.
        if (c == 0) {
            a = c;
        } else {
            const Word d = FUp[c];
            Word b = FLeft[d];
            if (c == b) {
                b = FRight[d];
                FRight[d] = a;
            } else {
                FLeft[d] = a;
            }
            if (FLeft[c] == a)
                FLeft[c] = b;
            else
                FRight[c] = b;
            FUp[a] = Byte(d);
            FUp[b] = Byte(c);
            a = d;
        }
    } while (a != 0);
}

void TRepCompress::Compress(Byte Symbol)
{
    // The path from the leaf up, one bit per step (1 for a right child), emitted root first.
    std::array<bool, 513> bits;
    int count = 0;
    Word a = Word(Symbol + 256);
    do {
        const Word parent = FUp[a];
        bits[count++] = FRight[parent] == a;
        a = parent;
    } while (a != 0);
    // Bits fill each byte from the lowest upwards. On a fresh tree symbol 0 gives seven zeros and
    // a one, which is the byte 128.
    while (count > 0) {
        if (bits[--count])
            FOutputByte |= Byte(1u << FBitPosition);
        if (FBitPosition == 7) {
            FStream->WriteBuffer(&FOutputByte, 1);
            FOutputByte = 0;
            FBitPosition = 0;
        } else {
            ++FBitPosition;
        }
    }
    // Only after the code is out, since the reader can reshape its tree only once it has decoded
    // the symbol.
    Splay(Symbol);
}

Byte TRepCompress::Expand()
{
    Word a = 0;
    while (a < 256) {
        // Position 7 means the current byte is used up. An expander starts there, so its first bit
        // fetches a byte.
        if (FBitPosition == 7) {
            if (FStream->Read(&FInputByte, 1) != 1)
                throw ERepError(QStringLiteral("Die komprimierten Seitendaten enden zu früh"));
            FBitPosition = 0;
        } else {
            ++FBitPosition;
        }
        a = (FInputByte >> FBitPosition) & 1 ? FRight[a] : FLeft[a];
    }
    const auto symbol = Byte(a - 256);
    Splay(symbol);
    return symbol;
}

TSaveFileStream::TSaveFileStream(const QString &FileName) : FFile(FileName)
{
    if (InjectedFileFault(TFileOperation::Create, FileName) || !FFile.open(QIODevice::WriteOnly))
        throw EFCreateError(SFCreateError.arg(FileName));
}

Integer TSaveFileStream::Write(const void *Buffer, Integer Count)
{
    // Zero bytes written counts as a short write, which WriteBuffer turns into an exception.
    if (InjectedFileFault(TFileOperation::Write, FFile.fileName()))
        return 0;
    return Integer(FFile.write(static_cast<const char *>(Buffer), Count));
}

Int64 TSaveFileStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
    const Int64 base = Origin == soFromBeginning ? 0 : Origin == soFromCurrent ? FFile.pos() : FFile.size();
    // A plain position query, offset 0 from the current place, skips the file seek.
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
