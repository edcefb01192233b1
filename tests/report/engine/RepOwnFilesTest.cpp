// Every file the report library writes for the user (a saved report, each export format) stays off the cash
// book's own files: a report saved or exported onto the live table would replace it, and every booking with it.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OwnFiles.h"
#include "report/engine/RepAsciiExportFilter.h"
#include "report/engine/RepCommaSeparatedFilter.h"
#include "report/engine/RepPageList.h"
#include "report/engine/RepRTFExportFilter.h"
#include "report/engine/RepXLSFilter.h"
#include "tests/report/engine/FilterTestSupport.h"
#include "tests/report/engine/PageFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace repfilters;

// Tries each way of writing on each name that belongs to the cash book. The file is first filled
// with known bytes, and the attempt must raise an error that names the path and leave those bytes
// as they were.
TEST_F(RepFilters, ReportFilesAndExportsRefuseTheCashBooksOwnFiles)
{
    TRepPageList pages;
    pages.SetStream(std::make_unique<TRepStream>(100000));
    pages.AddPage(*reppages::TestPage(2));
    // Completes the report before the writers use it. The same list is saved again in every round
    // and once more at the end.
    pages.Finish();
    struct Writer
    {
        const char *name;
        // Filters are built inside the function, so a refusal counts whether it comes from the
        // constructor or from a later step.
        std::function<void(const QString &)> write;
    };
    const Writer writers[] = {
        {"saved report file", [&](const QString &n) { pages.SaveToFile(n); }},
        {"comma-separated export",
         [](const QString &n) {
             TRepCommaSeparatedFilter filter(n);
             Drive(filter, TwoPages());
         }},
        {"spreadsheet export",
         [](const QString &n) {
             TRepXLSFilter filter(n);
             Drive(filter, TwoPages());
         }},
        {"rich-text export",
         [](const QString &n) {
             TRepRTFExportFilter filter(n);
             Drive(filter, TwoPages());
         }},
        {"text export",
         [](const QString &n) {
             TRepAsciiExportFilter filter(n);
             Drive(filter, TwoPages());
         }},
    };
    struct Target
    {
        const char *name;
        // What is registered and what the user picks differ on purpose: only the table itself is
        // registered, yet its journal and another spelling of its name must be refused too.
        QString registered;
        QString chosen;
    };
    const QString table = Path(QStringLiteral("Kasse.DB"));
    const Target targets[] = {
        {"the live table", table, table},
        {"the table's journal", table, table + QStringLiteral("-journal")},
        {"the table in other letters", table, Path(QStringLiteral("kasse.db"))},
    };
    // The length is explicit because the text contains a zero byte: 15 characters, the zero and 17
    // more make 33.
    const QByteArray before("SQLite format 3\0 und jede Buchung", 33);
    for (const Target &t : targets)
        for (const Writer &w : writers) {
            SCOPED_TRACE(std::string(t.name) + " / " + w.name);
            {
                QFile file(t.chosen);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(before);
            }
            RegisterOwnFile(t.registered);
            try {
                w.write(t.chosen);
                // Records the failure without leaving the test, so the name is still unregistered
                // below.
                ADD_FAILURE() << "written onto the cash book's file";
            } catch (const Exception &e) {
                EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(QFileInfo(t.chosen).absoluteFilePath())))
                    << e.Message().toStdString();
            }
            // The registration outlives this test unless it is taken back, and the save at the end
            // needs the name free.
            UnregisterOwnFile(t.registered);
            QFile file(t.chosen);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before);
            // Closed before the removal, since Windows does not delete a file that is still open.
            file.close();
            EXPECT_TRUE(QFile::remove(t.chosen));
            // Also means that the next round starts in an empty directory.
            EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "nothing left beside it";
        }
    // Once the table is gone from the cash book's files, the same name is written like any other.
    pages.SaveToFile(table);
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The four bytes with which a report file begins: the earlier refusals came from the
    // registration, not from the name or the directory.
    EXPECT_EQ(file.readAll().left(4), QByteArray::fromHex("03003101"));
}
