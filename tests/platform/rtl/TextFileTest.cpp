// The Windows code page and the file that replaces its target only when it was written whole.
#include "tests/support/TestEnvironment.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

namespace {

// One text and the exact bytes it must become. Texts with characters outside the code page stand
// here too, so the bytes need not decode to the same text.
struct CodePageCase
{
    const char *name;
    QString text;
    QByteArray bytes;
};

// A character without a byte of its own becomes one question mark, so the text keeps its length in
// characters. The emoji takes two UTF-16 units in a QString but must still give a single "?".
TEST(Windows1252, EncodesEachCharacterToOneByte)
{
    // The bytes for "Łódź" are written as two literals because a hex escape takes in all hex
    // digits that follow: "\xF3d" would be read as one escape. U+0080 becomes "?" because byte
    // 0x80 belongs to the euro sign, while byte 0x81 has no character in the code page and carries
    // U+0081.
    const CodePageCase cases[] = {
        {"ASCII stays", QStringLiteral("Miete;12"), QByteArray("Miete;12")},
        {"umlauts and sharp s are Latin-1", QStringLiteral("äöüÄÖÜß"), QByteArray("\xE4\xF6\xFC\xC4\xD6\xDC\xDF")},
        {"euro sign", QStringLiteral("5 €"), QByteArray("5 \x80")},
        {"quotes, dashes and the ellipsis of the high range", QStringLiteral("„x“–…"), QByteArray("\x84x\x93\x96\x85")},
        {"a character outside the code page", QStringLiteral("Łódź"),
         QByteArray("?\xF3"
                    "d?")},
        {"a character beyond 16 bits is one question mark", QString::fromUcs4(U"a\U0001F600b"), QByteArray("a?b")},
        {"a C1 control the code page redefines", QString(QChar(0x80)), QByteArray("?")},
        {"an undefined byte's own control character", QString(QChar(0x81)), QByteArray("\x81")},
        {"line ends are bytes like any other", QStringLiteral("a\rb"), QByteArray("a\rb")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeWindows1252(c.text), c.bytes);
    }
}

// Undefined bytes decode to the control character of the same number and encode back from it. If
// they became question marks, binary remains in an old file would change on being read and
// written.
TEST(Windows1252, EveryByteDecodesAndEncodesBackToItself)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeWindows1252(all);
    // One byte gives one UTF-16 unit, so the index into the text is the byte value. The two
    // lookups take the first and last byte of the range where the code page leaves Latin-1.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(EncodeWindows1252(text), all);
}

TEST(Windows1252, SettingsWrittenInTheCodePageStillRead)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("alt.ini"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are written raw. Neither 0xFC nor a lone 0x80 is valid UTF-8, so the reader has to
    // take this file for the code page to get "ü" and "€".
    file.write("[Historie]\r\nExport=C:\\Kasse\\B\xFC"
               "ro \x80.csv\r\n");
    file.close();
    EXPECT_EQ(TIniFile(name).ReadString(QStringLiteral("Historie"), QStringLiteral("Export"), QString()),
              QStringLiteral("C:\\Kasse\\Büro €.csv"));
}

// A fresh folder per test, deleted with the fixture, lets the tests compare the whole list of
// files instead of searching for strays.
class AtomicFileTest : public ::testing::Test
{
protected:
    QString Target() const { return Dir.filePath(QStringLiteral("Tresoria.csv")); }
    // Temporary files start with a dot, so without the Hidden flag a leftover would go unnoticed.
    // Subfolders are not listed.
    QStringList Entries() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }
    QByteArray Contents() const
    {
        QFile file(Target());
        // The marker tells a missing target from an empty one, which would both read as no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void WriteOld()
    {
        // The local QFile closes at the end of this function, so the old text is on hand before
        // the atomic file is opened.
        QFile file(Target());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("alt\r");
    }
    QTemporaryDir Dir;
};

