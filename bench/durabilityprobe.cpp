// Probe for the kill -9 durability checks (bench/durability-kill9, bench/restore-kill9): "post DIR" posts bookings
// through the data module's month view for ever and prints the running number of each booking as soon as Post has
// returned; "check DIR ACKED" then reports every printed booking missing from the table and the engine's integrity
// check. "restore DIR" restores two backups into the table folder in turn for ever, as the restore window does
// once its checks have passed; "checkrestore DIR" then tells whether both tables are wholly one backup's. Not a
// benchmark: it is killed at a random moment by the script.
#include "app/core/DataModule.h"
#include "app/core/DataModuleContext.h"
#include "app/core/KasseGlobal.h"
#include "app/core/KasseTables.h"

#include "platform/db/Query.h"
#include "platform/db/TableCopy.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <set>

namespace {

// Takes the place of the main window with fixed answers and ignores what it is told to display, so
// the data module can post without a user interface. The loop in Post sets no booking text itself;
// the one offered here is "Dauerprobe".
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

// Returns only when the data module finds no database, with 2; otherwise it posts until the
// process is killed. It can be started again on the same folder.
int Post(const QString &home)
{
    QDir().mkpath(TableDirectory(home));
    CreateKasseTables(TableDirectory(home));
    QFile ini(QDir(home).filePath(QStringLiteral("Tresoria.ini")));
    // An existing settings file is kept. The table folder written into it is the one created
    // above, so the module, which gets only the home folder, and Check work on the same tables.
    if (!ini.exists() && ini.open(QIODevice::WriteOnly))
        ini.write(("[DBEngine]\nKasse=" + TableDirectory(home) + "\n[Kassenbuch]\nMwSt=16\n").toUtf8());
    // Closing flushes the file's buffer; the module constructed next would otherwise find the
    // settings incomplete.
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
        // The day runs from 1 to 28 and starts over (i = 27 gives 28, i = 28 gives 1), so the date
        // is valid and stays within the January 2001 filter for any i.
        f.KS_Datum->SetAsDateTime(EncodeDate(2001, 1, Word(1 + i % 28)));
        f.KS_Eingang->SetText(QStringLiteral("12,34"));
        f.KS_MwstProz->SetText(QStringLiteral("16"));
        module.dsKasse->Post();
        // Acknowledged: Post has returned, so the booking must survive whatever happens next.
        std::printf("%lld\n", static_cast<long long>(f.KS_LfdNr->AsInteger()));
        // Output to a pipe or file is buffered, and kill -9 would discard numbers still in the
        // buffer. A kill between Post and this line leaves a booking in the table that was never
        // printed, which Check does not count as missing.
        std::fflush(stdout);
    }
}

// Compares in one direction only: every printed number must be in the table, while extra bookings
// there are allowed. Exits with 0 if none is missing and the integrity check says "ok", else with
// 1.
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
    // SQLite answers with the single row "ok" or with rows describing problems, so the first row
    // is enough to decide.
    const QString integrity = query.Fields()[0]->AsString();

    QFile acked(ackedFile);
    acked.open(QIODevice::ReadOnly);
    int count = 0, missing = 0;
    for (const QByteArray &line : acked.readAll().split('\n')) {
        // The newline after the last number leaves an empty piece behind the split, which is no
        // booking.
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

// Backup "A" and backup "B": books of different sizes and texts, so that a mix of the two shows in the counts.
struct TProbeBook
{
    // Must be a single letter, because CheckRestore compares only the first character of the texts
    // in BText.
    const char *Name;
    int Bookings;
    int Texts;
};
const TProbeBook kBooks[] = {{"A", 3000, 3}, {"B", 5000, 5}};

// Writes one backup folder. The bookings and the booking texts lie in two separate files, which is
// what makes a mix of two backups possible.
void WriteBook(const QString &directory, const TProbeBook &book)
{
    QDir().mkpath(directory);
    CreateKasseTables(directory);
    const QString name = QString::fromLatin1(book.Name);
    // The recursive query counts i from 1 to the number of bookings and inserts one row for each.
    // Every booking takes in 1, so the balance after booking i is i. All carry the name of the
    // book as their text, which CheckRestore looks for.
    ExecuteOnTableFile(
        directory, QStringLiteral("Kasse.DB"),
        {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, KS_MwstProz, "
                        "KS_MwstBetrag, KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, KS_BelegNr, KS_BlattNr, KS_Whrg, "
                        "KS_Tag, KS_BlattNrErg, KS_DMBestand, KS_EUBestand) SELECT '2001-01-15', '%2', 1, 0, 0, 0, "
                        "i, 0, 1, 2001, i, 1, 'DM', 15, '', i, 0 FROM n")
             .arg(book.Bookings)
             .arg(name)});
    // The texts are the name with a running number, such as A1, A2 and A3 for the first book.
    ExecuteOnTableFile(
        directory, QStringLiteral("BText.db"),
        {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) SELECT '%2' || i, 0, 'E' FROM n")
             .arg(book.Texts)
             .arg(name)});
}

