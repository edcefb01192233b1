// Backup and restore driven through their windows with the main window open: what lands in the folders, and
// that no failure of a copy, a rename or the medium costs a single row of the live tables.
#include "tests/app/BackupFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KasseGlobal.h"
#include "app/core/KasseTables.h"
#include "app/core/KassenEing.h"
#include "app/reports/Einlesen.h"
#include "app/reports/Sichern.h"

#include "platform/db/SqlConnection.h"
#include "platform/db/TableCopy.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/FolderLock.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <unistd.h>

using namespace apptest;

namespace {

// Names come back in sorted order, so the tests can compare against a fixed list. Hidden files
// count too: a leftover dot file would show up as an extra entry. Subfolders are not listed.
QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Every file of a folder with its bytes, but for the logs' shared-memory index, which every reader writes.
std::map<QString, QByteArray> Files(const QString &dir)
{
    // Keyed by name, so two snapshots of a folder compare with ==, and a changed byte, a missing
    // file or an extra file each makes them differ. The -wal logs stay in, because committed rows
    // may lie there and not yet in the table file.
    std::map<QString, QByteArray> files;
    for (const QString &name : Entries(dir))
        if (!name.endsWith(QStringLiteral("-shm")))
            files[name] = kbtest::FileBytes(QDir(dir).filePath(name));
    return files;
}

// The table files of a folder, without the logs an open database keeps beside them and the running program's
// folder lock.
QStringList TableFiles(const QString &dir)
{
    QStringList names = Entries(dir);
    // What remains is comparable while the program runs: tables, plus anything a backup or restore
    // forgot to remove, such as a temporary copy.
    names.removeIf([](const QString &name) {
        return name.endsWith(QStringLiteral("-wal")) || name.endsWith(QStringLiteral("-shm")) ||
               name == FolderLockFileName();
    });
    return names;
}

// Shared part of the backup and restore tests. A typical test makes a backup, changes the live
// tables, provokes a failure through the file fault hook, and then compares folder bytes and
// Snapshot() with what it noted before. The two comparisons complement each other: bytes show that
// nothing was written, rows show that the program's connection still reads the right tables.
class Sicherung : public BackupRestoreRun
{
protected:
    void TearDown() override
    {
        // The hooks capture locals of the test by reference, and a failed ASSERT leaves the test
        // before its own reset. Without this line such a hook would outlive those locals and still
        // be called while the base class cleans up.
        InstallFileFaults({});
        BackupRestoreRun::TearDown();
    }

    // The rows of both tables and their counters as the program's connection reads them.
    QString Snapshot()
    {
        TSqlConnection &connection = Module->Database1->Connection();
        // The texts live in a second database file on the same connection, so the name of its
        // schema is asked for and put into the statements below.
        const QString texts = connection.SchemaOfFile(QStringLiteral("BText.db"));
        // Ordering by record number makes equal contents give equal strings. The sqlite_sequence
        // rows hold the last number handed out; without them, a restore that brought back the rows
        // but not the counters would go unnoticed.
        return SqlRows(connection, QStringLiteral("select * from main.Kasse order by KS_LfdNr")) + u'\n' +
               SqlRows(connection, QStringLiteral("select * from main.sqlite_sequence")) + u'\n' +
               SqlRows(connection, QStringLiteral("select * from \"%1\".BText order by BT_LfdNr").arg(texts)) + u'\n' +
               SqlRows(connection, QStringLiteral("select * from \"%1\".sqlite_sequence").arg(texts));
    }

