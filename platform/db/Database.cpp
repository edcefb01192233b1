// The database component and its registry by name.
#include "platform/db/Database.h"

#include "platform/db/DBDataSet.h"

#include <QDir>

#include <algorithm>

namespace {

std::vector<TDatabase *> &Databases()
{
    static std::vector<TDatabase *> list;
    return list;
}

} // namespace

void ExecuteOnTableFile(const QString &Directory, const QString &FileName, const QStringList &Statements)
{
    QString path = ResolveFileNameNoCase(Directory, FileName);
    if (path.isEmpty())
        path = QDir(Directory).filePath(FileName);
    TSqlConnection connection(path);
    connection.BeginTransaction();
    try {
        for (const QString &statement : Statements)
            connection.Exec(statement);
        connection.Commit();
    } catch (...) {
        connection.Rollback();
        throw;
    }
}

QString TableNameOfFile(const QString &TableName)
{
    QString name = TableName.trimmed();
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return name;
}

TDatabase::TDatabase(TComponent *AOwner) : TComponent(AOwner)
{
    Databases().push_back(this);
}

TDatabase::~TDatabase()
{
    try {
        Close();
    } catch (...) {
    }
    for (TDBDataSet *dataSet : std::vector<TDBDataSet *>(FDataSets))
        UnregisterDataSet(dataSet);
    auto &list = Databases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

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
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
    FDatabaseName = Value;
}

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
    if (TDatabase *other = FindDatabase(FDatabaseName); other && other != this && other->Connected())
        throw EDatabaseError(QStringLiteral("Duplicate database name '%1'").arg(FDatabaseName));
    FConnection = std::make_unique<TSqlConnection>(Directory(), FDatabaseName + QStringLiteral(".DB"));
}

void TDatabase::Close()
{
    if (!Connected())
        return;
    for (TDBDataSet *dataSet : std::vector<TDBDataSet *>(FDataSets))
        dataSet->Close();
    if (FConnection->InTransaction())
        FConnection->Rollback();
    FConnection.reset();
}

TSqlConnection &TDatabase::Connection()
{
    Open();
    return *FConnection;
}

bool TDatabase::TableExists(const QString &TableName)
{
    return !Connection().SchemaOfTable(TableNameOfFile(TableName)).isEmpty();
}

void TDatabase::StartTransaction()
{
    if (InTransaction())
        throw EDatabaseError(QStringLiteral("Transaction already active"));
    Connection().BeginTransaction();
}

void TDatabase::Commit()
{
    if (!InTransaction())
        throw EDatabaseError(QStringLiteral("No transaction active"));
    FConnection->Commit();
}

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
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
    if (DataSet->FDatabase == this)
        DataSet->FDatabase = nullptr;
}
