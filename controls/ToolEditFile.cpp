/*
 * Lets the user fill an edit with file or folder names, either from a dialog behind the button or
 * by dropping files on the edit. The base class handles the window's drop registration, unpacks
 * each drop and passes the names to the descendant's ReceiveFileName; both descendants'
 * ButtonClick bracket the dialog with DoBeforeDialog and DoAfterDialog, whose handlers can change
 * the name or the outcome. FMultipleDirs is shared by both paths and decides whether one name or
 * several are taken. File names are quoted on the way into the text and normalized on the way out.
 */
#include "controls/ToolEditFile.h"

#include "controls/BrowseFolder.h"
#include "controls/CtlUtils.h"
#include "platform/controls/WindowSystem.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

QString NormalizeFileName(const QString &S)
{
    // An existing file wins before any splitting, so an unquoted name with spaces is kept whole.
    // Other text is split as a command line and its parameters are dropped.
    if (FileExists(S))
        return S;
    QString fileName, params;
    SplitCommandLine(S, fileName, params);
    return fileName;
}

QString QuoteFileName(const QString &S)
{
    // a b.txt becomes "a b.txt" in quotes; a.txt, or text that already starts with a quote, is
    // returned unchanged.
    return S.contains(u' ') && !S.startsWith(u'"') ? QStringLiteral("\"%1\"").arg(S) : S;
}

// ---- TFileDirEdit ----

TFileDirEdit::TFileDirEdit(TComponent *AOwner) : TCustomComboEdit(AOwner)
{
    SetGlyphKind(gkDefault);
}

TFileDirEdit::~TFileDirEdit()
{
    DragAcceptFiles(this, false);
}

TBitmap *TFileDirEdit::DefaultGlyphBitmap(bool &FreeAfterUse)
{
    // The glyph is shared and kept until the program ends, so the caller must not free it.
    FreeAfterUse = false;
    return FileEditGlyph();
}

void TFileDirEdit::SetAcceptFiles(bool Value)
{
    if (FAcceptFiles == Value)
        return;
    FAcceptFiles = Value;
    // Without a window handle only the flag is stored; CreateWnd registers the window later.
    if (HandleAllocated() && !ComponentState().Contains(csDesigning))
        DragAcceptFiles(this, Value);
}

void TFileDirEdit::CreateWnd()
{
    // Registration belongs to the window handle, so it is repeated whenever the window is created
    // anew.
    TCustomComboEdit::CreateWnd();
    if (FAcceptFiles && !ComponentState().Contains(csDesigning))
        DragAcceptFiles(this, true);
}

void TFileDirEdit::DestroyWnd()
{
    DragAcceptFiles(this, false);
    TCustomComboEdit::DestroyWnd();
}

void TFileDirEdit::Dispatch(TMessage &Message)
{
    if (Message.Msg == WM_DROPFILES)
        WMDropFiles(Message);
    else
        TCustomComboEdit::Dispatch(Message);
}

void TFileDirEdit::WMDropFiles(TMessage &Message)
{
    const auto drop = HDROP(Message.WParam);
    try {
        const Cardinal count = DragQueryFileCount(drop);
        if (count > 0) {
            // The old list goes only when the drop holds at least one file.
            ResetFileList();
            for (Cardinal i = 0; i < count; ++i) {
                ReceiveFileName(DragQueryFile(drop, i));
                if (!FMultipleDirs)
                    break;
            }
        }
        if (OnDropFiles)
            OnDropFiles(this);
    } catch (...) {
        // The drop handle is released on this path too, since a handler or an invalid name may
        // throw.
        DragFinish(drop);
        throw;
    }
    DragFinish(drop);
    Message.Result = 0;
}

void TFileDirEdit::DoBeforeDialog(QString &Name, bool &Action)
{
    if (OnBeforeDialog)
        OnBeforeDialog(this, Name, Action);
}

void TFileDirEdit::DoAfterDialog(QString &Name, bool &Action)
{
    if (OnAfterDialog)
        OnAfterDialog(this, Name, Action);
}

void TFileDirEdit::TakeFocusBack()
{
    if (CanFocus())
        SetFocus();
}

// ---- TFilenameEdit ----

TFilenameEdit::TFilenameEdit(TComponent *AOwner) : TFileDirEdit(AOwner)
{
    RecreateDialog();
}

void TFilenameEdit::RecreateDialog()
{
    TOpenDialog *old = FDialog;
    // There are no picture dialogs here: the picture kinds open and save as the plain dialogs do.
    if (FDialogKind == dkSave || FDialogKind == dkSavePicture)
        FDialog = new TSaveDialog(this);
    else
        FDialog = new TOpenDialog(this);
    // The settings must be copied before the old dialog is freed. With no old dialog, the defaults
    // apply.
    if (old) {
        FDialog->SetDefaultExt(old->DefaultExt());
        FDialog->SetFileEditStyle(old->FileEditStyle());
        FDialog->SetFileName(old->FileName());
        FDialog->SetFilter(old->Filter());
        FDialog->SetFilterIndex(old->FilterIndex());
        FDialog->SetInitialDir(old->InitialDir());
        FDialog->SetHistoryList(old->HistoryList());
        FDialog->SetOptions(old->Options());
        FDialog->SetTitle(old->Title());
        old->Free();
    } else {
        FDialog->SetTitle(DefaultTitle());
        FDialog->SetFilter(DefaultFilter());
        FDialog->SetOptions({ofHideReadOnly});
    }
}

void TFilenameEdit::SetDialogKind(TFileDialogKind Value)
{
    if (FDialogKind == Value)
        return;
    FDialogKind = Value;
    RecreateDialog();
}

