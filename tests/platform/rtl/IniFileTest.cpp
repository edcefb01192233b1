// Settings files: Windows profile rules on reading, and writes that keep everything they do not touch.
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads and writes small settings files through TIniFile and compares the results with the exact
// bytes on disk. Tests seed a file with write() or start without one, call the reading or writing
// methods, then inspect the file itself. The bytes are read while the TIniFile object still
// exists, so a write has to reach the disk within its own call. The profile directory is state
// outside the object, and the test that sets it also resets it.
class IniFileTest : public ::testing::Test
{
protected:
    // No text mode, so line ends stay as given. The local QFile closes on return, before the
    // caller opens the path it gets back. ASSERT_TRUE cannot be used here because it returns
    // without a value.
    QString write(const QByteArray &contents)
    {
        QFile f(fileName());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return fileName();
    }
    // A file that cannot be opened looks the same as an empty one, so existence needs its own
    // check.
    QByteArray contents() const
    {
        QFile f(fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString fileName() const { return FDir.path() + QStringLiteral("/Tresoria.ini"); }

    // googletest builds a new fixture for each test, so each gets its own empty folder, deleted
    // along with the fixture.
    QTemporaryDir FDir;
};

// The oddities serve the checks below: blanks around the equals sign and at the line end, a quoted
// value, an empty value, a hexadecimal number, CRLF line ends, and a blank line that new keys must
// not cross.
const QByteArray kSample = "; Einstellungen der Kasse\r\n"
                           "[Pfade]\r\n"
                           "Tabellen = C:\\Kasse\\Daten \r\n"
                           "; alter Eintrag\r\n"
                           "Export=\"  mit Blanks  \"\r\n"
                           "\r\n"
                           "[Fremd]\r\n"
                           "X=1\r\n"
                           "[Zahlen]\r\n"
                           "Anzahl=0x1F\r\n"
                           "Betrag=12,5\r\n"
                           "Leer=\r\n"
                           "Flag=1\r\n";

TEST_F(IniFileTest, ReadsWithProfileRules)
{
    TIniFile ini(write(kSample));
    struct Case
    {
        const char *name;
        const char *section;
        const char *ident;
        // The default passed in is the word default, so an empty expected text proves that the key
        // was found.
        const char *expected;
    } cases[] = {
        {"blanks around key and value are dropped", "Pfade", "Tabellen", "C:\\Kasse\\Daten"},
        {"sections and keys ignore case", "PFADE", "tabellen", "C:\\Kasse\\Daten"},
        {"one pair of outer quotes is stripped", "Pfade", "Export", "  mit Blanks  "},
        {"an empty value is not the default", "Zahlen", "Leer", ""},
        {"missing key gives the default", "Pfade", "Fehlt", "default"},
        {"missing section gives the default", "Nirgends", "X", "default"},
        {"a comment is no key", "Pfade", "; alter Eintrag", "default"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.ident), QStringLiteral("default")),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Zahlen"), QStringLiteral("Anzahl"), 0), 31);
    // 12,5 is no integer, so the default 7 comes back rather than a truncated 12.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Zahlen"), QStringLiteral("Betrag"), 7), 7);
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("Zahlen"), QStringLiteral("Betrag"), 0), 12.5);
    // ReadString returns the empty value itself, but an empty text is no number, so ReadFloat
    // falls back to 3.
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("Zahlen"), QStringLiteral("Leer"), 3), 3);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Zahlen"), QStringLiteral("Flag"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Zahlen"), QStringLiteral("Fehlt"), true));

    QStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list, (QStringList{"Pfade", "Fremd", "Zahlen"}));
    // The list still holds the section names here, and the expected result shows that the call
    // replaces them. Comment and blank lines yield no keys.
    ini.ReadSection(QStringLiteral("pfade"), list);
    EXPECT_EQ(list, (QStringList{"Tabellen", "Export"}));
    ini.ReadSectionValues(QStringLiteral("Pfade"), list);
    EXPECT_EQ(list, (QStringList{"Tabellen=C:\\Kasse\\Daten", "Export=  mit Blanks  "}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("fremd")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Zahlen"), QStringLiteral("LEER")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Zahlen"), QStringLiteral("Nichts")));
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndWritingCreatesIt)
{
    TIniFile ini(fileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 42), 42);
    EXPECT_EQ(ini.ReadDate(QStringLiteral("A"), QStringLiteral("B"), 5.0), 5.0);
    // Filled beforehand to catch a reader that returns early on a missing file without clearing
    // the list.
    QStringList sections{QStringLiteral("stale")};
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    // Reading must leave no file behind; the first write below creates it.
    EXPECT_FALSE(QFile::exists(fileName()));

    ini.WriteInteger(QStringLiteral("Monat"), QStringLiteral("Nr"), 3);
    ini.WriteFloat(QStringLiteral("Monat"), QStringLiteral("Kurs"), 1.95583);
    ini.WriteDate(QStringLiteral("Monat"), QStringLiteral("Am"), EncodeDate(1999, 3, 15));
    ini.WriteBool(QStringLiteral("Monat"), QStringLiteral("Zu"), true);
    // A new file gets bare line feeds, and the number and the date are stored in German layout,
    // 1,95583 and 15.03.1999.
    EXPECT_EQ(contents(), QByteArray("[Monat]\nNr=3\nKurs=1,95583\nAm=15.03.1999\nZu=1\n"));
    TIniFile again(fileName());
    EXPECT_EQ(again.ReadFloat(QStringLiteral("monat"), QStringLiteral("kurs"), 0), 1.95583);
    EXPECT_EQ(again.ReadDate(QStringLiteral("Monat"), QStringLiteral("Am"), 0), EncodeDate(1999, 3, 15));
}

