// Filter texts of data sets ("KS_Monat=9 and KS_Jahr=1999"): parsed once into conditions that run as bound SQL
// and can also be tested against one record in memory, with the same result.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

struct TFilterNode;

class TFilterExpression
{
public:
    TFilterExpression();
    ~TFilterExpression();
    TFilterExpression(TFilterExpression &&) noexcept;
    TFilterExpression &operator=(TFilterExpression &&) noexcept;

    // Comparisons (= <> < > <= >=, "is null", "is not null") of a field with a number or a quoted text,
    // joined by and, or, not and parentheses; keywords in any case. Raises EDatabaseError for anything else.
    static TFilterExpression Parse(const QString &Text);

    bool IsEmpty() const { return !FRoot; }
    QStringList FieldNames() const;
    // A WHERE condition with "?" placeholders; the values to bind are appended to Binds in order.
    // QuoteField turns a field name into the column reference to use.
    QString ToSql(QVariantList &Binds, const std::function<QString(const QString &)> &QuoteField) const;
    // Value gives the field's stored value (null QVariant for NULL); NULL compares false, as in SQL.
    bool Evaluate(const std::function<QVariant(const QString &)> &Value) const;

private:
    std::unique_ptr<TFilterNode> FRoot;
};
