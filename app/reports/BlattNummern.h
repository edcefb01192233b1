// The final sheet numbers of a month's bookings before its cash-book sheets are printed: 39 bookings a sheet from
// the month's lowest sheet, and in a closed month suffix letters on its last sheet for the bookings that no longer
// fit on its sheets.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QString>

#include <vector>

// The suffixes of the sheets beyond a closed month's last one, in order.
inline const QString BlattSuffixe = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

struct TBlattNummer
{
    int Blatt = 0;
    QString Erg;
    friend bool operator==(const TBlattNummer &, const TBlattNummer &) = default;
};

// The sheets of a month's Count bookings in date order, MinBlatt and MaxBlatt being the lowest and highest sheet
// they carry now. An open month runs on from its lowest sheet; a closed month keeps its sheets, and what does not
// fit on them goes on its last sheet with the suffixes "A" to "Z" (the last one for every further sheet).
std::vector<TBlattNummer> BlattNummern(int Count, int MinBlatt, int MaxBlatt, bool MonatAbgeschlossen);

enum class TBlattNummerung {
    KeineBuchungen,  // the month has no booking
    NichtNummeriert, // its first booking has sheet 0 (a back-dated month): the stored sheets stay
    Nummeriert
};

// Numbers the bookings of Monat/Jahr in Table (Kasse.DB in date order), writing only the bookings whose sheet
// changes, in one transaction of Database; when a write fails, what was written stays and the error is passed on.
// A first booking without a sheet number raises the conversion error before anything is written. The table is
// closed afterwards.
TBlattNummerung BlattNummernVergeben(TTable &Table, TDatabase &Database, int Jahr, int Monat);

// Whether Monat/Jahr has bookings in Table; the table is closed afterwards.
bool BuchungenVorhanden(TTable &Table, int Jahr, int Monat);
