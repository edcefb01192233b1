// The balance recalculation on a journal of 200,000 bookings (DM years, then EUR years), each figure beside its
// floor on plain SQLite in the same run: the walk with nothing to rewrite against an ordered walk of the same
// columns; saving a new booking of the latest month (before-post rule, post, recalculation) against that walk
// plus one durable insert; changing the first booking (every balance after it rewritten) against rewriting the
// same balances in one transaction. Prints figures only.
#include "app/core/DataModule.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KasseTables.h"
#include "app/core/KassenRules.h"
#include "bench/BenchJournal.h"

#include "platform/db/Query.h"
#include "platform/db/SqlConnection.h"
#include "platform/rtl/DateTime.h"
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

using bench::Median;
using bench::Milliseconds;
using bench::Report;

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
    bench::FillJournal(tables, kBookings, kYears, 1992);
    bench::WriteSettings(home.path(), tables);

    TDataModule2 module(nullptr, home.path());
    bench::TBenchWindow window(QStringLiteral("EUR"));
    module.SetMainWindow(&window);
    TTable &journal = *module.dsKasseG;
    TDatabase &database = *module.Database1;

    auto start = std::chrono::steady_clock::now();
    const TRecalcResult first = RecalcJournal(journal, database);
    std::printf("first recalculation of %d bookings writes %d of them: %.0f ms\n", journal.RecordCount(),
                first.Rewritten, Milliseconds(start));

    // The floor of a walk: the same columns read in date order straight from SQLite.
    TSqlConnection plain(tables, QStringLiteral("Kasse.DB"));
    auto walk = [&] {
        auto select =
            plain.Prepare(QStringLiteral("select KS_LfdNr, KS_Eingang, KS_Ausgang, KS_Whrg, KS_Bestand, "
                                         "KS_DMBestand, KS_EUBestand from Kasse order by KS_Datum, KS_LfdNr"));
        double sum = 0;
        while (select->Step())
            sum += select->ColumnDouble(1) - select->ColumnDouble(2) + select->ColumnDouble(4);
        return sum;
    };
    const double walkFloor = Median(5, [&] { walk(); });
    const double recalc = Median(5, [&] {
        if (RecalcJournal(journal, database).Rewritten != 0)
            std::printf("unexpected rewrite\n");
    });
    Report("recalculation with nothing to rewrite", recalc, walkFloor);
    const double bare = Median(5, [&] {
        journal.DisableControls();
        journal.Close();
        journal.Open();
        for (journal.First(); !journal.Eof(); journal.Next()) {
        }
        journal.EnableControls();
    });
    std::printf("  for comparison, the cursor walk (First/Next over every record) after reopening: %.1f ms\n", bare);
    const double reopen = Median(5, [&] {
        journal.Close();
        journal.Open();
    });
    std::printf("  for comparison, closing and opening the journal: %.1f ms\n", reopen);

    // A new booking of the latest month, posted through the data module's rules, then the recalculation.
    AktWaehrung = QStringLiteral("EUR");
    MonFlag = false;
    AktBlattNr = 9;
    module.dsKasse->SetFilter(QStringLiteral("KS_Monat=12 and KS_Jahr=2011"));
    module.dsKasse->SetFiltered(true);
    module.dsKasse->Open();
    const double save = Median(5, [&] {
        module.dsKasse->Append();
        module.dsKasseFields.KS_Datum->SetAsDateTime(EncodeDate(2011, 12, 31));
        module.dsKasseFields.KS_Buchungstext->SetAsString(QStringLiteral("Benchmark"));
        module.dsKasseFields.KS_Eingang->SetText(QStringLiteral("12,34"));
        module.dsKasseFields.KS_MwstProz->SetText(QStringLiteral("16"));
        module.dsKasse->Post();
        RecalcJournal(journal, database);
    });
    auto insert = plain.Prepare(QStringLiteral("insert into Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, "
                                               "KS_Whrg, KS_Monat, KS_Jahr) values ('2011-12-31', 'Floor', 1, 0, "
                                               "'EUR', 12, 2011)"));
    const double saveFloor = Median(5, [&] {
        insert->Reset();
        insert->Execute();
        walk();
    });
    Report("save a new booking of the latest month, recalculation included", save, saveFloor);

    // The first booking changed: every balance after it is rewritten.
    RecalcJournal(journal, database);
    bool up = true;
    const double change = Median(3, [&] {
        journal.Open();
        journal.First();
        journal.Edit();
        journal.FieldByName(QStringLiteral("KS_Eingang"))
            ->SetAsCurrency(journal.FieldByName(QStringLiteral("KS_Eingang"))->AsCurrency() + Currency(up ? 1 : -1));
        up = !up;
        journal.Post();
        const TRecalcResult r = RecalcJournal(journal, database);
        std::printf("  change rewrote %d bookings\n", r.Rewritten);
    });
    const double changeFloor = Median(3, [&] {
        auto select =
            plain.Prepare(QStringLiteral("select KS_LfdNr, KS_Bestand from Kasse order by KS_Datum, KS_LfdNr"));
        auto update = plain.Prepare(QStringLiteral("update Kasse set KS_Bestand = ?1, KS_DMBestand = ?2, "
                                                   "KS_EUBestand = ?3 where KS_LfdNr = ?4"));
        plain.BeginTransaction();
        double offset = up ? 1 : -1;
        while (select->Step()) {
            const double balance = select->ColumnDouble(1) + offset;
            update->Reset();
            update->Bind(1, balance);
            update->Bind(2, balance * 1.95583);
            update->Bind(3, balance);
            update->Bind(4, QVariant::fromValue(qlonglong(select->ColumnInt64(0))));
            update->Execute();
        }
        plain.Commit();
        up = !up;
    });
    Report("change the first booking, every balance rewritten", change, changeFloor);
    module.SetMainWindow(nullptr);
    return 0;
}
