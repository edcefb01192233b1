// The place of one mark.
#include "chart/SeriesMarkPosition.h"

// StorePosition copies in both directions, so the entry's own Custom flag must survive.
void TSeriesMarkPosition::Assign(const TSeriesMarkPosition &Source)
{
    ArrowStart = Source.ArrowStart;
    ArrowEnd = Source.ArrowEnd;
    TopLeft = Source.TopLeft;
    Width = Source.Width;
    Height = Source.Height;
}
