// The open and save dialog components and the directory selection over the file-dialog service, and the
// filters handed to Qt's dialog.
#include "tests/platform/controls/QtFileDialogDriver.h"
#include "tests/support/TestEnvironment.h"

#include "platform/controls/FileDialogs.h"
#include "platform/controls/WindowSystem.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace filedialogtest;

namespace {

// Reads the patterns out of a Qt name filter such as "Text (*.a *.b)": everything behind the first
// opening parenthesis, less the last character, split at spaces. One matching pattern is enough.
// The filter must have an opening parenthesis with text behind it, and its description must have
// no parentheses of its own, or the cut falls in the wrong place.
bool Lists(const QString &nameFilter, const QString &fileName)
{
    const QString patterns = nameFilter.section(u'(', 1).chopped(1);
    // The expression is anchored at both ends and compares letters exactly. A pattern therefore
    // has to allow for either case by itself, and one for .csv names does not take x.csv.bak.
    for (const QString &pattern : patterns.split(u' ', Qt::SkipEmptyParts))
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(fileName).hasMatch())
            return true;
    return false;
}

TEST(FileDialogFilters, PatternsMatchWhateverTheCase)
{
    int selected = 0;
    // The string alternates descriptions and patterns, so these four parts make two entries.
    // Entries count from 1, and the last argument returns the index that applies.
    const QStringList filters = QtNameFilters(QStringLiteral("CSV-Dateien|*.CSV|Alle Dateien|*.*"), 1, selected);
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("CSV-Dateien (")));
    struct Case
    {
        const char *fileName;
        bool listed;
    };
    const Case cases[] = {
        {"x.csv", true}, {"X.CSV", true}, {"Tresoria.Csv", true}, {"x.csv.bak", false}, {"x.txt", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(Lists(filters[0], QString::fromLatin1(c.fileName)), c.listed);
    }
    EXPECT_TRUE(Lists(filters[1], QStringLiteral("x.txt")));
    // A semicolon separates patterns within one entry, so "Alle" is entry 2 and not 3, and the
    // index asked for is kept.
    QtNameFilters(QStringLiteral("Text|*.txt;*.asc|Alle|*.*"), 2, selected);
    EXPECT_EQ(selected, 2);
    // An index past the end falls back to the first entry: 5 of 1 becomes 1.
    QtNameFilters(QStringLiteral("Text|*.txt"), 5, selected);
    EXPECT_EQ(selected, 1);
}

TEST(FileDialogComponents, RequestCarriesTheOptionsAndTheAnswerTheFiles)
{
    TOpenDialog dialog(nullptr);
    dialog.SetTitle(QStringLiteral("Öffnen"));
    dialog.SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofFileMustExist});
    dialog.SetHelpContext(3);
    dialog.HistoryList()->Add(QStringLiteral("/alt/a.csv"));
    // The scripted answer has to be queued before Execute asks for it. It accepts with an empty
    // single name and two files, so FileName below has to come from the first file of the list.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdOpen,
                                  true,
                                  QString(),
                                  0,
                                  {},
                                  {QStringLiteral("/x/a.csv"), QStringLiteral("/x/b.csv")}});
    ASSERT_TRUE(dialog.Execute());
    // Requests are recorded in the order asked, whatever the kind of dialog: the open dialog is 0,
    // the save dialog 1 and the folder dialog 2, which is why the last block reads at(2).
    const TFileDialogRequest &asked = kbtest::FileDialogs().Requests().at(0).Request;
    EXPECT_TRUE(asked.AllowMultiSelect);
    EXPECT_TRUE(asked.HideReadOnly);
    EXPECT_TRUE(asked.FileMustExist);
    // No option set above names the path, yet the request asks for an existing one.
    EXPECT_TRUE(asked.PathMustExist);
    EXPECT_FALSE(asked.OverwritePrompt);
    EXPECT_EQ(asked.HelpContext, 3);
    EXPECT_EQ(asked.History, QStringList{QStringLiteral("/alt/a.csv")});
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/x/a.csv"));
    EXPECT_EQ(dialog.Files()->ToStringList(), (QStringList{QStringLiteral("/x/a.csv"), QStringLiteral("/x/b.csv")}));

    TSaveDialog save(nullptr);
    save.SetFileName(QStringLiteral("/x/a.csv"));
    // A cancelled dialog returns false and must leave the name set before it untouched.
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, false, {}, 0, {}});
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName(), QStringLiteral("/x/a.csv"));

    // The variable goes in as the starting directory and comes out as the chosen one; the request
    // has kept "/start" although the variable now holds "/ziel".
    QString folder = QStringLiteral("/start");
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdFolder, true, QStringLiteral("/ziel"), 0, {}});
    EXPECT_TRUE(SelectDirectory(folder, {sdAllowCreate}, 4));
    EXPECT_EQ(folder, QStringLiteral("/ziel"));
    const TFolderDialogRequest &folderAsked = kbtest::FileDialogs().Requests().at(2).Folder;
    EXPECT_EQ(folderAsked.Directory, QStringLiteral("/start"));
    EXPECT_TRUE(folderAsked.AllowCreate);
    EXPECT_FALSE(folderAsked.ShellBrowser);
    EXPECT_EQ(folderAsked.HelpContext, 4);
}

} // namespace

