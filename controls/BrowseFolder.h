// The folder-browsing dialog as a component, the one-call directory choice of the directory edit, and the small
// path routines of the file-name and directory edits.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

#include <QString>

#include <functional>

enum TBrowseKind { bfFolders, bfComputers };
enum TDialogPosition { dpDefault, dpScreenCenter };

// The shell's folder browser. Here it is the layer's folder dialog (the folder service, shell kind): only
// existing folders can be chosen, which is what the browser's OK rule asks for.
class TBrowseFolderDlg : public TComponent
{
public:
    explicit TBrowseFolderDlg(TComponent *AOwner);

    TBrowseKind BrowseKind() const { return FBrowseKind; }
    void SetBrowseKind(TBrowseKind Value) { FBrowseKind = Value; }
    bool DesktopRoot() const { return FDesktopRoot; }
    void SetDesktopRoot(bool Value) { FDesktopRoot = Value; }
    QString DialogText() const { return FDialogText; }
    void SetDialogText(const QString &Value) { FDialogText = Value; }
    QString FolderName() const { return FFolderName; }
    void SetFolderName(const QString &Value) { FFolderName = Value; }
    Integer HelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }
    TDialogPosition Position() const { return FPosition; }
    void SetPosition(TDialogPosition Value) { FPosition = Value; }
    // The item chosen last; after Execute the folder chosen.
    QString SelectedName() const { return FSelectedName; }

    // True when a folder was chosen; FolderName then holds it without a trailing delimiter.
    bool Execute();

    TNotifyEvent OnInitialized;
    TNotifyEvent OnSelChanged;

private:
    TBrowseKind FBrowseKind = bfFolders;
    bool FDesktopRoot = true;
    QString FDialogText;
    QString FFolderName;
    Integer FHelpContext = 0;
    TDialogPosition FPosition = dpScreenCenter;
    QString FSelectedName;
};

// Lets the user choose a folder, starting at Directory; on OK Directory holds it.
bool BrowseForDirectory(QString &Directory, const QString &Caption, Integer HelpContext);

// A path longer than one character loses one trailing delimiter, except the root "/" (and a drive root
// "C:\" of a name written for Windows).
QString RemoveTrailingBackslash(const QString &S);
bool DirectoryExistsByAttributes(const QString &Name);
bool HasAnyChar(const QString &S, const QString &Chars);
// Not empty and free of "<", ">", '"', "|", NUL and control characters; "/" and brackets are allowed, so a
// whole path passes.
bool IsValidFileName(const QString &Name);
// The name of the directory entry Path names (the last element), or empty when there is none. There are no
// short (8.3) names here, so the short forms are the long ones.
QString LongNameOf(const QString &Path);
QString ShortNameOf(const QString &Path);
// Path with every element replaced by its entry's name; elements that do not exist stay as written.
QString LongPathName(const QString &Path);
QString ShortPathName(const QString &Path);
