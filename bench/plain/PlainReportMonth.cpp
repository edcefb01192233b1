// A month of bookings read as a plain SQLite program reads it: no layer, values straight from the engine.
#include "bench/plain/PlainReportMonth.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

// Times one complete read of a month: the clock starts before the database is opened and stops
// after it is closed, so opening, preparing and looking up columns all count. Column positions are
// found once by name, then each result row is copied into a TPlainBooking and appended to the
// caller's vector. A failed open or prepare prints SQLite's message and ends the process with
// status 1.
double ReadPlainMonth(const std::string &Directory, int Year, int Month, std::vector<TPlainBooking> &Rows)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2((Directory + "/Kasse.DB").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "open: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_stmt *statement = nullptr;
    // The program's own text order is not known to a plain program; the suffix letters sort alike in binary.
    if (sqlite3_prepare_v2(db,
                           "select * from Kasse where KS_Jahr = ?1 and KS_Monat = ?2 "
                           "order by KS_BlattNr, KS_BlattNrErg collate binary, KS_Datum, KS_BelegNr",
                           -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_bind_int(statement, 1, Year);
    sqlite3_bind_int(statement, 2, Month);
    // Drops what an earlier call left, so repeated rounds with one vector don't pile up rows.
    Rows.clear();
    // The query selects *, so positions depend on the table's definition; a name that matches no
    // column gives -1.
    auto column = [&](const char *name) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            if (std::string(sqlite3_column_name(statement, c)) == name)
                return c;
        return -1;
    };
    const int beleg = column("KS_BelegNr"), tag = column("KS_Tag"), text = column("KS_Buchungstext"),
              in = column("KS_Eingang"), out = column("KS_Ausgang"), vat = column("KS_MwstBetrag"),
              balance = column("KS_Bestand"), sheet = column("KS_BlattNr");
    while (sqlite3_step(statement) == SQLITE_ROW) {
        TPlainBooking row;
        row.BelegNr = sqlite3_column_int(statement, beleg);
        row.Tag = sqlite3_column_int(statement, tag);
        // SQLite owns this text only until the next step, so the string takes its own copy.
        row.Text = reinterpret_cast<const char *>(sqlite3_column_text(statement, text));
        row.Eingang = sqlite3_column_double(statement, in);
        row.Ausgang = sqlite3_column_double(statement, out);
        row.MwstBetrag = sqlite3_column_double(statement, vat);
        row.Bestand = sqlite3_column_double(statement, balance);
        row.BlattNr = sqlite3_column_int(statement, sheet);
        Rows.push_back(std::move(row));
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has
    // unfinalized statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
