// Table copies by the engine's backup, their checks, and table files replaced by rename: what lands in the
// folders, and what stays when a copy, a rename or the medium fails.
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/Query.h"
#include "platform/db/TableCopy.h"
#include "platform/rtl/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace dbtest;

namespace {

// Copies table files out of a live directory, checks them, replaces them by rename, and then looks
// at what lies in the folders. The copy tests read from a connected database; the replacement
// tests start unconnected, with two prepared temporary files beside the live ones. Failures come
// from a hook that returns an error number for a chosen file operation, and it is taken out before
// the folder is inspected. Reading the names back opens the folder through the database layer,
// which also settles a leftover replacement note and removes abandoned copies. Listings include
// hidden files, so temporaries with a leading dot show up.
QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The whole content, taken before and after a call to show that it left the file as it was.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The names of the Shop rows of the Shop.DB in Directory, read through a database of the layer.
QStringList ShopNames(const QString &directory)
{
    // Database and query live just for this call, so the connection is closed again on return, and
    // a folder listing made afterwards shows what the read left behind.
    TDatabase database(nullptr);
    database.SetDatabaseName(QStringLiteral("Shop"));
    database.SetParamValue(QStringLiteral("PATH"), directory);
    database.Open();
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Shop"));
    query.SetSQL({QStringLiteral("select Name from Shop order by Nr")});
    query.Open();
    return Names(query);
}

// Rows written through a connection that keeps them in its log: the file alone does not hold them yet.
void AddLoggedRow(TDatabase &database, const QString &name)
{
    TSqlConnection &connection = database.Connection();
    connection.PrepareWrite(QStringLiteral("main"));
    // Without automatic checkpoints SQLite leaves the row in the "-wal" file. Closing the last
    // connection would still move it into the table file, so the caller has to keep the database
    // open while it needs the row in the log.
    connection.Exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    connection.Exec(QStringLiteral("INSERT INTO Shop (Name) VALUES ('%1')").arg(name));
}

// A write-ahead log that belongs to the file as it was: built on a byte copy of it and left beside the target,
// as a crashed program leaves one.
void PlantStaleLog(const QString &file, const QString &rowName)
{
    QTemporaryDir scratch;
    const QString copy = QDir(scratch.path()).filePath(QStringLiteral("Shop.DB"));
    ASSERT_TRUE(QFile::copy(file, copy));
    TSqlConnection connection(copy);
    connection.Exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    // The log then describes a table holding nothing but the given row, so a replay is plain to
    // see in the names read back.
    connection.Exec(QStringLiteral("DELETE FROM Shop"));
    connection.Exec(QStringLiteral("INSERT INTO Shop (Name) VALUES ('%1')").arg(rowName));
    QFile::remove(file + QStringLiteral("-wal"));
    // Copied while the connection is still open, because SQLite folds the log into the file and
    // deletes it when the last connection closes. An older log has to go first, since QFile::copy
    // does not overwrite.
    ASSERT_TRUE(QFile::copy(copy + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
}

class TableCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Shop.AddFiveRows();
        Database = Shop.Connect();
    }
    // Declared before the database, so the connection is closed before the directory is deleted.
    TShopDirectory Shop;
    std::unique_ptr<TDatabase> Database;
    QTemporaryDir Target;
    QString Dest() const { return QDir(Target.path()).filePath(QStringLiteral("Shop.DB")); }
};

TEST_F(TableCopy, CopyHoldsTheLoggedRowsAndReadsWithoutCreatingFiles)
{
    AddLoggedRow(*Database, QStringLiteral("Neu"));
    // Makes sure the new row really sits in a log; otherwise a plain copy of the file's bytes
    // would pass the test as well.
    ASSERT_TRUE(QFile::exists(QDir(Shop.Path()).filePath(QStringLiteral("Shop.DB-wal"))));

    CopyTableOut(*Database, QStringLiteral("Shop.DB"), Dest());

    EXPECT_EQ(Entries(Target.path()), QStringList{QStringLiteral("Shop.DB")});
    CheckTableFile(Dest(), QStringLiteral("Shop.DB"), QStringLiteral("Shop"), {QStringLiteral("Name")});
    // ShopNames opens a second database under the name Shop. With this one gone, its query can
    // find no other than the one on the copy.
    Database.reset();
    EXPECT_EQ(ShopNames(Target.path()), (QStringList{"Miete", "Bank", "Öl", "apfel", "Zins", "Neu"}));
    // A copy left in log mode would have grown "-wal" and "-shm" files by being read.
    EXPECT_EQ(Entries(Target.path()), QStringList{QStringLiteral("Shop.DB")});
}

TEST_F(TableCopy, FailedCopyLeavesNothingBehind)
{
    struct Case
    {
        const char *name;
        TFileOperation operation;
        int error;
        const char *reason;
    };
    const Case cases[] = {
        {"the disk fills up", TFileOperation::Write, ENOSPC, "der Datenträger ist voll"},
        {"the medium fails while writing", TFileOperation::Write, EIO, "Fehler"},
        {"the copy cannot be created", TFileOperation::Create, EACCES, "lässt sich nicht öffnen"},
        {"the folder cannot be synced", TFileOperation::Sync, EIO, "Fehler des Datenträgers"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Returning 0 lets an operation go ahead; any other value makes it fail with that error.
        // The path test limits the fault to the target folder, so work in the source directory is
        // not disturbed.
        InstallFileFaults([&](TFileOperation operation, const QString &path) {
            return operation == c.operation && path.startsWith(Target.path()) ? c.error : 0;
        });
        try {
            CopyTableOut(*Database, QStringLiteral("Shop.DB"), Dest());
            ADD_FAILURE() << "no error";
        } catch (const EDBEngineError &error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("„Shop.DB“ kann nicht")))
                << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.reason))) << error.Message().toStdString();
        }
        // The hook holds references to the loop's case, so it has to be taken out before the next
        // round.
        InstallFileFaults({});
        // Whatever step failed, neither a part of the copy nor a temporary file may remain. An
        // empty folder also gives the next case a clean start.
        EXPECT_EQ(Entries(Target.path()), QStringList());
    }
}

