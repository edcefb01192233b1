// The numeric edit's text rules, free of windows: normalising a typed or pasted number, the formats the
// edit shows, clamping into its range, and which keys keep the text a number.
#pragma once

#include "platform/rtl/Types.h"

#include <QChar>
#include <QString>

enum TThousandsCheck { tcStrict, tcLenient };

// Trims blanks, removes the locale's thousand separators, turns "." and "," into the decimal separator
// where neither is a separator of the locale, and makes "" "0" and "-" "-0". With tcStrict the thousand
// separators are removed only when they stand between groups of three digits of the integer part; a text
// that breaks that keeps them and so converts to no number ("12.50" is no German number; "1.250" is).
QString NormalizeNumberText(const QString &S, TThousandsCheck Check = tcStrict);

// The edit text's format while focused: "0" and, with decimals, "." and that many "#".
QString NumEditTextFormat(Cardinal DecimalPlaces);
// The base display format of the numeric edit, and that of the currency edit from the locale's currency
// settings (",0.00 S;-,0.00 S" for two decimals and the symbol S after the number with a blank).
QString NumEditDisplayFormat();
QString CurrencyDisplayFormat();
// FormatFloat with the display format, FloatToStr without one.
QString FormatNumEditValue(Extended Value, const QString &DisplayFormat);

// The range of the edit: Max above Min clamps both ways; Max below Min keeps only the lower bound when
// Max is 0, only the upper one when Min is 0, nothing otherwise; equal bounds mean no range.
struct TNumRange
{
    Extended MinValue = 0;
    Extended MaxValue = 0;
    Extended Clamp(Extended Value) const;
};
// "Wert muß zwischen 1,00 und 100,00 liegen" with the bounds in DecimalPlaces decimals.
QString RangeErrorMessage(const TNumRange &Range, Cardinal DecimalPlaces);

// Whether typing Key over the selection of Text keeps it a number with at most DecimalPlaces decimals,
// not negative where the range does not allow it.
bool NumEditAcceptsKey(const QString &Text, Integer SelStart, Integer SelLength, QChar Key, Cardinal DecimalPlaces,
                       const TNumRange &Range);

// The integer part of a plain number text grouped by three with the locale's thousand separator (the sign
// kept); Grouped false leaves the text as normalised.
QString GroupNumberText(const QString &Text, bool Grouped);
