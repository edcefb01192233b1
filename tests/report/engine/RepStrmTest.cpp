// The page store: the coder's exact bytes, the stream's move to a private temporary file, the report file's
// layout read back in any order, and damaged files rejected with the report error.
#include "report/engine/RepStrm.h"

#include "report/engine/RepCompress.h"
#include "report/engine/RepError.h"
#include "report/engine/RepPageList.h"
#include "tests/report/engine/PageFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace reppages;

namespace {

// The coder fills whole bytes, so the last one may still be incomplete after the final symbol. It
// is written when the coder is destroyed, hence the inner block: the bytes are taken only after
// that.
QByteArray Compressed(const QByteArray &data)
{
    TMemoryStream out;
    {
        TRepCompress coder(&out, TRepCompress::cmCompress);
        for (const char c : data)
            coder.Compress(Byte(c));
    }
    return out.Bytes();
}

// The code carries no end mark, so the caller has to say how many symbols to read. Asking for more
// than were written raises the report error.
QByteArray Expanded(const QByteArray &code, int count)
{
    TMemoryStream in;
    in.WriteBytes(code);
    // Writing leaves the position at the end, where the expander would find nothing to read.
    in.SetPosition(0);
    TRepCompress coder(&in, TRepCompress::cmExpand);
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += char(coder.Expand());
    EXPECT_EQ(in.Position(), in.Size()) << "the expander reads exactly the bytes the compressor wrote";
    return out;
}

// Copies the bytes instead of casting the pointer, because the offsets used here need not be
// aligned for a 32-bit number.
Integer Int32At(const QByteArray &bytes, qsizetype at)
{
    Integer v;
    std::memcpy(&v, bytes.constData() + at, 4);
    return v;
}

// Calling data() on a shared array first gives it a copy of its own, so damaging one copy of a
// report leaves the original intact.
void PutInt32At(QByteArray &bytes, qsizetype at, Integer v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

QStringList TempFiles(const QString &prefix)
{
    return QDir(QDir::tempPath()).entryList({prefix + QStringLiteral("*.TMP")}, QDir::Files);
}

} // namespace

// Pins the exact bits in both directions, since report files already saved can be read only as
// long as the code stays the same.
TEST(RepCompress, FixedVectors)
{
    // The first code of a symbol s below 255 is s + 1 in eight bits, root first, filling each byte from its
    // lowest bit; symbol 255 starts with nine bits. Later codes follow the splayed tree.
    struct Case
    {
        const char *name;
        QByteArray input;
        QByteArray code;
    };
    const Case cases[] = {
        {"nothing", QByteArray(), QByteArray()},
        {"one zero", QByteArray::fromHex("00"), QByteArray::fromHex("80")},
        {"symbol 255 takes nine bits, padded with zeros", QByteArray::fromHex("ff"), QByteArray::fromHex("0000")},
        {"a repeated symbol comes closer to the root", QByteArray::fromHex("0000"), QByteArray::fromHex("800f")},
        {"AAAA", QByteArray("AAAA"), QByteArray::fromHex("4247")},
        {"ABCABC", QByteArray("ABCABC"), QByteArray::fromHex("427f6937")},
        {"three 255", QByteArray::fromHex("ffffff"), QByteArray::fromHex("003c00")},
        {"0 to 15", QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"),
         QByteArray::fromHex("80172b0b0558a0100b142600")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Compared as hex text so that a failure is readable. Example: "A" is 65, its first code
        // 66 or 01000010; put in from the lowest bit up, it gives 0x42, the first byte of "AAAA".
        // Symbol 0 has code 00000001, which the same filling turns into 0x80.
        EXPECT_EQ(Compressed(c.input).toHex().toStdString(), c.code.toHex().toStdString());
        EXPECT_EQ(Expanded(c.code, int(c.input.size())), c.input);
    }
}

TEST(RepCompress, RandomRoundTrips)
{
    // The fixed seed gives the same data on each run, so a failing round can be repeated.
    QRandomGenerator random(4711);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Narrow alphabets (like metafile records) and the full byte range alike.
        const int size = int(random.bounded(1, 5000));
        // Even rounds use all 256 values, odd ones 1 to 7, the upper bound being exclusive. With
        // an alphabet of 1 the data is a run of zeros.
        const int alphabet = round % 2 == 0 ? 256 : int(random.bounded(1, 8));
        QByteArray data(size, '\0');
        for (char &c : data)
            c = char(random.bounded(alphabet));
        EXPECT_EQ(Expanded(Compressed(data), size), data);
    }
}

TEST(RepCompress, ExpandingPastTheCodeRaisesTheReportError)
{
    // 0x80 is the complete code of a single zero, so the second symbol finds no bits left.
    EXPECT_THROW(Expanded(QByteArray::fromHex("80"), 2), ERepError);
}

// Data stays in memory up to and including the limit. The first byte beyond it moves everything to
// a file, and position, size and content must look the same to the caller afterwards.
TEST(RepStream, MovesToAPrivateTemporaryFileOneByteAboveTheLimitAndRemovesIt)
{
    // Other programs or runs may have such files in the shared directory, so the test compares
    // with what was there at the start.
    const QStringList before = TempFiles(QStringLiteral("RPF"));
    auto stream = std::make_unique<TRepStream>(100000);
    stream->WriteBytes(QByteArray(60000, 'a'));
    stream->WriteBytes(QByteArray(40000, 'b'));
    EXPECT_TRUE(stream->InMemory()) << "exactly at the limit the data stays in memory";
    EXPECT_EQ(TempFiles(QStringLiteral("RPF")), before);

    stream->WriteBytes(QByteArray(1, 'c'));
    ASSERT_FALSE(stream->InMemory());
    const QString name = stream->FileName();
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("RPF")));
    // Neither the group nor others may read or write the file, as it holds the report's data in a
    // directory shared by all users.
    EXPECT_EQ(QFile(name).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(stream->Position(), 100001);
    EXPECT_EQ(stream->Size(), 100001);
    // Offset 59999 is the last "a" and 60000 the first "b", so the two bytes read span both of the
    // earlier writes.
    stream->SetPosition(59999);
    EXPECT_EQ(stream->ReadBytes(2), QByteArray("ab"));

    TMemoryStream copy;
    // The position is in the middle at this point, and the copy still holds all 100,001 bytes:
    // saving does not start from the current position.
    stream->SaveToStream(&copy);
    EXPECT_EQ(copy.Size(), 100001);
    stream.reset();
    EXPECT_FALSE(QFile::exists(name));
}

