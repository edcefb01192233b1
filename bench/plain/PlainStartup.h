// The floor of the start-up benchmark: what start-up must at least do to its tables, as a plain SQLite program
// does it.
#pragma once

#include <string>

namespace bench {

// Opens Kasse.DB in Directory and attaches BText.db, walks the journal in date order reading the columns the
// recalculation reads, runs the month query for Year and Month reading every column, and reads the booking
// texts. Returns the milliseconds taken; Rows receives the number of rows read.
double RunPlainStartup(const std::string &Directory, int Year, int Month, long &Rows);

} // namespace bench
