// The restore of a backup of 200,000 bookings, beside its floor on plain SQLite in the same run: the program's way
// (a new table made as a first start makes it, each row checked and copied, the balances walked in date order)
// against the engine's own page copy of the file, which checks nothing; the engine's copy of the whole file with
// every value checked after it, against the same floor; and the rest of a restore that both ways share (the live
// tables replaced, opened again and recalculated). Prints figures only.
#include "app/core/DataModule.h"
#include "app/core/KasseTables.h"
#include "app/core/KassenRules.h"
#include "bench/BenchJournal.h"

#include "platform/db/TableCopy.h"
#include "platform/rtl/FileReplace.h"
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
    // The rest of a restore: the data module closes its tables, the new one replaces the live one, the tables are
    // opened again and the journal recalculated (nothing to rewrite: the backup's balances are right).
    const QString tables = QDir(home.path()).filePath(QStringLiteral("Daten"));
    QDir().mkpath(tables);
    CreateKasseTables(tables);
    bench::WriteSettings(home.path(), tables);
    TDataModule2 module(nullptr, home.path());
    bench::TBenchWindow window(QStringLiteral("EUR"));
    module.SetMainWindow(&window);
    const QString live = QDir(tables).filePath(QStringLiteral("Kasse.DB"));
    QString copy;
    const double rest = Median(
        kRuns,
        [&] {
            module.Database1->Close();
            ReplaceTableFiles(tables, {{copy, live}});
            module.Database1->Open();
            RecalcJournal(*module.dsKasseG, *module.Database1);
        },
        [&] {
            copy = TemporaryNameFor(tables, QStringLiteral("Kasse.DB"));
            CopyTableFile(source, copy);
        });
    Report("restore of 200000 bookings, rows copied into a new table", rebuilt, floor);
    Report("restore of 200000 bookings, file copied then checked", copiedAndChecked, floor);
    std::printf("  the rest of a restore both ways share (tables replaced, opened, recalculated): %.1f ms\n", rest);
    return 0;
}
