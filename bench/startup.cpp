// Start-up with a journal of 200,000 bookings, up to the enabled main window (the splash time left out: the splash
// timer is fired as soon as start-up waits for it), beside its floor on plain SQLite in the same run: opening both
// table files, walking the journal in date order (the main window's first activation recalculates it) and running
// the month query of the latest month. Prints figures only.
#include "app/core/Startup.h"
#include "app/core/DataModule.h"
#include "app/core/KasseTables.h"
#include "app/core/KassenEing.h"
#include "app/core/Splash.h"
#include "bench/BenchJournal.h"
#include "bench/plain/PlainStartup.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/GuiProgram.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TGuiProgram program(argc, argv);
    InstallFormMessageDialogs();
    SetGermanFormatSettings();
    constexpr int kBookings = 200000, kYears = 20, kFirstYear = 1992;

    QTemporaryDir home;
    const QString tables = QDir(home.path()).filePath(QStringLiteral("Daten"));
    QDir().mkpath(tables);
    CreateKasseTables(tables);
    bench::FillJournal(tables, kBookings, kYears, kFirstYear);
    bench::WriteSettings(home.path(), tables, "MwSt=19\nWaehrung=EUR\n");

    auto start = [&] {
        const auto begin = std::chrono::steady_clock::now();
        TStartup startup(home.path());
        startup.WaitForSplash = [] { frmSplashScreen->Timer1Timer(frmSplashScreen); };
        if (!startup.Start() || !startup.MainWindow()->Enabled() || !startup.MainWindow()->Activated())
            std::printf("start-up did not reach an enabled, activated main window\n");
        const double ms = bench::Milliseconds(begin);
        return ms;
    };
    // The first start writes the balances the generated journal lacks; the timed ones find nothing to write.
    std::printf("first start (balances written): %.0f ms\n", start());
    std::vector<double> ours, floor;
    long rows = 0;
    for (int i = 0; i < 5; ++i) {
        ours.push_back(start());
        floor.push_back(bench::RunPlainStartup(tables.toStdString(), kFirstYear + kYears - 1, 12, rows));
    }
    // Where the time goes: the same steps one by one.
    std::vector<double> module, window, shown;
    for (int i = 0; i < 3; ++i) {
        auto begin = std::chrono::steady_clock::now();
        auto *dm = new TDataModule2(nullptr, home.path());
        module.push_back(bench::Milliseconds(begin));
        begin = std::chrono::steady_clock::now();
        auto *main = new TfrmKassenEing(nullptr);
        dm->dsKasse->Open();
        window.push_back(bench::Milliseconds(begin));
        begin = std::chrono::steady_clock::now();
        main->FormActivate(main);
        shown.push_back(bench::Milliseconds(begin));
        main->Free();
        delete dm;
    }
    std::printf(
        "  data module %.1f ms, main window with the latest month %.1f ms, activation (recalculation) %.1f ms\n",
        Median(module), Median(window), Median(shown));
    const double o = Median(ours), f = Median(floor);
    std::printf("  (the floor read %ld rows)\n", rows);
    std::printf("start-up to the enabled main window, %d bookings: ours %.1f ms, floor %.1f ms, ratio %.2f\n",
                kBookings, o, f, f > 0 ? o / f : 0.0);
    return 0;
}
