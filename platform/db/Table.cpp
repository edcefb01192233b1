// Tables over SQLite: the view keeps the row ids of its order and filter and reads a record when it is needed,
// so that opening a large table costs one index walk and a few bytes per row.
#include "platform/db/Table.h"

#include "platform/db/DbValues.h"
#include "platform/db/SqlConnection.h"

#include <algorithm>

namespace {

QString Quote(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool IsNumeric(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int;
}

} // namespace

TTable::TTable(TComponent *AOwner) : TDBDataSet(AOwner) {}

TTable::~TTable()
{
    // Closed here, while the statements still exist.
    BeforeClose = AfterClose = nullptr;
    if (Active())
        Close();
}

void TTable::SetTableName(const QString &Value)
{
    if (Value == FTableName)
        return;
    CheckInactive();
    FTableName = Value;
}

void TTable::SetIndexName(const QString &Value)
{
    if (Value == FIndexName && FIndexFieldNames.isEmpty())
        return;
    FIndexName = Value;
    FIndexFieldNames.clear();
    if (Active()) {
        ReadStructure();
        Refresh();
    }
}

void TTable::SetIndexFieldNames(const QString &Value)
{
    if (Value == FIndexFieldNames && FIndexName.isEmpty())
        return;
    FIndexFieldNames = Value;
    FIndexName.clear();
    if (Active()) {
        ReadStructure();
        Refresh();
    }
}

void TTable::SetReadOnly(bool Value)
{
    CheckInactive();
    FReadOnly = Value;
}

bool TTable::Exists()
{
    return Database()->TableExists(FTableName);
}

void TTable::ReadStructure()
{
    TSqlConnection &connection = Connection();
    const QString name = TableNameOfFile(FTableName);
    // Only the file named for the table: a table of the same name in another file is not this table.
    const QString schema = name.isEmpty() ? QString() : connection.SchemaOfFile(TableFileName(FTableName));
    if (schema.isEmpty() || !connection.HasTable(schema, name))
        DatabaseError(QStringLiteral("Table does not exist: %1").arg(FTableName));
    FSchema = schema;
    FFileName = connection.FileOfSchema(schema);
    FSqlName = Quote(schema) + u'.' + Quote(name);

    FColumns.clear();
    auto info = connection.Prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(Quote(schema), Quote(name)));
    while (info->Step()) {
        TFieldDef def;
        def.Name = info->ColumnText(1);
        int size = 0;
        def.DataType = FieldTypeOfDeclaration(info->ColumnText(2), info->ColumnInt64(5) == 1, size);
        if (def.DataType == ftUnknown)
            def.DataType = ftString;
        def.Size = size;
        def.Required = info->ColumnInt64(3) != 0 && def.DataType != ftAutoInc;
        FColumns.push_back(def);
    }

    auto columnOf = [this](const QString &field) {
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Name.compare(field, Qt::CaseInsensitive) == 0)
                return int(i);
        DatabaseError(QStringLiteral("Field '%1' not found").arg(field));
    };
    FOrder.clear();
    QStringList orderFields;
    if (!FIndexName.isEmpty()) {
        auto index =
            connection.Prepare(QStringLiteral("PRAGMA %1.index_info(%2)").arg(Quote(schema), Quote(FIndexName)));
        while (index->Step())
            orderFields << index->ColumnText(2);
        if (orderFields.isEmpty())
            DatabaseError(QStringLiteral("Index does not exist. Index: %1").arg(FIndexName));
    } else {
        for (const QString &field : FIndexFieldNames.split(u';', Qt::SkipEmptyParts))
            orderFields << field.trimmed();
    }
    for (const QString &field : orderFields) {
        const int column = columnOf(field);
        FOrder.push_back({column, FColumns[size_t(column)].DataType == ftString});
    }

    QStringList columns;
    for (size_t i = 0; i < FColumns.size(); ++i)
        columns << QuotedColumn(int(i));
    FLoadRow = connection.Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(columns.join(u','), FSqlName));
    QStringList orderColumns;
    for (const OrderColumn &order : FOrder)
        orderColumns << QuotedColumn(order.Column);
    FLoadOrder.reset();
    if (!orderColumns.isEmpty())
        FLoadOrder = connection.Prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(orderColumns.join(u','), FSqlName));
}

QString TTable::QuotedColumn(int Column) const
{
    return Quote(FColumns[size_t(Column)].Name);
}