namespace {

// SaveFileName returns once its dialog is closed, so the driver is registered first and works from
// inside the modal loop. It tries a name in a folder that does not exist, then a good one, and
// keeps what it sees in locals that are checked after the call.
TEST(QtFileDialogs, GermanWithHelpAndRefusingAFolderThatDoesNotExist)
{
    LoadQtGermanTranslation();
    QTemporaryDir dir;
    TFileDialogRequest request;
    request.Title = QStringLiteral("Datei für Export suchen");
    request.Filter = QStringLiteral("CSV-Dateien|*.CSV|Alle Dateien|*.*");
    request.DefaultExt = QStringLiteral("CSV");
    request.InitialDir = dir.path();
    request.PathMustExist = true;
    request.HelpContext = 5;
    QString title, helpText, warning, cancelText;
    bool stillOpen = false;
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        auto *box = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(box, nullptr);
        if (QPushButton *help = box->button(QDialogButtonBox::Help))
            helpText = help->text();
        if (QPushButton *cancel = box->button(QDialogButtonBox::Cancel))
            cancelText = cancel->text();
        // The first accept() below opens the warning as a second modal window and does not come
        // back until that is closed. Its handler must be waiting by then, or nothing would dismiss
        // the box.
        WhenModal([&](QWidget *box) {
            if (auto *message = qobject_cast<QMessageBox *>(box)) {
                warning = message->text();
                message->accept();
            }
        });
        // Names go into the name field as typed: the dialog's own selectFile leaves a field that has the focus
        // alone, and whether it has depends on which window the tests before this one left active.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("fehlt/x.csv"));
        // QFileDialog declares accept() protected. Called through QDialog it is accessible, and as
        // a virtual function it still runs the file dialog's own checks.
        static_cast<QDialog *>(dialog)->accept();
        // Read between the two attempts: the refused name must leave the dialog open for the next
        // one.
        stillOpen = dialog->isVisible();
        name->setText(QStringLiteral("neu"));
        static_cast<QDialog *>(dialog)->accept();
        // Never left open for ever: a dialog that took neither name is closed and the checks below fail.
        if (dialog->isVisible())
            dialog->reject();
    });
    TQtFileDialogs dialogs;
    ASSERT_TRUE(dialogs.SaveFileName(request));
    EXPECT_EQ(title, QStringLiteral("Datei für Export suchen"));
    EXPECT_EQ(helpText, QStringLiteral("&Hilfe"));
    EXPECT_EQ(cancelText, QStringLiteral("Abbrechen"));
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Der Pfad "))) << warning.toStdString();
    EXPECT_TRUE(stillOpen);
    // The default extension is appended as written.
    EXPECT_EQ(request.FileName, dir.filePath(QStringLiteral("neu.CSV")));
    // The request did not set an index; it comes back as 1 for the first entry, "CSV-Dateien".
    EXPECT_EQ(request.FilterIndex, 1);
}

TEST(QtFileDialogs, ASaveDialogShowsTheNameItWasGiven)
{
    QTemporaryDir dir;
    TFileDialogRequest request;
    request.Filter = QStringLiteral("PDF-Dateien (*.pdf)|*.pdf");
    request.DefaultExt = QStringLiteral("pdf");
    request.InitialDir = dir.path();
    request.FileName = QStringLiteral("Druck.pdf");
    QString shown;
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shown = edit->text();
        // Accepts without touching the field, so the returned name is the one the request brought
        // along.
        static_cast<QDialog *>(dialog)->accept();
    });
    TQtFileDialogs dialogs;
    ASSERT_TRUE(dialogs.SaveFileName(request));
    EXPECT_EQ(shown, QStringLiteral("Druck.pdf")) << "not the filter's any-case pattern as its extension";
    EXPECT_EQ(request.FileName, dir.filePath(QStringLiteral("Druck.pdf")));
}

} // namespace