    // Bookings and texts written and removed after the backup, so that rows and counters both differ.
    void ChangeLiveTables()
    {
        TSqlConnection &connection = Module->Database1->Connection();
        const QString texts = connection.SchemaOfFile(QStringLiteral("BText.db"));
        connection.PrepareWriteAll();
        // This booking stays and is the single one of May 2003, which is why tests that keep the
        // changed tables expect "Mai", "2003" and one record.
        connection.Exec(QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Monat, KS_Jahr) "
                                       "VALUES ('2003-05-05', 'Neu', 5, 5, 2003)"));
        // Inserted to be deleted again two lines on: the number it used up stays in the counter
        // although no row shows it.
        connection.Exec(QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Monat, KS_Jahr) "
                                       "VALUES ('2003-05-06', 'Weg', 5, 5, 2003)"));
        // Record 2 comes from the backed-up data. Removing it means a restore has to bring a row
        // back as well as drop the new ones.
        connection.Exec(QStringLiteral("DELETE FROM Kasse WHERE KS_Buchungstext = 'Weg' OR KS_LfdNr = 2"));
        connection.Exec(
            QStringLiteral("INSERT INTO \"%1\".BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('Neu', 7, 'E')").arg(texts));
        // The balances of the new bookings, as the program writes them.
        Window->InitMainWindow();
        // Because the balances are written here, a Snapshot() taken after this method already
        // contains them and stays comparable with a later one.
        Window->FormActivate(Window);
    }

    // The main window shows the latest month of the bookings and takes a new booking.
    void ExpectWindowOnLatestMonth(const char *month, const char *year, int bookings)
    {
        EXPECT_TRUE(Module->Database1->Connected());
        EXPECT_EQ(Window->KSMonat->Text(), QString::fromUtf8(month));
        EXPECT_EQ(Window->KSJahr->Text(), QString::fromLatin1(year));
        EXPECT_TRUE(Module->dsKasse->Active());
        // The data set holds the bookings of the month shown, not the whole table: 4 for January
        // 2002 as backed up, 1 for May 2003 after ChangeLiveTables().
        EXPECT_EQ(Module->dsKasse->RecordCount(), bookings);
        EXPECT_TRUE(Window->btnNeu->Enabled());
        EXPECT_TRUE(Module->tblBText->Active());
    }
};

TEST_F(Sicherung, BackupHoldsExactlyTheTwoTablesReadableWithoutCreatingFiles)
{
    const QString dir = BackupDir();
    BackupInto(dir);

    // The folder was given without a closing slash; the window adds it, and the same form is what
    // the ini file must hold further down.
    EXPECT_EQ(BackupEditText, dir + u'/');
    EXPECT_EQ(Entries(dir), (QStringList{"BText.db", "Kasse.DB"}));
    CheckTableFile(QDir(dir).filePath("Kasse.DB"), "Kasse.DB", "Kasse", KasseColumnNames());
    CheckTableFile(QDir(dir).filePath("BText.db"), "BText.db", "BText", BTextColumnNames());
    // Listed again after both files were opened and read. A copy left in write-ahead mode would
    // make SQLite put -wal and -shm files beside it, which could not work on a read-only medium.
    EXPECT_EQ(Entries(dir), (QStringList{"BText.db", "Kasse.DB"}));
    EXPECT_EQ(TIniFile(QDir(Book.AppDir()).filePath("Tresoria.ini")).ReadString("Historie", "Backup", ""), dir + u'/');

    // A second backup into the same folder asks before it replaces the first.
    kbtest::Dialogs().ExpectMessageDlg(
        QStringLiteral("Das Verzeichnis ") + dir +
            QStringLiteral("/ existiert bereits!\r\rSoll die Sicherung trotzdem durchgeführt werden?\r\rHinweis: "
                           "Eine vorhandene alte Sicherungskopie wird dabei überschrieben!"),
        mtConfirmation, {mbYes, mbNo}, mrYes);
    kbtest::Dialogs().ExpectMessageDlg(SSicherungAbgeschlossen, mtInformation, {mbOK}, mrOk);
    // Dialogs are announced before the call that raises them, here first the question and then the
    // success message. With the slash already typed, the path in the question still carries just
    // one.
    Backup(dir + u'/');
    EXPECT_EQ(Entries(dir), (QStringList{"BText.db", "Kasse.DB"}));
}

