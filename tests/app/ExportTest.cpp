// The export window driven as a user drives it: the bytes of the file it writes compared with golden files,
// its messages, and what stays when the file cannot be created or written or names a file of the cash book.
#include "tests/app/CashBookFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "app/reports/Exportieren.h"

#include "platform/db/SqlConnection.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/UserFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

using namespace apptest;

namespace {

// The messages keep their words and name the file, a failure also its reason.
QString Erfolg(const QString &target)
{
    return QStringLiteral("Der Export wurde erfolgreich durchgeführt!\r") + target;
}
QString NichtErstellt(const QString &target, const QString &reason)
{
    return QStringLiteral("Die Datei kann nicht erstellt werden!\r%1\rGrund: %2.").arg(target, reason);
}

QByteArray ReadFile(const QString &path)
{
    // A file that cannot be opened gives a text of its own, so that a missing file is not taken
    // for an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A test fills the tables first and then calls Open, which creates the module and the window over
// them. Module and window are created late and the book is held by pointer, so a test can close
// everything and start again with another book.
class Export : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The faults go first, so that closing the window and the module works on a file system
        // without them. This also covers a test that ended before it removed its own.
        InstallFileFaults({});
        if (Window)
            Window->Free();
        // Cleared because a test may call TearDown itself, and googletest calls it once more at
        // the end; a second Free on the same window must not happen.
        Window = nullptr;
        Module.reset();
        Application->ProcessMessages();
    }

    // Writes straight into the table file and is meant to run before Open. The texts are placed
    // between SQL quotes as they are, so they must not contain an apostrophe.
    void AddTexts(const QStringList &texts)
    {
        QStringList statements;
        for (const QString &text : texts)
            statements
                << QStringLiteral("INSERT INTO BText (BT_Text, BT_MwSt, BT_EAFlag) VALUES ('%1', 16, 'E')").arg(text);
        ExecuteOnTableFile(Book->TableDir(), QStringLiteral("BText.db"), statements);
    }
    void AddStandardTexts() { AddTexts({"Porto", "Bareinnahme", "Wareneinkauf", "Miete", "Ärztekammer"}); }

    void Open()
    {
        Module = Book->CreateModule();
        ASSERT_TRUE(Module->DatabaseFound());
        // Without an owner the window belongs to the test, which has to free it.
        Window = new TfrmExport(nullptr);
    }
    QString Out(const QString &name) const { return QDir(Book->AppDir()).filePath(name); }
    QString History() const
    {
        return TIniFile(Out(QStringLiteral("Tresoria.ini")))
            .ReadString(QStringLiteral("Historie"), QStringLiteral("Export"), QStringLiteral("<none>"));
    }
    // Hidden files are listed too, so a temporary file left behind under a dotted name would show
    // up. Folders are left out.
    QStringList Entries() const { return QDir(Book->AppDir()).entryList(QDir::Files | QDir::Hidden); }

    // Types the name, presses "Exportieren" and answers the success message.
    void ExportTo(const QString &name, bool texts = true, bool bookings = true)
    {
        Window->chkBuchungstexte->SetChecked(texts);
        Window->chkBuchungsDaten->SetChecked(bookings);
        Window->edtExportDateiName->SetText(name);
        // Only a pair of quotes around the name is taken off; a single quote character on its own
        // has no partner and stays.
        const bool quoted = name.size() > 1 && name.startsWith(u'"') && name.endsWith(u'"');
        const QString target = Window->ExportFileOf(quoted ? name.mid(1, name.size() - 2) : name);
        // The message names the full path, so the expected text is built with the window's own
        // resolution of the name. It has to be queued before the click, because the click does not
        // return until the message is answered.
        kbtest::Dialogs().ExpectMessageDlg(Erfolg(target), mtInformation, {mbOK}, mrOk);
        Window->btnExportierenClick(Window->btnExportieren);
    }

    // Compared with tests/fixtures/export/<name>.
    static void ExpectGolden(const QByteArray &bytes, const QString &name)
    {
        kbtest::ExpectGoldenBytes(QStringLiteral("export/") + name, bytes);
    }

    // Declared before the module, so the book is destroyed after it.
    std::unique_ptr<TCashBook> Book = std::make_unique<TCashBook>();
    std::unique_ptr<TDataModule2> Module;
    TfrmExport *Window = nullptr;
};

