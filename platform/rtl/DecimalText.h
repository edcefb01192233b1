// Decimal digits of floating and currency values and the number formats built on them; shared by the
// formatting routines of the run-time layer.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <string>

struct TFloatRec
{
    enum TKind { fkFinite, fkNan, fkPosInf, fkNegInf };
    TKind Kind = fkFinite;
    bool Negative = false;
    // value = 0.Digits x 10^Exponent; no leading or trailing zeros; empty for zero
    int Exponent = 0;
    std::string Digits;
    // Significant digits the source can give: 18 for extended values, 19 for currency
    int MaxPrecision = 18;

    bool IsZero() const { return Digits.empty(); }
};

// Extended values give 18 significant digits, rounded from the binary value; currency values are exact.
TFloatRec DecimalOf(Extended value);
TFloatRec DecimalOf(Currency value);
// Display rounding: keeps at most precision significant digits and decimals decimals, halves away from
// zero on the decimal digits.
void RoundDecimal(TFloatRec &rec, int precision, int decimals);

QString FloatRecToText(const TFloatRec &value, TFloatFormat format, int precision, int digits);
QString FloatRecToTextFmt(const QString &format, const TFloatRec &value);