TEST_F(Sicherung, AFailedBackupLeavesTheOlderBackupAsItWas)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    const auto older = Files(dir);
    // With unchanged tables a new copy could equal the old one, and an overwritten backup would
    // pass the comparison below.
    ChangeLiveTables();
    const QString exists = QStringLiteral("Das Verzeichnis ") + dir +
                           QStringLiteral("/ existiert bereits!\r\rSoll die Sicherung trotzdem durchgeführt "
                                          "werden?\r\rHinweis: Eine vorhandene alte Sicherungskopie wird dabei "
                                          "überschrieben!");
    struct Case
    {
        const char *name;
        const char *table; // the copy that fails
        int error;
        const char *reason;
    };
    // Kasse is copied before BText. In the first case one new copy is therefore already complete
    // when the other fails, and it must not take its place beside the older BText; in the second
    // case nothing has been completed.
    const Case cases[] = {
        {"the second copy fails", "BText", EIO, "beim Lesen oder Schreiben"},
        {"the disk is full at the first copy", "Kasse", ENOSPC, "der Datenträger ist voll"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The hook is asked for each file operation and answers with the errno to fail with, or 0
        // to let it through. Matching on folder and table name, not on the full path, also catches
        // a copy written under a temporary name.
        InstallFileFaults([&](TFileOperation operation, const QString &path) {
            return operation == TFileOperation::Write && path.startsWith(dir) && path.contains(c.table) ? c.error : 0;
        });
        kbtest::Dialogs().ExpectMessageDlg(exists, mtConfirmation, {mbYes, mbNo}, mrYes);
        Backup(dir + u'/');
        InstallFileFaults({});
        const QString shown = TakeErrorMessage();
        EXPECT_TRUE(shown.startsWith(Format(SSicherungFehlgeschlagen, {dir + u'/'}))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
        // Comparing the whole map covers both promises at once: old bytes unchanged, and no
        // partial copy left as an additional key.
        EXPECT_TRUE(Files(dir) == older) << "older backup changed or temporary files left";
    }
}

TEST_F(Sicherung, TheLiveTableFolderIsNeitherBackupNorRestoreFolder)
{
    const auto live = Files(Book.TableDir());
    // Three spellings of one folder: plain, with a closing slash, and through its parent.
    // Comparing the text of the paths would miss the last two, while the message repeats the path
    // as it was typed.
    for (const QString &dir :
         {Book.TableDir(), Book.TableDir() + u'/', Book.TableDir() + QStringLiteral("/../Daten")}) {
        SCOPED_TRACE(dir.toStdString());
        kbtest::Dialogs().ExpectMessageDlg(Format(SDatenverzeichnis, {dir}), mtError, {mbOK}, mrOk);
        Backup(dir);
        kbtest::Dialogs().ExpectMessageDlg(Format(SDatenverzeichnis, {dir}), mtError, {mbOK}, mrOk);
        // mrNone means the restore window was not closed with success; no restore question is
        // announced, as the refusal comes before it.
        EXPECT_EQ(Restore(dir), mrNone);
    }
    EXPECT_TRUE(Files(Book.TableDir()) == live);
}

TEST_F(Sicherung, AFolderWhoseTablesAreTheLiveOnesIsNoBackupFolder)
{
    // The live folder's files under another folder's names, as a second mount of the data folder shows them (links
    // of each file stand in for it here): the copies renamed over them would take the open tables' place there.
    const QString mirror = BackupDir("Spiegel");
    ASSERT_TRUE(QDir().mkpath(mirror));
    // Kept in a variable because the loop below uses a pointer into its bytes.
    const QByteArray lock = FolderLockFileName().toLatin1();
    // Hard links give each file a second name for the same inode, so the two folder paths differ
    // even when fully resolved and only the files themselves reveal that they are the live ones.
    // The lock file is linked along with the tables, as a second mount would show it too.
    for (const char *file : {"Kasse.DB", "BText.db", lock.constData()})
        ASSERT_EQ(::link(QFile::encodeName(Live(file)).constData(),
                         QFile::encodeName(QDir(mirror).filePath(QString::fromLatin1(file))).constData()),
                  0);
    const auto live = Files(Book.TableDir());
    kbtest::Dialogs().ExpectMessageDlg(Format(SDatenverzeichnis, {mirror}), mtError, {mbOK}, mrOk);
    Backup(mirror);
    EXPECT_TRUE(Files(Book.TableDir()) == live);
    // The three links are still there and no temporary copy joined them. The lock file's name
    // sorts before the tables.
    EXPECT_EQ(Entries(mirror),
              (QStringList{FolderLockFileName(), QStringLiteral("BText.db"), QStringLiteral("Kasse.DB")}));
}

TEST_F(Sicherung, RoundTripGivesBackRowsAndCounters)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    const QString saved = Snapshot();
    ChangeLiveTables();
    // Guards the test itself: if the changes had no effect, the comparison after the restore would
    // hold even when nothing was restored.
    ASSERT_NE(Snapshot(), saved);

    ExpectRestoreQuestion();
    kbtest::Dialogs().ExpectMessageDlg(SEinlesenErfolgreich, mtInformation, {mbOK}, mrOk);
    EXPECT_EQ(Restore(dir), mrOk);

    EXPECT_EQ(Snapshot(), saved);
    ExpectWindowOnLatestMonth("Januar", "2002", 4);
    // The program is running again by now and may keep logs and its lock in the folder, hence the
    // filtered list; a leftover of the restore would still appear.
    EXPECT_EQ(TableFiles(Book.TableDir()), (QStringList{"BText.db", "Kasse.DB"}));
    // The data-change handler is attached again: moving in the journal shows the booking's text.
    Module->dsKasse->First();
    // The step from the first to the second booking is the data change that has to reach the
    // window. Without the handler the text box would keep its former content.
    Module->dsKasse->Next();
    EXPECT_EQ(Window->lcbBuText->Text(), QStringLiteral("Porto"));
    kbtest::SaveScreenshot(Window, QStringLiteral("restored_main_window"));
}

