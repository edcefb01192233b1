// Table copies through the engine's online backup, their checks, and table files replaced by rename.
#include "platform/db/TableCopy.h"

#include "platform/db/Database.h"
#include "platform/db/DbValues.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUtf8StringView>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

sqlite3_vfs *FaultVfs();

// ---- The failure seam for the engine's writes ----
// Copies are written through a thin file system of our own over the engine's default one. It asks the layer's
// file seam before creating and before writing a file, so that a full disk or a failing medium can be shown
// in tests exactly where the engine meets it.

struct TFaultFile
{
    sqlite3_file Base;
    const char *Name;
    sqlite3_file *Real;
};

sqlite3_vfs *DefaultVfs()
{
    return static_cast<sqlite3_vfs *>(FaultVfs()->pAppData);
}

sqlite3_file *RealOf(sqlite3_file *file)
{
    return reinterpret_cast<TFaultFile *>(file)->Real;
}

int FaultClose(sqlite3_file *file)
{
    sqlite3_file *real = RealOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int FaultRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return RealOf(file)->pMethods->xRead(RealOf(file), buffer, amount, offset);
}
int FaultWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    auto *self = reinterpret_cast<TFaultFile *>(file);
    if (const int fault = InjectedFileFault(TFileOperation::Write, QString::fromUtf8(self->Name ? self->Name : "")))
        return fault == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    return self->Real->pMethods->xWrite(self->Real, buffer, amount, offset);
}
int FaultTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return RealOf(file)->pMethods->xTruncate(RealOf(file), size);
}
int FaultSync(sqlite3_file *file, int flags)
{
    return RealOf(file)->pMethods->xSync(RealOf(file), flags);
}
int FaultFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return RealOf(file)->pMethods->xFileSize(RealOf(file), size);
}
int FaultLock(sqlite3_file *file, int lock)
{
    return RealOf(file)->pMethods->xLock(RealOf(file), lock);
}
int FaultUnlock(sqlite3_file *file, int lock)
{
    return RealOf(file)->pMethods->xUnlock(RealOf(file), lock);
}
int FaultCheckReservedLock(sqlite3_file *file, int *result)
{
    return RealOf(file)->pMethods->xCheckReservedLock(RealOf(file), result);
}
int FaultFileControl(sqlite3_file *file, int op, void *arg)
{
    return RealOf(file)->pMethods->xFileControl(RealOf(file), op, arg);
}
int FaultSectorSize(sqlite3_file *file)
{
    return RealOf(file)->pMethods->xSectorSize(RealOf(file));
}
int FaultDeviceCharacteristics(sqlite3_file *file)
{
    return RealOf(file)->pMethods->xDeviceCharacteristics(RealOf(file));
}
int FaultShmMap(sqlite3_file *file, int page, int size, int extend, void volatile **memory)
{
    return RealOf(file)->pMethods->xShmMap(RealOf(file), page, size, extend, memory);
}
int FaultShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return RealOf(file)->pMethods->xShmLock(RealOf(file), offset, n, flags);
}
void FaultShmBarrier(sqlite3_file *file)
{
    RealOf(file)->pMethods->xShmBarrier(RealOf(file));
}
int FaultShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return RealOf(file)->pMethods->xShmUnmap(RealOf(file), deleteFlag);
}

// Version 2: the copies never map memory (version 3), and the engine then reads them through xRead.
const sqlite3_io_methods FaultMethods = {
    2,
    FaultClose,
    FaultRead,
    FaultWrite,
    FaultTruncate,
    FaultSync,
    FaultFileSize,
    FaultLock,
    FaultUnlock,
    FaultCheckReservedLock,
    FaultFileControl,
    FaultSectorSize,
    FaultDeviceCharacteristics,
    FaultShmMap,
    FaultShmLock,
    FaultShmBarrier,
    FaultShmUnmap,
    nullptr,
    nullptr,
};

int FaultOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *self = reinterpret_cast<TFaultFile *>(file);
    self->Base.pMethods = nullptr;
    self->Name = name;
    self->Real = reinterpret_cast<sqlite3_file *>(self + 1);
    if ((flags & SQLITE_OPEN_CREATE) && name)
        if (InjectedFileFault(TFileOperation::Create, QString::fromUtf8(name)) != 0)
            return SQLITE_CANTOPEN;
    const int rc = DefaultVfs()->xOpen(DefaultVfs(), name, self->Real, flags, outFlags);
    if (self->Real->pMethods)
        self->Base.pMethods = &FaultMethods;
    return rc;
}

int FaultDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return DefaultVfs()->xDelete(DefaultVfs(), name, syncDir);
}
int FaultAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return DefaultVfs()->xAccess(DefaultVfs(), name, flags, result);
}
int FaultFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return DefaultVfs()->xFullPathname(DefaultVfs(), name, size, out);
}
void *FaultDlOpen(sqlite3_vfs *, const char *name)
{
    return DefaultVfs()->xDlOpen(DefaultVfs(), name);
}
void FaultDlError(sqlite3_vfs *, int size, char *out)
{
    DefaultVfs()->xDlError(DefaultVfs(), size, out);
}
void (*FaultDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return DefaultVfs()->xDlSym(DefaultVfs(), handle, symbol);
}
void FaultDlClose(sqlite3_vfs *, void *handle)
{
    DefaultVfs()->xDlClose(DefaultVfs(), handle);
}
int FaultRandomness(sqlite3_vfs *, int size, char *out)
{
    return DefaultVfs()->xRandomness(DefaultVfs(), size, out);
}
int FaultSleep(sqlite3_vfs *, int microseconds)
{
    return DefaultVfs()->xSleep(DefaultVfs(), microseconds);
}
int FaultCurrentTime(sqlite3_vfs *, double *now)
{
    return DefaultVfs()->xCurrentTime(DefaultVfs(), now);
}
int FaultGetLastError(sqlite3_vfs *, int size, char *out)
{
    return DefaultVfs()->xGetLastError ? DefaultVfs()->xGetLastError(DefaultVfs(), size, out) : 0;
}
int FaultCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return DefaultVfs()->xCurrentTimeInt64(DefaultVfs(), now);
}

const char *const FaultVfsName = "kb-copy";

QString EngineText(sqlite3 *db, int code)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
}

void RemoveWithLogs(const QString &file)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        RemoveFileIfExists(file + QString::fromLatin1(suffix));
}

struct TDb
{
    sqlite3 *Handle = nullptr;
    ~TDb() { sqlite3_close_v2(Handle); }
    void Open(const QString &file, int flags, const char *vfs, const QString &displayName)
    {
        // A connection of one step on one thread: the engine's own locking of every call is not needed.
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &Handle, flags | SQLITE_OPEN_NOMUTEX, vfs);
        if (rc != SQLITE_OK)
            RaiseTableError(displayName, TTableAction::Open, ESqlError(EngineText(Handle, rc), rc));
        TSqlConnection::Configure(Handle);
        sqlite3_extended_result_codes(Handle, 1);
    }
    // The first value of the first row; raises the engine's error as an ESqlError.
    QString Value(const QString &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(Handle, sql.toUtf8().constData(), -1, &stmt, nullptr);
        QString result;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
                result = text ? QString::fromUtf8(text) : QString();
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        const QString message = EngineText(Handle, rc);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_OK)
            throw ESqlError(message, rc);
        return result;
    }
};

