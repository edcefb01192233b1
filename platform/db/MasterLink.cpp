// The link of a detail data set to its master.
#include "platform/db/MasterLink.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

TMasterDataLink::TMasterDataLink(std::function<void()> OnMasterChange) : FOnMasterChange(std::move(OnMasterChange)) {}

void TMasterDataLink::SetFieldNames(const QString &Value)
{
    FFieldNames = Value;
    Recheck(true);
}

std::vector<TField *> TMasterDataLink::LinkFields() const
{
    std::vector<TField *> fields;
    if (!Active() || !DataSet())
        return fields;
    for (const QString &name : FFieldNames.split(u';', Qt::SkipEmptyParts))
        fields.push_back(DataSet()->FieldByName(name.trimmed()));
    return fields;
}

void TMasterDataLink::Recheck(bool Always)
{
    QVariantList values;
    for (TField *field : LinkFields())
        values << field->Value();
    // A post or a change of other fields leaves the detail where it is.
    if (!Always && values == FValues)
        return;
    FValues = values;
    if (FOnMasterChange)
        FOnMasterChange();
}

void TMasterDataLink::ActiveChanged()
{
    Recheck(true);
}

void TMasterDataLink::RecordChanged(TField *Field)
{
    if (Field) {
        const std::vector<TField *> fields = LinkFields();
        if (std::find(fields.begin(), fields.end(), Field) == fields.end())
            return;
    }
    Recheck(false);
}
