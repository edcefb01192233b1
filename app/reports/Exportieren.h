// The export window: writes the booking texts and all bookings into one semicolon-separated text file, whole or
// not at all, and remembers the file's name in the settings.
#pragma once

#include "controls/SpeedBar.h"
#include "controls/ToolEditFile.h"

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/Query.h"

class TAtomicFile;

class TfrmExport : public TForm
{
public:
    explicit TfrmExport(TComponent *AOwner);

    TCheckBox *chkBuchungstexte = nullptr;
    TCheckBox *chkBuchungsDaten = nullptr;
    TFilenameEdit *edtExportDateiName = nullptr;
    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TSpeedItem *btnExportieren = nullptr;
    TQuery *quBuchungsTexte = nullptr;
    TQuery *quBuchungsDaten = nullptr;

    void FormCreate(TObject *Sender);
    void btnExportierenClick(TObject *Sender);
    void btnAbbruchClick(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);

    // The file a name typed into the edit stands for: a relative name lies in the program's directory, beside
    // the settings and the default export file, whatever directory the program was started from.
    QString ExportFileOf(const QString &Name) const;

private:
    void ExportBuchungsTexte(TAtomicFile &File);
    void ExportBuchungsDaten(TAtomicFile &File);
    QString SettingsFile() const;

    QString ProgrammPfad;
};
