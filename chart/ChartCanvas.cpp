// The flat part of the chart canvas.
#include "chart/ChartCanvas.h"

#include "chart/Canvas3D.h"
#include "chart/ChartPen.h"

#include <algorithm>

void TChartCanvas::SetCanvas(TCanvas *Canvas)
{
    // Font, pen and brush are borrowed from the canvas and become null together with it, so a test
    // of one pointer covers all four.
    FCanvas = Canvas;
    FFont = Canvas ? &Canvas->Font() : nullptr;
    FPen = Canvas ? &Canvas->Pen() : nullptr;
    FBrush = Canvas ? &Canvas->Brush() : nullptr;
}

void TChartCanvas::ResetState()
{
    if (!FCanvas)
        return;
    FPen->SetColor(clBlack);
    FPen->SetWidth(1);
    FPen->SetStyle(psSolid);
    FBrush->SetColor(clWhite);
    FBrush->SetStyle(bsSolid);
    FFont->SetColor(clBlack);
    FFont->SetSize(10);
    SetBackColor(clWhite);
    SetBackMode(TRANSPARENT);
}

void TChartCanvas::AssignVisiblePen(const TChartPen &Pen)
{
    if (!FPen)
        return;
    if (!Pen.Visible()) {
        // Only the style changes; colour and width stay as the previous user of the pen left them.
        FPen->SetStyle(psClear);
        return;
    }
    // A wider pen with small dots falls through to the plain copy below.
    if (Pen.SmallDots() && Pen.Width() == 1) {
        // The cosmetic alternate-pixel pen: every other pixel, one pixel wide whatever the mapping.
        FPen->SetColor(ColorToRGB(Pen.Color()));
        FPen->SetWidth(1);
        FPen->SetStyle(psAlternate);
        FPen->SetMode(Pen.Mode());
        return;
    }
    FPen->Assign(static_cast<const TPen &>(Pen));
}

Integer TChartCanvas::TextWidth(const QString &Text)
{
    return FCanvas ? FCanvas->TextWidth(Text) : 0;
}

Integer TChartCanvas::TextHeight(const QString &Text)
{
    return FCanvas ? FCanvas->TextHeight(Text) : 0;
}

void TCanvas3D::AssignCanvasSettings(TCanvas3D *Source)
{
    // Only the monochrome setting is taken over, through the virtual setter, so a TChartCanvas3D
    // also drops its bitmap if the value changes.
    if (Source)
        SetMonochrome(Source->GetMonochrome());
}
