// The marks of a series: what their texts show, how they look, and drawing one of them.
#pragma once

#include "chart/ChartCanvas.h"
#include "chart/ChartPen.h"
#include "chart/SeriesMarksPositions.h"
#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"

#include <QString>
#include <memory>

class TChartSeries;

// Values count up from smsValue = 0 to smsXValue = 8, so a constant inserted in the middle
// renumbers those after it.
enum TSeriesMarksStyle {
    smsValue,
    smsPercent,
    smsLabel,
    smsLabelPercent,
    smsLabelValue,
    smsLegend,
    smsPercentTotal,
    smsLabelPercentTotal,
    smsXValue
};

// Setters of the plain look fields repaint through Store when something changes, while pens and
// font are handed out by reference and get a repaint callback from the constructor.
class TSeriesMarks : public TPersistent
{
public:
    explicit TSeriesMarks(TChartSeries *Series);
    ~TSeriesMarks() override;

    void Assign(TPersistent *Source) override;
    // Draws one mark: arrow, box and text lines, at the stored place when it was put there by hand.
    void DrawItem(Integer ValueIndex, TColor AColor, TSeriesMarkPosition &Position, const QString &Text);

    TChartArrowPen &Arrow() { return *FArrow; }
    // Copies into the existing pen, so a reference obtained from Arrow() stays valid.
    void SetArrow(const TChartPen &Value) { FArrow->Assign(Value); }
    Integer ArrowLength() const { return FArrowLength; }
    void SetArrowLength(Integer Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    bool Clip() const { return FClip; }
    void SetClip(bool Value);
    TFont &Font() { return *FFont; }
    void SetFont(const TFont &Value) { FFont->Assign(Value); }
    TChartPen &Frame() { return *FFrame; }
    void SetFrame(const TChartPen &Value) { FFrame->Assign(Value); }
    TSeriesMarksStyle Style() const { return FStyle; }
    void SetStyle(TSeriesMarksStyle Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TChartSeries *HostSeries() const { return FSeries; }
    TSeriesMarksPositions &Positions() { return FPositions; }
    Integer ZPosition() const { return FZPosition; }
    // Requests no repaint: TPieSeries::DrawMark calls it in the middle of a drawing, where one
    // would ask for another drawing.
    void SetZPosition(Integer Value) { FZPosition = Value; }

private:
    template <class T> void Store(T &Field, T Value);
    void Repaint();

    std::unique_ptr<TChartArrowPen> FArrow;
    Integer FArrowLength = 8;
    TColor FBackColor = 0x80FFFF;
    bool FTransparent = false;
    bool FClip = false;
    std::unique_ptr<TChartPen> FFrame;
    std::unique_ptr<TFont> FFont;
    TSeriesMarksStyle FStyle = smsLabel;
    // Not owned, and may be null; Repaint and DrawItem check it first.
    TChartSeries *FSeries;
    // Indexed by point; DrawItem both fills it and takes hand placements from it.
    TSeriesMarksPositions FPositions;
    bool FVisible = false;
    // Depth at which DrawItem projects the arrow's end and draws arrow and text in 3D.
    Integer FZPosition = 0;
};
