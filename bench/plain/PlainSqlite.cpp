// A plain SQLite program doing the data layer's work: no layer, statements prepared once, values read
// straight from the engine.
#include "bench/plain/PlainSqlite.h"

#include "bench/plain/BenchBookings.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Builds a journal table and times four jobs on it over one connection: appending generated
// bookings, walking them by date, rewriting their running balances and totalling texts per month.
// The order matters, since the later jobs read the rows of the first, and the append stores zero
// balances that the third replaces. Each job restarts the same clock and puts its milliseconds
// into the returned figures. Preparation, plain statements, inserts and updates go through one
// check that ends the process on an error.
double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Accepts three codes because it serves both calls that return SQLITE_OK and steps, which report
// SQLITE_ROW or SQLITE_DONE. Call it right after the call it checks, as the message is the
// connection's latest error.
void Check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void Exec(sqlite3 *db, const char *sql)
{
    Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
}

// The caller owns the statement and must finalize it before the connection is closed.
sqlite3_stmt *Prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), sql);
    return statement;
}

} // namespace

// Path must not already hold a Kasse table: the CREATE TABLE below has no IF NOT EXISTS, so it
// would fail and end the process.
TFigures RunPlainSqlite(const std::string &Path)
{
    TFigures figures;
    sqlite3 *db = nullptr;
    Check(db, sqlite3_open(Path.c_str(), &db), "open");
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=FULL");
    Exec(db, "CREATE TABLE Kasse (KS_LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, KS_Datum DATE NOT NULL, "
             "KS_Buchungstext VARCHAR(255) NOT NULL COLLATE NOCASE, KS_Eingang MONEY REAL, KS_Ausgang MONEY REAL, "
             "KS_MwstProz FLOAT, KS_MwstBetrag MONEY REAL, KS_Bestand MONEY REAL, KS_MonFlag BOOLEAN, "
             "KS_Monat SMALLINT, KS_Jahr SMALLINT, KS_BelegNr INTEGER, KS_BlattNr SMALLINT, "
             "KS_Whrg VARCHAR(3) COLLATE NOCASE, KS_Tag SMALLINT, KS_BlattNrErg VARCHAR(2) COLLATE NOCASE, "
             "KS_DMBestand MONEY REAL, KS_EUBestand MONEY REAL)");
    Exec(db, "CREATE INDEX Ix_Datum ON Kasse (KS_Datum)");
    Exec(db, "CREATE INDEX Ix_JahrMonat ON Kasse (KS_Jahr, KS_Monat)");

    // Append every booking in one transaction.
    auto start = std::chrono::steady_clock::now();
    // KS_LfdNr is left out so that SQLite numbers the rows itself in insertion order; the other
    // seventeen columns match the seventeen placeholders.
    sqlite3_stmt *insert =
        Prepare(db, "INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, KS_MwstProz, "
                    "KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, KS_BelegNr, KS_BlattNr, KS_Whrg, "
                    "KS_Tag, KS_BlattNrErg, KS_DMBestand, KS_EUBestand) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Without this, each insert would commit on its own and pay for a sync each time under
    // synchronous=FULL.
    Exec(db, "BEGIN");
    for (int i = 0; i < kBookings; ++i) {
        const TBooking b = Booking(i);
        // SQLITE_TRANSIENT makes SQLite copy the text at once; b lives only for this pass of the
        // loop.
        sqlite3_bind_text(insert, 1, b.Date.c_str(), int(b.Date.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, b.Text.c_str(), int(b.Text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, b.In);
        sqlite3_bind_double(insert, 4, b.Out);
        sqlite3_bind_double(insert, 5, b.Rate);
        sqlite3_bind_double(insert, 6, b.Vat);
        sqlite3_bind_double(insert, 7, 0);
        sqlite3_bind_int(insert, 8, b.MonFlag ? 1 : 0);
        sqlite3_bind_int(insert, 9, b.Month);
        sqlite3_bind_int(insert, 10, b.Year);
        sqlite3_bind_int(insert, 11, b.BelegNr);
        sqlite3_bind_int(insert, 12, b.BlattNr);
        sqlite3_bind_text(insert, 13, b.Whrg.c_str(), int(b.Whrg.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 14, b.Day);
        // The sheet suffix stays NULL, which the walk below skips in its default branch.
        sqlite3_bind_null(insert, 15);
        sqlite3_bind_double(insert, 16, 0);
        sqlite3_bind_double(insert, 17, 0);
        Check(db, sqlite3_step(insert), "insert");
        // A statement must be reset before it can be bound again for the next booking.
        sqlite3_reset(insert);
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(insert);
    figures.Append = Since(start);

    // Walk the journal by date, reading every field.
    start = std::chrono::steady_clock::now();
    // Many bookings share a date, so the row number settles their order.
    sqlite3_stmt *walk = Prepare(db, "SELECT * FROM Kasse ORDER BY KS_Datum, KS_LfdNr");
    double sum = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
        // Eighteen is the table's full column count, KS_LfdNr included; a column added to the
        // table must be added here too.
        for (int c = 0; c < 18; ++c) {
            switch (sqlite3_column_type(walk, c)) {
            case SQLITE_INTEGER:
                sum += double(sqlite3_column_int64(walk, c));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(walk, c);
                break;
            case SQLITE_TEXT:
                // Length plus first byte makes the engine really deliver the text: "EUR" adds 3 +
                // 69 = 72.
                sum += double(sqlite3_column_bytes(walk, c)) + sqlite3_column_text(walk, c)[0];
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(walk);
    figures.Walk = Since(start);
    figures.WalkSum = sum;

    // Rewrite every booking's balances in one transaction.
    start = std::chrono::steady_clock::now();
    Exec(db, "BEGIN");
    // Rows are updated while this query is still open. That keeps its order intact because the
    // update changes neither KS_Datum nor KS_LfdNr.
    sqlite3_stmt *read =
        Prepare(db, "SELECT KS_LfdNr, KS_Eingang, KS_Ausgang, KS_Whrg FROM Kasse ORDER BY KS_Datum, KS_LfdNr");
    sqlite3_stmt *update =
        Prepare(db, "UPDATE Kasse SET KS_Bestand=?, KS_DMBestand=?, KS_EUBestand=? WHERE KS_LfdNr=?");
    TBalances balances;
    while (sqlite3_step(read) == SQLITE_ROW) {
        // Balances accumulate in date order. The first booking takes in 1 DM, giving DM 1; the
        // second pays out 38.01, giving DM -37.01 and EU about -18.92.
        balances.Add(reinterpret_cast<const char *>(sqlite3_column_text(read, 3)), sqlite3_column_double(read, 1),
                     sqlite3_column_double(read, 2));
        sqlite3_bind_double(update, 1, balances.Bestand);
        sqlite3_bind_double(update, 2, balances.DM);
        sqlite3_bind_double(update, 3, balances.EU);
        sqlite3_bind_int64(update, 4, sqlite3_column_int64(read, 0));
        Check(db, sqlite3_step(update), "update");
        sqlite3_reset(update);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(update);
    Exec(db, "COMMIT");
    figures.Rewrite = Since(start);

    // Totals per booking text of every month.
    start = std::chrono::steady_clock::now();
    // The column's NOCASE collation also rules the grouping, so "Bareinnahme" and "bareinnahme"
    // fall into one group.
    sqlite3_stmt *totals = Prepare(db, "Select KS_Buchungstext, Sum(KS_Eingang) as SumEin, Sum(KS_Ausgang) as SumAus, "
                                       "sum(KS_MwstBetrag) as SumMwst From Kasse WHERE KS_Jahr = ?  and KS_Monat = ? "
                                       "group by KS_Buchungstext order by KS_Buchungstext");
    double totalSum = 0;
    for (int m = 0; m < kMonths; ++m) {
        // Month 13, counted from zero, becomes 1991 and February.
        sqlite3_bind_int(totals, 1, kFirstYear + m / 12);
        sqlite3_bind_int(totals, 2, m % 12 + 1);
        while (sqlite3_step(totals) == SQLITE_ROW)
            totalSum += sqlite3_column_double(totals, 1) + sqlite3_column_double(totals, 2) +
                        sqlite3_column_double(totals, 3) + sqlite3_column_bytes(totals, 0);
        sqlite3_reset(totals);
    }
    sqlite3_finalize(totals);
    figures.Totals = Since(start);
    figures.TotalsSum = totalSum;
    sqlite3_close(db);
    return figures;
}

} // namespace bench