// The counterpart of the temporary file: a stream opened on a file it did not create must not
// delete it. Its empty file name shows that it has no temporary file of its own.
TEST(RepStream, AStreamOverAnExistingFileLeavesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.rpf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();
    auto stream = TRepStream::CreateFromFile(path);
    EXPECT_FALSE(stream->InMemory());
    EXPECT_TRUE(stream->FileName().isEmpty());
    EXPECT_EQ(stream->ReadBytes(7), QByteArray("content"));
    stream.reset();
    EXPECT_TRUE(QFile::exists(path));
}

// Runs each test with compression off and on. The parameter is the compression flag, and what is
// expected of a page is the same in both runs.
class RepPageListTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The mode is chosen before the first page, because that page writes the header, which
        // contains the flag.
        list.SetCompression(GetParam());
        list.SetStream(std::make_unique<TRepStream>(100000));
    }
    // Three pages of different sizes: the fixture page and two drawn ones.
    void AddThreePages()
    {
        for (int page = 1; page <= 3; ++page) {
            const std::unique_ptr<TMetafile> metafile = TestPage(page);
            pages << metafile->SaveToBytes();
            list.AddPage(*metafile);
            if (page == 1) {
                const QByteArray header = StreamBytes();
                EXPECT_EQ(Int32At(header, 8), 1) << "the first page writes the header with one page";
            }
        }
        // Ends the writing; the tests read pages and compare bytes only after this call.
        list.Finish();
    }
    QByteArray StreamBytes()
    {
        TMemoryStream copy;
        list.Stream()->SaveToStream(&copy);
        return copy.Bytes();
    }
    void ExpectPagesInOrder(TRepPageList &from, std::initializer_list<int> order)
    {
        // Pages are numbered from 1, the expected bytes from 0.
        for (int page : order) {
            SCOPED_TRACE(page);
            const std::unique_ptr<TMetafile> metafile = from.GetPage(page);
            // Leaves only this helper when a page is missing. The remaining pages of the list are
            // then skipped and the calling test goes on.
            ASSERT_TRUE(metafile);
            EXPECT_EQ(metafile->SaveToBytes(), pages.at(page - 1));
        }
    }

    TRepPageList list;
    // Uncompressed bytes of each page added, in order: the reference for whatever the list
    // returns.
    QList<QByteArray> pages;
};

