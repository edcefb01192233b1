// How field values are stored: dates as ISO text "YYYY-MM-DD", Booleans as 0/1; in record buffers dates are
// TDateTime values and Booleans bool.
#pragma once

#include "platform/db/Fields.h"

#include <QString>
#include <QVariant>

// "YYYY-MM-DD" for a whole day, "YYYY-MM-DD HH:MM:SS" when a time part is present.
QString DateTimeToIsoText(TDateTime Value);
// Reads the forms above; false for anything else.
bool IsoTextToDateTime(const QString &Text, TDateTime &Value);
// Reads exactly "YYYY-MM-DD" from UTF-8 bytes; false for anything else.
bool IsoDateBytesToDateTime(const char *Text, qsizetype Length, TDateTime &Value);

QVariant StorageToBuffer(const QVariant &Stored, TFieldType Type);
QVariant BufferToStorage(const QVariant &Value, TFieldType Type);

// The field type a declared column type stands for; Size receives the width of "VARCHAR(n)".
TFieldType FieldTypeOfDeclaration(const QString &Declared, bool PrimaryKey, int &Size);
