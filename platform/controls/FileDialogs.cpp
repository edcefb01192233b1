#include "platform/controls/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// "Text|*.txt;*.asc|All|*.*" -> "Text (*.txt *.asc);;All (*.*)"
QString qtFilter(const QString &filter, int filterIndex, QString &selected)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
        if (i / 2 + 1 == filterIndex)
            selected = result.last();
    }
    return result.join(QStringLiteral(";;"));
}

QString startPath(const TFileDialogRequest &request)
{
    if (request.FileName.isEmpty())
        return request.InitialDir;
    if (request.InitialDir.isEmpty() || QFileInfo(request.FileName).isAbsolute())
        return request.FileName;
    return request.InitialDir + u'/' + request.FileName;
}

bool runFileDialog(TFileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(nullptr, request.Title, startPath(request));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen && request.FileMustExist ? QFileDialog::ExistingFile
                                                                                : QFileDialog::AnyFile);
    if (!request.OverwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QString selected;
    const QString filter = qtFilter(request.Filter, request.FilterIndex, selected);
    if (!filter.isEmpty()) {
        dialog.setNameFilter(filter);
        if (!selected.isEmpty())
            dialog.selectNameFilter(selected);
    }
    dialog.setDefaultSuffix(request.DefaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.FileName = dialog.selectedFiles().first();
    const QStringList filters = dialog.nameFilters();
    const int index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        request.FilterIndex = index + 1;
    return true;
}

} // namespace

bool TQtFileDialogs::OpenFileName(TFileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

bool TQtFileDialogs::SaveFileName(TFileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptSave);
}

bool TQtFileDialogs::BrowseForFolder(const QString &caption, QString &directory)
{
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, caption, directory);
    if (chosen.isEmpty())
        return false;
    directory = chosen;
    return true;
}

std::shared_ptr<IFileDialogService> InstallQtFileDialogs()
{
    return Services::InstallFileDialogs(std::make_shared<TQtFileDialogs>());
}
