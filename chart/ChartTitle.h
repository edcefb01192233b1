// The chart's title above and foot below the chart rectangle: lines of text in a frame, and a click on them.
#pragma once

#include "chart/ChartBrush.h"
#include "chart/ChartFontObject.h"
#include "chart/ChartPen.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Lists.h"

#include <memory>

class TCustomChart;

class TChartTitle : public TChartFontObject
{
public:
    explicit TChartTitle(TCustomChart *Chart);
    ~TChartTitle() override;

    void Assign(TPersistent *Source) override;
    // Draws the lines above (OnTop) or below the chart rectangle and shrinks it by their height.
    void PaintTitle(bool OnTop);
    bool Clicked(Integer X, Integer Y) const;

    bool AdjustFrame() const { return FAdjustFrame; }
    void SetAdjustFrame(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TChartBrush &Brush() { return *FBrush; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TChartHiddenPen &Frame() { return *FFrame; }
    TStringList &Text() { return *FText; }
    void SetText(TStrings &Value) { FText->Assign(&Value); }
    const TRect &TitleRect() const { return FTitleRect; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TColor DefaultFontColor() const { return FDefaultFontColor; }
    TFontStyles DefaultFontStyle() const { return FDefaultFontStyle; }
    void SetFontDefaults(TColor Color, TFontStyles Style);
    // Written to a form file unless it is the library's default font in the default colour and style.
    bool StoreFont();

private:
    template <class T> void Store(T &Field, T Value);

    bool FAdjustFrame = true;
    TAlignment FAlignment = taCenter;
    std::unique_ptr<TChartBrush> FBrush;
    TColor FColor = clAutomaticColor;
    std::unique_ptr<TChartHiddenPen> FFrame;
    std::unique_ptr<TStringList> FText;
    TRect FTitleRect;
    bool FVisible = true;
    TColor FDefaultFontColor = clBlue;
    TFontStyles FDefaultFontStyle;
    TCustomChart *FParentChart;
};
