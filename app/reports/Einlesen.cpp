// The restore window.
#include "app/reports/Einlesen.h"

#include "app/core/DataModule.h"
#include "app/core/KasseDialogBar.h"
#include "app/core/KasseTables.h"
#include "app/core/ReportWindowContext.h"

#include "platform/controls/Screen.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/TableCopy.h"
#include "platform/rtl/FileReplace.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UserFolders.h"

#include <QDir>
#include <QFileInfo>

// Restores a backup over the live tables. btnEinlesenClick checks the chosen folder, finishes a
// backup that was interrupted there, looks up both table files and asks for confirmation; Einlesen
// then copies, swaps and reopens the tables. While TCopyRunning is active for this window, the
// button and key handlers do nothing, so a restore cannot be started twice or cancelled halfway. A
// refused check leaves the window open for another folder; it closes with mrOk only after a
// successful restore.
TfrmSicherungEinlesen::TfrmSicherungEinlesen(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    const TFolderWindowParts parts =
        BuildFolderWindow(this, QStringLiteral("frmSicherungEinlesen"), QStringLiteral("Sicherung einlesen"), 460, 149);
    Label1 = parts.Label;
    edtSicherungsPfad = parts.Edit;

    SpeedBar1 = NewDialogBar(this);
    btnAbbruch = AddDialogBarItem(SpeedBar1, "btnAbbruch", "Abbruch", "Abbruch ohne Einlesen", 140,
                                  [this](TObject *s) { btnAbbruchClick(s); });
    btnEinlesen = AddDialogBarItem(SpeedBar1, "btnEinlesen", "Einlesen",
                                   "Gesicherte Daten aus dem ausgewählten\r\nVerzeichnis einlesen.\r\nAchtung: Die "
                                   "bestehenden Daten gehen dabei verloren!",
                                   240, [this](TObject *s) { btnEinlesenClick(s); });

    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    EndLoading();
    // Called directly once the controls exist, because it writes into edtSicherungsPfad.
    FormCreate(this);
}

void TfrmSicherungEinlesen::FormCreate(TObject *)
{
    QString dir = LastBackupFolder();
    // Before the first backup: the user's documents, where the backup window proposes it too.
    if (dir.isEmpty())
        dir = DocumentsDirectory();
    // Shown without the closing delimiter; btnEinlesenClick puts it back before it looks for
    // files.
    edtSicherungsPfad->SetText(ExcludeTrailingPathDelimiter(dir));
}

// The checks run from the cheapest to the one that touches the backup folder, and the warning
// comes last, so the user is asked only about a folder that holds both tables.
void TfrmSicherungEinlesen::btnEinlesenClick(TObject *)
{
    if (TCopyRunning::Active(this))
        return;
    QString dir = edtSicherungsPfad->Text();
    if (dir.isEmpty()) {
        MessageDlg(SEinlesenVerzeichnisErfassen, mtInformation, {mbOK}, 0);
        return;
    }
    if (!DirectoryExists(dir)) {
        MessageDlg(QStringLiteral("Das Verzeichnis ") + dir + QStringLiteral(" existiert nicht!"), mtError, {mbOK}, 0);
        return;
    }
    if (IsLiveTableFolder(dir)) {
        MessageDlg(Format(SDatenverzeichnis, {dir}), mtError, {mbOK}, 0);
        return;
    }
    // The completed path goes back into the edit, so the window shows the same folder the
    // following steps work on.
    if (!dir.endsWith(PathDelim)) {
        dir = IncludeTrailingPathDelimiter(dir);
        edtSicherungsPfad->SetText(dir);
    }
    // A backup into this folder that a crash interrupted is finished first, so that both tables are of one
    // backup.
    try {
        CompleteTableReplacement(dir);
    } catch (const Exception &error) {
        MessageDlg(SEinlesenFehlgeschlagen + QStringLiteral("\r\r") + error.Message(), mtError, {mbOK}, 0);
        return;
    }
    // An empty result means that no such file was found. Both tables are required: a folder with
    // only one of them is refused, since the two are replaced together.
    const QString kasse = ResolveFileNameNoCase(dir, QStringLiteral("kasse.db"));
    const QString btext = ResolveFileNameNoCase(dir, QStringLiteral("btext.db"));
    if (kasse.isEmpty() || btext.isEmpty()) {
        MessageDlg(QStringLiteral("Das Verzeichnis ") + dir + QStringLiteral(" enthält keine Sicherung!"), mtError,
                   {mbOK}, 0);
        return;
    }
    // Everything except Yes counts as a refusal and closes the window with mrCancel, unlike the
    // checks above.
    if (MessageDlg(SEinlesenWarnung, mtWarning, {mbYes, mbNo}, 0) != mrYes) {
        SetModalResult(mrCancel);
        return;
    }
    // On false, Einlesen has already shown its own message, and the window stays open for another
    // attempt.
    if (Einlesen(kasse, btext)) {
        MessageDlg(SEinlesenErfolgreich, mtInformation, {mbOK}, 0);
        SetModalResult(mrOk);
    }
}

