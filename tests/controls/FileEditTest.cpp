// The file-name and directory edits: their path routines, names dropped from the desktop, and what they ask of
// the file and folder dialogs (recorded by the scripted dialog service) and do with the answer.
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include "controls/BrowseFolder.h"
#include "controls/ToolEditFile.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace controltest;

namespace {

// Separators are accepted, so whole paths pass. What is refused is an empty name, the characters <
// > " and |, and control characters such as NUL, tab and carriage return.
TEST(PathRoutines, IsValidFileName)
{
    struct Case
    {
        const char *name;
        QString fileName;
        bool valid;
    };
    const Case cases[] = {
        {"plain name", QStringLiteral("Tresoria.csv"), true},
        {"whole path", QStringLiteral("/home/kasse/Export 1999.csv"), true},
        {"brackets are legal in names", QStringLiteral("/home/kasse [alt]/x.csv"), true},
        {"umlauts", QStringLiteral("Büro.csv"), true},
        {"empty", QString(), false},
        {"less than", QStringLiteral("a<b"), false},
        {"greater than", QStringLiteral("a>b"), false},
        {"double quote", QStringLiteral("\"a\""), false},
        {"vertical bar", QStringLiteral("a|b"), false},
        {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {"tab", QStringLiteral("a\tb"), false},
        {"line end", QStringLiteral("a\rb"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidFileName(c.fileName), c.valid);
    }
}

// At most one separator is removed, so "a//" keeps a slash. Roots stay as they are, because "/" or
// "C:\" without its separator would no longer name the root. Slash and backslash are treated
// alike.
TEST(PathRoutines, RemoveTrailingBackslash)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"/", "/"},       {"/home/", "/home"},          {"/home", "/home"}, {"", ""},
        {"C:\\", "C:\\"}, {"C:\\Kasse\\", "C:\\Kasse"}, {"\\", "\\"},       {"a//", "a/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RemoveTrailingBackslash(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    }
}

// A temporary folder with real files, since the routines under test answer differently for names
// that exist. QTemporaryDir removes the folder and its contents when the fixture is destroyed.
class FileNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The subfolder comes first: opening a file for writing creates the file but not its
        // folder.
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("mit Blank")));
        Touch(QStringLiteral("mit Blank/Kassen Export.csv"));
        Touch(QStringLiteral("a.csv"));
        Touch(QStringLiteral("b.csv"));
        Touch(QStringLiteral("c.csv"));
    }
    // Creates an empty file. The assertion leaves just this helper, but googletest does not run a
    // test body after a fatal failure in SetUp.
    void Touch(const QString &relative)
    {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString Path(const QString &relative) const { return Dir.filePath(relative); }
    QTemporaryDir Dir;
};

// Normalizing extracts one file name from a text: surrounding quotes go, an existing name is kept
// whole, and otherwise the text ends at its first blank. Quoting goes the other way and puts
// quotes around the whole text if it contains a blank.
TEST_F(FileNames, NormalizeAndQuote)
{
    const QString existing = Path(QStringLiteral("mit Blank/Kassen Export.csv"));
    struct Case
    {
        const char *name;
        QString text;
        QString normalized;
        QString quoted;
    };
    // The table is built inside the test because its paths depend on the temporary folder. A text
    // already in quotes gets no second pair, and neither an empty text nor one without blanks gets
    // any.
    const Case cases[] = {
        {"an existing name with blanks stays whole", existing, existing, u'"' + existing + u'"'},
        {"quotes around a name are removed", u'"' + existing + u'"', existing, u'"' + existing + u'"'},
        {"a program followed by a parameter is the program", Path(QStringLiteral("a.csv")) + QStringLiteral(" /x"),
         Path(QStringLiteral("a.csv")), u'"' + Path(QStringLiteral("a.csv")) + QStringLiteral(" /x\"")},
        {"a new name is cut at its first blank", QStringLiteral("Kassen Export.csv"), QStringLiteral("Kassen"),
         QStringLiteral("\"Kassen Export.csv\"")},
        {"a name without blanks", QStringLiteral("x.csv"), QStringLiteral("x.csv"), QStringLiteral("x.csv")},
        {"empty", QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NormalizeFileName(c.text), c.normalized);
        EXPECT_EQ(QuoteFileName(c.text), c.quoted);
    }
}

