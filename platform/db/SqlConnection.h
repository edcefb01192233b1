// The connection to the table files: one SQLite connection on the directory's main table file, the other
// table files attached when the program names them, durable writes, and the text collation of the layer.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// Name of the collation that text columns use: case-insensitive order with umlauts beside their base letters,
// exact text as the tie-break so that different spellings stay different values.
inline constexpr const char *KbTextCollation = "KBTEXT";

// The collation's comparison, for code that orders rows in memory the way the database does.
int CompareCollatedText(const QString &A, const QString &B);

// Finds a file in Directory whose name equals FileName ignoring case; empty when there is none.
QString ResolveFileNameNoCase(const QString &Directory, const QString &FileName);

// Whose words the text of an engine error is: the engine's own (English, shown to the user only where no German
// reason of the layer says what happened) or a German line of the layer itself.
enum class TErrorDetail { Engine, Layer };

// Raised for errors of the engine; the message carries its text, Code its result code (0 when it has none).
class ESqlError : public EDBEngineError
{
public:
    explicit ESqlError(const QString &Message, int Code = 0, TErrorDetail Detail = TErrorDetail::Engine)
        : EDBEngineError(Message), FCode(Code), FDetail(Detail)
    {
    }
    int Code() const { return FCode; }
    TErrorDetail Detail() const { return FDetail; }

private:
    int FCode;
    TErrorDetail FDetail;
};

// What the program was doing with a table file when the engine failed.
enum class TTableAction { Open, Read, Write, Delete, Save, Copy };

// The user's message for an engine error: what failed on which table file and why, in German. The engine's own
// text follows as a second line only for codes without a German reason of their own; a German Detail of the
// layer always does.
QString TableErrorMessage(const QString &FileName, TTableAction Action, int Code, const QString &EngineText,
                          TErrorDetail Detail = TErrorDetail::Engine);
[[noreturn]] void RaiseTableError(const QString &FileName, TTableAction Action, const ESqlError &Error);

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
    enum TColumnKind { ckInteger = 1, ckFloat = 2, ckText = 3, ckBlob = 4, ckNull = 5 };
    TColumnKind ColumnKind(int Index) const;
    // The text of a column as the engine keeps it (UTF-8), valid until the next step.
    const char *ColumnUtf8(int Index, int &Length) const;

    // One column of the current row, taken with a single call of the engine: reading every column of many
    // rows costs a lock of the connection per call otherwise. Valid until the next step, and only while a
    // TSqlRowLock of the statement's connection is held.
    class TValue
    {
    public:
        TColumnKind Kind() const;
        Int64 AsInt64() const;
        double AsDouble() const;
        const char *Utf8(int &Length) const;
        // The stored value as it is: Int64, double, QString or null.
        QVariant Variant() const;

    private:
        friend class TSqlStatement;
        explicit TValue(sqlite3_value *Value) : FValue(Value) {}
        sqlite3_value *FValue;
    };
    TValue Column(int Index) const;

private:
    [[noreturn]] void Fail(int Code) const;
    sqlite3 *FDb;
    sqlite3_stmt *FStmt = nullptr;
};

// Holds the connection's lock over a run of reads, so that the values of TSqlStatement::Column stay the
// engine's while they are read (the connection is shared with the report thread).
class TSqlRowLock
{
public:
    explicit TSqlRowLock(sqlite3 *Db);
    ~TSqlRowLock();
    TSqlRowLock(const TSqlRowLock &) = delete;
    TSqlRowLock &operator=(const TSqlRowLock &) = delete;

private:
    sqlite3 *FDb;
};

class TSqlConnection
{
public:
    // Opens MainFile (a file in Directory, found ignoring case) and checks it; no other file is touched. A
    // missing MainFile is not created: the connection then works without it.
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

    // The file name of the main table file as it is in the directory, empty without one.
    const QString &MainFileName() const { return FMainFileName; }
    // The schema of a table file of the directory ("main" for the main file), found ignoring case and attached
    // and checked when it is named the first time; empty when the directory has no such file. A damaged file
    // raises a German EDBEngineError naming it, and nothing is written to it.
    QString SchemaOfFile(const QString &FileName);
    // The table file of a schema as it is named in the directory.
    QString FileOfSchema(const QString &Schema) const;
    bool HasTable(const QString &Schema, const QString &Table) const;
    // The open table files whose table the SQL text names, for messages ("Kasse.DB, BText.db"); the main file
    // when it names none of them, every open file for an empty text.
    QString FilesNamedIn(const QString &Sql) const;
    // Before the first write to a file: its write-ahead journal. Inside a transaction the journal the file
    // has stays (the write is durable either way).
    void PrepareWrite(const QString &Schema);
    void PrepareWriteAll();

    // An immediate transaction: the write lock is taken (waiting the busy timeout) before anything is read.
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // Grows with every row written through this connection and with every rollback, also one the engine made
    // itself after a failed write: a reader that saw another value may hold rows that changed underneath it.
    Int64 DataVersion() const;

    // Prepares the connection's durability settings and collation; used for files this layer creates too.
    static void Configure(sqlite3 *Db);

private:
    // Runs the engine's quick check on a schema; a damaged file raises.
    void CheckFile(const QString &Schema, const QString &FileName);
    void WatchRollbacks();

    sqlite3 *FDb = nullptr;
    QString FDirectory;
    QString FMainFileName;
    // Attached schema -> its file name in the directory.
    std::map<QString, QString> FAttached;
    std::set<QString> FWriteReady;
    // Counted by the engine's rollback hook, which the report thread's reads may race with.
    std::unique_ptr<std::atomic<Int64>> FRollbacks = std::make_unique<std::atomic<Int64>>(0);
};
