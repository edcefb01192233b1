// A constant value of a compiled report expression.
#pragma once

#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

class TRepEvElementConstant : public TRepEvElement
{
public:
    explicit TRepEvElementConstant(const TRepEvResult &value) : FValue(value) {}
    TRepEvResult Value(TRepFiFo &) override { return FValue; }
    void SetValue(const TRepEvResult &value) { FValue = value; }

private:
    TRepEvResult FValue;
};
