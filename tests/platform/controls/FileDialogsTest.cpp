// The open and save dialog components and the directory selection over the file-dialog service, and the
// filters handed to Qt's dialog.
#include "tests/support/TestEnvironment.h"

#include "platform/controls/FileDialogs.h"
#include "platform/controls/WindowSystem.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

bool Lists(const QString &nameFilter, const QString &fileName)
{
    const QString patterns = nameFilter.section(u'(', 1).chopped(1);
    for (const QString &pattern : patterns.split(u' ', Qt::SkipEmptyParts))
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(fileName).hasMatch())
            return true;
    return false;
}

TEST(FileDialogFilters, PatternsMatchWhateverTheCase)
{
    int selected = 0;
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
    QtNameFilters(QStringLiteral("Text|*.txt;*.asc|Alle|*.*"), 2, selected);
    EXPECT_EQ(selected, 2);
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
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdOpen,
                                  true,
                                  QString(),
                                  0,
                                  {},
                                  {QStringLiteral("/x/a.csv"), QStringLiteral("/x/b.csv")}});
    ASSERT_TRUE(dialog.Execute());
    const TFileDialogRequest &asked = kbtest::FileDialogs().Requests().at(0).Request;
    EXPECT_TRUE(asked.AllowMultiSelect);
    EXPECT_TRUE(asked.HideReadOnly);
    EXPECT_TRUE(asked.FileMustExist);
    EXPECT_TRUE(asked.PathMustExist);
    EXPECT_FALSE(asked.OverwritePrompt);
    EXPECT_EQ(asked.HelpContext, 3);
    EXPECT_EQ(asked.History, QStringList{QStringLiteral("/alt/a.csv")});
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/x/a.csv"));
    EXPECT_EQ(dialog.Files()->ToStringList(), (QStringList{QStringLiteral("/x/a.csv"), QStringLiteral("/x/b.csv")}));

    TSaveDialog save(nullptr);
    save.SetFileName(QStringLiteral("/x/a.csv"));
    kbtest::FileDialogs().Answer({TScriptedFileDialogs::fdSave, false, {}, 0, {}});
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName(), QStringLiteral("/x/a.csv"));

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

// Drives Qt's own dialog as a user would: waits for it, then runs Steps on it.
void WhenModal(std::function<void(QWidget *)> Steps)
{
    QTimer::singleShot(10, [Steps] {
        if (QWidget *modal = QApplication::activeModalWidget())
            Steps(modal);
        else
            WhenModal(Steps);
    });
}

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
        WhenModal([&](QWidget *box) {
            if (auto *message = qobject_cast<QMessageBox *>(box)) {
                warning = message->text();
                message->accept();
            }
        });
        dialog->selectFile(dir.filePath(QStringLiteral("fehlt/x.csv")));
        static_cast<QDialog *>(dialog)->accept();
        stillOpen = dialog->isVisible();
        dialog->selectFile(dir.filePath(QStringLiteral("neu")));
        static_cast<QDialog *>(dialog)->accept();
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
        static_cast<QDialog *>(dialog)->accept();
    });
    TQtFileDialogs dialogs;
    ASSERT_TRUE(dialogs.SaveFileName(request));
    EXPECT_EQ(shown, QStringLiteral("Druck.pdf")) << "not the filter's any-case pattern as its extension";
    EXPECT_EQ(request.FileName, dir.filePath(QStringLiteral("Druck.pdf")));
}

} // namespace
