// The database component and its registry by name.
#include "platform/db/Database.h"

#include "platform/db/DBDataSet.h"
#include "platform/db/TableCopy.h"
#include "platform/rtl/ErrorTexts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Keeps the program's databases in one list, so that a database can be found by name, and runs the
// connection behind each of them. The connection is made when first needed: Open completes an
// interrupted table replacement and then connects, and Connection() calls Open for whoever asks.
// Data sets are registered as plain pointers that the database does not own; Close closes them,
// rolls back an open transaction and then drops the connection. Free functions split a table's
// name into its file and table parts, and RaiseTableError turns engine errors into messages about
// a file.
std::vector<TDatabase *> &Databases()
{
    // Built on the first call, so a TDatabase constructed during static initialisation already
    // finds the list.
    static std::vector<TDatabase *> list;
    return list;
}

} // namespace

// Works on a connection of its own, apart from any TDatabase, which ends with the call. The first
// statement that fails ends the loop, and those before it are rolled back.
void ExecuteOnTableFile(const QString &Directory, const QString &FileName, const QStringList &Statements)
{
    QString path = ResolveFileNameNoCase(Directory, FileName);
    if (path.isEmpty())
        path = QDir(Directory).filePath(FileName);
    const QString name = QFileInfo(path).fileName();
    std::unique_ptr<TSqlConnection> connection;
    try {
        connection = std::make_unique<TSqlConnection>(path);
    } catch (const ESqlError &error) {
        // The connection is still null here and is used right after the handler, so
        // RaiseTableError has to throw.
        RaiseTableError(name, TTableAction::Open, error);
    }
    try {
        connection->BeginTransaction();
        try {
            for (const QString &statement : Statements)
                connection->Exec(statement);
            connection->Commit();
        } catch (...) {
            // The engine can end a transaction by itself on some errors, so Rollback runs only
            // while one is still open.
            if (connection->InTransaction())
                connection->Rollback();
            // An ESqlError passed on here gets the file name from the outer handler; other
            // exceptions leave unchanged.
            throw;
        }
    } catch (const ESqlError &error) {
        RaiseTableError(name, TTableAction::Save, error);
    }
}

// Takes what follows the last slash or backslash and cuts it at the last dot: "data/Kasse.2020.DB"
// becomes "Kasse.2020.DB" and then "Kasse.2020".
QString TableNameOfFile(const QString &TableName)
{
    QString name = TableName.trimmed();
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place starts no extension, so ".DB" stays as it is instead of becoming empty.
    if (dot > 0)
        name.truncate(dot);
    return name;
}

// Drops the directory part like TableNameOfFile: "data/Kasse" gives "Kasse.DB", while "Kasse.old"
// keeps its extension.
QString TableFileName(const QString &TableName)
{
    const QString name = TableName.trimmed();
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString file = slash >= 0 ? name.mid(slash + 1) : name;
    return file.lastIndexOf(u'.') > 0 ? file : file + QStringLiteral(".DB");
}

TDatabase::TDatabase(TComponent *AOwner) : TComponent(AOwner)
{
    Databases().push_back(this);
}

