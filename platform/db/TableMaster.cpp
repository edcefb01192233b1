// The table as the detail of a master: the range on its order columns that the master's record sets.
#include "platform/db/MasterLink.h"
#include "platform/db/Table.h"
#include "platform/rtl/ErrorTexts.h"

TDataSource *TTable::MasterSource() const
{
    return FMasterLink ? FMasterLink->DataSource() : nullptr;
}

void TTable::SetMasterSource(TDataSource *Value)
{
    if (Value && Value->DataSet() == this)
        DatabaseError(SCircularDataLink);
    if (!FMasterLink)
        FMasterLink = std::make_unique<TMasterDataLink>([this] { MasterChanged(); });
    FMasterLink->SetDataSource(Value);
}

QString TTable::MasterFields() const
{
    return FMasterLink ? FMasterLink->FieldNames() : QString();
}

void TTable::SetMasterFields(const QString &Value)
{
    if (!FMasterLink)
        FMasterLink = std::make_unique<TMasterDataLink>([this] { MasterChanged(); });
    FMasterLink->SetFieldNames(Value);
}

void TTable::AppendMasterRange(QString &Where, QVariantList &Binds) const
{
    if (!FMasterLink)
        return;
    const QVariantList &values = FMasterLink->Values();
    if (values.size() > qsizetype(FOrder.size()))
        DatabaseError(SFieldIndexError);
    QStringList conditions;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const OrderColumn &column = FOrder[size_t(i)];
        const QString name = QuotedColumn(column.Column);
        if (values[i].isNull()) {
            conditions << name + QStringLiteral(" IS NULL");
            continue;
        }
        // Compared as the index orders, so the range holds what a seek on the index would find.
        conditions << (column.Text ? name + QStringLiteral(" = ? COLLATE ") + KbTextCollation
                                   : name + QStringLiteral(" = ?"));
        Binds << values[i];
    }
    if (conditions.isEmpty())
        return;
    const QString range = conditions.join(QStringLiteral(" AND "));
    const QString where = QStringLiteral(" WHERE ");
    // A filter's condition stays one term of its own beside the range.
    Where = Where.isEmpty() ? where + range : where + u'(' + Where.mid(where.size()) + QStringLiteral(") AND ") + range;
}

void TTable::MasterChanged()
{
    if (!Active())
        return;
    CheckBrowseMode();
    LoadRowIds();
    First();
}