TEST_F(Sicherung, TheRestoreRecalculatesTheBalancesAlthoughTheWindowWasActivatedBefore)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    const QString saved = Snapshot();
    // The balances are zeroed in the backup itself, so the saved values can return only by being
    // calculated anew, not by being copied.
    ExecuteOnTableFile(dir, QStringLiteral("Kasse.DB"), {QStringLiteral("UPDATE Kasse SET KS_Bestand = 0")});
    // States the precondition: the activation has already happened, so the restore cannot count on
    // a first one to trigger the recalculation.
    ASSERT_TRUE(Window->Activated());

    ExpectRestoreQuestion();
    kbtest::Dialogs().ExpectMessageDlg(SEinlesenErfolgreich, mtInformation, {mbOK}, mrOk);
    EXPECT_EQ(Restore(dir), mrOk);

    EXPECT_EQ(Snapshot(), saved);
    EXPECT_EQ(Window->lblBestand->Caption(), Format(QStringLiteral("%m"), {Currency(523.956)}));
}

TEST_F(Sicherung, AFailedRestoreLeavesTheLiveTablesByteIdentical)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    ChangeLiveTables();
    // What the program wrote is in the tables' logs: the files and their logs together are the live tables.
    const auto live = Files(Book.TableDir());
    const QString rows = Snapshot();
    // A case spoils the backup folder through prepare or the file operations through fault. The
    // unused one is an empty function, which is tested before prepare is called and which, as a
    // fault hook, injects nothing.
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> prepare; // the backup folder
        std::function<int(TFileOperation, const QString &)> fault;
        const char *reason;
    };
    const QString tableDir = Book.TableDir();
    // The first two cases fail on what the backup contains, the other two while copying into the
    // live folder. The replaced files also change the case of their names, and the message must
    // name them as they are found, such as „kasse.db“. In the third case the copy of Kasse has
    // already succeeded when BText fails.
    const Case cases[] = {
        {"a garbage kasse.db",
         [](const QString &d) {
             QFile::remove(d + "/Kasse.DB");
             QFile f(d + "/kasse.db");
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, 'k'));
         },
         nullptr, "„kasse.db“ kann nicht"},
        {"a table file of another schema",
         [](const QString &d) {
             QFile::remove(d + "/Kasse.DB");
             QFile::copy(d + "/BText.db", d + "/KASSE.db");
         },
         nullptr, "„KASSE.db“ enthält keine Tabelle „Kasse“"},
        {"the second copy fails", nullptr,
         [&](TFileOperation op, const QString &path) {
             return op == TFileOperation::Write && path.startsWith(tableDir) && path.contains("BText") ? EIO : 0;
         },
         "„BText.db“ kann nicht kopiert werden"},
        {"the disk is full", nullptr,
         [&](TFileOperation op, const QString &path) {
             return op == TFileOperation::Write && path.startsWith(tableDir) ? ENOSPC : 0;
         },
         "der Datenträger ist voll"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy of the good backup for each case, so the damage done by one prepare does
        // not reach the next.
        QTemporaryDir backup;
        CopyBackup(dir, backup.path());
        if (c.prepare)
            c.prepare(backup.path());
        // Installed after the backup was copied and spoilt, so the preparation itself runs without
        // faults.
        InstallFileFaults(c.fault);
        ExpectRestoreQuestion();
        EXPECT_EQ(Restore(backup.path()), mrNone);
        InstallFileFaults({});
        const QString shown = TakeErrorMessage();
        EXPECT_TRUE(shown.startsWith(SEinlesenFehlgeschlagen)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << shown.toStdString();
        const auto now = Files(Book.TableDir());
        // Checks that each file now present existed before with the same bytes, and names the one
        // that did not. A file that vanished would slip through this loop; the size comparison
        // after it catches that.
        for (const auto &[name, bytes] : now)
            EXPECT_TRUE(live.count(name) && live.at(name) == bytes) << name.toStdString() << " changed or left";
        EXPECT_EQ(now.size(), live.size());
        // Equal bytes do not show that the program reopened its tables, so the rows are also read
        // through its connection.
        EXPECT_EQ(Snapshot(), rows);
        ExpectWindowOnLatestMonth("Mai", "2003", 1);
    }
}

