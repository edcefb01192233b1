// A part of a chart with a font of its own (titles, legend, axis titles).
#pragma once

#include "chart/ChartProcs.h"
#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"

#include <memory>

class TCustomChartPanel;

class TChartFontObject : public TPersistent
{
public:
    explicit TChartFontObject(TCustomChartPanel *Owner);
    TFont &Font() { return *FFont; }
    void SetFont(const TFont &Value);
    // Written to a form file only when it is not the default font.
    bool StoreFont() const { return !IsDefaultFont(*FFont); }
    void Assign(TPersistent *Source) override;

private:
    std::unique_ptr<TFont> FFont;
};