void TTable::LoadRowIds()
{
    FFilterExpr = TFilterExpression();
    QString where;
    QVariantList binds;
    if (FilterActive()) {
        FFilterExpr = TFilterExpression::Parse(Filter());
        for (const QString &field : FFilterExpr.FieldNames()) {
            bool found = false;
            for (const TFieldDef &def : FColumns)
                found = found || def.Name.compare(field, Qt::CaseInsensitive) == 0;
            if (!found)
                DatabaseError(QStringLiteral("Field '%1' not found").arg(field));
        }
        where = QStringLiteral(" WHERE ") + FFilterExpr.ToSql(binds, Quote);
    }
    QStringList order;
    for (const OrderColumn &column : FOrder)
        order << (column.Text ? QuotedColumn(column.Column) + QStringLiteral(" COLLATE ") + KbTextCollation
                              : QuotedColumn(column.Column));
    order << QStringLiteral("rowid");
    try {
        auto select = Connection().Prepare(
            QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3").arg(FSqlName, where, order.join(u',')));
        for (qsizetype i = 0; i < binds.size(); ++i)
            select->Bind(int(i) + 1, binds[i]);
        FConnection = &Connection();
        FSeenVersion = FConnection->DataVersion();
        std::vector<Int64> ids;
        while (select->Step())
            ids.push_back(select->ColumnInt64(0));
        FRowIds = std::move(ids);
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Read, error);
    }
}

bool TTable::InternalRowsOutdated() const
{
    return FConnection && FConnection->DataVersion() != FSeenVersion;
}

void TTable::InternalOpen()
{
    if (FTableName.isEmpty())
        DatabaseError(QStringLiteral("Missing TableName property"));
    try {
        ReadStructure();
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName.isEmpty() ? TableFileName(FTableName) : FFileName, TTableAction::Open, error);
    }
    // A table without a column the program's fields need is not opened, rather than failing later.
    for (int i = 0; i < Fields().Count(); ++i)
        if (TField *field = Fields().Fields(i);
            field->FieldKind() == fkData &&
            std::none_of(FColumns.begin(), FColumns.end(), [field](const TFieldDef &def) {
                return def.Name.compare(field->FieldName(), Qt::CaseInsensitive) == 0;
            }))
            DatabaseError(MissingColumnMessage(FFileName, field->FieldName()));
    SetFieldDefs(FColumns);
    LoadRowIds();
}

void TTable::InternalClose()
{
    FRowIds.clear();
    FRowIds.shrink_to_fit();
    FConnection = nullptr;
    FLoadRow.reset();
    FLoadOrder.reset();
    TDBDataSet::InternalClose();
}

void TTable::InternalLoad(int Row, TRecordBuffer &Buffer) const
{
    Buffer.assign(FColumns.size(), QVariant());
    try {
        FLoadRow->Reset();
        FLoadRow->Bind(1, QVariant(qint64(FRowIds[size_t(Row)])));
        if (FLoadRow->Step())
            for (size_t i = 0; i < FColumns.size(); ++i)
                Buffer[i] = StorageToBuffer(FLoadRow->ColumnValue(int(i)), FColumns[i].DataType);
        FLoadRow->Reset();
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Read, error);
    }
}

int TTable::InternalFindKey(Int64 Key) const
{
    const auto it = std::find(FRowIds.begin(), FRowIds.end(), Key);
    return it == FRowIds.end() ? -1 : int(it - FRowIds.begin());
}

QVariantList TTable::OrderValues(Int64 RowId) const
{
    QVariantList values;
    if (!FLoadOrder)
        return values;
    FLoadOrder->Reset();
    FLoadOrder->Bind(1, QVariant(qint64(RowId)));
    if (FLoadOrder->Step())
        for (size_t i = 0; i < FOrder.size(); ++i)
            values << FLoadOrder->ColumnValue(int(i));
    FLoadOrder->Reset();
    return values;
}

// The database's order: NULL first, then numbers, then texts (our collation for text fields), the row id last.
int TTable::CompareOrder(const QVariantList &A, Int64 RowIdA, const QVariantList &B, Int64 RowIdB) const
{
    for (size_t i = 0; i < FOrder.size() && qsizetype(i) < A.size() && qsizetype(i) < B.size(); ++i) {
        const QVariant &a = A[qsizetype(i)], &b = B[qsizetype(i)];
        const int rankA = a.isNull() ? 0 : (IsNumeric(a) ? 1 : 2);
        const int rankB = b.isNull() ? 0 : (IsNumeric(b) ? 1 : 2);
        if (rankA != rankB)
            return rankA < rankB ? -1 : 1;
        int c = 0;
        if (rankA == 1) {
            const double x = a.toDouble(), y = b.toDouble();
            c = x < y ? -1 : (x > y ? 1 : 0);
        } else if (rankA == 2) {
            c = FOrder[i].Text ? CompareCollatedText(a.toString(), b.toString())
                               : QString::compare(a.toString(), b.toString());
        }
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return RowIdA < RowIdB ? -1 : (RowIdA > RowIdB ? 1 : 0);
}

bool TTable::MatchesFilter(const TRecordBuffer &Stored) const
{
    if (FFilterExpr.IsEmpty())
        return true;
    return FFilterExpr.Evaluate([&](const QString &field) {
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Name.compare(field, Qt::CaseInsensitive) == 0)
                return Stored[i];
        return QVariant();
    });
}

