// The 3D view options; a change repaints the panel that shows them.
#include "chart/View3DOptions.h"

#include "platform/controls/Controls.h"

TView3DOptions::TView3DOptions(TControl *Parent) : FParent(Parent) {}

void TView3DOptions::Repaint()
{
    // Options without a parent just hold values.
    if (FParent)
        FParent->Invalidate();
}

// The result tells a setter whether the value really changed, so scroll handlers do not run for a
// repeated value.
template <class T> bool TView3DOptions::Store(T &Field, T Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    Repaint();
    return true;
}

void TView3DOptions::SetElevation(Integer Value)
{
    Store(FElevation, Value);
}

void TView3DOptions::SetHorizOffset(Integer Value)
{
    // The new offset is stored and the repaint requested before the handler runs; true means
    // horizontal.
    if (Store(FHorizOffset, Value) && OnScrolled)
        OnScrolled(true);
}

void TView3DOptions::SetOrthogonal(bool Value)
{
    Store(FOrthogonal, Value);
}

void TView3DOptions::SetPerspective(Integer Value)
{
    Store(FPerspective, Value);
}

void TView3DOptions::SetRotation(Integer Value)
{
    Store(FRotation, Value);
}

void TView3DOptions::SetTilt(Integer Value)
{
    Store(FTilt, Value);
}

void TView3DOptions::SetVertOffset(Integer Value)
{
    if (Store(FVertOffset, Value) && OnScrolled)
        OnScrolled(false);
}

void TView3DOptions::SetZoom(Integer Value)
{
    // Store's own comparison would come too late, after the handler had already run for an
    // unchanged zoom. During the handler Zoom() still returns the old value.
    if (FZoom == Value)
        return;
    // The handler sees the new zoom before the chart does.
    if (OnChangedZoom)
        OnChangedZoom(Value);
    Store(FZoom, Value);
}

void TView3DOptions::SetZoomText(bool Value)
{
    Store(FZoomText, Value);
}

void TView3DOptions::Assign(TPersistent *Source)
{
    auto *options = dynamic_cast<TView3DOptions *>(Source);
    if (!options) {
        TPersistent::Assign(Source);
        return;
    }
    // Copying the fields directly bypasses the setters, so neither handler runs. FParent and the
    // handlers themselves stay those of this object.
    FElevation = options->FElevation;
    FHorizOffset = options->FHorizOffset;
    FOrthogonal = options->FOrthogonal;
    FPerspective = options->FPerspective;
    FRotation = options->FRotation;
    FTilt = options->FTilt;
    FVertOffset = options->FVertOffset;
    FZoom = options->FZoom;
    FZoomText = options->FZoomText;
}
