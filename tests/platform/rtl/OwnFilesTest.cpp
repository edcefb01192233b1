// The guard of the cash book's own files: every spelling of a path that writes onto a table, its logs, the settings
// or a folder lock is refused, and so is a table of a folder whose lock a running program holds; a neighbour with a
// similar name is not, nor a table beside a lock file that an ended program left.
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderLock.h"

#include "tests/platform/rtl/OtherProgramLock.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {

// Daten/ holds the tables, the program folder the settings; links point into Daten/ in several ways.
class OwnFilesGuard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT leaves SetUp at once, so nothing is created or registered unless the temporary
        // folder exists.
        ASSERT_TRUE(FRoot.isValid());
        QDir root(FRoot.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("Daten/Unter")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("Anders")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("Fremd")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("Kopie")));
        // Fremd/ is the table folder of another running cash book: that program holds the folder's lock, none of
        // its files is registered here. Kopie/ is a copy of a data folder, with the lock file its program left.
        for (const char *name : {"Daten/Kasse.DB", "Daten/BText.db", "Tresoria.ini", "Anders/Kasse.DB",
                                 "Fremd/.Ordnersperre.kblock", "Kopie/Kasse.DB", "Kopie/.Ordnersperre.kblock"}) {
            QFile file(Path(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("Inhalt");
        }
        // The lock file was written in the loop above, and the child opens that same file to lock
        // it. Its hold has to be certain before a test runs, because the Fremd/ rows are own files
        // for this lock alone.
        FOther = std::make_unique<kbtest::TOtherProgramLock>(Path(QStringLiteral("Fremd")));
        ASSERT_TRUE(FOther->Held());
        Link(QStringLiteral("Daten"), QStringLiteral("Verweis"));
        // The link goes one level deeper than its own place. The system reads "TiefVerweis/.." as
        // Daten/, while shortening the path as text would end in the root folder, where no table
        // lies.
        Link(QStringLiteral("Daten/Unter"), QStringLiteral("TiefVerweis"));
        Link(Path(QStringLiteral("Daten/Kasse.DB")), QStringLiteral("Zeiger.pdf"));
        // The target does not exist and is spelled in another case than the registered table.
        // Writing to Offen.pdf would create the log, so the link has to be followed although there
        // is nothing at its end.
        Link(QStringLiteral("Daten/kasse.db-wal"), QStringLiteral("Offen.pdf"));
        // QFile::link makes symbolic links, so the hard link needs the system call. Harte.pdf has
        // no target to follow: it is a second name of the same file, and its path says nothing of
        // the table.
        ASSERT_EQ(::link(QFile::encodeName(Path(QStringLiteral("Daten/Kasse.DB"))).constData(),
                         QFile::encodeName(Path(QStringLiteral("Harte.pdf"))).constData()),
                  0);
        for (const QString &own : Owned())
            RegisterOwnFile(own);
    }
    void TearDown() override
    {
        // The installed faults outlast the fixture. Clearing them here covers a test that ends
        // before its own reset, so that the next test tries real locks again.
        InstallLockProbeFaults({});
        for (const QString &own : Owned())
            UnregisterOwnFile(own);
    }
    QString Path(const QString &relative) const { return QDir(FRoot.path()).filePath(relative); }
    // SetUp and TearDown both walk this list, which keeps each registration paired with one
    // removal. Anders/Kasse.DB is left out on purpose of the tests: it must count as a stranger's
    // file despite its name.
    QStringList Owned() const
    {
        return {Path(QStringLiteral("Daten/Kasse.DB")), Path(QStringLiteral("Daten/BText.db")),
                Path(QStringLiteral("Tresoria.ini"))};
    }
    // The name is placed under the root, but the target is stored as given. A relative target such
    // as "Daten" is therefore read from the folder the link lies in, which is the root.
    void Link(const QString &target, const QString &name)
    {
        ASSERT_TRUE(QFile::link(target, Path(name))) << name.toStdString();
    }

    QTemporaryDir FRoot;
    // Declared after FRoot and so destroyed before it: the child lets go of its lock and is waited
    // for while the folder still exists.
    std::unique_ptr<kbtest::TOtherProgramLock> FOther;
};

