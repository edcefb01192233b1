// Memory and file streams: positioning edges, exact reads and writes, copying, and file open modes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/classes/Streams.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Checks memory and file streams by writing known bytes, moving the position and comparing what is
// read back or left stored. The helpers here go through QFile instead of the stream classes, so
// file contents are verified independently of the code under test. File streams live in small
// scopes, because the file is inspected or reopened only after the stream before it has been
// destroyed.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // The marker text keeps an unreadable file from looking like an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE needs a function returning void; a failure ends this helper, not the calling
    // test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using kbtest::MessageOf;

} // namespace

TEST(MemoryStream, SeekAndReadAtTheEdges)
{
    struct Case
    {
        const char *name;
        Int64 start;
        Int64 offset;
        TSeekOrigin origin;
        Int64 position;
        QByteArray read; // what a 4-byte read gives from there
    };
    // Seek returns the new absolute position: 5 - 2 gives 3, and 10 - 2 from the end gives 8.
    // Positions past the end are accepted; a read there gives 0 bytes and the size stays 10.
    const Case cases[] = {
        {"from beginning", 0, 3, soFromBeginning, 3, "3456"},
        {"back from current", 5, -2, soFromCurrent, 3, "3456"},
        {"last bytes from end", 0, -2, soFromEnd, 8, "89"},
        {"exactly at the end", 0, 0, soFromEnd, 10, ""},
        {"past the end", 0, 5, soFromEnd, 15, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        stream.WriteBytes("0123456789");
        stream.SetPosition(c.start);
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.position);
        char buffer[4];
        const Integer n = stream.Read(buffer, 4);
        // Only the n bytes read are compared, since the rest of the buffer is never set.
        EXPECT_EQ(QByteArray(buffer, n), c.read);
        EXPECT_EQ(stream.Size(), 10);
    }
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros)
{
    TMemoryStream stream;
    stream.WriteBytes("ab");
    // The end is 2, so the position becomes 5; the write then zeroes bytes 2 to 4 and puts the
    // letter at index 5.
    stream.Seek(3, soFromEnd);
    stream.WriteBytes("z");
    EXPECT_EQ(stream.Bytes(), QByteArray("ab\0\0\0z", 6));
    EXPECT_EQ(stream.Position(), 6);
}

TEST(MemoryStream, ShrinkingMovesThePositionBackToTheEnd)
{
    TMemoryStream stream;
    stream.WriteBytes("0123456789");
    // The position was 10 after the write and is pulled back to the new end. Growing later leaves
    // it alone and appends zeros.
    stream.SetSize(4);
    EXPECT_EQ(stream.Position(), 4);
    stream.SetPosition(1);
    stream.SetSize(8);
    EXPECT_EQ(stream.Position(), 1);
    EXPECT_EQ(stream.Bytes(), QByteArray("0123\0\0\0\0", 8));
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Position(), 0);
}

TEST(MemoryStream, ShortReadRaisesAndNegativePositionMovesNothing)
{
    TMemoryStream stream;
    stream.WriteBytes("abc");
    stream.SetPosition(1);
    char buffer[8];
    // Only 2 bytes remain from position 1, so the exact read raises where Read would return a
    // short count.
    EXPECT_EQ(MessageOf<EReadError>([&] { stream.ReadBuffer(buffer, 3); }), "Stream-Lesefehler");
    // 3 - 5 puts the position at -2: Read gives 0 bytes, the exact write raises, and the contents
    // stay as they were.
    stream.Seek(-5, soFromEnd);
    EXPECT_EQ(stream.Read(buffer, 1), 0);
    EXPECT_EQ(MessageOf<EWriteError>([&] { stream.WriteBuffer("x", 1); }), "Stream-Schreibfehler");
    EXPECT_EQ(stream.Bytes(), "abc");
}

