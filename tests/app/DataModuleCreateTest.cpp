// Creation of the data module from "Tresoria.ini": settings, connection and the check for the bookings table.
#include "tests/app/CashBookFixture.h"

#include "app/core/KasseGlobal.h"
#include "tests/support/TestEnvironment.h"

#include "platform/controls/Forms.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/FolderLock.h"
#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

using namespace apptest;

namespace {

// Creates the data module on table folders in different states and checks what it reports, which
// settings it takes over and whether its database ends up connected. A TCashBook supplies the
// folder and the settings, and the test then damages, renames or locks files in it. Expected
// dialogs are queued before CreateModule, because they appear during creation, and a pending count
// of zero afterwards proves that they were shown. File faults are likewise installed before
// creation and removed right after it. The helper here takes the expected conversion error from
// StrToFloat itself, so the expectation follows that function's wording.
QString ConversionMessage(const QString &text)
{
    try {
        StrToFloat(text);
    } catch (const EConvertError &error) {
        QString message = error.Message();
        // The message is expected on screen with a closing full stop, so one is added where the
        // exception text has none.
        if (!message.endsWith(u'.'))
            message += u'.';
        return message;
    }
    // Text that converts gives an empty result, which the case table reads as no error box.
    return {};
}

// Used both as the application title and as the expected caption of the message boxes, so the two
// cannot drift apart.
const QString kTitle = QStringLiteral("Orvia Kontoria Kassenbuch");

// Start-up names the application before it creates the data module; its exception handler shows the title.
class TApplicationTitle
{
public:
    // The old title is saved before the new one is set. Application is shared by the whole test
    // program, so the destructor has to put it back.
    TApplicationTitle() : FOld(Application->Title()) { Application->SetTitle(kTitle); }
    ~TApplicationTitle() { Application->SetTitle(FOld); }

private:
    QString FOld;
};

TEST(DataModuleCreate, FromTheSettingsFile)
{
    TApplicationTitle title;
    // The state of the table folder before creation. A damaged file and a table without the column
    // are written into a folder without tables, while the missing index is dropped from a complete
    // set.
    enum TTables { tablesMade, tablesMissing, tableFileDamaged, tableLacksColumns, tableLacksIndex };
    struct Case
    {
        const char *name;
        // "%DIR%" has to resolve to the table folder of the case, as the later check of the Path
        // parameter requires.
        QStringList settings; // empty: no settings file
        TTables tables;
        QString shownError; // what the application's exception handler shows, or empty
        bool notFound;      // "Datenbank nicht gefunden!" expected
        float rate;
        bool testmode;
        const char *currency;
    };
    // Two rules are easy to miss here. Without a settings file the database counts as not found
    // although the tables exist. A rate that cannot be read leaves 0 but does not stop the
    // reading: "Betatest=1" after "MwSt=abc" still takes effect.
    const Case cases[] = {
        {"complete settings",
         {"[DBEngine]", "Kasse=%DIR%", "[Kassenbuch]", "MwSt=16,5", "Waehrung=EUR", "Betatest=1"},
         tablesMade,
         {},
         false,
         16.5f,
         true,
         "EUR"},
        {"no settings file", {}, tablesMade, ConversionMessage(QStringLiteral("  ")), true, 0, false, "DM"},
        {"rate that is no number: reported, the rest still read",
         {"[DBEngine]", "Kasse=%DIR%", "[Kassenbuch]", "MwSt=abc", "Betatest=1"},
         tablesMade,
         ConversionMessage(QStringLiteral("abc")),
         false,
         0,
         true,
         "DM"},
        {"bookings table missing",
         {"[DBEngine]", "Kasse=%DIR%", "[Kassenbuch]", "MwSt=7"},
         tablesMissing,
         {},
         true,
         7,
         false,
         "DM"},
        // The engine's error ends the creation: no second message about a missing database.
        {"bookings file that is no table file",
         {"[DBEngine]", "Kasse=%DIR%", "[Kassenbuch]", "MwSt=7"},
         tableFileDamaged,
         QStringLiteral("Die Tabelle „Kasse.DB“ kann nicht geöffnet werden: die Datei ist keine Tabelle oder ist "
                        "beschädigt."),
         false,
         7,
         false,
         "DM"},
        // Found at creation, not when a month opens; the file stays as it was.
        {"bookings table without the month column",
         {"[DBEngine]", "Kasse=%DIR%", "[Kassenbuch]", "MwSt=7"},
         tableLacksColumns,
         QStringLiteral("Der Tabelle „Kasse.DB“ fehlt das Feld „KS_Monat“. Die Tabelle wird nicht geöffnet."),
         false,
         7,
         false,
         "DM"},
        // Found at creation and named with its file, not when a month opens it by that index.
        {"bookings table without its year-and-month index",
         {"[DBEngine]", "Kasse=%DIR%", "[Kassenbuch]", "MwSt=7"},
         tableLacksIndex,
         QStringLiteral("Der Tabelle „Kasse.DB“ fehlt der Index „Ix_JahrMonat“. Die Tabelle wird nicht geöffnet."),
         false,
         7,
         false,
         "DM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case, so a damaged table or changed setting cannot leak into the
        // next one.
        TCashBook book(c.settings, c.tables == tablesMade || c.tables == tableLacksIndex);
        if (c.tables == tableLacksIndex)
            ExecuteOnTableFile(book.TableDir(), QStringLiteral("Kasse.DB"),
                               {QStringLiteral("DROP INDEX Ix_JahrMonat")});
        const QString kassePath = QDir(book.TableDir()).filePath(QStringLiteral("Kasse.DB"));
        if (c.tables == tableFileDamaged) {
            // Opening for writing creates the file. It then exists under the right name, so a mere
            // existence check would pass and only opening it as a table can reveal the damage.
            QFile file(kassePath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        QByteArray kasseBytes;
        if (c.tables == tableLacksColumns) {
            // The table is valid in itself but has no KS_Monat, the one column the expected
            // message names.
            ExecuteOnTableFile(book.TableDir(), QStringLiteral("Kasse.DB"),
                               {QStringLiteral("CREATE TABLE Kasse (KS_LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, "
                                               "KS_Datum DATE NOT NULL, KS_Buchungstext VARCHAR(255), "
                                               "KS_Eingang MONEY REAL, KS_Ausgang MONEY REAL, KS_MwstProz FLOAT, "
                                               "KS_MwstBetrag MONEY REAL, KS_Bestand MONEY REAL, KS_MonFlag BOOLEAN, "
                                               "KS_Jahr SMALLINT, KS_BelegNr INTEGER, KS_BlattNr SMALLINT, "
                                               "KS_Whrg VARCHAR(3), KS_Tag SMALLINT, KS_BlattNrErg VARCHAR(2), "
                                               "KS_DMBestand MONEY REAL, KS_EUBestand MONEY REAL)")});
            QFile file(kassePath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Kept from before creation, to prove later, byte for byte, that the module left the
            // file alone.
            kasseBytes = file.readAll();
        }
        // Set to the opposite of the expected value, so the later check passes only if creation
        // really assigns it, even where false is expected.
        Testmodus = !c.testmode;
        // Filled on purpose, since creation has to clear the currency string.
        FormatSettings.CurrencyString = QStringLiteral("DM");
        if (!c.shownError.isEmpty())
            kbtest::Dialogs().ExpectMessageBox(c.shownError, kTitle, MB_OK | MB_ICONSTOP, IDOK);
        if (c.notFound)
            kbtest::Dialogs().ExpectMessageDlg(SDatenbankNichtGefunden, mtError, {mbOK}, mrOk);
        auto module = book.CreateModule();
        // Complete tables alone are not enough: without a settings file they exist, but the module
        // does not find them.
        const bool usable = c.tables == tablesMade && !c.notFound;
        EXPECT_EQ(module->DatabaseFound(), usable);
        // A creation that fails must not leave a connection open behind it.
        EXPECT_EQ(module->Database1->Connected(), usable);
        // An exact comparison works here because 16.5, 7 and 0 have exact float values.
        EXPECT_EQ(module->MwStSatz, c.rate);
        EXPECT_EQ(Testmodus, c.testmode);
        EXPECT_EQ(module->StdWaehrung(), QString::fromLatin1(c.currency));
        EXPECT_TRUE(FormatSettings.CurrencyString.isEmpty());
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
        if (c.tables == tableLacksColumns) {
            QFile file(kassePath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kasseBytes) << "nothing is written to a table the program cannot use";
        }
        if (usable) {
            EXPECT_EQ(module->Database1->ParamValue(QStringLiteral("Path")), book.TableDir());
            module->dsKasse->Open();
            module->tblBText->Open();
            EXPECT_TRUE(module->dsKasse->IsEmpty());
        }
    }
}

TEST(DataModuleCreate, TableFilesFoundWhateverTheirCase)
{
    // No tables yet: they are made and renamed below, before the module first looks for them.
    TCashBook book(TCashBook::StandardSettings(), false);
    // Created under other spellings than the program uses.
    CreateKasseTables(book.TableDir());
    QDir dir(book.TableDir());
    // On a file system that tells upper from lower case, these names no longer match the ones the
    // program uses. The lookup has to ignore case itself.
    ASSERT_TRUE(dir.rename(QStringLiteral("Kasse.DB"), QStringLiteral("KASSE.db")));
    ASSERT_TRUE(dir.rename(QStringLiteral("BText.db"), QStringLiteral("btext.DB")));
    auto module = book.CreateModule();
    ASSERT_TRUE(module->DatabaseFound());
    module->tblBText->Open();
    // "Öl" is entered before "Bank", yet First must land on "Bank". The table is therefore read in
    // the order of its texts, not of entry.
    module->tblBText->Append();
    module->tblBTextFields.BT_Text->SetAsString(QStringLiteral("Öl"));
    module->tblBText->Post();
    module->tblBText->Append();
    module->tblBTextFields.BT_Text->SetAsString(QStringLiteral("Bank"));
    module->tblBText->Post();
    module->tblBText->First();
    EXPECT_EQ(module->tblBTextFields.BT_Text->AsString(), QStringLiteral("Bank"));
    CreateKasseTables(book.TableDir());
    // The name filters ignore case, so a file created again under its usual spelling would raise
    // the count above two.
    EXPECT_EQ(dir.entryList({QStringLiteral("*.db"), QStringLiteral("*.DB")}, QDir::Files).size(), 2)
        << "set-up on existing files creates no second spelling";
}

} // namespace

namespace {

// One program per table folder: a second start on the same folder ends before it touches a table, naming the
// folder; programs on two folders both run.
TEST(DataModuleCreate, SecondProgramOnTheFolderIsRefused)
{
    // Two books have two separate folders, so the lock on the first must not affect the second.
    TCashBook book;
    TCashBook otherBook;
    // The other program, holding the folder as a running cash book does.
    TFolderLock otherProgram;
    ASSERT_EQ(otherProgram.Acquire(book.TableDir()), TFolderLock::TResult::Locked);

    kbtest::Dialogs().ExpectMessageDlg(
        QStringLiteral("Das Kassenbuch im Verzeichnis %1 ist bereits in einem anderen Programm geöffnet.\r\r"
                       "Es kann nur einmal gestartet werden; dieses Programm wird beendet.")
            .arg(QDir::toNativeSeparators(book.TableDir())),
        mtError, {mbOK}, mrOk);
    {
        // The inner block destroys the refused module before the folder is tried again.
        auto refused = book.CreateModule();
        EXPECT_FALSE(refused->DatabaseFound());
        EXPECT_TRUE(refused->FolderInUse());
        EXPECT_FALSE(refused->Database1->Connected());
    }
    EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);

    {
        auto elsewhere = otherBook.CreateModule();
        EXPECT_TRUE(elsewhere->DatabaseFound()) << "a program on another folder runs";
        EXPECT_FALSE(elsewhere->FolderInUse());
    }

    otherProgram.Release();
    auto module = book.CreateModule();
    EXPECT_TRUE(module->DatabaseFound()) << "the folder is free once the other program has ended";
    TFolderLock thirdProgram;
    // The lock must also conflict between two TFolderLock objects inside one process, otherwise
    // this test could not play the second program.
    EXPECT_EQ(thirdProgram.Acquire(book.TableDir()), TFolderLock::TResult::InUse) << "held while the module lives";
    // Destroying the module is what gives the folder back; the same lock object can then try again
    // after its failed attempt.
    module.reset();
    EXPECT_EQ(thirdProgram.Acquire(book.TableDir()), TFolderLock::TResult::Locked) << "given up with the module";
}

// A folder that takes no lock file (a read-only medium) takes no writes either: the program still shows it.
TEST(DataModuleCreate, FolderWithoutLockFileStillOpens)
{
    TCashBook book;
    // The handler returns an error code to make an operation fail, or 0 to let it through. Only
    // the creation of the lock file is refused, so the tables open as usual.
    InstallFileFaults([](TFileOperation operation, const QString &path) {
        return operation == TFileOperation::Create && path.endsWith(FolderLockFileName()) ? EROFS : 0;
    });
    auto module = book.CreateModule();
    // Removed before the checks, so the fault cannot reach later file work.
    InstallFileFaults({});
    EXPECT_TRUE(module->DatabaseFound());
    EXPECT_FALSE(module->FolderInUse());
    EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
}

} // namespace

namespace {

// A folder that refuses the lock file for any other reason than a read-only medium would let a second program in
// unnoticed: the user is told the folder and the reason and ends (the default) or opens without the guard.
TEST(DataModuleCreate, FolderThatTakesNoLockAsksWhetherToOpenUnguarded)
{
    TApplicationTitle title;
    // The first two causes are simulated by a file fault. The third is a real directory, so there
    // the error comes from the system.
    enum TCause { noInodeLeft, folderNotWritable, directoryInItsPlace };
    struct Case
    {
        const char *name;
        TCause cause;
        // Injected for the simulated causes. For the directory it only builds the expected text,
        // so the real refusal must read as EISDIR.
        int code; // the system's refusal, as the reason shows it
        int answer;
    };
    const Case cases[] = {
        {"no inode left, the user ends", noInodeLeft, ENOSPC, IDNO},
        {"no inode left, the user opens unguarded", noInodeLeft, ENOSPC, IDYES},
        {"a folder the user may not write, the user ends", folderNotWritable, EACCES, IDNO},
        {"a directory named like the lock file, the user ends", directoryInItsPlace, EISDIR, IDNO},
        {"a directory named like the lock file, the user opens unguarded", directoryInItsPlace, EISDIR, IDYES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCashBook book;
        const QString lockFile = QDir(book.TableDir()).filePath(FolderLockFileName());
        if (c.cause == directoryInItsPlace) {
            ASSERT_TRUE(QDir().mkdir(lockFile));
        } else {
            // The lambda holds references to the case and the path. Both outlive the creation
            // below, and the handler is removed within the same pass of the loop.
            InstallFileFaults([&](TFileOperation operation, const QString &path) {
                return operation == TFileOperation::Create && path == lockFile ? c.code : 0;
            });
        }
        // The message must name the folder, the lock file and the system's reason. The second
        // button, No, is the default, so a hasty Enter ends the program instead of opening it
        // unguarded.
        kbtest::Dialogs().ExpectMessageBox(SKassenbuchNichtGesperrt.arg(QDir::toNativeSeparators(book.TableDir()),
                                                                        FolderLockFileName(), FileErrorText(c.code)),
                                           kTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, c.answer);
        auto module = book.CreateModule();
        InstallFileFaults({});
        EXPECT_EQ(kbtest::Dialogs().PendingCount(), 0);
        const bool opened = c.answer == IDYES;
        EXPECT_EQ(module->DatabaseFound(), opened);
        EXPECT_EQ(module->Database1->Connected(), opened) << "no table is touched before the user chose";
        // This reports that the start was given up, not merely that no lock is held: after Yes it
        // is false although the folder remains unguarded.
        EXPECT_EQ(module->FolderNotLocked(), !opened);
        // A failed lock file must not be mistaken for another running program, which has its own
        // message.
        EXPECT_FALSE(module->FolderInUse());
        if (opened) {
            // After Yes the module has to be fully usable, not just connected.
            module->dsKasse->Open();
            EXPECT_TRUE(module->dsKasse->IsEmpty());
        }
    }
}

} // namespace