// The two check boxes choose the sections, and each combination has its own golden file. The last
// row separates a section that was not chosen from one that is chosen but has no rows.
TEST_F(Export, GoldenFilesOfTheSections)
{
    struct Case
    {
        const char *name;
        bool texts, bookings, withBookings;
        const char *golden;
    };
    const Case cases[] = {
        {"both sections", true, true, true, "beide.csv"},
        {"texts only", true, false, true, "texte.csv"},
        {"bookings only", false, true, true, "buchungen.csv"},
        {"an empty bookings table still has its heading and header line", true, true, false, "leer.csv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Window and module must be closed before the assignment below destroys the book they work
        // on. In the first row there is nothing to close yet.
        TearDown();
        Book = std::make_unique<TCashBook>();
        AddStandardTexts();
        if (c.withBookings)
            Book->AddStandardBookings();
        Open();
        ExportTo(Out(QStringLiteral("Tresoria.csv")), c.texts, c.bookings);
        ExpectGolden(ReadFile(Out(QStringLiteral("Tresoria.csv"))), QString::fromLatin1(c.golden));
        EXPECT_EQ(History(), Out(QStringLiteral("Tresoria.csv")));
    }
}

// Covers the character set, the number format and the order of rows with values that a plain
// booking does not reach.
TEST_F(Export, TextsAndNumbersAsTheyAreStored)
{
    AddTexts({"Miete; Büro", "Kaffee ä €", "Łódź-Reise"});
    Book->Add({
        {"2001-03-02", "Kaffee ä €", 1234.5, 0, 7, 80.76, 1, 1, "DM", false, 1234.5, 1234.5, 631.1847},
        // Two bookings of one day, the later date written first: the file keeps the days in order, and within a
        // day the order of entry.
        {"2001-03-05", "Łódź-Reise", 0, 0.5, 0, 0, 3, 1, "DM", false, 1233.5, 1233.5, 630.6735},
        {"2001-03-04", "Miete; Büro", 0, 1000000, 16, 137931.03, 2, 1, "DM", false, -998765.5, -998765.5, -510660.1},
        {"2001-03-04", "Bareinnahme", 0.005, 0, 16, 0.0007, 4, 1, "DM", false, -998765.49, -998765.49, -510660.1},
    });
    Open();
    ExportTo(Out(QStringLiteral("sonder.csv")));
    const QByteArray bytes = ReadFile(Out(QStringLiteral("sonder.csv")));
    ExpectGolden(bytes, QStringLiteral("sonderfaelle.csv"));
    // The file is in Windows-1252: \xFC is ü, \xE4 is ä and \x80 is the euro sign. Numbers have a
    // thousands dot, a decimal comma and two decimals, so 1000000 appears as 1.000.000,00.
    EXPECT_TRUE(bytes.contains("Miete; B\xFCro;DM;0,00;1.000.000,00;16,00;137.931,03;"));
    EXPECT_TRUE(bytes.contains("Kaffee \xE4 \x80;DM;1.234,50;0,00;7,00;80,76;"));
    // Ł and ź do not exist in that character set and become question marks, while ó is \xF3. The
    // literal is split because the d that follows would otherwise be read as part of the hex
    // escape.
    EXPECT_TRUE(bytes.contains("?\xF3"
                               "d?-Reise"));
    // Lines end in a carriage return alone, and there is no byte order mark at the start.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // The booking of 5 March comes last although it was entered second: its EUR balance of
    // 630.6735 is written as 630,67.
    EXPECT_TRUE(bytes.endsWith("630,67\r"));
}

TEST_F(Export, TheNameIsTheEditsTextWithoutItsQuotes)
{
    AddStandardTexts();
    Book->AddStandardBookings();
    ASSERT_TRUE(QDir(Book->AppDir()).mkdir(QStringLiteral("mit Blank")));
    Open();
    // The blanks, in the folder as well as in the file name, would show if the name were cut at
    // the first one; the check for "Kassen" below looks for just that.
    const QString spaced = Out(QStringLiteral("mit Blank/Kassen Export.csv"));
    ExportTo(u'"' + spaced + u'"');
    EXPECT_EQ(ReadFile(spaced), ReadFile(kbtest::FixturePath(QStringLiteral("export/beide.csv"))));
    EXPECT_EQ(Window->edtExportDateiName->Text(), spaced);
    EXPECT_EQ(History(), spaced);
    EXPECT_FALSE(QFile::exists(Out(QStringLiteral("mit Blank/Kassen"))));

    // A relative name lies in the program's directory, whatever the working directory.
    ExportTo(QStringLiteral("relativ.csv"), true, false);
    EXPECT_EQ(ReadFile(Out(QStringLiteral("relativ.csv"))),
              ReadFile(kbtest::FixturePath(QStringLiteral("export/texte.csv"))));
    // The history keeps the name as typed, not the full path the file was written to.
    EXPECT_EQ(History(), QStringLiteral("relativ.csv"));
}

TEST_F(Export, TheWindowShowsTheLastNameOrTheDefault)
{
    Open();
    EXPECT_EQ(Window->edtExportDateiName->Text(), QDir(DocumentsDirectory()).filePath(QStringLiteral("Tresoria.csv")))
        << "the user's documents, not the program's folder";
    EXPECT_EQ(Window->Caption(), QStringLiteral("Daten exportieren ins CSV-Format"));
    EXPECT_EQ(Window->ClientWidth(), 460);
    EXPECT_EQ(Window->ClientHeight(), 179);
    EXPECT_FALSE(Window->SpeedBar1->Options().Contains(sbAllowDrag));
    // The name is put into the edit when the window is created, so a second window is needed to
    // see the stored one.
    Window->Free();
    // A stored name the file-name check refuses still opens the window.
    TIniFile(Out(QStringLiteral("Tresoria.ini")))
        .WriteString(QStringLiteral("Historie"), QStringLiteral("Export"), QStringLiteral("<a|b>.csv"));
    Window = new TfrmExport(nullptr);
    EXPECT_EQ(Window->edtExportDateiName->Text(), QStringLiteral("<a|b>.csv"));
}

// The choice of sections is checked before the name. One ticked box is enough to get past the
// first check, and then the empty name is reported.
TEST_F(Export, NothingChosenOrNoNameIsReported)
{
    Open();
    Window->chkBuchungstexte->SetChecked(false);
    Window->chkBuchungsDaten->SetChecked(false);
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Sie müssen zuerst eine Auswahl treffen!"), mtInformation, {mbOK},
                                       mrOk);
    Window->btnExportierenClick(Window->btnExportieren);
    Window->chkBuchungsDaten->SetChecked(true);
    Window->edtExportDateiName->SetText(QString());
    kbtest::Dialogs().ExpectMessageDlg(QStringLiteral("Sie müssen zuerst einen Dateinamen erfassen!"), mtInformation,
                                       {mbOK}, mrOk);
    Window->btnExportierenClick(Window->btnExportieren);
    // Only the settings file lies there, so neither attempt left an export behind.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("Tresoria.ini")});
}

