#include "platform/controls/FileDialogs.h"

#include "platform/controls/Forms.h"
#include "platform/controls/WindowSystem.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

QString startPath(const TFileDialogRequest &request)
{
    if (request.FileName.isEmpty())
        return request.InitialDir;
    if (request.InitialDir.isEmpty() || QFileInfo(request.FileName).isAbsolute())
        return request.FileName;
    return request.InitialDir + u'/' + request.FileName;
}

// Qt's own dialog (not the desktop's), so that it speaks German with the rest of the program and can carry a
// help button.
class TFileDialog : public QFileDialog
{
public:
    TFileDialog(const QString &caption, const QString &directory, bool pathMustExist)
        : QFileDialog(QApplication::activeWindow(), caption, directory), FPathMustExist(pathMustExist)
    {
        setOption(QFileDialog::DontUseNativeDialog);
    }

    void AddHelpButton(int context)
    {
        auto *box = findChild<QDialogButtonBox *>();
        if (!box || context == 0)
            return;
        QPushButton *help = box->addButton(QDialogButtonBox::Help);
        help->setText(QStringLiteral("&Hilfe"));
        QObject::connect(help, &QPushButton::clicked, this, [context] {
            if (Application)
                Application->HelpContext(context);
        });
    }

    // Runs first when the user accepts, before the dialog reads the name.
    std::function<void()> BeforeAccept;

    void accept() override
    {
        if (BeforeAccept)
            BeforeAccept();
        // A typed name in a folder that does not exist is refused in the dialog, as the system's dialog does.
        if (FPathMustExist && fileMode() == QFileDialog::AnyFile) {
            const QStringList files = selectedFiles();
            const QString folder = files.isEmpty() ? QString() : QFileInfo(files.first()).absolutePath();
            if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
                QMessageBox::warning(this, windowTitle(), SPathNotFound.arg(QDir::toNativeSeparators(folder)));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool FPathMustExist;
};

bool runFileDialog(TFileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    LoadQtGermanTranslation();
    TFileDialog dialog(request.Title, startPath(request), request.PathMustExist);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen && request.AllowMultiSelect)
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (mode == QFileDialog::AcceptOpen && request.FileMustExist)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.OverwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    int selected = 0;
    const QStringList filters = QtNameFilters(request.Filter, request.FilterIndex, selected);
    // A name typed without an extension gets the chosen format's, so it follows the filter the user picks.
    const auto chosenIndex = [&] {
        const int index = QtNameFilterIndex(filters, dialog.selectedNameFilter());
        return index > 0 ? index : selected;
    };
    const auto useChosenExtension = [&] {
        if (mode == QFileDialog::AcceptSave)
            dialog.setDefaultSuffix(SaveDialogExtension(request.Filter, chosenIndex(), request.DefaultExt));
    };
    dialog.BeforeAccept = useChosenExtension;
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&] {
        useChosenExtension();
        // Qt gives a typed name the new filter's extension as it reads it from the pattern, which for the
        // any-case patterns is "[tT][xX][tT]": the name gets the extension as the filter writes it.
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString extension = SaveDialogExtension(request.Filter, chosenIndex(), QString());
        if (mode != QFileDialog::AcceptSave || !edit || extension.isEmpty())
            return;
        const QString name = edit->text();
        const QString suffix = QFileInfo(name).suffix();
        if (!suffix.isEmpty() && suffix.contains(u'['))
            edit->setText(name.chopped(suffix.size()) + extension);
    });
    if (!filters.isEmpty()) {
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(selected - 1, filters.first()));
        // Choosing a filter in a save dialog gives the name that filter's extension as Qt reads it from the
        // pattern, which for the any-case patterns is "[pP][dD][fF]": the name asked for stays as it was given.
        if (mode == QFileDialog::AcceptSave && !request.FileName.isEmpty())
            dialog.selectFile(startPath(request));
    }
    dialog.setDefaultSuffix(request.DefaultExt);
    useChosenExtension();
    if (!request.History.isEmpty())
        dialog.setHistory(request.History);
    dialog.AddHelpButton(request.HelpContext);
    // Qt's dialogs have no "open read-only" box, so there is nothing to hide for HideReadOnly.
    const TNormalizedTopMosts normalized;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.Files = dialog.selectedFiles();
    request.FileName = request.Files.first();
    if (const int index = QtNameFilterIndex(filters, dialog.selectedNameFilter()); index > 0)
        request.FilterIndex = index;
    return true;
}

} // namespace

QStringList QtNameFilters(const QString &Filter, int FilterIndex, int &Selected)
{
    const QStringList parts = Filter.split(u'|');
    QStringList result;
    Selected = 0;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            QString anyCase;
            for (QChar c : pattern.trimmed())
                anyCase += c.isLetter() && c.toLower() != c.toUpper()
                               ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper())
                               : QString(c);
            patterns << anyCase;
        }
        // Qt shows the part before the parentheses alone (HideNameFilterDetails), as Windows shows the description.
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
        if (i / 2 + 1 == FilterIndex)
            Selected = int(result.size());
    }
    if (Selected == 0 && !result.isEmpty())
        Selected = 1;
    return result;
}

