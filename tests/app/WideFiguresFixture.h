// The widest figures the cash book takes, for the tests that show each one whole wherever the program writes it.
#pragma once

#include "tests/app/CashBookFixture.h"

#include <vector>

namespace apptest {

// February 2002 after the standard bookings (EUR, sheet 4): amounts at the typed limit and a VAT of 100 per cent;
// the balance after them lies far below zero. VAT amounts as the before-post rule stores them. Each test adds a
// fifth booking of its own.
inline std::vector<TBookingRow> WideFebruaryBookings()
{
    return {
        {"2002-02-01", "Bareinnahme", 1234567890, 0, 16, 170285226.20689655, 1, 4, "EUR", false, 0, 0, 0},
        {"2002-02-02", "Wareneinkauf", 0, 9999999999, 16, 1379310344.6896552, 2, 4, "EUR", false, 0, 0, 0},
        {"2002-02-03", "Bareinnahme", 9.99, 0, 100, 4.995, 3, 4, "EUR", false, 0, 0, 0},
        {"2002-02-04", "Porto", 0, 88888888.8, 0, 0, 4, 4, "EUR", false, 0, 0, 0},
    };
}

} // namespace apptest