// Leaves the new file Dest.Handle wrote in journal mode DELETE, closes it and makes its entry in its folder
// durable, so that the file is whole on its own and survives a crash as well as its contents.
void FinishCopy(TDb &Dest, const QString &DestFile, const QString &DisplayName)
{
    try {
        const QString mode = Dest.Value(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
        if (mode.compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0)
            throw ESqlError(SJournalModeStays.arg(mode), SQLITE_ERROR, TErrorDetail::Layer);
    } catch (const ESqlError &error) {
        RaiseTableError(DisplayName, TTableAction::Copy, error);
    }
    if (sqlite3_close(Dest.Handle) != SQLITE_OK) {
        const int code = sqlite3_errcode(Dest.Handle);
        RaiseTableError(DisplayName, TTableAction::Copy, ESqlError(EngineText(Dest.Handle, code), code));
    }
    Dest.Handle = nullptr;
    QString reason;
    if (!SyncDirectory(QFileInfo(DestFile).absolutePath(), &reason))
        throw EDBEngineError(
            TableErrorMessage(DisplayName, TTableAction::Copy, SQLITE_IOERR, reason, TErrorDetail::Layer));
}

// The copy itself: from the schema Schema of Source into the new file DestFile.
void Backup(sqlite3 *Source, const char *Schema, const QString &DestFile, const QString &DisplayName)
{
    try {
        TDb dest;
        dest.Open(DestFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, FaultVfsName, DisplayName);
        sqlite3_backup *backup = sqlite3_backup_init(dest.Handle, "main", Source, Schema);
        if (!backup) {
            const int rc = sqlite3_errcode(dest.Handle);
            RaiseTableError(DisplayName, TTableAction::Copy, ESqlError(EngineText(dest.Handle, rc), rc));
        }
        int rc = SQLITE_OK;
        // Our own connection never holds the source locked for long; a busy source is tried again briefly.
        for (int attempt = 0; attempt < 50; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            sqlite3_sleep(20);
        }
        const int finish = sqlite3_backup_finish(backup);
        if (rc == SQLITE_DONE)
            rc = finish;
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            RaiseTableError(DisplayName, TTableAction::Copy, ESqlError(EngineText(dest.Handle, rc), rc));
        FinishCopy(dest, DestFile, DisplayName);
    } catch (...) {
        RemoveWithLogs(DestFile);
        throw;
    }
}

QString Quote(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

sqlite3_vfs *FaultVfs()
{
    static sqlite3_vfs *vfs = [] {
        sqlite3_initialize();
        sqlite3_vfs *base = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs v{};
        v.iVersion = 2;
        v.szOsFile = int(sizeof(TFaultFile)) + base->szOsFile;
        v.mxPathname = base->mxPathname;
        v.zName = FaultVfsName;
        v.pAppData = base;
        v.xOpen = FaultOpen;
        v.xDelete = FaultDelete;
        v.xAccess = FaultAccess;
        v.xFullPathname = FaultFullPathname;
        v.xDlOpen = FaultDlOpen;
        v.xDlError = FaultDlError;
        v.xDlSym = FaultDlSym;
        v.xDlClose = FaultDlClose;
        v.xRandomness = FaultRandomness;
        v.xSleep = FaultSleep;
        v.xCurrentTime = FaultCurrentTime;
        v.xGetLastError = FaultGetLastError;
        v.xCurrentTimeInt64 = FaultCurrentTimeInt64;
        sqlite3_vfs_register(&v, 0);
        return &v;
    }();
    return vfs;
}

} // namespace

void CopyTableOut(TDatabase &Database, const QString &TableName, const QString &DestFile)
{
    FaultVfs();
    TSqlConnection &connection = Database.Connection();
    const QString file = TableFileName(TableName);
    const QString schema = connection.SchemaOfFile(file);
    if (schema.isEmpty())
        throw EDBEngineError(TableErrorMessage(file, TTableAction::Copy, SQLITE_CANTOPEN,
                                               SNoFileInDirectory.arg(Database.Directory()), TErrorDetail::Layer));
    Backup(connection.Handle(), schema.toUtf8().constData(), DestFile, connection.FileOfSchema(schema));
}

void CopyTableFile(const QString &SourceFile, const QString &DestFile)
{
    FaultVfs();
    const QString name = QFileInfo(SourceFile).fileName();
    TDb source;
    source.Open(SourceFile, SQLITE_OPEN_READONLY, nullptr, name);
    Backup(source.Handle, "main", DestFile, name);
}

namespace {

// The table of Db must have every one of Columns.
void CheckColumns(sqlite3 *Db, const QString &DisplayName, const QString &Table, const QStringList &Columns)
{
    QStringList present;
    try {
        sqlite3_stmt *stmt = nullptr;
        const QString sql = QStringLiteral("PRAGMA main.table_info(%1)").arg(Quote(Table));
        int rc = sqlite3_prepare_v2(Db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                present << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        const QString message = EngineText(Db, rc);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw ESqlError(message, rc);
    } catch (const ESqlError &error) {
        RaiseTableError(DisplayName, TTableAction::Open, error);
    }
    if (present.isEmpty())
        throw EDBEngineError(STableNotInFile.arg(DisplayName, Table));
    for (const QString &column : Columns)
        if (!present.contains(column, Qt::CaseInsensitive))
            throw EDBEngineError(MissingColumnMessage(DisplayName, column));
}

} // namespace

void CheckTableFile(const QString &File, const QString &DisplayName, const QString &Table, const QStringList &Columns)
{
    TDb db;
    db.Open(File, SQLITE_OPEN_READONLY, nullptr, DisplayName);
    QString verdict;
    try {
        verdict = db.Value(QStringLiteral("PRAGMA main.quick_check(1)"));
    } catch (const ESqlError &error) {
        RaiseTableError(DisplayName, TTableAction::Open, error);
    }
    if (verdict != u"ok")
        RaiseTableError(DisplayName, TTableAction::Open, ESqlError(verdict, SQLITE_CORRUPT));
    CheckColumns(db.Handle, DisplayName, Table, Columns);
}

void SettleTableJournal(const QString &File)
{
    const QString name = QFileInfo(File).fileName();
    auto anyLog = [&] {
        return QFileInfo::exists(File + QStringLiteral("-wal")) || QFileInfo::exists(File + QStringLiteral("-shm")) ||
               QFileInfo::exists(File + QStringLiteral("-journal"));
    };
    if (!anyLog() || !QFileInfo::exists(File))
        return;
    // Opening the file rolls back a hot journal; leaving log mode checkpoints the log into the file and removes
    // it. Both need the file to ourselves: another program that holds it makes that fail, and then nothing is
    // replaced underneath it.
    try {
        TDb db;
        db.Open(File, SQLITE_OPEN_READWRITE, nullptr, name);
        sqlite3_busy_timeout(db.Handle, 200);
        db.Value(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
    } catch (const ESqlError &error) {
        const int code = error.Code() & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            RaiseTableError(name, TTableAction::Open, error);
        // A damaged file is replaced anyway; its logs go when it has been.
        return;
    } catch (const EDBEngineError &) {
        return;
    }
    if (QFileInfo::exists(File + QStringLiteral("-wal")))
        RaiseTableError(name, TTableAction::Open, ESqlError(SLogStillInUse, SQLITE_BUSY, TErrorDetail::Layer));
    RemoveFileIfExists(File + QStringLiteral("-shm"));
}

QString TableReplacementNoteName()
{
    return QStringLiteral(".Tabellenaustausch.kbnote");
}

namespace {

QString ReplaceError(const QString &file, const QString &reason)
{
    return STableReplaceError.arg(file, reason);
}

bool PlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

} // namespace

void ReplaceTableFiles(const QString &Directory, const std::vector<TFileReplacement> &Files)
{
    const QDir dir(Directory);
    for (const TFileReplacement &file : Files)
        SettleTableJournal(file.Target);

    QByteArray note;
    for (const TFileReplacement &file : Files)
        note += (QFileInfo(file.NewFile).fileName() + u'\t' + QFileInfo(file.Target).fileName() + u'\n').toUtf8();
    const QString notePath = dir.filePath(TableReplacementNoteName());
    const QString temporary = TemporaryNameFor(Directory, notePath);
    QString reason;
    bool written = false;
    if (const int fault = InjectedFileFault(TFileOperation::Create, temporary)) {
        reason = FileErrorText(fault);
    } else {
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reason = out.errorString();
        } else if (const int writeFault = InjectedFileFault(TFileOperation::Write, temporary)) {
            reason = FileErrorText(writeFault);
        } else if (out.write(note) != note.size() || !out.flush() || ::fsync(out.handle()) != 0) {
            reason = out.errorString();
        } else {
            out.close();
            written = ReplaceFile(temporary, notePath, &reason);
        }
    }
    if (!written) {
        RemoveFileIfExists(temporary);
        throw EInOutError(ReplaceError(QFileInfo(Files.front().Target).fileName(), reason));
    }
    CompleteTableReplacement(Directory);
}

std::vector<std::pair<QString, QString>> ParseTableReplacementNote(const QByteArray &Note)
{
    std::vector<std::pair<QString, QString>> renames;
    for (const QByteArray &line : Note.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('\t');
        const QString from = parts.size() == 2 ? QString::fromUtf8(parts[0]) : QString();
        const QString to = parts.size() == 2 ? QString::fromUtf8(parts[1]) : QString();
        if (!PlainName(from) || !PlainName(to) || !IsTemporaryName(from) || IsTemporaryName(to))
            return {};
        renames.emplace_back(from, to);
    }
    return renames;
}

namespace {

// Copies that a program left behind when it ended before their replacement was noted: the process that wrote
// one (its id is in the name) is gone. Copies of a running process, this one included, stay.
void RemoveOrphanedCopies(const QString &Directory)
{
    const QDir dir(Directory);
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QString stem = name;
        if (stem.endsWith(QStringLiteral("-journal")))
            stem.chop(8);
        if (!IsTemporaryName(stem))
            continue;
        stem.chop(6); // ".kbtmp"
        const QString id = stem.mid(stem.lastIndexOf(u'.') + 1).section(u'-', 0, 0);
        bool number = false;
        const qint64 pid = id.toLongLong(&number);
        if (number && pid > 0 && pid != self && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            RemoveFileIfExists(dir.filePath(name));
    }
}

} // namespace

void CompleteTableReplacement(const QString &Directory)
{
    const QDir dir(Directory);
    const QString notePath = dir.filePath(TableReplacementNoteName());
    QFile note(notePath);
    if (!note.exists()) {
        RemoveOrphanedCopies(Directory);
        return;
    }
    // A note the layer did not write names nothing it may rename; it is dropped.
    const std::vector<std::pair<QString, QString>> renames = note.open(QIODevice::ReadOnly) && note.size() <= 4096
                                                                 ? ParseTableReplacementNote(note.readAll())
                                                                 : std::vector<std::pair<QString, QString>>();
    note.close();
    if (!renames.empty()) {
        for (const auto &[from, to] : renames) {
            QString reason;
            if (QFileInfo::exists(dir.filePath(from)) && !ReplaceFile(dir.filePath(from), dir.filePath(to), &reason))
                throw EInOutError(ReplaceError(to, reason));
        }
        // While the note exists nothing has opened the new files: every log beside them is the old file's, and
        // replayed onto a new file it would bring old rows back into it.
        for (const auto &entry : renames)
            for (const char *suffix : {"-wal", "-shm", "-journal"}) {
                QString reason;
                if (!RemoveFileIfExists(dir.filePath(entry.second) + QString::fromLatin1(suffix), &reason))
                    throw EInOutError(ReplaceError(entry.second, reason));
            }
    }
    QString reason;
    if (!RemoveFileIfExists(notePath, &reason) || !SyncDirectory(Directory, &reason))
        throw EInOutError(ReplaceError(renames.empty() ? TableReplacementNoteName() : renames.front().second, reason));
    RemoveOrphanedCopies(Directory);
}

namespace {

// The first problem of one value with its rule; empty when it meets the rule.
enum class TValueFault { None, Missing, Bad, OutOfRange, TooLong, BeyondMoney };

bool HasDefaultRange(const TColumnRule &rule)
{
    return rule.Minimum == TColumnRule().Minimum && rule.Maximum == TColumnRule().Maximum;
}

TValueFault CheckValue(sqlite3_stmt *stmt, int column, const TColumnRule &rule)
{
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return rule.Required ? TValueFault::Missing : TValueFault::None;
    const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    auto inRange = [&](double value) {
        if (value >= rule.Minimum && value <= rule.Maximum)
            return TValueFault::None;
        return HasDefaultRange(rule) ? TValueFault::Bad : TValueFault::OutOfRange;
    };
    switch (rule.Kind) {
    case TValueKind::Any:
        return TValueFault::None;
    case TValueKind::Number:
        if (!number)
            return TValueFault::Bad;
        return inRange(sqlite3_column_double(stmt, column));
    case TValueKind::Integer: {
        if (!number)
            return TValueFault::Bad;
        const double value = sqlite3_column_double(stmt, column);
        return value == std::floor(value) ? inRange(value) : TValueFault::Bad;
    }
    case TValueKind::Money: {
        if (!number)
            return TValueFault::Bad;
        Currency money;
        if (!Currency::TryFrom(Extended(sqlite3_column_double(stmt, column)), money))
            return TValueFault::BeyondMoney;
        return HasDefaultRange(rule) ? TValueFault::None : inRange(sqlite3_column_double(stmt, column));
    }
    case TValueKind::Date: {
        // Only the form date fields write: a day number or a time of day sorts apart from every written date,
        // so the journal's order and every balance after it would be wrong.
        if (type != SQLITE_TEXT)
            return TValueFault::Bad;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        TDateTime date = 0;
        return text && IsoDateBytesToDateTime(text, sqlite3_column_bytes(stmt, column), date) ? TValueFault::None
                                                                                              : TValueFault::Bad;
    }
    case TValueKind::Text: {
        if (type == SQLITE_BLOB)
            return TValueFault::Bad;
        const auto *raw = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        const QByteArray bytes(raw ? raw : "", sqlite3_column_bytes(stmt, column));
        // A text field never holds a NUL (every reader would end the text there) nor bytes that are no text: both
        // would be shown, compared and written back as something else than what is stored.
        if (bytes.contains('\0') || !QUtf8StringView(bytes).isValidUtf8())
            return TValueFault::Bad;
        const QString text = QString::fromUtf8(bytes);
        if (text.trimmed().isEmpty())
            return rule.Required ? TValueFault::Missing : TValueFault::None;
        if (!rule.Choices.isEmpty() && !rule.Choices.contains(text))
            return TValueFault::Bad;
        // Counted as the field cuts a text it is given.
        if (rule.MaxLength > 0 && text.size() > rule.MaxLength)
            return TValueFault::TooLong;
        return TValueFault::None;
    }
    }
    return TValueFault::None;
}

// The value as a message shows it: a text as it is, shortened when long.
QString ShownValue(sqlite3_stmt *stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_BLOB)
        return QStringLiteral("…");
    const auto *raw = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    QString text = QString::fromUtf8(QByteArray(raw ? raw : "", sqlite3_column_bytes(stmt, column)));
    // Control characters (a NUL among them) are shown as the replacement mark, never put into a message.
    for (QChar &c : text)
        if (c.unicode() < 0x20)
            c = QChar(0xFFFD);
    return text.size() > 40 ? text.left(40) + u'…' : text;
}

QString FaultMessage(TValueFault fault, sqlite3_stmt *stmt, int column, const TColumnRule &rule,
                     const QString &displayName, const QString &record)
{
    switch (fault) {
    case TValueFault::Missing:
        return SMissingFieldValue.arg(displayName, record, rule.Column);
    case TValueFault::OutOfRange:
        return SBadFieldValue.arg(displayName, record, rule.Column, ShownValue(stmt, column)) +
               SFieldValueRange.arg(FloatToStr(Extended(rule.Minimum)), FloatToStr(Extended(rule.Maximum)));
    case TValueFault::TooLong:
        return SFieldTextTooLong.arg(displayName, record, rule.Column).arg(rule.MaxLength);
    case TValueFault::BeyondMoney:
        return SFieldBeyondMoney.arg(displayName, record, rule.Column,
                                     FloatToStr(Extended(sqlite3_column_double(stmt, column))));
    case TValueFault::None:
    case TValueFault::Bad:
        break;
    }
    return SBadFieldValue.arg(displayName, record, rule.Column, ShownValue(stmt, column));
}

// One statement of Db at a time, Row called for each of its rows; the engine's error becomes the file's error for
// Action.
void RunRows(sqlite3 *Db, const QString &Sql, const QString &DisplayName, TTableAction Action,
             const std::function<void(sqlite3_stmt *)> &Row)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(Db, Sql.toUtf8().constData(), -1, &stmt, nullptr);
    try {
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                Row(stmt);
    } catch (...) {
        sqlite3_finalize(stmt);
        throw;
    }
    const QString message = EngineText(Db, rc);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        RaiseTableError(DisplayName, Action, ESqlError(message, rc));
}

// Nothing stored in a file from outside runs while it is read: no function of a view, trigger or default.
void DistrustSchema(sqlite3 *Db)
{
    sqlite3_db_config(Db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(Db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// The table must be a table of rows (not a view, nor a virtual table that a module computes), with its indexes.
void CheckTableKind(sqlite3 *Db, const QString &DisplayName, const TTableFileRules &Rules)
{
    bool plain = false;
    RunRows(Db,
            QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE lower(name) = lower(%1)")
                .arg(QStringLiteral("'") + QString(Rules.Table).replace(u'\'', QStringLiteral("''")) + u'\''),
            DisplayName, TTableAction::Read, [&](sqlite3_stmt *stmt) {
                const QByteArray type = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
                const QString sql =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))).simplified();
                if (type == "table" && !sql.startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive))
                    plain = true;
            });
    if (!plain)
        throw EDBEngineError(STableNotInFile.arg(DisplayName, Rules.Table));
    QStringList indexes;
    RunRows(Db, QStringLiteral("PRAGMA main.index_list(%1)").arg(Quote(Rules.Table)), DisplayName, TTableAction::Read,
            [&](sqlite3_stmt *stmt) {
                indexes << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
            });
    for (const QString &index : Rules.Indexes)
        if (!indexes.contains(index, Qt::CaseInsensitive))
            throw EDBEngineError(SMissingIndex.arg(DisplayName, index));
}