void TFilenameEdit::SetDialogOptions(TOpenOptions Value)
{
    if (FDialog->Options() == Value)
        return;
    FDialog->SetOptions(Value);
    // Keeps the drop handling in step with the dialog: several names are taken only while multiple
    // selection is on.
    FMultipleDirs = Value.Contains(ofAllowMultiSelect);
    if (!FMultipleDirs)
        FDialog->Files()->Clear();
}

QString TFilenameEdit::FileName() const
{
    return NormalizeFileName(Text());
}

void TFilenameEdit::SetFileName(const QString &Value)
{
    // Checked before anything changes, so a refused name leaves text and list as they were. An
    // empty value is accepted and clears the edit.
    if (!Value.isEmpty() && !IsValidFileName(NormalizeFileName(Value)))
        throw EComboEditError(QStringLiteral("Ungültiger Dateiname - %1").arg(Value));
    SetText(QuoteFileName(Value));
    ResetFileList();
}

QString TFilenameEdit::GetLongForm()
{
    return LongNameOf(FileName());
}

QString TFilenameEdit::GetShortForm()
{
    return ShortNameOf(FileName());
}

void TFilenameEdit::ReceiveFileName(const QString &Value)
{
    if (FMultipleDirs) {
        // The text shows just the first name. SetFileName clears the list, so Add has to follow
        // it: dropping a and b gives the text a and the list a, b.
        if (FDialog->Files()->Count() == 0)
            SetFileName(Value);
        FDialog->Files()->Add(Value);
    } else {
        SetFileName(Value);
    }
}

void TFilenameEdit::ResetFileList()
{
    FDialog->Files()->Clear();
}

void TFilenameEdit::ButtonClick()
{
    TCustomComboEdit::ButtonClick();
    QString temp = FileName();
    bool action = true;
    DoBeforeDialog(temp, action);
    if (!action)
        return;
    if (IsValidFileName(temp)) {
        const QString folder = ExtractFilePath(temp);
        if (DirectoryExists(folder))
            FDialog->SetInitialDir(folder);
        const QString name = ExtractFileName(temp);
        // For /data/ the folder becomes the initial directory and the file name is left empty.
        if (name.isEmpty() || !IsValidFileName(name))
            temp.clear();
        FDialog->SetFileName(temp);
    }
    FDialog->SetHelpContext(HelpContext());
    action = FDialog->Execute();
    if (action)
        temp = FDialog->FileName();
    TakeFocusBack();
    // Runs after a cancelled dialog as well, and the handler's action decides whether the text
    // changes.
    DoAfterDialog(temp, action);
    if (action) {
        // SetText keeps the dialog's file list, which SetFileName would clear.
        SetText(QuoteFileName(temp));
        FDialog->SetInitialDir(ExtractFilePath(FDialog->FileName()));
    }
}

// ---- TDirectoryEdit ----

TDirectoryEdit::TDirectoryEdit(TComponent *AOwner) : TFileDirEdit(AOwner) {}

QString TDirectoryEdit::ConvertedForm(QString (*Convert)(const QString &))
{
    if (!FMultipleDirs)
        return Convert(Text());
    QStringList parts;
    for (const QString &folder : Text().split(u';')) {
        const QString converted = Convert(folder);
        // Empty results are dropped, so they leave no stray semicolons.
        if (!converted.isEmpty())
            parts << converted;
    }
    return parts.join(u';');
}

QString TDirectoryEdit::GetLongForm()
{
    return ConvertedForm(LongPathName);
}

QString TDirectoryEdit::GetShortForm()
{
    return ConvertedForm(ShortPathName);
}

void TDirectoryEdit::ReceiveFileName(const QString &Value)
{
    // A dropped file stands for its folder: with several folders allowed, text /a and file
    // /b/x.txt give /a;/b.
    const QString folder = FileExists(Value) ? ExtractFileDir(Value) : Value;
    if (FMultipleDirs && !Text().isEmpty())
        SetText(Text() + u';' + folder);
    else
        SetText(folder);
}

void TDirectoryEdit::ButtonClick()
{
    TCustomComboEdit::ButtonClick();
    QString temp = Text();
    bool action = true;
    DoBeforeDialog(temp, action);
    if (!action)
        return;
    // The root stands in for the drive root the dialog starts at when there is nothing better.
    if (temp.isEmpty())
        temp = FInitialDir.isEmpty() ? QStringLiteral("/") : FInitialDir;
    // A folder still to be made (the backup's folder of the day) opens the dialog in the nearest one that exists.
    while (!temp.isEmpty() && !DirectoryExists(temp) && QFileInfo(temp).absolutePath() != temp)
        temp = QFileInfo(temp).absolutePath();
    // The climb stops where a path is its own parent; if even that does not exist, the root is
    // used.
    if (!DirectoryExists(temp))
        temp = QStringLiteral("/");
    if (FDialogKind == dkWin32)
        action = BrowseForDirectory(temp, FDialogText, HelpContext());
    else
        action = SelectDirectory(temp, FDialogOptions, HelpContext());
    TakeFocusBack();
    DoAfterDialog(temp, action);
    if (!action)
        return;
    // Removes the selected text first, so in a multiple list the new folder replaces the selection
    // and is appended to what remains.
    SetSelText(QString());
    if (Text().isEmpty() || !FMultipleDirs)
        SetText(temp);
    else
        SetText(Text() + u';' + temp);
    // Remembered as the starting folder for the next click on an empty edit.
    if (DirectoryExists(temp))
        FInitialDir = temp;
}