TEST_F(Sicherung, AStaleLogBesideTheLiveFileIsNeverReplayedOntoTheRestore)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    const QString saved = Snapshot();
    ChangeLiveTables();
    // A log of the old file, as a crashed program leaves one, lies beside the live file when the copies go in.
    const QString oldFile = QDir(Book.AppDir()).filePath(QStringLiteral("alt.db"));
    // Used for its timing, not for a failure: it returns 0 throughout and acts when the copy is
    // about to be renamed over the live Kasse.DB. The check for the old file makes it act once.
    InstallFileFaults([&](TFileOperation op, const QString &path) {
        if (op == TFileOperation::Rename && path == Live("Kasse.DB") && !QFile::exists(oldFile)) {
            QFile::copy(path, oldFile);
            TSqlConnection other(oldFile);
            // Without automatic checkpoints the update below stays in the log and is not moved
            // into the table file.
            other.Exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            other.Exec(QStringLiteral("UPDATE Kasse SET KS_Buchungstext = 'Alt'"));
            // Copied while the second connection is still open, since SQLite empties and removes
            // the log when the last connection closes. Placed beside Kasse.DB under the matching
            // name, it would be replayed on the next opening and turn every booking text into
            // 'Alt'.
            QFile::copy(oldFile + QStringLiteral("-wal"), path + QStringLiteral("-wal"));
        }
        return 0;
    });
    ExpectRestoreQuestion();
    kbtest::Dialogs().ExpectMessageDlg(SEinlesenErfolgreich, mtInformation, {mbOK}, mrOk);
    EXPECT_EQ(Restore(dir), mrOk);
    InstallFileFaults({});

    // Proves that the hook ran. Otherwise the test would pass without a stale log ever having been
    // there.
    ASSERT_TRUE(QFile::exists(oldFile));
    EXPECT_EQ(Snapshot(), saved);
    ExpectWindowOnLatestMonth("Januar", "2002", 4);
}

TEST_F(Sicherung, ACrashBetweenTheTwoRenamesIsCompletedAtTheNextStart)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    const QString saved = Snapshot();
    ChangeLiveTables();
    // The second rename keeps failing, as if the program had died right after the first.
    InstallFileFaults([&](TFileOperation op, const QString &path) {
        return op == TFileOperation::Rename && path == Live("BText.db") ? EIO : 0;
    });
    ExpectRestoreQuestion();
    EXPECT_EQ(Restore(dir), mrNone);
    const QString shown = TakeErrorMessage();
    EXPECT_TRUE(shown.startsWith(SEinlesenUnterbrochen)) << shown.toStdString();
    EXPECT_FALSE(Module->Database1->Connected()) << "no work on half-replaced tables";

    // Has to come before the start, which carries out the outstanding rename and would fail on it
    // again.
    InstallFileFaults({});
    Stop();
    Start();
    EXPECT_EQ(Snapshot(), saved);
    // Nothing that the interrupted restore left for the next start may remain once it has been
    // completed.
    EXPECT_EQ(TableFiles(Book.TableDir()), (QStringList{"BText.db", "Kasse.DB"}));
    ExpectWindowOnLatestMonth("Januar", "2002", 4);
}