TEST_F(IniFileTest, WritesKeepForeignSectionsCommentsAndOrder)
{
    TIniFile ini(write(kSample));
    // Only the value changes: section and key keep the file's spelling although the call differs
    // in case. The blanks around the equals sign go.
    ini.WriteString(QStringLiteral("pfade"), QStringLiteral("TABELLEN"), QStringLiteral("/daten"));
    // Lands after Export but before the blank line, which keeps the gap to the next section.
    ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("Neu"), QStringLiteral("ja"));
    ini.WriteString(QStringLiteral("Zahlen"), QStringLiteral("Ende"), QStringLiteral("1"));
    // An unknown section is appended at the end, with the CRLF that the file already uses.
    ini.WriteString(QStringLiteral("Anhang"), QStringLiteral("K"), QStringLiteral("v"));
    ini.DeleteKey(QStringLiteral("Zahlen"), QStringLiteral("leer"));
    EXPECT_EQ(contents(), QByteArray("; Einstellungen der Kasse\r\n"
                                     "[Pfade]\r\n"
                                     "Tabellen=/daten\r\n"
                                     "; alter Eintrag\r\n"
                                     "Export=\"  mit Blanks  \"\r\n"
                                     "Neu=ja\r\n"
                                     "\r\n"
                                     "[Fremd]\r\n"
                                     "X=1\r\n"
                                     "[Zahlen]\r\n"
                                     "Anzahl=0x1F\r\n"
                                     "Betrag=12,5\r\n"
                                     "Flag=1\r\n"
                                     "Ende=1\r\n"
                                     "[Anhang]\r\n"
                                     "K=v\r\n"));
    // Header and keys go together, up to the next header, which must stay whole.
    ini.EraseSection(QStringLiteral("FREMD"));
    EXPECT_FALSE(contents().contains("Fremd"));
    EXPECT_FALSE(contents().contains("X=1"));
    EXPECT_TRUE(contents().contains("[Zahlen]\r\nAnzahl"));
}

