// A read-only data set over rows held in memory: the expression tests read fields through the real
// TDataSet and TField classes without a database file.
#pragma once

#include "platform/db/DataSet.h"

#include <QVariantList>

#include <vector>

class TMemoryDataSet : public TDataSet
{
public:
    TMemoryDataSet(const QString &name, std::vector<TFieldDef> defs, std::vector<QVariantList> rows)
        : TDataSet(nullptr), FDefs(std::move(defs)), FRows(std::move(rows))
    {
        SetName(name);
    }
    ~TMemoryDataSet() override { Close(); }

protected:
    void InternalOpen() override { SetFieldDefs(FDefs); }
    void InternalClose() override {}
    int InternalRecordCount() const override { return static_cast<int>(FRows.size()); }
    void InternalLoad(int row, TRecordBuffer &buffer) const override
    {
        const QVariantList &values = FRows[static_cast<size_t>(row)];
        buffer.assign(values.begin(), values.end());
    }
    Int64 InternalRowKey(int row) const override { return row + 1; }
    void InternalRefresh() override {}

private:
    std::vector<TFieldDef> FDefs;
    std::vector<QVariantList> FRows;
};
