// A backup is a file from outside: its restore brings only the rows of the two tables into tables made as a first
// start makes them, so that nothing else the file defines (triggers, views, other tables and indexes, its counters)
// ever runs inside the program, and the book goes on working afterwards.
#include "tests/app/BackupFixture.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KasseTables.h"
#include "app/core/KassenRules.h"
#include "platform/db/SqlConnection.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;

namespace restorerebuild {
namespace {

class RestoreRebuild : public BackupRestoreRun
{
protected:
    TSqlConnection &Connection() { return Module->Database1->Connection(); }
    QString Rows() { return SqlRows(Connection(), QStringLiteral("select * from main.Kasse order by KS_LfdNr")); }
    QString Schema(TSqlConnection &connection)
    {
        return SqlRows(connection,
                       QStringLiteral("select type, name, tbl_name, sql from main.sqlite_master order by name"));
    }
    // The bookings table as a first start makes it.
    QString FirstStartSchema()
    {
        QTemporaryDir fresh;
        CreateKasseTables(fresh.path());
        TSqlConnection connection(QDir(fresh.path()).filePath(QStringLiteral("Kasse.DB")));
        return Schema(connection);
    }
    // A copy of the backup in From, spoilt by the statements, restored; the restore must succeed.
    void RestoreSpoilt(const QString &from, const QStringList &statements)
    {
        QTemporaryDir backup;
        CopyBackup(from, backup.path());
        ExecuteOnTableFile(backup.path(), QStringLiteral("Kasse.DB"), statements);
        ExpectRestored(backup.path());
    }
    // A new payment of the open month, saved through the window as the user saves it.
    void SavePayment()
    {
        Window->btnNeuClick0(Window);
        Window->KSTag->SetText(QStringLiteral("31"));
        // The amount first: every change of the record shows its text in the text edit again.
        Module->dsKasseFields.KS_Ausgang->SetAsFloat(3.5);
        Window->lcbBuText->SetText(QStringLiteral("Kaffee"));
        kbtest::Dialogs().ExpectMessageDlg(SWeitereEingabe, mtInformation, {mbYes, mbNo}, mrNo);
        Window->btnSpeichernClick0(Window);
    }
    // A payment of a back month changed, then the journal recalculated, as every activation does.
    void ChangeBackMonth()
    {
        TTable &journal = *Module->dsKasseG;
        ASSERT_TRUE(journal.Locate(QStringLiteral("KS_LfdNr"), 2, 0));
        journal.Edit();
        journal.FieldByName(QStringLiteral("KS_Ausgang"))->SetAsFloat(100);
        journal.Post();
        RecalcJournal(journal, *Module->Database1);
    }
};

// Before: a trigger in a backup deleted the book after a restore reported as successful (an update trigger fired by
// the recalculation, an insert trigger by the next save), a raising one made every later save fail, a Kasse table
// without its key restored as it was, and the backup's counter gave the next booking a number that the program's
// own restore then refused (2147483648), or no number at all (2^63-1).
TEST_F(RestoreRebuild, OnlyTheRowsOfABackupComeIntoTheProgramsOwnTables)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    const QString rows = Rows();
    const QString schema = FirstStartSchema();
    ASSERT_EQ(Schema(Connection()), schema);
    struct Case
    {
        const char *name;
        QStringList statements;
    };
    const Case cases[] = {
        {"an update trigger and a stale balance",
         {"UPDATE Kasse SET KS_Bestand = 0 WHERE KS_LfdNr = 5",
          "CREATE TRIGGER Leeren AFTER UPDATE OF KS_Bestand ON Kasse BEGIN DELETE FROM Kasse; END"}},
        {"an insert trigger",
         {"CREATE TRIGGER Leeren AFTER INSERT ON Kasse BEGIN DELETE FROM Kasse WHERE KS_LfdNr <> new.KS_LfdNr; "
          "END"}},
        {"a raising trigger", {"CREATE TRIGGER Nein BEFORE INSERT ON Kasse BEGIN SELECT RAISE(ABORT, 'nein'); END"}},
        {"a view, another table and another index",
         {"CREATE VIEW Alle AS SELECT * FROM Kasse", "CREATE TABLE Fremd (x)",
          "CREATE INDEX Ix_Fremd ON Kasse (KS_Buchungstext)"}},
        {"a Kasse table without its key",
         {"CREATE TABLE Ohne AS SELECT * FROM Kasse", "DROP TABLE Kasse", "ALTER TABLE Ohne RENAME TO Kasse",
          "CREATE INDEX Ix_Datum ON Kasse (KS_Datum)", "CREATE INDEX Ix_JahrMonat ON Kasse (KS_Jahr, KS_Monat)"}},
        {"the counter at the last integer", {"UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'Kasse'"}},
        {"the counter at its end", {"UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'Kasse'"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RestoreSpoilt(dir, c.statements);
        EXPECT_EQ(Schema(Connection()), schema);
        EXPECT_EQ(Rows(), rows);

        // The book goes on: a save takes the next number after the largest restored one, a change in a back
        // month is recalculated over every later booking, and the program's own backup of it restores.
        SavePayment();
        EXPECT_EQ(SqlRows(Connection(), QStringLiteral("select count(*), max(KS_LfdNr) from main.Kasse")),
                  QStringLiteral("13|13"));
        ChangeBackMonth();
        EXPECT_EQ(SqlRows(Connection(), QStringLiteral("select count(*), KS_DMBestand from main.Kasse "
                                                       "where KS_LfdNr = 13")),
                  QStringLiteral("1|1033.9235"));
        const QString changed = Rows();
        QTemporaryDir again;
        const QString second = QDir(again.path()).filePath(QStringLiteral("Zweite"));
        BackupInto(second);
        ExpectRestored(second);
        EXPECT_EQ(Rows(), changed);
    }
}

// What cannot become the program's table is refused before anything is replaced, naming file and record.
TEST_F(RestoreRebuild, ABackupWhoseTableCannotBeTheProgramsIsRefused)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    const QString rows = Rows();
    struct Case
    {
        const char *name;
        QStringList statements;
        const char *reason;
    };
    const Case cases[] = {
        {"two bookings with one running number",
         {"CREATE TABLE Ohne AS SELECT * FROM Kasse", "DROP TABLE Kasse", "ALTER TABLE Ohne RENAME TO Kasse",
          "CREATE INDEX Ix_Datum ON Kasse (KS_Datum)", "CREATE INDEX Ix_JahrMonat ON Kasse (KS_Jahr, KS_Monat)",
          "UPDATE Kasse SET KS_LfdNr = 4 WHERE KS_LfdNr = 9"},
         "Die Tabelle „Kasse.DB“, Datensatz 9: Der Wert „4“ im Feld „KS_LfdNr“ steht schon in einem anderen "
         "Datensatz."},
        {"a view in the table's place",
         {"CREATE TABLE Echt AS SELECT * FROM Kasse", "DROP TABLE Kasse", "CREATE VIEW Kasse AS SELECT * FROM Echt",
          "CREATE INDEX Ix_Datum ON Echt (KS_Datum)"},
         "Die Tabellendatei „Kasse.DB“ enthält keine Tabelle „Kasse“."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSpoiltCopyRefused(dir, "Kasse.DB", c.statements, c.reason);
        EXPECT_EQ(Rows(), rows);
    }
}

} // namespace
} // namespace restorerebuild
