// The floor of the data-layer benchmark: the same four pieces of work as a plain SQLite C program would do
// them, with statements prepared once.
#pragma once

#include <string>

namespace bench {

struct TFigures
{
    double Append = 0, Walk = 0, Rewrite = 0, Totals = 0;
    // Sums over what was read, so that both sides can be seen to have read the same.
    double WalkSum = 0, TotalsSum = 0;
};

// Works on a new file at Path: WAL journal, synchronous=FULL, texts with the built-in NOCASE collation.
TFigures RunPlainSqlite(const std::string &Path);

} // namespace bench
