// Tables over SQLite: the view keeps the row ids of its order and filter and reads a record when it is needed,
// so that opening a large table costs one index walk and a few bytes per row.
#include "platform/db/Table.h"

#include "platform/db/DbValues.h"
#include "platform/db/MasterLink.h"
#include "platform/db/SqlConnection.h"
#include "platform/rtl/ErrorTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Wraps an identifier for SQL text and doubles the quotes inside it, so a name such as a"b becomes
// "a""b". Schema, table, column and index names go through here, and LoadRowIds hands the function
// to the filter expression for its field names.
QString Quote(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The variant types that CompareOrder ranks as numbers. Dates belong here too, because ReadValue
// delivers them as doubles.
bool IsNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

TTable::TTable(TComponent *AOwner) : TDBDataSet(AOwner) {}

// The close events are cleared first, so that Close runs no handler of the program while the
// object is being destroyed.
TTable::~TTable()
{
    // Closed here, while the statements still exist.
    BeforeClose = AfterClose = nullptr;
    if (Active())
        Close();
}

// Setting the name it already has is accepted on an open table. Another name has to pass
// CheckInactive, since the schema, the columns, the row ids and the prepared statements all belong
// to the old table.
void TTable::SetTableName(const QString &Value)
{
    if (Value == FTableName)
        return;
    CheckInactive();
    FTableName = Value;
}

// An index name and a list of index fields exclude each other: setting one clears the other. That
// is why the early return looks at both. With "A;B" as field list and an empty index name, setting
// an empty name still has work to do, as it removes the list.
void TTable::SetIndexName(const QString &Value)
{
    if (Value == FIndexName && FIndexFieldNames.isEmpty())
        return;
    FIndexName = Value;
    FIndexFieldNames.clear();
    if (Active()) {
        // Has to come before the refresh: it rebuilds FOrder, from which LoadRowIds makes its
        // ORDER BY, and drops the statements made for the old order.
        ReadStructure();
        Refresh();
    }
}

// The counterpart of SetIndexName. Fields are separated by semicolons and trimmed in
// ReadStructure, so "A; B" orders by A, then by B.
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

// Finds the table, reads its columns, resolves the order and prepares the single-row reads.
// FColumns keeps the column order of the table, and record buffers, change masks and select lists
// all go by its positions. It has to run before LoadRowIds, which needs FSqlName, FColumns and
// FOrder.
void TTable::ReadStructure()
{
    TSqlConnection &connection = Connection();
    const QString name = TableNameOfFile(FTableName);
    // Only the file named for the table: a table of the same name in another file is not this table.
    const QString schema = name.isEmpty() ? QString() : connection.SchemaOfFile(TableFileName(FTableName));
    if (schema.isEmpty() || !connection.HasTable(schema, name))
        DatabaseError(STableMissing.arg(FTableName));
    FSchema = schema;
    FFileName = connection.FileOfSchema(schema);
    FSqlName = Quote(schema) + u'.' + Quote(name);

    FColumns.clear();
    auto info = connection.Prepare(QStringLiteral("PRAGMA %1.table_info(%2)").arg(Quote(schema), Quote(name)));
    while (info->Step()) {
        TFieldDef def;
        def.Name = info->ColumnText(1);
        int size = 0;
        // In a table_info row, column 2 is the declared type, column 3 the NOT NULL flag and
        // column 5 the place in the primary key, where 1 means its first column.
        def.DataType = FieldTypeOfDeclaration(info->ColumnText(2), info->ColumnInt64(5) == 1, size);
        // A declaration without a known field type is treated as text, which also gives the column
        // the text collation when it is part of the order.
        if (def.DataType == ftUnknown)
            def.DataType = ftString;
        def.Size = size;
        // An automatic number may be left empty by the program: WriteRecord then leaves the column
        // out of the INSERT and the engine assigns the number.
        def.Required = info->ColumnInt64(3) != 0 && def.DataType != ftAutoInc;
        FColumns.push_back(def);
    }

    // Maps a field name to its position in FColumns, ignoring case. An unknown name raises, so
    // FOrder holds valid positions only.
    auto columnOf = [this](const QString &field) {
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Name.compare(field, Qt::CaseInsensitive) == 0)
                return int(i);
        DatabaseError(SFieldNotFound.arg(field));
    };
    FOrder.clear();
    QStringList orderFields;
    if (!FIndexName.isEmpty()) {
        auto index =
            connection.Prepare(QStringLiteral("PRAGMA %1.index_info(%2)").arg(Quote(schema), Quote(FIndexName)));
        while (index->Step())
            orderFields << index->ColumnText(2);
        if (orderFields.isEmpty())
            DatabaseError(SIndexDoesNotExist.arg(FIndexName));
    } else {
        for (const QString &field : FIndexFieldNames.split(u';', Qt::SkipEmptyParts))
            orderFields << field.trimmed();
    }
    for (const QString &field : orderFields) {
        const int column = columnOf(field);
        // The text flag decides on the collation in LoadRowIds as well as in CompareOrder. Both
        // must treat a column alike, or a posted record would be placed differently from where a
        // refresh puts it.
        FOrder.push_back({column, FColumns[size_t(column)].DataType == ftString});
    }

    QStringList columns;
    for (size_t i = 0; i < FColumns.size(); ++i)
        columns << QuotedColumn(int(i));
    // The old statements and cached buffers follow the previous column list and order, so they go
    // before new ones are prepared.
    DropStatements();
    FLoadRow = connection.Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(columns.join(u','), FSqlName));
    QStringList orderColumns;
    for (const OrderColumn &order : FOrder)
        orderColumns << QuotedColumn(order.Column);
    // Stays null for a table without an order; OrderValues then answers an empty list and the row
    // id alone decides.
    FLoadOrder.reset();
    if (!orderColumns.isEmpty())
        FLoadOrder = connection.Prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(orderColumns.join(u','), FSqlName));
}

