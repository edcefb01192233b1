// The page list of a report run: it lays pages into the page stream as a linked chain of records behind the
// report file's header.
#pragma once

#include "platform/graphics/Metafile.h"
#include "platform/rtl/Types.h"
#include "report/engine/RepPageList.h"
#include "report/engine/RepStrm.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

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
    // checking that the header, the chain of records and every page belong to a report file (ERepError, naming
    // the file, otherwise; the list then keeps what it had).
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
    [[noreturn]] void Damaged(const QString &What) const;

    std::recursive_mutex FLock;
    bool FCompression = false;
    std::atomic<Integer> FPageCount{0};
    std::unique_ptr<TRepStream> FStream;
    // The loaded report file, named in the messages about its damage; empty for a run's own pages.
    QString FFileName;
};
