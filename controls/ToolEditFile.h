// The file-name and directory edits: combo edits whose button opens the file or folder dialog instead of a
// popup, which take names dropped from the desktop and hand names to and from their dialogs through events.
#pragma once

#include "controls/ToolEdit.h"
#include "platform/controls/FileDialogs.h"

#include <functional>

// May change the name handed to a dialog or returned by it (Name), or cancel (Action false).
using TExecOpenDialogEvent = std::function<void(TObject *Sender, QString &Name, bool &Action)>;

// A name read as a file: itself when a file of that name exists, otherwise the program part of a command line
// (quotes removed, what follows the first blank outside quotes dropped).
QString NormalizeFileName(const QString &S);
// S in double quotes when it holds a blank and does not start with a quote.
QString QuoteFileName(const QString &S);

class TFileDirEdit : public TCustomComboEdit
{
public:
    explicit TFileDirEdit(TComponent *AOwner);
    ~TFileDirEdit() override;

    bool AcceptFiles() const { return FAcceptFiles; }
    void SetAcceptFiles(bool Value);
    bool MultipleDirs() const { return FMultipleDirs; }

    virtual QString GetLongForm() = 0;
    virtual QString GetShortForm() = 0;
    // Takes one dropped name.
    virtual void ReceiveFileName(const QString &Value) = 0;
    virtual void ResetFileList() {}

    TNotifyEvent OnDropFiles;
    TExecOpenDialogEvent OnBeforeDialog;
    TExecOpenDialogEvent OnAfterDialog;

protected:
    TBitmap *DefaultGlyphBitmap(bool &FreeAfterUse) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Dispatch(TMessage &Message) override;
    void WMDropFiles(TMessage &Message);
    // Runs OnBeforeDialog / OnAfterDialog when assigned.
    void DoBeforeDialog(QString &Name, bool &Action);
    void DoAfterDialog(QString &Name, bool &Action);
    // After a dialog the edit takes the focus back when it can.
    void TakeFocusBack();

    bool FMultipleDirs = false;

private:
    bool FAcceptFiles = false;
};

enum TFileDialogKind { dkOpen, dkSave, dkOpenPicture, dkSavePicture };

class TFilenameEdit : public TFileDirEdit
{
public:
    explicit TFilenameEdit(TComponent *AOwner);

    TOpenDialog *Dialog() const { return FDialog; }
    TFileDialogKind DialogKind() const { return FDialogKind; }
    void SetDialogKind(TFileDialogKind Value);

    QString DefaultExt() const { return FDialog->DefaultExt(); }
    void SetDefaultExt(const QString &Value) { FDialog->SetDefaultExt(Value); }
    TFileEditStyle FileEditStyle() const { return FDialog->FileEditStyle(); }
    void SetFileEditStyle(TFileEditStyle Value) { FDialog->SetFileEditStyle(Value); }
    QString Filter() const { return FDialog->Filter(); }
    void SetFilter(const QString &Value) { FDialog->SetFilter(Value); }
    Integer FilterIndex() const { return FDialog->FilterIndex(); }
    void SetFilterIndex(Integer Value) { FDialog->SetFilterIndex(Value); }
    QString InitialDir() const { return FDialog->InitialDir(); }
    void SetInitialDir(const QString &Value) { FDialog->SetInitialDir(Value); }
    TStrings *HistoryList() const { return FDialog->HistoryList(); }
    void SetHistoryList(TStrings *Value) { FDialog->SetHistoryList(Value); }
    TOpenOptions DialogOptions() const { return FDialog->Options(); }
    void SetDialogOptions(TOpenOptions Value);
    QString DialogTitle() const { return FDialog->Title(); }
    void SetDialogTitle(const QString &Value) { FDialog->SetTitle(Value); }

    // The text read as a file name (NormalizeFileName).
    QString FileName() const;
    // Raises EComboEditError "Ungültiger Dateiname - %s" for a name that is no valid file name.
    void SetFileName(const QString &Value);

    QString GetLongForm() override;
    QString GetShortForm() override;
    void ReceiveFileName(const QString &Value) override;
    void ResetFileList() override;
    void ButtonClick() override;

    static QString DefaultFilter() { return QStringLiteral("Alle Dateien (*.*)|*.*"); }
    static QString DefaultTitle() { return QStringLiteral("Durchsuchen"); }

private:
    void RecreateDialog();

    TOpenDialog *FDialog = nullptr;
    TFileDialogKind FDialogKind = dkOpen;
};

enum TDirDialogKind { dkVCL, dkWin32 };

class TDirectoryEdit : public TFileDirEdit
{
public:
    explicit TDirectoryEdit(TComponent *AOwner);

    void SetMultipleDirs(bool Value) { FMultipleDirs = Value; }
    TSelectDirOpts DialogOptions() const { return FDialogOptions; }
    void SetDialogOptions(TSelectDirOpts Value) { FDialogOptions = Value; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &Value) { FInitialDir = Value; }
    QString DialogText() const { return FDialogText; }
    void SetDialogText(const QString &Value) { FDialogText = Value; }
    TDirDialogKind DialogKind() const { return FDialogKind; }
    void SetDialogKind(TDirDialogKind Value) { FDialogKind = Value; }

    QString GetLongForm() override;
    QString GetShortForm() override;
    void ReceiveFileName(const QString &Value) override;
    void ButtonClick() override;

private:
    QString ConvertedForm(QString (*Convert)(const QString &));

    TSelectDirOpts FDialogOptions;
    QString FInitialDir;
    QString FDialogText;
    TDirDialogKind FDialogKind = dkVCL;
};
