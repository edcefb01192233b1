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

namespace {

using bench::Milliseconds;

// Median of Runs timings of Action; Before runs ahead of each timing, untimed.
double Median(int runs, const std::function<void()> &before, const std::function<void()> &action)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        before();
        const auto start = std::chrono::steady_clock::now();
        action();
        times.push_back(Milliseconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char *name, double ours, double floor)
{
    std::printf("%s: ours %.1f ms, floor %.1f ms, ratio %.2f\n", name, ours, floor, floor > 0 ? ours / floor : 0.0);
}

} // namespace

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

    const double floor = Median(kRuns, clear, [&] { CopyTableFile(source, dest); });
    const double rebuilt = Median(kRuns, clear, [&] { RebuildKasseTableFile(source, dest); });
    const double copiedAndChecked = Median(kRuns, clear, [&] {
        CopyTableFile(source, dest);
        CheckKasseTableFile(dest, QStringLiteral("Kasse.DB"));
    });
    Report("restore of 200000 bookings, rows copied into a new table", rebuilt, floor);
    Report("restore of 200000 bookings, file copied then checked", copiedAndChecked, floor);
    return 0;
}
