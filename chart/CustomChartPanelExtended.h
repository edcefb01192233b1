// The chart panel with a background image or gradient, zoom and scroll.
#pragma once

#include "chart/ChartGradient.h"
#include "chart/CustomChartPanel.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

// Adds a background picture, a gradient, and zoom and scroll settings to the chart panel. The
// background is drawn by virtual methods that take the rectangle to cover, so a derived chart can
// replace each step. DrawChartBody is still pure here, so only a derived class can be created.
enum TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };
enum TChartBackImageMode { pbmStretch, pbmTile, pbmCenter };

class TCustomChartPanelExtended : public TCustomChartPanel
{
public:
    explicit TCustomChartPanelExtended(TComponent *AOwner);
    ~TCustomChartPanelExtended() override;

    virtual void DrawBackImage(const TRect &Rect);
    virtual void DrawBackGradient(const TRect &Rect);
    virtual void DrawPanelBackground(const TRect &Rect);
    virtual void UndoZoom();
    // The back image on the wall at depth Z (0 for the whole panel).
    void DrawBitmap(TRect Rect, Integer Z);

    Integer AnimatedZoomSteps() const { return FAnimatedZoomSteps; }
    // Goes through the base helper, so a new count invalidates the panel, while an equal one, such
    // as 8 on a fresh panel, does nothing.
    void SetAnimatedZoomSteps(Integer Value) { SetIntegerProperty(FAnimatedZoomSteps, Value); }
    bool AnimatedZoom() const { return FAnimatedZoom; }
    void SetAnimatedZoom(bool Value) { SetBooleanProperty(FAnimatedZoom, Value); }
    bool AllowZoom() const { return FAllowZoom; }
    // Just stored: unlike the animation settings, a change does not invalidate the panel.
    void SetAllowZoom(bool Value) { FAllowZoom = Value; }
    TPanningMode AllowPanning() const { return FAllowPanning; }
    void SetAllowPanning(TPanningMode Value) { FAllowPanning = Value; }
    TPicture &BackImage() { return *FBackImage; }
    // The picture object held here stays the same one, so references from BackImage() remain
    // valid.
    void SetBackImage(TPicture &Value) { FBackImage->Assign(&Value); }
    TChartBackImageMode BackImageMode() const { return FBackImageMode; }
    void SetBackImageMode(TChartBackImageMode Value);
    TChartGradient &Gradient() { return *FGradient; }
    void SetGradient(TChartGradient &Value) { FGradient->Assign(&Value); }
    bool Zoomed() const { return FZoomed; }
    // Sets the flag alone; it raises neither OnZoom nor OnUndoZoom.
    void SetZoomed(bool Value) { FZoomed = Value; }

    TNotifyEvent OnAfterDraw;
    TNotifyEvent OnScroll;
    TNotifyEvent OnUndoZoom;
    TNotifyEvent OnZoom;

    void Assign(TPersistent *Source) override;

private:
    Integer FAnimatedZoomSteps = 8;
    bool FAnimatedZoom = false;
    bool FAllowZoom = true;
    TPanningMode FAllowPanning = pmBoth;
    std::unique_ptr<TPicture> FBackImage;
    TChartBackImageMode FBackImageMode = pbmStretch;
    std::unique_ptr<TChartGradient> FGradient;
    bool FZoomed = false;
};
