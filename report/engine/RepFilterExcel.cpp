// The page grid as worksheet records of the spreadsheet's binary interchange format: a beginning, the sheet's size,
// one number or label record per filled cell, an end. All numbers little-endian.
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "report/engine/RepAbstractExportFilter.h"
#include "report/engine/RepError.h"
#include "report/engine/RepExportReport.h"
#include "report/engine/RepXLSFilter.h"

#include <QtEndian>

#include <cstring>

namespace {

enum : Word {
    BiffInteger = 0x0002,
    BiffNumber = 0x0003,
    BiffLabel = 0x0004,
    BiffEof = 0x000A,
    BiffDimensions = 0x0200,
    BiffBof = 0x0809
};

class TRecord
{
public:
    TRecord(Word Code) { Add16(Code), Add16(0); }
    TRecord &Add8(Byte Value)
    {
        FBytes += char(Value);
        return *this;
    }
    TRecord &Add16(Word Value)
    {
        Append(qToLittleEndian(Value));
        return *this;
    }
    TRecord &Add32(qint32 Value)
    {
        Append(qToLittleEndian(Value));
        return *this;
    }
    TRecord &AddDouble(double Value)
    {
        quint64 bits;
        std::memcpy(&bits, &Value, sizeof bits);
        Append(qToLittleEndian(bits));
        return *this;
    }
    TRecord &AddBytes(const QByteArray &Bytes)
    {
        FBytes += Bytes;
        return *this;
    }
    // The record with its data length filled in.
    QByteArray Bytes() const
    {
        QByteArray bytes = FBytes;
        qToLittleEndian(Word(bytes.size() - 4), bytes.data() + 2);
        return bytes;
    }

private:
    template <class T> void Append(T Value) { FBytes.append(reinterpret_cast<const char *>(&Value), sizeof Value); }
    QByteArray FBytes;
};

TRecord Dimensions(Integer Rows, Integer Columns)
{
    TRecord record(BiffDimensions);
    record.Add16(0).Add16(Word(Rows)).Add16(0).Add16(Word(Columns)).Add16(0);
    return record;
}

} // namespace

void TRepXLSFilter::CreateFile(const QString &FileName)
{
    TRepAbstractExportFilter::CreateFile(FileName);
    FFirstRow = 0;
    FSheetColumns = 0;
    OutStream()->WriteBytes(TRecord(BiffBof).Add16(0).Add16(0x0010).Add16(0).Bytes());
    // The sheet's size is known only at the end: CloseFile writes it over this one.
    FDimensionsAt = OutStream()->Position();
    OutStream()->WriteBytes(Dimensions(0, 0).Bytes());
}

void TRepXLSFilter::CloseFile()
{
    if (TStream *out = OutStream()) {
        out->WriteBytes(TRecord(BiffEof).Bytes());
        const Int64 end = out->Position();
        out->SetPosition(FDimensionsAt);
        out->WriteBytes(Dimensions(FFirstRow, FSheetColumns).Bytes());
        out->SetPosition(end);
    }
    TRepAbstractExportFilter::CloseFile();
}

void TRepXLSFilter::StorePage()
{
    // Every page's rows follow the previous page's; numbered from 0 on each page they would overwrite them.
    if (FFirstRow + RowCount() > MaxRows)
        throw ERepError(QStringLiteral("Der Bericht hat mehr Zeilen, als ein Tabellenblatt aufnehmen kann (%1).").arg(MaxRows));
    if (ColCount() > MaxColumns)
        throw ERepError(QStringLiteral("Der Bericht hat mehr Spalten, als ein Tabellenblatt aufnehmen kann (%1).").arg(MaxColumns));
    const std::shared_ptr<IRepExportReport> report = RepExportReport();
    for (Integer r = 0; r < RowCount(); ++r) {
        if (report)
            report->Progress(Owner(), r * 100 / RowCount());
        for (Integer c = 0; c < ColCount(); ++c) {
            TFont *font = nullptr;
            QString text;
            GetText(font, text, r + 1, c + 1);
            if (text.isEmpty())
                continue;
            // A number only as the locale writes one: "01.03.2001" is a date, not 1032001.
            Extended value = 0;
            WriteCell(TryGroupedStrToFloat(text, value) ? ctNumber : ctLabel, FFirstRow + r, text, c);
        }
    }
    FFirstRow += RowCount();
    FSheetColumns = std::max(FSheetColumns, ColCount());
}

void TRepXLSFilter::WriteCell(TCellType CellType, Integer Row, const QString &Text, Integer Col)
{
    if (Row < 0 || Row >= MaxRows || Col < 0 || Col >= MaxColumns)
        throw ERepError(QStringLiteral("Die Zelle %1, %2 liegt außerhalb des Tabellenblatts.").arg(Row).arg(Col));
    TRecord record(CellType == ctInteger ? BiffInteger : CellType == ctNumber ? BiffNumber : BiffLabel);
    record.Add16(Word(Row)).Add16(Word(Col)).Add8(0).Add8(0).Add8(0);
    switch (CellType) {
    case ctInteger:
        record.Add32(StrToInt(Text));
        break;
    case ctNumber: {
        Extended value = 0;
        if (!TryGroupedStrToFloat(Text, value))
            value = StrToFloat(Text);
        record.AddDouble(double(value));
        break;
    }
    case ctLabel: {
        // The label's characters are the code page's bytes, one per character, at most 255.
        const QByteArray bytes = EncodeWindows1252(Text).left(255);
        record.Add8(Byte(bytes.size())).AddBytes(bytes);
        break;
    }
    }
    OutStream()->WriteBytes(record.Bytes());
}
