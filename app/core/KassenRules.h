// The rules of the booking cycle that need no window: the balance recalculation over the journal, the month
// state taken from a month's last booking, sheet numbers, the checks of a save, closing, opening and reopening
// a month, the booking-text match and the key filter of the entry fields. The main booking window and the
// new-month window call them; tests run them on a table directory.
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

#include <QString>

#include <optional>

// Bookings per printed sheet.
inline constexpr int BuchungenJeBlatt = 39;
// A booking text is kept in the booking texts with at most this many characters.
inline constexpr int BuchTextLaenge = 120;

// ---- Writing a month ----

// Shows the bookings of one month in Table (filtered on "KS_Monat=%d and KS_Jahr=%d") and opens it.
void ShowMonth(TTable &Table, int Month, int Year);

// Commits the transaction that a failed write left open; the engine may have ended it already (a full disk, an
// input/output error), and then there is nothing to commit. Any failure here is second to the write's own.
void CommitAfterFailedWrite(TDatabase &Database);

// Runs Writes in one transaction of Database (unless one is open already); when a write fails, what was written
// is committed (unless the engine gave it all up), the record being written is given up and the write's error
// passed on.
template <class F> void InOneTransaction(TTable &Table, TDatabase &Database, F Writes)
{
    const bool own = !Database.InTransaction();
    if (own)
        Database.StartTransaction();
    try {
        Writes();
    } catch (...) {
        if (Table.State() == dsEdit || Table.State() == dsInsert)
            Table.Cancel();
        if (own)
            CommitAfterFailedWrite(Database);
        throw;
    }
    if (own)
        Database.Commit();
}

// Runs Write over every record of Table in one transaction.
template <class F> void WriteEach(TTable &Table, TDatabase &Database, F Write)
{
    InOneTransaction(Table, Database, [&] {
        int k = 0;
        for (Table.First(); !Table.Eof(); Table.Next())
            Write(k++);
    });
}

// ---- Balance recalculation ----

// Receipts minus payments unconverted (B), and the running balances in DM (D) and EUR (E).
struct TJournalBalances
{
    Currency B;
    Currency DM;
    Currency EU;
    friend bool operator==(const TJournalBalances &, const TJournalBalances &) = default;
};

// Adds one booking of currency Whrg to the sums: B unconverted, DM and EUR as the before-post rule advances
// its running balances (AdvanceBalances). A booking of another currency than "DM" or "EUR" adds to B only.
TJournalBalances AdvanceJournal(const TJournalBalances &Sums, const QString &Whrg, Currency In, Currency Out);

struct TRecalcResult
{
    TJournalBalances Balances;
    int Rewritten = 0;
};

// Walks the journal (a table of the bookings in date order, opened here when closed) from its first booking,
// summing in Currency, and rewrites a booking whose stored balances differ from the sums exactly (a value stored
// unrounded is rewritten to four decimals): KS_Bestand against
// D or E by KS_Whrg, KS_DMBestand against D, KS_EUBestand against E. The writes run in one transaction of
// Database; when one fails, what was written before is committed and the error is passed on.
TRecalcResult RecalcJournal(TTable &Journal, TDatabase &Database);

// ---- Bounds of the running balances ----

enum class TPendingAction { Store, Delete };

// A booking about to be stored or deleted, as the journal will hold it.
struct TPendingBooking
{
    TPendingAction Action = TPendingAction::Store;
    // The booking's number when the journal holds it already (a change, a deletion); 0 for a new booking.
    Int64 LfdNr = 0;
    // For a booking to be stored: its date, amounts and currency as they will be stored.
    TDateTime Datum = 0;
    Currency In;
    Currency Out;
    QString Whrg;
    friend bool operator==(const TPendingBooking &, const TPendingBooking &) = default;
};

// A running balance beyond the bound: its currency ("DM" or "EUR"), the date of the booking after which it
// would stand, and its value.
struct TBalanceBeyond
{
    QString Whrg;
    TDateTime Datum = 0;
    Currency Balance;
    friend bool operator==(const TBalanceBeyond &, const TBalanceBeyond &) = default;
};

// Walks the journal (a table of the bookings in date order, unfiltered; opened here when closed) with Booking in
// its place: a new booking after every booking of its date, a changed one taken from its old place and put
// where its date and number put it, a deleted one taken out. The balances are summed from the first booking
// as the recalculation sums them, and from the first place the booking changes on, the first running balance
// that lies beyond the bound is answered. A balance that lay beyond already is answered only when the booking
// takes it further out, so that a book which left the bound earlier can still be mended.
std::optional<TBalanceBeyond> BalanceBeyondBounds(TTable &Journal, const TPendingBooking &Booking);

// ---- Month state ----

// First sheet of an open month whose last booking carries LastSheet, with Count bookings: 39 bookings fill
// exactly one sheet.
int FirstSheetOfOpenMonth(int LastSheet, int Count);

// Takes the month state (BuchAnzahl; with bookings MonFlag, ErstesBlatt or AktBlattNr, AktWaehrung) from the
// month view, which stands on the month's last booking. An empty month leaves the closed flag and the sheets
// as they were and clears the currency.
void TakeMonthState(TDataSet &MonthView);

// Sheet of a new booking, N being the bookings of the month before it.
int NewBookingSheet(bool MonthClosed, int N, int FirstSheet, int CurrentSheet);

// ---- Checks of a save ----

// Whether the typed day names a day of a month with DaysInMonth days ("", "0" and days beyond do not).
bool DayTextInMonth(const QString &DayText, int DaysInMonth);

enum class TAmountCheck { Ok, NoAmount, BothAmounts };
TAmountCheck CheckAmounts(Currency In, Currency Out);

// Key filter of the amount and day fields: Text without its selected part (SelLength characters from
// SelStart) may take Key. Amounts take digits, control characters and one decimal separator; the day digits
// and control characters below 31.
bool IsValidNumericKey(const QString &Text, QChar Key, bool Amount, int SelStart, int SelLength);

// ---- Booking texts ----

// The part of a booking text that the booking texts keep.
inline QString BookingTextKey(const QString &Text)
{
    return Text.left(BuchTextLaenge);
}

// Moves Texts to the booking text equal to Text (exactly, in letter case too; a longer text by its first 120
// characters) and answers whether there is one.
bool FindBookingText(TDataSet &Texts, const QString &Text);

// ---- Closing, opening and reopening a month ----

// What the new-month window decided: the month's flag and its first sheet.
struct TNewMonthState
{
    bool Closed = false;
    int FirstSheet = 0;
    friend bool operator==(const TNewMonthState &, const TNewMonthState &) = default;
};

// Opens the month Year/Month for its first booking. A month before the latest booked one is back-dated
// (closed, first sheet 0). Otherwise the latest month is closed: its bookings get the month flag and their
// final sheets (39 per sheet from its lowest sheet); the new month starts on the next sheet, or on sheet 1 in
// a new year. Table is a table of Kasse.DB ordered by Ix_Jahrmonat; it is closed afterwards.
TNewMonthState OpenNewMonth(TTable &Table, TDatabase &Database, int Year, int Month);

// Gives the bookings of the latest booked month the open flag again, and the sheet DeletedSheet to those with
// sheet 0. Table as for OpenNewMonth.
void ReopenLastMonth(TTable &Table, TDatabase &Database, int DeletedSheet);
