// The database component: a name that tables and queries refer to, the table directory in its "Path"
// parameter, and the connection to the table files of that directory.
#pragma once

#include "platform/db/SqlConnection.h"

#include "platform/classes/Classes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDBDataSet;

class TDatabase : public TComponent
{
public:
    explicit TDatabase(TComponent *AOwner);
    ~TDatabase() override;

    // Tables and queries find the database by this name (case-insensitive).
    const QString &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &Value);
    const QString &DriverName() const { return FDriverName; }
    void SetDriverName(const QString &Value) { FDriverName = Value; }
    const QString &AliasName() const { return FAliasName; }
    void SetAliasName(const QString &Value) { FAliasName = Value; }
    const QString &SessionName() const { return FSessionName; }
    void SetSessionName(const QString &Value) { FSessionName = Value; }
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }
    bool KeepConnection() const { return FKeepConnection; }
    void SetKeepConnection(bool Value) { FKeepConnection = Value; }

    // "NAME=VALUE" lines; ParamValue/SetParamValue read and write one of them by name, ignoring case.
    QStringList &Params() { return FParams; }
    const QStringList &Params() const { return FParams; }
    QString ParamValue(const QString &Name) const;
    void SetParamValue(const QString &Name, const QString &Value);
    // The table directory: the "Path" parameter.
    QString Directory() const { return ParamValue(QStringLiteral("PATH")); }

    bool Connected() const { return FConnection != nullptr; }
    void SetConnected(bool Value);
    // Opens the file "<DatabaseName>.DB" of the directory; the other table files are attached when a table or
    // query names them.
    void Open();
    // Closes every data set working on the database first.
    void Close();
    // Closes every data set working on the database and stays connected.
    void CloseDataSets();
    // The tables and queries of this database, open or not.
    int DataSetCount() const { return int(FDataSets.size()); }
    TDBDataSet *DataSets(int Index) const { return FDataSets.at(size_t(Index)); }

    // A loop that writes many records runs in one transaction.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    TSqlConnection &Connection();
    // True when the table file of that name (with or without its extension) is there and holds the table.
    bool TableExists(const QString &TableName);
    // Raises a German EDatabaseError naming the file when the table lacks one of Columns.
    void CheckTableColumns(const QString &TableName, const QStringList &Columns);
    // Raises a German EDatabaseError naming the file when the table lacks one of Indexes (names ignoring case).
    void CheckTableIndexes(const QString &TableName, const QStringList &Indexes);

    static TDatabase *FindDatabase(const QString &Name);

private:
    friend class TDBDataSet;
    void RegisterDataSet(TDBDataSet *DataSet);
    void UnregisterDataSet(TDBDataSet *DataSet);

    QString FDatabaseName;
    QString FDriverName;
    QString FAliasName;
    QString FSessionName;
    QStringList FParams;
    bool FLoginPrompt = true;
    bool FKeepConnection = true;
    std::unique_ptr<TSqlConnection> FConnection;
    std::vector<TDBDataSet *> FDataSets;
};

// Runs Statements in one transaction on the table file FileName of Directory, found ignoring case and created
// (with the layer's journal settings) when missing. Used to set up the tables of a new directory.
void ExecuteOnTableFile(const QString &Directory, const QString &FileName, const QStringList &Statements);

// Table name without a file extension ("Kasse.DB" -> "Kasse").
QString TableNameOfFile(const QString &TableName);
// "The table file lacks the field": the message when a table misses a column the program needs.
QString MissingColumnMessage(const QString &FileName, const QString &Column);
// The file of a table: its name as given, with the extension ".DB" when it has none.
QString TableFileName(const QString &TableName);
