// Table definitions of the cash book.
#include "app/core/KasseTables.h"

#include "app/core/DataModuleArithmetic.h"
#include "app/core/KasseBounds.h"
#include "app/core/KassenRules.h"

#include "platform/db/Database.h"
#include "platform/db/TableCopy.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/SysUtils.h"

#include <QFileInfo>

#include <memory>

namespace {

// One column as its name and the rest of its SQL declaration. The arrays of these feed the CREATE
// statement, the column check and the file rules, so a column added here reaches all three; its
// value rule and its field object must be added by hand.
struct TColumnDef
{
    const char *Name;
    const char *Declaration;
};

// Texts sort with the layer's collation; money columns keep floating values (REAL), as the program stores
// amounts and balances unrounded.
const TColumnDef kKasseColumns[] = {
    {"KS_LfdNr", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"KS_Datum", "DATE NOT NULL"},
    {"KS_Buchungstext", "VARCHAR(255) NOT NULL COLLATE KBTEXT"},
    {"KS_Eingang", "MONEY REAL"},
    {"KS_Ausgang", "MONEY REAL"},
    {"KS_MwstProz", "FLOAT"},
    {"KS_MwstBetrag", "MONEY REAL"},
    {"KS_Bestand", "MONEY REAL"},
    {"KS_MonFlag", "BOOLEAN"},
    {"KS_Monat", "SMALLINT"},
    {"KS_Jahr", "SMALLINT"},
    {"KS_BelegNr", "INTEGER"},
    {"KS_BlattNr", "SMALLINT"},
    {"KS_Whrg", "VARCHAR(3) COLLATE KBTEXT"},
    {"KS_Tag", "SMALLINT"},
    {"KS_BlattNrErg", "VARCHAR(2) COLLATE KBTEXT"},
    {"KS_DMBestand", "MONEY REAL"},
    {"KS_EUBestand", "MONEY REAL"},
};

// The lengths and the range of BT_MwSt appear again in BTextRules and CreateBTextFields and have
// to change together with these.
const TColumnDef kBTextColumns[] = {
    {"BT_LfdNr", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"BT_Text", "VARCHAR(120) COLLATE KBTEXT"},
    {"BT_MwSt", "FLOAT"},
    {"BT_EAFlag", "VARCHAR(1) COLLATE KBTEXT"},
};

// The array's length is deduced, so no count has to be kept. For BText the result begins "CREATE
// TABLE IF NOT EXISTS BText (BT_LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, BT_Text VARCHAR(120)
// ...".
template <size_t N> QString CreateTable(const char *table, const TColumnDef (&columns)[N])
{
    QStringList parts;
    for (const TColumnDef &column : columns)
        parts << QString::fromLatin1(column.Name) + u' ' + QString::fromLatin1(column.Declaration);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(QString::fromLatin1(table), parts.join(QStringLiteral(", ")));
}

template <size_t N> QStringList ColumnNames(const TColumnDef (&columns)[N])
{
    QStringList names;
    for (const TColumnDef &column : columns)
        names << QString::fromLatin1(column.Name);
    return names;
}

} // namespace

// The table comes first because the indexes need it. Each statement has IF NOT EXISTS, so running
// the list again over an existing table changes no rows and only adds what is absent.
QStringList KasseTableDefinition()
{
    return {CreateTable("Kasse", kKasseColumns),
            QStringLiteral("CREATE INDEX IF NOT EXISTS Ix_Datum ON Kasse (KS_Datum)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS Ix_JahrMonat ON Kasse (KS_Jahr, KS_Monat)")};
}

QStringList BTextTableDefinition()
{
    return {CreateTable("BText", kBTextColumns),
            QStringLiteral("CREATE INDEX IF NOT EXISTS Ix_Text ON BText (BT_Text)")};
}

// Each table has a file of its own, so each definition runs against its own file. The call may be
// repeated: PrepareFirstRun makes it even when only one of the two files is missing.
void CreateKasseTables(const QString &Directory)
{
    ExecuteOnTableFile(Directory, QStringLiteral("Kasse.DB"), KasseTableDefinition());
    ExecuteOnTableFile(Directory, QStringLiteral("BText.db"), BTextTableDefinition());
}