int Restore(const QString &home)
{
    const QString tables = TableDirectory(home);
    // The backups are made only on the first start; a later start after a kill goes on with the
    // folders as it finds them.
    if (!QDir(tables).exists()) {
        for (const TProbeBook &book : kBooks)
            WriteBook(QDir(home).filePath(QString::fromLatin1(book.Name)), book);
        WriteBook(tables, kBooks[0]);
    }
    // The tables begin as book A and k begins at 1, so the first restore brings B, and from then
    // on every turn changes the contents.
    for (int k = 1;; ++k) {
        const QString backup = QDir(home).filePath(QString::fromLatin1(kBooks[k % 2].Name));
        // Both tables are rebuilt in full under temporary names first, so a kill during this long
        // part does not touch the tables in use.
        const QString kasse = TemporaryNameFor(tables, QStringLiteral("Kasse.DB"));
        const QString btext = TemporaryNameFor(tables, QStringLiteral("BText.db"));
        RebuildKasseTableFile(QDir(backup).filePath(QStringLiteral("Kasse.DB")), kasse);
        RebuildBTextTableFile(QDir(backup).filePath(QStringLiteral("BText.db")), btext);
        // Both files are handed over in one call so that they change together. With one call per
        // file, a kill in between would leave the bookings of one backup beside the texts of the
        // other.
        ReplaceTableFiles(tables, {{kasse, QDir(tables).filePath(QStringLiteral("Kasse.DB"))},
                                   {btext, QDir(tables).filePath(QStringLiteral("BText.db"))}});
        std::printf("%s\n", kBooks[k % 2].Name);
        std::fflush(stdout);
    }
}

int CheckRestore(const QString &home)
{
    // Opening the folder completes a replacement a kill interrupted, as every start does.
    TDatabase database(nullptr);
    database.SetDatabaseName(QStringLiteral("Kasse"));
    database.SetParamValue(QStringLiteral("PATH"), TableDirectory(home));
    database.Open();
    auto value = [&](const QString &sql) {
        TQuery query(nullptr);
        query.SetDatabaseName(QStringLiteral("Kasse"));
        query.SQL() << sql;
        query.Open();
        return query.Fields()[0]->AsString();
    };
    // Gives "3000 AA" for book A: the count, then the smallest and the largest text. Bookings of
    // both books in one table would show as "AB".
    const QString bookings = value(QStringLiteral("select count(*) || ' ' || min(KS_Buchungstext) || "
                                                  "max(KS_Buchungstext) from Kasse"));
    const QString texts = value(QStringLiteral("select count(*) || ' ' || substr(min(BT_Text), 1, 1) from BText"));
    const QString integrity = value(QStringLiteral("PRAGMA integrity_check"));
    QString whole;
    // Both tables must match the same book. "3000 AA" with "3 A" is backup A, while "3000 AA" with
    // "5 B" fits neither, so whole stays empty and MIXED is printed.
    for (const TProbeBook &book : kBooks)
        if (bookings == QStringLiteral("%1 %2%2").arg(book.Bookings).arg(QString::fromLatin1(book.Name)) &&
            texts == QStringLiteral("%1 %2").arg(book.Texts).arg(QString::fromLatin1(book.Name)))
            whole = QString::fromLatin1(book.Name);
    std::printf("bookings %s, texts %s, integrity_check: %s, %s\n", qPrintable(bookings), qPrintable(texts),
                qPrintable(integrity), whole.isEmpty() ? "MIXED" : qPrintable(QStringLiteral("backup ") + whole));
    return !whole.isEmpty() && integrity == u"ok" ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetGermanFormatSettings();
    // The program name is the first argument, so "post DIR" makes three. The exit code is 0 for a
    // passed check, 1 for a failed one and 2 for wrong usage or a database not found.
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"post")
        return Post(args[2]);
    if (args.size() == 4 && args[1] == u"check")
        return Check(args[2], args[3]);
    if (args.size() == 3 && args[1] == u"restore")
        return Restore(args[2]);
    if (args.size() == 3 && args[1] == u"checkrestore")
        return CheckRestore(args[2]);
    std::fprintf(stderr, "usage: %s post DIR | check DIR ACKED | restore DIR | checkrestore DIR\n", argv[0]);
    return 2;
}
