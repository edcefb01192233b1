// The data module on a journal of 200,000 bookings over 20 years: time to open the month view of one month,
// time to post one new booking through the before-post rule, and the memory in use. Prints figures only.
#include "app/core/DataModule.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KasseTables.h"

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

class TBenchWindow : public TDataModuleContext
{
public:
    QString Text;
    QString CurrencyLabelCaption() const override { return QStringLiteral("DM"); }
    QString BookingText() const override { return Text; }
    void SetBookingText(const QString &text) override { Text = text; }
    int InputMode() const override { return 1; }
    void SetBalanceCaption(const QString &) override {}
};

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Resident and peak resident memory of this process in MB.
void Memory(double &resident, double &peak)
{
    resident = peak = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmRSS:")
            resident = parts[1].toDouble() / 1024;
        if (parts.size() >= 2 && parts[0] == "VmHWM:")
            peak = parts[1].toDouble() / 1024;
    }
}

void Fill(const QString &directory, int bookings, int years)
{
    TDatabase database(nullptr);
    database.SetDatabaseName(QStringLiteral("Kasse"));
    database.SetParamValue(QStringLiteral("PATH"), directory);
    database.Open();
    TQuery insert(nullptr);
    insert.SetDatabaseName(QStringLiteral("Kasse"));
    insert.SQL() << "insert into Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, KS_MwstProz,"
                 << " KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, KS_BelegNr, KS_BlattNr, KS_Whrg,"
                 << " KS_Tag, KS_DMBestand, KS_EUBestand) values (:D, :T, :E, :A, :P, :M, :B, :F, :Mo, :J, :N,"
                 << " :S, :W, :Tg, :DB, :EB)";
    const char *texts[] = {"Bareinnahme", "Wareneinkauf", "Porto", "Miete", "Bürobedarf", "Zinsen", "Öl"};
    const int months = years * 12;
    const int perMonth = bookings / months;
    database.StartTransaction();
    double balance = 10000;
    for (int m = 0; m < months; ++m) {
        const int year = 1990 + m / 12, month = m % 12 + 1;
        const bool euro = year >= 2002;
        for (int i = 0; i < perMonth; ++i) {
            const int day = 1 + i * 28 / perMonth;
            const bool receipt = i % 3 != 1;
            const double amount = 1 + (i * 37 % 500) + (i % 100) / 100.0;
            balance += receipt ? amount : -amount;
            auto p = [&](const char *name) { return insert.ParamByName(QString::fromLatin1(name)); };
            p("D")->SetAsDate(EncodeDate(Word(year), Word(month), Word(day)));
            p("T")->SetAsString(QString::fromUtf8(texts[i % 7]));
            p("E")->SetAsFloat(receipt ? amount : 0);
            p("A")->SetAsFloat(receipt ? 0 : amount);
            p("P")->SetAsFloat(i % 2 ? 16 : 7);
            p("M")->SetAsFloat(amount * 16 / 116);
            p("B")->SetAsFloat(balance);
            p("F")->SetAsBoolean(m < months - 1);
            p("Mo")->SetAsSmallInt(month);
            p("J")->SetAsSmallInt(year);
            p("N")->SetAsInteger(i + 1);
            p("S")->SetAsSmallInt(1 + i / 39);
            p("W")->SetAsString(euro ? QStringLiteral("EUR") : QStringLiteral("DM"));
            p("Tg")->SetAsSmallInt(day);
            p("DB")->SetAsFloat(balance);
            p("EB")->SetAsFloat(balance * 0.5112918811962185);
            insert.ExecSQL();
        }
    }
    database.Commit();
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
    Fill(tables, kBookings, kYears);
    std::printf("journal of %d bookings over %d years written in %.0f ms\n", kBookings, kYears, Milliseconds(start));
    QFile ini(QDir(home.path()).filePath(QStringLiteral("Tresoria.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(("[DBEngine]\nKasse=" + tables + "\n[Kassenbuch]\nMwSt=16\n").toUtf8());
    ini.close();

    double baseResident = 0, basePeak = 0;
    Memory(baseResident, basePeak);

    start = std::chrono::steady_clock::now();
    TDataModule2 module(nullptr, home.path());
    TBenchWindow window;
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
        const int year = 2008 - round % 12, month = 1 + round * 5 % 12;
        start = std::chrono::steady_clock::now();
        module.dsKasse->Close();
        module.dsKasse->SetFilter(Format(QStringLiteral("KS_Monat=%d and KS_Jahr=%d"), {month, year}));
        module.dsKasse->SetFiltered(true);
        module.dsKasse->Open();
        opens.push_back(Milliseconds(start));

        start = std::chrono::steady_clock::now();
        module.dsKasse->Append();
        module.dsKasseFields.KS_Buchungstext->SetAsString(QStringLiteral("Benchmark"));
        module.dsKasseFields.KS_Datum->SetAsDateTime(EncodeDate(Word(year), Word(month), 15));
        module.dsKasseFields.KS_Eingang->SetText(QStringLiteral("12,34"));
        module.dsKasseFields.KS_MwstProz->SetText(QStringLiteral("16"));
        module.dsKasse->Post();
        posts.push_back(Milliseconds(start));
    }
    auto report = [](const char *what, std::vector<double> values) {
        std::sort(values.begin(), values.end());
        std::printf("%s: median %.2f ms, max %.2f ms over %zu runs\n", what, values[values.size() / 2], values.back(),
                    values.size());
    };
    std::printf("month view: %d bookings\n", module.dsKasse->RecordCount());
    report("open the month view of one month", opens);
    report("post one new booking through the before-post rule", posts);

    double resident = 0, peak = 0;
    Memory(resident, peak);
    std::printf("memory: %.1f MB resident (%.1f MB before the data module, peak %.1f MB including the set-up)\n",
                resident, baseResident, peak);
    return 0;
}
