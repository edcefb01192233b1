// A form with a data source on the shop table, for the data-aware controls to show and edit.
#pragma once

#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/platform/db/DbTestSupport.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"

#include <memory>

namespace dbctrltest {

class ShopSourceTest : public controltest::FormTest
{
protected:
    void TearDown() override
    {
        FormTest::TearDown();
        Table.reset();
        Database.reset();
    }

    // Once the rows are written: the table opened in the order of the day, and the source on it.
    void OpenSource()
    {
        Database = Dir.Connect();
        Table = dbtest::OpenShop(QStringLiteral("Day"));
        Source = new TDataSource(form);
        Source->SetDataSet(Table.get());
    }

    dbtest::TShopDirectory Dir;
    std::unique_ptr<TDatabase> Database;
    std::unique_ptr<TTable> Table;
    TDataSource *Source = nullptr;
};

} // namespace dbctrltest
