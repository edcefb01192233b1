// The chart's brush, whose colour starts automatic, and the automatic colour itself.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"

// $80000000: for a series the chart picks a free colour when it joins; for a point the series' colour.
constexpr TColor clAutomaticColor = TColor(0x80000000u);

// A brush whose colour starts automatic.
class TChartBrush : public TBrush
{
public:
    explicit TChartBrush(TNotifyEvent ChangeHandler);
};
