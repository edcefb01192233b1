// The two tables of the cash book, "Kasse.DB" (bookings) and "BText.db" (booking texts): their creation with
// indexes, and the field objects with the display rules the program gives them.
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <QString>

// Creates whichever of the two table files is missing in Directory, with its table and indexes; existing
// files are left as they are.
void CreateKasseTables(const QString &Directory);

class TDatabase;
// Checks that the connected tables have every column and index the program uses; raises a German
// EDatabaseError naming the file otherwise. The booking-texts file is checked when it is there.
void CheckKasseTables(TDatabase &Database);
// Checks a table file that is to replace the bookings or booking-texts table (a backup's copy) before anything
// is replaced: structure, indexes, and every value the program reads (dates, amounts, rates, currency, the
// booking texts' fields). Raises a German EDBEngineError naming DisplayName, the first bad record and field.
void CheckKasseTableFile(const QString &File, const QString &DisplayName);
void CheckBTextTableFile(const QString &File, const QString &DisplayName);
// Makes DestFile a new bookings or booking-texts table exactly as a first start makes it, holding the rows of the
// table in SourceFile (a backup's copy) that pass the checks above; nothing else of SourceFile comes along. Raises
// a German EDBEngineError naming SourceFile's name, the first bad record and field; DestFile is then removed.
void RebuildKasseTableFile(const QString &SourceFile, const QString &DestFile);
void RebuildBTextTableFile(const QString &SourceFile, const QString &DestFile);
// The statements that create each table with its indexes.
QStringList KasseTableDefinition();
QStringList BTextTableDefinition();
// Every column of the bookings table and of the booking-texts table, in table order.
QStringList KasseColumnNames();
QStringList BTextColumnNames();

// The fields of one booking, in table order.
struct TKasseFields
{
    TAutoIncField *KS_LfdNr = nullptr;
    TDateField *KS_Datum = nullptr;
    TStringField *KS_Buchungstext = nullptr;
    TCurrencyField *KS_Eingang = nullptr;
    TCurrencyField *KS_Ausgang = nullptr;
    TFloatField *KS_MwstProz = nullptr;
    TCurrencyField *KS_MwstBetrag = nullptr;
    TCurrencyField *KS_Bestand = nullptr;
    TBooleanField *KS_MonFlag = nullptr;
    TSmallintField *KS_Monat = nullptr;
    TSmallintField *KS_Jahr = nullptr;
    TIntegerField *KS_BelegNr = nullptr;
    TSmallintField *KS_BlattNr = nullptr;
    TStringField *KS_Whrg = nullptr;
    TSmallintField *KS_Tag = nullptr;
    TStringField *KS_BlattNrErg = nullptr;
    TCurrencyField *KS_DMBestand = nullptr;
    TCurrencyField *KS_EUBestand = nullptr;
};

enum class TMoneyDisplay { CurrencyFormat, PlainNumber };

// Persistent fields of a booking data set (table or "select *" query), owned by Owner. The VAT rate accepts
// 0 to 100 and shows two decimals.
TKasseFields CreateKasseFields(TDataSet *DataSet, TComponent *Owner, TMoneyDisplay Money);

struct TBTextFields
{
    TAutoIncField *BT_LfdNr = nullptr;
    TStringField *BT_Text = nullptr;
    TFloatField *BT_MwSt = nullptr;
    TStringField *BT_EAFlag = nullptr;
};

TBTextFields CreateBTextFields(TDataSet *DataSet, TComponent *Owner);
