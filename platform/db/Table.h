// A table of the database: its rows in the order of an index (or of named fields), filtered on request;
// every post and delete is written through at once.
#pragma once

#include "platform/db/DBDataSet.h"
#include "platform/db/FilterExpr.h"

#include <map>
#include <memory>
#include <vector>

class TMasterDataLink;
class TSqlStatement;

class TTable : public TDBDataSet
{
public:
    explicit TTable(TComponent *AOwner);
    ~TTable() override;

    // With or without its file extension ("Kasse.DB").
    const QString &TableName() const { return FTableName; }
    void SetTableName(const QString &Value);
    // Order by a secondary index of the table, by ";"-separated field names, or (both empty) by insertion.
    const QString &IndexName() const { return FIndexName; }
    void SetIndexName(const QString &Value);
    const QString &IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString &Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool CanModify() const override { return !FReadOnly; }
    QString SourceFileName() const override;

    bool Exists();

    // A detail of the master source: only the rows whose leading order fields equal MasterFields
    // (";"-separated) of the master's current record, followed as the master moves or those fields change.
    TDataSource *MasterSource() const;
    void SetMasterSource(TDataSource *Value);
    QString MasterFields() const;
    void SetMasterFields(const QString &Value);

    // The stored values of Fields (data fields of this table) of Count rows of the view from Row on, in the
    // view's order, row after row, as the fields' buffers would hold them; a row deleted meanwhile gives
    // nulls. The cursor does not move and no event is sent: for a walk that looks at every record and moves
    // the cursor only to the few it changes.
    void ReadFieldValues(int Row, int Count, const std::vector<TField *> &Fields, std::vector<QVariant> &Values);

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override { return int(FRowIds.size()); }
    void InternalLoad(int Row, TRecordBuffer &Buffer) const override;
    Int64 InternalRowKey(int Row) const override { return FRowIds[size_t(Row)]; }
    int InternalFindKey(Int64 Key) const override;
    int InternalPost(TRecordBuffer &Buffer, bool Inserting, int Row) override;
    void InternalDelete(int Row) override;
    void InternalRefresh() override;
    void FilterChanged() override;
    bool InternalRowsOutdated() const override;

private:
    struct OrderColumn
    {
        int Column;
        bool Text;
    };
    void ReadStructure();
    void LoadRowIds();
    // The master's range as a condition on the order columns.
    void AppendMasterRange(QString &Where, QVariantList &Binds) const;
    void MasterChanged();
    QString QuotedColumn(int Column) const;
    // The stored values of a row's order columns.
    QVariantList OrderValues(Int64 RowId) const;
    int CompareOrder(const QVariantList &A, Int64 RowIdA, const QVariantList &B, Int64 RowIdB) const;
    bool MatchesFilter(const TRecordBuffer &Buffer) const;
    int WriteRecord(TRecordBuffer &Buffer, bool Inserting, int Row);
    TSqlStatement &InsertStatement(bool WithAutoInc);
    void CheckNumberLeft();
    TSqlStatement &UpdateStatement(const std::vector<bool> &Changed);
    void DropStatements();
    const TRecordBuffer *CachedRow(Int64 RowId) const;
    void CacheRow(Int64 RowId, const TRecordBuffer &Buffer);
    void ForgetRow(Int64 RowId);
    void LoadBlock(int Row) const;
    std::unique_ptr<TSqlStatement> PrepareBlockRead(const std::vector<int> &Columns) const;
    int ReadAlongOrder(int Row, int Count, const std::vector<int> &Columns, std::vector<QVariant> &Values);
    void ReadByRowIds(int Row, int From, int Count, const std::vector<int> &Columns, std::vector<QVariant> &Values);

    QString FTableName;
    QString FIndexName;
    QString FIndexFieldNames;
    bool FReadOnly = false;

    QString FSchema;
    // The table file as it is named in the directory, for messages.
    QString FFileName;
    QString FSqlName;
    std::vector<TFieldDef> FColumns;
    std::vector<OrderColumn> FOrder;
    TFilterExpression FFilterExpr;
    std::vector<Int64> FRowIds;
    // The connection while open, and its data version when the row ids were taken (or kept up to date by our
    // own writes).
    TSqlConnection *FConnection = nullptr;
    Int64 FSeenVersion = 0;
    std::unique_ptr<TSqlStatement> FLoadRow;
    std::unique_ptr<TSqlStatement> FLoadOrder;
    // Statements kept while the table is open: a block of rows, the insert (without and with the
    // auto-increment number) and one update per set of changed fields.
    mutable std::unique_ptr<TSqlStatement> FLoadBlock;
    std::unique_ptr<TSqlStatement> FInsert[2];
    // The number the next insert would give the auto-increment field.
    std::unique_ptr<TSqlStatement> FNextNumber;
    bool FNumberCounted = false;
    std::map<std::vector<bool>, std::unique_ptr<TSqlStatement>> FUpdates;
    // A block of rows' values of some columns, per set of columns.
    std::map<std::vector<int>, std::unique_ptr<TSqlStatement>> FColumnReads;
    // A run of rows' values of some columns along the order, per set of columns.
    std::map<std::vector<int>, std::unique_ptr<TSqlStatement>> FOrderReads;
    // The rows of the last block read, and those written since, as record buffers.
    struct TCachedRow
    {
        Int64 RowId;
        TRecordBuffer Buffer;
    };
    mutable std::vector<TCachedRow> FCache;
    mutable size_t FCacheHint = 0;
    mutable int FLastLoadRow = -1;
    std::unique_ptr<TMasterDataLink> FMasterLink;
};
