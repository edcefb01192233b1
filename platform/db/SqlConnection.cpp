// SQLite underneath the data sets: statements, binding, the attach of the table files and the text collation.
#include "platform/db/SqlConnection.h"

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

// Sorting calls this many times per row: it compares the engine's UTF-8 bytes as they are, and converts only
// text that is not well-formed.
int CollateText(void *, int LengthA, const void *A, int LengthB, const void *B)
{
    // The engine passes lengths in bytes, and the texts need not end with a zero.
    const auto *a = static_cast<const char *>(A);
    const auto *b = static_cast<const char *>(B);
    // Grouping compares equal texts most of the time.
    if (LengthA == LengthB && std::memcmp(a, b, size_t(LengthA)) == 0)
        return 0;
    bool valid = false;
    // Case-folded order decides first, and the exact order only breaks ties, so that 0 is left for
    // identical texts. "Ab" and "ab" fold alike, then 0x41 < 0x61 gives -1. This must agree with
    // CompareCollatedText, or sorting in SQL and in memory would differ.
    const int folded = AnsiCompareTextUtf8(a, LengthA, b, LengthB, valid);
    if (valid) {
        if (folded != 0)
            return folded;
        // Exact order of the code units as QString compares them; below U+10000 that is the byte order.
        bool supplementary = false;
        // A lead byte from 0xF0 on starts a character above U+FFFF. QString holds it as
        // surrogates, which sort below U+E000, while its bytes sort above: U+FF5E comes before
        // U+1F600 by bytes but after it by code units. Such texts take the slow path below.
        for (int i = 0; i < LengthA && !supplementary; ++i)
            supplementary = static_cast<unsigned char>(a[i]) >= 0xF0;
        for (int i = 0; i < LengthB && !supplementary; ++i)
            supplementary = static_cast<unsigned char>(b[i]) >= 0xF0;
        if (!supplementary) {
            const int common = std::memcmp(a, b, size_t(std::min(LengthA, LengthB)));
            if (common != 0)
                return common < 0 ? -1 : 1;
            // When one text is the start of the other, the shorter comes first.
            return LengthA < LengthB ? -1 : (LengthA > LengthB ? 1 : 0);
        }
    }
    return CompareCollatedText(QString::fromUtf8(a, LengthA), QString::fromUtf8(b, LengthB));
}

// The connection's message is more specific than the general text for the code, but the next call
// on the connection may replace it, so it has to be fetched right after the failure. Without a
// handle only the code is left to go by.
QString ErrorText(sqlite3 *Db, int Code)
{
    if (Db)
        return QString::fromUtf8(sqlite3_errmsg(Db));
    return QString::fromUtf8(sqlite3_errstr(Code));
}

