// The enhanced-metafile bytes: what the writer produces reads back record for record, and damaged files
// (truncated, oversized, looping, inconsistent) are rejected with EInvalidGraphic instead of being trusted.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>

#include "platform/graphics/EmfDecoder.h"

// Inside the decoder's namespace rather than under a using-directive: its record constants would otherwise
// meet the canvas's constants of the same names in the sources compiled with this one.
namespace emf {

namespace {

// Records, in order: 0 header, 1 CREATEPEN, 2 SELECTOBJECT, 3 SAVEDC, 4 POLYLINE16, 5 RESTOREDC,
// 6 EXTTEXTOUTW, 7 STRETCHDIBITS, 8 DELETEOBJECT, 9 EOF.
QByteArray SampleFile()
{
    // Other tests address these records by position, for example at(4) for the polyline and
    // Record(7) for the bitmap. Inserting or reordering calls here means adjusting those indexes,
    // the expected listing and the byte counts in the rejection messages.
    TEmfWriter w;
    w.SetFrame({0, 0, 1000, 500});
    // Handle 0 of an enhanced metafile stands for the file itself, so the first pen gets handle 1
    // and the header counts 2 handles. The colour has red in its low byte, so 0x0000FF is red.
    const Cardinal pen = w.CreatePen(PS_SOLID, 1, 0x0000FF);
    w.SelectObject(pen);
    w.SaveDC();
    // The points span (1,2) to (30,6). Joined with the text's bounds (3,4)-(35,15) they give the
    // header's (1,2)-(35,15); the bitmap at (10,10)-(16,14) lies inside and adds nothing.
    w.Poly(EMR_POLYLINE16, {{1, 2}, {30, 4}, {5, 6}});
    w.RestoreDC(-1);
    TEmfTextOut text;
    text.Reference = {3, 4};
    text.Text = QStringLiteral("Kasse");
    // One advance per character. They add up to 33, so text starting at x = 3 covers 3 to 35,
    // which is the right edge given in the bounds.
    text.Dx = {7, 7, 7, 6, 6};
    text.Bounds = {3, 4, 35, 15};
    w.ExtTextOut(text);
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(0, 0, 255));
    image.setPixel(0, 1, qRgb(0, 0, 0));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    // Three different channel values make a swap of red and blue visible, which white or black
    // pixels would hide.
    image.setPixel(2, 1, qRgb(10, 20, 30));
    w.StretchDIBits({10, 10, 16, 14}, image, {0, 0, 3, 2}, emf::SRCCOPY);
    w.DeleteObject(pen);
    return w.Finish();
}

// Overwrites four bytes in little-endian order, whatever the machine's own order: 0x12345678 is
// stored as 78 56 34 12. The array must already reach offset + 4.
void Put32(QByteArray &bytes, Cardinal offset, Cardinal value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// The inverse of Put32: starts at the highest byte and shifts down to the lowest. The cast to Byte
// matters where char is signed, since a byte such as 0xF0 would otherwise be sign-extended and set
// all the higher bits.
Cardinal Get32(const QByteArray &bytes, Cardinal offset)
{
    Cardinal v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | Byte(bytes[offset + i]);
    return v;
}

// Turns the outcome of parsing into a string: the exception's message, or a marker when the file
// was accepted. Only EInvalidGraphic is caught, so a different exception escapes and fails the
// test.
QString RejectionOf(const QByteArray &bytes)
{
    try {
        TEmfDocument::Parse(bytes);
    } catch (const EInvalidGraphic &e) {
        return e.Message();
    }
    return QStringLiteral("<accepted>");
}

} // namespace

TEST(EmfReader, DecodesWhatTheWriterWrote)
{
    const QStringList expected = {
        QStringLiteral("HEADER bounds=(1,2)-(35,15) frame=(0,0)-(1000,500) device=1920x1440px 508x381mm records=10 "
                       "handles=2"),
        QStringLiteral("CREATEPEN #1 style=$0 width=1 color=$000000FF"),
        QStringLiteral("SELECTOBJECT #1"),
        QStringLiteral("SAVEDC"),
        QStringLiteral("POLYLINE16 (1,2) (30,4) (5,6)"),
        QStringLiteral("RESTOREDC -1"),
        QStringLiteral("EXTTEXTOUTW (3,4) opt=0 \"Kasse\" dx=[7,7,7,6,6]"),
        QStringLiteral("STRETCHDIBITS (10,10)-(16,14) rop=$00CC0020 src=(0,0)-(3,2) bitmap=3x2 sha1=%1"),
        QStringLiteral("DELETEOBJECT #1"),
        QStringLiteral("EOF"),
    };
    const QByteArray bytes = SampleFile();
    const TEmfDocument doc = TEmfDocument::Parse(bytes);
    QStringList decoded = DecodeEmf(doc);
    // Must stop the test on a mismatch, because the next statement indexes entry 7 directly.
    ASSERT_EQ(decoded.size(), expected.size());
    // The checksum is compared through the pixels below; mask it here.
    decoded[7] = decoded[7].left(decoded[7].indexOf(QStringLiteral("sha1=")) + 5) + QStringLiteral("%1");
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(decoded[i].toStdString(), expected[i].toStdString());

    EXPECT_EQ(doc.Header().Bytes, Cardinal(bytes.size()));
    const TEmfBitmapRecord bitmap = ReadBitmap(doc.Record(7));
    EXPECT_EQ(bitmap.Image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap.Image.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(bitmap.Image.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.Image.pixel(2, 1), qRgb(10, 20, 30));
}

TEST(EmfReader, ReadsTheBitmapDepthsOfOtherWriters)
{
    // A 3 x 2 picture as 1, 8 and 24 bits per pixel, bottom-up and top-down; rows padded to 4 bytes.
    struct Case
    {
        const char *name;
        Word bitCount;
        // A positive height stores the bottom row first, a negative one the top row first.
        Integer height;
        // Colours have red in the low byte, so 0x0000FF is red; the table entries built below
        // reverse that order.
        std::vector<Cardinal> colours;
        std::vector<Byte> bits;
    };
    const Case cases[] = {
        {"one bit, bottom-up: lower row first", 1, 2, {0x000000, 0xFFFFFF}, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}},
        {"eight bits with a colour table", 8, 2, {0x0000FF, 0x00FF00, 0xFF0000}, {0, 1, 2, 0, 2, 1, 0, 0}},
        {"24 bits top-down", 24, -2, {}, {255, 255, 255, 0,   0,   0,   255, 255, 255, 0, 0, 0,
                                          0,   0,   0,   255, 255, 255, 0,   0,   0,   0, 0, 0}},
    };
    // Indexed by case, then y, then x, with y = 0 as the picture's top row however the bits are
    // stored. In the one-bit case the first stored byte 10100000 gives white, black, white, and
    // this appears here as row 1.
    const QRgb expected[3][2][3] = {
        {{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)},
         {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255)}},
        {{qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 0, 0)}, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}},
        {{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 255)},
         {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)}},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed part of the record takes 80 bytes; the bitmap header with its colour table
        // follows, then the bits. Fields not set below stay zero, among them the source and
        // destination origins.
        QByteArray record(80, '\0');
        Put32(record, 0, EMR_STRETCHDIBITS);
        Put32(record, 40, 3); // cxSrc
        Put32(record, 44, 2); // cySrc
        // A 40 byte header plus 4 bytes per colour: 48 for one bit, 52 for eight bits and 40 for
        // 24 bits, which has no table. The bits therefore start at 128, 132 and 120.
        const Cardinal bmiSize = 40 + 4 * Cardinal(c.colours.size());
        Put32(record, 48, 80);
        Put32(record, 52, bmiSize);
        Put32(record, 56, 80 + bmiSize);
        Put32(record, 60, Cardinal(c.bits.size()));
        Put32(record, 68, emf::SRCCOPY);
        Put32(record, 72, 3);
        Put32(record, 76, 2);
        QByteArray bmi(40, '\0');
        Put32(bmi, 0, 40);
        Put32(bmi, 4, 3);
        Put32(bmi, 8, Cardinal(c.height));
        // Planes and bit count are 16-bit fields. Their values are below 256, so setting the low
        // byte is enough in the zeroed header.
        bmi[12] = 1;
        bmi[14] = char(c.bitCount);
        Put32(bmi, 32, Cardinal(c.colours.size()));
        for (Cardinal colour : c.colours) {
            QByteArray entry(4, '\0');
            // Colour table entries are blue, green, red, reserved.
            entry[0] = char((colour >> 16) & 0xFF);
            entry[1] = char((colour >> 8) & 0xFF);
            entry[2] = char(colour & 0xFF);
            bmi.append(entry);
        }
        record.append(bmi);
        record.append(reinterpret_cast<const char *>(c.bits.data()), qsizetype(c.bits.size()));
        while (record.size() % 4)
            record.append('\0');
        // The record's own size can only be filled in now that header, colours, bits and padding
        // are appended.
        Put32(record, 4, Cardinal(record.size()));
        // The record is viewed on its own, without a surrounding file, so neither a file header
        // nor an end record is needed.
        const TEmfBitmapRecord b =
            ReadBitmap(RecordView(record.constData(), Cardinal(record.size()), EMR_STRETCHDIBITS));
        // The height of -2 must come back as 2: the sign only tells the row order.
        ASSERT_EQ(b.Image.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(b.Image.pixel(x, y), expected[index][y][x]) << x << "," << y;
        ++index;
    }
}

