// The data layer against a plain SQLite program doing the same work, on 200,000 bookings: the walk of the
// recalculation, the rewrite of every balance, appending every booking, and the totals per booking text of a
// month. Prints one line per piece of work: "name: ours X ms, floor Y ms, ratio Z".
#include "bench/plain/BenchBookings.h"
#include "bench/plain/PlainSqlite.h"

#include "app/core/DataModule.h"
#include "app/core/KasseTables.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The steady clock never steps back, so a change of the system time cannot distort a figure. The
// count is a double, so fractions of a millisecond are kept.
double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Returns a table that is set up but still closed; each stage of RunLayer makes and opens its own.
// It reaches the data only through the name "Kasse", which RunLayer gives its TDatabase, so that
// database must be open first. The index puts the rows in date order, which the walk and the
// running balances rely on.
std::unique_ptr<TTable> Journal()
{
    auto table = std::make_unique<TTable>(nullptr);
    table->SetDatabaseName(QStringLiteral("Kasse"));
    table->SetTableName(QStringLiteral("Kasse.DB"));
    table->SetIndexName(QStringLiteral("Ix_Datum"));
    return table;
}

// The stages build on each other and must keep this order: the append fills the empty tables, and
// the walk, the rewrite and the totals then work on those rows. The tables are created before the
// database opens on the same directory.
bench::TFigures RunLayer(const QString &directory)
{
    bench::TFigures figures;
    CreateKasseTables(directory);
    TDatabase database(nullptr);
    database.SetDatabaseName(QStringLiteral("Kasse"));
    database.SetParamValue(QStringLiteral("PATH"), directory);
    database.Open();

    // Append every booking through the table in one transaction.
    {
        auto table = Journal();
        table->Open();
        // The position in this list is the index used below, f[0] for KS_Datum up to f[16] for
        // KS_EUBestand. A name inserted or moved here shifts the values into the wrong columns
        // unless the indexes follow.
        std::vector<TField *> f;
        for (const char *name : {"KS_Datum", "KS_Buchungstext", "KS_Eingang", "KS_Ausgang", "KS_MwstProz",
                                 "KS_MwstBetrag", "KS_Bestand", "KS_MonFlag", "KS_Monat", "KS_Jahr", "KS_BelegNr",
                                 "KS_BlattNr", "KS_Whrg", "KS_Tag", "KS_BlattNrErg", "KS_DMBestand", "KS_EUBestand"})
            f.push_back(table->FieldByName(QString::fromLatin1(name)));
        // Opening the table and looking up the fields stay outside this figure, whereas the walk
        // and the rewrite start their clock before both.
        const auto start = std::chrono::steady_clock::now();
        database.StartTransaction();
        for (int i = 0; i < bench::kBookings; ++i) {
            const bench::TBooking b = bench::Booking(i);
            table->Append();
            f[0]->SetAsDateTime(EncodeDate(Word(b.Year), Word(b.Month), Word(b.Day)));
            f[1]->SetAsString(QString::fromStdString(b.Text));
            f[2]->SetAsFloat(b.In);
            f[3]->SetAsFloat(b.Out);
            f[4]->SetAsFloat(b.Rate);
            f[5]->SetAsFloat(b.Vat);
            // The balances go in as zero here and in f[15] and f[16]; the rewrite stage computes
            // them.
            f[6]->SetAsFloat(0);
            f[7]->SetAsBoolean(b.MonFlag);
            f[8]->SetAsInteger(b.Month);
            f[9]->SetAsInteger(b.Year);
            f[10]->SetAsInteger(b.BelegNr);
            f[11]->SetAsInteger(b.BlattNr);
            f[12]->SetAsString(QString::fromStdString(b.Whrg));
            f[13]->SetAsInteger(b.Day);
            f[14]->Clear();
            f[15]->SetAsFloat(0);
            f[16]->SetAsFloat(0);
            table->Post();
        }
        // The commit comes before the clock is read, so the cost of making the whole transaction
        // durable is part of the figure.
        database.Commit();
        figures.Append = Since(start);
    }

    // Walk the whole journal by date, reading every field.
    {
        const auto start = std::chrono::steady_clock::now();
        auto table = Journal();
        table->Open();
        std::vector<TField *> fields;
        // The field objects are fetched once and then show whichever row the cursor stands on, so
        // no lookup is repeated per row.
        for (int i = 0; i < table->FieldCount(); ++i)
            fields.push_back(table->Fields()[i]);
        double sum = 0;
        for (table->First(); !table->Eof(); table->Next()) {
            for (TField *field : fields) {
                // Reading goes by the type of the field, and each branch feeds the sum so that the
                // values read are put to use.
                switch (field->DataType()) {
                case ftString:
                    if (!field->IsNull()) {
                        const QString text = field->AsString();
                        // A string adds its UTF-8 length and its first code unit: "AB" gives 2 +
                        // 65 = 67. Null strings are skipped because they have no first character.
                        sum += double(text.toUtf8().size()) + text[0].unicode();
                    }
                    break;
                case ftDate:
                    sum += field->IsNull() ? 0 : 1;
                    break;
                case ftFloat:
                case ftCurrency:
                    sum += field->AsFloat();
                    break;
                default:
                    sum += double(field->AsInteger());
                    break;
                }
            }
        }
        figures.Walk = Since(start);
        figures.WalkSum = sum;
    }

    // Rewrite every booking's balances in one transaction, as the recalculation does.
    {
        const auto start = std::chrono::steady_clock::now();
        auto table = Journal();
        table->Open();
        TField *in = table->FieldByName(QStringLiteral("KS_Eingang"));
        TField *out = table->FieldByName(QStringLiteral("KS_Ausgang"));
        TField *whrg = table->FieldByName(QStringLiteral("KS_Whrg"));
        TField *bestand = table->FieldByName(QStringLiteral("KS_Bestand"));
        TField *dm = table->FieldByName(QStringLiteral("KS_DMBestand"));
        TField *eu = table->FieldByName(QStringLiteral("KS_EUBestand"));
        // Carries the running totals from row to row, so there is one object for the whole walk
        // and it must see the rows in date order.
        bench::TBalances balances;
        database.StartTransaction();
        for (table->First(); !table->Eof(); table->Next()) {
            balances.Add(whrg->AsString().toStdString(), in->AsFloat(), out->AsFloat());
            // Each row needs the full sequence of Edit, assignments and Post before Next moves on.
            // Only the three balance fields change, so the dates that order the walk stay as they
            // are.
            table->Edit();
            bestand->SetAsFloat(balances.Bestand);
            dm->SetAsFloat(balances.DM);
            eu->SetAsFloat(balances.EU);
            table->Post();
        }
        database.Commit();
        figures.Rewrite = Since(start);
    }

    // Totals per booking text of every month, through the report's query.
    {
        TQuery query(nullptr);
        query.SetDatabaseName(QStringLiteral("Kasse"));
        query.SQL() << "Select KS_Buchungstext,"
                    << "       Sum(KS_Eingang) as SumEin,"
                    << "       Sum(KS_Ausgang) as SumAus,"
                    << "       sum(KS_MwstBetrag) as SumMwst"
                    << "From Kasse"
                    << "WHERE KS_Jahr = :KSJ  and KS_Monat = :KSM"
                    << "group by KS_Buchungstext"
                    << "order by KS_Buchungstext";
        const auto start = std::chrono::steady_clock::now();
        double sum = 0;
        // m counts months from January of kFirstYear: m = 13 gives kFirstYear + 1 and month 2.
        for (int m = 0; m < bench::kMonths; ++m) {
            // The query is closed before its parameters change and reopened after, so each month
            // runs with its own values. The SQL text is set only once, outside the clock.
            query.Close();
            query.ParamByName(QStringLiteral("KSJ"))->SetAsSmallInt(bench::kFirstYear + m / 12);
            query.ParamByName(QStringLiteral("KSM"))->SetAsSmallInt(m % 12 + 1);
            query.Open();
            // Columns 1 to 3 are the sums; column 0 is the booking text they are grouped by.
            for (query.First(); !query.Eof(); query.Next())
                sum += query.Fields()[1]->AsFloat() + query.Fields()[2]->AsFloat() + query.Fields()[3]->AsFloat();
        }
        query.Close();
        figures.Totals = Since(start);
        figures.TotalsSum = sum;
    }
    return figures;
}