QStringList KasseColumnNames()
{
    return ColumnNames(kKasseColumns);
}

QStringList BTextColumnNames()
{
    return ColumnNames(kBTextColumns);
}

namespace {

// The indexes that the program's tables and lookups open by name.
QStringList KasseIndexes()
{
    // These names must match the CREATE INDEX statements in KasseTableDefinition; a new index
    // belongs in both places.
    return {QStringLiteral("Ix_Datum"), QStringLiteral("Ix_JahrMonat")};
}

QStringList BTextIndexes()
{
    return {QStringLiteral("Ix_Text")};
}

} // namespace

void CheckKasseTables(TDatabase &Database)
{
    Database.CheckTableColumns(QStringLiteral("Kasse.DB"), KasseColumnNames());
    Database.CheckTableIndexes(QStringLiteral("Kasse.DB"), KasseIndexes());
    // BText.db is checked only when a file of that name, in whatever case, is in the directory.
    // Its absence passes here without a complaint, while Kasse.DB is checked in every case.
    if (!ResolveFileNameNoCase(Database.Directory(), QStringLiteral("BText.db")).isEmpty()) {
        Database.CheckTableColumns(QStringLiteral("BText.db"), BTextColumnNames());
        Database.CheckTableIndexes(QStringLiteral("BText.db"), BTextIndexes());
    }
}

