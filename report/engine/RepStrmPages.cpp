// The page list: page records behind the report file header, written by the report thread and read by the
// window thread. Records are trusted only after their links and sizes have been checked against the stream,
// because a report file may come from anywhere.
#include "platform/rtl/DateTime.h"
#include "report/engine/RepCompress.h"
#include "report/engine/RepError.h"
#include "report/engine/RepPageList.h"
#include "report/engine/RepStrm.h"
#include "report/engine/SaveFileStream.h"

#include <cstring>

namespace {

constexpr Word FileMagic = 3;
constexpr Word FileVersion = 305;
constexpr Integer RecordHeadSize = 8; // page number and next offset
constexpr Integer BackLinkSize = 4;
constexpr Integer MinimumRecordSize = RecordHeadSize + BackLinkSize;

void PutInt32(QByteArray &bytes, qsizetype at, Integer value)
{
    const auto v = quint32(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((v >> (8 * i)) & 0xFF);
}

Integer GetInt32(const char *bytes)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(Byte(bytes[i])) << (8 * i);
    return Integer(v);
}

Integer ReadInt32(TStream &stream)
{
    char bytes[4];
    stream.ReadBuffer(bytes, 4);
    return GetInt32(bytes);
}

} // namespace

void TRepPageList::Damaged(const QString &What) const
{
    // The user may have several report files: the message says which one is damaged.
    if (FFileName.isEmpty())
        throw ERepError(QStringLiteral("Ungültige Berichtsdatei: %1").arg(What));
    throw ERepError(QStringLiteral("Ungültige Berichtsdatei „%1“: %2").arg(FFileName, What));
}

TRepPageList::TRepPageList() = default;

TRepPageList::~TRepPageList() = default;

void TRepPageList::SetStream(std::unique_ptr<TRepStream> Stream)
{
    std::lock_guard guard(FLock);
    FStream = std::move(Stream);
}

std::unique_ptr<TRepStream> TRepPageList::ReleaseStream()
{
    std::lock_guard guard(FLock);
    return std::move(FStream);
}

void TRepPageList::WriteFileHeader()
{
    std::lock_guard guard(FLock);
    WriteHeader(FPageCount.load());
}

void TRepPageList::WriteHeader(Integer Count)
{
    QByteArray header(RepFileHeaderSize, '\0');
    header[0] = char(FileMagic & 0xFF);
    header[1] = char(FileMagic >> 8);
    header[2] = char(FileVersion & 0xFF);
    header[3] = char(FileVersion >> 8);
    PutInt32(header, 8, Count);
    const double written = Now();
    std::memcpy(header.data() + 12, &written, sizeof written); // little-endian IEEE double on this platform
    header[21] = char(FCompression ? 1 : 0);
    FStream->SetPosition(0);
    FStream->WriteBytes(header);
}

void TRepPageList::ReadFileHeader()
{
    std::lock_guard guard(FLock);
    const Int64 size = FStream->Size();
    if (size < RepFileHeaderSize)
        Damaged(QStringLiteral("der Dateikopf ist unvollständig"));
    FStream->SetPosition(0);
    const QByteArray header = FStream->ReadBytes(RepFileHeaderSize);
    const auto word = [&](int at) { return Word(Byte(header[at]) | Byte(header[at + 1]) << 8); };
    if (word(0) != FileMagic || word(2) != FileVersion)
        Damaged(QStringLiteral("keine Berichtsdatei"));
    const Integer count = GetInt32(header.constData() + 8);
    // Every page needs at least its record head and back link.
    if (count < 0 || Int64(count) > (size - RepFileHeaderSize) / MinimumRecordSize)
        Damaged(QStringLiteral("die Seitenzahl %1 passt nicht zur Datei").arg(count));
    if (Byte(header[21]) > 1)
        Damaged(QStringLiteral("unbekannte Komprimierung %1").arg(Byte(header[21])));
    FCompression = header[21] == 1;
    FPageCount = count;
}