QString TTable::QuotedColumn(int Column) const
{
    return Quote(FColumns[size_t(Column)].Name);
}

// Builds the view: one SELECT gives the row ids under the filter, the master range and the order,
// and the records themselves are read later by InternalLoad. The bind values are collected in the
// order in which their marks appear in the text, the filter first, then the master range.
void TTable::LoadRowIds()
{
    FFilterExpr = TFilterExpression();
    QString where;
    QVariantList binds;
    if (FilterActive()) {
        FFilterExpr = TFilterExpression::Parse(Filter());
        // Checked here so that the message can name the field. SQLite may take an unknown name in
        // double quotes for a text literal, and a misspelt field would then filter wrongly without
        // an error.
        for (const QString &field : FFilterExpr.FieldNames()) {
            bool found = false;
            for (const TFieldDef &def : FColumns)
                found = found || def.Name.compare(field, Qt::CaseInsensitive) == 0;
            if (!found)
                DatabaseError(SFieldNotFound.arg(field));
        }
        where = QStringLiteral(" WHERE ") + FFilterExpr.ToSql(binds, Quote);
    }
    AppendMasterRange(where, binds);
    QStringList order;
    for (const OrderColumn &column : FOrder)
        order << (column.Text ? QuotedColumn(column.Column) + QStringLiteral(" COLLATE ") + KbTextCollation
                              : QuotedColumn(column.Column));
    // The row id as last key makes the order complete, so that no two rows are equal. CompareOrder
    // ends with the same tie-break, which the binary search in WriteRecord relies on.
    order << QStringLiteral("rowid");
    try {
        auto select = Connection().Prepare(
            QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3").arg(FSqlName, where, order.join(u',')));
        for (qsizetype i = 0; i < binds.size(); ++i)
            select->Bind(int(i) + 1, binds[i]);
        FConnection = &Connection();
        // Taken before the first row is read: a write that happens during the walk leaves a
        // different version behind, and the view then counts as outdated.
        FSeenVersion = FConnection->DataVersion();
        FCache.clear();
        // No previous row means no direction, so the next LoadBlock reads forward.
        FLastLoadRow = -1;
        std::vector<Int64> ids;
        while (select->Step())
            ids.push_back(select->ColumnInt64(0));
        // The ids are gathered in a local list first, so a read that fails halfway does not leave
        // a partial list in FRowIds.
        FRowIds = std::move(ids);
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Read, error);
    }
}

// The version also grows with this table's own writes. WriteRecord and InternalDelete therefore
// take over the new value after writing, provided the view was current before. A closed table has
// no connection and is not outdated.
bool TTable::InternalRowsOutdated() const
{
    return FConnection && FConnection->DataVersion() != FSeenVersion;
}

