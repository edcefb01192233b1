// The data module on a journal of 200,000 bookings over 20 years: time to open the month view of one month,
// time to post one new booking through the before-post rule, and the memory in use. Prints figures only.
#include "app/core/DataModule.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KasseTables.h"
#include "bench/BenchJournal.h"

#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::Milliseconds;

// Resident and peak resident memory of this process in MB.
void Memory(double &resident, double &peak)
{
    // Both values are zero unless a matching line is found, so a system without /proc reports 0
    // MB.
    resident = peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The lines are padded with tabs and spaces, which simplified() reduces to single spaces.
        // "VmRSS: 20480 kB" splits into three parts, and 20480 / 1024 gives 20 MB.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmRSS:")
            resident = parts[1].toDouble() / 1024;
        if (parts.size() >= 2 && parts[0] == "VmHWM:")
            peak = parts[1].toDouble() / 1024;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetGermanFormatSettings();
    constexpr int kBookings = 200000, kYears = 20;

    QTemporaryDir home;
    const QString tables = QDir(home.path()).filePath(QStringLiteral("Daten"));
    QDir().mkpath(tables);
    CreateKasseTables(tables);
    auto start = std::chrono::steady_clock::now();
    bench::FillJournal(tables, kBookings, kYears, 1990);
    std::printf("journal of %d bookings over %d years written in %.0f ms\n", kBookings, kYears, Milliseconds(start));
    // The data module is handed only the home folder, so the settings naming the table folder must
    // be there before it is constructed.
    bench::WriteSettings(home.path(), tables);

    double baseResident = 0, basePeak = 0;
    // Taken after the journal is written, so what the set-up left in memory counts as the
    // baseline. The peak is a high-water mark of the process that does not fall again, hence
    // "including the set-up" in the last line printed.
    Memory(baseResident, basePeak);

    start = std::chrono::steady_clock::now();
    TDataModule2 module(nullptr, home.path());
    bench::TBenchWindow window;
    module.SetMainWindow(&window);
    std::printf("data module created and connected: %.2f ms\n", Milliseconds(start));

    start = std::chrono::steady_clock::now();
    module.dsKasseG->Open();
    std::printf("whole journal opened in date order (%d rows): %.2f ms\n", module.dsKasseG->RecordCount(),
                Milliseconds(start));

    std::vector<double> opens, posts;
    AktWaehrung = QStringLiteral("EUR");
    AktBlattNr = 22;
    KasseDMBestand = Currency(100000);
    KasseEUBestand = Currency(50000);
    for (int round = 0; round < 24; ++round) {
        // Steps through twelve different months from 1997 to 2008, all inside the journal: round 1
        // is June 2007, round 2 November 2006. 5 and 12 share no factor, so no month number
        // repeats within twelve rounds. Rounds 12 to 23 visit the same months again.
        const int year = 2008 - round % 12, month = 1 + round * 5 % 12;
        start = std::chrono::steady_clock::now();
        // Closing the previous view and setting the filter count towards the opening time.
        module.dsKasse->Close();
        module.dsKasse->SetFilter(Format(QStringLiteral("KS_Monat=%d and KS_Jahr=%d"), {month, year}));
        module.dsKasse->SetFiltered(true);
        module.dsKasse->Open();
        opens.push_back(Milliseconds(start));

        start = std::chrono::steady_clock::now();
        module.dsKasse->Append();
        module.dsKasseFields.KS_Buchungstext->SetAsString(QStringLiteral("Benchmark"));
        // The 15th of the month on view, so the new booking matches the filter.
        module.dsKasseFields.KS_Datum->SetAsDateTime(EncodeDate(Word(year), Word(month), 15));
        // Entered as text with a decimal comma, which is why the German format settings are made
        // at the start.
        module.dsKasseFields.KS_Eingang->SetText(QStringLiteral("12,34"));
        module.dsKasseFields.KS_MwstProz->SetText(QStringLiteral("16"));
        module.dsKasse->Post();
        posts.push_back(Milliseconds(start));
    }
    // Takes a copy, so sorting leaves the caller's list alone. The list must not be empty; with 24
    // runs the median is the element at index 12, the upper of the two middle ones.
    auto report = [](const char *what, std::vector<double> values) {
        std::sort(values.begin(), values.end());
        std::printf("%s: median %.2f ms, max %.2f ms over %zu runs\n", what, values[values.size() / 2], values.back(),
                    values.size());
    };
    // The view still open is that of the last round, August 1997.
    std::printf("month view: %d bookings\n", module.dsKasse->RecordCount());
    report("open the month view of one month", opens);
    report("post one new booking through the before-post rule", posts);

    double resident = 0, peak = 0;
    Memory(resident, peak);
    std::printf("memory: %.1f MB resident (%.1f MB before the data module, peak %.1f MB including the set-up)\n",
                resident, baseResident, peak);
    return 0;
}