TEST_F(OwnFilesGuard, EverySpellingOfAnOwnFileIsOwn)
{
    struct Case
    {
        const char *name;
        const char *path;
        const char *which;
    };
    const Case cases[] = {
        {"the table itself", "Daten/Kasse.DB", "Daten/Kasse.DB"},
        {"other case, not on disk: the next start would open it", "Daten/kasse.db", "Daten/Kasse.DB"},
        {"write-ahead log", "Daten/Kasse.DB-wal", "Daten/Kasse.DB-wal"},
        {"journal of the second table", "Daten/BText.db-journal", "Daten/BText.db-journal"},
        {"shared memory, other case", "Daten/KASSE.DB-SHM", "Daten/Kasse.DB-shm"},
        {"dot and dot-dot", "Daten/./Unter/../Kasse.DB", "Daten/Kasse.DB"},
        {"through a linked folder", "Verweis/BText.db", "Daten/BText.db"},
        {"dot-dot after a linked folder goes where the system goes", "TiefVerweis/../Kasse.DB", "Daten/Kasse.DB"},
        {"a link to the table", "Zeiger.pdf", "Daten/Kasse.DB"},
        {"a dangling link onto a log not yet there", "Offen.pdf", "Daten/Kasse.DB-wal"},
        {"a hard link of the table", "Harte.pdf", "Daten/Kasse.DB"},
        {"the settings file", "Tresoria.ini", "Tresoria.ini"},
        {"a folder lock of any folder", "Anders/.Ordnersperre.kblock", "Anders/.Ordnersperre.kblock"},
        {"a table of a folder another program holds", "Fremd/Kasse.DB", "Fremd/Kasse.DB"},
        {"any table's log in a folder another program holds", "Fremd/notiz.DB-wal", "Fremd/notiz.DB-wal"},
    };
    // SetUp writes the lock files under this literal name. Should FolderLockFileName answer
    // another one, the rows about locked folders would test ordinary files, so the test stops here
    // first.
    ASSERT_EQ(FolderLockFileName(), QStringLiteral(".Ordnersperre.kblock"));
    for (const Case &c : cases) {
        QString which;
        EXPECT_TRUE(IsOwnFile(Path(QString::fromLatin1(c.path)), &which)) << c.name;
        // Compares the file name without its folder. The name reported is the registered spelling
        // with the ending in lower case: "Daten/KASSE.DB-SHM" is reported as "Kasse.DB-shm", and
        // Zeiger.pdf as the table it leads to.
        EXPECT_EQ(QFileInfo(which).fileName(), QFileInfo(QString::fromLatin1(c.which)).fileName()) << c.name;
    }
}

TEST_F(OwnFilesGuard, NeighboursAreNotOwn)
{
    struct Case
    {
        const char *name;
        const char *path;
    };
    // Registered files count by their place and not by their name alone, so Anders/Kasse.DB and
    // Daten/Tresoria.ini are free. In a held folder the ending decides, but it needs a name in
    // front of it: ".db" by itself is no table.
    const Case cases[] = {
        {"another extension", "Daten/Kasse.pdf"},
        {"a longer name", "Daten/Kasse.DB.bak"},
        {"not a companion", "Daten/Kasse.DB-walx"},
        {"the same name in another folder", "Anders/Kasse.DB"},
        {"the folder itself", "Daten"},
        {"settings name in the data folder", "Daten/Tresoria.ini"},
        {"no table in a locked folder", "Fremd/Bericht.pdf"},
        {"only an extension in a locked folder", "Fremd/.db"},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(IsOwnFile(Path(QString::fromLatin1(c.path)))) << c.name;
    EXPECT_FALSE(IsOwnFile(QString()));
}

// The lock file outlives its program: whether Kopie/ is a cash book's folder is told by who holds its lock now,
// and a lock that cannot be tried is taken as held.
TEST_F(OwnFilesGuard, ALockFileMakesAFolderTheBooksOnlyWhileItsLockIsHeld)
{
    enum class THolder { None, AnotherProgram, AnEndedProgram, ThisProgram, CannotBeTried };
    struct Case
    {
        const char *name;
        THolder holder;
        bool own;
    };
    const Case cases[] = {
        {"the lock file of the copied folder's program", THolder::None, false},
        {"another program holds the folder", THolder::AnotherProgram, true},
        {"the other program has ended since", THolder::AnEndedProgram, false},
        {"this program holds the folder", THolder::ThisProgram, true},
        {"the lock cannot be tried", THolder::CannotBeTried, true},
    };
    const QString folder = Path(QStringLiteral("Kopie"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both holders are declared outside the switch so that a lock taken in one of its cases
        // still stands while the checks below run.
        TFolderLock here;
        std::unique_ptr<kbtest::TOtherProgramLock> other;
        switch (c.holder) {
        case THolder::None:
            break;
        case THolder::AnotherProgram:
        case THolder::AnEndedProgram:
            other = std::make_unique<kbtest::TOtherProgramLock>(folder);
            ASSERT_TRUE(other->Held());
            // Release returns after the child has been waited for, so the lock is surely gone
            // before the first check. The lock file is still there, which is what this row is
            // about.
            if (c.holder == THolder::AnEndedProgram)
                other->Release();
            break;
        case THolder::ThisProgram:
            ASSERT_EQ(here.Acquire(folder), TFolderLock::TResult::Locked);
            break;
        case THolder::CannotBeTried:
            // Nobody takes the lock in this row, just as in the first one. The different answer
            // comes from the error alone, which the fault returns for whatever path is tried.
            InstallLockProbeFaults([](const QString &) { return ENOLCK; });
            break;
        }
        // A table on disk, a table not yet there and a table's log. None of them is registered, so
        // the answer can come from nothing but the folder's lock.
        for (const char *name : {"Kopie/Kasse.DB", "Kopie/archiv.DB", "Kopie/Kasse.DB-journal"}) {
            const QString path = Path(QString::fromLatin1(name));
            const QString shown = QDir::toNativeSeparators(path);
            EXPECT_EQ(IsOwnFile(path), c.own) << name;
            // RefuseOwnFile has to agree with IsOwnFile in each row. MessageOf gives "<no
            // exception>" where nothing was thrown, so one comparison covers both outcomes.
            EXPECT_EQ(kbtest::MessageOf<EFCreateError>([&] { RefuseOwnFile(path); }),
                      c.own ? QStringLiteral("Die Datei %1 gehört zum Kassenbuch und darf nicht überschrieben "
                                             "werden!\rBitte wählen Sie einen anderen Dateinamen.")
                                  .arg(shown)
                            : QStringLiteral("<no exception>"))
                << name;
        }
        EXPECT_TRUE(IsOwnFile(Path(QStringLiteral("Kopie/.Ordnersperre.kblock")))) << "writing onto it breaks a lock";
        EXPECT_FALSE(IsOwnFile(Path(QStringLiteral("Kopie/Bericht.pdf"))));
        InstallLockProbeFaults({});
        // The checks above have tried a lock that this program itself holds. Trying must not
        // release it, and a second lock object shows that: it is still turned away.
        if (c.holder == THolder::ThisProgram) {
            TFolderLock second;
            EXPECT_EQ(second.Acquire(folder), TFolderLock::TResult::InUse) << "the guard gave this program's lock up";
        }
    }
}

TEST_F(OwnFilesGuard, RelativeNamesAreTakenFromTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path(QStringLiteral("Daten/Unter"))));
    // From Daten/Unter the first name leads to the registered table in another case, the second to
    // a file in Unter/ that nobody registered.
    const bool own = IsOwnFile(QStringLiteral("../kasse.DB"));
    const bool other = IsOwnFile(QStringLiteral("Kasse.DB"));
    // The current folder belongs to the whole process. It is put back before the answers are
    // checked, since the temporary folder goes away with the fixture.
    QDir::setCurrent(before);
    EXPECT_TRUE(own);
    EXPECT_FALSE(other);
}

