// The random-bookings window of the test mode: replaces every booking by generated ones over a range of days,
// with booking texts drawn from the booking texts and amounts drawn from a range, then asks for a restart and
// ends the program. The deletion and every generated booking are one transaction: a failure gives the user
// back the bookings as they were.
#pragma once

#include "controls/CurrEdit.h"
#include "controls/DateEdit.h"
#include "controls/ExSpin.h"

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <optional>

inline const QString SZufallAbgeschlossen =
    QStringLiteral("Zufallsbuchungen abgeschlossen. Programm bitte neu starten");
inline const QString SZufallZuWenigTexte =
    QStringLiteral("Für Zufallsbuchungen werden mindestens zwei Buchungstexte gebraucht.");
inline const QString SZufallLeererText =
    QStringLiteral("Ein Buchungstext ist leer. Bitte ergänzen oder löschen Sie ihn vor den Zufallsbuchungen.");
// %s: "Von" or "Bis".
inline const QString SZufallKeinDatum = QStringLiteral("Das Datum bei „%s“ ist kein gültiges Datum.");
// %s: the later field ("Bis"), then the earlier one ("Von").
inline const QString SZufallBisVorVon = QStringLiteral("Das Datum bei „%s“ liegt vor dem Datum bei „%s“.");
// %s: the field of the lowest amount, then the field of the highest.
inline const QString SZufallBereichVertauscht =
    QStringLiteral("Der Betrag bei „%s“ ist größer als der Betrag bei „%s“.");
// %s: the field, "Wertebereich Von", "Wertebereich Bis" or "Anfangsbestand".
inline const QString SZufallBetragNegativ = QStringLiteral("Der Betrag bei „%s“ darf nicht negativ sein.");
inline const QString SZufallBetragNull = QStringLiteral("Der Betrag bei „%s“ muss größer als 0 sein.");
// %s: the field, then the largest amount.
inline const QString SZufallBetragZuGross =
    QStringLiteral("Der Betrag bei „%s“ ist zu groß. Erlaubt sind höchstens %s.");

// %s: the refusal of the balance that a generated booking would reach.
inline const QString SZufallBestandZuGross =
    QStringLiteral("%s\r\rEs werden keine Zufallsbuchungen gespeichert; die bisherigen Buchungen bleiben erhalten.");

// A pseudo-random number from [0, Max), raised to Min when below it and cut to Max (values below Min pile up
// at Min).
Extended RandomBetween(Extended Min, Extended Max);
// KS_Jahr, KS_Monat and KS_Tag from KS_Datum.
void SetDateParts(TDataSet *Table);
// Every number field 0 (small integers, integers, words, floats, money); the auto-increment number stays.
void ClearNumericFields(TDataSet *Table);
// KS_Whrg "DM", KS_Bestand 0.
void InitKasseRecord(TDataSet *Table);

class TfrmZufallBuch : public TForm
{
public:
    explicit TfrmZufallBuch(TComponent *AOwner);

    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TDateEdit *dateVon = nullptr;
    TLabel *Label3 = nullptr;
    TDateEdit *dateBis = nullptr;
    TLabel *Label4 = nullptr;
    TExSpinEdit *maxTag = nullptr;
    TLabel *Label5 = nullptr;
    TLabel *Label6 = nullptr;
    TCurrencyEdit *wertMin = nullptr;
    TLabel *Label7 = nullptr;
    TCurrencyEdit *wertMax = nullptr;
    TLabel *Label8 = nullptr;
    TCurrencyEdit *anfBestand = nullptr;
    TProgressBar *ProgressBar1 = nullptr;
    TButton *OKBtn = nullptr;
    TButton *CancelBtn = nullptr;
    TQuery *Query1 = nullptr;
    TTable *tblKasse = nullptr;
    TDataSource *dsKasse = nullptr;
    TTable *tblText = nullptr;

    // Generates the bookings, then asks for a restart and ends the program.
    void OKBtnClick(TObject *Sender);
    // The checks and the generation of OKBtnClick: true when the bookings were replaced; false when a check
    // refused (its message shown, nothing changed). An engine error gives every booking back as it was and
    // is passed on.
    bool RunGeneration();
    void FormCloseQuery(TObject *Sender, bool &CanClose);

    // True while the bookings are being generated.
    bool Running() const { return FRunning; }

private:
    // The booking texts in the order the engine gives them, or a German message why the run cannot start.
    QStringList ReadTexts(QString &Refusal);
    bool DateTextOk(TDateEdit *Edit, const QString &Name);
    // An amount the booking window would take: not negative (above 0 where Positive), not beyond the bound of an
    // amount.
    bool AmountOk(TCurrencyEdit *Edit, const QString &Name, bool Positive);
    // Deletes every booking and writes the generated ones; raises on an engine error. Stops at the first booking
    // whose running balance would leave its bound and answers why, in German; the caller then gives every
    // booking back.
    std::optional<QString> Generate(const QStringList &Texts);
    void SetRunning(bool Value);

    bool FRunning = false;
};
