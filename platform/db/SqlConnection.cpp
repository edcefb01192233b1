// SQLite underneath the data sets: statements, binding, the attach of the table files and the text collation.
#include "platform/db/SqlConnection.h"

#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

int CollateText(void *, int LengthA, const void *A, int LengthB, const void *B)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(A), LengthA);
    const QString b = QString::fromUtf8(static_cast<const char *>(B), LengthB);
    return CompareCollatedText(a, b);
}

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

int CompareCollatedText(const QString &A, const QString &B)
{
    const int folded = AnsiCompareText(A, B);
    if (folded != 0)
        return folded < 0 ? -1 : 1;
    const int exact = A.compare(B);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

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
    const int rc = sqlite3_prepare_v2(FDb, text.constData(), int(text.size()), &FStmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        throw ESqlError(ErrorText(FDb, rc));
    }
    if (!FStmt)
        throw ESqlError(QStringLiteral("Empty SQL statement"));
}

TSqlStatement::~TSqlStatement()
{
    sqlite3_finalize(FStmt);
}

void TSqlStatement::Fail(int Code) const
{
    throw ESqlError(ErrorText(FDb, Code));
}

int TSqlStatement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(FStmt);
}

int TSqlStatement::ParameterIndex(const QString &Name) const
{
    const QByteArray key = (u':' + Name).toUtf8();
    return sqlite3_bind_parameter_index(FStmt, key.constData());
}

QString TSqlStatement::ParameterName(int Index) const
{
    const char *name = sqlite3_bind_parameter_name(FStmt, Index);
    if (!name)
        return {};
    QString result = QString::fromUtf8(name);
    if (!result.isEmpty() && (result[0] == u':' || result[0] == u'@' || result[0] == u'$'))
        result.remove(0, 1);
    return result;
}

void TSqlStatement::Bind(int Index, const QVariant &Value)
{
    int rc = SQLITE_OK;
    if (!Value.isValid() || Value.isNull()) {
        rc = sqlite3_bind_null(FStmt, Index);
    } else {
        switch (Value.typeId()) {
        case QMetaType::Bool:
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
            rc = sqlite3_bind_text(FStmt, Index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        Fail(rc);
}

void TSqlStatement::Reset()
{
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

bool TSqlStatement::Step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(FStmt);
    Fail(rc);
}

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

QString TSqlStatement::ColumnDeclType(int Index) const
{
    const char *type = sqlite3_column_decltype(FStmt, Index);
    return type ? QString::fromUtf8(type) : QString();
}

bool TSqlStatement::IsNull(int Index) const
{
    return sqlite3_column_type(FStmt, Index) == SQLITE_NULL;
}

Int64 TSqlStatement::ColumnInt64(int Index) const
{
    return sqlite3_column_int64(FStmt, Index);
}

double TSqlStatement::ColumnDouble(int Index) const
{
    return sqlite3_column_double(FStmt, Index);
}

QString TSqlStatement::ColumnText(int Index) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStmt, Index));
    const int bytes = sqlite3_column_bytes(FStmt, Index);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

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
    sqlite3_create_collation_v2(Db, KbTextCollation, SQLITE_UTF8, nullptr, CollateText, nullptr);
    sqlite3_busy_timeout(Db, 2000);
}

