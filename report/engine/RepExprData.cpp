// Fields of the report's data sets inside an expression.
#include "platform/db/DataSet.h"
#include "report/engine/RepEvElementDataField.h"
#include "report/engine/RepEvResult.h"
#include "report/engine/RepFiFo.h"

TRepEvElementDataField::TRepEvElementDataField(TField *field)
    : DataSet(field->DataSet()), FieldNo(field->Index()), Field(field), FFieldName(field->FieldName())
{
}

TField *TRepEvElementDataField::CurrentField() const
{
    if (!DataSet)
        return Field;
    // Fields the data set made itself are made anew whenever it reopens: take the one at the same place.
    const TFields &fields = DataSet->Fields();
    if (FieldNo >= 0 && FieldNo < fields.Count())
        return fields[FieldNo];
    // The data set has no field there (closed): the field by name, or the data set's own error.
    return DataSet->FieldByName(FFieldName);
}

TRepEvResult TRepEvElementDataField::Value(TRepFiFo &)
{
    TField *field = CurrentField();
    if (dynamic_cast<TStringField *>(field))
        return RepEvString(field->AsString());
    if (dynamic_cast<TIntegerField *>(field))
        return RepEvInt(field->AsInteger());
    if (dynamic_cast<TFloatField *>(field))
        return RepEvDouble(field->AsFloat());
    if (dynamic_cast<TBooleanField *>(field))
        return RepEvBool(field->AsBoolean());
    if (dynamic_cast<TDateTimeField *>(field))
        return RepEvString(field->AsString());
    return RepEvError(QStringLiteral("Field %1 is of unknown type").arg(field ? field->FieldName() : FFieldName));
}
