// The arithmetic of the spin edit and its diagonal button, free of windows: which half a point presses,
// how a value is clamped and written as text, how a text reads back, and which keys the edit takes.
#pragma once

#include "platform/rtl/Types.h"

#include <QChar>
#include <QString>

enum TSpinHalf { shNone, shUpper, shLower };
enum TValueType { vtInteger, vtFloat };

// The half of a Width x Height button under the point. The diagonal runs from the bottom-left corner to
// the top-right one; a point on it belongs to the upper half.
TSpinHalf SpinHalfAt(Integer X, Integer Y, Integer Width, Integer Height);

// Below MinValue gives MinValue, above MaxValue gives MaxValue; equal bounds mean no range at all.
Extended ClampSpinValue(Extended Value, Extended MinValue, Extended MaxValue);

// The text a written value shows: fixed notation with Decimal decimals for floats, the value rounded
// (halves to even) for integers. The value is not clamped here.
QString SpinValueText(Extended Value, TValueType Type, Byte Decimal);

// The value a text stands for; a text that is no number reads as MinValue (cut to an integer for vtInteger).
Extended SpinTextValue(const QString &Text, TValueType Type, Extended MinValue);

// Whether the edit holding Text takes the typed character Key.
bool SpinAcceptsKey(QChar Key, const QString &Text, TValueType Type, bool EditorEnabled);
