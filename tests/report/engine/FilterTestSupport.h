// What the export-filter tests share: a filter driven as a report run drives it, two small pages of a cash book,
// fixed fonts, and the spreadsheet's records decoded as a reader sees them.
#pragma once

#include "platform/graphics/FontFamilies.h"
#include "platform/rtl/Windows1252.h"
#include "report/engine/RepExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace repfilters {

// One text as a printable hands it to the filter.
struct TItem
{
    Extended X, Y;
    const char *Text;
    TAlignment Alignment = taLeftJustify;
    TColor Color = clBlack;
    TFontStyles Style = {};
    const char *Font = "Arial";
};

using TPage = std::vector<TItem>;

// Drives a filter as a report run does: Start, the end of the not yet begun page 0, then every page.
inline void Drive(TRepExportFilter &Filter, const std::vector<TPage> &Pages, Integer FontSize = 10)
{
    TFont reportFont;
    reportFont.SetName(QStringLiteral("Arial"));
    reportFont.SetSize(FontSize);
    Filter.Start(2100, 2970, &reportFont);
    Filter.EndPage();
    for (const TPage &page : Pages) {
        Filter.NewPage();
        for (const TItem &item : page) {
            TFont font;
            font.SetName(QString::fromLatin1(item.Font));
            font.SetSize(10);
            font.SetColor(item.Color);
            font.SetStyle(item.Style);
            Filter.TextOut(item.X, item.Y, &font, clWhite, item.Alignment, QString::fromUtf8(item.Text));
        }
        Filter.EndPage();
    }
    Filter.Finish();
}

// A cash-book page and a second one: German numbers, a date, a quote, braces, a backslash, umlauts, "€" and
// characters the code page does not hold.
inline const std::vector<TPage> &TwoPages()
{
    static const std::vector<TPage> pages = {
        {
            {200, 300, "Kassenbuch März 2001", taLeftJustify, clBlack, {fsBold}},
            {200, 400, "Datum"},
            {600, 400, "Buchungstext"},
            {1500, 400, "Betrag", taRightJustify},
            {200, 450, "01.03.2001"},
            {600, 450, "Büro \"Schmidt\" {Miete}"},
            {1500, 450, "1.234,56", taRightJustify},
            {200, 500, "02.03.2001"},
            {600, 500, "Porto 5 €", taLeftJustify, clSilver, {fsItalic}, "Times New Roman"},
            {1500, 500, "-12,50", taRightJustify, clRed},
        },
        {
            {200, 300, "Seite 2"},
            {600, 450, "Übertrag C:\\Kasse"},
            {1500, 450, "1.000.000,00", taRightJustify},
            {200, 450, "Łódź", taLeftJustify, clBlack, {fsUnderline}, "Unbekannt"},
        },
    };
    return pages;
}

// The fonts a machine reports, fixed: each family once per character set, as the system gives them.
inline std::shared_ptr<IFontFamilyService> FixedFonts()
{
    return std::make_shared<TFixedFontFamilies>(std::vector<TFontFamily>{
        {QStringLiteral("Times New Roman"), 0x12},
        {QStringLiteral("Times New Roman"), 0x12},
        {QStringLiteral("Arial"), 0x22},
        {QStringLiteral("Courier New"), 0x31},
        {QStringLiteral("arial"), 0x22},
    });
}

struct RepFilters : ::testing::Test
{
    QTemporaryDir Dir;
    std::shared_ptr<IFontFamilyService> PreviousFonts = InstallFontFamilies(FixedFonts());
    ~RepFilters() override { InstallFontFamilies(PreviousFonts); }

    QString Path(const QString &Name) const { return Dir.filePath(Name); }

    template <class T> QByteArray Export(const std::vector<TPage> &Pages, Integer FontSize = 10)
    {
        const QString name = Path(QStringLiteral("export"));
        T filter(name);
        Drive(filter, Pages, FontSize);
        EXPECT_FALSE(filter.Active());
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

// ---- Spreadsheet records ----

struct TBiffRecord
{
    Word Code = 0;
    QByteArray Data;
    Word U16(int At) const { return qFromLittleEndian<quint16>(Data.constData() + At); }
};

// Splits the file into records and checks that they fill it exactly.
inline std::vector<TBiffRecord> DecodeBiff(const QByteArray &Bytes)
{
    std::vector<TBiffRecord> records;
    qsizetype at = 0;
    while (at + 4 <= Bytes.size()) {
        const Word code = qFromLittleEndian<quint16>(Bytes.constData() + at);
        const Word length = qFromLittleEndian<quint16>(Bytes.constData() + at + 2);
        EXPECT_LE(at + 4 + length, Bytes.size()) << "record " << code << " runs past the end";
        records.push_back({code, Bytes.mid(at + 4, length)});
        at += 4 + length;
    }
    EXPECT_EQ(at, Bytes.size());
    return records;
}

// The cells as a reader sees them: "row,col=N:value" or "row,col=L:text".
inline QStringList BiffCells(const std::vector<TBiffRecord> &Records)
{
    QStringList cells;
    for (const TBiffRecord &r : Records) {
        const QString at = QStringLiteral("%1,%2=").arg(r.U16(0)).arg(r.U16(2));
        if (r.Code == 0x0003) {
            EXPECT_EQ(r.Data.size(), 15);
            EXPECT_EQ(r.Data.mid(4, 3), QByteArray(3, '\0'));
            double value;
            std::memcpy(&value, r.Data.constData() + 7, 8);
            cells << at + QStringLiteral("N:") + QString::number(value, 'g', 15);
        } else if (r.Code == 0x0004) {
            const int length = Byte(r.Data[7]);
            EXPECT_EQ(r.Data.size(), 8 + length);
            cells << at + QStringLiteral("L:") + DecodeWindows1252(r.Data.mid(8, length));
        }
    }
    return cells;
}

} // namespace repfilters
