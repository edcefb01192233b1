// The error texts of the layer that reach the user, in German, one wording per error: a conversion that fails
// in the run-time library, in a field or in a date edit reads the same. %1, %2, ... are filled in with arg().
#pragma once

#include <QString>

// Conversions of text.
inline const QString SInvalidInteger = QStringLiteral("''%1'' ist kein gültiger Integerwert");
inline const QString SInvalidFloat = QStringLiteral("''%1'' ist kein gültiger Gleitkommawert");
inline const QString SInvalidDate = QStringLiteral("''%1'' ist kein gültiges Datum");
inline const QString SInvalidDateTime = QStringLiteral("''%1'' ist kein gültiger Wert für Datum und Zeit");

// Arithmetic and dates.
inline const QString SInvalidOp = QStringLiteral("Ungültige Gleitkommaoperation");
inline const QString SDivByZero = QStringLiteral("Division durch Null");
inline const QString SZeroDivide = QStringLiteral("Gleitkommadivision durch Null");
inline const QString SIntOverflow = QStringLiteral("Integer-Überlauf");
inline const QString SDateEncodeError = QStringLiteral("Ungültiges Argument zum Codieren des Datums");
inline const QString STimeEncodeError = QStringLiteral("Ungültiges Argument zum Codieren der Uhrzeit");

// Files: the file's name, then the reason.
inline const QString SFileWriteError = QStringLiteral("Die Datei %1 kann nicht geschrieben werden:\r%2");

// Fields and data sets: the field's display name first.
inline const QString SFieldRangeError =
    QStringLiteral("%1 ist kein gültiger Wert für das Feld '%2'. Der erlaubte Bereich ist %3 bis %4");
inline const QString SInvalidBoolField = QStringLiteral("''%1'' ist kein gültiger Wahrheitswert für das Feld '%2'");
inline const QString SInvalidFieldValue = QStringLiteral("Ungültiger Wert für das Feld '%1'");
inline const QString SFieldRequired = QStringLiteral("Das Feld '%1' muss einen Wert haben");
inline const QString SFieldReadOnly = QStringLiteral("Das Feld '%1' kann nicht geändert werden");
inline const QString SDataSetReadOnly = QStringLiteral("Eine schreibgeschützte Datenmenge kann nicht geändert werden");

// Edit masks: a required position left empty.
inline const QString SMaskEditErr = QStringLiteral("Ungültiger Eingabewert. Mit Esc verwerfen Sie die Änderungen");

// Grids: a cell, column or row number outside the grid, and fixed counts that leave no cell to scroll.
inline const QString SGridIndexOutOfRange = QStringLiteral("Gitterindex außerhalb des gültigen Bereichs");
inline const QString SFixedColTooBig =
    QStringLiteral("Die Anzahl der festen Spalten muss kleiner sein als die Anzahl der Spalten");
inline const QString SFixedRowTooBig =
    QStringLiteral("Die Anzahl der festen Zeilen muss kleiner sein als die Anzahl der Zeilen");