TEST(EmfReader, ABitmapReachingPastThe32BitRangeEndsAtItsEdge)
{
    // A pattern fill 256 units wide that starts just before the largest coordinate: its far edge is pinned to that
    // coordinate rather than wrapping round to the far negative side.
    QByteArray record(100, '\0');
    Put32(record, 0, EMR_BITBLT);
    Put32(record, 4, 100);
    // Adding the width 0x100 gives 0x800000F0, which is beyond the largest signed value
    // 0x7FFFFFFF.
    Put32(record, 24, 0x7FFFFFF0u); // destination x
    Put32(record, 28, Cardinal(-20));
    Put32(record, 32, 0x100);       // width
    // Read as signed this is -2147483648, and from y = -20 the edge would fall below the 32-bit
    // range. The expected bottom is -0x7FFFFFFF, one above the lowest number.
    Put32(record, 36, 0x80000000u); // height: the lowest 32-bit number
    Put32(record, 40, emf::PATCOPY);
    const TEmfBitmapRecord b = ReadBitmap(RecordView(record.constData(), 100, EMR_BITBLT));
    EXPECT_EQ(b.Dest, (TRect{0x7FFFFFF0, -20, 0x7FFFFFFF, -0x7FFFFFFF}));
}

TEST(EmfReader, RejectsDamagedFiles)
{
    const QByteArray good = SampleFile();
    const TEmfDocument doc = TEmfDocument::Parse(good);
    // Byte offset of a record in the undamaged file. It also holds for the damaged bytes, since
    // each case starts from a copy with the same layout.
    auto at = [&doc](size_t record) { return doc.Records()[record].Offset; };
    struct Case
    {
        const char *name;
        std::function<void(QByteArray &)> damage;
        const char *message;
    };
    // Offsets count from the file's start or from at(n), the start of a record. In the header, 40
    // is the signature, 48 the byte count and 52 the record count. Each message is a fragment that
    // must occur in the rejection, so a case also proves which check fired. For example, the
    // sample has 492 bytes, and chopping 4 leaves 488. Setting the advances' offset to 4 before
    // the record's end leaves room for one of the five.
    const Case cases[] = {
        {"empty", [](QByteArray &b) { b.clear(); }, "abgeschnitten"},
        {"cut inside the header", [](QByteArray &b) { b.truncate(60); }, "abgeschnitten"},
        {"cut inside the end record", [](QByteArray &b) { b.chop(4); }, "abgeschnitten: 488 von 492 Bytes"},
        {"header claims more bytes than there are", [](QByteArray &b) { Put32(b, 48, Get32(b, 48) + 8); },
         "abgeschnitten: 492 von 500 Bytes"},
        {"bytes beyond the declared end", [](QByteArray &b) { b.append(QByteArray(8, '\0')); },
         "hat 8 Bytes hinter ihrem Ende"},
        {"a record of size zero would never advance", [&](QByteArray &b) { Put32(b, at(4) + 4, 0); },
         "Eintragsgröße 0 der Metadatei ist ungültig"},
        {"a record size that is not a multiple of four", [&](QByteArray &b) { Put32(b, at(4) + 4, 30); },
         "Eintragsgröße 30 der Metadatei ist ungültig"},
        {"a record running past the end", [&](QByteArray &b) { Put32(b, at(4) + 4, 0x7FFFFFF0); },
         "von 2147483632 Bytes reicht über ihr Ende hinaus"},
        {"header counts fewer records", [](QByteArray &b) { Put32(b, 52, 9); }, "mehr Einträge, als ihr Kopf zählt"},
        {"header counts more records", [](QByteArray &b) { Put32(b, 52, 11); },
         "enthält 10 Einträge, ihr Kopf zählt 11"},
        {"end record replaced by a comment", [&](QByteArray &b) { Put32(b, at(9), EMR_GDICOMMENT); },
         "fehlt der Endeintrag"},
        {"a second header", [&](QByteArray &b) { Put32(b, at(3), EMR_HEADER); }, "einen zweiten Kopf"},
        {"more points than the record holds", [&](QByteArray &b) { Put32(b, at(4) + 24, 1000); },
         "Punktanzahl 1000 der Metadatei übersteigt"},
        {"text longer than its record", [&](QByteArray &b) { Put32(b, at(6) + 44, 100000); },
         "Text der Metadatei liegt außerhalb"},
        {"advances beyond the record", [&](QByteArray &b) { Put32(b, at(6) + 72, Get32(b, at(6) + 4) - 4); },
         "Zeichenabstände der Metadatei liegen außerhalb"},
        {"selects an object that was never created", [&](QByteArray &b) { Put32(b, at(2) + 8, 5); },
         "das nicht vorhandene Objekt 5"},
        {"creates an object beyond the handle count", [&](QByteArray &b) { Put32(b, at(1) + 8, 7); },
         "Objekt-Handle 7 der Metadatei liegt außerhalb"},
        {"restores a state it never saved", [&](QByteArray &b) { Put32(b, at(5) + 8, Cardinal(-2)); },
         "nie gespeichert"},
        {"bitmap wider than its bits", [&](QByteArray &b) { Put32(b, at(7) + 80 + 4, 100); },
         "Bitmap der Metadatei: Die Bildpunkte des Bitmaps sind abgeschnitten"},
        {"bitmap of ten billion pixels",
         [&](QByteArray &b) {
             // Each side fits easily in 32 bits, but their product of 10,000,000,000 does not: in
             // 32-bit arithmetic it would wrap to 1,410,065,408. The expected message names the
             // size, not missing bits.
             Put32(b, at(7) + 80 + 4, 100000);
             Put32(b, at(7) + 80 + 8, 100000);
         },
         "Bitmapgröße 100000 x 100000 wird nicht angenommen"},
        {"bitmap header beyond its record", [&](QByteArray &b) { Put32(b, at(7) + 48, 0xFFFFFFF0); },
         "Ein Bitmap der Metadatei liegt außerhalb seines Eintrags"},
        {"one-bit bitmap whose colour table is shorter than its pixels need",
         [&](QByteArray &b) {
             Put32(b, at(7) + 52, 44);                 // header and one colour entry, which the bits share
             // Planes in the low word and bit count in the high word share these four bytes.
             Put32(b, at(7) + 80 + 12, 1 | (1 << 16)); // one plane, one bit per pixel
             Put32(b, at(7) + 80 + 32, 1);             // one colour used
             // The bits start at 80 + 40 = 120. A table with one entry has only index 0, so the
             // set bits name a colour that does not exist.
             b[at(7) + 120] = char(0xFF);              // yet every pixel of the first row names colour 1
         },
         "Farbindex 1 liegt außerhalb der Farbtabelle des Bitmaps (Größe 1)"},
        {"not an enhanced metafile", [](QByteArray &b) { Put32(b, 40, 0x12345678); }, "Keine erweiterte Metadatei"},
        {"reference device without a size", [](QByteArray &b) { Put32(b, 72, 0); },
         "Referenzgerät der Metadatei ist ungültig"},
        // The picture's size is right minus left: these would overflow 32 bits when the picture is measured.
        {"frame from the lowest 32-bit number", [](QByteArray &b) { Put32(b, 24, 0x80000000u); },
         "Rahmen oder Umriss der Metadatei sind zu groß"},
        {"frame reaching the highest from below zero",
         [](QByteArray &b) {
             // These are the frame's top and bottom, so here the height is too large: 0x7FFFFFFF
             // minus -1 is 2147483648, one more than a signed 32-bit number holds.
             Put32(b, 28, Cardinal(-1));
             Put32(b, 36, 0x7FFFFFFFu);
         },
         "Rahmen oder Umriss der Metadatei sind zu groß"},
        {"empty frame over bounds as wide as 32 bits go",
         [](QByteArray &b) {
             // With left and right both 0 the frame has no width, so the size has to come from the
             // bounds. Bounds include their last pixel, so 0 to 0x7FFFFFFF is 2147483648 wide.
             Put32(b, 24, 0);
             Put32(b, 32, 0);
             Put32(b, 8, 0);
             Put32(b, 16, 0x7FFFFFFFu);
         },
         "Rahmen oder Umriss der Metadatei sind zu groß"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one damage from carrying over into the next.
        QByteArray bytes = good;
        c.damage(bytes);
        // The fragments contain umlauts, so they are decoded as UTF-8. If a file is accepted, the
        // marker contains none of them and the case fails.
        EXPECT_TRUE(RejectionOf(bytes).contains(QString::fromUtf8(c.message))) << RejectionOf(bytes).toStdString();
    }
}

TEST(EmfReader, RejectsEveryTruncation)
{
    const QByteArray good = SampleFile();
    // Covers the lengths from 0 to one byte short of the whole file, including cuts that fall
    // exactly between two records.
    for (qsizetype length = 0; length < good.size(); ++length)
        EXPECT_NE(RejectionOf(good.left(length)), QStringLiteral("<accepted>")) << length;
}

TEST(EmfReader, BoundsTheNestingOfSavedStates)
{
    // The states are never restored, so the accepted case also shows that a file may end with
    // saved states still open.
    auto nested = [](Cardinal depth) {
        TEmfWriter w;
        for (Cardinal i = 0; i < depth; ++i)
            w.SaveDC();
        return w.Finish();
    };
    // The limit itself is still allowed and one level more is refused, which pins the comparison
    // in the parser from both sides.
    EXPECT_EQ(RejectionOf(nested(MaxSaveDepth)), QStringLiteral("<accepted>"));
    EXPECT_TRUE(RejectionOf(nested(MaxSaveDepth + 1)).contains(QStringLiteral("zu tief")));
}

} // namespace emf