TEST_F(TableCopy, CheckRefusesWhatIsNoTableOfTheProgram)
{
    const QString garbage = QDir(Target.path()).filePath(QStringLiteral("garbage.db"));
    QFile file(garbage);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(8192, 'x'));
    file.close();
    const QString notes = QDir(Shop.Path()).filePath(QStringLiteral("Notes.db"));
    const QString shop = QDir(Shop.Path()).filePath(QStringLiteral("Shop.DB"));
    struct Case
    {
        const char *name;
        QString file;
        QStringList columns;
        const char *message; // empty: accepted
    };
    // The messages use the name x.db handed to the check, not the path of the file. Column names
    // match without regard to case: "name" is accepted for the column Name.
    const Case cases[] = {
        {"bytes that are no table file", garbage, {"Name"}, "„x.db“ kann nicht geöffnet werden: die Datei ist keine"},
        {"a table file of another schema", notes, {"Name"}, "„x.db“ enthält keine Tabelle „Shop“"},
        {"a column missing", shop, {"Name", "Extra"}, "„x.db“ fehlt das Feld „Extra“"},
        {"the table with its columns", shop, {"Nr", "name", "Day"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = Bytes(c.file);
        try {
            CheckTableFile(c.file, QStringLiteral("x.db"), QStringLiteral("Shop"), c.columns);
            EXPECT_STREQ(c.message, "");
        } catch (const EDBEngineError &error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.message))) << error.Message().toStdString();
        }
        // Refused or accepted, the file must come out of the check byte for byte the same.
        EXPECT_EQ(Bytes(c.file), before);
    }
}

// Live tables with their replacements already lying in the same folder, as a rename needs them. No
// connection is kept here, because a table in use is not replaced.
class TableReplacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Shop.AddFiveRows();
        // The replacement: the same table with one row of its own, copied in beside the live files.
        TShopDirectory other;
        other.AddRow(QStringLiteral("Ersatz"), QStringLiteral("2001-01-01"), 1, 1);
        // The temporary names carry this process's id, so opening the folder does not take these
        // copies for leftovers of an ended program.
        NewShop = TemporaryNameFor(Shop.Path(), LiveShop());
        NewNotes = TemporaryNameFor(Shop.Path(), LiveNotes());
        QFile::copy(QDir(other.Path()).filePath(QStringLiteral("Shop.DB")), NewShop);
        QFile::copy(QDir(other.Path()).filePath(QStringLiteral("Notes.db")), NewNotes);
    }
    QString LiveShop() const { return QDir(Shop.Path()).filePath(QStringLiteral("Shop.DB")); }
    QString LiveNotes() const { return QDir(Shop.Path()).filePath(QStringLiteral("Notes.db")); }
    // Each pair is source, then target. Shop comes before Notes, and the crash test builds on that
    // order: a fault at Notes finds Shop already replaced.
    std::vector<TFileReplacement> Both() const { return {{NewShop, LiveShop()}, {NewNotes, LiveNotes()}}; }

    TShopDirectory Shop;
    QString NewShop, NewNotes;
};