// Walks the file by its own links. Fixed header fields are checked first, then each record from
// its start to the start of the next, so a shift of even one byte breaks the chain.
TEST_P(RepPageListTest, LayoutOfAThreePageReport)
{
    AddThreePages();
    const QByteArray bytes = StreamBytes();
    // Header
    EXPECT_EQ(bytes.left(4).toHex().toStdString(), "03003101");
    EXPECT_EQ(Int32At(bytes, 4), 0);
    EXPECT_EQ(Int32At(bytes, 8), 3);
    double written;
    std::memcpy(&written, bytes.constData() + 12, 8);
    // An exact comparison of doubles is right here: the stored bytes are copied back without any
    // calculation. The test clock supplies a fixed time, which also keeps the golden files stable.
    EXPECT_EQ(written, kbtest::DefaultTestNow());
    EXPECT_EQ(bytes.at(20), 0);
    EXPECT_EQ(bytes.at(21), GetParam() ? 1 : 0);
    EXPECT_EQ(bytes.mid(22, 102), QByteArray(102, '\0'));
    // Records: number, next, payload, back link; each next is the start of the following record.
    qsizetype start = RepFileHeaderSize;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Int32At(bytes, start), page);
        const Integer next = Int32At(bytes, start + 4);
        // A record has eight bytes before its payload and a four-byte back link after it. With
        // start = 200 and next = 312 the payload runs from 208 to 307, 100 bytes.
        const QByteArray payload = bytes.mid(start + 8, next - 4 - (start + 8));
        if (GetParam()) {
            EXPECT_EQ(Int32At(payload, 0), pages.at(page - 1).size());
            // Equal to coding the page by itself, so the code tree starts afresh with each page.
            // This is what allows a page to be expanded without reading those before it.
            EXPECT_EQ(payload.mid(4), Compressed(pages.at(page - 1)));
        } else {
            EXPECT_EQ(payload, pages.at(page - 1));
        }
        // The link holds the start of its own record. Seen from the following record, the four
        // bytes just before it lead one page back.
        EXPECT_EQ(Int32At(bytes, next - 4), start);
        if (page == 3) {
            EXPECT_EQ(next, bytes.size());
            EXPECT_EQ(Int32At(bytes, bytes.size() - 4), start) << "the last four bytes lead to the last record";
        }
        start = next;
    }
}

TEST_P(RepPageListTest, PagesReadBackInAnyOrder)
{
    AddThreePages();
    // Goes from the end to the start and forward again. The second list adds repeats, so reading a
    // page must not depend on where the previous read stopped.
    ExpectPagesInOrder(list, {3, 1, 2});
    ExpectPagesInOrder(list, {2, 3, 1, 1, 2, 2});
    // Numbers outside 1 to the page count give a null result, not an exception.
    EXPECT_EQ(list.GetPage(0), nullptr);
    EXPECT_EQ(list.GetPage(-1), nullptr);
    EXPECT_EQ(list.GetPage(4), nullptr);
}

