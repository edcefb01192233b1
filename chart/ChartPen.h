// The chart's pens: a platform pen that can be switched off or drawn dotted, and its kinds with other defaults.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"

// A platform pen that can be switched off, and drawn as alternate pixels when it is one pixel wide.
class TChartPen : public TPen
{
public:
    explicit TChartPen(TNotifyEvent OnChange = nullptr);

    bool SmallDots() const { return FSmallDots; }
    void SetSmallDots(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // From a chart pen Visible and SmallDots come first; then the platform pen's own values.
    void Assign(TPersistent *Source) override;
    void Assign(const TPen &Source);

private:
    bool FSmallDots = false;
    bool FVisible = true;
};

// Pen kinds that differ only in their defaults.
class TChartHiddenPen : public TChartPen
{
public:
    explicit TChartHiddenPen(TNotifyEvent OnChange = nullptr);
};

class TDottedGrayPen : public TChartPen
{
public:
    explicit TDottedGrayPen(TNotifyEvent OnChange = nullptr);
};

class TDarkGrayPen : public TChartPen
{
public:
    explicit TDarkGrayPen(TNotifyEvent OnChange = nullptr);
};

class TChartAxisPen : public TChartPen
{
public:
    explicit TChartAxisPen(TNotifyEvent OnChange = nullptr);
};

class TChartArrowPen : public TChartPen
{
public:
    explicit TChartArrowPen(TNotifyEvent OnChange = nullptr);
};
