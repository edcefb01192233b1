// A text constant of a compiled report expression.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

#include <QString>

// Answers a fixed text and takes nothing from the fifo, since a constant has no operands.
class TRepEvElementString : public TRepEvElement
{
public:
    explicit TRepEvElementString(const QString &value) : FValue(value) {}
    // FValue stays uncut; RepEvString limits the result to RepEvMaxText characters.
    TRepEvResult Value(TRepFiFo &) override { return RepEvString(FValue); }
    void SetValue(const QString &value) { FValue = value; }

private:
    QString FValue;
};