TDatabase::~TDatabase()
{
    try {
        // An exception leaving a destructor would end the program, so errors while closing are
        // dropped.
        Close();
    } catch (...) {
    }
    // Walks a copy, because UnregisterDataSet erases from FDataSets. Data sets that outlive the
    // database are left with a null FDatabase instead of a dangling one.
    for (TDBDataSet *dataSet : std::vector<TDBDataSet *>(FDataSets))
        UnregisterDataSet(dataSet);
    auto &list = Databases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Without a connected match the one created first is answered, and null when there is none. An
// empty name matches nothing, so unnamed databases cannot be found.
TDatabase *TDatabase::FindDatabase(const QString &Name)
{
    // The connected one of that name wins; only one may be connected at a time.
    TDatabase *found = nullptr;
    for (TDatabase *database : Databases())
        if (!Name.isEmpty() && database->FDatabaseName.compare(Name, Qt::CaseInsensitive) == 0) {
            if (database->Connected())
                return database;
            if (!found)
                found = database;
        }
    return found;
}

void TDatabase::SetDatabaseName(const QString &Value)
{
    if (Value == FDatabaseName)
        return;
    // Open builds the file name from this name and checks that it is unique, so it stays fixed
    // while connected.
    if (Connected())
        throw EDatabaseError(SDatabaseOpen);
    FDatabaseName = Value;
}

// The first matching line counts. A missing parameter and one with an empty value both give an
// empty string.
QString TDatabase::ParamValue(const QString &Name) const
{
    const QString prefix = Name + u'=';
    for (const QString &line : FParams)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return {};
}

void TDatabase::SetParamValue(const QString &Name, const QString &Value)
{
    const QString prefix = Name + u'=';
    for (QString &line : FParams)
        if (line.startsWith(prefix, Qt::CaseInsensitive)) {
            // Keeps the line's own spelling of the name: setting "PATH" on "Path=/a" gives
            // "Path=/b".
            line = line.left(prefix.size()) + Value;
            return;
        }
    FParams << prefix + Value;
}

void TDatabase::SetConnected(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

void TDatabase::Open()
{
    if (Connected())
        return;
    // FindDatabase prefers a connected database, so another connected one of this name cannot hide
    // behind an unconnected namesake.
    if (TDatabase *other = FindDatabase(FDatabaseName); other && other != this && other->Connected())
        throw EDatabaseError(SDuplicateDatabaseName.arg(FDatabaseName));
    // A replacement of table files that a crash interrupted is finished before any of them is read.
    if (!Directory().trimmed().isEmpty())
        CompleteTableReplacement(Directory());
    // FConnection is set only once the constructor has succeeded; if it throws, the database stays
    // unconnected.
    FConnection = std::make_unique<TSqlConnection>(Directory(), FDatabaseName + QStringLiteral(".DB"));
}

QString MissingColumnMessage(const QString &FileName, const QString &Column)
{
    return SMissingColumn.arg(FileName, Column);
}

void TDatabase::Close()
{
    if (!Connected())
        return;
    // Runs before the connection goes, so whatever a data set does while closing still finds it.
    CloseDataSets();
    // Writes not committed by now are lost.
    if (FConnection->InTransaction())
        FConnection->Rollback();
    FConnection.reset();
}

void TDatabase::CloseDataSets()
{
    // A data set closed by another's close handler is no longer in the list.
    for (TDBDataSet *dataSet : std::vector<TDBDataSet *>(FDataSets))
        if (std::find(FDataSets.begin(), FDataSets.end(), dataSet) != FDataSets.end())
            dataSet->Close();
}

// Connects when needed, so even a check such as TableExists can open the database. The reference
// is valid until Close.
TSqlConnection &TDatabase::Connection()
{
    Open();
    return *FConnection;
}

bool TDatabase::TableExists(const QString &TableName)
{
    // Stands outside the try: a failure to open the database itself reaches the caller and is not
    // answered as a missing table.
    TSqlConnection &connection = Connection();
    try {
        const QString schema = connection.SchemaOfFile(TableFileName(TableName));
        return !schema.isEmpty() && connection.HasTable(schema, TableNameOfFile(TableName));
    } catch (const EDBEngineError &) {
        // A file that is no table file holds no table; opening it as a table reports why.
        return false;
    }
}

namespace {

struct TTableListing
{
    QString File;
    QStringList Names;
};

// The names that a table pragma lists for a table ("table_info": its columns, "index_list": its indexes), with the
// table's file as the directory names it; raises naming the file when it holds no such table.
TTableListing ListTable(TSqlConnection &connection, const QString &TableName, const char *pragma)
{
    const QString schema = connection.SchemaOfFile(TableFileName(TableName));
    const QString table = TableNameOfFile(TableName);
    TTableListing listing;
    listing.File = schema.isEmpty() ? TableFileName(TableName) : connection.FileOfSchema(schema);
    if (schema.isEmpty() || !connection.HasTable(schema, table))
        throw EDatabaseError(STableNotInFile.arg(listing.File, table));
    try {
        // One arg call fills all three places in a single pass, so a "%2" inside a table name is
        // not replaced again.
        auto list = connection.Prepare(
            QStringLiteral("PRAGMA \"%1\".%2(\"%3\")").arg(schema, QString::fromLatin1(pragma), table));
        while (list->Step())
            listing.Names << list->ColumnText(1);
    } catch (const ESqlError &error) {
        RaiseTableError(listing.File, TTableAction::Open, error);
    }
    return listing;
}

} // namespace

// Stops at the first missing column. Even with an empty Columns the table itself must exist,
// because ListTable checks it.
void TDatabase::CheckTableColumns(const QString &TableName, const QStringList &Columns)
{
    const TTableListing listing = ListTable(Connection(), TableName, "table_info");
    for (const QString &column : Columns)
        if (!listing.Names.contains(column, Qt::CaseInsensitive))
            throw EDatabaseError(MissingColumnMessage(listing.File, column));
}

void TDatabase::CheckTableIndexes(const QString &TableName, const QStringList &Indexes)
{
    const TTableListing listing = ListTable(Connection(), TableName, "index_list");
    for (const QString &index : Indexes)
        if (!listing.Names.contains(index, Qt::CaseInsensitive))
            throw EDatabaseError(SMissingIndex.arg(listing.File, index));
}

void TDatabase::StartTransaction()
{
    if (InTransaction())
        throw EDatabaseError(SInTransaction);
    TSqlConnection &connection = Connection();
    // The journal of a file cannot change inside a transaction: settle it before.
    try {
        connection.PrepareWriteAll();
        connection.BeginTransaction();
    } catch (const ESqlError &error) {
        RaiseTableError(connection.FilesNamedIn(QString()), TTableAction::Write, error);
    }
}

void TDatabase::Commit()
{
    if (!InTransaction())
        throw EDatabaseError(SNotInTransaction);
    try {
        FConnection->Commit();
    } catch (const ESqlError &error) {
        // The caller is told that nothing was saved: a transaction the engine kept open must not take the next
        // writes into it.
        try {
            // An error of this rollback is swallowed so that the caller gets the error of the
            // commit.
            FConnection->Rollback();
        } catch (const ESqlError &) {
        }
        RaiseTableError(FConnection->FilesNamedIn(QString()), TTableAction::Save, error);
    }
}

// Does nothing without a transaction, unlike Commit, so cleanup code may call it after a failed
// Commit.
void TDatabase::Rollback()
{
    if (InTransaction())
        FConnection->Rollback();
}

bool TDatabase::InTransaction() const
{
    return FConnection && FConnection->InTransaction();
}

void TDatabase::RegisterDataSet(TDBDataSet *DataSet)
{
    if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) == FDataSets.end())
        FDataSets.push_back(DataSet);
}

void TDatabase::UnregisterDataSet(TDBDataSet *DataSet)
{
    // Removing a data set that is not in the list changes nothing.
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
    // A data set that already points to another database keeps that pointer.
    if (DataSet->FDatabase == this)
        DataSet->FDatabase = nullptr;
}