TEST_F(Sicherung, RestoreRefusesAFolderWithoutBothTables)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    // One table alone is not a backup. The refusal, like the one for a missing folder below, comes
    // without the restore question, so none is announced.
    QFile::remove(QDir(dir).filePath("BText.db"));
    kbtest::Dialogs().ExpectMessageDlg(
        QStringLiteral("Das Verzeichnis ") + dir + QStringLiteral("/ enthält keine Sicherung!"), mtError, {mbOK}, mrOk);
    EXPECT_EQ(Restore(dir), mrNone);
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Das Verzeichnis ") + dir + QStringLiteral("x existiert nicht!"),
                                       mtError, {mbOK}, mrOk);
    EXPECT_EQ(Restore(dir + u'x'), mrNone);
}

TEST_F(Sicherung, WhileACopyRunsTheWindowTakesNoCommand)
{
    const QString dir = BackupDir();
    // Built here and not through Backup(), because the hook needs the window while its copy is
    // running.
    auto *window = new TfrmSichern(Window);
    window->edtSicherungsPfad->SetText(dir);
    int copies = 0;
    InstallFileFaults([&](TFileOperation op, const QString &path) {
        // The temporary file of each table is created once per copy, which makes it a countable
        // moment in the middle of the work. Other files with the same ending are left out by the
        // table names.
        if (op == TFileOperation::Create && path.startsWith(dir) && path.endsWith(QStringLiteral(".kbtmp")) &&
            (path.contains(QStringLiteral("Kasse.DB")) || path.contains(QStringLiteral("BText.db")))) {
            ++copies;
            EXPECT_FALSE(window->btnSichern->Enabled());
            EXPECT_FALSE(window->btnAbbruch->Enabled());
            // Enter and Escape arrive while the copy lets window messages through: neither acts.
            Word key = VK_RETURN;
            window->FormKeyDown(window, key, {});
            key = VK_ESCAPE;
            window->FormKeyDown(window, key, {});
            // Calling the handler directly bypasses the disabled button, so the handler itself has
            // to refuse. A second run started from here would create further temporary files or
            // raise dialogs nobody announced.
            window->btnSichernClick(window);
            EXPECT_EQ(window->ModalResult(), mrNone);
        }
        return 0;
    });
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Das Verzeichnis ") + dir +
                                           QStringLiteral(" existiert noch nicht!\r\rSoll das Verzeichnis angelegt "
                                                          "werden?"),
                                       mtConfirmation, {mbYes, mbNo}, mrYes);
    kbtest::Dialogs().ExpectMessageDlg(SSicherungAbgeschlossen, mtInformation, {mbOK}, mrOk);
    window->btnSichernClick(window);
    InstallFileFaults({});
    // One for each table; a nested run would have raised the number.
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(window->btnSichern->Enabled());
    EXPECT_EQ(window->ModalResult(), mrOk);
    window->Free();
}

TEST_F(Sicherung, AFolderThatCannotBeCreatedIsReported)
{
    const QString dir = BackupDir("neu");
    // Every directory creation is refused, whatever the path, so the failure comes after the user
    // has agreed to create the folder.
    InstallFileFaults(
        [&](TFileOperation op, const QString &) { return op == TFileOperation::CreateDirectory ? EACCES : 0; });
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Das Verzeichnis ") + dir +
                                           QStringLiteral(" existiert noch nicht!\r\rSoll das Verzeichnis angelegt "
                                                          "werden?"),
                                       mtConfirmation, {mbYes, mbNo}, mrYes);
    kbtest::Dialogs().ExpectMessageDlg(SVerzeichnisNichtAnlegbar, mtError, {mbOK}, mrOk);
    Backup(dir);
    EXPECT_FALSE(QFile::exists(dir));
    // One level only: a folder below a missing one cannot be created.
    InstallFileFaults({});
    // The hook is gone, so this failure is the program's own: "a" does not exist, and therefore
    // "b" cannot be made in it. The last check shows that "a" was not created on the way either.
    const QString deep = BackupDir("a/b");
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Das Verzeichnis ") + deep +
                                           QStringLiteral(" existiert noch nicht!\r\rSoll das Verzeichnis angelegt "
                                                          "werden?"),
                                       mtConfirmation, {mbYes, mbNo}, mrYes);
    kbtest::Dialogs().ExpectMessageDlg(SVerzeichnisNichtAnlegbar, mtError, {mbOK}, mrOk);
    Backup(deep);
    EXPECT_FALSE(QFile::exists(BackupDir("a")));
}

} // namespace

