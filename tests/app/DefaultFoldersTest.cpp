// Where the PDF, export, backup and restore dialogs propose to write: the user's documents folder of the desktop
// (or the home folder while there is none), the user's last choice kept; never the program's own folder.
#include "tests/app/MainWindowFixture.h"
#include "tests/support/TestEnvironment.h"

#include "app/reports/Einlesen.h"
#include "app/reports/Exportieren.h"
#include "app/reports/Sichern.h"

#include "platform/printers/Printers.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// A desktop whose settings name Documents as the documents folder (XDG_DOCUMENTS_DIR) and whose home is Home,
// both in a temporary folder; the environment as it was afterwards.
class TDesktopFolders
{
public:
    // The old values of the variables are read in the initialiser list, before the body replaces
    // them. The settings file has the usual form of user-dirs.dirs, with the path in quotes, and
    // lies in the folder XDG_CONFIG_HOME now points to.
    TDesktopFolders()
        : FConfigHome(qEnvironmentVariable("XDG_CONFIG_HOME")), FHome(qEnvironmentVariable("HOME")),
          Documents(FRoot.filePath(QStringLiteral("Meine Dokumente"))), Home(FRoot.filePath(QStringLiteral("home")))
    {
        QDir().mkpath(Home);
        QDir().mkpath(FRoot.filePath(QStringLiteral("config")));
        qputenv("XDG_CONFIG_HOME", FRoot.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("HOME", Home.toLocal8Bit());
        QFile dirs(FRoot.filePath(QStringLiteral("config/user-dirs.dirs")));
        dirs.open(QIODevice::WriteOnly);
        dirs.write(QStringLiteral("# written by the desktop\nXDG_DOCUMENTS_DIR=\"%1\"\n").arg(Documents).toUtf8());
        CreateDocuments();
    }
    ~TDesktopFolders()
    {
        qputenv("XDG_CONFIG_HOME", FConfigHome.toLocal8Bit());
        qputenv("HOME", FHome.toLocal8Bit());
    }
    void CreateDocuments() const { QDir().mkpath(Documents); }
    void RemoveDocuments() const { QDir(Documents).removeRecursively(); }

private:
    // Declared first, so the folder exists when the paths below are built from it and is removed
    // only after the other members are gone.
    QTemporaryDir FRoot;
    QString FConfigHome, FHome;

public:
    const QString Documents, Home;
};

// The settings name the documents folder in both rows; only its existence on disk changes, so the
// fallback must come from looking at the disk.
TEST(DocumentsDirectory, TheDesktopsDocumentsFolderElseHome)
{
    TDesktopFolders desktop;
    struct Case
    {
        const char *name;
        bool documentsExist;
        QString expected;
    };
    const Case cases[] = {
        {"the folder the desktop names", true, desktop.Documents},
        {"the home folder while the documents folder does not exist", false, desktop.Home},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.documentsExist)
            desktop.CreateDocuments();
        else
            desktop.RemoveDocuments();
        EXPECT_EQ(DocumentsDirectory(), c.expected);
    }
}

// Desktop is a member, so the environment is already replaced when SetUp opens the cash book. The
// helpers create a window, read the name its constructor put into the edit and free it again; the
// history must therefore be set before they are called.
class DefaultFolders : public MainWindowRun
{
protected:
    void SetUp() override
    {
        MainWindowRun::SetUp();
        // A backup folder is named after its day, for example 01022003 for 1 February 2003.
        Today = FormatDateTime(QStringLiteral("ddmmyyyy"), Date());
    }
    void SetHistory(const char *key, const QString &value)
    {
        TIniFile(QDir(Book.AppDir()).filePath(QStringLiteral("Tresoria.ini")))
            .WriteString(QStringLiteral("Historie"), QString::fromLatin1(key), value);
    }
    QString ProposedBackup()
    {
        auto *window = new TfrmSichern(Window);
        const QString text = window->edtSicherungsPfad->Text();
        window->Free();
        return text;
    }
    QString ProposedRestore()
    {
        auto *window = new TfrmSicherungEinlesen(Window);
        const QString text = window->edtSicherungsPfad->Text();
        window->Free();
        return text;
    }
    QString ProposedExport()
    {
        auto *window = new TfrmExport(Window);
        const QString text = window->edtExportDateiName->Text();
        window->Free();
        return text;
    }

