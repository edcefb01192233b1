// The floor of the cash-book sheet benchmark's data side: the month's bookings read in the report's order by a plain
// SQLite program.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct TPlainBooking
{
    long BelegNr = 0, Tag = 0;
    std::string Text;
    double Eingang = 0, Ausgang = 0, MwstBetrag = 0, Bestand = 0;
    long BlattNr = 0;
};

// Reads every column of the month's bookings of Kasse.DB in Directory, ordered by sheet, suffix, date and receipt
// number, keeping the printed ones. Returns the milliseconds taken.
double ReadPlainMonth(const std::string &Directory, int Year, int Month, std::vector<TPlainBooking> &Rows);

} // namespace bench
