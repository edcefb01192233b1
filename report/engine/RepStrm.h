// The page store of a report run: a stream that moves from memory to a temporary file when it grows. A saved
// report file (".RPF") is a copy of the stream.
#pragma once

#include "platform/classes/Streams.h"
#include "platform/rtl/Types.h"

#include <QString>

#include <memory>
#include <mutex>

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