void TRepPageList::AddPage(const TMetafile &Metafile)
{
    std::lock_guard guard(FLock);
    const Integer pageNumber = FPageCount.load() + 1;
    QByteArray payload;
    if (FCompression) {
        const QByteArray bytes = Metafile.SaveToBytes();
        TMemoryStream code;
        {
            TRepCompress compressor(&code, TRepCompress::cmCompress);
            for (const char c : bytes)
                compressor.Compress(Byte(c));
            compressor.Flush();
        }
        payload.resize(4);
        PutInt32(payload, 0, Integer(bytes.size()));
        payload += code.Bytes();
    } else {
        payload = Metafile.SaveToBytes();
    }
    if (pageNumber == 1)
        WriteHeader(pageNumber);
    // One write per record: the next offset is known once the payload is.
    const Int64 start = FStream->Seek(0, soFromEnd);
    const Int64 end = start + RecordHeadSize + payload.size() + BackLinkSize;
    if (end > 0x7FFFFFFF)
        throw ERepError(QStringLiteral("Der Bericht ist zu groß"));
    QByteArray record(RecordHeadSize, '\0');
    PutInt32(record, 0, pageNumber);
    PutInt32(record, 4, Integer(end));
    record += payload;
    record.resize(record.size() + BackLinkSize);
    PutInt32(record, record.size() - BackLinkSize, Integer(start));
    FStream->WriteBytes(record);
    // Only a complete record is counted, so a reader that sees the new count finds it whole.
    FPageCount = pageNumber;
}

void TRepPageList::Finish()
{
    std::lock_guard guard(FLock);
    if (FStream)
        WriteFileHeader();
}

TRepPageList::TRecord TRepPageList::ReadRecordAt(Int64 Start)
{
    const Int64 size = FStream->Size();
    if (Start < RepFileHeaderSize || Start > size - MinimumRecordSize)
        Damaged(QStringLiteral("ein Seiteneintrag liegt außerhalb der Datei"));
    TRecord record;
    record.Start = Start;
    FStream->SetPosition(Start);
    record.PageNumber = ReadInt32(*FStream);
    record.Next = ReadInt32(*FStream);
    if (record.PageNumber < 1 || record.PageNumber > FPageCount.load())
        Damaged(QStringLiteral("Seitennummer %1 außerhalb des gültigen Bereichs").arg(record.PageNumber));
    if (record.Next < Start + MinimumRecordSize || record.Next > size)
        Damaged(QStringLiteral("der Verweis von Seite %1 zeigt außerhalb der Datei").arg(record.PageNumber));
    FStream->SetPosition(record.Next - BackLinkSize);
    if (ReadInt32(*FStream) != Start)
        Damaged(QStringLiteral("der Rückverweis von Seite %1 ist falsch").arg(record.PageNumber));
    return record;
}

TRepPageList::TRecord TRepPageList::SeekToFirst()
{
    const TRecord record = ReadRecordAt(RepFileHeaderSize);
    if (record.PageNumber != 1)
        Damaged(QStringLiteral("der erste Eintrag ist nicht Seite 1"));
    return record;
}

TRepPageList::TRecord TRepPageList::SeekToLast()
{
    const Int64 size = FStream->Size();
    if (size < RepFileHeaderSize + MinimumRecordSize)
        Damaged(QStringLiteral("kein Seiteneintrag"));
    FStream->SetPosition(size - BackLinkSize);
    const TRecord record = ReadRecordAt(ReadInt32(*FStream));
    if (record.PageNumber != FPageCount.load() || record.Next != size)
        Damaged(QStringLiteral("der letzte Eintrag ist nicht Seite %1").arg(FPageCount.load()));
    return record;
}

TRepPageList::TRecord TRepPageList::SeekToPage(Integer PageNumber)
{
    if (PageNumber == 1)
        return SeekToFirst();
    if (PageNumber == FPageCount.load())
        return SeekToLast();
    // Walk from where the previous read stopped: pages read in order cost no walking.
    const Int64 here = FStream->Position();
    TRecord record = here >= FStream->Size() || here < RepFileHeaderSize ? SeekToLast() : ReadRecordAt(here);
    // Neighbouring records carry neighbouring numbers, so each step comes closer and a loop is impossible.
    while (record.PageNumber > PageNumber) {
        FStream->SetPosition(record.Start - BackLinkSize);
        const TRecord previous = ReadRecordAt(ReadInt32(*FStream));
        if (previous.PageNumber != record.PageNumber - 1 || previous.Next != record.Start)
            Damaged(QStringLiteral("die Seitenkette bricht vor Seite %1 ab").arg(record.PageNumber));
        record = previous;
    }
    while (record.PageNumber < PageNumber) {
        const TRecord next = ReadRecordAt(record.Next);
        if (next.PageNumber != record.PageNumber + 1)
            Damaged(QStringLiteral("die Seitenkette bricht nach Seite %1 ab").arg(record.PageNumber));
        record = next;
    }
    return record;
}

