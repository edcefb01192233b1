// The restore of a backup of 200,000 bookings, beside its floor on plain SQLite in the same run: the program's way
// (a new table made as a first start makes it, each row checked and copied, the balances walked in date order)
// against the engine's own page copy of the file, which checks nothing; and the way before the rows were copied
// (the engine's copy of the whole file, then every value checked) against the same floor. Prints figures only.
#include "app/core/KasseTables.h"
#include "bench/BenchJournal.h"

#include "platform/db/TableCopy.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using bench::Median;
using bench::Report;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetGermanFormatSettings();
    constexpr int kBookings = 200000, kYears = 20, kRuns = 5;

    QTemporaryDir home;
    const QString backup = QDir(home.path()).filePath(QStringLiteral("Sicherung"));
    QDir().mkpath(backup);
    CreateKasseTables(backup);
    bench::FillJournal(backup, kBookings, kYears, 1992);
    const QString source = QDir(backup).filePath(QStringLiteral("Kasse.DB"));
    const QString dest = QDir(home.path()).filePath(QStringLiteral("Kasse.kbtmp"));
    const auto clear = [&] { QFile::remove(dest); };

    const double floor = Median(
        kRuns, [&] { CopyTableFile(source, dest); }, clear);
    const double rebuilt = Median(
        kRuns, [&] { RebuildKasseTableFile(source, dest); }, clear);
    const double copiedAndChecked = Median(
        kRuns,
        [&] {
            CopyTableFile(source, dest);
            CheckKasseTableFile(dest, QStringLiteral("Kasse.DB"));
        },
        clear);
    Report("restore of 200000 bookings, rows copied into a new table", rebuilt, floor);
    Report("restore of 200000 bookings, file copied then checked", copiedAndChecked, floor);
    return 0;
}