TEST_F(IniFileTest, ValuesCannotBreakTheFileApart)
{
    TIniFile ini(fileName());
    // Written unchanged, the middle line would read back as the header of a section B. Line feeds
    // become blanks, so the value stays on one line.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("Text"), QStringLiteral("eins\n[B]\nzwei"));
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList{QStringLiteral("A")});
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("Text"), QString()), QStringLiteral("eins [B] zwei"));
}

TEST_F(IniFileTest, OldWindowsEncodingIsRead)
{
    // E4 and 80 are not valid UTF-8 in these places; in Windows-1252 they are ä and €. When
    // editing the text, note that a hex escape swallows following hex digits, so a letter from a
    // to f right after one would change the byte.
    TIniFile ini(write("[W\xe4hrung]\nName=\x80 und M\xe4rz\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Währung"), QStringLiteral("Name"), QString()),
              QStringLiteral("€ und März"));
}

TEST_F(IniFileTest, BareNameLivesInTheProfileDirectory)
{
    // As Windows keeps a settings file named without a directory in its own directory, not beside the
    // program; the folder is made when the first value is written.
    const QString profile = FDir.path() + QStringLiteral("/profil");
    SetProfileDirectory(profile);
    TIniFile ini(QStringLiteral("Tresoria.INI"));
    EXPECT_EQ(ini.FileName(), QStringLiteral("Tresoria.INI"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")), QStringLiteral("d"));
    ini.WriteString(QStringLiteral("TfrmKassenEing"), QStringLiteral("ShowCmd"), QStringLiteral("1"));
    // Reset before the ASSERT below, which can leave the test early, so that later tests do not
    // resolve bare names to a deleted folder.
    SetProfileDirectory(QString());
    EXPECT_NE(ProfileDirectory(), profile);
    QFile file(profile + QStringLiteral("/Tresoria.INI"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[TfrmKassenEing]\nShowCmd=1\n"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("Tresoria.INI")));
}

TEST_F(IniFileTest, UnwritableFileRaises)
{
    // Unlike the profile directory, a directory named in the path is not created. The constructor
    // accepts the path; the write throws.
    TIniFile ini(FDir.path() + QStringLiteral("/fehlt/x.ini"));
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), EIniFileException);

    // a folder where the file should be
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("Tresoria.ini")));
    TIniFile folder(fileName());
    EXPECT_THROW(folder.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), EIniFileException);
    // The failed write must not have removed or replaced the folder.
    EXPECT_TRUE(QDir(fileName()).exists());
}

} // namespace

namespace {

// A settings file kept elsewhere and linked beside the program: every write goes to the file the link names, and
// the link stays, so that the program and the linked copy never disagree.
TEST_F(IniFileTest, WritingThroughALinkKeepsTheLink)
{
    struct Case
    {
        const char *name;
        int links; // links in the chain before the real file
    };
    const Case cases[] = {
        {"one link to the shared file", 1},
        {"a link to a link", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, because QFile::link fails when link0.ini already exists.
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("shared.ini"));
        {
            QFile f(real);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[Kassenbuch]\nMwSt=16\n");
        }
        // Each link points at the one before: with two, link1.ini names link0.ini, which names
        // shared.ini.
        QString previous = real;
        for (int k = 0; k < c.links; ++k) {
            const QString link = dir.filePath(QStringLiteral("link%1.ini").arg(k));
            ASSERT_TRUE(QFile::link(previous, link));
            previous = link;
        }
        const QString settings = previous;

        TIniFile ini(settings);
        ini.WriteString(QStringLiteral("Historie"), QStringLiteral("Backup"), QStringLiteral("/sicher/"));

        // Renaming a new file over the given path would turn the link into a plain file and leave
        // shared.ini with the old contents.
        EXPECT_TRUE(QFileInfo(settings).isSymLink());
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("[Kassenbuch]\nMwSt=16\n[Historie]\nBackup=/sicher/\n"));
        EXPECT_EQ(TIniFile(real).ReadString(QStringLiteral("Historie"), QStringLiteral("Backup"), QString()),
                  QStringLiteral("/sicher/"));
    }
}

} // namespace