// The order of the steps matters: the structure first, then the check of the program's fields
// against it, then the field definitions, and the row ids last, so that a table with a missing
// column fails before its rows are walked.
void TTable::InternalOpen()
{
    if (FTableName.isEmpty())
        DatabaseError(SNoTableName);
    try {
        ReadStructure();
    } catch (const ESqlError &error) {
        // When the failure comes before ReadStructure has found the file, there is no name from
        // the directory yet and the message uses the one derived from the table name.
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
    // Clearing alone keeps the capacity, which is eight bytes per row and adds up for a large
    // table.
    FRowIds.shrink_to_fit();
    FConnection = nullptr;
    DropStatements();
    TDBDataSet::InternalClose();
}

// Drops everything that depends on FColumns or FOrder. ReadStructure prepares FLoadRow and
// FLoadOrder again; the other statements are prepared when they are first needed.
void TTable::DropStatements()
{
    FCache.clear();
    FLoadRow.reset();
    FLoadOrder.reset();
    FLoadBlock.reset();
    FInsert[0].reset();
    FInsert[1].reset();
    FNextNumber.reset();
    FUpdates.clear();
    FColumnReads.clear();
    FOrderReads.clear();
}

// ---- Reading ----

namespace {

// One stored value in the form a record buffer holds, read straight from the engine where the kind of value
// is the usual one for the field, through the general conversion otherwise.
QVariant ReadValue(const TSqlStatement::TValue &value, TFieldType type)
{
    const TSqlStatement::TColumnKind kind = value.Kind();
    if (kind == TSqlStatement::ckNull)
        return {};
    switch (type) {
    case ftString:
        if (kind == TSqlStatement::ckText) {
            int length = 0;
            const char *text = value.Utf8(length);
            return QString::fromUtf8(text, length);
        }
        break;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        // Integers of every width become qint64, the same type StoredForm produces. With differing
        // types, WriteRecord could take an untouched field for a changed one.
        if (kind == TSqlStatement::ckInteger)
            return QVariant(qint64(value.AsInt64()));
        break;
    case ftBoolean:
        if (kind == TSqlStatement::ckInteger)
            return QVariant(value.AsInt64() != 0);
        break;
    case ftFloat:
    case ftCurrency:
        // A whole number may arrive from the engine as an integer; 5 then becomes 5.0, so the
        // buffer holds a double either way.
        if (kind == TSqlStatement::ckFloat || kind == TSqlStatement::ckInteger)
            return QVariant(value.AsDouble());
        break;
    case ftDate:
        if (kind == TSqlStatement::ckText) {
            int length = 0;
            const char *text = value.Utf8(length);
            TDateTime date = 0;
            // Text that does not parse as an ISO date is not dropped here but falls through to the
            // general conversion below.
            if (IsoDateBytesToDateTime(text, length, date))
                return QVariant(double(date));
        }
        break;
    default:
        break;
    }
    return StorageToBuffer(value.Variant(), type);
}

// What reading a written value back gives: the buffer of a posted record as the table holds it.
QVariant StoredForm(const QVariant &value, TFieldType type)
{
    // Must agree with ReadValue on type and value for each field type: WriteRecord compares its
    // result with cached values to find the changed fields, and puts it into the cache in place of
    // a fresh read.
    if (value.isNull())
        return {};
    switch (type) {
    case ftString:
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    case ftFloat:
    case ftCurrency:
        return QVariant(value.toDouble());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        if (value.typeId() == QMetaType::LongLong)
            return value;
        break;
    case ftBoolean:
        return QVariant(value.toBool());
    case ftDate: {
        // A whole day of the calendar is stored as it is; anything else goes the long way.
        const double day = std::floor(value.toDouble());
        // The time of day is cut off: 45000.75 gives 45000. A day outside these bounds is
        // converted to its stored form and back, so that the buffer shows what the table will
        // really return.
        if (day >= -693593 && day <= 2958465)
            return QVariant(day);
        break;
    }
    default:
        break;
    }
    return StorageToBuffer(BufferToStorage(value, type), type);
}

// The number of marks in each block statement, and so the most rows one execution can fetch. The
// row cache may grow to twice this number before CacheRow empties it.
constexpr int kBlockRows = 64;

} // namespace

// The pointer leads into FCache and is valid only until the cache is changed. A hit leaves
// FCacheHint on the entry found, which CacheRow uses.
const TRecordBuffer *TTable::CachedRow(Int64 RowId) const
{
    const size_t n = FCache.size();
    if (n == 0)
        return nullptr;
    // Walks read the rows of a block one after the other.
    for (size_t step = 0; step < 2; ++step) {
        // Tries the last hit and its successor, wrapping at the end: with 64 entries and the hint
        // at 63, it looks at 63 and then at 0. The modulo also keeps a hint from a formerly larger
        // cache within range.
        const size_t at = (FCacheHint + step) % n;
        if (FCache[at].RowId == RowId) {
            FCacheHint = at;
            return &FCache[at].Buffer;
        }
    }
    for (size_t at = 0; at < n; ++at)
        if (FCache[at].RowId == RowId) {
            FCacheHint = at;
            return &FCache[at].Buffer;
        }
    return nullptr;
}

void TTable::CacheRow(Int64 RowId, const TRecordBuffer &Buffer)
{
    // The lookup has just set FCacheHint to the entry of this row, so the next line overwrites the
    // right one.
    if (CachedRow(RowId)) {
        FCache[FCacheHint].Buffer = Buffer;
        return;
    }
    // At 128 entries the whole cache is dropped rather than single rows. This keeps the linear
    // search of CachedRow short.
    if (FCache.size() >= 2 * kBlockRows)
        FCache.clear();
    FCache.push_back({RowId, Buffer});
}

void TTable::ForgetRow(Int64 RowId)
{
    FCache.erase(
        std::remove_if(FCache.begin(), FCache.end(), [RowId](const TCachedRow &row) { return row.RowId == RowId; }),
        FCache.end());
    // Erasing moved the entries, so the old hint may point at an unrelated row.
    FCacheHint = 0;
}

// The row id and Columns of a block of rows given by their row ids.
std::unique_ptr<TSqlStatement> TTable::PrepareBlockRead(const std::vector<int> &Columns) const
{
    QStringList names{QStringLiteral("rowid")};
    for (int column : Columns)
        names << QuotedColumn(column);
    // The number of marks is fixed so that one prepared statement serves blocks of any size;
    // callers bind NULL to the marks they do not need.
    QStringList marks;
    for (int i = 0; i < kBlockRows; ++i)
        marks << QStringLiteral("?");
    return FConnection->Prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)").arg(names.join(u','), FSqlName, marks.join(u',')));
}