    TDesktopFolders Desktop;
    QString Today;
};

TEST_F(DefaultFolders, BackupIsProposedInTheDocumentsOrBesideTheLastBackup)
{
    QTemporaryDir stick;
    struct Case
    {
        const char *name;
        QString history; // Historie/Backup
        QString expected;
    };
    // Only the parent of the last backup counts: 01022003 is not created, and still today's folder
    // is proposed next to it because its parent exists. Where the parent is missing, as with
    // "weg", the documents folder is used.
    const Case cases[] = {
        {"no backup yet: the documents", QString(), Desktop.Documents + u'/' + Today},
        {"beside the last backup", stick.filePath(QStringLiteral("01022003/")), stick.path() + u'/' + Today},
        {"a last backup in a folder that is gone: the documents", stick.filePath(QStringLiteral("weg/01022003/")),
         Desktop.Documents + u'/' + Today},
        {"a last backup beside the program is no choice of the user's",
         QDir(Book.AppDir()).filePath(QStringLiteral("01022003/")), Desktop.Documents + u'/' + Today},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetHistory("Backup", c.history);
        EXPECT_EQ(ProposedBackup(), c.expected);
    }
}

TEST_F(DefaultFolders, RestoreAndExportProposeTheDocumentsUntilTheUserChose)
{
    // Checked before any history is written, so these are the defaults.
    EXPECT_EQ(ProposedRestore(), Desktop.Documents);
    EXPECT_EQ(ProposedExport(), Desktop.Documents + QStringLiteral("/Tresoria.csv"));

    QTemporaryDir chosen;
    SetHistory("Backup", chosen.filePath(QStringLiteral("13122026/")));
    SetHistory("Export", chosen.filePath(QStringLiteral("kasse.csv")));
    // The restore proposes the last backup itself, not a folder beside it, and drops the trailing
    // slash.
    EXPECT_EQ(ProposedRestore(), chosen.filePath(QStringLiteral("13122026")));
    EXPECT_EQ(ProposedExport(), chosen.filePath(QStringLiteral("kasse.csv")));
}

TEST_F(DefaultFolders, ThePdfIsProposedInTheDocumentsThenWhereTheUserSavedLast)
{
    // No printer is installed: printing writes a PDF, and the dialog asks where.
    TPrinter::SetSystemPrintersIgnored(true);
    QTemporaryDir chosen;
    QStringList startedIn;
    for (const QString &file :
         {chosen.filePath(QStringLiteral("erster.pdf")), chosen.filePath(QStringLiteral("zweiter.pdf"))}) {
        // The save dialog is answered in advance with this file; its request is recorded, so the
        // folder it started in can be read afterwards.
        kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, true, file, 0, {}});
        // Each round uses a new printer object, so the folder remembered from the first round
        // cannot live in the printer.
        TPrinter printer;
        printer.SetTitle(QStringLiteral("Kassenbuch"));
        printer.BeginDoc();
        printer.EndDoc();
        startedIn << kbtest::FileDialogs().Requests().back().Request.InitialDir;
        EXPECT_TRUE(QFile::exists(file));
    }
    // The setting is static and would otherwise carry over into the tests that follow.
    TPrinter::SetSystemPrintersIgnored(false);
    // The first dialog starts in the documents folder, the second where the first file was saved.
    EXPECT_EQ(startedIn, (QStringList{Desktop.Documents, chosen.path()}));
}

} // namespace
