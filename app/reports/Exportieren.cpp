// The export window.
#include "app/reports/Exportieren.h"

#include "app/core/DataModule.h"
#include "app/core/KasseDialogBar.h"
#include "app/reports/ExportierenFormat.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/OwnFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UserFolders.h"

#include <QDir>
#include <QFileInfo>

// Exports the booking texts, the bookings or both into one CSV file. btnExportierenClick checks
// the selection and the name, opens the target as a TAtomicFile, lets the ticked queries stream
// their rows into it through the writers of ExportierenFormat, and commits. Only after the commit
// is the name stored in the settings. FormCreate must run before SettingsFile or ExportFileOf is
// used, because both build on the ProgrammPfad it sets. After a failed export the window stays
// open for another attempt.
TfrmExport::TfrmExport(TComponent *AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(QStringLiteral("frmExport"));
    SetCaption(QStringLiteral("Daten exportieren ins CSV-Format"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    SetShowHint(true);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(-11);
    SetClientWidth(460);
    SetClientHeight(179);

    chkBuchungstexte = new TCheckBox(this);
    chkBuchungstexte->SetName(QStringLiteral("chkBuchungstexte"));
    chkBuchungstexte->SetParent(this);
    chkBuchungstexte->SetBounds(24, 16, 220, 17);
    chkBuchungstexte->SetCaption(QStringLiteral("Buchungstexte exportieren"));
    chkBuchungstexte->SetChecked(true);
    chkBuchungstexte->SetHint(QStringLiteral("Alle Buchunungstexte exportieren"));
    chkBuchungsDaten = new TCheckBox(this);
    chkBuchungsDaten->SetName(QStringLiteral("chkBuchungsDaten"));
    chkBuchungsDaten->SetParent(this);
    chkBuchungsDaten->SetBounds(24, 40, 220, 17);
    chkBuchungsDaten->SetCaption(QStringLiteral("Buchungsdaten exportieren"));
    chkBuchungsDaten->SetChecked(true);
    chkBuchungsDaten->SetHint(QStringLiteral("Alle Buchungsdaten des Kassenbuches exportieren"));

    edtExportDateiName = new TFilenameEdit(this);
    edtExportDateiName->SetName(QStringLiteral("edtExportDateiName"));
    edtExportDateiName->SetParent(this);
    edtExportDateiName->SetBounds(24, 80, 412, 21);
    edtExportDateiName->SetDialogKind(dkSave);
    edtExportDateiName->SetDefaultExt(QStringLiteral("CSV"));
    edtExportDateiName->SetFilter(QStringLiteral("CSV-Dateien|*.CSV|Alle Dateien|*.*"));
    edtExportDateiName->SetDialogTitle(QStringLiteral("Datei für Export suchen"));
    edtExportDateiName->SetDialogOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist});
    edtExportDateiName->SetHint(QStringLiteral("Dateinamen der Exportdatei erfassen oder auswählen"));

    SpeedBar1 = NewDialogBar(this);
    btnAbbruch = AddDialogBarItem(SpeedBar1, "btnAbbruch", "Abbruch", "Abbruch ohne Exportieren", 130,
                                  [this](TObject *s) { btnAbbruchClick(s); });
    btnExportieren = AddDialogBarItem(SpeedBar1, "btnExportieren", "Exportieren", "Exportieren ins CSV-Format", 245,
                                      [this](TObject *s) { btnExportierenClick(s); });

    // Both queries stay closed here and are open only while their section is being written, so
    // each export reads the rows anew.
    quBuchungsTexte = new TQuery(this);
    quBuchungsTexte->SetName(QStringLiteral("quBuchungsTexte"));
    quBuchungsTexte->SetDatabaseName(QStringLiteral("Kasse"));
    quBuchungsTexte->SetSQL(
        {QStringLiteral("Select *"), QStringLiteral("From BText"), QStringLiteral("order by BT_Text")});
    quBuchungsDaten = new TQuery(this);
    quBuchungsDaten->SetName(QStringLiteral("quBuchungsDaten"));
    quBuchungsDaten->SetDatabaseName(QStringLiteral("Kasse"));
    // Bookings of one day in the order they were entered.
    quBuchungsDaten->SetSQL(
        {QStringLiteral("Select *"), QStringLiteral("From Kasse"), QStringLiteral("order by KS_Datum, KS_LfdNr")});

    OnKeyDown = [this](TObject *s, Word &key, TShiftState shift) { FormKeyDown(s, key, shift); };
    EndLoading();
    // Called last because it fills edtExportDateiName, which has to exist by then.
    FormCreate(this);
}

// Plain joining works because FormCreate stores ProgrammPfad with its closing delimiter.
QString TfrmExport::SettingsFile() const
{
    return ProgrammPfad + QStringLiteral("Tresoria.ini");
}

void TfrmExport::FormCreate(TObject *)
{
    // Without a data module the folder of the executable takes its place, so the window can also
    // be created on its own.
    ProgrammPfad = IncludeTrailingPathDelimiter(DataModule2 ? DataModule2->ApplicationDirectory()
                                                            : ExtractFileDir(Application->ExeName()));
    const TIniFile ini(SettingsFile());
    // Through the text, not FileName: a stored name the file-name check refuses must not keep the window shut.
    // The first export goes to the user's documents: the program's own folder is gone after a rebuild and cannot
    // be written when the program is installed.
    edtExportDateiName->SetText(ini.ReadString(QStringLiteral("Historie"), QStringLiteral("Export"),
                                               QDir(DocumentsDirectory()).filePath(QStringLiteral("Tresoria.csv"))));
}