// The statement that reads the row number and the columns of the value rules, in row order.
QString ValuesSelect(const TTableFileRules &Rules)
{
    QStringList columns;
    for (const TColumnRule &rule : Rules.Values)
        columns << Quote(rule.Column);
    return QStringLiteral("SELECT rowid, %1 FROM main.%2 ORDER BY rowid").arg(columns.join(u','), Quote(Rules.Table));
}

// Raises naming the first field of the row (columns after its row number) that breaks its rule.
void CheckRowValues(sqlite3_stmt *Stmt, const TTableFileRules &Rules, const QString &DisplayName)
{
    for (size_t i = 0; i < Rules.Values.size(); ++i) {
        const int column = int(i) + 1;
        const TValueFault fault = CheckValue(Stmt, column, Rules.Values[i]);
        if (fault != TValueFault::None)
            throw EDBEngineError(FaultMessage(fault, Stmt, column, Rules.Values[i], DisplayName,
                                              QString::number(sqlite3_column_int64(Stmt, 0))));
    }
}

class TStatementRow final : public TTableRow
{
public:
    explicit TStatementRow(sqlite3_stmt *Stmt) : FStmt(Stmt) {}
    long long RowId() const override { return sqlite3_column_int64(FStmt, 0); }
    bool IsNull(int Column) const override { return sqlite3_column_type(FStmt, Column + 1) == SQLITE_NULL; }
    double Number(int Column) const override { return sqlite3_column_double(FStmt, Column + 1); }
    QString Text(int Column) const override
    {
        const auto *raw = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, Column + 1));
        return QString::fromUtf8(QByteArray(raw ? raw : "", sqlite3_column_bytes(FStmt, Column + 1)));
    }

