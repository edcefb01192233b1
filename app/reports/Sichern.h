// The backup window: copies the bookings and the booking texts into a backup folder. Both copies are written
// under temporary names and put in place together only when both succeeded, so an older backup in that folder
// stays whole when anything fails.
#pragma once

#include "controls/SpeedBar.h"
#include "controls/ToolEditFile.h"

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

#include <QString>

// The folder edit of the backup and restore windows, with the system's folder dialog.
using TSicherungsPfadEdit = TDirectoryEdit;

class TfrmSichern : public TForm
{
public:
    explicit TfrmSichern(TComponent *AOwner);

    TLabel *Label1 = nullptr;
    TSicherungsPfadEdit *edtSicherungsPfad = nullptr;
    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TSpeedItem *btnSichern = nullptr;

    void FormCreate(TObject *Sender);
    // Where the day's backup folder is proposed: beside the last backup, else in the user's documents.
    static QString BackupBaseDirectory();
    void btnSichernClick(TObject *Sender);
    void btnAbbruchClick(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);
    // True when Dir exists or can be created (created and removed again at once, one level only).
    bool VerzeichnisAnlegbar(const QString &Dir);

private:
    void Sichern(const QString &Dir);
};

// ---- Shared by the backup and the restore window ----

// What both windows build first, in this order: a fixed dialog in the middle of the screen whose keys act from
// the edit as well, the folder label and the folder edit across the window. Each window adds its speed bar.
struct TFolderWindowParts
{
    TLabel *Label;
    TSicherungsPfadEdit *Edit;
};
TFolderWindowParts BuildFolderWindow(TForm *Form, const QString &Name, const QString &Caption, int ClientWidth,
                                     int ClientHeight);
// The folder of the last backup as the settings hold it ("Historie", "Backup"); empty before the first one.
QString LastBackupFolder();

// True when Dir is the folder of the live tables (however it is spelt): a backup there would copy the tables
// onto themselves, a restore from there would replace them by themselves.
bool IsLiveTableFolder(const QString &Dir);
// Puts a speed bar's items and the window's keys out of use while a copy runs (the copy lets pending window
// messages through, and a second click must not start another one).
class TCopyRunning
{
public:
    TCopyRunning(TForm *Form, std::initializer_list<TSpeedItem *> Items);
    ~TCopyRunning();
    static bool Active(TForm *Form);

private:
    TForm *FForm;
    std::vector<TSpeedItem *> FItems;
    std::vector<bool> FEnabled;
};

inline const QString SVerzeichnisErfassen = QStringLiteral("Sie müssen zuerst ein Sicherungs-Verzeichnis erfassen!");
inline const QString SVerzeichnisNichtAnlegbar = QStringLiteral("Das Verzeichnis kann nicht angelegt werden!");
inline const QString SSicherungAbgeschlossen = QStringLiteral("Die Datensicherung ist abgeschlossen.");
// The live folder as backup or restore folder.
inline const QString SDatenverzeichnis = QStringLiteral(
    "Das Verzeichnis %s enthält die Daten des Kassenbuchs selbst und kann nicht als Sicherungs-Verzeichnis "
    "verwendet werden!\r\rBitte wählen Sie ein anderes Verzeichnis.");
// A failed backup: what failed follows after two line breaks.
inline const QString SSicherungFehlgeschlagen = QStringLiteral(
    "Die Datensicherung ist fehlgeschlagen. Eine ältere Sicherung im Verzeichnis %s bleibt unverändert.");
