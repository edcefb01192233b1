// What the expression builder computes without a window: the function categories, a function's pattern, help
// and argument labels, the texts it inserts, and the text of a validation.
#pragma once

#include "report/engine/RepEvResult.h"

#include <QString>
#include <QStringList>

class TRepLibrary;

namespace repbuilder {

// "All" followed by the categories in the order of their digits.
QStringList CategoryNames();
// The names of the library's functions in a category (0: all of them), in registration order.
QStringList FunctionsOfCategory(const TRepLibrary &library, int category);
// A description is the call pattern, "|", a help text.
QString FunctionPattern(const QString &description);
QString FunctionHelp(const QString &description);
// The argument letters of a function's argument signature (the category digit left off).
QString ArgumentLetters(const QString &data);
// "Argument 2 - numeric value" for an "N" as the second argument; empty for a letter that means nothing.
QString ArgumentLabel(int number, QChar letter);
// "NAME(a,b)", or the name alone for a function without arguments.
QString FunctionCall(const QString &name, const QStringList &arguments);
// What an operator button puts into the expression: its caption between two blanks.
QString OperatorText(const QString &caption);
// The expression as the edit holds it, without the line breaks typed into it.
QString WithoutLineBreaks(QString text);
// A value as the validation shows it: integer in decimal, float in general format, string as is,
// "True"/"False"; nothing for an error.
QString ValueText(const TRepEvResult &value);
// The validation's message for a value.
QString ValidationMessage(const TRepEvResult &value);

} // namespace repbuilder
