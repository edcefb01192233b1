// Function categories, patterns, argument labels and the texts of the expression builder.
#include "report/engine/RepExprBuilderRules.h"

#include "report/engine/RepEvResult.h"
#include "report/engine/RepLibrary.h"

namespace repbuilder {

// Works out the expression builder's texts from the strings of a library entry. Data is a category
// digit followed by one letter per argument, and the description is split at its first bar into
// pattern and help. The functions keep no state; ValidationMessage relies on ValueText giving an
// empty text for an error.
QStringList CategoryNames()
{
    return {QStringLiteral("All"),         QStringLiteral("Date & time"), QStringLiteral("Math & trig"),
            QStringLiteral("Statistical"), QStringLiteral("Database"),    QStringLiteral("Logical"),
            QStringLiteral("Information"), QStringLiteral("Other")};
}

QStringList FunctionsOfCategory(const TRepLibrary &library, int category)
{
    QStringList names;
    // Category 3 becomes the character '3', which is compared with the first character of Data, so
    // only one-digit categories can match.
    const QChar digit = QChar(u'0' + char16_t(category));
    // The first index without an entry ends the loop.
    for (int i = 0; const TRepLibraryEntry *entry = library.GetEntry(i); ++i)
        if (category == 0 || entry->Data.startsWith(digit))
            names.append(entry->Name);
    return names;
}

QString FunctionPattern(const QString &description)
{
    // Without a bar the whole description is the pattern.
    return description.section(QLatin1Char('|'), 0, 0);
}

QString FunctionHelp(const QString &description)
{
    const int bar = int(description.indexOf(QLatin1Char('|')));
    // Later bars stay in the help: "F(x)|a|b" gives "a|b".
    return bar < 0 ? QString() : description.mid(bar + 1);
}

QString ArgumentLetters(const QString &data)
{
    // "2NN" gives "NN", a function of category 2 with two numeric arguments.
    return data.mid(1);
}

QString ArgumentLabel(int number, QChar letter)
{
    switch (letter.unicode()) {
    case u'N':
        return QStringLiteral("Argument %1 - numeric value").arg(number);
    case u'B':
        return QStringLiteral("Argument %1 - logical value").arg(number);
    case u'S':
        return QStringLiteral("Argument %1 - text Value").arg(number);
    case u'V':
        return QStringLiteral("Argument %1 - value").arg(number);
    default:
        return QString();
    }
}

QString FunctionCall(const QString &name, const QStringList &arguments)
{
    if (arguments.isEmpty())
        return name;
    return name + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString OperatorText(const QString &caption)
{
    return QLatin1Char(' ') + caption + QLatin1Char(' ');
}

QString WithoutLineBreaks(QString text)
{
    return text.remove(QStringLiteral("\r\n"));
}

QString ValueText(const TRepEvResult &value)
{
    // The kind is tested first because RepEvResultToString raises for an error.
    return value.Kind == resError ? QString() : RepEvResultToString(value);
}

QString ValidationMessage(const TRepEvResult &value)
{
    const QString text = ValueText(value);
    // An empty text reads as a failure, even for a value that is an empty string: its message is empty too.
    if (text.isEmpty())
        return QStringLiteral("ERROR: ") + (value.Kind == resError ? value.StrResult : QString());
    return QStringLiteral("There are no errors. The result is : ") + text;
}

} // namespace repbuilder