private:
    sqlite3_stmt *FStmt;
};

void RunWalks(sqlite3 *Db, const TTableFileRules &Rules, const QString &DisplayName)
{
    for (const TTableWalk &walk : Rules.Walks) {
        QStringList columns;
        for (const QString &column : walk.Columns)
            columns << Quote(column);
        QStringList order;
        for (const QString &column : walk.OrderBy.split(u',', Qt::SkipEmptyParts))
            order << Quote(column.trimmed());
        RunRows(Db,
                QStringLiteral("SELECT rowid, %1 FROM main.%2 ORDER BY %3")
                    .arg(columns.join(u','), Quote(Rules.Table), order.join(u',')),
                DisplayName, TTableAction::Read, [&](sqlite3_stmt *stmt) {
                    const QString refusal = walk.Visit(TStatementRow(stmt));
                    if (!refusal.isEmpty())
                        throw EDBEngineError(refusal);
                });
    }
}

} // namespace

void CheckTableFile(const QString &File, const QString &DisplayName, const TTableFileRules &Rules)
{
    CheckTableFile(File, DisplayName, Rules.Table, Rules.Columns);
    TDb db;
    db.Open(File, SQLITE_OPEN_READONLY, nullptr, DisplayName);
    DistrustSchema(db.Handle);
    CheckTableKind(db.Handle, DisplayName, Rules);
    if (!Rules.Values.empty())
        RunRows(db.Handle, ValuesSelect(Rules), DisplayName, TTableAction::Read,
                [&](sqlite3_stmt *stmt) { CheckRowValues(stmt, Rules, DisplayName); });
    RunWalks(db.Handle, Rules, DisplayName);
}