// Works in three stages: copy both tables beside the live ones, close the database and swap the
// files, then reopen whatever is there. Errors in the first two stages are kept as text and not
// passed on, so the reopening is reached after them too.
bool TfrmSicherungEinlesen::Einlesen(const QString &KasseFile, const QString &BTextFile)
{
    TDataModule2 *dm = DataModule2;
    TReportWindowContext *main = ReportWindowContext();
    const QString tableDir = dm->Database1->Directory();
    const QString note = QDir(tableDir).filePath(TableReplacementNoteName());
    QString failure;
    bool replaced = false;
    TCopyRunning running(this, {btnAbbruch, btnEinlesen});
    // Kept so that the handler can be put back before the database is reopened, after a failure as
    // well as after a success.
    const TDataChangeEvent dataChange = dm->tKasse->OnDataChange;
    QString kasse, btext;
    try {
        // Both new tables are made and found sound while the live tables are still open and untouched.
        kasse = main->CopyTableFrom(KasseFile, tableDir);
        btext = main->CopyTableFrom(BTextFile, tableDir);
        // Detached before the database closes, so that closing does not run the handler on tables
        // that are going away.
        dm->tKasse->OnDataChange = nullptr;
        dm->Database1->Close();
        auto live = [&](const QString &table) {
            const QString found = ResolveFileNameNoCase(tableDir, table);
            return found.isEmpty() ? QDir(tableDir).filePath(table) : found;
        };
        // Both pairs go in one call, so that the note covers the two tables together.
        ReplaceTableFiles(tableDir,
                          {{kasse, live(QStringLiteral("Kasse.DB"))}, {btext, live(QStringLiteral("BText.db"))}});
        replaced = true;
    } catch (const Exception &error) {
        failure = error.Message();
    }
    // Copies that the noted replacement still needs stay; all others go.
    const bool noted = QFileInfo::exists(note);
    // Names are empty for copies that were never made. If the second copy fails, for instance,
    // kasse is removed and btext is skipped.
    if (!replaced && !noted)
        for (const QString &file : {kasse, btext})
            if (!file.isEmpty())
                RemoveFileIfExists(file);

    // Whatever happened, the window goes on with the tables that are there now. Opening them again finishes a
    // noted replacement if it can; tables it cannot finish stay closed, so that nobody works on half of them.
    dm->tKasse->OnDataChange = dataChange;
    try {
        dm->Database1->Open();
    } catch (const Exception &error) {
        failure = error.Message();
    }
    // The restore is decided by the files, not by the display: an error while showing the tables
    // is reported here and does not turn the result into a failure.
    if (dm->Database1->Connected()) {
        try {
            main->ShowReplacedTables();
        } catch (const Exception &) {
            Application->HandleException(this);
        }
    }
    Screen->SetCursor(crDefault);
    // The note was there before the reopening and is gone now, so opening the database finished
    // the swap. That counts as a success although ReplaceTableFiles raised. The test works only
    // because noted was read before Open.
    if (noted && !QFileInfo::exists(note))
        replaced = true;
    if (replaced)
        return true;
    // With a note still present the swap is half done and will be finished later; without one the
    // live tables were never replaced. The two texts must not be exchanged, since only the second
    // promises unchanged data.
    MessageDlg((noted ? SEinlesenUnterbrochen : SEinlesenFehlgeschlagen) + QStringLiteral("\r\r") + failure, mtError,
               {mbOK}, 0);
    return false;
}

void TfrmSicherungEinlesen::btnAbbruchClick(TObject *)
{
    if (!TCopyRunning::Active(this))
        SetModalResult(mrCancel);
}

// Keys take the same route as the buttons, so they pass the same checks; during a restore both
// actions are empty.
void TfrmSicherungEinlesen::FormKeyDown(TObject *, Word &Key, TShiftState)
{
    const bool copying = TCopyRunning::Active(this);
    HandleDialogKeys(
        Key, [&] { copying ? void() : btnEinlesenClick(this); }, [&] { copying ? void() : btnAbbruchClick(this); });
}