// With ProgrammPfad "C:/Kasse/", the name "Export/Mai.csv" becomes "C:/Kasse/Export/Mai.csv" and
// "../Mai.csv" becomes "C:/Mai.csv"; an absolute name is returned unchanged.
QString TfrmExport::ExportFileOf(const QString &Name) const
{
    return QDir::isAbsolutePath(Name) ? Name : QDir::cleanPath(ProgrammPfad + Name);
}

// Every refusal before the file is opened leaves the disk untouched and the window open. The name
// is settled first, then resolved to the target, and only the target is checked and opened.
void TfrmExport::btnExportierenClick(TObject *)
{
    if (!chkBuchungstexte->Checked() && !chkBuchungsDaten->Checked()) {
        MessageDlg(QStringLiteral("Sie müssen zuerst eine Auswahl treffen!"), mtInformation, {mbOK}, 0);
        return;
    }
    QString name = edtExportDateiName->Text();
    if (name.isEmpty()) {
        MessageDlg(QStringLiteral("Sie müssen zuerst einen Dateinamen erfassen!"), mtInformation, {mbOK}, 0);
        return;
    }
    // A name pasted with quotes around it loses them, in the edit too: "C:/Daten/Mai 5.csv" is
    // then used without its quotes. The size test keeps a single quote character from counting as
    // both the opening and the closing one. A name of just two quotes becomes empty, resolves to
    // the program's directory and is refused by the folder check at the latest.
    if (name.size() > 1 && name.startsWith(u'"') && name.endsWith(u'"')) {
        name = name.mid(1, name.size() - 2);
        edtExportDateiName->SetText(name);
    }
    // The edit's text is the name: FileName would cut a new name at its first blank.
    const QString target = ExportFileOf(name);
    // The tables with their logs, the settings and the folder lock, in whatever spelling or through a link.
    if (IsOwnFile(target)) {
        MessageDlg(QStringLiteral("Die Datei %1 gehört zum Kassenbuch und darf nicht durch einen Export "
                                  "überschrieben werden!\rBitte wählen Sie einen anderen Dateinamen.")
                       .arg(target),
                   mtError, {mbOK}, 0);
        return;
    }
    TAtomicFile file(target);
    // Tested before Open, so that a directory is never opened as a file and the message can give
    // this reason instead of the file's own error text.
    const bool folder = DirectoryExists(target);
    if (folder || !file.Open()) {
        MessageDlg(QStringLiteral("Die Datei kann nicht erstellt werden!\r%1\rGrund: %2.")
                       .arg(target, folder ? SReasonIsADirectory : file.ErrorString()),
                   mtError, {mbOK}, 0);
        return;
    }
    {
        // Put back on both ways out before a message appears, so that no dialog is shown under the
        // hourglass.
        TCursor saved = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
        try {
            // The texts always come before the bookings, and each writer puts its own heading
            // first, so either section can stand alone in the file.
            if (chkBuchungstexte->Checked())
                ExportBuchungsTexte(file);
            if (chkBuchungsDaten->Checked())
                ExportBuchungsDaten(file);
            // Inside the try block on purpose: an error in the commit is handled like a failed
            // write, and the success message is reached only once the file is complete.
            file.Commit();
        } catch (const Exception &) {
            Screen->SetCursor(saved);
            // Nothing of a failed export stays: the old file keeps its bytes, and the settings their name.
            file.Cancel();
            // A writer that raised has skipped the Close of its own query. Both are closed here
            // because the error does not tell which one was open; the next attempt then starts
            // from closed queries.
            quBuchungsTexte->Close();
            quBuchungsDaten->Close();
            Application->HandleException(this);
            return;
        }
        Screen->SetCursor(saved);
    }
    MessageDlg(QStringLiteral("Der Export wurde erfolgreich durchgeführt!\r%1").arg(target), mtInformation, {mbOK}, 0);
    try {
        // Stores the name as entered, not the resolved target, so a relative name stays relative
        // and returns to the edit that way. The export is already complete at this point: an error
        // here is only reported, and the window closes all the same.
        TIniFile(SettingsFile()).WriteString(QStringLiteral("Historie"), QStringLiteral("Export"), name);
    } catch (const Exception &) {
        Application->HandleException(this);
    }
    Close();
}

// Each encoded piece goes straight to the file, so the rows are not gathered in memory first. If
// writing raises, the query is left open for the error handling in btnExportierenClick to close.
void TfrmExport::ExportBuchungsTexte(TAtomicFile &File)
{
    quBuchungsTexte->Open();
    WriteBuchungsTexte(*quBuchungsTexte, [&File](const QByteArray &bytes) { File.Write(bytes); });
    quBuchungsTexte->Close();
}

// The order of the lines is that of the query, since WriteBuchungsDaten takes the rows as they
// come.
void TfrmExport::ExportBuchungsDaten(TAtomicFile &File)
{
    quBuchungsDaten->Open();
    WriteBuchungsDaten(*quBuchungsDaten, [&File](const QByteArray &bytes) { File.Write(bytes); });
    quBuchungsDaten->Close();
}

// Nothing has to be undone here, because the export file exists only inside btnExportierenClick.
void TfrmExport::btnAbbruchClick(TObject *)
{
    Close();
}

// The keys call the button handlers, so an export started from the keyboard passes the same
// checks.
void TfrmExport::FormKeyDown(TObject *, Word &Key, TShiftState)
{
    HandleDialogKeys(
        Key, [this] { btnExportierenClick(this); }, [this] { btnAbbruchClick(this); });
}
