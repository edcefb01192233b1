// A throw-away table of booking texts (umlauts, common prefixes) in German text order, for the lookup tests.
#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace lookuptest {

// In the table's order (German collation: umlauts beside their base letters).
inline const QStringList &BookingTexts()
{
    static const QStringList texts = {
        QStringLiteral("Anfangsbestand"), QStringLiteral("Bank"),       QStringLiteral("Bankgebühr"),
        QStringLiteral("Bankzinsen"),     QStringLiteral("Bürobedarf"), QStringLiteral("Miete"),
        QStringLiteral("Porto"),          QStringLiteral("Reinigung"),  QStringLiteral("Strom"),
        QStringLiteral("Telefon"),        QStringLiteral("Übertrag"),   QStringLiteral("Zinsen"),
    };
    return texts;
}

class TBookingTexts
{
public:
    // The texts are stored in another order than they are listed, so the index does the ordering.
    // The table (and its database) is named Name, so that two of them can live side by side.
    explicit TBookingTexts(const QStringList &texts = BookingTexts(), const QString &Name = QStringLiteral("BText"))
    {
        QStringList statements{QStringLiteral("CREATE TABLE %1 (BT_Nr INTEGER PRIMARY KEY AUTOINCREMENT, "
                                              "BT_Text VARCHAR(120) COLLATE KBTEXT, BT_EAFlag VARCHAR(1))")
                                   .arg(Name)};
        for (qsizetype i = texts.size() - 1; i >= 0; --i)
            statements << QStringLiteral("INSERT INTO %1 (BT_Text, BT_EAFlag) VALUES ('%2', '%3')")
                              .arg(Name, texts[i], i % 2 ? QStringLiteral("A") : QStringLiteral("E"));
        ExecuteOnTableFile(Dir.path(), Name + QStringLiteral(".db"), statements);
        Database = std::make_unique<TDatabase>(nullptr);
        Database->SetDatabaseName(Name);
        Database->SetParamValue(QStringLiteral("PATH"), Dir.path());
        Database->Open();
        Table = std::make_unique<TTable>(nullptr);
        Table->SetDatabaseName(Name);
        Table->SetTableName(Name + QStringLiteral(".db"));
        Table->SetIndexFieldNames(QStringLiteral("BT_Text"));
        Table->Open();
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Table.get());
    }
    ~TBookingTexts()
    {
        Source.reset();
        Table.reset();
        Database.reset();
    }
    QString Current() const { return Table->FieldByName(QStringLiteral("BT_Text"))->AsString(); }
    void GoTo(const QString &text) { Table->Locate(QStringLiteral("BT_Text"), text, 0); }

    QTemporaryDir Dir;
    std::unique_ptr<TDatabase> Database;
    std::unique_ptr<TTable> Table;
    std::unique_ptr<TDataSource> Source;
};

} // namespace lookuptest
