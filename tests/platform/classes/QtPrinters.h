// Readable failure output for Qt values in these tests.
#pragma once

#include "tests/support/TestEnvironment.h"

#include <QStringList>

#include <ostream>

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << ']';
}
