/*
 * Builds a throwaway cash book on disk and puts the program into a known state around it. The
 * constructor lays out the table directory and the settings file in a temporary directory, and
 * CreateModule hands that directory to a new data module, so the book has to outlive the module.
 * Bookings are written into the table file as plain SQL, which means the rows must already bring
 * matching balances. The current month's state is held in globals shared by the whole process, so
 * tests set it themselves instead of relying on a default.
 */
#include "tests/app/CashBookFixture.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KasseTables.h"

#include "platform/db/Database.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace apptest {

TCashBook::TCashBook(const QStringList &settings, bool createTables)
{
    QDir(FDir.path()).mkdir(QStringLiteral("Daten"));
    // The directory has to exist before the tables can be created in it; without tables it stays
    // empty.
    if (createTables)
        CreateKasseTables(TableDir());
    if (!settings.isEmpty()) {
        // The file object closes at the end of this block, so the settings are completely written
        // before a module can read them.
        QFile ini(QDir(FDir.path()).filePath(QStringLiteral("Tresoria.ini")));
        ini.open(QIODevice::WriteOnly);
        // The placeholder is replaced after joining, because the temporary path is known only at
        // run time and may be needed in any line.
        ini.write(settings.join(u'\n').replace(QStringLiteral("%DIR%"), TableDir()).toUtf8());
    }
}

QStringList TCashBook::StandardSettings()
{
    return {"[DBEngine]", "Kasse=%DIR%", "[Kassenbuch]", "MwSt=16", "Waehrung=DM", "Betatest=0"};
}

QString TCashBook::TableDir() const
{
    return QDir(FDir.path()).filePath(QStringLiteral("Daten"));
}

void TCashBook::Add(const std::vector<TBookingRow> &rows)
{
    const QLocale c = QLocale::c();
    // The C locale gives the decimal point SQL needs, and 17 significant digits are enough to read
    // back exactly the same double, as for 13.793103448275862.
    auto number = [&](double v) { return c.toString(v, 'g', 17); };
    QStringList statements;
    for (const TBookingRow &r : rows) {
        const QDate date = QDate::fromString(QString::fromLatin1(r.Date), Qt::ISODate);
        // The first call fills %1 to %9 in one step, and each later call takes the lowest numbers
        // still open, so the order of the calls must follow the columns. Day, month and year come
        // from the date and cannot contradict it: "1999-08-05" gives 5, 8 and 1999.
        statements << QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, "
                                     "KS_MwstProz, KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, "
                                     "KS_BelegNr, KS_BlattNr, KS_Whrg, KS_Tag, KS_DMBestand, KS_EUBestand) VALUES "
                                     "('%1', '%2', %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, '%13', %14, %15, %16)")
                          .arg(QString::fromLatin1(r.Date), QString::fromUtf8(r.Text), number(r.In), number(r.Out),
                               number(r.Rate), number(r.Vat), number(r.Bestand), QString::number(r.MonFlag ? 1 : 0),
                               QString::number(date.month()))
                          .arg(date.year())
                          .arg(r.Beleg)
                          .arg(r.Blatt)
                          .arg(QString::fromLatin1(r.Whrg))
                          .arg(date.day())
                          .arg(number(r.DMBestand), number(r.EUBestand));
    }
    ExecuteOnTableFile(TableDir(), QStringLiteral("Kasse.DB"), statements);
}

void TCashBook::AddStandardBookings()
{
    // Each balance continues from the row before: 1000 - 116 = 884, then 884 + 232 = 1116. Bestand
    // repeats the DM balance in DM rows and the euro balance in EUR rows, so the first booking of
    // 2002 goes on from 394.2060 to 494.2060.
    Add({
        {"1999-08-01", "Anfangsbestand", 1000, 0, 0, 0, 0, 1, "DM", true, 1000, 1000, 511.2919},
        {"1999-08-05", "Wareneinkauf", 0, 116, 16, 16, 1, 1, "DM", true, 884, 884, 451.9820},
        {"1999-08-05", "Bareinnahme", 232, 0, 16, 32, 2, 1, "DM", true, 1116, 1116, 570.5969},
        {"1999-08-20", "Porto", 0, 10, 0, 0, 3, 1, "DM", true, 1106, 1106, 565.4888},
        // Written before receipt 1 of the same day: the row number puts it first.
        {"1999-09-01", "Miete", 0, 500, 0, 0, 2, 2, "DM", false, 606, 606, 309.8428},
        {"1999-09-01", "Bareinnahme", 107, 0, 7, 7, 1, 2, "DM", false, 713, 713, 364.5511},
        {"1999-09-15", "Bareinnahme", 116, 0, 16, 16, 3, 2, "DM", false, 829, 829, 423.8610},
        {"1999-09-15", "Wareneinkauf", 0, 58, 16, 8, 5, 2, "DM", false, 771, 771, 394.2060},
        {"2002-01-02", "Bareinnahme", 100, 0, 16, 13.793103448275862, 1, 3, "EUR", false, 494.2060, 966.5800, 494.2060},
        {"2002-01-10", "Porto", 0, 0.55, 0, 0, 2, 3, "EUR", false, 493.6560, 965.5043, 493.6560},
        {"2002-01-10", "Wareneinkauf", 0, 23.2, 16, 3.2, 3, 3, "EUR", false, 470.4560, 920.1290, 470.4560},
        {"2002-01-31", "Bareinnahme", 53.5, 0, 7, 3.5, 4, 3, "EUR", false, 523.9560, 1024.7669, 523.9560},
    });
}

std::unique_ptr<TDataModule2> TCashBook::CreateModule() const
{
    return std::make_unique<TDataModule2>(nullptr, AppDir());
}

void SetMonthState(const QString &currency, bool closed, int sheet, double kasseDM, double kasseEU)
{
    AktWaehrung = currency;
    MonFlag = closed;
    AktBlattNr = sheet;
    // Takes the DM amount whichever currency is passed.
    KasseBestand = Currency(kasseDM);
    KasseDMBestand = Currency(kasseDM);
    KasseEUBestand = Currency(kasseEU);
}

void ShowMonth(TDataModule2 &module, int year, int month)
{
    // Closed first and opened again with the new filter, such as "KS_Monat=9 and KS_Jahr=1999",
    // because the rule that runs after opening has to see the new month.
    module.dsKasse->Close();
    module.dsKasse->SetFilter(Format(QStringLiteral("KS_Monat=%d and KS_Jahr=%d"), {month, year}));
    module.dsKasse->SetFiltered(true);
    module.dsKasse->Open();
}

} // namespace apptest
