// The restore window: replaces the live tables by those of a backup folder. Each backup table is copied beside
// the live tables and checked first; only two sound copies replace the live files, together, so that a failure
// leaves the live tables as they were.
#pragma once

#include "app/reports/Sichern.h"

class TfrmSicherungEinlesen : public TForm
{
public:
    explicit TfrmSicherungEinlesen(TComponent *AOwner);

    TLabel *Label1 = nullptr;
    TSicherungsPfadEdit *edtSicherungsPfad = nullptr;
    TSpeedBar *SpeedBar1 = nullptr;
    TSpeedItem *btnAbbruch = nullptr;
    TSpeedItem *btnEinlesen = nullptr;

    void FormCreate(TObject *Sender);
    void btnEinlesenClick(TObject *Sender);
    void btnAbbruchClick(TObject *Sender);
    void FormKeyDown(TObject *Sender, Word &Key, TShiftState Shift);

private:
    // True when the backup's tables replaced the live ones.
    bool Einlesen(const QString &KasseFile, const QString &BTextFile);
};

inline const QString SEinlesenVerzeichnisErfassen =
    QStringLiteral("Sie müssen zuerst ein Sicherungs-Verzeichnis erfassen, aus dem eingelesen werden soll!");
inline const QString SEinlesenWarnung =
    QStringLiteral("Dieser Vorgang wird Ihre bisherigen Daten überschreiben.\rWollen Sie wirklich fortfahren?");
inline const QString SEinlesenErfolgreich = QStringLiteral("Die Datensicherung wurde erfolgreich eingelesen.");
// A restore that failed before anything was replaced: what failed follows after two line breaks.
inline const QString SEinlesenFehlgeschlagen =
    QStringLiteral("Die Sicherung wurde nicht eingelesen. Ihre bisherigen Daten sind unverändert.");
// A restore interrupted between the replacement of the two tables.
inline const QString SEinlesenUnterbrochen =
    QStringLiteral("Die Sicherung konnte nicht vollständig eingelesen werden. Das Einlesen wird beim nächsten "
                   "Öffnen der Daten abgeschlossen; bis dahin arbeiten Sie nicht mit den Daten.");
