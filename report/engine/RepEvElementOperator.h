// A binary operator of a compiled report expression.
#pragma once

#include "platform/rtl/Types.h"
#include "report/engine/RepEvElement.h"
#include "report/engine/RepEvResult.h"

// An operator precedes its operands in the compiled list, and Value takes both from the same fifo:
// a + b * c is held as opPlus, a, opMul, b, c.
enum TRepEvOperator : Byte {
    opLess = 0,
    opLessOrEqual = 1,
    opGreater = 2,
    opGreaterOrEqual = 3,
    opEqual = 4,
    opUnequal = 5,
    opPlus = 6,
    opMinus = 7,
    opOr = 8,
    opMul = 9,
    opDiv = 10,
    opAnd = 11
};

class TRepEvElementOperator : public TRepEvElement
{
public:
    explicit TRepEvElementOperator(TRepEvOperator opCode) : OpCode(opCode) {}
    TRepEvResult Value(TRepFiFo &fifo) override;

    TRepEvOperator OpCode;
};
