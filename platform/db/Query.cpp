// Queries: parameter parsing and binding, reading the whole result into memory.
#include "platform/db/Query.h"

#include "platform/db/DataSource.h"
#include "platform/db/DbValues.h"
#include "platform/db/FilterExpr.h"
#include "platform/db/SqlConnection.h"
#include "platform/rtl/ErrorTexts.h"

#include <algorithm>
#include <cmath>

// ---- Parameters ----

void TParam::Clear()
{
    FValue = QVariant();
    FBound = true;
}

// Only the first value fixes the type, and only while it is still ftUnknown: after SetValue(9) the
// type is ftInteger, and a later SetValue with a text stores the text but keeps ftInteger.
// StorageValue converts by this type, so the order of the calls matters.
void TParam::SetValue(const QVariant &Value)
{
    FValue = Value;
    FBound = true;
    if (FDataType == ftUnknown) {
        switch (Value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            FDataType = ftInteger;
            break;
        case QMetaType::Double:
            FDataType = ftFloat;
            break;
        case QMetaType::Bool:
            FDataType = ftBoolean;
            break;
        // A QVariant without a value lands here too, so a first NULL makes the parameter a string.
        default:
            FDataType = ftString;
            break;
        }
    }
}

void TParam::SetAsString(const QString &Value)
{
    FDataType = ftString;
    FValue = Value;
    FBound = true;
}

void TParam::SetAsInteger(Integer Value)
{
    FDataType = ftInteger;
    FValue = QVariant(qint64(Value));
    FBound = true;
}

// The value is stored as a 64-bit number without narrowing; only the type differs from
// SetAsInteger.
void TParam::SetAsSmallInt(Integer Value)
{
    FDataType = ftSmallint;
    FValue = QVariant(qint64(Value));
    FBound = true;
}

void TParam::SetAsFloat(double Value)
{
    FDataType = ftFloat;
    FValue = QVariant(Value);
    FBound = true;
}

void TParam::SetAsCurrency(Currency Value)
{
    FDataType = ftCurrency;
    FValue = QVariant(Value.ToDouble());
    FBound = true;
}

void TParam::SetAsBoolean(bool Value)
{
    FDataType = ftBoolean;
    FValue = QVariant(Value);
    FBound = true;
}

// Date and time are kept as one double, with the time of day in the fraction; the type tells
// BufferToStorage how to write it.
void TParam::SetAsDateTime(TDateTime Value)
{
    FDataType = ftDateTime;
    FValue = QVariant(double(Value));
    FBound = true;
}

void TParam::SetAsDate(TDateTime Value)
{
    FDataType = ftDate;
    // The time of day is cut off: 36161.75 is kept as 36161.
    FValue = QVariant(double(std::floor(Value)));
    FBound = true;
}

QVariant TParam::StorageValue() const
{
    return BufferToStorage(FValue, FDataType);
}

