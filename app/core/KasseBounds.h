// What the values of a booking may be, for every way a booking is made or comes back: typed, pasted, dropped or
// composed into the booking window, the opening balance, random bookings, a change in a back month with its
// recalculation, and a restore. An amount ends where the ten-character entry field ends ("9999999999"); a running
// balance, DM and EUR, ends where every figure is still stored exactly in the tables' floating-point columns
// (about 15 significant digits with four decimals) and prints and shows whole in every window and report.
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

#include <QString>

#include <optional>

struct TJournalBalances;

// 9.999.999.999,99: the largest receipt or payment of one booking.
inline constexpr Currency MaxBetrag = Currency::FromRaw(99'999'999'999'900);
// 99.999.999.999,99: the largest running balance, in DM and in EUR, either sign.
inline constexpr Currency MaxBestand = Currency::FromRaw(999'999'999'999'900);

// An amount lies between 0,00 and MaxBetrag.
bool BetragImRahmen(Currency Amount);
// A balance lies between -MaxBestand and MaxBestand.
bool BestandImRahmen(Currency Balance);

// The bounds as the messages show them: "9.999.999.999,99" and "99.999.999.999,99".
QString MaxBetragText();
QString MaxBestandText();

// Which running balance of Sums lies beyond the bound: "DM" before "EUR"; nothing when both lie within.
std::optional<QString> BestandAusserhalb(const TJournalBalances &Sums);

// The refusal of an amount typed or given into the field shown as FieldCaption ("Eingang", "Ausgang").
QString BetragZuGrossMeldung(const QString &FieldCaption);
// The refusal of a booking dated Date that would take the running balance in Whrg ("DM" or "EUR") to Balance.
QString BestandZuGrossMeldung(const QString &Whrg, TDateTime Date, Currency Balance);
// The refusal of a negative amount given by code into the field shown as FieldCaption.
QString BetragNegativMeldung(const QString &FieldCaption);
// The refusal of a deletion after which the running balance in Whrg ("DM" or "EUR") after the booking dated Date
// would be Balance.
QString BestandZuGrossLoeschenMeldung(const QString &Whrg, TDateTime Date, Currency Balance);
