// Backup and restore as the user drives them through their windows, with the main window open, and the rows of the
// tables read back to compare them before and after.
#pragma once

#include "tests/app/MainWindowFixture.h"
#include "tests/support/TestEnvironment.h"

#include "app/reports/Einlesen.h"
#include "app/reports/Sichern.h"
#include "platform/db/SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace apptest {

// Every row the statement reads, its values joined by "|", the rows by line ends.
inline QString SqlRows(TSqlConnection &connection, const QString &sql)
{
    QStringList rows;
    auto statement = connection.Prepare(sql);
    while (statement->Step()) {
        QStringList values;
        for (int i = 0; i < statement->ColumnCount(); ++i)
            values << statement->ColumnValue(i).toString();
        rows << values.join(u'|');
    }
    return rows.join(u'\n');
}

// The last message of a step whose reason carries the engine's own text, so that the script cannot know it word
// for word: it must be the one dialog the script did not expect, and an error.
inline QString TakeErrorMessage()
{
    const QStringList failures = kbtest::Dialogs().TakeFailures();
    EXPECT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
    if (kbtest::Dialogs().Shown().empty())
        return {};
    EXPECT_EQ(kbtest::Dialogs().Shown().back().Type, mtError);
    return kbtest::Dialogs().Shown().back().Text;
}

class BackupRestoreRun : public MainWindowRun
{
protected:
    // A folder beside the program's settings.
    QString BackupDir(const char *name = "Sicherung") const
    {
        return QDir(Book.AppDir()).filePath(QString::fromLatin1(name));
    }
    QString Live(const char *table) const { return QDir(Book.TableDir()).filePath(QString::fromLatin1(table)); }

    // The backup window as the user fills it; the dialogs are scripted by the caller.
    void Backup(const QString &dir)
    {
        auto *window = new TfrmSichern(Window);
        window->edtSicherungsPfad->SetText(dir);
        window->btnSichernClick(window);
        BackupEditText = window->edtSicherungsPfad->Text();
        window->Free();
    }
    // A backup into a folder not there yet: the user lets it be made.
    void BackupInto(const QString &dir)
    {
        kbtest::Dialogs().ExpectMessageDlg(
            QStringLiteral("Das Verzeichnis ") + dir +
                QStringLiteral(" existiert noch nicht!\r\rSoll das Verzeichnis angelegt werden?"),
            mtConfirmation, {mbYes, mbNo}, mrYes);
        kbtest::Dialogs().ExpectMessageDlg(SSicherungAbgeschlossen, mtInformation, {mbOK}, mrOk);
        Backup(dir);
    }
    // The restore window; returns its modal result.
    int Restore(const QString &dir)
    {
        auto *window = new TfrmSicherungEinlesen(Window);
        window->edtSicherungsPfad->SetText(dir);
        window->btnEinlesenClick(window);
        const int result = window->ModalResult();
        window->Free();
        return result;
    }
    void ExpectRestoreQuestion()
    {
        kbtest::Dialogs().ExpectMessageDlg(SEinlesenWarnung, mtWarning, {mbYes, mbNo}, mrYes);
    }
    // A restore the user confirms and the program reports as done, with no other dialog.
    void ExpectRestored(const QString &dir)
    {
        ExpectRestoreQuestion();
        kbtest::Dialogs().ExpectMessageDlg(SEinlesenErfolgreich, mtInformation, {mbOK}, mrOk);
        EXPECT_EQ(Restore(dir), mrOk);
        EXPECT_EQ(kbtest::Dialogs().TakeFailures(), QStringList());
    }
    // The two tables of the backup in From copied to To, to be spoilt there while From stays as it was.
    static void CopyBackup(const QString &from, const QString &to)
    {
        for (const char *table : {"Kasse.DB", "BText.db"})
            QFile::copy(QDir(from).filePath(table), QDir(to).filePath(table));
    }
    // A copy of the backup in From with the statements run on one of its tables: its restore is refused, and the one
    // error shown, which the script cannot know word for word, names the reason.
    void ExpectSpoiltCopyRefused(const QString &from, const char *table, const QStringList &statements,
                                 const char *reason)
    {
        QTemporaryDir backup;
        CopyBackup(from, backup.path());
        ExecuteOnTableFile(backup.path(), QString::fromLatin1(table), statements);
        ExpectRestoreQuestion();
        EXPECT_EQ(Restore(backup.path()), mrNone);
        const QString shown = TakeErrorMessage();
        EXPECT_TRUE(shown.startsWith(SEinlesenFehlgeschlagen)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(reason))) << shown.toStdString();
    }

    // The folder the backup window showed when it closed.
    QString BackupEditText;
};

} // namespace apptest
