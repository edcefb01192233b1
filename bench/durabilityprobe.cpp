// Probe for the kill -9 durability check (bench/durability-kill9): "post DIR" posts bookings through the data
// module's month view for ever and prints the running number of each booking as soon as Post has returned;
// "check DIR ACKED" then reports every printed booking missing from the table and the engine's integrity
// check. Not a benchmark: it is killed at a random moment by the script.
#include "app/core/DataModule.h"
#include "app/core/DataModuleContext.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KasseTables.h"

#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <set>

namespace {

class TProbeWindow : public TDataModuleContext
{
public:
    QString CurrencyLabelCaption() const override { return QStringLiteral("DM"); }
    QString BookingText() const override { return QStringLiteral("Dauerprobe"); }
    void SetBookingText(const QString &) override {}
    int InputMode() const override { return 1; }
    void SetBalanceCaption(const QString &) override {}
};

QString TableDirectory(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("Daten"));
}

int Post(const QString &home)
{
    QDir().mkpath(TableDirectory(home));
    CreateKasseTables(TableDirectory(home));
    QFile ini(QDir(home).filePath(QStringLiteral("Tresoria.ini")));
    if (!ini.exists() && ini.open(QIODevice::WriteOnly))
        ini.write(("[DBEngine]\nKasse=" + TableDirectory(home) + "\n[Kassenbuch]\nMwSt=16\n").toUtf8());
    ini.close();

    TDataModule2 module(nullptr, home);
    if (!module.DatabaseFound())
        return 2;
    TProbeWindow window;
    module.SetMainWindow(&window);
    AktWaehrung = QStringLiteral("DM");
    AktBlattNr = 1;
    MonFlag = false;
    module.dsKasse->SetFilter(QStringLiteral("KS_Monat=1 and KS_Jahr=2001"));
    module.dsKasse->SetFiltered(true);
    module.dsKasse->Open();
    const TKasseFields &f = module.dsKasseFields;
    for (int i = 0;; ++i) {
        module.dsKasse->Append();
        f.KS_Datum->SetAsDateTime(EncodeDate(2001, 1, Word(1 + i % 28)));
        f.KS_Eingang->SetText(QStringLiteral("12,34"));
        f.KS_MwstProz->SetText(QStringLiteral("16"));
        module.dsKasse->Post();
        // Acknowledged: Post has returned, so the booking must survive whatever happens next.
        std::printf("%lld\n", static_cast<long long>(f.KS_LfdNr->AsInteger()));
        std::fflush(stdout);
    }
}

int Check(const QString &home, const QString &ackedFile)
{
    TDatabase database(nullptr);
    database.SetDatabaseName(QStringLiteral("Kasse"));
    database.SetParamValue(QStringLiteral("PATH"), TableDirectory(home));
    database.Open();
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Kasse"));
    query.SQL() << QStringLiteral("select KS_LfdNr from Kasse");
    query.Open();
    std::set<long long> present;
    for (query.First(); !query.Eof(); query.Next())
        present.insert(query.Fields()[0]->AsInteger());
    query.Close();
    query.SQL().clear();
    query.SQL() << QStringLiteral("PRAGMA integrity_check");
    query.Open();
    const QString integrity = query.Fields()[0]->AsString();

    QFile acked(ackedFile);
    acked.open(QIODevice::ReadOnly);
    int count = 0, missing = 0;
    for (const QByteArray &line : acked.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        ++count;
        if (!present.count(line.trimmed().toLongLong()))
            ++missing;
    }
    std::printf("acknowledged %d, missing %d, bookings in the table %zu, integrity_check: %s\n", count, missing,
                present.size(), qPrintable(integrity));
    return missing == 0 && integrity == u"ok" ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetGermanFormatSettings();
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"post")
        return Post(args[2]);
    if (args.size() == 4 && args[1] == u"check")
        return Check(args[2], args[3]);
    std::fprintf(stderr, "usage: %s post DIR | check DIR ACKED\n", argv[0]);
    return 2;
}