namespace {

// A backup whose rows hold values the program cannot read would be restored and then stop every start (a
// booking without a date is refused by the journal, and the recalculation with it): it is refused before
// anything is replaced, naming the file, the first bad record and its field.
TEST_F(Sicherung, ABackupWithValuesTheProgramCannotReadIsRefused)
{
    const QString dir = BackupDir();
    BackupInto(dir);
    const auto live = Files(Book.TableDir());
    const QString rows = Snapshot();
    struct Case
    {
        const char *name;
        const char *table; // the backup's file the statements run on
        QStringList statements;
        const char *reason;
    };
    // The messages are compared with their record and field. In the first case records 7 and 3 are
    // both bad and 3 is named, so the order is that of the record numbers, not of the statement.
    // The missing index concerns the table as a whole and names no record. The rate set as 150 is
    // reported as „150.0“.
    const Case cases[] = {
        {"dates that are no dates: the first by its record is named",
         "Kasse.DB",
         {"UPDATE Kasse SET KS_Datum = 'kein Datum' WHERE KS_LfdNr IN (7, 3)"},
         "Die Tabelle „Kasse.DB“, Datensatz 3: Das Feld „KS_Datum“ enthält keinen gültigen Wert („kein Datum“)."},
        {"an amount that is a word",
         "Kasse.DB",
         {"UPDATE Kasse SET KS_Ausgang = 'zehn' WHERE KS_LfdNr = 5"},
         "Die Tabelle „Kasse.DB“, Datensatz 5: Das Feld „KS_Ausgang“ enthält keinen gültigen Wert („zehn“)."},
        {"a currency the program does not book in",
         "Kasse.DB",
         {"UPDATE Kasse SET KS_Whrg = 'USD' WHERE KS_LfdNr = 2"},
         "Die Tabelle „Kasse.DB“, Datensatz 2: Das Feld „KS_Whrg“ enthält keinen gültigen Wert („USD“)."},
        {"a booking without its month",
         "Kasse.DB",
         {"UPDATE Kasse SET KS_Monat = NULL WHERE KS_LfdNr = 4"},
         "Die Tabelle „Kasse.DB“, Datensatz 4: Das Feld „KS_Monat“ muss einen Wert haben."},
        {"a backup without the date index",
         "Kasse.DB",
         {"DROP INDEX Ix_Datum"},
         "Der Tabelle „Kasse.DB“ fehlt der Index „Ix_Datum“."},
        {"a booking text's rate beyond 100 per cent",
         "BText.db",
         {"UPDATE BText SET BT_MwSt = 150 WHERE BT_LfdNr = 2"},
         "Die Tabelle „BText.db“, Datensatz 2: Das Feld „BT_MwSt“ enthält keinen gültigen Wert („150.0“)."},
        {"a booking text without text",
         "BText.db",
         {"UPDATE BText SET BT_Text = NULL WHERE BT_LfdNr = 1"},
         "Die Tabelle „BText.db“, Datensatz 1: Das Feld „BT_Text“ muss einen Wert haben."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases start from the same folder and expect just their own defect, so the statements
        // must not leave their damage in it.
        ExpectSpoiltCopyRefused(dir, c.table, c.statements, c.reason);
        EXPECT_EQ(Files(Book.TableDir()), live);
        EXPECT_EQ(Snapshot(), rows);
        // The live tables were not changed in this test, hence the month and the 4 bookings of the
        // original data.
        ExpectWindowOnLatestMonth("Januar", "2002", 4);
    }
}

} // namespace