void RebuildTableFile(const QString &SourceFile, const QString &DestFile, const QString &DisplayName,
                      const TTableFileRules &Rules, const QStringList &Definition)
{
    FaultVfs();
    // Only the table's rows are read, and a damaged page among them fails the read: the engine's check of the
    // whole file (its indexes and free pages too, none of which come along) is not needed.
    TDb source;
    source.Open(SourceFile, SQLITE_OPEN_READONLY, nullptr, DisplayName);
    DistrustSchema(source.Handle);
    CheckColumns(source.Handle, DisplayName, Rules.Table, Rules.Columns);
    CheckTableKind(source.Handle, DisplayName, Rules);
    try {
        RemoveWithLogs(DestFile);
        TDb dest;
        dest.Open(DestFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, FaultVfsName, DisplayName);
        auto exec = [&](const QString &sql) {
            try {
                dest.Value(sql);
            } catch (const ESqlError &error) {
                RaiseTableError(DisplayName, TTableAction::Copy, error);
            }
        };
        // The whole new table fits the cache of a large book: every page is written once, at the commit.
        exec(QStringLiteral("PRAGMA main.cache_size=-131072"));
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        // The indexes are built once the rows are in: sorting them once is quicker than keeping them row by row.
        QStringList indexes;
        for (const QString &statement : Definition) {
            if (statement.simplified().startsWith(QStringLiteral("CREATE INDEX"), Qt::CaseInsensitive))
                indexes << statement;
            else
                exec(statement);
        }
        QStringList columns, places;
        for (const TColumnRule &rule : Rules.Values) {
            columns << Quote(rule.Column);
            places << QStringLiteral("?");
        }
        sqlite3_stmt *insert = nullptr;
        const QString insertSql = QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                      .arg(Quote(Rules.Table), columns.join(u','), places.join(u','));
        int rc = sqlite3_prepare_v2(dest.Handle, insertSql.toUtf8().constData(), -1, &insert, nullptr);
        if (rc != SQLITE_OK)
            RaiseTableError(DisplayName, TTableAction::Copy, ESqlError(EngineText(dest.Handle, rc), rc));
        const int key = int(std::find_if(Rules.Values.begin(), Rules.Values.end(),
                                         [&](const TColumnRule &rule) { return rule.Column == Rules.Key; }) -
                            Rules.Values.begin());
        try {
            RunRows(source.Handle, ValuesSelect(Rules), DisplayName, TTableAction::Read, [&](sqlite3_stmt *row) {
                CheckRowValues(row, Rules, DisplayName);
                // Each value as it is stored; the new table's column types convert it as they convert what the
                // program writes.
                for (int i = 0; i < int(Rules.Values.size()); ++i)
                    sqlite3_bind_value(insert, i + 1, sqlite3_column_value(row, i + 1));
                const int step = sqlite3_step(insert);
                sqlite3_reset(insert);
                if (step == SQLITE_DONE)
                    return;
                if ((step & 0xff) == SQLITE_CONSTRAINT && key < int(Rules.Values.size()))
                    throw EDBEngineError(SDuplicateKeyValue.arg(DisplayName,
                                                                QString::number(sqlite3_column_int64(row, 0)),
                                                                Rules.Key, ShownValue(row, key + 1)));
                RaiseTableError(DisplayName, TTableAction::Copy, ESqlError(EngineText(dest.Handle, step), step));
            });
        } catch (...) {
            sqlite3_finalize(insert);
            throw;
        }
        sqlite3_finalize(insert);
        for (const QString &statement : indexes)
            exec(statement);
        exec(QStringLiteral("COMMIT"));
        RunWalks(dest.Handle, Rules, DisplayName);
        FinishCopy(dest, DestFile, DisplayName);
    } catch (...) {
        RemoveWithLogs(DestFile);
        throw;
    }
}
