// Queries: SQL with named parameters (":KSJ"), values set by code or taken from the current record of a
// master data source; the result is read completely when the query opens, so it can be walked from any thread.
#pragma once

#include "platform/db/DBDataSet.h"

#include <QStringList>

#include <memory>
#include <vector>

class TDataSource;

class TParam
{
public:
    explicit TParam(const QString &Name) : FName(Name) {}

    const QString &Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType Value) { FDataType = Value; }
    bool IsNull() const { return FValue.isNull(); }
    // A parameter given a value (even NULL through Clear) no longer comes from the master data source.
    bool Bound() const { return FBound; }
    void SetBound(bool Value) { FBound = Value; }
    void Clear();

    QVariant Value() const { return FValue; }
    void SetValue(const QVariant &Value);
    QString AsString() const { return FValue.toString(); }
    void SetAsString(const QString &Value);
    Integer AsInteger() const { return Integer(FValue.toLongLong()); }
    void SetAsInteger(Integer Value);
    void SetAsSmallInt(Integer Value);
    double AsFloat() const { return FValue.toDouble(); }
    void SetAsFloat(double Value);
    void SetAsCurrency(Currency Value);
    bool AsBoolean() const { return FValue.toBool(); }
    void SetAsBoolean(bool Value);
    TDateTime AsDateTime() const { return FValue.toDouble(); }
    void SetAsDateTime(TDateTime Value);
    void SetAsDate(TDateTime Value);

    // The value as it is bound to the statement.
    QVariant StorageValue() const;

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    QVariant FValue;
    bool FBound = false;
};

class TParams
{
public:
    int Count() const { return int(FList.size()); }
    TParam *Items(int Index) const { return FList.at(size_t(Index)).get(); }
    TParam *operator[](int Index) const { return Items(Index); }
    TParam *FindParam(const QString &Name) const;
    // Raises EDatabaseError "Parameter 'X' not found".
    TParam *ParamByName(const QString &Name) const;

private:
    friend class TQuery;
    std::vector<std::unique_ptr<TParam>> FList;
};

class TQuery : public TDBDataSet
{
public:
    explicit TQuery(TComponent *AOwner);
    ~TQuery() override;

    // The statement's lines; the parameters follow the text whenever it changes.
    QStringList &SQL() { return FSQL; }
    const QStringList &SQL() const { return FSQL; }
    void SetSQL(const QStringList &Value);
    void SetSQLText(const QString &Value);
    TParams &Params();
    TParam *ParamByName(const QString &Name);
    int ParamCount();

    // Master data source: a parameter without a value of its own takes the value of the master's current
    // record field of the same name.
    TDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource *Value);

    void Prepare() {}
    void UnPrepare() {}
    // Runs a statement that returns no rows.
    void ExecSQL();
    int RowsAffected() const { return FRowsAffected; }
    bool CanModify() const override { return false; }
    QString SourceFileName() const override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override { return int(FRows.size()); }
    void InternalLoad(int Row, TRecordBuffer &Buffer) const override;
    Int64 InternalRowKey(int Row) const override { return FRows[size_t(Row)]; }
    int InternalFindKey(Int64 Key) const override;
    void InternalRefresh() override;
    void FilterChanged() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void SyncParams();
    std::unique_ptr<TSqlStatement> PrepareBound();
    std::unique_ptr<TSqlStatement> PrepareNamingTables(const QString &Text);
    void ApplyFilter();

    QStringList FSQL;
    QString FParsedText;
    TParams FParams;
    TDataSource *FDataSource = nullptr;
    int FRowsAffected = 0;
    std::vector<TFieldDef> FDefs;
    // Every row of the result, and the ones the filter lets through.
    std::vector<TRecordBuffer> FAllRows;
    std::vector<int> FRows;
};

// The names of the ":name" parameters of an SQL text in order of first appearance, outside quotes and comments.
QStringList ParseParamNames(const QString &Sql);