// Reads the block of rows around Row in the direction of the last moves with one statement, so that a walk
// takes the engine's read lock once per block instead of once per record.
void TTable::LoadBlock(int Row) const
{
    if (!FLoadBlock) {
        std::vector<int> columns(FColumns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            columns[i] = int(i);
        FLoadBlock = PrepareBlockRead(columns);
    }
    const int count = int(FRowIds.size());
    const bool backward = FLastLoadRow >= 0 && Row < FLastLoadRow;
    // The block ends at Row when walking backward and starts there otherwise. In a view of 230
    // rows, coming back to row 200 reads 137 to 200, while going forward to 200 reads 200 to 229.
    // Near the start, backward to row 10 reads 0 to 63, which still contains it.
    const int first = backward ? std::max(0, Row - kBlockRows + 1) : Row;
    const int last = std::min(count, first + kBlockRows);
    FLoadBlock->Reset();
    // Marks beyond the block get NULL, which matches no row id in the IN list. This also
    // overwrites the ids left from the previous block.
    for (int i = 0; i < kBlockRows; ++i)
        FLoadBlock->Bind(i + 1, first + i < last ? QVariant(qint64(FRowIds[size_t(first + i)])) : QVariant());
    FCache.clear();
    FCacheHint = 0;
    FCache.reserve(size_t(last - first));
    {
        TSqlRowLock lock(FConnection->Handle());
        while (FLoadBlock->Step()) {
            TCachedRow row;
            row.RowId = FLoadBlock->Column(0).AsInt64();
            row.Buffer.resize(FColumns.size());
            for (size_t i = 0; i < FColumns.size(); ++i)
                row.Buffer[i] = ReadValue(FLoadBlock->Column(int(i) + 1), FColumns[i].DataType);
            FCache.push_back(std::move(row));
        }
    }
    FLoadBlock->Reset();
    // The engine gives them in row id order; the walk wants them in the order of the view.
    if (!backward || FCache.size() < 2)
        return;
    // In a view in row id order, the row read next on a backward walk now follows the current one,
    // where the hint of CachedRow finds it at the second step.
    std::reverse(FCache.begin(), FCache.end());
}

// Fills the buffer with one record of the view, from the cache or with a block read. A row id
// whose record is gone from the table gives a buffer of nulls, not an error.
void TTable::InternalLoad(int Row, TRecordBuffer &Buffer) const
{
    try {
        const Int64 rowId = FRowIds[size_t(Row)];
        // Rows another component may have written are read again, one at a time, until the view is synced.
        if (InternalRowsOutdated()) {
            // The cached rows may be just as outdated as the view, and a later read must not find
            // them.
            FCache.clear();
            Buffer.assign(FColumns.size(), QVariant());
            FLoadRow->Reset();
            FLoadRow->Bind(1, QVariant(qint64(rowId)));
            {
                TSqlRowLock lock(FConnection->Handle());
                if (FLoadRow->Step())
                    for (size_t i = 0; i < FColumns.size(); ++i)
                        Buffer[i] = ReadValue(FLoadRow->Column(int(i)), FColumns[i].DataType);
            }
            FLoadRow->Reset();
            return;
        }
        const TRecordBuffer *cached = CachedRow(rowId);
        if (!cached) {
            LoadBlock(Row);
            cached = CachedRow(rowId);
        }
        // Set only after LoadBlock, which compares the wanted row with the previous one to find
        // the direction.
        FLastLoadRow = Row;
        if (cached)
            Buffer = *cached;
        else
            Buffer.assign(FColumns.size(), QVariant());
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Read, error);
    }
}