std::unique_ptr<TMetafile> TRepPageList::ReadPayload(const TRecord &Record)
{
    const Int64 length = Record.Next - BackLinkSize - (Record.Start + RecordHeadSize);
    FStream->SetPosition(Record.Start + RecordHeadSize);
    QByteArray bytes = FStream->ReadBytes(Integer(length));
    if (FCompression) {
        if (length < 4)
            Damaged(QStringLiteral("Seite %1 hat keine Länge").arg(Record.PageNumber));
        const Integer count = GetInt32(bytes.constData());
        // A symbol takes at least one bit, so the code bounds the count before anything is allocated.
        if (count < 0 || Int64(count) > (length - 4) * 8 || Cardinal(count) > emf::MaxFileSize)
            Damaged(QStringLiteral("Seite %1 gibt %2 Bytes an").arg(Record.PageNumber).arg(count));
        TMemoryStream code;
        code.WriteBuffer(bytes.constData() + 4, Integer(length - 4));
        code.SetPosition(0);
        QByteArray expanded(count, Qt::Uninitialized);
        TRepCompress expander(&code, TRepCompress::cmExpand);
        try {
            for (Integer i = 0; i < count; ++i)
                expanded[i] = char(expander.Expand());
        } catch (const ERepError &) {
            Damaged(QStringLiteral("die Daten von Seite %1 enden zu früh").arg(Record.PageNumber));
        }
        if (code.Position() != code.Size())
            Damaged(QStringLiteral("Seite %1 hat Bytes hinter ihren Daten").arg(Record.PageNumber));
        bytes = expanded;
    }
    auto metafile = std::make_unique<TMetafile>();
    try {
        metafile->LoadFromBytes(bytes);
    } catch (const EInvalidGraphic &e) {
        Damaged(QStringLiteral("Seite %1: %2").arg(Record.PageNumber).arg(e.Message()));
    }
    FStream->SetPosition(Record.Next);
    return metafile;
}

std::unique_ptr<TMetafile> TRepPageList::GetPage(Integer PageNumber)
{
    // The count is checked before the lock: AddPage counts a page only once its record is complete.
    if (PageNumber < 1 || PageNumber > FPageCount.load())
        return nullptr;
    std::lock_guard guard(FLock);
    if (!FStream)
        return nullptr;
    return ReadPayload(SeekToPage(PageNumber));
}

void TRepPageList::SaveToFile(const QString &FileName)
{
    std::lock_guard guard(FLock);
    TSaveFileStream target(FileName);
    FStream->SaveToStream(&target);
    target.Commit();
}

void TRepPageList::LoadFromFile(const QString &FileName)
{
    std::lock_guard guard(FLock);
    std::unique_ptr<TRepStream> previous = std::move(FStream);
    const bool previousCompression = FCompression;
    const Integer previousCount = FPageCount.load();
    QString previousName = std::move(FFileName);
    try {
        FFileName = FileName;
        FStream = TRepStream::CreateFromFile(FileName);
        ReadFileHeader();
        // Walk the whole chain once and decode every page as the preview will draw it: each page is then found by
        // links that are known to hold, and a page damaged behind the first refuses the file now, while the
        // caller still holds what it showed before, rather than when the user pages to it.
        if (FPageCount.load() > 0) {
            TRecord record = SeekToFirst();
            ReadPayload(record);
            for (Integer page = 2; page <= FPageCount.load(); ++page) {
                const TRecord next = ReadRecordAt(record.Next);
                if (next.PageNumber != page)
                    Damaged(QStringLiteral("die Seitenkette bricht nach Seite %1 ab").arg(record.PageNumber));
                record = next;
                ReadPayload(record);
            }
            if (record.Next != FStream->Size())
                Damaged(QStringLiteral("hinter der letzten Seite folgen weitere Bytes"));
        }
        FStream->SetPosition(RepFileHeaderSize);
    } catch (...) {
        FStream = std::move(previous);
        FCompression = previousCompression;
        FPageCount = previousCount;
        FFileName = std::move(previousName);
        throw;
    }
}