TEST(Stream, CopyFromWithCountZeroCopiesTheWholeSource)
{
    TMemoryStream source;
    source.WriteBytes("Kassenbuch");
    source.SetPosition(6);

    TMemoryStream whole;
    // Count 0 ignores the source's position of 6 and copies all 10 bytes from the start.
    EXPECT_EQ(whole.CopyFrom(&source, 0), 10);
    EXPECT_EQ(whole.Bytes(), "Kassenbuch");

    source.SetPosition(6);
    TMemoryStream part;
    // A non-zero count starts at the source's current position, so 4 bytes from 6 give the last
    // four letters.
    EXPECT_EQ(part.CopyFrom(&source, 4), 4);
    EXPECT_EQ(part.Bytes(), "buch");

    source.SetPosition(8);
    TMemoryStream tooMuch;
    // Only 2 bytes are left from position 8, so the copy raises instead of stopping short.
    EXPECT_THROW(tooMuch.CopyFrom(&source, 4), EReadError);
}

TEST(Stream, CopyFromMovesLargeContentsInBlocks)
{
    // Neighbouring bytes differ by 7 modulo 256, so a copy shifted by one byte would not compare
    // equal.
    QByteArray data(200000, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    TMemoryStream source;
    source.WriteBytes(data);
    TMemoryStream target;
    target.CopyFrom(&source, 0);
    EXPECT_EQ(target.Bytes(), data);
}

TEST(FileStream, OpenModes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("seite.emf");
    WriteFile(path, "0123456789");

    {
        // Writing into an opened file overwrites in place; the rest stays.
        TFileStream stream(path, fmOpenWrite | fmShareDenyNone);
        stream.WriteBytes("ab");
    }
    EXPECT_EQ(ReadFile(path), "ab23456789");

    {
        TFileStream stream(path, fmOpenRead | fmShareDenyWrite);
        EXPECT_EQ(stream.Size(), 10);
        stream.Seek(-3, soFromEnd);
        EXPECT_EQ(stream.ReadBytes(3), "789");
        EXPECT_EQ(MessageOf<EWriteError>([&] { stream.WriteBuffer("x", 1); }), "Stream-Schreibfehler");
    }

    {
        TFileStream stream(path, fmOpenReadWrite);
        stream.Seek(0, soFromEnd);
        stream.WriteBytes("X");
        // Reads and writes share one position, which stands at 11 after the append, so it must go
        // back before reading.
        stream.SetPosition(0);
        EXPECT_EQ(stream.ReadBytes(2), "ab");
        stream.SetSize(4);
        EXPECT_EQ(stream.Size(), 4);
    }
    EXPECT_EQ(ReadFile(path), "ab23");

    {
        // fmCreate empties the existing file and still allows reading back what was written.
        TFileStream stream(path, fmCreate);
        EXPECT_EQ(stream.Size(), 0);
        stream.WriteBytes("neu");
        stream.SetPosition(0);
        EXPECT_EQ(stream.ReadBytes(3), "neu");
    }
    EXPECT_EQ(ReadFile(path), "neu");
}

TEST(FileStream, FailuresRaiseWithTheFileName)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("fehlt.dat");
    const QString inMissingDir = dir.filePath("nicht/da.dat");
    const auto cannotOpen = [](const QString &file) { return "Die Datei " + file + " kann nicht geöffnet werden"; };
    EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream stream(missing, fmOpenRead); }), cannotOpen(missing));
    // Opening for writing needs an existing file, and the failed attempt must not create one, as
    // the last check confirms.
    EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream stream(missing, fmOpenWrite); }), cannotOpen(missing));
    EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream stream(dir.path(), fmOpenRead); }), cannotOpen(dir.path()));
    EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream stream(inMissingDir, fmCreate); }),
              "Die Datei " + inMissingDir + " kann nicht erstellt werden");
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(MemoryStream, FilesRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bericht.qrp");
    TMemoryStream out;
    out.WriteBytes(QByteArray("\x01\x00\xff\x7f", 4));
    // The position must not matter: SaveToFile writes all 4 bytes, not just those from 2 on.
    out.SetPosition(2);
    out.SaveToFile(path);
    EXPECT_EQ(ReadFile(path), QByteArray("\x01\x00\xff\x7f", 4));

    TMemoryStream in;
    // Longer old contents show that loading replaces everything rather than overwriting the front.
    in.WriteBytes("old contents that are longer");
    in.LoadFromFile(path);
    EXPECT_EQ(in.Bytes(), QByteArray("\x01\x00\xff\x7f", 4));
    EXPECT_EQ(in.Position(), 0);
    EXPECT_THROW(in.LoadFromFile(dir.filePath("fehlt")), EFOpenError);
}