TEST_F(Export, AFailedExportKeepsTheOldFileAndTheSettings)
{
    AddStandardTexts();
    Book->AddStandardBookings();
    Open();
    const QString target = Out(QStringLiteral("Tresoria.csv"));
    {
        // The inner block closes the file, which puts its bytes on disk before the export looks at
        // it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alter Export\r");
    }
    TIniFile(Out(QStringLiteral("Tresoria.ini")))
        .WriteString(QStringLiteral("Historie"), QStringLiteral("Export"), QStringLiteral("alt.csv"));
    // The whole settings file is compared byte for byte, so a failed export may not change the
    // history or anything else in it.
    const QByteArray settings = ReadFile(Out(QStringLiteral("Tresoria.ini")));
    const QString writeError =
        QStringLiteral("Die Datei %1 kann nicht geschrieben werden:\rder Datenträger ist voll.").arg(target);
    struct Case
    {
        const char *name;
        TFileOperation operation;
        // The number of matching operations that succeed before the fault: with 12, the thirteenth
        // write fails.
        int skip;
        // Tells whether the file could be created at all, which decides the message: a failed
        // creation has a dialog of its own, and a later failure is shown in a message box.
        bool created;
    };
    const Case cases[] = {
        {"creation", TFileOperation::Create, 0, false},
        {"a write midway through the bookings", TFileOperation::Write, 12, true},
        {"the flush to the disk", TFileOperation::Sync, 0, true},
        {"the rename over the old file", TFileOperation::Rename, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int skip = c.skip;
        // The count goes down only for calls with the right operation and path, because && stops
        // earlier for the others. It passes 0 once, so each row has exactly one fault. The path is
        // matched by part of its name, which also catches a temporary name built from the target.
        InstallFileFaults([&](TFileOperation operation, const QString &path) {
            return operation == c.operation && path.contains(QStringLiteral("Tresoria.csv")) && skip-- == 0 ? ENOSPC
                                                                                                            : 0;
        });
        Window->edtExportDateiName->SetText(target);
        if (c.created)
            kbtest::Dialogs().ExpectMessageBox(writeError, Application->Title(), MB_OK | MB_ICONSTOP, IDOK);
        else
            kbtest::Dialogs().ExpectMessageDlg(NichtErstellt(target, QStringLiteral("der Datenträger ist voll")),
                                               mtError, {mbOK}, mrOk);
        Window->btnExportierenClick(Window->btnExportieren);
        InstallFileFaults({});
        EXPECT_EQ(ReadFile(target), QByteArray("alter Export\r"));
        EXPECT_EQ(ReadFile(Out(QStringLiteral("Tresoria.ini"))), settings);
        // Besides the old export and the settings nothing may remain, in particular no
        // half-written temporary file.
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Tresoria.csv"), QStringLiteral("Tresoria.ini")}));
    }
    // A folder that does not exist cannot take the file either, nor a name that is a folder.
    Window->edtExportDateiName->SetText(Out(QStringLiteral("fehlt/x.csv")));
    kbtest::Dialogs().ExpectMessageDlg(
        NichtErstellt(Out(QStringLiteral("fehlt/x.csv")),
                      QStringLiteral("die Datei oder das Verzeichnis ist nicht vorhanden")),
        mtError, {mbOK}, mrOk);
    Window->btnExportierenClick(Window->btnExportieren);
    // The folder bears the name of the export, so the name is taken but cannot be opened as a
    // file.
    ASSERT_TRUE(QDir(Book->AppDir()).mkdir(QStringLiteral("Ordner.csv")));
    Window->edtExportDateiName->SetText(Out(QStringLiteral("Ordner.csv")));
    kbtest::Dialogs().ExpectMessageDlg(
        NichtErstellt(Out(QStringLiteral("Ordner.csv")), QStringLiteral("der Name gehört zu einem Verzeichnis")),
        mtError, {mbOK}, mrOk);
    Window->btnExportierenClick(Window->btnExportieren);
}

// The refusal must see through other spellings of the same file: different case, a relative name
// and a link. It also covers files beside the tables, such as SQLite's write-ahead file and the
// folder lock.
TEST_F(Export, TheCashBooksOwnFilesAreRefused)
{
    AddStandardTexts();
    Book->AddStandardBookings();
    Open();
    const QString tables = Book->TableDir();
    const QByteArray kasse = ReadFile(QDir(tables).filePath(QStringLiteral("Kasse.DB")));
    const QByteArray settings = ReadFile(Out(QStringLiteral("Tresoria.ini")));
    // A link that leads onto the table and the folder lock are the cash book's as well.
    ASSERT_TRUE(QFile::link(QDir(tables).filePath(QStringLiteral("Kasse.DB")), Out(QStringLiteral("Verweis.csv"))));
    for (const QString &name :
         {QDir(tables).filePath(QStringLiteral("kasse.db")), QDir(tables).filePath(QStringLiteral("BTEXT.DB")),
          QDir(tables).filePath(QStringLiteral("Kasse.DB-wal")), QStringLiteral("tresoria.ini"),
          QStringLiteral("Verweis.csv"), QDir(tables).filePath(QStringLiteral(".Ordnersperre.kblock"))}) {
        SCOPED_TRACE(name.toStdString());
        // The message names the resolved path, so "tresoria.ini" is expected with the program's
        // directory in front.
        const QString target = Window->ExportFileOf(name);
        Window->edtExportDateiName->SetText(name);
        kbtest::Dialogs().ExpectMessageDlg(
            QStringLiteral("Die Datei %1 gehört zum Kassenbuch und darf nicht durch einen Export überschrieben "
                           "werden!\rBitte wählen Sie einen anderen Dateinamen.")
                .arg(target),
            mtError, {mbOK}, mrOk);
        Window->btnExportierenClick(Window->btnExportieren);
    }
    EXPECT_EQ(ReadFile(QDir(tables).filePath(QStringLiteral("Kasse.DB"))), kasse);
    EXPECT_EQ(ReadFile(Out(QStringLiteral("Tresoria.ini"))), settings);
    // Where the file system tells upper and lower case apart, kasse.db would be a new file beside
    // the table; it must not have been created.
    EXPECT_FALSE(QFile::exists(QDir(tables).filePath(QStringLiteral("kasse.db"))));
}

// The handler is called directly with the key. Enter must start the export just as the button
// does, and the window closes itself after the success message.
TEST_F(Export, EnterExportsAndEscapeCloses)
{
    AddStandardTexts();
    Open();
    Window->Show();
    Application->ProcessMessages();
    kbtest::SaveScreenshot(Window, QStringLiteral("export_window"));
    Window->edtExportDateiName->SetText(Out(QStringLiteral("taste.csv")));
    kbtest::Dialogs().ExpectMessageDlg(Erfolg(Out(QStringLiteral("taste.csv"))), mtInformation, {mbOK}, mrOk);
    Word key = VK_RETURN;
    Window->FormKeyDown(Window, key, {});
    // The key is passed by reference and set to 0, which marks it as used, so no other control
    // acts on it.
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(QFile::exists(Out(QStringLiteral("taste.csv"))));
    EXPECT_FALSE(Window->Visible());
}

} // namespace
