// The series of a chart.
#include "chart/ChartSeriesList.h"

#include "chart/ChartSeries.h"

Integer TChartSeriesList::CountActive() const
{
    Integer n = 0;
    for (Integer i = 0; i < Count(); ++i)
        if (Get(i)->Active())
            ++n;
    return n;
}