// Reads some fields of a run of rows without moving the cursor or using the record cache. Values
// is laid out row by row: with three fields, field 1 of row 2 of the run is at 2 * 3 + 1 = 7.
void TTable::ReadFieldValues(int Row, int Count, const std::vector<TField *> &Fields, std::vector<QVariant> &Values)
{
    CheckActive();
    const int rows = int(FRowIds.size());
    // Subtracting instead of adding keeps the test right for a huge Count, where Row + Count would
    // overflow.
    if (Row < 0 || Count < 0 || Count > rows - Row)
        DatabaseError(SRecordNotFound);
    std::vector<int> columns;
    for (TField *field : Fields) {
        if (!field || field->DataSet() != this || field->FieldKind() != fkData || field->FieldNo() < 1 ||
            field->FieldNo() > int(FColumns.size()))
            DatabaseError(SFieldNotFound.arg(field ? field->FieldName() : QString()));
        columns.push_back(field->FieldNo() - 1);
    }
    const size_t width = columns.size();
    // Filled with nulls beforehand, so that a row deleted since the view was read keeps null
    // values.
    Values.assign(size_t(Count) * width, QVariant());
    if (Count == 0 || width == 0)
        return;
    try {
        // The two reads complement each other: if 100 rows are wanted and the run along the index
        // parts from the view after 70, the rest from 70 on is looked up by row id.
        const int along = ReadAlongOrder(Row, Count, columns, Values);
        ReadByRowIds(Row, along, Count, columns, Values);
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Read, error);
    }
}

// A long run of an unfiltered table in the order of its index is read along the index with one statement,
// without a list of row ids to look up. The rows it gives are checked against the view's row ids; it stops
// where they part (rows written since), and answers how many it read.
int TTable::ReadAlongOrder(int Row, int Count, const std::vector<int> &Columns, std::vector<QVariant> &Values)
{
    // A run shorter than a block gains nothing here. A filter or a master would leave rows out of
    // the view that this statement still gives, and text columns are excluded because its
    // comparison names no collation.
    if (Count < kBlockRows || FOrder.empty() || FilterActive() || MasterSource() ||
        std::any_of(FOrder.begin(), FOrder.end(), [](const OrderColumn &order) { return order.Text; }))
        return 0;
    const Int64 firstId = FRowIds[size_t(Row)];
    const QVariantList start = OrderValues(firstId);
    // An empty list means the first row no longer exists. A null in the key would make the row
    // comparison below yield NULL and match nothing.
    if (start.size() != qsizetype(FOrder.size()) ||
        std::any_of(start.begin(), start.end(), [](const QVariant &value) { return value.isNull(); }))
        return 0;
    std::unique_ptr<TSqlStatement> &select = FOrderReads[Columns];
    if (!select) {
        QStringList names{QStringLiteral("rowid")};
        for (int column : Columns)
            names << QuotedColumn(column);
        QStringList keys, marks;
        for (const OrderColumn &order : FOrder) {
            keys << QuotedColumn(order.Column);
            marks << QStringLiteral("?");
        }
        keys << QStringLiteral("rowid");
        marks << QStringLiteral("?");
        // The tuple comparison starts exactly at the first row of the run. With one order column
        // and a start of (5, 12), it gives the rows with key 5 from row id 12 on, then those with
        // larger keys.
        select = FConnection->Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE (%3) >= (%4) ORDER BY %3 LIMIT ?")
                                          .arg(names.join(u','), FSqlName, keys.join(u','), marks.join(u',')));
    }
    select->Reset();
    int slot = 0;
    // The buffer form has to go back to the stored form: a date is a number in the buffer but text
    // in the table, and the two would not compare.
    for (size_t i = 0; i < FOrder.size(); ++i)
        select->Bind(++slot, BufferToStorage(start[qsizetype(i)], FColumns[size_t(FOrder[i].Column)].DataType));
    select->Bind(++slot, QVariant(qint64(firstId)));
    select->Bind(++slot, QVariant(qint64(Count)));
    const size_t width = Columns.size();
    int read = 0;
    {
        TSqlRowLock lock(FConnection->Handle());
        while (read < Count && select->Step()) {
            if (select->Column(0).AsInt64() != FRowIds[size_t(Row + read)])
                break;
            QVariant *out = &Values[size_t(read) * width];
            for (size_t k = 0; k < width; ++k)
                out[k] = ReadValue(select->Column(int(k) + 1), FColumns[size_t(Columns[k])].DataType);
            ++read;
        }
    }
    // The loop may stop in the middle of the result, and a statement left there would keep its
    // read open.
    select->Reset();
    return read;
}