TEST_F(OwnFilesGuard, RegistrationsAreCounted)
{
    const QString table = Path(QStringLiteral("Daten/Kasse.DB"));
    // SetUp has registered the table once, so the count is now 2, provided that the link and the
    // other case lead to the same entry. The first removal leaves 1 and the table stays own; the
    // second leaves 0, and its logs become free along with it.
    RegisterOwnFile(Path(QStringLiteral("Verweis/kasse.db"))); // the same file by another name
    UnregisterOwnFile(table);
    EXPECT_TRUE(IsOwnFile(table)) << "still registered once";
    UnregisterOwnFile(table);
    EXPECT_FALSE(IsOwnFile(table));
    EXPECT_FALSE(IsOwnFile(Path(QStringLiteral("Daten/Kasse.DB-wal"))));
    // TearDown removes each file of Owned() once, so the count has to be back at 1.
    RegisterOwnFile(table); // for TearDown
}

TEST_F(OwnFilesGuard, RefusalNamesTheFileInGerman)
{
    const QString table = QDir::toNativeSeparators(Path(QStringLiteral("Daten/Kasse.DB")));
    EXPECT_EQ(kbtest::MessageOf<EFCreateError>([&] { RefuseOwnFile(Path(QStringLiteral("Daten/Kasse.DB"))); }),
              QStringLiteral("Die Datei %1 gehört zum Kassenbuch und darf nicht überschrieben werden!\r"
                             "Bitte wählen Sie einen anderen Dateinamen.")
                  .arg(table));
    const QString link = QDir::toNativeSeparators(Path(QStringLiteral("Zeiger.pdf")));
    // A path that leads to the table under another name gets the longer message, with the name as
    // given first and the table second, so that the user sees why a harmless-looking name is
    // refused. Passing both to one arg call fills them in a single pass, and a "%" followed by a
    // digit in a path is not replaced again.
    EXPECT_EQ(kbtest::MessageOf<EFCreateError>([&] { RefuseOwnFile(Path(QStringLiteral("Zeiger.pdf"))); }),
              QStringLiteral("Die Datei %1 ist die Datei %2 des Kassenbuchs und darf nicht überschrieben werden!\r"
                             "Bitte wählen Sie einen anderen Dateinamen.")
                  .arg(link, table));
    EXPECT_NO_THROW(RefuseOwnFile(Path(QStringLiteral("Daten/Kasse.pdf"))));
}

} // namespace
