// The chart's brush.
#include "chart/ChartBrush.h"

TChartBrush::TChartBrush(TNotifyEvent ChangeHandler)
{
    // Set before OnChange is assigned, so construction cannot call the handler.
    SetColor(clAutomaticColor);
    OnChange = std::move(ChangeHandler);
}