// Rows From to Count of the run from Row on, looked up by their row ids a block at a time.
void TTable::ReadByRowIds(int Row, int From, int Count, const std::vector<int> &Columns, std::vector<QVariant> &Values)
{
    if (From >= Count)
        return;
    std::unique_ptr<TSqlStatement> &select = FColumnReads[Columns];
    if (!select)
        select = PrepareBlockRead(Columns);
    const size_t width = Columns.size();
    // The engine gives a block's rows in its own order: each finds its place in the view by its row id.
    std::vector<std::pair<Int64, int>> places;
    for (int first = Row + From; first < Row + Count; first += kBlockRows) {
        const int last = std::min(Row + Count, first + kBlockRows);
        places.clear();
        select->Reset();
        for (int i = 0; i < kBlockRows; ++i) {
            const bool inBlock = first + i < last;
            // Pairs each row id with its offset in the run, which is where its values belong in
            // the result.
            if (inBlock)
                places.emplace_back(FRowIds[size_t(first + i)], first + i - Row);
            select->Bind(i + 1, inBlock ? QVariant(qint64(FRowIds[size_t(first + i)])) : QVariant());
        }
        std::sort(places.begin(), places.end());
        // Held for one block at a time, so that another thread gets its turn between the blocks of
        // a long run.
        TSqlRowLock lock(FConnection->Handle());
        while (select->Step()) {
            const Int64 rowId = select->Column(0).AsInt64();
            // Offsets are never negative, so searching for the id with 0 lands on the entry of
            // that row id.
            const auto at = std::lower_bound(places.begin(), places.end(), std::pair<Int64, int>(rowId, 0));
            if (at == places.end() || at->first != rowId)
                continue;
            QVariant *out = &Values[size_t(at->second) * width];
            for (size_t k = 0; k < width; ++k)
                out[k] = ReadValue(select->Column(int(k) + 1), FColumns[size_t(Columns[k])].DataType);
        }
    }
    select->Reset();
}

// A linear search, because the row ids stand in the order of the view and not in ascending order.
// The answer is -1 when the row is not in the view.
int TTable::InternalFindKey(Int64 Key) const
{
    const auto it = std::find(FRowIds.begin(), FRowIds.end(), Key);
    return it == FRowIds.end() ? -1 : int(it - FRowIds.begin());
}

// The order key of a row, one value per entry of FOrder, from the cache or with a single-row read.
// The list is empty when the table has no order or the row is gone.
QVariantList TTable::OrderValues(Int64 RowId) const
{
    QVariantList values;
    if (const TRecordBuffer *cached = CachedRow(RowId)) {
        for (const OrderColumn &order : FOrder)
            values << (*cached)[size_t(order.Column)];
        return values;
    }
    if (!FLoadOrder)
        return values;
    FLoadOrder->Reset();
    FLoadOrder->Bind(1, QVariant(qint64(RowId)));
    {
        TSqlRowLock lock(FConnection->Handle());
        if (FLoadOrder->Step())
            for (size_t i = 0; i < FOrder.size(); ++i)
                values << ReadValue(FLoadOrder->Column(int(i)), FColumns[size_t(FOrder[i].Column)].DataType);
    }
    FLoadOrder->Reset();
    return values;
}

// The database's order on buffer values: NULL first, then numbers (dates among them), then texts (our
// collation for text fields), the row id last.
int TTable::CompareOrder(const QVariantList &A, Int64 RowIdA, const QVariantList &B, Int64 RowIdB) const
{
    // Stops at the shorter list: with an empty key from OrderValues the loop does not run, and the
    // row ids alone decide.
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

// Applies the filter parsed by the last LoadRowIds to a single buffer, so that a posted record
// needs no new query. The values are converted to their stored form first, the form in which the
// SQL of the same filter compares them.
bool TTable::MatchesFilter(const TRecordBuffer &Buffer) const
{
    if (FFilterExpr.IsEmpty())
        return true;
    return FFilterExpr.Evaluate([&](const QString &field) {
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Name.compare(field, Qt::CaseInsensitive) == 0)
                return BufferToStorage(Buffer[i], FColumns[i].DataType);
        return QVariant();
    });
}

// ---- Writing ----

int TTable::InternalPost(TRecordBuffer &Buffer, bool Inserting, int Row)
{
    try {
        // The answer is the record's position in the view after the write, or -1 when the filter
        // hides it.
        return WriteRecord(Buffer, Inserting, Row);
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Write, error);
    }
}

// Two statements are kept, with and without the automatic number. Their marks follow the order of
// FColumns, and the bind loop in WriteRecord must skip the same column.
TSqlStatement &TTable::InsertStatement(bool WithAutoInc)
{
    std::unique_ptr<TSqlStatement> &statement = FInsert[WithAutoInc ? 1 : 0];
    if (!statement) {
        QStringList names, marks;
        for (size_t i = 0; i < FColumns.size(); ++i) {
            if (FColumns[i].DataType == ftAutoInc && !WithAutoInc)
                continue;
            names << QuotedColumn(int(i));
            marks << QStringLiteral("?");
        }
        // Without any column to name, as in a table that has only its automatic number, the column
        // list would be empty and the statement invalid.
        statement = FConnection->Prepare(
            names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(FSqlName)
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(FSqlName, names.join(u','), marks.join(u',')));
    }
    return *statement;
}

