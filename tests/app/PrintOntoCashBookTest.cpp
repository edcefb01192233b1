// With the program running on its cash book, a print into any of the book's own files (named as the user might
// name them) is refused and leaves every file of the book as it was, byte for byte.
#include "tests/app/MainWindowFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TestEnvironment.h"

#include "platform/printers/Printers.h"
#include "platform/rtl/FolderLock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace apptest;

namespace {

// Every file under Root with its bytes, but for the logs' shared-memory index, which every reader writes.
std::map<QString, QByteArray> BookBytes(const QString &Root)
{
    return kbtest::TreeBytes(Root, {QStringLiteral("-shm")});
}

class PrintOntoTheCashBook : public MainWindowRun
{
protected:
    void SetUp() override
    {
        TPrinter::SetSystemPrintersIgnored(true);
        FPrevious = SetPrinter(std::make_unique<TPrinter>());
        MainWindowRun::SetUp();
    }
    void TearDown() override
    {
        MainWindowRun::TearDown();
        SetPrinter(std::move(FPrevious));
        TPrinter::SetSystemPrintersIgnored(false);
    }
    std::unique_ptr<TPrinter> FPrevious;
};

TEST_F(PrintOntoTheCashBook, IsRefusedAndLeavesEveryFileOfTheBook)
{
    const QDir tables(Book.TableDir()), program(Book.AppDir());
    ASSERT_TRUE(QFile::exists(tables.filePath(FolderLockFileName()))) << "the running program holds the folder";
    const QString cases[] = {
        tables.filePath(QStringLiteral("Kasse.DB")),
        tables.filePath(QStringLiteral("kasse.db")),
        tables.filePath(QStringLiteral("Kasse.DB-wal")),
        tables.filePath(QStringLiteral("BText.db")),
        tables.filePath(QStringLiteral("btext.db-journal")),
        tables.filePath(FolderLockFileName()),
        program.filePath(QStringLiteral("Tresoria.ini")),
        program.filePath(QStringLiteral("TRESORIA.INI")),
        tables.filePath(QStringLiteral("../")) + QDir(Book.TableDir()).dirName() + QStringLiteral("/Kasse.DB"),
    };
    const auto before = BookBytes(Book.AppDir());
    ASSERT_FALSE(before.empty());
    for (const QString &target : cases) {
        SCOPED_TRACE(target.toStdString());
        TPrinter *printer = Printer();
        printer->SetOutputFileName(target);
        EXPECT_THROW(printer->BeginDoc(), EFCreateError);
        EXPECT_FALSE(printer->Printing());
        EXPECT_TRUE(BookBytes(Book.AppDir()) == before);
    }
    // The tables are still the program's: a booking month still reads.
    EXPECT_TRUE(Module->Database1->Connected());
}

// A folder the program opened without its lock (the user chose to go on when the lock could not be taken) has no
// lock file to tell its tables: the tables the program has open are its own all the same.
TEST_F(PrintOntoTheCashBook, TheOpenTablesAreTheBooksAlsoWithoutAFolderLock)
{
    const QDir tables(Book.TableDir());
    ASSERT_TRUE(QFile::remove(tables.filePath(FolderLockFileName())));
    const auto before = BookBytes(Book.AppDir());
    for (const char *name : {"Kasse.DB", "kasse.db", "BText.db", "BTEXT.DB-wal"}) {
        SCOPED_TRACE(name);
        TPrinter *printer = Printer();
        printer->SetOutputFileName(tables.filePath(QString::fromLatin1(name)));
        EXPECT_THROW(printer->BeginDoc(), EFCreateError);
        EXPECT_TRUE(BookBytes(Book.AppDir()) == before);
    }
}

} // namespace
