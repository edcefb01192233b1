// The file and folder dialogs: the class library's open and save dialog components and its directory selection,
// all working through the file-dialog service, and the real service behind it (Qt's dialogs, in German),
// installed when the application object is created.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/classes/Lists.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/Services.h"

#include <memory>

class TQtFileDialogs : public IFileDialogService
{
public:
    bool OpenFileName(TFileDialogRequest &request) override;
    bool SaveFileName(TFileDialogRequest &request) override;
    bool BrowseForFolder(TFolderDialogRequest &request) override;
};

// Installs TQtFileDialogs as the file-dialog service; returns the one it replaces.
std::shared_ptr<IFileDialogService> InstallQtFileDialogs();

// A filter of the class library ("Text|*.txt;*.asc|All|*.*") as Qt's name filters, one per entry, each shown by
// its description alone as the system's dialog shows it. Patterns match whatever the case of the letters, as
// they do on Windows ("*.CSV" lists "x.csv"). Selected receives the entry FilterIndex (from 1) names.
QStringList QtNameFilters(const QString &Filter, int FilterIndex, int &Selected);
// The entry (from 1) of QtFilters that Qt's dialog names as chosen, whether it answers with the whole filter or,
// hiding the details, with the description alone; 0 when none fits.
int QtNameFilterIndex(const QStringList &QtFilters, const QString &Chosen);
// The extension a save dialog gives a name typed without one: that of the chosen entry (from 1) of Filter when
// its first pattern names one ("*.TXT" gives "TXT"), else DefaultExt, as the system's dialog does.
QString SaveDialogExtension(const QString &Filter, int FilterIndex, const QString &DefaultExt);

// ---- TOpenDialog, TSaveDialog ----

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks
};
using TOpenOptions = TEnumSet<TOpenOption>;
enum TFileEditStyle { fsEdit, fsComboBox };

class TOpenDialog : public TComponent
{
public:
    explicit TOpenDialog(TComponent *AOwner);
    ~TOpenDialog() override;

    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString &Value) { FDefaultExt = Value; }
    TFileEditStyle FileEditStyle() const { return FFileEditStyle; }
    void SetFileEditStyle(TFileEditStyle Value) { FFileEditStyle = Value; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &Value) { FFileName = Value; }
    // The names chosen in a multiple selection (the one name otherwise).
    TStrings *Files() const { return FFiles; }
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &Value) { FFilter = Value; }
    Integer FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(Integer Value) { FFilterIndex = Value; }
    TStrings *HistoryList() const { return FHistoryList; }
    void SetHistoryList(TStrings *Value) { FHistoryList->Assign(Value); }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &Value) { FInitialDir = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    Integer HelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }

    // Runs the dialog; on OK FileName, Files and FilterIndex hold the choice.
    virtual bool Execute();

protected:
    virtual bool RunDialog(TFileDialogRequest &Request) { return OpenFileNameDialog(Request); }

private:
    QString FDefaultExt;
    TFileEditStyle FFileEditStyle = fsEdit;
    QString FFileName;
    TStringList *FFiles;
    QString FFilter;
    Integer FFilterIndex = 1;
    TStringList *FHistoryList;
    QString FInitialDir;
    TOpenOptions FOptions;
    QString FTitle;
    Integer FHelpContext = 0;
};

class TSaveDialog : public TOpenDialog
{
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool RunDialog(TFileDialogRequest &Request) override { return SaveFileNameDialog(Request); }
};

// ---- The class library's directory selection ----

enum TSelectDirOpt { sdAllowCreate, sdPerformCreate, sdPrompt };
using TSelectDirOpts = TEnumSet<TSelectDirOpt>;

// Directory: the start folder on the way in, the chosen one on the way out (unchanged when cancelled).
bool SelectDirectory(QString &Directory, TSelectDirOpts Options, Integer HelpCtx);