namespace {

// The defaults of -1e300 and 1e300 stand for "no bound", as no amount or number of the cash book
// comes near them. The stored balances use them that way.
TColumnRule ValueRule(const char *column, TValueKind kind, bool required, double minimum = -1e300,
                      double maximum = 1e300, const QStringList &choices = {})
{
    return TColumnRule{QString::fromLatin1(column), kind, required, minimum, maximum, choices, 0};
}

// The value must be one of the choices. The numeric bounds are passed only because the choices
// come after them in the parameter list.
TColumnRule ChoiceRule(const char *column, bool required, const QStringList &choices)
{
    return ValueRule(column, TValueKind::Text, required, -1e300, 1e300, choices);
}

// The length limit is set afterwards because ValueRule has no parameter for it.
TColumnRule TextRule(const char *column, bool required, int maxLength)
{
    TColumnRule rule = ValueRule(column, TValueKind::Text, required);
    rule.MaxLength = maxLength;
    return rule;
}

// The ranges of the fields' types: running numbers and receipt numbers are integers, sheet numbers small ones.
constexpr double kIntegerMax = 2147483647;
constexpr double kSmallintMax = 32767;

// A booking is a receipt or a payment, never both: the save keeps one amount only.
const QString SBeideBetraege = QStringLiteral(
    "Die Tabelle „%1“, Datensatz %2: Die Felder „KS_Eingang“ und „KS_Ausgang“ enthalten beide einen Betrag.");
// The file, the record, the field and its value, the date: a part of the date that is not the date's.
const QString SDatumsteilFalsch = QStringLiteral(
    "Die Tabelle „%1“, Datensatz %2: Das Feld „%3“ („%4“) passt nicht zum Datum im Feld „KS_Datum“ („%5“).");
// The file, the record, the amount's field, the currency of the balance, the balance and the bound.
const QString SBestandAusserhalb =
    QStringLiteral("Die Tabelle „%1“, Datensatz %2: Mit dem Betrag im Feld „%3“ beträgt der Bestand in %4 %5. "
                   "Erlaubt ist ein Bestand von -%6 bis %6.");

// Formats a balance for the walk's message. The overload further down with the same name makes a
// field object and has nothing to do with this one.
QString Money(Currency value)
{
    return FormatFloat(QStringLiteral("#,##0.00"), value.ToExtended());
}

// What no single field shows: the amounts of one booking together, the date's parts against the date, and the
// running balances as the recalculation walks them, in date order with the running number breaking ties.
TTableWalk BookingWalk(const QString &DisplayName)
{
    // These are positions in walk.Columns, so the enum and the column list must keep the same
    // order. Swapping two entries in only one of them would read, say, payments as receipts.
    enum { Datum, Eingang, Ausgang, Whrg, Jahr, Monat, Tag };
    TTableWalk walk;
    walk.Columns = {QStringLiteral("KS_Datum"), QStringLiteral("KS_Eingang"), QStringLiteral("KS_Ausgang"),
                    QStringLiteral("KS_Whrg"),  QStringLiteral("KS_Jahr"),    QStringLiteral("KS_Monat"),
                    QStringLiteral("KS_Tag")};
    // The order matters because a running balance depends on it: two bookings of one day are taken
    // by running number, so a bound exceeded between them is found at the right record.
    walk.OrderBy = QStringLiteral("KS_Datum,KS_LfdNr");
    // The sums live outside the function object so that they carry on from row to row, and copies
    // of Visit share them. They start at zero once and are not reset, so a walk serves for one
    // pass; KasseRules builds a new one at each call.
    auto sums = std::make_shared<TJournalBalances>();
    // Called for one row at a time in the order above. An empty result means the row is in order,
    // any other text is the message about it.
    walk.Visit = [DisplayName, sums](const TTableRow &row) -> QString {
        const QString record = QString::number(row.RowId());
        // Every amount was found to lie within its bound before.
        const Currency in = row.IsNull(Eingang) ? Currency() : Currency(Extended(row.Number(Eingang)));
        // An empty field counts as 0. Comparing in Currency means that an amount which rounds to
        // 0,0000 is no amount, so such a trace beside a real receipt is not taken for two amounts.
        const Currency out = row.IsNull(Ausgang) ? Currency() : Currency(Extended(row.Number(Ausgang)));
        if (in != Currency() && out != Currency())
            return SBeideBetraege.arg(DisplayName, record);
        const QString date = row.Text(Datum);
        // The date is read as text in the form year-month-day: "2024-03-07" gives 2024, 3 and 7.
        // The value rule for KS_Datum covers the form itself.
        const int parts[] = {date.left(4).toInt(), date.mid(5, 2).toInt(), date.mid(8, 2).toInt()};
        // The arrays fields, names and parts run in step: index 0 is the year, 1 the month, 2 the
        // day. A row dated 2024-03-07 with 4 in KS_Monat is reported with KS_Monat, 4 and the
        // date.
        const int fields[] = {Jahr, Monat, Tag};
        const char *names[] = {"KS_Jahr", "KS_Monat", "KS_Tag"};
        for (int i = 0; i < 3; ++i)
            if (row.Number(fields[i]) != parts[i])
                return SDatumsteilFalsch.arg(DisplayName, record, QString::fromLatin1(names[i]), row.Text(fields[i]),
                                             date);
        *sums = AdvanceJournal(*sums, row.Text(Whrg), in, out);
        // Tested after the row's amounts are added, so the balance in the message includes this
        // booking. A later booking that brings the balance back within bounds does not help: each
        // point in the journal has to hold. A row without any amount is reported under KS_Eingang.
        if (const auto beyond = BestandAusserhalb(*sums))
            return SBestandAusserhalb.arg(
                DisplayName, record, out != Currency() ? QStringLiteral("KS_Ausgang") : QStringLiteral("KS_Eingang"),
                *beyond, Money(*beyond == u"DM" ? sums->DM : sums->EU), MaxBestandText());
        return QString();
    };
    return walk;
}

TTableFileRules KasseRules(const QString &DisplayName)
{
    using K = TValueKind;
    // The same bound as for typed amounts, turned into a double because the rules hold their
    // limits as doubles.
    const double maxBetrag = double(MaxBetrag.ToExtended());
    // Every value as the program writes it and can compute with. A booking without a date or text cannot be
    // shown or saved again; a date in any other form than the written one sorts apart from the others and
    // shifts every balance; month, year and day find its month; amounts lie within what a booking takes. The
    // stored balances only need to be numbers: the recalculation after the restore writes every one of them.
    TTableFileRules rules{QStringLiteral("Kasse"), KasseColumnNames(), KasseIndexes(), {}, {}, {}};
    // KS_Whrg is required because the walk converts each amount by it. KS_BelegNr starts at 0, the
    // receipt number of the opening balance. The ranges of year, month and day only rule out
    // impossible values; whether they fit the date is left to BookingWalk, which would refuse day
    // 31 beside 2024-04-30.
    rules.Values = {
        ValueRule("KS_LfdNr", K::Integer, true, 1, kIntegerMax),
        ValueRule("KS_Datum", K::Date, true),
        TextRule("KS_Buchungstext", true, 255),
        ValueRule("KS_Eingang", K::Money, false, 0, maxBetrag),
        ValueRule("KS_Ausgang", K::Money, false, 0, maxBetrag),
        ValueRule("KS_MwstProz", K::Number, false, 0, 100),
        ValueRule("KS_MwstBetrag", K::Money, false, 0, maxBetrag),
        ValueRule("KS_Bestand", K::Money, false),
        ValueRule("KS_MonFlag", K::Integer, false, 0, 1),
        ValueRule("KS_Monat", K::Integer, true, 1, 12),
        ValueRule("KS_Jahr", K::Integer, true, 1, 9999),
        ValueRule("KS_BelegNr", K::Integer, false, 0, kIntegerMax),
        ValueRule("KS_BlattNr", K::Integer, false, 0, kSmallintMax),
        ChoiceRule("KS_Whrg", true, {QStringLiteral("DM"), QStringLiteral("EUR")}),
        ValueRule("KS_Tag", K::Integer, true, 1, 31),
        TextRule("KS_BlattNrErg", false, 2),
        ValueRule("KS_DMBestand", K::Money, false),
        ValueRule("KS_EUBestand", K::Money, false),
    };
    rules.Key = QStringLiteral("KS_LfdNr");
    // The walk writes its own messages and therefore needs the display name, which is why this
    // function takes it and BTextRules does not.
    rules.Walks = {BookingWalk(DisplayName)};
    return rules;
}

TTableFileRules BTextRules()
{
    // There is no walk, since no booking text depends on another row. BT_Text is demanded here
    // although the column itself accepts NULL, and BT_EAFlag may be empty but otherwise only "E"
    // or "A".
    TTableFileRules rules{QStringLiteral("BText"), BTextColumnNames(), BTextIndexes(), {}, {}, {}};
    rules.Values = {
        ValueRule("BT_LfdNr", TValueKind::Integer, true, 1, kIntegerMax),
        TextRule("BT_Text", true, 120),
        ValueRule("BT_MwSt", TValueKind::Number, false, 0, 100),
        ChoiceRule("BT_EAFlag", false, {QStringLiteral("E"), QStringLiteral("A")}),
    };
    rules.Key = QStringLiteral("BT_LfdNr");
    return rules;
}

} // namespace

