// The backup window, and what it shares with the restore window.
#include "app/reports/Sichern.h"

#include "app/core/DataModule.h"
#include "app/core/KasseDialogBar.h"
#include "app/core/ReportWindowContext.h"

#include "platform/controls/Screen.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/TableCopy.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UserFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>

namespace {

// Backs up the cash book by copying two tables into a chosen folder under temporary names and
// swapping both in together, then notes that folder in the settings, from which the next proposal
// is made. The window's constructor puts the proposal into the edit; the click handler checks the
// folder, creates it if need be and hands over to Sichern. The set here is shared state:
// TCopyRunning enters a form for as long as its copy lasts, and the click and key handlers ask it
// before they act.
std::set<TForm *> &CopyingForms()
{
    // Built on the first call and kept for the whole program; it holds the forms' addresses
    // without owning them.
    static std::set<TForm *> forms;
    return forms;
}

// The file of Table in Dir: the one there of that name in any spelling, else the table's own name.
QString TargetIn(const QString &Dir, const QString &Table)
{
    // On a file system that tells case apart, a "kasse.db" already there has to be the file
    // replaced, or a second table would appear beside it.
    const QString found = ResolveFileNameNoCase(Dir, Table);
    return found.isEmpty() ? QDir(Dir).filePath(Table) : found;
}

// A folder whose table files are the live ones under other names (a second mount of the data folder, links):
// the copies renamed over them would take the place of the tables the program has open.
bool HoldsOwnTables(const QString &Dir)
{
    if (!DirectoryExists(Dir))
        return false;
    // The same two names that Sichern replaces; a table added there has to be added here too. One
    // live file is enough to refuse the folder.
    for (const QString &table : {QStringLiteral("Kasse.DB"), QStringLiteral("BText.db")})
        if (IsOwnFile(TargetIn(Dir, table)))
            return true;
    return false;
}

} // namespace

bool IsLiveTableFolder(const QString &Dir)
{
    if (!DataModule2)
        return false;
    const QFileInfo dir(ExcludeTrailingPathDelimiter(Dir));
    const QFileInfo live(DataModule2->Database1->Directory());
    // A missing path has an empty canonical path, so two missing folders would otherwise compare
    // as equal.
    if (!dir.exists() || !live.exists())
        return false;
    // Canonical paths have links and ".." resolved, so a link to the data folder is recognised as
    // well.
    return dir.canonicalFilePath() == live.canonicalFilePath();
}

TFolderWindowParts BuildFolderWindow(TForm *Form, const QString &Name, const QString &Caption, int ClientWidth,
                                     int ClientHeight)
{
    Form->SetName(Name);
    Form->SetCaption(Caption);
    Form->SetBorderStyle(bsDialog);
    Form->SetPosition(poScreenCenter);
    // Enter and Escape act from the edit as well.
    Form->SetKeyPreview(true);
    Form->Font()->SetName(QStringLiteral("Arial"));
    Form->Font()->SetHeight(-11);
    Form->SetClientWidth(ClientWidth);
    Form->SetClientHeight(ClientHeight);

    // The form owns both controls; the struct hands back plain pointers, which the caller must not
    // delete.
    TFolderWindowParts parts{};
    parts.Label = new TLabel(Form);
    parts.Label->SetName(QStringLiteral("Label1"));
    parts.Label->SetParent(Form);
    parts.Label->SetBounds(16, 20, 300, 16);
    parts.Label->SetCaption(QStringLiteral("Sicherungs-Verzeichnis auswählen:"));
    parts.Edit = new TSicherungsPfadEdit(Form);
    parts.Edit->SetName(QStringLiteral("edtSicherungsPfad"));
    parts.Edit->SetParent(Form);
    // The same margin on both sides.
    parts.Edit->SetBounds(16, 40, ClientWidth - 2 * 16, 24);
    parts.Edit->SetHint(QStringLiteral("Sicherungs-Verzeichnis erfassen oder auswählen"));
    parts.Edit->SetShowHint(true);
    parts.Edit->SetDialogKind(dkWin32);
    return parts;
}

// Needs the data module, whose application directory holds the settings file. Sichern writes the
// same entry, with a trailing delimiter, after a backup that succeeded.
QString LastBackupFolder()
{
    const TIniFile ini(QDir(DataModule2->ApplicationDirectory()).filePath(QStringLiteral("Tresoria.ini")));
    return ini.ReadString(QStringLiteral("Historie"), QStringLiteral("Backup"), QString());
}