void TTable::CheckNumberLeft()
{
    if (!FNextNumber) {
        TSqlConnection &connection = Connection();
        // The engine gives the larger of the counter and the highest number, plus one.
        FNumberCounted = connection.HasTable(FSchema, QStringLiteral("sqlite_sequence"));
        // SQLite creates this table only in files where some table uses AUTOINCREMENT. Naming it
        // elsewhere would make the prepare fail, hence the constant 0 in its place.
        const QString counter = QStringLiteral("(SELECT seq FROM %1.sqlite_sequence WHERE name=?)").arg(Quote(FSchema));
        FNextNumber = connection.Prepare(QStringLiteral("SELECT max(coalesce(%1, 0), coalesce((SELECT max(rowid) "
                                                        "FROM %2), 0))")
                                             .arg(FNumberCounted ? counter : QStringLiteral("0"), FSqlName));
    }
    FNextNumber->Reset();
    if (FNumberCounted)
        FNextNumber->Bind(1, TableNameOfFile(FTableName));
    // With a counter at 120 and 100 as the highest row id, the result is 120 and the next number
    // 121. For an empty table without a counter it is 0.
    const Int64 highest = FNextNumber->Step() ? FNextNumber->ColumnInt64(0) : 0;
    FNextNumber->Reset();
    // The field holds a 32-bit number: a larger one would be stored, then refused by every reader of the table.
    if (highest >= std::numeric_limits<qint32>::max())
        DatabaseError(SAutoIncExhausted.arg(FFileName).arg(std::numeric_limits<qint32>::max()));
}

// The mask is the key of the kept statements: in a table of three columns, false, true, true gives
// an UPDATE of the second and third. At least one entry must be true, or the SET list would be
// empty.
TSqlStatement &TTable::UpdateStatement(const std::vector<bool> &Changed)
{
    const std::vector<bool> &key = Changed;
    auto it = FUpdates.find(key);
    if (it == FUpdates.end()) {
        QStringList sets;
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (Changed[i])
                sets << QuotedColumn(int(i)) + QStringLiteral("=?");
        // Bounds the number of kept statements when the sets of changed fields vary widely.
        // Emptying the map destroys them all, so a reference returned earlier must not be used
        // after another call.
        if (FUpdates.size() > 32)
            FUpdates.clear();
        it = FUpdates
                 .emplace(key, FConnection->Prepare(
                                   QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(FSqlName, sets.join(u','))))
                 .first;
    }
    return *it->second;
}

