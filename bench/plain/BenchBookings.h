// The bookings both sides of the data-layer benchmark write: the same values for the same index, spread
// evenly over twenty years of months, with German texts in mixed case.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

inline constexpr int kBookings = 200000;
inline constexpr int kYears = 20;
inline constexpr int kFirstYear = 1990;
inline constexpr int kMonths = kYears * 12;
inline constexpr int kPerMonth = kBookings / kMonths;

struct TBooking
{
    int Year, Month, Day;
    std::string Date; // "YYYY-MM-DD"
    std::string Text;
    double In, Out, Rate, Vat;
    bool MonFlag;
    int BelegNr, BlattNr;
    std::string Whrg;
};

inline TBooking Booking(int index)
{
    static const char *const texts[] = {
        "Bareinnahme", "Wareneinkauf",       "Porto",      "Miete",       "Bürobedarf", "Zinsen", "Öl",
        "Überweisung", "ärztliche Leistung", "Kfz-Steuer", "bareinnahme", "Äpfel",      "Strom",  "Gebühren"};
    TBooking b;
    const int month = index / kPerMonth, i = index % kPerMonth;
    b.Year = kFirstYear + month / 12;
    b.Month = month % 12 + 1;
    b.Day = 1 + i * 28 / kPerMonth;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", b.Year, b.Month, b.Day);
    b.Date = date;
    b.Text = texts[(index * 7 + i / 3) % 14];
    const bool receipt = i % 3 != 1;
    const double amount = 1 + (i * 37 % 500) + (i % 100) / 100.0;
    b.In = receipt ? amount : 0;
    b.Out = receipt ? 0 : amount;
    b.Rate = i % 2 ? 16 : 7;
    b.Vat = b.Rate * (amount / (b.Rate + 100));
    b.MonFlag = month < kMonths - 1;
    b.BelegNr = i + 1;
    b.BlattNr = 1 + i / 39;
    b.Whrg = b.Year >= 2002 ? "EUR" : "DM";
    return b;
}

// The whole-journal balances of the recalculation, in the booking's currency, DM and EUR.
struct TBalances
{
    double Bestand = 0, DM = 0, EU = 0;
    void Add(const std::string &whrg, double in, double out)
    {
        constexpr double dmPerEuro = 1.95583, euroPerDm = 0.5112918811962185;
        if (whrg == "EUR") {
            DM += (in - out) * dmPerEuro;
            EU += in - out;
            Bestand = EU;
        } else {
            DM += in - out;
            EU += (in - out) * euroPerDm;
            Bestand = DM;
        }
    }
};

} // namespace bench
