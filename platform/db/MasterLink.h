// The link of a detail data set to its master: it watches the master's current record through a data
// source and reports when the values of the linking fields change (the master scrolled, was changed, or one
// of the fields was written, also in a record not posted yet).
#pragma once

#include "platform/db/DataSource.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

class TField;

class TMasterDataLink : public TDataLink
{
public:
    explicit TMasterDataLink(std::function<void()> OnMasterChange);

    // ";"-separated names of the master's linking fields.
    const QString &FieldNames() const { return FFieldNames; }
    void SetFieldNames(const QString &Value);
    // The linking fields' values in the master's current record; empty while the link is inactive or names
    // no field.
    const QVariantList &Values() const { return FValues; }

protected:
    void ActiveChanged() override;
    void RecordChanged(TField *Field) override;

private:
    std::vector<TField *> LinkFields() const;
    void Recheck(bool Always);

    std::function<void()> FOnMasterChange;
    QString FFieldNames;
    QVariantList FValues;
};