// A ratio above 1 means the layer is slower: 300 ms against 100 ms prints 3.0. It is taken from
// the unrounded times, so it can differ slightly from the printed ones.
void Line(const char *name, double ours, double floor)
{
    std::printf("%s: ours %.0f ms, floor %.0f ms, ratio %.1f\n", name, ours, floor, ours / floor);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetGermanFormatSettings();
    // The machine may be busy: each side runs three times, fresh, and its best time counts.
    constexpr int kRounds = 3;
    bench::TFigures ours, floor;
    for (int round = 0; round < kRounds; ++round) {
        // Lives for one round only and is removed with its contents, so neither side ever meets
        // rows from an earlier round.
        QTemporaryDir home;
        const QString layerDir = QDir(home.path()).filePath(QStringLiteral("layer"));
        QDir().mkpath(layerDir);
        const bench::TFigures f =
            bench::RunPlainSqlite(QDir(home.path()).filePath(QStringLiteral("plain.db")).toStdString());
        const bench::TFigures o = RunLayer(layerDir);
        // The first round is taken as it is, since nothing has been kept yet; later rounds only
        // lower it, so 900, 850, 870 keeps 850. Each piece of work is judged alone, so the best
        // times may come from different rounds.
        auto best = [round](double &kept, double value) { kept = round == 0 ? value : std::min(kept, value); };
        best(floor.Append, f.Append);
        best(floor.Walk, f.Walk);
        best(floor.Rewrite, f.Rewrite);
        best(floor.Totals, f.Totals);
        best(ours.Append, o.Append);
        best(ours.Walk, o.Walk);
        best(ours.Rewrite, o.Rewrite);
        best(ours.Totals, o.Totals);
    }
    std::printf("%d bookings over %d years, WAL journal and synchronous=FULL on both sides, best of %d runs\n",
                bench::kBookings, bench::kYears, kRounds);
    Line("walk the whole journal by date, reading every field", ours.Walk, floor.Walk);
    Line("rewrite every booking's balances in one transaction", ours.Rewrite, floor.Rewrite);
    // The 200,000 here and the 240 below are plain text and do not follow bench::kBookings and
    // bench::kMonths.
    Line("append 200,000 bookings through the table in one transaction", ours.Append, floor.Append);
    Line("totals per booking text of a month (all 240 months)", ours.Totals, floor.Totals);
    return 0;
}