TCopyRunning::TCopyRunning(TForm *Form, std::initializer_list<TSpeedItem *> Items) : FForm(Form), FItems(Items)
{
    for (TSpeedItem *item : FItems) {
        // Remembered before the item is disabled, at the same index as in FItems, so that an item
        // that was already disabled stays so afterwards.
        FEnabled.push_back(item->Enabled());
        item->SetEnabled(false);
    }
    CopyingForms().insert(FForm);
    Screen->SetCursor(crHourGlass);
}

// Runs on an exception too, so the window does not stay locked. A form stands in the set once;
// guards for one form must therefore not be nested, as the end of the inner one would already
// clear the mark.
TCopyRunning::~TCopyRunning()
{
    Screen->SetCursor(crDefault);
    CopyingForms().erase(FForm);
    for (size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->SetEnabled(FEnabled[i]);
}

bool TCopyRunning::Active(TForm *Form)
{
    return CopyingForms().count(Form) != 0;
}

TfrmSichern::TfrmSichern(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    const TFolderWindowParts parts =
        BuildFolderWindow(this, QStringLiteral("frmSichern"), QStringLiteral("Daten sichen"), 459, 151);
    Label1 = parts.Label;
    edtSicherungsPfad = parts.Edit;

    SpeedBar1 = NewDialogBar(this);
    btnAbbruch = AddDialogBarItem(SpeedBar1, "btnAbbruch", "Abbruch", "Abbruch ohne Sichern", 140,
                                  [this](TObject *s) { btnAbbruchClick(s); });
    btnSichern = AddDialogBarItem(SpeedBar1, "btnSichern", "Sichern", "Daten sichern", 240,
                                  [this](TObject *s) { btnSichernClick(s); });

    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    EndLoading();
    // Called by hand and last, because it writes into the edit created above.
    FormCreate(this);
}

void TfrmSichern::FormCreate(TObject *)
{
    // With a last backup in /media/stick/04032002/ and today 5 March 2002 this proposes
    // /media/stick/05032002. Nothing is created yet, and a second backup on the same day gets the
    // same folder and so the question about overwriting.
    edtSicherungsPfad->SetText(IncludeTrailingPathDelimiter(BackupBaseDirectory()) +
                               FormatDateTime(QStringLiteral("ddmmyyyy"), Date()));
}

QString TfrmSichern::BackupBaseDirectory()
{
    // Each backup gets a folder of the day, beside the last backup (the user's choice of place: a stick, a share),
    // else in the user's documents; never in the program's own folder, which a rebuild deletes and an installed
    // program cannot write.
    const QString last = ExcludeTrailingPathDelimiter(LastBackupFolder().trimmed());
    // A relative path would depend on the current directory, so it does not count.
    if (!last.isEmpty() && QDir::isAbsolutePath(last)) {
        // The trailing delimiter had to go first: for "/media/stick/04032002/" absolutePath would
        // give the day's folder itself instead of /media/stick.
        const QString parent = QFileInfo(last).absolutePath();
        // A backup made beside the program before the documents folder was proposed does not count as a choice.
        const QString program = QDir::cleanPath(QFileInfo(DataModule2->ApplicationDirectory()).absoluteFilePath());
        // A root folder is its own parent and has nothing beside it. A parent that is gone, such
        // as a stick pulled out, leads to the documents folder.
        if (parent != last && parent != program && DirectoryExists(parent))
            return parent;
    }
    return DocumentsDirectory();
}

bool TfrmSichern::VerzeichnisAnlegbar(const QString &Dir)
{
    if (DirectoryExists(Dir))
        return true;
    const QString dir = ExcludeTrailingPathDelimiter(Dir);
    if (!CreateDirectoryLevel(dir))
        return false;
    // Asking should leave no trace; btnSichernClick creates the folder for good afterwards.
    RemoveEmptyDirectory(dir);
    return true;
}

void TfrmSichern::btnSichernClick(TObject *)
{
    // A click that was already waiting when the buttons were disabled can still arrive here during
    // the copy.
    if (TCopyRunning::Active(this))
        return;
    QString dir = edtSicherungsPfad->Text();
    if (dir.isEmpty()) {
        MessageDlg(SVerzeichnisErfassen, mtInformation, {mbOK}, 0);
        return;
    }
    // Two checks, because a folder with a different path can still contain links to the live
    // files. They come before anything is created or written.
    if (IsLiveTableFolder(dir) || HoldsOwnTables(dir)) {
        MessageDlg(Format(SDatenverzeichnis, {dir}), mtError, {mbOK}, 0);
        return;
    }
    if (!DirectoryExists(dir)) {
        if (MessageDlg(QStringLiteral("Das Verzeichnis ") + dir +
                           QStringLiteral(" existiert noch nicht!\r\rSoll das Verzeichnis angelegt werden?"),
                       mtConfirmation, {mbYes, mbNo}, 0) != mrYes)
            return;
        if (!VerzeichnisAnlegbar(dir)) {
            MessageDlg(SVerzeichnisNichtAnlegbar, mtError, {mbOK}, 0);
            return;
        }
        QString reason;
        // The probe before does not guarantee this call, as the disk can change in between. The
        // exception leaves the handler before Sichern starts and carries the system's reason.
        if (!CreateDirectoryLevel(ExcludeTrailingPathDelimiter(dir), &reason))
            throw EInOutError(QStringLiteral("Das Verzeichnis %1 kann nicht angelegt werden: %2.").arg(dir, reason));
    } else if (MessageDlg(QStringLiteral("Das Verzeichnis ") + dir +
                              QStringLiteral(" existiert bereits!\r\rSoll die Sicherung trotzdem durchgeführt "
                                             "werden?\r\rHinweis: Eine vorhandene alte Sicherungskopie wird dabei "
                                             "überschrieben!"),
                          mtConfirmation, {mbYes, mbNo}, 0) != mrYes) {
        // Closing the question without an answer counts as a no, since anything but mrYes ends
        // here.
        return;
    }
    // The delimiter is added to the edit too, so the window shows the path that is used and later
    // stored.
    if (!dir.endsWith(PathDelim)) {
        dir = IncludeTrailingPathDelimiter(dir);
        edtSicherungsPfad->SetText(dir);
    }
    Sichern(dir);
}

void TfrmSichern::Sichern(const QString &Dir)
{
    TDataModule2 *dm = DataModule2;
    TReportWindowContext *main = ReportWindowContext();
    // Outlives the block below; empty means that both tables are in place.
    QString failure;
    {
        // Bound to the inner block, so that buttons and cursor are restored before a message box
        // opens.
        TCopyRunning running(this, {btnAbbruch, btnSichern});
        // Declared outside the try so that the clean-up sees how far the copying got: if the
        // second copy fails, kasse has a name and btext is still empty.
        QString kasse, btext;
        try {
            kasse = main->CopyTableTo(dm->dsKasse, Dir);
            btext = main->CopyTableTo(dm->tblBText, Dir);
            // Reached when both copies are complete; until then no file of an older backup has
            // been touched.
            ReplaceTableFiles(Dir, {{kasse, TargetIn(Dir, QStringLiteral("Kasse.DB"))},
                                    {btext, TargetIn(Dir, QStringLiteral("BText.db"))}});
        } catch (const Exception &error) {
            // Kept instead of shown, so that the clean-up runs first and the guard is released.
            failure = error.Message();
        }
        // Copies that a noted replacement still needs stay for the next one who opens the folder.
        if (!failure.isEmpty() && !QFileInfo::exists(QDir(Dir).filePath(TableReplacementNoteName())))
            for (const QString &file : {kasse, btext})
                if (!file.isEmpty())
                    RemoveFileIfExists(file);
    }
    if (!failure.isEmpty()) {
        // The note decides what the user is told. If it exists, the exchange had begun and will be
        // completed later; without it the older backup is unchanged.
        if (QFileInfo::exists(QDir(Dir).filePath(TableReplacementNoteName())))
            MessageDlg(QStringLiteral("Die Datensicherung im Verzeichnis %1 ist unvollständig; sie wird vor dem "
                                      "nächsten Einlesen aus diesem Verzeichnis vervollständigt.\r\r%2")
                           .arg(Dir, failure),
                       mtError, {mbOK}, 0);
        else
            MessageDlg(Format(SSicherungFehlgeschlagen, {Dir}) + QStringLiteral("\r\r") + failure, mtError, {mbOK}, 0);
        return;
    }
    MessageDlg(SSicherungAbgeschlossen, mtInformation, {mbOK}, 0);
    TIniFile ini(QDir(dm->ApplicationDirectory()).filePath(QStringLiteral("Tresoria.ini")));
    // Written after success alone, so a folder where the backup failed does not become the base of
    // the next proposal.
    ini.WriteString(QStringLiteral("Historie"), QStringLiteral("Backup"), Dir);
    SetModalResult(mrOk);
}

void TfrmSichern::btnAbbruchClick(TObject *)
{
    // Closing now would take the window away from under the running copy.
    if (!TCopyRunning::Active(this))
        SetModalResult(mrCancel);
}

void TfrmSichern::FormKeyDown(TObject *, Word &Key, TShiftState)
{
    // While a copy runs the keys are swallowed without acting.
    const bool copying = TCopyRunning::Active(this);
    // The void() gives both branches of the conditional the same type, which lets it do nothing
    // while copying.
    HandleDialogKeys(
        Key, [&] { copying ? void() : btnSichernClick(this); }, [&] { copying ? void() : btnAbbruchClick(this); });
}