namespace {

// The save dialog of a report's preview: the report file and the five export formats.
const QString kReportFilter = QStringLiteral("Report-Datei (*.RPF)|*.RPF|Textdatei (*.TXT)|*.TXT"
                                             "|CSV-Datei (kommagetrennt) (*.CSV)|*.CSV|RTF-Datei (*.RTF)|*.RTF"
                                             "|Excel-Tabelle (*.XLS)|*.XLS|WMF-Datei (*.WMF)|*.WMF");

// Covers the two steps behind a save dialog's file type: finding which entry Qt reports as chosen,
// and deriving from that entry the extension for a name typed without one.
TEST(FileDialogFilters, ChosenEntryAndTheExtensionItGivesAName)
{
    int selected = 0;
    const QStringList filters = QtNameFilters(kReportFilter, 1, selected);
    struct Case
    {
        const char *name;
        QString chosen;
        int index;
    };
    // The answer counts from 1, so filters[2] is entry 3, and 0 means that no entry fits. The CSV
    // description holds a parenthesis itself, so cutting at the first one would not identify it.
    const Case cases[] = {
        {"the whole filter", filters[2], 3},
        {"the description alone, as Qt answers hiding the details", QStringLiteral("Textdatei (*.TXT)"), 2},
        {"a description with parentheses of its own", QStringLiteral("CSV-Datei (kommagetrennt) (*.CSV)"), 3},
        {"the report file", QStringLiteral("Report-Datei (*.RPF)"), 1},
        {"nothing that fits", QStringLiteral("Bilder"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QtNameFilterIndex(filters, c.chosen), c.index);
    }

    struct ExtensionCase
    {
        const char *name;
        const char *filter;
        int index;
        const char *extension;
    };
    // RPF is the default extension in each case. An entry gives its own extension when its first
    // pattern ends in a plain one: "*.txt;*.asc" gives txt, while "*.*" and "*.D?" name no single
    // extension. Index 3 of a one-entry filter also gives the default here, unlike QtNameFilters,
    // which falls back to entry 1.
    const ExtensionCase extensions[] = {
        {"the chosen format's extension as written", "Report|*.RPF|Text|*.TXT", 2, "TXT"},
        {"the first of several patterns", "Text|*.txt;*.asc", 1, "txt"},
        {"any file: the default extension", "Alle Dateien|*.*", 1, "RPF"},
        {"a wildcard extension: the default", "Sicherung|*.D?", 1, "RPF"},
        {"an entry that does not exist: the default", "Text|*.TXT", 3, "RPF"},
    };
    for (const auto &c : extensions) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveDialogExtension(QString::fromUtf8(c.filter), c.index, QStringLiteral("RPF")),
                  QString::fromLatin1(c.extension));
    }
}

TEST(QtFileDialogs, TheFileTypeChosenInTheSaveDialogIsTheOneReturnedWithItsExtension)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        const char *shown; // the entry as the dialog lists it
        const char *typed;
        int index;
        const char *saved;
    };
    const Case cases[] = {
        {"report file", "Report-Datei (*.RPF)", "bericht", 1, "bericht.RPF"},
        {"text", "Textdatei (*.TXT)", "bericht", 2, "bericht.TXT"},
        {"comma-separated", "CSV-Datei (kommagetrennt) (*.CSV)", "bericht", 3, "bericht.CSV"},
        {"rich text", "RTF-Datei (*.RTF)", "bericht", 4, "bericht.RTF"},
        {"spreadsheet", "Excel-Tabelle (*.XLS)", "bericht", 5, "bericht.XLS"},
        {"metafile", "WMF-Datei (*.WMF)", "bericht", 6, "bericht.WMF"},
        {"an extension typed stays", "Textdatei (*.TXT)", "bericht.log", 2, "bericht.log"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFileDialogRequest request;
        request.Title = QStringLiteral("Report speichern");
        request.Filter = kReportFilter;
        // The default stays RPF for all cases, so "bericht.TXT" can only come from the chosen
        // type.
        request.DefaultExt = QStringLiteral("RPF");
        request.InitialDir = dir.path();
        QString listed;
        bool chosen = false;
        WhenModal<QFileDialog>([&](QFileDialog *dialog) {
            // Collected for the failure message below, to show what the dialog offered if the
            // wanted entry is not found.
            listed = ListedFileTypes(dialog);
            // The type is chosen before the name is typed; the next test covers the opposite
            // order.
            chosen = ChooseFileType(dialog, QString::fromUtf8(c.shown));
            TypeNameAndAccept(dialog, QString::fromUtf8(c.typed));
        });
        TQtFileDialogs dialogs;
        ASSERT_TRUE(dialogs.SaveFileName(request));
        EXPECT_TRUE(chosen) << listed.toStdString();
        EXPECT_EQ(request.FilterIndex, c.index);
        EXPECT_EQ(request.FileName, dir.filePath(QString::fromUtf8(c.saved)));
    }
}

TEST(QtFileDialogs, ANameTypedBeforeTheFileTypeIsChosenTakesTheChosenExtension)
{
    // Qt would give the name the new type's pattern as its extension ("bericht.[tT][xX][tT]").
    QTemporaryDir dir;
    TFileDialogRequest request;
    request.Filter = kReportFilter;
    request.DefaultExt = QStringLiteral("RPF");
    request.InitialDir = dir.path();
    QString shownAfterChoice;
    WhenModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("bericht.RPF"));
        ChooseFileType(dialog, QStringLiteral("Textdatei (*.TXT)"));
        // Read before accepting, so the test proves that the field itself changes to the new
        // extension and not just the name returned at the end.
        shownAfterChoice = edit->text();
        static_cast<QDialog *>(dialog)->accept();
    });
    TQtFileDialogs dialogs;
    ASSERT_TRUE(dialogs.SaveFileName(request));
    EXPECT_EQ(shownAfterChoice, QStringLiteral("bericht.TXT"));
    EXPECT_EQ(request.FileName, dir.filePath(QStringLiteral("bericht.TXT")));
    EXPECT_EQ(request.FilterIndex, 2);
}

} // namespace
