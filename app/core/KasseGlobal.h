// Program-wide state of the cash book: the test switch read from the settings, and the state of the month the
// main window shows, which the data module's rules read.
#pragma once

#include "platform/rtl/Currency.h"

#include <QString>

// Shows the random-bookings generator; False until the data module has read the settings.
extern bool Testmodus;

// Currency of the shown month, "DM" or "EUR" (copied into KS_Whrg by the before-post rule).
extern QString AktWaehrung;
// The shown month is closed.
extern bool MonFlag;
// Bookings of the shown month: counted when the month is chosen, then kept by +1/-1.
extern int BuchAnzahl;
extern int ErstesBlatt;
// Sheet number of the booking being saved.
extern int AktBlattNr;
// Balances after the last booking of the whole journal: unconverted, in DM, in EUR.
extern Currency KasseBestand;
extern Currency KasseDMBestand;
extern Currency KasseEUBestand;
