// The value of a report expression: an integer, a float, a text, a Boolean or an error that flows through the
// expression with its message.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <QString>

// Raised for an unprepared evaluator and when an error value is turned into text.
KB_DECLARE_EXCEPTION(ERepExprError, Exception)

enum TRepEvResultType : Byte { resInt = 0, resDouble = 1, resString = 2, resBool = 3, resError = 4 };

// Every text that enters a value is cut to this many characters.
inline constexpr int RepEvMaxText = 255;

// Cuts to the value length without splitting a surrogate pair.
QString RepEvCutText(const QString &text);

// The value of an expression. Only the member that belongs to Kind is meaningful; an error keeps its
// message in StrResult.
struct TRepEvResult
{
    TRepEvResultType Kind = resInt;
    Integer IntResult = 0;
    double DblResult = 0.0;
    QString StrResult;
    bool BooResult = false;
};

TRepEvResult RepEvInt(Integer value);
TRepEvResult RepEvDouble(double value);
TRepEvResult RepEvString(const QString &value);
TRepEvResult RepEvBool(bool value);
TRepEvResult RepEvError(const QString &message);

// Integer results beyond 32 bits raise the platform's integer-overflow exception, as checked arithmetic does.
[[noreturn]] void RepEvRaiseIntOverflow();
Integer RepEvCheckedInteger(Int64 value);

// Integer in decimal, float in general format with 15 digits, string as is, "True"/"False";
// an error value raises ERepExprError "Error in expression : <message>".
QString RepEvResultToString(const TRepEvResult &value);