int TTable::InternalPost(TRecordBuffer &Buffer, bool Inserting, int Row)
{
    try {
        return WriteRecord(Buffer, Inserting, Row);
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Write, error);
    }
}

int TTable::WriteRecord(TRecordBuffer &Buffer, bool Inserting, int Row)
{
    TSqlConnection &connection = Connection();
    connection.PrepareWrite(FSchema);
    // Our own write keeps the rows up to date, unless they were outdated already.
    const bool upToDate = !InternalRowsOutdated();
    TRecordBuffer stored(FColumns.size());
    for (size_t i = 0; i < FColumns.size(); ++i)
        stored[i] = BufferToStorage(Buffer[i], FColumns[i].DataType);

    Int64 rowId = 0;
    QVariantList oldKey;
    if (Inserting) {
        QStringList names, marks;
        QVariantList values;
        for (size_t i = 0; i < FColumns.size(); ++i) {
            if (FColumns[i].DataType == ftAutoInc && stored[i].isNull())
                continue;
            names << QuotedColumn(int(i));
            marks << QStringLiteral("?");
            values << stored[i];
        }
        auto insert = connection.Prepare(
            names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(FSqlName)
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(FSqlName, names.join(u','), marks.join(u',')));
        for (qsizetype i = 0; i < values.size(); ++i)
            insert->Bind(int(i) + 1, values[i]);
        insert->Execute();
        rowId = connection.LastInsertRowId();
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].DataType == ftAutoInc) {
                stored[i] = QVariant(qint64(rowId));
                Buffer[i] = stored[i];
            }
    } else {
        rowId = FRowIds[size_t(Row)];
        oldKey = OrderValues(rowId);
        QStringList sets;
        QVariantList values;
        for (size_t i = 0; i < FColumns.size(); ++i) {
            if (FColumns[i].DataType == ftAutoInc)
                continue;
            sets << QuotedColumn(int(i)) + QStringLiteral("=?");
            values << stored[i];
        }
        if (!sets.isEmpty()) {
            auto update =
                connection.Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(FSqlName, sets.join(u',')));
            for (qsizetype i = 0; i < values.size(); ++i)
                update->Bind(int(i) + 1, values[i]);
            update->Bind(int(values.size()) + 1, QVariant(qint64(rowId)));
            update->Execute();
            // Deleted by another component while it was edited here: the edit must not vanish silently.
            if (connection.Changes() == 0)
                DatabaseError(QStringLiteral("Record/Key deleted"));
        }
    }
    if (upToDate)
        FSeenVersion = connection.DataVersion();

    // A record that no longer meets the filter leaves the view.
    const bool visible = MatchesFilter(stored);
    QVariantList key;
    for (const OrderColumn &order : FOrder)
        key << stored[size_t(order.Column)];
    // A change that leaves the order key as it was keeps the record in its place: a walk that rewrites every
    // record of a large table must not shift the whole row list each time.
    if (!Inserting && visible && CompareOrder(oldKey, rowId, key, rowId) == 0)
        return Row;
    if (!Inserting)
        FRowIds.erase(FRowIds.begin() + Row);
    if (!visible)
        return -1;
    size_t low = 0, high = FRowIds.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (CompareOrder(OrderValues(FRowIds[middle]), FRowIds[middle], key, rowId) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    FRowIds.insert(FRowIds.begin() + qsizetype(low), rowId);
    return int(low);
}

void TTable::InternalDelete(int Row)
{
    try {
        FConnection->PrepareWrite(FSchema);
        auto remove = FConnection->Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(FSqlName));
        remove->Bind(1, QVariant(qint64(FRowIds[size_t(Row)])));
        const bool upToDate = !InternalRowsOutdated();
        remove->Execute();
        if (upToDate)
            FSeenVersion = FConnection->DataVersion();
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Delete, error);
    }
    FRowIds.erase(FRowIds.begin() + Row);
}

void TTable::InternalRefresh()
{
    LoadRowIds();
}

void TTable::FilterChanged()
{
    CheckBrowseMode();
    LoadRowIds();
    First();
}