int QtNameFilterIndex(const QStringList &QtFilters, const QString &Chosen)
{
    if (const int whole = int(QtFilters.indexOf(Chosen)); whole >= 0)
        return whole + 1;
    // Hiding the details, Qt shows (and answers with) the text before the patterns' parentheses, simplified.
    for (int i = 0; i < QtFilters.size(); ++i) {
        const QString &filter = QtFilters[i];
        const qsizetype open = filter.lastIndexOf(u'(');
        if (open >= 0 && filter.left(open).simplified() == Chosen.simplified())
            return i + 1;
    }
    return 0;
}

QString SaveDialogExtension(const QString &Filter, int FilterIndex, const QString &DefaultExt)
{
    const QStringList parts = Filter.split(u'|');
    const qsizetype patternAt = qsizetype(FilterIndex) * 2 - 1;
    if (FilterIndex < 1 || patternAt >= parts.size())
        return DefaultExt;
    const QString first = parts[patternAt].split(u';', Qt::SkipEmptyParts).value(0).trimmed();
    if (!first.startsWith(QStringLiteral("*.")))
        return DefaultExt;
    const QString extension = first.mid(2);
    const bool concrete = !extension.isEmpty() && std::none_of(extension.begin(), extension.end(), [](QChar c) {
        return c == u'*' || c == u'?' || c == u'.' || c == u'[';
    });
    return concrete ? extension : DefaultExt;
}

bool TQtFileDialogs::OpenFileName(TFileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

bool TQtFileDialogs::SaveFileName(TFileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptSave);
}

bool TQtFileDialogs::BrowseForFolder(TFolderDialogRequest &request)
{
    LoadQtGermanTranslation();
    // Only existing folders can be chosen; the dialog's "new folder" button is the way to make one, and the
    // class library's dialog offers it only when creating is allowed.
    TFileDialog dialog(request.Caption, request.Directory, false);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!request.ShellBrowser && !request.AllowCreate)
        dialog.setOption(QFileDialog::ReadOnly);
    dialog.AddHelpButton(request.HelpContext);
    const TNormalizedTopMosts normalized;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.Directory = ExcludeTrailingPathDelimiter(dialog.selectedFiles().first());
    if (request.Directory.isEmpty())
        request.Directory = QStringLiteral("/");
    return true;
}

std::shared_ptr<IFileDialogService> InstallQtFileDialogs()
{
    return Services::InstallFileDialogs(std::make_shared<TQtFileDialogs>());
}

// ---- TOpenDialog ----

TOpenDialog::TOpenDialog(TComponent *AOwner)
    : TComponent(AOwner), FFiles(new TStringList), FHistoryList(new TStringList)
{
}

TOpenDialog::~TOpenDialog()
{
    delete FFiles;
    delete FHistoryList;
}

bool TOpenDialog::Execute()
{
    TFileDialogRequest request;
    request.Title = FTitle;
    request.Filter = FFilter;
    request.FilterIndex = FFilterIndex;
    request.InitialDir = FInitialDir;
    request.DefaultExt = FDefaultExt;
    request.FileName = FFileName;
    request.History = FHistoryList->ToStringList();
    request.HelpContext = FHelpContext;
    request.OverwritePrompt = FOptions.Contains(ofOverwritePrompt);
    request.FileMustExist = FOptions.Contains(ofFileMustExist);
    request.PathMustExist = FOptions.Contains(ofPathMustExist) || request.FileMustExist;
    request.HideReadOnly = FOptions.Contains(ofHideReadOnly);
    request.AllowMultiSelect = FOptions.Contains(ofAllowMultiSelect);
    FFiles->Clear();
    if (!RunDialog(request))
        return false;
    FFileName = request.FileName;
    FFilterIndex = request.FilterIndex;
    for (const QString &name : request.Files.isEmpty() ? QStringList{request.FileName} : request.Files)
        FFiles->Add(name);
    return true;
}

bool SelectDirectory(QString &Directory, TSelectDirOpts Options, Integer HelpCtx)
{
    TFolderDialogRequest request;
    request.Caption = QStringLiteral("Verzeichnis auswählen");
    request.Directory = Directory;
    request.HelpContext = HelpCtx;
    request.AllowCreate = Options.Contains(sdAllowCreate);
    request.PerformCreate = Options.Contains(sdPerformCreate);
    request.Prompt = Options.Contains(sdPrompt);
    if (!BrowseForFolderDialog(request))
        return false;
    Directory = request.Directory;
    return true;
}
