// The lock file that a cash book leaves in its folder when it ends: a copy of the data folder, or a folder whose
// program has ended, takes a backup or an export like any folder; while another program holds the folder, and in
// this program's own data folder, both are refused with their messages.
#include "tests/app/BackupFixture.h"
#include "tests/platform/rtl/OtherProgramLock.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestEnvironment.h"

#include "app/core/KasseTables.h"
#include "app/reports/Exportieren.h"
#include "app/reports/Sichern.h"

#include "platform/db/TableCopy.h"
#include "platform/rtl/FolderLock.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace apptest;

namespace {

enum class TLockHolder {
    EndedProgram,  // only the lock file its program left
    AnotherProgram // a running program holds the folder
};

class StaleLock : public BackupRestoreRun
{
protected:
    // A copy of the data folder as a user makes one while the program runs: the tables and the lock file, with a
    // booking that only the copy has.
    QString CopyDataFolder(const char *name)
    {
        const QString copy = BackupDir(name);
        EXPECT_TRUE(QDir().mkpath(copy));
        const QByteArray lock = FolderLockFileName().toLatin1();
        for (const char *file : {"Kasse.DB", "BText.db", lock.constData()})
            EXPECT_TRUE(QFile::copy(Live(file), QDir(copy).filePath(QString::fromLatin1(file)))) << file;
        ExecuteOnTableFile(copy, QStringLiteral("Kasse.DB"),
                           {QStringLiteral("INSERT INTO Kasse (KS_Datum, KS_Buchungstext, KS_Eingang, KS_Monat, "
                                           "KS_Jahr) VALUES ('2003-05-05', 'Nur in der Kopie', 5, 5, 2003)")});
        return copy;
    }
    // While the returned holder lives, another program holds Folder; for an ended program there is none.
    static std::unique_ptr<kbtest::TOtherProgramLock> Hold(const QString &folder, TLockHolder holder)
    {
        if (holder != TLockHolder::AnotherProgram)
            return {};
        auto other = std::make_unique<kbtest::TOtherProgramLock>(folder);
        EXPECT_TRUE(other->Held());
        return other;
    }
    static QStringList Entries(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

    // The export window with the name typed in and "Exportieren" pressed; the caller scripts the message.
    void Export(const QString &target)
    {
        auto *window = new TfrmExport(nullptr);
        window->edtExportDateiName->SetText(target);
        window->btnExportierenClick(window->btnExportieren);
        window->Free();
    }
};

TEST_F(StaleLock, ABackupIntoACopiedDataFolderIsRefusedOnlyWhileAnotherProgramHoldsIt)
{
    struct Case
    {
        const char *name;
        const char *folder;
        TLockHolder holder;
        bool accepted;
    };
    const Case cases[] = {
        {"the copy keeps the lock file of the program it was copied from", "Kopie", TLockHolder::EndedProgram, true},
        {"another program runs on the copy", "Fremd", TLockHolder::AnotherProgram, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = CopyDataFolder(c.folder);
        const auto other = Hold(copy, c.holder);
        const QStringList before = Entries(copy);
        const QByteArray copied = kbtest::FileBytes(QDir(copy).filePath(QStringLiteral("Kasse.DB")));
        ASSERT_TRUE(copied.contains("Nur in der Kopie"));
        if (c.accepted) {
            kbtest::Dialogs().ExpectMessageDlg(
                QStringLiteral("Das Verzeichnis ") + copy +
                    QStringLiteral(" existiert bereits!\r\rSoll die Sicherung trotzdem durchgeführt werden?\r\r"
                                   "Hinweis: Eine vorhandene alte Sicherungskopie wird dabei überschrieben!"),
                mtConfirmation, {mbYes, mbNo}, mrYes);
            kbtest::Dialogs().ExpectMessageDlg(SSicherungAbgeschlossen, mtInformation, {mbOK}, mrOk);
        } else {
            kbtest::Dialogs().ExpectMessageDlg(Format(SDatenverzeichnis, {copy}), mtError, {mbOK}, mrOk);
        }
        Backup(copy);
        const QByteArray after = kbtest::FileBytes(QDir(copy).filePath(QStringLiteral("Kasse.DB")));
        if (c.accepted) {
            EXPECT_FALSE(after.contains("Nur in der Kopie")) << "the backup of the live tables replaced the copy's";
            CheckTableFile(QDir(copy).filePath(QStringLiteral("Kasse.DB")), QStringLiteral("Kasse.DB"),
                           QStringLiteral("Kasse"), KasseColumnNames());
        } else {
            EXPECT_EQ(after, copied) << "the other program's table was written";
        }
        EXPECT_EQ(Entries(copy), before);
    }
}

TEST_F(StaleLock, AnExportBesideALockFileIsRefusedOnlyWhileItsLockIsHeld)
{
    struct Case
    {
        const char *name;
        const char *folder; // "Daten" is this program's own data folder
        TLockHolder holder;
        bool accepted;
    };
    const Case cases[] = {
        {"beside the lock file of an ended program", "Kopie", TLockHolder::EndedProgram, true},
        {"beside the lock another program holds", "Fremd", TLockHolder::AnotherProgram, false},
        {"in this program's data folder", "Daten", TLockHolder::EndedProgram, false},
    };
    ASSERT_EQ(Book.TableDir(), BackupDir("Daten"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.folder == QLatin1String("Daten") ? Book.TableDir() : CopyDataFolder(c.folder);
        const auto other = Hold(folder, c.holder);
        const QString target = QDir(folder).filePath(QStringLiteral("Archiv.db"));
        if (c.accepted) {
            kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Der Export wurde erfolgreich durchgeführt!\r") + target,
                                               mtInformation, {mbOK}, mrOk);
        } else {
            kbtest::Dialogs().ExpectMessageDlg(
                QStringLiteral("Die Datei %1 gehört zum Kassenbuch und darf nicht durch einen Export überschrieben "
                               "werden!\rBitte wählen Sie einen anderen Dateinamen.")
                    .arg(target),
                mtError, {mbOK}, mrOk);
        }
        Export(target);
        EXPECT_EQ(QFile::exists(target), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(kbtest::FileBytes(target).startsWith("\rBuchungsTexte\r")) << "the export's own lines";
        }
    }
}

} // namespace
