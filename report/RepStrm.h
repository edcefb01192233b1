// The page store of a report run: a stream that moves from memory to a temporary file when it grows, the
// adaptive bit coder that can shrink each page, and the page list that lays pages into the stream as a linked
// chain of records behind the report file's header. A saved report file (".RPF") is a copy of the stream.
#pragma once

#include "platform/classes/Streams.h"
#include "platform/graphics/Metafile.h"
#include "report/RepError.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include <QSaveFile>

// Page data in memory up to MemoryLimit bytes, then in a temporary file readable by its owner only. Every
// read, write and seek holds the stream's lock, since the report thread writes while the window thread reads.
class TRepStream : public TStream
{
public:
    explicit TRepStream(Integer MemoryLimit);
    // Over an existing report file, for reading; the file is never deleted.
    static std::unique_ptr<TRepStream> CreateFromFile(const QString &FileName);
    // Deletes the temporary file, if the data moved to one.
    ~TRepStream() override;
    TRepStream(const TRepStream &) = delete;
    TRepStream &operator=(const TRepStream &) = delete;

    void LockStream() { FLock.lock(); }
    void UnlockStream() { FLock.unlock(); }

    Integer Read(void *Buffer, Integer Count) override;
    Integer Write(const void *Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Size() override;
    // The whole content from position 0, in chunks of 10,240 bytes.
    void SaveToStream(TStream *Dest);

    bool InMemory() const { return FInMemory; }
    // The temporary file once the data moved there; empty for a stream over an existing file.
    const QString &FileName() const { return FFileName; }
    Integer MemoryLimit() const { return FMemoryLimit; }

private:
    TRepStream() = default;
    void MoveToFile();
    TStream &Current();

    std::recursive_mutex FLock;
    std::unique_ptr<TMemoryStream> FMemoryStream;
    QString FFileName;
    std::unique_ptr<TFileStream> FFileStream;
    bool FInMemory = true;
    Integer FMemoryLimit = 0;
};

// Adaptive splay-tree bit coder. Frequently coded symbols move towards the root, so their codes shorten.
class TRepCompress
{
public:
    enum TMode { cmExpand, cmCompress };
    TRepCompress(TStream *Stream, TMode Mode);
    // A compressor writes its pending partial byte (see Flush); a destructor cannot report a failing write.
    ~TRepCompress();
    TRepCompress(const TRepCompress &) = delete;
    TRepCompress &operator=(const TRepCompress &) = delete;

    void Compress(Byte Symbol);
    // Raises ERepError when the stream ends inside a code.
    Byte Expand();
    // Writes the partial last byte, filled up with zero bits, when one is pending.
    void Flush();

private:
    void Splay(Byte Symbol);

    Byte FBitPosition = 0;
    bool FCompressing = false;
    Byte FInputByte = 0;
    std::array<Word, 256> FLeft{};
    std::array<Word, 256> FRight{};
    Byte FOutputByte = 0;
    TStream *FStream = nullptr;
    std::array<Byte, 513> FUp{}; // index 0, the root, has no parent
};

// Size of the report file header; the first page record follows it.
constexpr Integer RepFileHeaderSize = 124;

// Pages as records in the page stream: page number, offset of the next record, the page's metafile
// (compressed or not) and a back link to the record's start.
class TRepPageList
{
public:
    TRepPageList();
    ~TRepPageList();
    TRepPageList(const TRepPageList &) = delete;
    TRepPageList &operator=(const TRepPageList &) = delete;

    void LockList() { FLock.lock(); }
    void UnlockList() { FLock.unlock(); }

    TRepStream *Stream() const { return FStream.get(); }
    void SetStream(std::unique_ptr<TRepStream> Stream);
    // Hands the stream to the caller; the list keeps no stream afterwards.
    std::unique_ptr<TRepStream> ReleaseStream();
    bool Compression() const { return FCompression; }
    void SetCompression(bool Value) { FCompression = Value; }
    Integer PageCount() const { return FPageCount.load(); }

    // Forgets the pages; the stream is not touched.
    void Clear() { FPageCount = 0; }
    void AddPage(const TMetafile &Metafile);
    // A new metafile owned by the caller; nullptr for a page number outside 1..PageCount. A damaged record
    // raises ERepError.
    std::unique_ptr<TMetafile> GetPage(Integer PageNumber);
    // Rewrites the header with the final page count.
    void Finish();
    // Writes a copy of the stream; the target is written under a temporary name and renamed, so saving onto
    // the loaded file never truncates the pages being copied.
    void SaveToFile(const QString &FileName);
    // Replaces the stream by one over the file and takes page count and compression from its header, after
    // checking that the header and the chain of records belong to a report file (ERepError otherwise).
    void LoadFromFile(const QString &FileName);

    void WriteFileHeader();
    void ReadFileHeader();

private:
    struct TRecord
    {
        Int64 Start = 0;
        Integer PageNumber = 0;
        Int64 Next = 0;
    };
    void WriteHeader(Integer Count);
    TRecord ReadRecordAt(Int64 Start);
    TRecord SeekToFirst();
    TRecord SeekToLast();
    TRecord SeekToPage(Integer PageNumber);
    std::unique_ptr<TMetafile> ReadPayload(const TRecord &Record);

    std::recursive_mutex FLock;
    bool FCompression = false;
    std::atomic<Integer> FPageCount{0};
    std::unique_ptr<TRepStream> FStream;
};

// A file written under a temporary name and put in place of the old file only by Commit: a save or an export that
// stops half-way (an exception, a cancelled run) leaves the old file as it was and no half-written one.
class TSaveFileStream : public TStream
{
public:
    // Raises EFCreateError "Cannot create file <name>".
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