// LongPathName returns a path that does not exist unchanged, so new files can be named. LongNameOf
// gives just the last part and answers a missing file with an empty string, which lets a caller
// tell the two apart.
TEST_F(FileNames, LongPathNamesKeepWhatExistsAndWhatDoesNot)
{
    EXPECT_EQ(LongPathName(Path(QStringLiteral("mit Blank/Kassen Export.csv"))),
              Path(QStringLiteral("mit Blank/Kassen Export.csv")));
    EXPECT_EQ(LongPathName(Path(QStringLiteral("fehlt/x.csv"))), Path(QStringLiteral("fehlt/x.csv")));
    EXPECT_EQ(LongNameOf(Path(QStringLiteral("a.csv"))), QStringLiteral("a.csv"));
    EXPECT_EQ(LongNameOf(Path(QStringLiteral("fehlt.csv"))), QString());
    EXPECT_EQ(ShortPathName(QStringLiteral("/")), QStringLiteral("/"));
}

// A form with one edit at a time and a temporary folder holding three files and, in a subfolder, a
// fourth. Drops are sent as Qt events, and the dialogs are answered in advance by the scripted
// service.
class FileEdits : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("Ordner")));
        for (const char *name : {"a.csv", "b.csv", "c.csv", "Ordner/d.csv"}) {
            QFile file(Dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // Builds the requested kind of edit on the form and shows it before a test drops something on
    // it or clicks its button. Tests that loop over cases free the edit at the end of each round,
    // as the next one gets the same bounds.
    template <class Edit> Edit *Make()
    {
        auto *edit = new Edit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 300, 21);
        Show();
        return edit;
    }
    QString Path(const char *relative) const { return Dir.filePath(QString::fromLatin1(relative)); }
    // Local files (and whatever else) dropped on the edit's window, as the desktop drops them.
    void Drop(TWinControl *control, const QList<QUrl> &urls)
    {
        // Both events point to this local object without owning it. That works because sendEvent
        // returns after the event has been handled.
        QMimeData data;
        data.setUrls(urls);
        // Qt hands a drop only to the widget that took the drag when it entered.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control->Widget(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent whether or not the edit took the drag. With AcceptFiles off it has no
        // taker, and the text stays as it was.
        QApplication::sendEvent(control->Widget(), &drop);
    }
    // Keeps the order of the names, which matters where the first one wins. A name may also be a
    // folder.
    QList<QUrl> Files(std::initializer_list<const char *> names) const
    {
        QList<QUrl> urls;
        for (const char *name : names)
            urls << QUrl::fromLocalFile(Path(name));
        return urls;
    }
    QTemporaryDir Dir;
};