TEST_P(RepPageListTest, SavedFileMatchesTheGoldenFileAndLoadsBack)
{
    AddThreePages();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.rpf"));
    list.SaveToFile(path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes, StreamBytes());
    ExpectGolden(bytes, GetParam() ? QStringLiteral("report/three-pages-compressed.rpf")
                                   : QStringLiteral("report/three-pages.rpf"));

    TRepPageList loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.PageCount(), 3);
    // This list was never told the mode; it takes it from the file's header.
    EXPECT_EQ(loaded.Compression(), GetParam());
    ExpectPagesInOrder(loaded, {2, 1, 3, 2});

    // Saving onto the loaded file itself keeps its pages.
    loaded.SaveToFile(path);
    // A fresh list shows that the replaced file is complete in itself and does not rely on
    // anything the first list still holds.
    TRepPageList again;
    again.LoadFromFile(path);
    ExpectPagesInOrder(again, {1, 2, 3});
}

TEST_P(RepPageListTest, LargeRunsGoThroughTheTemporaryFile)
{
    // Enough pages to pass the memory limit: reading them back works the same from the file.
    for (int page = 1; page <= 40; ++page) {
        const std::unique_ptr<TMetafile> metafile = TestPage(page, 400);
        pages << metafile->SaveToBytes();
        list.AddPage(*metafile);
    }
    list.Finish();
    // Makes sure that the pages really passed the limit, in the compressed run too; otherwise the
    // reads below would only test the memory case again.
    EXPECT_FALSE(list.Stream()->InMemory());
    ExpectPagesInOrder(list, {40, 1, 20, 19, 21, 39, 2});
}