TParam *TParams::FindParam(const QString &Name) const
{
    for (const auto &param : FList)
        if (param->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

// The list owns the parameter. The pointer stays valid as long as the statement text goes on
// naming it, because SyncParams moves surviving parameters instead of making new ones.
TParam *TParams::ParamByName(const QString &Name) const
{
    TParam *param = FindParam(Name);
    if (!param)
        throw EDatabaseError(SParameterNotFound.arg(Name));
    return param;
}

// One pass over the text with i on the current character. Each branch leaves i on the last
// character it consumed, since the loop's own ++i steps past it.
QStringList ParseParamNames(const QString &Sql)
{
    QStringList names;
    const qsizetype n = Sql.size();
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Sql[i];
        // A doubled quote needs no special case: 'it''s' is read as two literals side by side. An
        // unclosed quote runs to the end of the text and ends the scan.
        if (c == u'\'' || c == u'"') {
            for (++i; i < n && Sql[i] != c; ++i) {
            }
            continue;
        }
        if (c == u'-' && i + 1 < n && Sql[i + 1] == u'-') {
            for (; i < n && Sql[i] != u'\n'; ++i) {
            }
            continue;
        }
        if (c == u'/' && i + 1 < n && Sql[i + 1] == u'*') {
            const qsizetype end = Sql.indexOf(QStringLiteral("*/"), i + 2);
            // end + 1 is the closing slash; an unclosed comment skips the rest of the text.
            i = end < 0 ? n : end + 1;
            continue;
        }
        // The name must start with a letter or underscore, so ":30" is no parameter. In "a::b" the
        // first colon is followed by a colon and the second is preceded by one, so neither counts.
        if (c == u':' && i + 1 < n && (Sql[i + 1].isLetter() || Sql[i + 1] == u'_') && (i == 0 || Sql[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(Sql[j]))
                ++j;
            const QString name = Sql.mid(i + 1, j - i - 1);
            // ":KSJ ... :ksj" gives the single name KSJ, in the spelling that came first.
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            i = j - 1;
        }
    }
    return names;
}

// ---- TQuery ----

TQuery::TQuery(TComponent *AOwner) : TDBDataSet(AOwner) {}

// Handlers are dropped first so that closing calls no code of an owner that may be half destroyed.
// Closing has to happen here, while virtual calls still reach this class.
TQuery::~TQuery()
{
    BeforeClose = AfterClose = nullptr;
    if (Active())
        Close();
}

// An open result belongs to the old statement, so the query is closed before the text changes.
void TQuery::SetSQL(const QStringList &Value)
{
    if (Active())
        Close();
    FSQL = Value;
    SyncParams();
}

void TQuery::SetSQLText(const QString &Value)
{
    SetSQL(Value.split(u'\n'));
}

// SQL() hands out the list for direct editing, so a change of text can go unannounced. The joined
// text is therefore compared with the one parsed last each time parameters are needed.
void TQuery::SyncParams()
{
    const QString text = FSQL.join(u'\n');
    if (text == FParsedText && !(text.isEmpty() && FParams.FList.empty()))
        return;
    FParsedText = text;
    std::vector<std::unique_ptr<TParam>> params;
    for (const QString &name : ParseParamNames(text)) {
        // Entries already moved out are null, hence the test. Going from ":X and :Y" to ":y" moves
        // Y with its value and its old spelling into the new list.
        auto it = std::find_if(FParams.FList.begin(), FParams.FList.end(), [&](const auto &param) {
            return param && param->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        params.push_back(it != FParams.FList.end() ? std::move(*it) : std::make_unique<TParam>(name));
    }
    // Parameters the text no longer names are destroyed here, along with the validity of pointers
    // to them.
    FParams.FList = std::move(params);
}

TParams &TQuery::Params()
{
    SyncParams();
    return FParams;
}

TParam *TQuery::ParamByName(const QString &Name)
{
    return Params().ParamByName(Name);
}

int TQuery::ParamCount()
{
    return Params().Count();
}

void TQuery::SetDataSource(TDataSource *Value)
{
    if (Value == FDataSource)
        return;
    if (FDataSource)
        RemoveFreeNotification(FDataSource);
    FDataSource = Value;
    // The source is not owned; the notification lets the pointer be cleared when the source is
    // destroyed first.
    if (FDataSource)
        FreeNotification(FDataSource);
}

void TQuery::Notification(TComponent *AComponent, TOperation Operation)
{
    TDBDataSet::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataSource)
        FDataSource = nullptr;
}

// Each turn returns the statement, raises an error or attaches one more file and tries again.
// "SELECT * FROM KS" fails with "no such table: KS", KS.db is attached, and the second attempt
// finds the table.
std::unique_ptr<TSqlStatement> TQuery::PrepareNamingTables(const QString &Text)
{
    TSqlConnection &connection = Connection();
    // The table files are attached as the program names them: a table the statement names but the
    // connection has not seen yet is looked for as a file of that name.
    QStringList tried;
    for (;;) {
        try {
            return connection.Prepare(Text);
        } catch (const ESqlError &error) {
            static const QString prefix = QStringLiteral("no such table: ");
            if (!error.Message().startsWith(prefix))
                RaiseTableError(connection.FilesNamedIn(Text), TTableAction::Read, error);
            QString table = error.Message().mid(prefix.size());
            // The engine may name the table with its schema: "main.KS" is looked for as "KS".
            const qsizetype dot = table.lastIndexOf(u'.');
            if (dot >= 0)
                table = table.mid(dot + 1);
            // A table reported missing a second time gets an empty schema, which ends in the error
            // below; without this the loop would not end.
            const QString schema = tried.contains(table, Qt::CaseInsensitive)
                                       ? QString()
                                       : connection.SchemaOfFile(table + QStringLiteral(".db"));
            tried << table;
            if (schema.isEmpty() || !connection.HasTable(schema, table))
                throw EDatabaseError(STableMissing.arg(table) + u'\n' + error.Message());
        }
    }
}

// A parameter's own value comes first, then the master's field of the same name; with neither, the
// statement is not run. SQLite numbers its slots from 1.
std::unique_ptr<TSqlStatement> TQuery::PrepareBound()
{
    SyncParams();
    const QString text = FSQL.join(u'\n');
    if (text.trimmed().isEmpty())
        DatabaseError(SNoSQLStatement);
    auto statement = PrepareNamingTables(text);
    TDataSet *master = FDataSource ? FDataSource->DataSet() : nullptr;
    // A name used several times is one slot of the statement: each slot is bound once.
    for (int i = 1; i <= statement->ParameterCount(); ++i) {
        const QString name = statement->ParameterName(i);
        TParam *param = FParams.FindParam(name);
        if (param && param->Bound()) {
            statement->Bind(i, param->StorageValue());
            continue;
        }
        // An inactive master has no current record to take a value from.
        TField *field = (master && master->Active()) ? master->FindField(name) : nullptr;
        if (field) {
            // The field's value goes through the same conversion as a parameter's, so both compare
            // alike with what the tables store.
            statement->Bind(i, BufferToStorage(field->AsVariant(), field->DataType()));
            continue;
        }
        DatabaseError(SNoParameterValue.arg(name));
    }
    return statement;
}

// The statement is prepared first because that attaches the files it names; only then can
// PrepareWriteAll make them ready for writing.
void TQuery::ExecSQL()
{
    auto statement = PrepareBound();
    TSqlConnection &connection = Connection();
    try {
        connection.PrepareWriteAll();
        statement->Execute();
    } catch (const ESqlError &error) {
        RaiseTableError(connection.FilesNamedIn(FSQL.join(u'\n')), TTableAction::Write, error);
    }
    // The engine keeps this count per connection, so it is read before another statement can
    // replace it.
    FRowsAffected = connection.Changes();
}

void TQuery::InternalOpen()
{
    auto statement = PrepareBound();
    const int columns = statement->ColumnCount();
    // A statement such as a plain UPDATE has no columns; it belongs in ExecSQL.
    if (columns == 0)
        DatabaseError(SNoResultSet);
    // Rows are gathered in a local list, so a failure while reading leaves the members untouched.
    std::vector<TRecordBuffer> rows;
    try {
        while (statement->Step()) {
            TRecordBuffer row(static_cast<size_t>(columns));
            for (int i = 0; i < columns; ++i)
                row[size_t(i)] = statement->ColumnValue(i);
            rows.push_back(std::move(row));
        }
    } catch (const ESqlError &error) {
        RaiseTableError(Connection().FilesNamedIn(FSQL.join(u'\n')), TTableAction::Read, error);
    }

    // Column types: the declared type of a table column; for expressions the kind of values they gave.
    std::vector<TFieldDef> defs(static_cast<size_t>(columns));
    // This needs all rows, because the type of an expression column depends on its values.
    for (int i = 0; i < columns; ++i) {
        TFieldDef &def = defs[size_t(i)];
        def.Name = statement->ColumnName(i);
        int size = 0;
        def.DataType = FieldTypeOfDeclaration(statement->ColumnDeclType(i), false, size);
        def.Size = size;
        if (def.DataType == ftUnknown) {
            bool anyFloat = false, anyInt = false, anyText = false;
            int longest = 1;
            for (const TRecordBuffer &row : rows) {
                const QVariant &v = row[size_t(i)];
                if (v.typeId() == QMetaType::Double)
                    anyFloat = true;
                else if (v.typeId() == QMetaType::LongLong)
                    anyInt = true;
                else if (v.typeId() == QMetaType::QString) {
                    anyText = true;
                    longest = std::max(longest, int(v.toString().size()));
                }
            }
            // Text wins over numbers and float over integer: 3 and 2.5 give ftFloat, 3 and "abc"
            // give ftString of size 3. A column with only NULLs, or no rows, becomes ftFloat.
            def.DataType = anyText ? ftString : (anyFloat || !anyInt ? ftFloat : ftInteger);
            if (anyText)
                def.Size = longest;
        }
        // A persistent field decides how its column is read.
        if (TField *field = FindField(def.Name); field && field->FieldKind() == fkData)
            def.DataType = field->DataType();
    }
    // Values are converted only now that every column's type is settled.
    for (TRecordBuffer &row : rows)
        for (size_t i = 0; i < defs.size(); ++i)
            row[i] = StorageToBuffer(row[i], defs[i].DataType);
    // FDefs takes a copy, as defs itself is moved into SetFieldDefs below.
    FDefs = defs;
    FAllRows = std::move(rows);
    SetFieldDefs(std::move(defs));
    ApplyFilter();
}

// FRows holds positions in FAllRows, so filtering copies no record: if the second and fourth of
// four rows pass, FRows is {1, 3}.
void TQuery::ApplyFilter()
{
    FRows.clear();
    FRows.reserve(FAllRows.size());
    if (!FilterActive()) {
        for (size_t i = 0; i < FAllRows.size(); ++i)
            FRows.push_back(int(i));
        return;
    }
    const TFilterExpression filter = TFilterExpression::Parse(Filter());
    // Unknown fields are refused before any row is tested, so the error comes even for an empty
    // result.
    for (const QString &field : filter.FieldNames()) {
        bool found = false;
        for (const TFieldDef &def : FDefs)
            found = found || def.Name.compare(field, Qt::CaseInsensitive) == 0;
        if (!found)
            DatabaseError(SFieldNotFound.arg(field));
    }
    for (size_t r = 0; r < FAllRows.size(); ++r) {
        const TRecordBuffer &row = FAllRows[r];
        // Rows are kept in buffer form, while the filter expects stored values, so each value is
        // converted back.
        const bool keep = filter.Evaluate([&](const QString &field) {
            for (size_t i = 0; i < FDefs.size(); ++i)
                if (FDefs[i].Name.compare(field, Qt::CaseInsensitive) == 0)
                    return BufferToStorage(row[i], FDefs[i].DataType);
            return QVariant();
        });
        if (keep)
            FRows.push_back(int(r));
    }
}

// Positions and rows go together, as FRows means nothing without FAllRows. Clearing alone would
// keep the vector's memory, so it is shrunk as well.
void TQuery::InternalClose()
{
    FAllRows.clear();
    FAllRows.shrink_to_fit();
    FRows.clear();
    FDefs.clear();
    TDBDataSet::InternalClose();
}

// Row counts the filtered rows: with FRows {1, 3}, Row 1 loads FAllRows[3].
void TQuery::InternalLoad(int Row, TRecordBuffer &Buffer) const
{
    Buffer = FAllRows[size_t(FRows[size_t(Row)])];
}

// The key is the row's position in the whole result, so it survives a change of filter. A row the
// filter hides gives -1.
int TQuery::InternalFindKey(Int64 Key) const
{
    const auto it = std::find(FRows.begin(), FRows.end(), int(Key));
    return it == FRows.end() ? -1 : int(it - FRows.begin());
}

void TQuery::InternalRefresh()
{
    // The class library cannot refresh a query in place either: it runs again.
    InternalClose();
    // Parameters are bound anew, so the master's present values are used.
    InternalOpen();
}

// Only the rows in memory are filtered again; no statement runs. The old position may not exist in
// the new selection, hence the move to the first row.
void TQuery::FilterChanged()
{
    CheckBrowseMode();
    ApplyFilter();
    First();
}

// Without a connected database the component's own name is returned, so asking for the name does
// not open a connection.
QString TQuery::SourceFileName() const
{
    TDatabase *database = TDatabase::FindDatabase(DatabaseName());
    if (!database || !database->Connected())
        return Name();
    return database->Connection().FilesNamedIn(FSQL.join(u'\n'));
}
