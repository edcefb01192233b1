// Rounding and integer helpers with the class library's rules: storage rounds halves to even,
// MulDiv rounds halves away from zero, integer division truncates toward zero.
#pragma once

#include "platform/rtl/Types.h"

// Nearest integer, halves to the even neighbour. Raises EInvalidOp when the value does not fit.
Int64 Round(Extended value);
// Round without the fault: false when the value is not a number or beyond the 64-bit range.
bool TryRound(Extended value, Int64 &result);
// Integer part toward zero. Raises EInvalidOp when the value does not fit.
Int64 Trunc(Extended value);
// Integer and fractional parts as floating values, both with the sign of the argument.
Extended Int(Extended value);
Extended Frac(Extended value);

// (a * b) / c with a 64-bit intermediate, halves away from zero; -1 when c is 0 or the result overflows.
Integer MulDiv(Integer a, Integer b, Integer c);

// Integer division truncating toward zero; raises EDivByZero for a zero divisor.
Int64 IntDiv(Int64 a, Int64 b);
// Remainder with the sign of the dividend; raises EDivByZero for a zero divisor.
Int64 IntMod(Int64 a, Int64 b);