TSqlConnection::TSqlConnection(const QString &Directory, const QString &MainFile) : FDirectory(Directory)
{
    const QString mainPath = ResolveFileNameNoCase(Directory, MainFile);
    // Without its main file the connection still opens, on an empty in-memory database, so that callers can
    // report the missing table themselves; a table file is never created by connecting.
    const QByteArray path = mainPath.isEmpty() ? QByteArray(":memory:") : QFile::encodeName(mainPath);
    const int rc = sqlite3_open_v2(path.constData(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = ErrorText(FDb, rc);
        sqlite3_close(FDb);
        FDb = nullptr;
        throw ESqlError(message + QStringLiteral(" (") + MainFile + u')');
    }
    Configure(FDb);
    sqlite3_extended_result_codes(FDb, 1);
    try {
        if (!mainPath.isEmpty()) {
            Exec(QStringLiteral("PRAGMA main.journal_mode=WAL"));
            Exec(QStringLiteral("PRAGMA main.synchronous=FULL"));
        }
        const QFileInfo mainInfo(mainPath);
        const QStringList files = QDir(Directory).entryList(QDir::Files, QDir::Name);
        QStringList attached;
        for (const QString &file : files) {
            const QFileInfo info(QDir(Directory).filePath(file));
            if (info.suffix().compare(QStringLiteral("db"), Qt::CaseInsensitive) != 0)
                continue;
            if (!mainPath.isEmpty() && info.fileName() == mainInfo.fileName())
                continue;
            const QString schema = info.completeBaseName();
            if (schema.compare(QStringLiteral("main"), Qt::CaseInsensitive) == 0 ||
                schema.compare(QStringLiteral("temp"), Qt::CaseInsensitive) == 0 ||
                attached.contains(schema, Qt::CaseInsensitive))
                continue;
            // Other files with the same extension may lie in the directory: keep only real table files.
            bool isAttached = false;
            try {
                auto attach = Prepare(QStringLiteral("ATTACH DATABASE ? AS ") + QuoteIdent(schema));
                attach->Bind(1, info.absoluteFilePath());
                attach->Execute();
                isAttached = true;
                Exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(QuoteIdent(schema)));
            } catch (const ESqlError &) {
                if (isAttached)
                    Exec(QStringLiteral("DETACH DATABASE ") + QuoteIdent(schema));
                continue;
            }
            Exec(QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(QuoteIdent(schema)));
            Exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(QuoteIdent(schema)));
            attached << schema;
        }
    } catch (...) {
        sqlite3_close(FDb);
        FDb = nullptr;
        throw;
    }
}

TSqlConnection::TSqlConnection(const QString &FilePath) : FDirectory(QFileInfo(FilePath).absolutePath())
{
    const QByteArray path = QFile::encodeName(FilePath);
    const int rc = sqlite3_open_v2(path.constData(), &FDb,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = ErrorText(FDb, rc);
        sqlite3_close(FDb);
        FDb = nullptr;
        throw ESqlError(message + QStringLiteral(" (") + FilePath + u')');
    }
    Configure(FDb);
    try {
        Exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        Exec(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        sqlite3_close(FDb);
        FDb = nullptr;
        throw;
    }
}

TSqlConnection::~TSqlConnection()
{
    sqlite3_close_v2(FDb);
}

void TSqlConnection::Exec(const QString &Sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(FDb, Sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : ErrorText(FDb, rc);
        sqlite3_free(error);
        throw ESqlError(message);
    }
}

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

QString TSqlConnection::SchemaOfTable(const QString &Table) const
{
    auto schemas = Prepare(QStringLiteral("PRAGMA database_list"));
    QStringList names;
    while (schemas->Step())
        names << schemas->ColumnText(1);
    for (const QString &schema : names) {
        auto find = Prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name=? "
                                           "COLLATE NOCASE")
                                .arg(QuoteIdent(schema)));
        find->Bind(1, Table);
        if (find->Step())
            return schema;
    }
    return {};
}

void TSqlConnection::BeginTransaction()
{
    Exec(QStringLiteral("BEGIN"));
}

void TSqlConnection::Commit()
{
    Exec(QStringLiteral("COMMIT"));
}

void TSqlConnection::Rollback()
{
    if (InTransaction()) {
        ++FRollbacks;
        Exec(QStringLiteral("ROLLBACK"));
    }
}

Int64 TSqlConnection::DataVersion() const
{
    return sqlite3_total_changes64(FDb) + FRollbacks;
}

bool TSqlConnection::InTransaction() const
{
    return sqlite3_get_autocommit(FDb) == 0;
}
