#include "controls/BrowseFolder.h"

#include "platform/rtl/Services.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>

TBrowseFolderDlg::TBrowseFolderDlg(TComponent *AOwner) : TComponent(AOwner) {}

bool TBrowseFolderDlg::Execute()
{
    // No computers of a network to browse here: there is one machine, and the system browses only its folders.
    if (FBrowseKind == bfComputers)
        return false;
    TFolderDialogRequest request;
    request.Caption = FDialogText;
    // A preset folder that does not exist leaves the dialog at the root.
    request.Directory = DirectoryExists(FFolderName) ? FFolderName : QStringLiteral("/");
    request.HelpContext = FHelpContext;
    request.ShellBrowser = true;
    if (OnInitialized)
        OnInitialized(this);
    if (!BrowseForFolderDialog(request))
        return false;
    FFolderName = RemoveTrailingBackslash(request.Directory);
    FSelectedName = FFolderName;
    if (OnSelChanged)
        OnSelChanged(this);
    return true;
}

bool BrowseForDirectory(QString &Directory, const QString &Caption, Integer HelpContext)
{
    TBrowseFolderDlg dialog(nullptr);
    dialog.SetDialogText(Caption);
    dialog.SetFolderName(Directory);
    dialog.SetHelpContext(HelpContext);
    if (!dialog.Execute())
        return false;
    Directory = dialog.FolderName();
    return true;
}

namespace {

bool isDelimiter(QChar c)
{
    return c == u'/' || c == u'\\';
}

bool isDriveRoot(const QString &S)
{
    return S.size() == 3 && S[0].unicode() < 128 && S[0].isLetter() && S[1] == u':' && isDelimiter(S[2]);
}

} // namespace

// The run-time library's rule, except that a root ("/", "\\", "C:\\") keeps its delimiter.
QString RemoveTrailingBackslash(const QString &S)
{
    return S.size() > 1 && !isDriveRoot(S) ? ExcludeTrailingPathDelimiter(S) : S;
}

bool DirectoryExistsByAttributes(const QString &Name)
{
    return DirectoryExists(Name);
}

bool HasAnyChar(const QString &S, const QString &Chars)
{
    for (QChar c : Chars)
        if (S.contains(c))
            return true;
    return false;
}

bool IsValidFileName(const QString &Name)
{
    if (Name.isEmpty() || HasAnyChar(Name, QStringLiteral("<>\"|")))
        return false;
    for (QChar c : Name)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

QString LongNameOf(const QString &Path)
{
    const QFileInfo info(Path);
    if (Path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return QString();
    const QString name = info.fileName();
    return name.isEmpty() ? Path : name;
}

QString ShortNameOf(const QString &Path)
{
    return LongNameOf(Path);
}

namespace {

QString convertPath(const QString &Path, QString (*nameOf)(const QString &))
{
    // Working backwards over the delimiters: each element is replaced by its entry's name; the first element
    // (empty before a leading "/", or a drive) is put in front as it stands.
    QString rest = Path;
    QString result;
    for (int at = int(rest.lastIndexOf(u'/')); at > 0; at = int(rest.lastIndexOf(u'/'))) {
        const QString name = nameOf(rest);
        result.prepend(u'/' + (name.isEmpty() ? rest.mid(at + 1) : name));
        rest.truncate(at);
    }
    return rest + result;
}

} // namespace

QString LongPathName(const QString &Path)
{
    return convertPath(Path, LongNameOf);
}

QString ShortPathName(const QString &Path)
{
    return convertPath(Path, ShortNameOf);
}
