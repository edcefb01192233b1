// Chart pens: switched off, drawn dotted, and the kinds with other defaults.
#include "chart/ChartPen.h"

#include <utility>

TChartPen::TChartPen(TNotifyEvent OnChange)
{
    this->OnChange = std::move(OnChange);
}

void TChartPen::SetSmallDots(bool Value)
{
    if (FSmallDots != Value) {
        FSmallDots = Value;
        Changed();
    }
}

void TChartPen::SetVisible(bool Value)
{
    if (FVisible != Value) {
        FVisible = Value;
        Changed();
    }
}

void TChartPen::Assign(TPersistent *Source)
{
    if (auto *pen = dynamic_cast<TChartPen *>(Source)) {
        FVisible = pen->FVisible;
        FSmallDots = pen->FSmallDots;
    }
    TPen::Assign(Source);
}

void TChartPen::Assign(const TPen &Source)
{
    Assign(const_cast<TPen *>(&Source));
}

// The defaults are set before the owner's handler is attached, so building a pen repaints nothing.
TChartHiddenPen::TChartHiddenPen(TNotifyEvent OnChange)
{
    SetVisible(false);
    this->OnChange = std::move(OnChange);
}

TDottedGrayPen::TDottedGrayPen(TNotifyEvent OnChange)
{
    SetColor(clGray);
    SetStyle(psDot);
    this->OnChange = std::move(OnChange);
}

TDarkGrayPen::TDarkGrayPen(TNotifyEvent OnChange)
{
    SetColor(clGray);
    this->OnChange = std::move(OnChange);
}

TChartAxisPen::TChartAxisPen(TNotifyEvent OnChange)
{
    SetWidth(2);
    this->OnChange = std::move(OnChange);
}

TChartArrowPen::TChartArrowPen(TNotifyEvent OnChange)
{
    SetColor(clWhite);
    this->OnChange = std::move(OnChange);
}
