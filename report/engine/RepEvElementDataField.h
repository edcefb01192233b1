// A data field read by a compiled report expression.
#pragma once

#include "platform/rtl/Types.h"
#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

#include <QString>

class TDataSet;
class TField;

// A field of one of the evaluator's data sets, read at every evaluation.
class TRepEvElementDataField : public TRepEvElement
{
public:
    explicit TRepEvElementDataField(TField *field);
    TRepEvResult Value(TRepFiFo &fifo) override;

    TDataSet *DataSet = nullptr;
    Integer FieldNo = 0;
    TField *Field = nullptr;

private:
    TField *CurrentField() const;
    QString FFieldName;
};