// File is the path that is read and DisplayName the name the messages show, so a file can be
// checked under another name than the one it has on disk.
void CheckKasseTableFile(const QString &File, const QString &DisplayName)
{
    CheckTableFile(File, DisplayName, KasseRules(DisplayName));
}

void CheckBTextTableFile(const QString &File, const QString &DisplayName)
{
    CheckTableFile(File, DisplayName, BTextRules());
}

void RebuildKasseTableFile(const QString &SourceFile, const QString &DestFile)
{
    // The name comes from the source, not the destination, so messages speak of the file the rows
    // come from. The rules and the table definition go in together, and both rest on
    // kKasseColumns.
    const QString name = QFileInfo(SourceFile).fileName();
    RebuildTableFile(SourceFile, DestFile, name, KasseRules(name), KasseTableDefinition());
}

void RebuildBTextTableFile(const QString &SourceFile, const QString &DestFile)
{
    RebuildTableFile(SourceFile, DestFile, QFileInfo(SourceFile).fileName(), BTextRules(), BTextTableDefinition());
}

namespace {

// The owner frees the field, while the data set only gets it attached. The field name is set
// before attaching, so the data set never holds a nameless field.
template <class T> T *MakeField(TDataSet *dataSet, TComponent *owner, const char *name)
{
    auto *field = new T(owner);
    field->SetFieldName(QString::fromLatin1(name));
    field->SetDataSet(dataSet);
    return field;
}

// The display choice changes only how an amount is shown, with or without the currency format, not
// the value in the field.
TCurrencyField *Money(TDataSet *dataSet, TComponent *owner, const char *name, TMoneyDisplay money)
{
    auto *field = MakeField<TCurrencyField>(dataSet, owner, name);
    field->SetCurrency(money == TMoneyDisplay::CurrencyFormat);
    return field;
}

// The size has to agree with the column's VCHAR length and the limit in the matching TextRule.
TStringField *Text(TDataSet *dataSet, TComponent *owner, const char *name, int size)
{
    auto *field = MakeField<TStringField>(dataSet, owner, name);
    field->SetSize(size);
    return field;
}

} // namespace

