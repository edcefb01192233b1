// The connection to the table files: one SQLite connection on the directory's main table file with every
// other table file attached, durable writes, and the text collation of the layer.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Name of the collation that text columns use: case-insensitive order with umlauts beside their base letters,
// exact text as the tie-break so that different spellings stay different values.
inline constexpr const char *KbTextCollation = "KBTEXT";

// The collation's comparison, for code that orders rows in memory the way the database does.
int CompareCollatedText(const QString &A, const QString &B);

// Finds a file in Directory whose name equals FileName ignoring case; empty when there is none.
QString ResolveFileNameNoCase(const QString &Directory, const QString &FileName);

class TSqlStatement
{
public:
    TSqlStatement(sqlite3 *Db, const QString &Sql);
    ~TSqlStatement();
    TSqlStatement(const TSqlStatement &) = delete;
    TSqlStatement &operator=(const TSqlStatement &) = delete;

    int ParameterCount() const;
    // 0 when the statement has no parameter of that name; Name without its ":".
    int ParameterIndex(const QString &Name) const;
    QString ParameterName(int Index) const;
    // Index is 1-based; a null QVariant binds NULL.
    void Bind(int Index, const QVariant &Value);
    void Reset();

    // True while a row is available.
    bool Step();
    void Execute();

    int ColumnCount() const;
    QString ColumnName(int Index) const;
    QString ColumnDeclType(int Index) const;
    // The declared type of the table column a result column comes from, empty for expressions.
    bool IsNull(int Index) const;
    Int64 ColumnInt64(int Index) const;
    double ColumnDouble(int Index) const;
    QString ColumnText(int Index) const;
    // The stored value as it is: Int64, double, QString or null.
    QVariant ColumnValue(int Index) const;

private:
    [[noreturn]] void Fail(int Code) const;
    sqlite3 *FDb;
    sqlite3_stmt *FStmt = nullptr;
};

class TSqlConnection
{
public:
    // Opens MainFile (a file in Directory, found ignoring case) and attaches every other table file of the
    // directory under its base name. A missing MainFile is not created: the connection then works without it.
    TSqlConnection(const QString &Directory, const QString &MainFile);
    // Opens (creating it when missing) exactly one file, attaching nothing.
    explicit TSqlConnection(const QString &FilePath);
    ~TSqlConnection();
    TSqlConnection(const TSqlConnection &) = delete;
    TSqlConnection &operator=(const TSqlConnection &) = delete;

    sqlite3 *Handle() const { return FDb; }
    const QString &Directory() const { return FDirectory; }
    void Exec(const QString &Sql);
    std::unique_ptr<TSqlStatement> Prepare(const QString &Sql) const;
    Int64 LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;

    // The schema ("main" or an attached name) holding a table, empty when no file has it.
    QString SchemaOfTable(const QString &Table) const;

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // Grows with every row written through this connection and with every rollback: a reader that saw another
    // value may hold rows that changed underneath it.
    Int64 DataVersion() const;

    // Prepares the connection's durability settings and collation; used for files this layer creates too.
    static void Configure(sqlite3 *Db);

private:
    sqlite3 *FDb = nullptr;
    QString FDirectory;
    Int64 FRollbacks = 0;
};

// Raised for errors of the engine; the message carries its text.
KB_DECLARE_EXCEPTION(ESqlError, EDBEngineError)
