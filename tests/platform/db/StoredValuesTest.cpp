// What the user reads when the engine fails or a stored value is one the program cannot compute with: German
// words naming the file (and the record), the engine's own English only where no German text says more. And what
// a stored amount reads as: the figure the money type holds, whole.
#include "tests/platform/db/DbTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include "platform/db/Fields.h"
#include "platform/db/Query.h"
#include "platform/db/SqlConnection.h"
#include "platform/rtl/ErrorTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace dbtest;

namespace {

TEST(EngineMessages, CommonFailuresAreToldInGermanAloneRareOnesKeepTheEnginesWords)
{
    struct Case
    {
        const char *name;
        int code;
        const char *engineText;
        TErrorDetail detail;
        const char *reason; // after the line that names the table and the step
    };
    const QString writing = QStringLiteral("Der Datensatz kann nicht in die Tabelle „Kasse.DB“ geschrieben werden: ");
    const Case cases[] = {
        {"a full disk", SQLITE_FULL, "database or disk is full", TErrorDetail::Engine, "der Datenträger ist voll."},
        {"another program holds the table", SQLITE_BUSY, "database is locked", TErrorDetail::Engine,
         "sie wird gerade von einem anderen Programm benutzt."},
        {"a table locked within the connection", SQLITE_LOCKED, "database table is locked: Kasse", TErrorDetail::Engine,
         "sie wird gerade von einem anderen Programm benutzt."},
        {"a read-only file", SQLITE_READONLY, "attempt to write a readonly database", TErrorDetail::Engine,
         "die Datei darf nicht geschrieben werden."},
        {"no table file at all", SQLITE_NOTADB, "file is not a database", TErrorDetail::Engine,
         "die Datei ist keine Tabelle oder ist beschädigt."},
        {"a damaged file", SQLITE_CORRUPT, "database disk image is malformed", TErrorDetail::Engine,
         "die Datei ist beschädigt."},
        {"a failing medium, by its extended code", SQLITE_IOERR_WRITE, "disk I/O error", TErrorDetail::Engine,
         "beim Lesen oder Schreiben trat ein Fehler des Datenträgers auf."},
        {"a file that cannot be opened", SQLITE_CANTOPEN, "unable to open database file", TErrorDetail::Engine,
         "die Datei lässt sich nicht öffnen."},
        {"too little memory", SQLITE_NOMEM, "out of memory", TErrorDetail::Engine,
         "der Arbeitsspeicher reicht nicht aus."},
        // Rare codes: the German line is general, the engine's words say what happened.
        {"a rule of the table", SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: Kasse.KS_Datum",
         TErrorDetail::Engine,
         "ein Wert verstößt gegen eine Regel der Tabelle.\nNOT NULL constraint failed: Kasse.KS_Datum"},
        {"a statement the engine refuses", SQLITE_ERROR, "no such column: KS_Foo", TErrorDetail::Engine,
         "die Datenbank meldet einen Fehler.\nno such column: KS_Foo"},
        // The layer's own German line stays whatever the code.
        {"the layer's own words with a common code", SQLITE_BUSY,
         "Das Änderungsprotokoll der Tabelle wird noch benutzt.", TErrorDetail::Layer,
         "sie wird gerade von einem anderen Programm benutzt.\nDas Änderungsprotokoll der Tabelle wird noch benutzt."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ESqlError error(QString::fromUtf8(c.engineText), c.code, c.detail);
        EXPECT_EQ(kbtest::MessageOf<EDBEngineError>(
                      [&] { RaiseTableError(QStringLiteral("Kasse.DB"), TTableAction::Write, error); }),
                  writing + QString::fromUtf8(c.reason));
    }
}

// Table files written outside a data set (the first start creates the tables): the same German words.
TEST(EngineMessages, StatementsOnATableFileAreToldNamingTheFile)
{
    QTemporaryDir dir;
    QFile junk(QDir(dir.path()).filePath(QStringLiteral("Kasse.DB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    struct Case
    {
        const char *name;
        QString directory;
        const char *expected;
    };
    const Case cases[] = {
        {"a folder that is not there", QDir(dir.path()).filePath(QStringLiteral("fehlt")),
         "Die Tabelle „Kasse.DB“ kann nicht geöffnet werden: die Datei lässt sich nicht öffnen."},
        {"a file that is no table", dir.path(),
         "Die Tabelle „Kasse.DB“ kann nicht geöffnet werden: die Datei ist keine Tabelle oder ist beschädigt."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kbtest::MessageOf<Exception>([&] {
                      ExecuteOnTableFile(c.directory, QStringLiteral("Kasse.DB"),
                                         {QStringLiteral("CREATE TABLE T (X)")});
                  }),
                  QString::fromUtf8(c.expected));
    }
}

// A money value beyond the money type (an amount of 1e20 that another program wrote) cannot become a Currency:
// it is told naming the table file, the record and the field, never as a bare floating-point fault.
TEST(StoredMoney, AValueTheMoneyTypeCannotHoldIsToldNamingFileRecordAndField)
{
    TShopDirectory dir;
    dir.AddFiveRows();
    ExecuteOnTableFile(dir.Path(), QStringLiteral("Shop.DB"),
                       {QStringLiteral("UPDATE Shop SET Amount = 1e20 WHERE Nr = 3"),
                        QStringLiteral("UPDATE Shop SET Amount = -922337203685478 WHERE Nr = 4"),
                        QStringLiteral("UPDATE Shop SET Amount = 922337203685477 WHERE Nr = 5")});
    auto database = dir.Connect();
    TTable shop(nullptr);
    shop.SetDatabaseName(QStringLiteral("Shop"));
    shop.SetTableName(QStringLiteral("Shop.DB"));
    auto *nr = new TAutoIncField(&shop);
    nr->SetFieldName(QStringLiteral("Nr"));
    nr->SetDataSet(&shop);
    auto *amount = new TCurrencyField(&shop);
    amount->SetFieldName(QStringLiteral("Amount"));
    amount->SetDataSet(&shop);
    shop.Open();
    struct Case
    {
        const char *name;
        int record;
        const char *message; // nullptr: read as money
    };
    const Case cases[] = {
        {"an amount of 1e20", 3,
         "Die Tabelle „Shop.DB“, Datensatz 3: Das Feld „Amount“ enthält den Wert 1E20, mit dem das Programm nicht "
         "rechnen kann."},
        {"just below the lowest amount", 4,
         "Die Tabelle „Shop.DB“, Datensatz 4: Das Feld „Amount“ enthält den Wert -922337203685478, mit dem das "
         "Programm nicht rechnen kann."},
        {"the largest whole amount", 5, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(shop.Locate(QStringLiteral("Nr"), c.record, 0));
        if (!c.message) {
            EXPECT_EQ(amount->AsCurrency(), Currency(Int64(922337203685477)));
            continue;
        }
        EXPECT_EQ(kbtest::MessageOf<EDatabaseError>([&] { amount->AsCurrency(); }), QString::fromUtf8(c.message));
    }
    // A walk that reads stored values itself names the record it gives.
    EXPECT_EQ(
        kbtest::MessageOf<EDatabaseError>([&] { amount->MoneyOf(QVariant(1e20), QStringLiteral("17")); }),
        QStringLiteral("Die Tabelle „Shop.DB“, Datensatz 17: Das Feld „Amount“ enthält den Wert 1E20, mit dem das "
                       "Programm nicht rechnen kann."));
    // The same through a query with the running number as its persistent field: the table its statement names.
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Shop"));
    query.SQL() << QStringLiteral("select Nr, Amount from Shop where Nr >= 3 order by Nr");
    auto *queryNr = new TAutoIncField(&query);
    queryNr->SetFieldName(QStringLiteral("Nr"));
    queryNr->SetDataSet(&query);
    auto *queryAmount = new TCurrencyField(&query);
    queryAmount->SetFieldName(QStringLiteral("Amount"));
    queryAmount->SetDataSet(&query);
    query.Open();
    EXPECT_EQ(kbtest::MessageOf<EDatabaseError>([&] { queryAmount->AsCurrency(); }),
              QStringLiteral("Die Tabelle „Shop.DB“, Datensatz 3: Das Feld „Amount“ enthält den Wert 1E20, mit dem das "
                             "Programm nicht rechnen kann."));
}

// Money is shown as the amount the money type holds: every digit of the stored figure, four decimals kept and then
// rounded for the two shown, halves away from zero. Display formats and plain float fields show as they always did.
TEST(StoredMoney, MoneyFieldsShowTheAmountTheMoneyTypeHoldsEveryDigitOfIt)
{
    struct Case
    {
        const char *name;
        const char *stored; // as the statement writes it
        const char *shown;  // currency format (the journal)
        const char *edited; // fixed format (the amount edits)
        const char *plain;  // money field without the currency format
        const char *masked; // money field with a display format
        const char *number; // plain float field
    };
    const Case cases[] = {
        // Beyond the bounds of a balance the float itself is off in the fourth decimal; the plain money text shows
        // the money type's four.
        {"a figure of seventeen digits", "12345678901234.56", "12.345.678.901.234,56 ", "12345678901234,56",
         "12345678901234,5605", "12.345.678.901.234,56", "12345678901234,6"},
        {"the largest balance", "99999999999.99", "99.999.999.999,99 ", "99999999999,99", "99999999999,99",
         "99.999.999.999,99", "99999999999,99"},
        {"the lowest balance", "-99999999999.99", "-99.999.999.999,99 ", "-99999999999,99", "-99999999999,99",
         "-99.999.999.999,99", "-99999999999,99"},
        {"a balance short of the largest", "99999999658.27", "99.999.999.658,27 ", "99999999658,27", "99999999658,27",
         "99.999.999.658,27", "99999999658,27"},
        {"half a cent rounds away from zero", "0.005", "0,01 ", "0,01", "0,005", "0,01", "0,005"},
        {"half a cent below zero", "-0.005", "-0,01 ", "-0,01", "-0,005", "-0,01", "-0,005"},
        {"a half on the decimal value", "51.125", "51,13 ", "51,13", "51,125", "51,13", "51,125"},
        {"four decimals kept, two shown", "1.23456", "1,23 ", "1,23", "1,2346", "1,23", "1,23456"},
        // The stored float lies a hair below the half: the money type's four decimals decide, as in a sum, and the
        // currency format agrees with the display format.
        {"a fifth decimal the money type rounds away", "1.23495", "1,23 ", "1,23", "1,2349", "1,23", "1,23495"},
        {"beyond the money type, shown as a float", "1e20", "1E20", "1E20", "1E20", "1E20", "1E20"},
    };
    TShopDirectory dir;
    QStringList rows;
    for (const Case &c : cases)
        rows << QStringLiteral("INSERT INTO Shop (Name, Day, Amount, Month) VALUES ('x', '2002-02-01', %1, 2)")
                    .arg(QLatin1String(c.stored));
    ExecuteOnTableFile(dir.Path(), QStringLiteral("Shop.DB"), rows);
    auto database = dir.Connect();
    TQuery query(nullptr);
    query.SetDatabaseName(QStringLiteral("Shop"));
    query.SQL() << QStringLiteral(
        "select Amount, Amount as Plain, Amount as Masked, Amount as Number from Shop order by Nr");
    auto add = [&](auto *field, const char *name) {
        field->SetFieldName(QLatin1String(name));
        field->SetDataSet(&query);
        return field;
    };
    TCurrencyField *amount = add(new TCurrencyField(&query), "Amount");
    TCurrencyField *plain = add(new TCurrencyField(&query), "Plain");
    plain->SetCurrency(false);
    TCurrencyField *masked = add(new TCurrencyField(&query), "Masked");
    masked->SetDisplayFormat(QStringLiteral("#,##0.00"));
    TFloatField *number = add(new TFloatField(&query), "Number");
    query.Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(query.Eof());
        EXPECT_EQ(amount->DisplayText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(amount->Text(), QString::fromUtf8(c.edited));
        EXPECT_EQ(plain->DisplayText(), QString::fromUtf8(c.plain));
        EXPECT_EQ(masked->DisplayText(), QString::fromUtf8(c.masked));
        EXPECT_EQ(number->DisplayText(), QString::fromUtf8(c.number));
        query.Next();
    }
}

} // namespace
