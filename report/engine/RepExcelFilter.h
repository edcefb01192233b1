// The component that offers the spreadsheet export while it lives.
#pragma once

#include "platform/classes/Classes.h"

// Each component registers its filter class while it lives; two of a kind register it twice.
class TRepExcelFilter : public TComponent
{
public:
    explicit TRepExcelFilter(TComponent *AOwner);
    ~TRepExcelFilter() override;
};
