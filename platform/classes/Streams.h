// Byte streams of the class library: the abstract TStream with positioning and exact reads and writes, a
// stream in memory and a stream on a file.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/classes/Classes.h"

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };
// Aliases of the newer spelling.
constexpr TSeekOrigin soBeginning = soFromBeginning;
constexpr TSeekOrigin soCurrent = soFromCurrent;
constexpr TSeekOrigin soEnd = soFromEnd;

class TStream : public TObject
{
public:
    // Read and Write move up to Count bytes and return how many they moved.
    virtual Integer Read(void *Buffer, Integer Count) = 0;
    virtual Integer Write(const void *Buffer, Integer Count) = 0;
    // The new position.
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

    // Exactly Count bytes or EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void *Buffer, Integer Count);
    void WriteBuffer(const void *Buffer, Integer Count);
    // Copies Count bytes from Source's position; Count 0 copies all of Source from its start. Returns the count.
    Int64 CopyFrom(TStream *Source, Int64 Count);

    Int64 Position() { return Seek(0, soFromCurrent); }
    void SetPosition(Int64 Value) { Seek(Value, soFromBeginning); }
    virtual Int64 Size();
    virtual void SetSize(Int64 NewSize);

    // Conveniences for the formats written through streams.
    QByteArray ReadBytes(Integer Count);
    void WriteBytes(const QByteArray &Bytes) { WriteBuffer(Bytes.constData(), static_cast<Integer>(Bytes.size())); }
};

// A stream held in memory. Writing past the end grows it (a gap left by seeking past the end reads as zeros);
// reading past the end returns fewer bytes.
class TMemoryStream : public TStream
{
public:
    Integer Read(void *Buffer, Integer Count) override;
    Integer Write(const void *Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 Size() override { return FData.size(); }
    void SetSize(Int64 NewSize) override;

    void *Memory() { return FData.data(); }
    const void *Memory() const { return FData.constData(); }
    // The contents as bytes (a copy sharing storage until either side changes).
    const QByteArray &Bytes() const { return FData; }
    void Clear();
    // Replace the contents; the position goes to 0.
    void LoadFromStream(TStream *Stream);
    void LoadFromFile(const QString &FileName);
    // Write the whole contents, whatever the position.
    void SaveToStream(TStream *Stream);
    void SaveToFile(const QString &FileName);

private:
    QByteArray FData;
    Int64 FPosition = 0;
};

// Open modes. fmCreate makes a new file (or empties an existing one) open for reading and writing. The share
// modes are accepted for the callers' sake and ignored.
enum : Word {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareCompat = 0x0000,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFFFF,
};

// A stream on a file. Opening fails with EFOpenError "Cannot open file <name>", creating with EFCreateError
// "Cannot create file <name>".
class TFileStream : public TStream
{
public:
    TFileStream(const QString &FileName, Word Mode);
    ~TFileStream() override;

    Integer Read(void *Buffer, Integer Count) override;
    Integer Write(const void *Buffer, Integer Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    void SetSize(Int64 NewSize) override;

    const QString &FileName() const { return FFileName; }

private:
    QString FFileName;
    int FHandle = -1;
};