TEST_F(TableReplacement, BothFilesReplacedAndAStaleLogNeverReplayed)
{
    PlantStaleLog(LiveShop(), QStringLiteral("Alt"));

    ReplaceTableFiles(Shop.Path(), Both());

    EXPECT_EQ(Entries(Shop.Path()), (QStringList{"Notes.db", "Shop.DB"}));
    // The old log holds the single row Alt. Had it been applied to the new file, that name would
    // appear here in place of Ersatz.
    EXPECT_EQ(ShopNames(Shop.Path()), QStringList{QStringLiteral("Ersatz")});
}

TEST_F(TableReplacement, AnOpenFinishesWhatACrashBetweenTheRenamesLeft)
{
    // The second rename fails, as a crash right after the first would leave it: the note stays.
    InstallFileFaults([&](TFileOperation operation, const QString &path) {
        // Rename faults are matched by the target path, so the rename onto Shop.DB still succeeds.
        return operation == TFileOperation::Rename && path == LiveNotes() ? EIO : 0;
    });
    try {
        ReplaceTableFiles(Shop.Path(), Both());
        ADD_FAILURE() << "no error";
    } catch (const EInOutError &error) {
        EXPECT_TRUE(
            error.Message().startsWith(QStringLiteral("Die Tabellendatei „Notes.db“ kann nicht ersetzt werden")))
            << error.Message().toStdString();
    }
    InstallFileFaults({});
    // The note and the second temporary file are all a later open has to go by: the note says
    // which rename is outstanding, the file is its source.
    EXPECT_TRUE(Entries(Shop.Path()).contains(TableReplacementNoteName()));
    EXPECT_TRUE(QFile::exists(NewNotes));
    // Meanwhile an old log of the table that was already replaced lies beside it.
    PlantStaleLog(LiveShop(), QStringLiteral("Alt"));

    // The open has to complete the rename of Notes.db and also discard the log beside Shop.DB,
    // although that table's own rename was done before. Otherwise Alt would be read.
    EXPECT_EQ(ShopNames(Shop.Path()), QStringList{QStringLiteral("Ersatz")});
    EXPECT_EQ(Entries(Shop.Path()), (QStringList{"Notes.db", "Shop.DB"}));
}

TEST_F(TableReplacement, FailureBeforeTheNoteChangesNothing)
{
    const QByteArray shop = Bytes(LiveShop());
    const QByteArray notes = Bytes(LiveNotes());
    // Every write fails, whatever the path, so the note cannot be written. As it must be in place
    // before the first rename, both live tables stay as they are.
    InstallFileFaults(
        [&](TFileOperation operation, const QString &) { return operation == TFileOperation::Write ? ENOSPC : 0; });
    EXPECT_THROW(ReplaceTableFiles(Shop.Path(), Both()), EInOutError);
    InstallFileFaults({});
    EXPECT_EQ(Bytes(LiveShop()), shop);
    EXPECT_EQ(Bytes(LiveNotes()), notes);
    EXPECT_FALSE(Entries(Shop.Path()).contains(TableReplacementNoteName()));
}

TEST_F(TableReplacement, ATableAnotherProgramHoldsIsNotReplaced)
{
    auto database = Shop.Connect();
    // The open connection with a row in its log stands in for another program at work on the
    // table.
    AddLoggedRow(*database, QStringLiteral("Offen"));
    const QByteArray shop = Bytes(LiveShop());

    EXPECT_THROW(ReplaceTableFiles(Shop.Path(), Both()), EDBEngineError);

    // The refused attempt may neither swap the file nor move the logged row into it.
    EXPECT_EQ(Bytes(LiveShop()), shop);
    EXPECT_FALSE(Entries(Shop.Path()).contains(TableReplacementNoteName()));
}