// Writes one record and then brings the seen version, the row cache and the row list in line with
// it, without reading the view again.
int TTable::WriteRecord(TRecordBuffer &Buffer, bool Inserting, int Row)
{
    TSqlConnection &connection = Connection();
    connection.PrepareWrite(FSchema);
    // Our own write keeps the rows up to date, unless they were outdated already.
    const bool upToDate = !InternalRowsOutdated();
    const size_t columns = FColumns.size();

    if (!upToDate)
        FCache.clear();
    Int64 rowId = 0;
    TRecordBuffer old;
    QVariantList oldKey;
    // Stays all true for an insert, so that every field of the stored form is taken from the
    // buffer.
    std::vector<bool> changed(columns, true);
    if (Inserting) {
        bool withAutoInc = false;
        for (size_t i = 0; i < columns; ++i)
            withAutoInc = withAutoInc || (FColumns[i].DataType == ftAutoInc && !Buffer[i].isNull());
        if (!withAutoInc && std::any_of(FColumns.begin(), FColumns.end(),
                                        [](const auto &column) { return column.DataType == ftAutoInc; }))
            CheckNumberLeft();
        TSqlStatement &insert = InsertStatement(withAutoInc);
        insert.Reset();
        int slot = 0;
        for (size_t i = 0; i < columns; ++i)
            if (FColumns[i].DataType != ftAutoInc || withAutoInc)
                insert.Bind(++slot, BufferToStorage(Buffer[i], FColumns[i].DataType));
        insert.Execute();
        insert.Reset();
        // An automatic number is the row id itself, so the buffer can be completed from it without
        // reading the record back.
        rowId = connection.LastInsertRowId();
        for (size_t i = 0; i < columns; ++i)
            if (FColumns[i].DataType == ftAutoInc)
                Buffer[i] = QVariant(qint64(rowId));
    } else {
        rowId = FRowIds[size_t(Row)];
        // Only the fields that changed are written: the statement for that set of fields is kept.
        // Rows another component may have written are not compared with what this table read before.
        const TRecordBuffer *cached = nullptr;
        if (upToDate) {
            cached = CachedRow(rowId);
            if (!cached) {
                LoadBlock(Row);
                cached = CachedRow(rowId);
            }
        }
        if (cached) {
            // A copy is needed, because CacheRow overwrites the cached entry further down while
            // the old values are still wanted for the order key.
            old = *cached;
            for (size_t i = 0; i < columns; ++i)
                changed[i] = FColumns[i].DataType != ftAutoInc && StoredForm(Buffer[i], FColumns[i].DataType) != old[i];
        } else {
            for (size_t i = 0; i < columns; ++i)
                changed[i] = FColumns[i].DataType != ftAutoInc;
            // Has to be read before the UPDATE; afterwards the table holds only the new key.
            oldKey = OrderValues(rowId);
        }
        // When no field differs, nothing is written, and the data version does not grow.
        if (std::find(changed.begin(), changed.end(), true) != changed.end()) {
            TSqlStatement &update = UpdateStatement(changed);
            update.Reset();
            int slot = 0;
            for (size_t i = 0; i < columns; ++i)
                if (changed[i])
                    update.Bind(++slot, BufferToStorage(Buffer[i], FColumns[i].DataType));
            update.Bind(++slot, QVariant(qint64(rowId)));
            update.Execute();
            update.Reset();
            // Deleted by another component while it was edited here: the edit must not vanish silently.
            if (connection.Changes() == 0)
                DatabaseError(SRecordChanged);
        }
    }
    // Takes over the version this write produced. A view that was outdated before keeps its old
    // value and stays outdated until LoadRowIds runs again.
    if (upToDate)
        FSeenVersion = connection.DataVersion();

    TRecordBuffer stored(columns);
    for (size_t i = 0; i < columns; ++i)
        stored[i] = old.empty() || changed[i] ? StoredForm(Buffer[i], FColumns[i].DataType) : old[i];
    CacheRow(rowId, stored);

    // A record that no longer meets the filter leaves the view.
    const bool visible = MatchesFilter(stored);
    QVariantList key;
    for (const OrderColumn &order : FOrder)
        key << stored[size_t(order.Column)];
    // A change that leaves the order key as it was keeps the record in its place: a walk that rewrites every
    // record of a large table must not shift the whole row list each time.
    if (!Inserting && visible) {
        // Without the old values the mask says only what was written, not what differs, so the
        // keys have to be compared.
        bool orderTouched = old.empty();
        for (const OrderColumn &order : FOrder)
            orderTouched = orderTouched || changed[size_t(order.Column)];
        if (!orderTouched)
            return Row;
        if (!old.empty())
            for (const OrderColumn &order : FOrder)
                oldKey << old[size_t(order.Column)];
        if (CompareOrder(oldKey, rowId, key, rowId) == 0)
            return Row;
    }
    // The record leaves its old place before the new one is searched, so that the search compares
    // it only with other rows.
    if (!Inserting)
        FRowIds.erase(FRowIds.begin() + Row);
    if (!visible)
        return -1;
    // Records are mostly appended in the order of the view: try the end first.
    if (FRowIds.empty() || CompareOrder(OrderValues(FRowIds.back()), FRowIds.back(), key, rowId) < 0) {
        FRowIds.push_back(rowId);
        return int(FRowIds.size()) - 1;
    }
    // Finds the first row that sorts after the record. Among the keys 10, 20, 30, 40, a new 25 is
    // tested against 30 and then 20, and goes in at position 2. A row that is not cached costs one
    // single-row read per test, hence few tests matter.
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
        const Int64 rowId = FRowIds[size_t(Row)];
        remove->Bind(1, QVariant(qint64(rowId)));
        // Has to be asked before the DELETE, which raises the data version itself.
        const bool upToDate = !InternalRowsOutdated();
        remove->Execute();
        if (upToDate)
            FSeenVersion = FConnection->DataVersion();
        ForgetRow(rowId);
    } catch (const ESqlError &error) {
        RaiseTableError(FFileName, TTableAction::Delete, error);
    }
    // Reached only after a successful delete, since RaiseTableError does not return; a failed one
    // leaves the row in the view.
    FRowIds.erase(FRowIds.begin() + Row);
}

void TTable::InternalRefresh()
{
    // Also empties the row cache and takes over the current data version, which ends the outdated
    // state.
    LoadRowIds();
}

void TTable::FilterChanged()
{
    // Comes before the new row list, while the current position still refers to the old one. That
    // position means nothing in the new list, so the cursor then goes to the first record.
    CheckBrowseMode();
    LoadRowIds();
    First();
}

QString TTable::SourceFileName() const
{
    // The name as the directory spells it once the table has been found, before that the one
    // derived from the table name.
    return FFileName.isEmpty() ? TableFileName(FTableName) : FFileName;
}
