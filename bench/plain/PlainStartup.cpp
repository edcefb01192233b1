// Start-up's table work as a plain SQLite program: no layer, values read straight from the engine.
#include "bench/plain/PlainStartup.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Times the table reads of a start-up on one connection: the whole journal in date order, one
// month of it, then the booking texts from a second, attached database. Each query runs through
// one helper that fetches every column and returns its row count, and the counts add up in Rows.
// The time spans opening to closing; a failed open, attach or prepare ends the process.
void Check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

long ReadAll(sqlite3 *db, const char *sql, int year = 0, int month = 0)
{
    sqlite3_stmt *statement = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), sql);
    // Year 0 stands for a query without parameters. The month query numbers them month first, then
    // year, the reverse of this function's arguments.
    if (year) {
        sqlite3_bind_int(statement, 1, month);
        sqlite3_bind_int(statement, 2, year);
    }
    long rows = 0;
    double sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        // Text counts by its byte length, everything else as a number; a NULL adds 0.
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(statement, c);
            else
                sum += sqlite3_column_double(statement, c);
    }
    sqlite3_finalize(statement);
    if (sum == -1)
        std::printf("%f\n", sum); // keeps the reads
    return rows;
}

} // namespace

double RunPlainStartup(const std::string &Directory, int Year, int Month, long &Rows)
{
    const auto start = std::chrono::steady_clock::now();
    sqlite3 *db = nullptr;
    Check(db, sqlite3_open_v2((Directory + "/Kasse.DB").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), "open");
    const std::string attach = "attach database '" + Directory + "/BText.db' as btext";
    Check(db, sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr), "attach");
    // This assignment discards whatever the caller had in Rows; the two reads after it add to it.
    Rows = ReadAll(db, "select KS_LfdNr, KS_Eingang, KS_Ausgang, KS_Whrg, KS_Bestand, KS_DMBestand, KS_EUBestand "
                       "from Kasse order by KS_Datum, KS_LfdNr");
    Rows += ReadAll(db, "select * from Kasse where KS_Monat = ?1 and KS_Jahr = ?2 order by KS_Datum, KS_LfdNr", Year,
                    Month);
    Rows += ReadAll(db, "select * from btext.BText");
    sqlite3_close(db);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
