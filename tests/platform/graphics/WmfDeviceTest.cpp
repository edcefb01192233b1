// The Windows metafile of a picture: the test page played onto the older format's records, decoded here record by
// record (headers, sizes, objects, texts) and kept as golden bytes.
#include "platform/graphics/WmfDevice.h"

#include "platform/graphics/Metafile.h"
#include "platform/rtl/Windows1252.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct TWmfRecord
{
    Word Function = 0;
    std::vector<Word> Params;
    QByteArray Data; // the parameters as bytes
    SmallInt At(size_t i) const { return SmallInt(Params.at(i)); }
};

struct TWmf
{
    std::vector<Word> Placeable;
    std::vector<Word> Header;
    std::vector<TWmfRecord> Records;
};

Word U16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Checks the file's own sizes as a reader relies on them and splits it into records.
TWmf DecodeWmf(const QByteArray &bytes)
{
    TWmf wmf;
    EXPECT_GE(bytes.size(), 22 + 18);
    for (int i = 0; i < 11; ++i)
        wmf.Placeable.push_back(U16(bytes, 2 * i));
    for (int i = 0; i < 9; ++i)
        wmf.Header.push_back(U16(bytes, 22 + 2 * i));
    qsizetype at = 22 + 18;
    Cardinal largest = 0;
    while (at + 6 <= bytes.size()) {
        const Cardinal words = qFromLittleEndian<quint32>(bytes.constData() + at);
        EXPECT_GE(words, 3u);
        EXPECT_LE(at + 2 * qsizetype(words), bytes.size());
        TWmfRecord r;
        r.Function = U16(bytes, at + 4);
        r.Data = bytes.mid(at + 6, 2 * qsizetype(words) - 6);
        for (qsizetype i = 0; i + 1 < r.Data.size(); i += 2)
            r.Params.push_back(U16(r.Data, i));
        wmf.Records.push_back(r);
        largest = std::max(largest, words);
        at += 2 * qsizetype(words);
        if (r.Function == 0)
            break;
    }
    EXPECT_EQ(at, bytes.size()) << "records do not end with the file";
    EXPECT_EQ(wmf.Records.back().Function, 0) << "no end record";
    const Cardinal size = wmf.Header[3] | Cardinal(wmf.Header[4]) << 16;
    EXPECT_EQ(size, Cardinal(bytes.size() - 22) / 2);
    EXPECT_EQ(wmf.Header[6] | Cardinal(wmf.Header[7]) << 16, largest);
    return wmf;
}

QByteArray ReadFixture(const QString &name)
{
    QFile file(kbtest::FixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

TEST(WindowsMetafile, TheTestPageAsRecordsOfTheOlderFormat)
{
    TMetafile page;
    page.LoadFromBytes(ReadFixture(QStringLiteral("emf/page.emf")));
    const QByteArray bytes = WindowsMetafileBytes(page);
    const TWmf wmf = DecodeWmf(bytes);

    // Placeable header: key, the page in 0.1 mm at 254 units an inch, the checksum of the ten words before it.
    EXPECT_EQ(wmf.Placeable[0] | Cardinal(wmf.Placeable[1]) << 16, 0x9AC6CDD7u);
    EXPECT_EQ(wmf.Placeable[5], Word((page.MMWidth() + 5) / 10));
    EXPECT_EQ(wmf.Placeable[6], Word((page.MMHeight() + 5) / 10));
    EXPECT_EQ(wmf.Placeable[7], 254);
    Word checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= wmf.Placeable[size_t(i)];
    EXPECT_EQ(wmf.Placeable[10], checksum);
    EXPECT_EQ(wmf.Header[0], 1);
    EXPECT_EQ(wmf.Header[1], 9);
    EXPECT_EQ(wmf.Header[2], 0x0300);

    // Objects: each takes the lowest free index; selected and deleted only while it exists; never more at once
    // than the header says.
    std::set<Word> live;
    std::map<Word, int> counts;
    QStringList texts;
    for (const TWmfRecord &r : wmf.Records) {
        ++counts[r.Function];
        switch (r.Function) {
        case 0x02FA:
        case 0x02FB:
        case 0x02FC: {
            Word slot = 0;
            while (live.count(slot))
                ++slot;
            live.insert(slot);
            EXPECT_LT(slot, wmf.Header[5]);
            break;
        }
        case 0x012D:
            EXPECT_TRUE(live.count(r.Params.at(0))) << "selects object " << r.Params.at(0);
            break;
        case 0x01F0:
            EXPECT_EQ(live.erase(r.Params.at(0)), 1u) << "deletes object " << r.Params.at(0);
            break;
        case 0x0A32: {
            const int length = r.Params.at(2);
            const int options = r.Params.at(3);
            const qsizetype text = 8 + ((options & 6) ? 8 : 0);
            texts << DecodeWindows1252(r.Data.mid(text, length));
            // One advance per byte after the padded string.
            EXPECT_EQ(r.Data.size(), text + (length + 1) / 2 * 2 + 2 * length);
            break;
        }
        default:
            break;
        }
    }
    EXPECT_EQ(texts,
              QStringList({QStringLiteral("Kassenbuch"), QStringLiteral("1.234,56"), QStringLiteral("Übertrag")}));
    // Saved and restored clipping in pairs; the shapes of the page each once or more.
    EXPECT_EQ(counts[0x001E], counts[0x0127]);
    EXPECT_GE(counts[0x0416], 1);
    for (Word shape : {0x041B, 0x0418, 0x0324, 0x0F43, 0x061D})
        EXPECT_GE(counts[shape], 1) << std::hex << shape;

    kbtest::ExpectGoldenBytes(QStringLiteral("emf/page.wmf"), bytes);
    EXPECT_TRUE(WindowsMetafileBytes(TMetafile()).isEmpty());
}

} // namespace