// Three files are dropped at once. The text gets the first in both cases; the dialog's file list
// is filled only when multiple selection is on, and then includes the first name too.
TEST_F(FileEdits, DroppedNamesReachTheFileNameEdit)
{
    struct Case
    {
        const char *name;
        bool multiSelect;
        QString text;
        QStringList files;
    };
    const Case cases[] = {
        {"without multiple selection only the first of three", false, Path("a.csv"), {}},
        {"with it the first is the name and all are the file list",
         true,
         Path("a.csv"),
         {Path("a.csv"), Path("b.csv"), Path("c.csv")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *edit = Make<TFilenameEdit>();
        edit->SetAcceptFiles(true);
        if (c.multiSelect)
            edit->SetDialogOptions({ofHideReadOnly, ofAllowMultiSelect});
        // OnDropFiles is expected once for the whole drop, not once for each file.
        int drops = 0;
        edit->OnDropFiles = [&](TObject *) { ++drops; };
        Drop(edit, Files({"a.csv", "b.csv", "c.csv"}));
        EXPECT_EQ(edit->Text(), c.text);
        EXPECT_EQ(edit->Dialog()->Files()->ToStringList(), c.files);
        EXPECT_EQ(drops, 1);
        edit->Free();
    }
}

// Each dropped file is replaced by the folder it lies in, so a.csv stands for the temporary folder
// itself. With a single directory the first name replaces the text; with several, all are added
// after the old text, separated by semicolons.
TEST_F(FileEdits, DroppedNamesReachTheDirectoryEdit)
{
    struct Case
    {
        const char *name;
        bool multipleDirs;
        QString before;
        QList<QUrl> urls;
        QString after;
    };
    const Case cases[] = {
        {"a file stands for its folder", false, QStringLiteral("/alt"), Files({"Ordner/d.csv"}), Path("Ordner")},
        {"a folder replaces the text", false, QStringLiteral("/alt"), Files({"Ordner", "a.csv"}), Path("Ordner")},
        {"several folders are appended", true, QStringLiteral("/alt"), Files({"Ordner", "a.csv"}),
         QStringLiteral("/alt;") + Path("Ordner") + u';' + Dir.path()},
        {"into an empty list without a leading separator", true, QString(), Files({"Ordner"}), Path("Ordner")},
        {"web addresses are no files",
         false,
         QStringLiteral("/alt"),
         {QUrl(QStringLiteral("https://example.org/x"))},
         QStringLiteral("/alt")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *edit = Make<TDirectoryEdit>();
        edit->SetAcceptFiles(true);
        // The mode is set before the drop, since it decides between replacing and appending.
        edit->SetMultipleDirs(c.multipleDirs);
        edit->SetText(c.before);
        Drop(edit, c.urls);
        EXPECT_EQ(edit->Text(), c.after);
        edit->Free();
    }
}

// One edit goes through three drops of the same folder: refused by default, taken with AcceptFiles
// on, refused again after it is switched off.
TEST_F(FileEdits, NamesAreTakenWholeAndOnlyByEditsThatAcceptThem)
{
    // Far beyond the 255 characters a name once had to fit in.
    QString deep = Dir.path();
    // Ten parts of 31 characters and two of 32 add 374 to the temporary path. Each single part
    // stays short, so it is the whole path that is long.
    for (int i = 0; i < 12; ++i)
        deep += QStringLiteral("/Unterordner_mit_langem_Namen_%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep));
    auto *edit = Make<TDirectoryEdit>();
    Drop(edit, {QUrl::fromLocalFile(deep)});
    EXPECT_EQ(edit->Text(), QString());
    edit->SetAcceptFiles(true);
    Drop(edit, {QUrl::fromLocalFile(deep)});
    EXPECT_GT(deep.size(), 400);
    EXPECT_EQ(edit->Text(), deep);
    edit->SetAcceptFiles(false);
    // The text is emptied first; otherwise the name from the drop before would look like an
    // accepted one.
    edit->SetText(QString());
    Drop(edit, {QUrl::fromLocalFile(deep)});
    EXPECT_EQ(edit->Text(), QString());
}

// A click goes from the edit's properties to a dialog request, and from the answer back to the
// text. The answer has to be waiting before the click, because ButtonClick returns with the dialog
// already finished.
TEST_F(FileEdits, TheFileButtonAsksTheSaveDialogAndQuotesTheChoice)
{
    auto *edit = Make<TFilenameEdit>();
    edit->SetDialogKind(dkSave);
    edit->SetDefaultExt(QStringLiteral("CSV"));
    edit->SetFilter(QStringLiteral("CSV-Dateien|*.CSV|Alle Dateien|*.*"));
    edit->SetDialogTitle(QStringLiteral("Datei für Export suchen"));
    edit->SetDialogOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist});
    edit->SetHelpContext(7);
    edit->SetText(Path("a.csv"));
    kbtest::FileDialogs().Answer(
        {TScriptedFileDialogs::fdSave, true, Path("Ordner") + QStringLiteral("/neu 1.csv"), 0, {}});
    edit->ButtonClick();

    ASSERT_EQ(kbtest::FileDialogs().Requests().size(), 1u);
    const TFileDialogRequest &asked = kbtest::FileDialogs().Requests()[0].Request;
    EXPECT_EQ(asked.Title, QStringLiteral("Datei für Export suchen"));
    EXPECT_EQ(asked.Filter, QStringLiteral("CSV-Dateien|*.CSV|Alle Dateien|*.*"));
    EXPECT_EQ(asked.DefaultExt, QStringLiteral("CSV"));
    EXPECT_EQ(asked.FileName, Path("a.csv"));
    // No initial folder was set, so the request takes it from the name in the text, with a slash
    // at its end.
    EXPECT_EQ(asked.InitialDir, Dir.path() + u'/');
    EXPECT_EQ(asked.HelpContext, 7);
    EXPECT_TRUE(asked.OverwritePrompt);
    EXPECT_TRUE(asked.PathMustExist);
    EXPECT_TRUE(asked.HideReadOnly);
    EXPECT_FALSE(asked.AllowMultiSelect);
    EXPECT_FALSE(asked.FileMustExist);

    // The chosen name contains a blank and is therefore quoted in the text. Its folder becomes the
    // initial folder for the next dialog.
    EXPECT_EQ(edit->Text(), u'"' + Path("Ordner") + QStringLiteral("/neu 1.csv\""));
    EXPECT_EQ(edit->Dialog()->InitialDir(), Path("Ordner") + u'/');
    // The quotes keep the name whole for FileName too.
    EXPECT_EQ(edit->FileName(), Path("Ordner") + QStringLiteral("/neu 1.csv"));

    // The second answer is a cancelled dialog, which must leave the text from the first one in
    // place.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, false, {}, 0, {}});
    edit->ButtonClick();
    EXPECT_EQ(edit->Text(), u'"' + Path("Ordner") + QStringLiteral("/neu 1.csv\""));
}

// OnBeforeDialog can prevent the dialog or change the name it starts with. OnAfterDialog can
// replace the result and even turn a cancelled dialog into an accepted one.
TEST_F(FileEdits, TheDialogEventsMayChangeOrCancel)
{
    auto *edit = Make<TFilenameEdit>();
    edit->SetText(QStringLiteral("x.csv"));
    edit->OnBeforeDialog = [](TObject *, QString &, bool &action) { action = false; };
    edit->ButtonClick();
    // An empty list shows that no dialog was asked for, so the single request counted further down
    // belongs to the second click.
    EXPECT_TRUE(kbtest::FileDialogs().Requests().empty());

    edit->OnBeforeDialog = [&](TObject *, QString &name, bool &) { name = Path("b.csv"); };
    edit->OnAfterDialog = [](TObject *, QString &name, bool &action) {
        name = QStringLiteral("/nach/dem Dialog.csv");
        action = true;
    };
    // The service reports a cancel. The name still arrives because the handler above sets action
    // to true.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdOpen, false, {}, 0, {}});
    edit->ButtonClick();
    ASSERT_EQ(kbtest::FileDialogs().Requests().size(), 1u);
    EXPECT_EQ(kbtest::FileDialogs().Requests()[0].Request.FileName, Path("b.csv"));
    // Title and filter were not set on this edit, so these are its defaults.
    EXPECT_EQ(kbtest::FileDialogs().Requests()[0].Request.Title, QStringLiteral("Durchsuchen"));
    EXPECT_EQ(kbtest::FileDialogs().Requests()[0].Request.Filter, QStringLiteral("Alle Dateien (*.*)|*.*"));
    // The name from the handler is treated like one from the dialog and gets quotes for its blank.
    EXPECT_EQ(edit->Text(), QStringLiteral("\"/nach/dem Dialog.csv\""));
}

// SetFileName checks the name before it touches the text: a refused name raises an error that
// contains it and leaves the old text standing. Brackets are legal and need no quotes; the blank
// before them in the later name does.
TEST_F(FileEdits, AnInvalidFileNameIsRefused)
{
    auto *edit = Make<TFilenameEdit>();
    edit->SetFileName(QStringLiteral("/ok/Kasse[alt].csv"));
    EXPECT_EQ(edit->Text(), QStringLiteral("/ok/Kasse[alt].csv"));
    try {
        edit->SetFileName(QStringLiteral("a|b.csv"));
        ADD_FAILURE() << "no error";
    } catch (const EComboEditError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ungültiger Dateiname - a|b.csv"));
    }
    EXPECT_EQ(edit->Text(), QStringLiteral("/ok/Kasse[alt].csv"));
    edit->SetFileName(QStringLiteral("/ok/Kasse [alt].csv"));
    EXPECT_EQ(edit->Text(), QStringLiteral("\"/ok/Kasse [alt].csv\""));
    // IsValidFileName refuses an empty name, yet here it is accepted and clears the edit.
    edit->SetFileName(QString());
    EXPECT_EQ(edit->Text(), QString());
}

// The dialog opens at the folder in the text or, if that is missing, at its nearest existing
// parent: for "/gibt/es/nicht" that is "/". An empty text falls back to the initial folder, and
// without one to the root.
TEST_F(FileEdits, TheDirectoryButtonStartsAtTheRootOrAppends)
{
    struct Case
    {
        const char *name;
        TDirDialogKind kind;
        bool multipleDirs;
        QString text;
        QString initialDir;
        QString asked;
        QString after;
    };
    // Each answer is the same folder, Ordner. It replaces the text in the first four cases and is
    // appended after a semicolon in the last, where several folders are allowed.
    const Case cases[] = {
        {"empty text and no initial folder: the root", dkVCL, false, QString(), QString(), QStringLiteral("/"),
         Path("Ordner")},
        {"empty text: the initial folder", dkVCL, false, QString(), Dir.path(), Dir.path(), Path("Ordner")},
        {"a folder that does not exist: the root", dkWin32, false, QStringLiteral("/gibt/es/nicht"), QString(),
         QStringLiteral("/"), Path("Ordner")},
        {"a folder still to be made: the nearest one that exists", dkWin32, false, Path("Sicherung/13122026"),
         QString(), Dir.path(), Path("Ordner")},
        {"a second folder is appended", dkWin32, true, Dir.path(), QString(), Dir.path(),
         Dir.path() + u';' + Path("Ordner")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the requests of the round before, so that the count of 1 and index 0 below refer
        // to this round's click.
        kbtest::FileDialogs().Reset();
        auto *edit = Make<TDirectoryEdit>();
        edit->SetDialogKind(c.kind);
        edit->SetMultipleDirs(c.multipleDirs);
        edit->SetDialogText(QStringLiteral("Verzeichnis für die Sicherung"));
        edit->SetText(c.text);
        edit->SetInitialDir(c.initialDir);
        // Pressing the button focuses the edit without selecting its text; the caret stays at its end.
        edit->SetFocus();
        edit->SetSelStart(c.text.size());
        kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdFolder, true, Path("Ordner"), 0, {}});
        edit->ButtonClick();
        ASSERT_EQ(kbtest::FileDialogs().Requests().size(), 1u);
        const TFolderDialogRequest &asked = kbtest::FileDialogs().Requests()[0].Folder;
        EXPECT_EQ(asked.Directory, c.asked);
        EXPECT_EQ(asked.ShellBrowser, c.kind == dkWin32);
        // The caption is compared for the dkWin32 kind alone; the rows with dkVCL leave it
        // unchecked.
        if (c.kind == dkWin32) {
            EXPECT_EQ(asked.Caption, QStringLiteral("Verzeichnis für die Sicherung"));
        }
        EXPECT_EQ(edit->Text(), c.after);
        // The chosen folder is remembered as the next starting point even when the text now lists
        // two. Unlike in the file name edit, it has no slash at its end.
        EXPECT_EQ(edit->InitialDir(), Path("Ordner"));
        edit->Free();
    }
}

} // namespace