QString QuoteIdent(const QString &Name)
{
    QString quoted = Name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

// Gives -1, 0 or 1. Texts that differ only in case are still ordered by their code units, so the
// order does not depend on the order of input.
int CompareCollatedText(const QString &A, const QString &B)
{
    const int folded = AnsiCompareText(A, B);
    if (folded != 0)
        return folded < 0 ? -1 : 1;
    const int exact = A.compare(B);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

// Builds "what happened to the file: reason." and, where it helps, the engine's own text on a
// second line.
QString TableErrorMessage(const QString &FileName, TTableAction Action, int Code, const QString &EngineText,
                          TErrorDetail Detail)
{
    QString what;
    switch (Action) {
    case TTableAction::Open:
        what = STableOpenError;
        break;
    case TTableAction::Read:
        what = STableReadError;
        break;
    case TTableAction::Write:
        what = STableWriteError;
        break;
    case TTableAction::Delete:
        what = STableDeleteError;
        break;
    case TTableAction::Save:
        what = STableSaveError;
        break;
    case TTableAction::Copy:
        what = STableCopyError;
        break;
    }
    QString why;
    // For the failures a user meets, the German reason says all there is; the engine's English words stay
    // only below the general reasons, where they are what tells support what happened.
    bool engineWordsHelp = false;
    // Connections report extended codes, whose low byte is the basic one: 517 is 2 * 256 + 5, and
    // 5 is SQLITE_BUSY. Without the mask such codes would end in the general reason.
    switch (Code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        why = SReasonTableBusy;
        break;
    case SQLITE_NOTADB:
        why = SReasonNotATable;
        break;
    case SQLITE_CORRUPT:
        why = SReasonDamaged;
        break;
    case SQLITE_FULL:
        why = SReasonDiskFull;
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        why = SReasonWriteProtected;
        break;
    case SQLITE_CANTOPEN:
        why = SReasonCannotOpen;
        break;
    case SQLITE_IOERR:
        why = SReasonIoError;
        break;
    case SQLITE_NOMEM:
        why = SReasonOutOfMemory;
        break;
    case SQLITE_CONSTRAINT:
        why = SReasonConstraint;
        engineWordsHelp = true;
        break;
    default:
        why = SReasonDatabase;
        engineWordsHelp = true;
        break;
    }
    QString message = what.arg(FileName) + QStringLiteral(": ") + why + u'.';
    // Errors with the detail Layer carry the text under every reason, since there it did not
    // merely repeat the engine's wording of the code.
    if (!EngineText.isEmpty() && (Detail == TErrorDetail::Layer || engineWordsHelp))
        message += u'\n' + EngineText;
    return message;
}

// Turns an engine error into the table error that callers of the data sets see. It does not
// return, so callers need no code for the case after it.
void RaiseTableError(const QString &FileName, TTableAction Action, const ESqlError &Error)
{
    throw EDBEngineError(TableErrorMessage(FileName, Action, Error.Code(), Error.Message(), Error.Detail()));
}

// Finds a file by name where the file system tells upper and lower case apart. The spelling asked
// for is tried first, then the first entry of the directory that matches without regard to case;
// an empty result means there is no such file.
QString ResolveFileNameNoCase(const QString &Directory, const QString &FileName)
{
    const QDir dir(Directory);
    if (QFileInfo::exists(dir.filePath(FileName)))
        return dir.filePath(FileName);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(FileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// ---- TSqlStatement ----

TSqlStatement::TSqlStatement(sqlite3 *Db, const QString &Sql) : FDb(Db)
{
    const QByteArray text = Sql.toUtf8();
    // The length is in bytes, not characters. Only the first statement of the text is compiled.
    const int rc = sqlite3_prepare_v2(FDb, text.constData(), int(text.size()), &FStmt, nullptr);
    if (rc != SQLITE_OK) {
        // A constructor that throws gets no destructor call, so the handle is released here.
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        throw ESqlError(ErrorText(FDb, rc), rc);
    }
    // An empty text or one with only comments compiles without error but gives no statement.
    if (!FStmt)
        throw ESqlError(SNoSQLStatement);
}

TSqlStatement::~TSqlStatement()
{
    sqlite3_finalize(FStmt);
}

void TSqlStatement::Fail(int Code) const
{
    throw ESqlError(ErrorText(FDb, Code), Code);
}

// This is the highest slot number. A name used twice shares one slot, so with named parameters it
// is the count of distinct names.
int TSqlStatement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(FStmt);
}

// Name comes without the colon and must match the statement's spelling, including case; 0 means it
// is not there.
int TSqlStatement::ParameterIndex(const QString &Name) const
{
    const QByteArray key = (u':' + Name).toUtf8();
    return sqlite3_bind_parameter_index(FStmt, key.constData());
}

QString TSqlStatement::ParameterName(int Index) const
{
    const char *name = sqlite3_bind_parameter_name(FStmt, Index);
    // A bare "?" has no name.
    if (!name)
        return {};
    QString result = QString::fromUtf8(name);
    // The engine includes the prefix: ":KSJ" becomes "KSJ", the form in which TQuery looks for
    // parameters and fields.
    if (!result.isEmpty() && (result[0] == u':' || result[0] == u'@' || result[0] == u'$'))
        result.remove(0, 1);
    return result;
}

// Index starts at 1. Once a statement has been stepped it has to be reset before it can be bound
// again, otherwise the engine refuses the call.
void TSqlStatement::Bind(int Index, const QVariant &Value)
{
    int rc = SQLITE_OK;
    if (!Value.isValid() || Value.isNull()) {
        rc = sqlite3_bind_null(FStmt, Index);
    } else {
        switch (Value.typeId()) {
        case QMetaType::Bool:
            // Stored as 0 or 1, as SQLite has no boolean type of its own.
            rc = sqlite3_bind_int(FStmt, Index, Value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(FStmt, Index, Value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(FStmt, Index, Value.toDouble());
            break;
        default: {
            const QByteArray text = Value.toString().toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the text; the local array is gone before the
            // statement runs.
            rc = sqlite3_bind_text(FStmt, Index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        Fail(rc);
}

// Resetting alone would keep the old values, so a slot forgotten in the next round would silently
// run with them; cleared slots are NULL.
void TSqlStatement::Reset()
{
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

// True means a row is ready to be read, false that the statement has finished.
bool TSqlStatement::Step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The reset ends the failed run so that it holds no locks. It reports the same error again, so
    // Fail still finds the right message.
    sqlite3_reset(FStmt);
    Fail(rc);
}

// Steps to the end and ignores any rows on the way.
void TSqlStatement::Execute()
{
    while (Step()) {
    }
}

int TSqlStatement::ColumnCount() const
{
    return sqlite3_column_count(FStmt);
}

QString TSqlStatement::ColumnName(int Index) const
{
    return QString::fromUtf8(sqlite3_column_name(FStmt, Index));
}

// Only a plain table column has a declared type. For an expression such as SUM(x) the result is
// empty, and the caller has to judge by the values.
QString TSqlStatement::ColumnDeclType(int Index) const
{
    const char *type = sqlite3_column_decltype(FStmt, Index);
    return type ? QString::fromUtf8(type) : QString();
}

// Ask this before reading the column in another form, because a conversion can change the type the
// engine reports.
bool TSqlStatement::IsNull(int Index) const
{
    return sqlite3_column_type(FStmt, Index) == SQLITE_NULL;
}

// The engine converts what it finds; NULL reads as 0, so use IsNull where the difference matters.
Int64 TSqlStatement::ColumnInt64(int Index) const
{
    return sqlite3_column_int64(FStmt, Index);
}

double TSqlStatement::ColumnDouble(int Index) const
{
    return sqlite3_column_double(FStmt, Index);
}

// The text is fetched before its length, because fetching may convert the value and the length has
// to be that of the UTF-8 form. The QString is a copy and outlives the next Step; NULL gives a
// null string.
QString TSqlStatement::ColumnText(int Index) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, Index));
    const int bytes = sqlite3_column_bytes(FStmt, Index);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

// The cast relies on the values of TColumnKind being the engine's own type codes.
TSqlStatement::TColumnKind TSqlStatement::ColumnKind(int Index) const
{
    return TColumnKind(sqlite3_column_type(FStmt, Index));
}

// Nothing is copied: the pointer belongs to the statement and ends with the next Step or Reset, or
// with the statement itself. For NULL it is null.
const char *TSqlStatement::ColumnUtf8(int Index, int &Length) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, Index));
    Length = sqlite3_column_bytes(FStmt, Index);
    return text;
}

// The value points into the current row and is valid only until the next Step. Reading it takes no
// lock, so other threads using the connection have to be kept out meanwhile, which is what
// TSqlRowLock is for.
TSqlStatement::TValue TSqlStatement::Column(int Index) const
{
    return TValue(sqlite3_column_value(FStmt, Index));
}

TSqlStatement::TColumnKind TSqlStatement::TValue::Kind() const
{
    return TColumnKind(sqlite3_value_type(FValue));
}

Int64 TSqlStatement::TValue::AsInt64() const
{
    return sqlite3_value_int64(FValue);
}

double TSqlStatement::TValue::AsDouble() const
{
    return sqlite3_value_double(FValue);
}

// As in ColumnUtf8, the length is asked after the text, and the pointer belongs to the engine.
const char *TSqlStatement::TValue::Utf8(int &Length) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(FValue));
    Length = sqlite3_value_bytes(FValue);
    return text;
}

// Gives the same kinds of QVariant as ColumnValue: a 64-bit integer, a double, a text, or an
// invalid one for NULL. Blobs fall under the default and are read as UTF-8 text.
QVariant TSqlStatement::TValue::Variant() const
{
    switch (Kind()) {
    case ckInteger:
        return QVariant(qint64(AsInt64()));
    case ckFloat:
        return QVariant(AsDouble());
    case ckNull:
        return {};
    default: {
        int length = 0;
        const char *text = Utf8(length);
        return text ? QVariant(QString::fromUtf8(text, length)) : QVariant(QString());
    }
    }
}

TSqlRowLock::TSqlRowLock(sqlite3 *Db) : FDb(Db)
{
    // The connection's mutex is recursive, so the thread holding it can go on calling the engine
    // while others wait. It must be released by the same thread.
    sqlite3_mutex_enter(sqlite3_db_mutex(FDb));
}

TSqlRowLock::~TSqlRowLock()
{
    sqlite3_mutex_leave(sqlite3_db_mutex(FDb));
}

// The type is read before any conversion. Integers come as LongLong, which TQuery tests for when
// it works out the type of an expression column.
QVariant TSqlStatement::ColumnValue(int Index) const
{
    switch (sqlite3_column_type(FStmt, Index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(ColumnInt64(Index)));
    case SQLITE_FLOAT:
        return QVariant(ColumnDouble(Index));
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(ColumnText(Index));
    }
}

// ---- TSqlConnection ----

void TSqlConnection::Configure(sqlite3 *Db)
{
    // Registered before any statement runs, because a table or index that names this collation
    // cannot be used without it.
    sqlite3_create_collation_v2(Db, KbTextCollation, SQLITE_UTF8, nullptr, CollateText, nullptr);
    // A busy file is waited for up to two seconds before the call fails with SQLITE_BUSY.
    sqlite3_busy_timeout(Db, 2000);
}

TSqlConnection::TSqlConnection(const QString &Directory, const QString &MainFile) : FDirectory(Directory)
{
    const QString mainPath = ResolveFileNameNoCase(Directory, MainFile);
    FMainFileName = mainPath.isEmpty() ? QString() : QFileInfo(mainPath).fileName();
    // Without its main file the connection still opens, on an empty in-memory database, so that callers can
    // report the missing table themselves; a table file is never created by connecting.
    const QByteArray path = mainPath.isEmpty() ? QByteArray(":memory:") : QFile::encodeName(mainPath);
    // SQLITE_OPEN_CREATE is left out, so a file that vanishes after the lookup gives an error, not
    // a new empty table. FULLMUTEX lets several threads share the connection.
    const int rc = sqlite3_open_v2(path.constData(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // The message lives in the handle, so it is copied before the handle is closed.
        const ESqlError error(ErrorText(FDb, rc), rc);
        sqlite3_close(FDb);
        FDb = nullptr;
        RaiseTableError(MainFile, TTableAction::Open, error);
    }
    Configure(FDb);
    WatchRollbacks();
    sqlite3_extended_result_codes(FDb, 1);
    try {
        if (!mainPath.isEmpty()) {
            // Opening does not read the file yet; damage or a foreign format only shows when it is
            // checked.
            CheckFile(QStringLiteral("main"), FMainFileName);
            Exec(QStringLiteral("PRAGMA main.synchronous=FULL"));
        }
    } catch (...) {
        // The destructor does not run after a throw from here, so the handle is closed by hand.
        sqlite3_close(FDb);
        FDb = nullptr;
        throw;
    }
    // A table the program has open is never the target of a file the user names (a PDF, an export).
    if (!mainPath.isEmpty())
        RegisterOwnFile(mainPath);
}

void TSqlConnection::CheckFile(const QString &Schema, const QString &FileName)
{
    // Read only: a damaged file must not be touched, not even by switching its journal.
    QString verdict;
    try {
        // The argument stops the check at the first problem. A sound file gives the single row
        // "ok".
        auto check = Prepare(QStringLiteral("PRAGMA %1.quick_check(1)").arg(QuoteIdent(Schema)));
        if (check->Step())
            verdict = check->ColumnText(0);
    } catch (const ESqlError &error) {
        RaiseTableError(FileName, TTableAction::Open, error);
    }
    // A missing row leaves the verdict empty and counts as damage too. The engine's finding
    // travels along as the error text.
    if (verdict != u"ok")
        RaiseTableError(FileName, TTableAction::Open, ESqlError(verdict, SQLITE_CORRUPT));
}

// Gives the schema under which a file can be addressed and attaches it on first use. An empty
// result means the file does not exist; a file that exists but cannot be used raises an error.
QString TSqlConnection::SchemaOfFile(const QString &FileName)
{
    const QString path = ResolveFileNameNoCase(FDirectory, FileName);
    if (path.isEmpty())
        return {};
    const QString name = QFileInfo(path).fileName();
    if (name == FMainFileName)
        return QStringLiteral("main");
    for (const auto &[schema, file] : FAttached)
        if (file == name)
            return schema;
    // The base name, unless another file or SQLite itself has it already.
    QString schema = QFileInfo(name).completeBaseName();
    // SQLite compares schema names without case, so this has to as well.
    auto taken = [this](const QString &candidate) {
        if (candidate.compare(QStringLiteral("main"), Qt::CaseInsensitive) == 0 ||
            candidate.compare(QStringLiteral("temp"), Qt::CaseInsensitive) == 0)
            return true;
        for (const auto &entry : FAttached)
            if (entry.first.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // A file Main.db cannot be called "Main" and becomes "Main_2", or "Main_3" if that is taken
    // too.
    for (int n = 2; taken(schema); ++n)
        schema = QFileInfo(name).completeBaseName() + QStringLiteral("_%1").arg(n);
    try {
        auto attach = Prepare(QStringLiteral("ATTACH DATABASE ? AS ") + QuoteIdent(schema));
        // The path is made absolute, since a relative one would depend on the program's working
        // directory.
        attach->Bind(1, QFileInfo(path).absoluteFilePath());
        attach->Execute();
    } catch (const ESqlError &error) {
        RaiseTableError(name, TTableAction::Open, error);
    }
    try {
        CheckFile(schema, name);
        Exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(QuoteIdent(schema)));
    } catch (...) {
        // A file that failed its check must not stay attached. An error from the detach is
        // swallowed so that the original one reaches the caller.
        try {
            Exec(QStringLiteral("DETACH DATABASE ") + QuoteIdent(schema));
        } catch (const ESqlError &) {
        }
        throw;
    }
    // Noted only after everything succeeded, so a file that failed is tried afresh next time.
    FAttached[schema] = name;
    RegisterOwnFile(QDir(FDirectory).filePath(name));
    return schema;
}

// Schema has to be spelled as SchemaOfFile returned it; an unknown one gives an empty name.
QString TSqlConnection::FileOfSchema(const QString &Schema) const
{
    if (Schema == u"main")
        return FMainFileName;
    const auto it = FAttached.find(Schema);
    return it == FAttached.end() ? QString() : it->second;
}

// Views do not count. The schema must be attached already, otherwise preparing the query raises an
// error.
bool TSqlConnection::HasTable(const QString &Schema, const QString &Table) const
{
    auto find = Prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name=? "
                                       "COLLATE NOCASE")
                            .arg(QuoteIdent(Schema)));
    find->Bind(1, Table);
    return find->Step();
}

// Names the files for error messages by looking for their base names in the text; the statement is
// not parsed. An empty text gives all files, and the main file stands in when nothing matches.
QString TSqlConnection::FilesNamedIn(const QString &Sql) const
{
    QStringList files;
    auto add = [&](const QString &file) {
        // The underscore counts as part of a word, so KS.db is found in "from KS" but not in
        // "KS_Monat".
        const QRegularExpression word(
            QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(QFileInfo(file).completeBaseName())),
            QRegularExpression::CaseInsensitiveOption);
        if (!file.isEmpty() && (Sql.isEmpty() || word.match(Sql).hasMatch()))
            files << file;
    };
    add(FMainFileName);
    for (const auto &entry : FAttached)
        add(entry.second);
    if (files.isEmpty() && !FMainFileName.isEmpty())
        files << FMainFileName;
    return files.join(QStringLiteral(", "));
}

// A file is switched to write-ahead logging only before its first write, so mere reading leaves
// its journal mode alone.
void TSqlConnection::PrepareWrite(const QString &Schema)
{
    // The journal mode cannot be changed inside a transaction. The schema is not marked then, so
    // the next call outside one does the switch.
    if (FWriteReady.count(Schema) || InTransaction())
        return;
    // An in-memory main database has no file to switch and is only marked as ready.
    if (Schema != u"main" || !FMainFileName.isEmpty())
        Exec(QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(QuoteIdent(Schema)));
    FWriteReady.insert(Schema);
}

// Which files a statement writes is not worked out, so every attached one is made ready.
void TSqlConnection::PrepareWriteAll()
{
    PrepareWrite(QStringLiteral("main"));
    for (const auto &entry : FAttached)
        PrepareWrite(entry.first);
}

// Opens one file by its exact path and creates it if needed. FMainFileName stays empty, so the
// file is not registered as a table file, and failures are raised as ESqlError without the table
// wording.
TSqlConnection::TSqlConnection(const QString &FilePath) : FDirectory(QFileInfo(FilePath).absolutePath())
{
    const QByteArray path = QFile::encodeName(FilePath);
    const int rc = sqlite3_open_v2(path.constData(), &FDb,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = ErrorText(FDb, rc);
        sqlite3_close(FDb);
        FDb = nullptr;
        throw ESqlError(message, rc);
    }
    Configure(FDb);
    WatchRollbacks();
    sqlite3_extended_result_codes(FDb, 1);
    try {
        Exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        Exec(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        sqlite3_close(FDb);
        FDb = nullptr;
        throw;
    }
}

void TSqlConnection::WatchRollbacks()
{
    // The engine also rolls a transaction back by itself (a full disk, an input/output error): rows that readers
    // took from it are gone then as well, whoever asked for the rollback.
    sqlite3_rollback_hook(
        FDb, [](void *counter) { ++*static_cast<std::atomic<Int64> *>(counter); }, FRollbacks.get());
}

// With close_v2 a statement still alive keeps the handle until it is finalized. The names are
// released only after the close.
TSqlConnection::~TSqlConnection()
{
    sqlite3_close_v2(FDb);
    if (!FMainFileName.isEmpty())
        UnregisterOwnFile(QDir(FDirectory).filePath(FMainFileName));
    for (const auto &entry : FAttached)
        UnregisterOwnFile(QDir(FDirectory).filePath(entry.second));
}

void TSqlConnection::Exec(const QString &Sql)
{
    // The engine allocates this text, so it is copied into a QString and then freed with
    // sqlite3_free.
    char *error = nullptr;
    const int rc = sqlite3_exec(FDb, Sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : ErrorText(FDb, rc);
        sqlite3_free(error);
        throw ESqlError(message, rc);
    }
}

// The statement keeps the bare handle of this connection and does not keep the connection object
// alive.
std::unique_ptr<TSqlStatement> TSqlConnection::Prepare(const QString &Sql) const
{
    return std::make_unique<TSqlStatement>(FDb, Sql);
}

Int64 TSqlConnection::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(FDb);
}

int TSqlConnection::Changes() const
{
    return sqlite3_changes(FDb);
}

void TSqlConnection::BeginTransaction()
{
    // Taken for writing at once: a deferred transaction that reads first and then writes cannot wait for a busy
    // file, it fails half-way; this one waits the busy timeout before anything is read.
    Exec(QStringLiteral("BEGIN IMMEDIATE"));
}

// If the file is busy the commit fails and the transaction stays open, so the caller can try again
// or roll back.
void TSqlConnection::Commit()
{
    Exec(QStringLiteral("COMMIT"));
}

// The engine may have ended the transaction by itself after an error; a ROLLBACK without one would
// raise a second error.
void TSqlConnection::Rollback()
{
    if (InTransaction())
        Exec(QStringLiteral("ROLLBACK"));
}

// Both counts only grow, so a different result means that rows read earlier may be out of date.
// From 100, inserting five rows gives 105, and rolling them back gives 106, not 100 again. Writes
// by other connections do not show here.
Int64 TSqlConnection::DataVersion() const
{
    return sqlite3_total_changes64(FDb) + FRollbacks->load();
}

// Asks the engine and keeps no flag of its own, so a rollback the engine did by itself is seen as
// well.
bool TSqlConnection::InTransaction() const
{
    return sqlite3_get_autocommit(FDb) == 0;
}
