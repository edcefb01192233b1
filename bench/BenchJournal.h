// What the benchmarks of the cash book share: a journal of many bookings written straight into a new table
// directory, a stand-in for the main window, and a stop watch.
#pragma once

#include "app/core/DataModuleContext.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

class TBenchWindow : public TDataModuleContext
{
public:
    explicit TBenchWindow(QString Currency = QStringLiteral("DM")) : FCurrency(std::move(Currency)) {}
    QString Text = QStringLiteral("Benchmark");
    QString CurrencyLabelCaption() const override { return FCurrency; }
    QString BookingText() const override { return Text; }
    void SetBookingText(const QString &text) override { Text = text; }
    int InputMode() const override { return 1; }
    void SetBalanceCaption(const QString &) override {}

private:
    QString FCurrency;
};

inline double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Median of Runs timings of Action; Before runs ahead of each timing, untimed.
inline double Median(int runs, const std::function<void()> &action, const std::function<void()> &before = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        const auto start = std::chrono::steady_clock::now();
        action();
        times.push_back(Milliseconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// "Tresoria.ini" in Home naming Tables as the table directory, with the lines Kassenbuch of its section.
inline void WriteSettings(const QString &home, const QString &tables, const char *kassenbuch = "MwSt=16\n")
{
    QFile ini(QDir(home).filePath(QStringLiteral("Tresoria.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(("[DBEngine]\nKasse=" + tables + "\n[Kassenbuch]\n").toUtf8() + kassenbuch);
}

// One figure beside its floor, as every benchmark prints it.
inline void Report(const char *name, double ours, double floor)
{
    std::printf("%s: ours %.1f ms, floor %.1f ms, ratio %.2f\n", name, ours, floor, floor > 0 ? ours / floor : 0.0);
}

// Bookings spread evenly over the months of Years years from FirstYear (DM until 2001, EUR from 2002), with
// running balances; every month but the last is closed.
inline void FillJournal(const QString &directory, int bookings, int years, int firstYear)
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
        const int year = firstYear + m / 12, month = m % 12 + 1;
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

} // namespace bench
