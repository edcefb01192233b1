// What the expression tests share: one line that names a value's kind and value, and a row of a case table.
#pragma once

#include "report/engine/RepEvResult.h"

#include <QLocale>
#include <QString>

namespace kbtest {

// "int 7", "float 3.5", "string abc", "bool true", "error <message>".
inline QString describe(const TRepEvResult &value)
{
    switch (value.Kind) {
    case resInt:
        return QStringLiteral("int %1").arg(value.IntResult);
    case resDouble:
        return QStringLiteral("float %1").arg(QLocale::c().toString(value.DblResult, 'g', 15));
    case resString:
        return QStringLiteral("string ") + value.StrResult;
    case resBool:
        return value.BooResult ? QStringLiteral("bool true") : QStringLiteral("bool false");
    case resError:
        return QStringLiteral("error ") + value.StrResult;
    }
    return {};
}

struct ExprCase
{
    const char *name;
    const char *expression;
    const char *expected;
};

} // namespace kbtest
