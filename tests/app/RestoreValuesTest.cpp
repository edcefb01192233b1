// Values the program cannot hold: a backup holding one is refused before anything is replaced, naming file, record
// and field, while everything the program writes itself restores; one found in the live table is told naming the
// file and the record.
#include "tests/app/BackupFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KassenRules.h"
#include "app/core/ZufallBuch.h"
#include "app/reports/Einlesen.h"
#include "app/reports/Sichern.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/TableCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;

namespace restorevalues {
namespace {

class RestoreValues : public BackupRestoreRun
{
protected:
    QString BookRows()
    {
        TSqlConnection &connection = Module->Database1->Connection();
        const QString texts = connection.SchemaOfFile(QStringLiteral("BText.db"));
        return SqlRows(connection, QStringLiteral("select * from main.Kasse order by KS_LfdNr")) + u'\n' +
               SqlRows(connection, QStringLiteral("select * from \"%1\".BText order by BT_LfdNr").arg(texts));
    }
    // A backup into a folder not there yet, with no dialog but the two the script expects.
    void BackUpTo(const QString &dir)
    {
        BackupInto(dir);
        ASSERT_EQ(kbtest::Dialogs().PendingCount(), 0);
    }
};

// Before: an amount of 1e20 was restored with a bare floating-point message and then a success, and every start
// after it repeated that message; a date stored as a number sorted before every booking and shifted every balance.
// Amounts up to the money type's end restored and were then stored and shown as other figures; what the booking
// window refuses (negative amounts, both amounts, a text of blanks, date parts of another date, a NUL) restored.
TEST_F(RestoreValues, ABackupWithValuesTheProgramCannotHoldIsRefusedBeforeAnythingIsReplaced)
{
    const QString dir = BackupDir();
    BackUpTo(dir);
    const QByteArray liveKasse = kbtest::FileBytes(Live("Kasse.DB"));
    const QString rows = BookRows();
    struct Case
    {
        const char *name;
        const char *table; // the backup's file the statement runs on
        const char *statement;
        const char *reason;
    };
    const Case cases[] = {
        {"an amount of 1e20", "Kasse.DB", "UPDATE Kasse SET KS_Eingang = 1e20 WHERE KS_LfdNr = 6",
         "Die Tabelle „Kasse.DB“, Datensatz 6: Das Feld „KS_Eingang“ enthält den Wert 1E20, mit dem das Programm "
         "nicht rechnen kann."},
        {"a balance below the lowest amount", "Kasse.DB", "UPDATE Kasse SET KS_DMBestand = -1e15 WHERE KS_LfdNr = 9",
         "Die Tabelle „Kasse.DB“, Datensatz 9: Das Feld „KS_DMBestand“ enthält den Wert -1E15, mit dem das "
         "Programm nicht rechnen kann."},
        // What a booking takes: the ten-character amount field ends at 9999999999.
        {"an amount a cent beyond what a booking takes", "Kasse.DB",
         "UPDATE Kasse SET KS_Eingang = 10000000000.01 WHERE KS_LfdNr = 6",
         "Die Tabelle „Kasse.DB“, Datensatz 6: Das Feld „KS_Eingang“ enthält keinen gültigen Wert "
         "(„10000000000.01“). Erlaubt sind Werte von 0 bis 9999999999,99."},
        {"an amount that once passed as the money type's", "Kasse.DB",
         "UPDATE Kasse SET KS_Eingang = 400000000000000 WHERE KS_LfdNr IN (3, 6)",
         "Die Tabelle „Kasse.DB“, Datensatz 3: Das Feld „KS_Eingang“ enthält keinen gültigen Wert "
         "(„400000000000000.0“). Erlaubt sind Werte von 0 bis 9999999999,99."},
        {"a negative payment", "Kasse.DB", "UPDATE Kasse SET KS_Ausgang = -10 WHERE KS_LfdNr = 4",
         "Die Tabelle „Kasse.DB“, Datensatz 4: Das Feld „KS_Ausgang“ enthält keinen gültigen Wert („-10.0“). "
         "Erlaubt sind Werte von 0 bis 9999999999,99."},
        {"a VAT amount beyond any amount", "Kasse.DB",
         "UPDATE Kasse SET KS_MwstBetrag = 20000000000 WHERE KS_LfdNr = 3",
         "Die Tabelle „Kasse.DB“, Datensatz 3: Das Feld „KS_MwstBetrag“ enthält keinen gültigen Wert "
         "(„20000000000.0“). Erlaubt sind Werte von 0 bis 9999999999,99."},
        {"both amounts in one booking", "Kasse.DB", "UPDATE Kasse SET KS_Ausgang = 5 WHERE KS_LfdNr = 7",
         "Die Tabelle „Kasse.DB“, Datensatz 7: Die Felder „KS_Eingang“ und „KS_Ausgang“ enthalten beide einen "
         "Betrag."},
        {"a booking text of blanks", "Kasse.DB", "UPDATE Kasse SET KS_Buchungstext = '   ' WHERE KS_LfdNr = 8",
         "Die Tabelle „Kasse.DB“, Datensatz 8: Das Feld „KS_Buchungstext“ muss einen Wert haben."},
        {"a month that is not the date's", "Kasse.DB", "UPDATE Kasse SET KS_Monat = 10 WHERE KS_LfdNr = 6",
         "Die Tabelle „Kasse.DB“, Datensatz 6: Das Feld „KS_Monat“ („10“) passt nicht zum Datum im Feld "
         "„KS_Datum“ („1999-09-01“)."},
        {"a year that is not the date's", "Kasse.DB", "UPDATE Kasse SET KS_Jahr = 2001 WHERE KS_LfdNr = 10",
         "Die Tabelle „Kasse.DB“, Datensatz 10: Das Feld „KS_Jahr“ („2001“) passt nicht zum Datum im Feld "
         "„KS_Datum“ („2002-01-10“)."},
        // Each amount fits, but six EUR receipts of the largest amount take the DM balance beyond its bound, walked
        // in date order as the recalculation walks it: the sixth of them by date is booking 10.
        {"balances beyond what the program shows and stores exactly", "Kasse.DB",
         "UPDATE Kasse SET KS_Eingang = 9999999999.99, KS_Ausgang = 0, KS_Whrg = 'EUR' WHERE KS_LfdNr >= 5",
         "Die Tabelle „Kasse.DB“, Datensatz 10: Mit dem Betrag im Feld „KS_Eingang“ beträgt der Bestand in DM "
         "117.349.801.105,88. Erlaubt ist ein Bestand von -99.999.999.999,99 bis 99.999.999.999,99."},
        {"a booking text with a NUL", "Kasse.DB",
         "UPDATE Kasse SET KS_Buchungstext = 'Porto' || char(0) || 'x' WHERE KS_LfdNr = 4",
         "Die Tabelle „Kasse.DB“, Datensatz 4: Das Feld „KS_Buchungstext“ enthält keinen gültigen Wert („Porto"},
        {"a booking text that is no text", "Kasse.DB",
         "UPDATE Kasse SET KS_Buchungstext = CAST(x'506f72746fff' AS TEXT) WHERE KS_LfdNr = 4",
         "Die Tabelle „Kasse.DB“, Datensatz 4: Das Feld „KS_Buchungstext“ enthält keinen gültigen Wert („Porto"},
        {"a text of the list with a NUL", "BText.db",
         "UPDATE BText SET BT_Text = 'Porto' || char(0) WHERE BT_LfdNr = 2",
         "Die Tabelle „BText.db“, Datensatz 2: Das Feld „BT_Text“ enthält keinen gültigen Wert („Porto"},
        {"a date stored as a day number", "Kasse.DB", "UPDATE Kasse SET KS_Datum = 3000000 WHERE KS_LfdNr = 8",
         "Die Tabelle „Kasse.DB“, Datensatz 8: Das Feld „KS_Datum“ enthält keinen gültigen Wert („3000000“)."},
        {"a date with a time of day", "Kasse.DB",
         "UPDATE Kasse SET KS_Datum = '2002-01-10 12:00:00' WHERE KS_LfdNr = 10",
         "Die Tabelle „Kasse.DB“, Datensatz 10: Das Feld „KS_Datum“ enthält keinen gültigen Wert („2002-01-10 "
         "12:00:00“)."},
        {"a date after a blank", "Kasse.DB", "UPDATE Kasse SET KS_Datum = ' 2002-01-10' WHERE KS_LfdNr = 11",
         "Die Tabelle „Kasse.DB“, Datensatz 11: Das Feld „KS_Datum“ enthält keinen gültigen Wert („ 2002-01-10“)."},
        {"a sheet number beyond the small integers", "Kasse.DB",
         "UPDATE Kasse SET KS_BlattNr = 40000 WHERE KS_LfdNr = 5",
         "Die Tabelle „Kasse.DB“, Datensatz 5: Das Feld „KS_BlattNr“ enthält keinen gültigen Wert („40000“). "
         "Erlaubt sind Werte von 0 bis 32767."},
        {"a receipt number beyond the integers", "Kasse.DB",
         "UPDATE Kasse SET KS_BelegNr = 3000000000 WHERE KS_LfdNr = 4",
         "Die Tabelle „Kasse.DB“, Datensatz 4: Das Feld „KS_BelegNr“ enthält keinen gültigen Wert („3000000000“). "
         "Erlaubt sind Werte von 0 bis 2147483647."},
        {"a running number beyond the integers", "Kasse.DB",
         "UPDATE Kasse SET KS_LfdNr = 3000000000 WHERE KS_LfdNr = 12",
         "Die Tabelle „Kasse.DB“, Datensatz 3000000000: Das Feld „KS_LfdNr“ enthält keinen gültigen Wert "
         "(„3000000000“). Erlaubt sind Werte von 1 bis 2147483647."},
        {"a booking text longer than its field", "Kasse.DB",
         "UPDATE Kasse SET KS_Buchungstext = substr(hex(zeroblob(128)), 1, 256) WHERE KS_LfdNr = 3",
         "Die Tabelle „Kasse.DB“, Datensatz 3: Der Text im Feld „KS_Buchungstext“ ist länger als 255 Zeichen."},
        {"a sheet suffix of three letters", "Kasse.DB", "UPDATE Kasse SET KS_BlattNrErg = 'ABC' WHERE KS_LfdNr = 2",
         "Die Tabelle „Kasse.DB“, Datensatz 2: Der Text im Feld „KS_BlattNrErg“ ist länger als 2 Zeichen."},
        {"a text of the list longer than its field", "BText.db",
         "UPDATE BText SET BT_Text = substr(hex(zeroblob(61)), 1, 121) WHERE BT_LfdNr = 2",
         "Die Tabelle „BText.db“, Datensatz 2: Der Text im Feld „BT_Text“ ist länger als 120 Zeichen."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSpoiltCopyRefused(dir, c.table, {QString::fromUtf8(c.statement)}, c.reason);
        EXPECT_EQ(kbtest::FileBytes(Live("Kasse.DB")), liveKasse);
        EXPECT_EQ(BookRows(), rows);
    }
}

// Everything the program writes itself restores: a book of generated bookings with the largest amounts the
// generator takes, texts of the full width of the list, VAT amounts stored unrounded and the balances of the
// recalculation.
TEST_F(RestoreValues, ABackupOfABookTheProgramWroteRestores)
{
    const QString longest(120, u'T');
    ExecuteOnTableFile(
        Book.TableDir(), QStringLiteral("BText.db"),
        {QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('%1', 19, 'A')").arg(longest),
         QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Zinsen', 7, 'E')"),
         QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Zuletzt', 0, 'E')")});
    auto *generator = new TfrmZufallBuch(Window);
    generator->dateVon->SetText(QStringLiteral("20.12.01"));
    generator->dateBis->SetText(QStringLiteral("10.01.02"));
    generator->maxTag->SetText(QStringLiteral("40"));
    generator->wertMin->SetText(QStringLiteral("0,01"));
    generator->wertMax->SetText(QStringLiteral("9999999,99"));
    generator->anfBestand->SetText(QStringLiteral("9999999,99"));
    ASSERT_TRUE(generator->RunGeneration());
    generator->Free();
    // The next start: the recalculation writes every balance.
    Window->InitMainWindow();
    Window->FormActivate(Window);
    const QString written = BookRows();
    ASSERT_TRUE(written.contains(longest));

    const QString dir = BackupDir("Zufall");
    BackUpTo(dir);
    ExecuteOnTableFile(Book.TableDir(), QStringLiteral("Kasse.DB"), {QStringLiteral("DELETE FROM Kasse")});
    ExpectRestored(dir);
    EXPECT_EQ(BookRows(), written);
}

// An amount of 1e20 that another program wrote into the live table stopped the recalculation of every start with
// "Ungültige Gleitkommaoperation."; it is told naming the file and the booking.
TEST_F(RestoreValues, AnAmountTheProgramCannotHoldInTheLiveTableIsToldNamingFileAndRecord)
{
    TSqlConnection &connection = Module->Database1->Connection();
    connection.PrepareWriteAll();
    connection.Exec(QStringLiteral("UPDATE Kasse SET KS_Ausgang = 1e20 WHERE KS_LfdNr = 7"));
    try {
        RecalcJournal(*Module->dsKasseG, *Module->Database1);
        ADD_FAILURE() << "the journal was summed";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Die Tabelle „Kasse.DB“, Datensatz 7: Das Feld „KS_Ausgang“ "
                                                  "enthält den Wert 1E20, mit dem das Programm nicht rechnen kann."));
    }
}

} // namespace
} // namespace restorevalues

namespace restorevalues {
namespace {

// Before: 48,000 bookings of 9.999.999.999,00, receipts and payments in turn, backed up without complaint, and the
// restore refused them, having summed the amounts of the whole table instead of following the balances, none of
// which passes 10.000.000.000,00.
TEST_F(RestoreValues, ABookOfTheLargestAmountsBacksUpAndRestores)
{
    // Written while the program is closed; its start recalculates every balance.
    Stop();
    ExecuteOnTableFile(
        Book.TableDir(), QStringLiteral("Kasse.DB"),
        {QStringLiteral("DELETE FROM Kasse"),
         QStringLiteral(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 48000), "
             "b(i, d) AS (SELECT i, date('2000-01-01', '+' || ((i - 1) / 100) || ' days') FROM n) "
             "INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Ausgang, KS_MwstProz, KS_MwstBetrag, "
             "KS_Bestand, KS_MonFlag, KS_Monat, KS_Jahr, KS_BelegNr, KS_BlattNr, KS_Whrg, KS_Tag, KS_BlattNrErg, "
             "KS_DMBestand, KS_EUBestand) "
             "SELECT d, CASE i % 2 WHEN 1 THEN 'Bareinnahme' ELSE 'Wareneinkauf' END, "
             "CASE i % 2 WHEN 1 THEN 9999999999 ELSE 0 END, CASE i % 2 WHEN 0 THEN 9999999999 ELSE 0 END, 0, 0, "
             "0, 0, CAST(strftime('%m', d) AS INTEGER), CAST(strftime('%Y', d) AS INTEGER), i, 1, 'DM', "
             "CAST(strftime('%d', d) AS INTEGER), '', 0, 0 FROM b")});
    Start();
    ASSERT_EQ(kbtest::Dialogs().TakeFailures(), QStringList());
    const QString written = BookRows();

    const QString dir = BackupDir("Grosse Betraege");
    BackUpTo(dir);
    ExecuteOnTableFile(Book.TableDir(), QStringLiteral("Kasse.DB"), {QStringLiteral("DELETE FROM Kasse")});
    ExpectRestored(dir);
    EXPECT_EQ(BookRows(), written);
    TSqlConnection &connection = Module->Database1->Connection();
    EXPECT_EQ(SqlRows(connection, QStringLiteral("select count(*), max(KS_DMBestand) from main.Kasse")),
              QStringLiteral("48000|9999999999"));
}

} // namespace
} // namespace restorevalues