TEST(TableReplacementNote, OnlyNotesTheLayerWritesNameRenames)
{
    struct Case
    {
        const char *name;
        const char *note;
        int renames;
    };
    // A line holds a source, a tab and a target. The source must be a temporary name and the
    // target a table name, both without a folder. One line that breaks this voids the whole note:
    // the last but one case has a good first line and still gives 0 renames.
    const Case cases[] = {
        {"two renames", ".Kasse.DB.1-1.kbtmp\tKasse.DB\n.BText.db.1-2.kbtmp\tBText.db\n", 2},
        {"a path as target", ".Kasse.DB.1-1.kbtmp\t../Kasse.DB\n", 0},
        {"a path as source", "../.Kasse.DB.1-1.kbtmp\tKasse.DB\n", 0},
        {"a table as source", "Kasse.DB\tBText.db\n", 0},
        {"a temporary file as target", ".a.kbtmp\t.b.kbtmp\n", 0},
        {"a third field", ".a.kbtmp\tKasse.DB\tx\n", 0},
        {"one bad line spoils the note", ".a.kbtmp\tKasse.DB\nKasse.DB\n", 0},
        {"empty", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(ParseTableReplacementNote(QByteArray(c.note)).size()), c.renames);
    }
}

TEST_F(TableReplacement, AForeignNoteRenamesNothingAndIsDropped)
{
    const QByteArray shop = Bytes(LiveShop());
    QFile note(QDir(Shop.Path()).filePath(TableReplacementNoteName()));
    note.open(QIODevice::WriteOnly);
    // The source is a real temporary file of this folder, so it is the target alone, which leads
    // out of the folder, that makes the note unacceptable.
    note.write((QFileInfo(NewShop).fileName() + QStringLiteral("\t../Shop.DB\n")).toUtf8());
    note.close();

    EXPECT_EQ(ShopNames(Shop.Path()).size(), 5);
    EXPECT_EQ(Bytes(LiveShop()), shop);
    // Dropping the note must not take the file it names along.
    EXPECT_TRUE(QFile::exists(NewShop));
    EXPECT_FALSE(note.exists());
}

TEST_F(TableReplacement, CopiesLeftByAnEndedProgramAreRemovedWhenTheFolderOpens)
{
    // A process id that no process has (above the kernel's limit), and this process's own.
    const QString orphan = QDir(Shop.Path()).filePath(QStringLiteral(".Shop.DB.99999999-1.kbtmp"));
    // The journal SQLite may leave beside an unfinished copy has to go together with it. Opening
    // for writing is enough to create both files, empty.
    for (const QString &file : {orphan, orphan + QStringLiteral("-journal")}) {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
    }
    const QStringList before = Entries(Shop.Path());
    // This process's own copy has to be there beforehand, or the comparison at the end could not
    // show that it was spared.
    ASSERT_TRUE(before.contains(QFileInfo(NewShop).fileName()));

    EXPECT_EQ(ShopNames(Shop.Path()).size(), 5);

    QStringList expected = before;
    expected.removeAll(QFileInfo(orphan).fileName());
    expected.removeAll(QFileInfo(orphan).fileName() + QStringLiteral("-journal"));
    EXPECT_EQ(Entries(Shop.Path()), expected) << "only the ended program's copy goes";
}

TEST(TemporaryNames, AreNeverTakenForTablesOrEachOther)
{
    QTemporaryDir dir;
    const QString first = TemporaryNameFor(dir.path(), QStringLiteral("Kasse.DB"));
    // Creates the file, so the next call for the same table meets a folder where the first name is
    // taken.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = TemporaryNameFor(dir.path(), QStringLiteral("Kasse.DB"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsTemporaryName(first));
    EXPECT_FALSE(IsTemporaryName(QStringLiteral("Kasse.DB")));
    // The folder holds a temporary file made for Kasse.DB but no such table, so a search that
    // ignores case must come back empty.
    EXPECT_TRUE(ResolveFileNameNoCase(dir.path(), QStringLiteral("kasse.db")).isEmpty());
}

} // namespace