INSTANTIATE_TEST_SUITE_P(Compression, RepPageListTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Compressed" : "Plain"; });

// Each case damages a copy of a good file in one place and loads it into a list that already holds
// a report. The load must fail as a whole, before it replaces anything in the list.
TEST(RepPageList, DamagedFilesAreRejectedWithTheReportError)
{
    // Valid two-page files, plain and compressed, then one fault each. Every fault is found by the load itself,
    // a damaged second page too, and the list keeps the report it held.
    const auto twoPages = [](bool compressed) {
        TRepPageList source;
        source.SetCompression(compressed);
        source.SetStream(std::make_unique<TRepStream>(100000));
        source.AddPage(*TestPage(2));
        source.AddPage(*TestPage(3));
        source.Finish();
        TMemoryStream copy;
        source.Stream()->SaveToStream(&copy);
        return copy.Bytes();
    };
    const QByteArray good = twoPages(false);
    // The last four bytes of a file are the start of its last record, which is the second page
    // here.
    const qsizetype second = Int32At(good, good.size() - 4);
    const QByteArray goodCompressed = twoPages(true);
    const qsizetype secondCompressed = Int32At(goodCompressed, goodCompressed.size() - 4);

    struct Case
    {
        const char *name;
        bool compressed;
        std::function<void(QByteArray &)> damage;
    };
    // Offsets count from a record's start: 0 is the page number, 4 the next link, 8 the payload.
    // In a compressed record the payload begins with the four-byte count, so its code starts at
    // 12.
    const Case cases[] = {
        {"empty file", false, [](QByteArray &b) { b.clear(); }},
        {"short header", false, [](QByteArray &b) { b.truncate(100); }},
        {"wrong first word", false, [](QByteArray &b) { b[0] = 4; }},
        {"wrong version", false, [](QByteArray &b) { b[2] = 0; }},
        {"negative page count", false, [](QByteArray &b) { PutInt32At(b, 8, -1); }},
        {"huge page count", false, [](QByteArray &b) { PutInt32At(b, 8, 0x7FFFFFFF); }},
        {"more pages than records", false, [](QByteArray &b) { PutInt32At(b, 8, 3); }},
        {"unknown compression flag", false, [](QByteArray &b) { b[21] = 7; }},
        {"first record numbered 2", false, [](QByteArray &b) { PutInt32At(b, RepFileHeaderSize, 2); }},
        {"next link loops back to itself", false,
         [](QByteArray &b) { PutInt32At(b, RepFileHeaderSize + 4, RepFileHeaderSize); }},
        {"next link outside the file", false,
         [](QByteArray &b) { PutInt32At(b, RepFileHeaderSize + 4, Integer(b.size() + 100)); }},
        {"last back link into the header", false, [](QByteArray &b) { PutInt32At(b, b.size() - 4, 10); }},
        {"last back link outside", false, [](QByteArray &b) { PutInt32At(b, b.size() - 4, -50); }},
        {"truncated last record", false, [](QByteArray &b) { b.chop(30); }},
        {"bytes after the last record", false, [](QByteArray &b) { b.append(16, '\0'); }},
        {"second page's metafile damaged inside its record", false,
         [second](QByteArray &b) { PutInt32At(b, second + 8 + 4, 12); }},
        {"second page's frame from the lowest 32-bit number", false,
         [second](QByteArray &b) { b[second + 8 + 28 + 3] = char(0x80); }},
        {"compressed count larger than its code can hold", true,
         [](QByteArray &b) { PutInt32At(b, RepFileHeaderSize + 8, 0x7FFFFFF0); }},
        {"compressed count negative", true, [](QByteArray &b) { PutInt32At(b, RepFileHeaderSize + 8, -4); }},
        {"compressed code cut short", true,
         [](QByteArray &b) {
             // Drop code bytes and mend the links, so that only the payload is short: page 2 moves forward.
             const Integer next = Int32At(b, RepFileHeaderSize + 4);
             // The back link sits at next - 4, so the 20 bytes just before it go. With next = 500
             // these are bytes 476 to 495, and page 2 then starts at 480.
             b.remove(next - 4 - 20, 20);
             PutInt32At(b, RepFileHeaderSize + 4, next - 20);
             // Page 2 has moved, so its own next link is found 20 bytes earlier and its value must
             // shrink by 20 as well.
             PutInt32At(b, next - 20 + 4, Int32At(b, next - 20 + 4) - 20);
             PutInt32At(b, b.size() - 4, next - 20);
         }},
        {"second page's compressed code cut short", true,
         [secondCompressed](QByteArray &b) {
             // The last record needs fewer repairs: its start has not moved, so its back link
             // stays right, and only the next link has to follow the new end of the file.
             b.remove(b.size() - 4 - 20, 20);
             PutInt32At(b, secondCompressed + 4, Integer(b.size()));
         }},
        {"a page's frame from the lowest 32-bit number", false,
         [](QByteArray &b) { b[RepFileHeaderSize + 8 + 28 + 3] = char(0x80); }},
        {"compressed bytes that are no metafile", true,
         [](QByteArray &b) { b[RepFileHeaderSize + 8 + 4] = char(b[RepFileHeaderSize + 8 + 4] ^ 0x55); }},
        {"second page's compressed bytes that are no metafile", true,
         [secondCompressed](QByteArray &b) { b[secondCompressed + 8 + 4] = char(b[secondCompressed + 8 + 4] ^ 0x55); }},
        {"second page's compressed count one short", true,
         [secondCompressed](QByteArray &b) {
             PutInt32At(b, secondCompressed + 8, Int32At(b, secondCompressed + 8) - 1);
         }},
    };
    QTemporaryDir dir;
    const QString held = dir.filePath(QStringLiteral("gut.rpf"));
    {
        QFile file(held);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.compressed ? goodCompressed : good;
        c.damage(bytes);
        const QString path = dir.filePath(QStringLiteral("beschädigt.rpf"));
        QFile file(path);
        // The same path is used for every case, so it has to be truncated: the tail of a longer
        // file would otherwise be a second fault.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TRepPageList list;
        list.LoadFromFile(held);
        const QByteArray heldPage2 = list.GetPage(2)->SaveToBytes();
        try {
            list.LoadFromFile(path);
            ADD_FAILURE() << "the damaged file was loaded";
        } catch (const ERepError &e) {
            // Only the beginning is fixed, with the path; the reason that follows differs from
            // case to case.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Ungültige Berichtsdatei „%1“: ").arg(path)))
                << e.Message().toStdString();
        }
        ASSERT_EQ(list.PageCount(), 2);
        // The held report is plain, so a rejected compressed file must not leave its flag behind
        // in the list.
        EXPECT_FALSE(list.Compression());
        ASSERT_TRUE(list.GetPage(2));
        // Reading the page again shows that the list still has its old data, not merely its old
        // page count.
        EXPECT_EQ(list.GetPage(2)->SaveToBytes(), heldPage2);
    }
}