// The writes go to a temporary file beside the target, and only Commit renames it over the old
// one. A reader sees the old text or the whole new one, never a part.
TEST_F(AtomicFileTest, ReplacesTheOldFileOnlyOnCommit)
{
    WriteOld();
    TAtomicFile file(Target());
    ASSERT_TRUE(file.Open());
    file.Write("neu\r");
    file.Write("zwei\r");
    EXPECT_EQ(Contents(), QByteArray("alt\r"));
    file.Commit();
    EXPECT_EQ(Contents(), QByteArray("neu\rzwei\r"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Tresoria.csv")});
}

// A fault is injected at each stage in turn. Whatever stage fails, the target must keep its old
// bytes and the temporary file must be gone.
TEST_F(AtomicFileTest, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    struct FaultCase
    {
        const char *name;
        TFileOperation operation;
        // How many matching operations pass before one fails. With 2 the count runs 2, 1, 0, so
        // the third write fails, and at -1 the later ones pass again.
        int skip;
        bool opens;
    };
    const FaultCase cases[] = {
        {"creation", TFileOperation::Create, 0, false},
        {"the first write", TFileOperation::Write, 0, true},
        {"a write midway", TFileOperation::Write, 2, true},
        {"the flush to the disk", TFileOperation::Sync, 0, true},
        {"the rename", TFileOperation::Rename, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteOld();
        // The hook counts down this copy, since the table is constant.
        int skip = c.skip;
        InstallFileFaults([&](TFileOperation operation, const QString &path) {
            // The && chain reaches the countdown only for the wanted operation on this target's
            // files, so other operations do not use it up. The path test matches the temporary
            // file too, because its name contains the target's.
            return operation == c.operation && path.contains(QStringLiteral("Tresoria.csv")) && skip-- == 0 ? ENOSPC
                                                                                                              : 0;
        });
        {
            // The inner block destroys the file object before the folder is inspected, so its
            // cleanup is part of what is checked.
            TAtomicFile file(Target());
            EXPECT_EQ(file.Open(), c.opens);
            if (c.opens) {
                // The writes and the commit share one try because the error may surface in either.
                // Opening is different: it returns false and leaves the reason in ErrorString.
                try {
                    for (int i = 0; i < 4; ++i)
                        file.Write("Zeile\r");
                    file.Commit();
                    ADD_FAILURE() << "no error raised";
                } catch (const EInOutError &e) {
                    EXPECT_TRUE(e.Message().contains(QStringLiteral("der Datenträger ist voll")));
                    // The message must name the file the user knows, not the temporary one.
                    EXPECT_TRUE(e.Message().contains(Target()));
                }
            } else {
                EXPECT_EQ(file.ErrorString(), QStringLiteral("der Datenträger ist voll"));
            }
        }
        // The hook refers to variables of this pass and has to be removed before they go out of
        // scope.
        InstallFileFaults({});
        EXPECT_EQ(Contents(), QByteArray("alt\r"));
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("Tresoria.csv")});
    }
}

// A leftover is deleted only when its name fits completely: a dot, this target's name, a pid, a
// dash, a number and the extension, in the target's own folder. Anything in doubt stays, since
// deleting a live writer's file would break its commit.
TEST_F(AtomicFileTest, WritingATargetRemovesTheLeftoversOfItsKilledWriters)
{
    // A writer killed before its rename leaves its temporary file; the pid in the name tells whether it still
    // runs. No process has the largest pid but one (pids stay far below it); the system's first one always runs.
    const QString dead = QString::number(INT_MAX - 1);
    const QString own = QString::number(QCoreApplication::applicationPid());
    struct Case
    {
        const char *name;
        QString file;
        bool removed;
    };
    // The "bak" case guards against matching by prefix alone: its name also starts with
    // ".Tresoria.csv.". The eleven-digit number does not fit a 32-bit pid, so it must neither be
    // cut down to one nor be taken for a dead process.
    const Case cases[] = {
        {"a dead writer's file", QStringLiteral(".Tresoria.csv.%1-1.kbtmp").arg(dead), true},
        {"another file of the same dead writer", QStringLiteral(".Tresoria.csv.%1-7.kbtmp").arg(dead), true},
        {"a live writer's file", QStringLiteral(".Tresoria.csv.1-1.kbtmp"), false},
        {"this process's own file", QStringLiteral(".Tresoria.csv.%1-999.kbtmp").arg(own), false},
        {"a dead writer's file of another target", QStringLiteral(".Tresoria.csv.bak.%1-1.kbtmp").arg(dead), false},
        {"a dead writer's file of a target in another folder",
         QStringLiteral("Unterordner/.Tresoria.csv.%1-1.kbtmp").arg(dead), false},
        {"a visible file named like a leftover", QStringLiteral("Tresoria.csv.%1-1.kbtmp").arg(dead), false},
        {"a number no pid can be", QStringLiteral(".Tresoria.csv.99999999999-1.kbtmp"), false},
        {"more after the extension", QStringLiteral(".Tresoria.csv.%1-1.kbtmp.alt").arg(dead), false},
    };
    // The subfolder has to exist before the loop, because opening a file for writing does not
    // create its folder.
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Unterordner")));
    for (const Case &c : cases) {
        QFile leftover(Dir.filePath(c.file));
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)) << c.name;
        leftover.write("halb");
    }
    TAtomicFile file(Target());
    ASSERT_TRUE(file.Open());
    file.Write("neu\r");
    file.Commit();
    EXPECT_EQ(Contents(), QByteArray("neu\r"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Checked only after the commit, so the test does not fix whether the leftovers go when
        // the file is opened or later.
        EXPECT_EQ(QFile::exists(Dir.filePath(c.file)), !c.removed);
    }
}

// Open does not create missing folders. It reports this by returning false with a reason, without
// an exception, and leaves nothing behind in the parent folder.
TEST_F(AtomicFileTest, AMissingFolderCannotBeCreatedInto)
{
    TAtomicFile file(Dir.filePath(QStringLiteral("fehlt/Tresoria.csv")));
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.ErrorString().isEmpty());
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(AtomicFileTest, SettingsKeepTheirOldTextWhenTheRenameFails)
{
    const QString ini = Dir.filePath(QStringLiteral("Tresoria.ini"));
    TIniFile(ini).WriteString(QStringLiteral("Historie"), QStringLiteral("Export"), QStringLiteral("alt.csv"));
    // The settings file is saved through the same file operations, so the hook reaches it. The
    // rename is the last step, when the new text has already been written beside the old file.
    InstallFileFaults([](TFileOperation operation, const QString &) {
        return operation == TFileOperation::Rename ? EIO : 0;
    });
    EXPECT_THROW(
        TIniFile(ini).WriteString(QStringLiteral("Historie"), QStringLiteral("Export"), QStringLiteral("neu.csv")),
        EIniFileException);
    InstallFileFaults({});
    // The hook is gone and a new object reads the settings, which must still hold the value of the
    // first write.
    EXPECT_EQ(TIniFile(ini).ReadString(QStringLiteral("Historie"), QStringLiteral("Export"), QString()),
              QStringLiteral("alt.csv"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Tresoria.ini")});
}

} // namespace