// The fields are created in the order of kKasseColumns. The trailing underscore of Money_ keeps
// the parameter from hiding the function Money that is called below.
TKasseFields CreateKasseFields(TDataSet *DataSet, TComponent *Owner, TMoneyDisplay Money_)
{
    TKasseFields f;
    f.KS_LfdNr = MakeField<TAutoIncField>(DataSet, Owner, "KS_LfdNr");
    f.KS_Datum = MakeField<TDateField>(DataSet, Owner, "KS_Datum");
    // Date and text are the two columns declared NOT NULL, so they are marked as required here as
    // well.
    f.KS_Datum->SetRequired(true);
    f.KS_Buchungstext = Text(DataSet, Owner, "KS_Buchungstext", 255);
    f.KS_Buchungstext->SetRequired(true);
    f.KS_Eingang = Money(DataSet, Owner, "KS_Eingang", Money_);
    f.KS_Ausgang = Money(DataSet, Owner, "KS_Ausgang", Money_);
    f.KS_MwstProz = MakeField<TFloatField>(DataSet, Owner, "KS_MwstProz");
    f.KS_MwstProz->SetDisplayLabel(QStringLiteral("Mehrwertsteuer"));
    f.KS_MwstProz->SetDisplayFormat(QStringLiteral("0.00"));
    // The same 0 to 100 as in the rule for KS_MwstProz, so a rate accepted on entry also passes
    // the check of a table file.
    f.KS_MwstProz->SetMinValue(0);
    f.KS_MwstProz->SetMaxValue(100);
    f.KS_MwstBetrag = Money(DataSet, Owner, "KS_MwstBetrag", Money_);
    f.KS_Bestand = Money(DataSet, Owner, "KS_Bestand", Money_);
    f.KS_MonFlag = MakeField<TBooleanField>(DataSet, Owner, "KS_MonFlag");
    f.KS_Monat = MakeField<TSmallintField>(DataSet, Owner, "KS_Monat");
    f.KS_Jahr = MakeField<TSmallintField>(DataSet, Owner, "KS_Jahr");
    f.KS_BelegNr = MakeField<TIntegerField>(DataSet, Owner, "KS_BelegNr");
    f.KS_BlattNr = MakeField<TSmallintField>(DataSet, Owner, "KS_BlattNr");
    f.KS_Whrg = Text(DataSet, Owner, "KS_Whrg", 3);
    f.KS_Tag = MakeField<TSmallintField>(DataSet, Owner, "KS_Tag");
    f.KS_BlattNrErg = Text(DataSet, Owner, "KS_BlattNrErg", 2);
    f.KS_DMBestand = Money(DataSet, Owner, "KS_DMBestand", Money_);
    f.KS_EUBestand = Money(DataSet, Owner, "KS_EUBestand", Money_);
    return f;
}

// Works like CreateKasseFields for the booking texts, but without money fields and therefore
// without a display choice. No field is marked as required here.
TBTextFields CreateBTextFields(TDataSet *DataSet, TComponent *Owner)
{
    TBTextFields f;
    f.BT_LfdNr = MakeField<TAutoIncField>(DataSet, Owner, "BT_LfdNr");
    f.BT_Text = Text(DataSet, Owner, "BT_Text", 120);
    f.BT_MwSt = MakeField<TFloatField>(DataSet, Owner, "BT_MwSt");
    f.BT_MwSt->SetDisplayFormat(QStringLiteral("0.00"));
    f.BT_MwSt->SetMinValue(0);
    f.BT_MwSt->SetMaxValue(100);
    f.BT_EAFlag = Text(DataSet, Owner, "BT_EAFlag", 1);
    return f;
}
