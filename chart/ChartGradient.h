// The gradient a chart panel's background may be filled with.
#pragma once

#include "chart/ChartCanvas.h"
#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"

// Holds the direction, two colours and visibility of a panel background's gradient, read through
// inline getters and changed through setters. It keeps a plain pointer to its panel without owning
// it, and starts hidden, running from white to yellow with the direction gdTopBottom.
class TCustomChartPanel;

class TChartGradient : public TPersistent
{
public:
    explicit TChartGradient(TCustomChartPanel *Owner);
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection Value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Assign(TPersistent *Source) override;

private:
    template <class T> void Store(T &Field, T Value);
    TGradientDirection FDirection = gdTopBottom;
    TColor FEndColor = clYellow;
    TCustomChartPanel *FOwner;
    TColor FStartColor = clWhite;
    bool FVisible = false;
};
