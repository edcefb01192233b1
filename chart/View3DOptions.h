// How a chart panel is seen in 3D: rotation, elevation, perspective, zoom and offsets.
#pragma once

#include "platform/classes/Classes.h"

#include <functional>

class TControl;

// How a chart panel is seen in 3D; the 3D canvas reads it at the start of every drawing pass.
class TView3DOptions : public TPersistent
{
public:
    // Parent repaints on every change; it is not owned.
    explicit TView3DOptions(TControl *Parent);

    Integer Elevation() const { return FElevation; }
    void SetElevation(Integer Value);
    Integer HorizOffset() const { return FHorizOffset; }
    void SetHorizOffset(Integer Value);
    bool Orthogonal() const { return FOrthogonal; }
    void SetOrthogonal(bool Value);
    Integer Perspective() const { return FPerspective; }
    void SetPerspective(Integer Value);
    Integer Rotation() const { return FRotation; }
    void SetRotation(Integer Value);
    Integer Tilt() const { return FTilt; }
    void SetTilt(Integer Value);
    Integer VertOffset() const { return FVertOffset; }
    void SetVertOffset(Integer Value);
    Integer Zoom() const { return FZoom; }
    void SetZoom(Integer Value);
    bool ZoomText() const { return FZoomText; }
    void SetZoomText(bool Value);
    TControl *Parent() const { return FParent; }

    std::function<void(bool Horizontal)> OnScrolled;
    std::function<void(Integer NewZoom)> OnChangedZoom;

    void Assign(TPersistent *Source) override;

private:
    void Repaint();
    template <class T> bool Store(T &Field, T Value);

    Integer FElevation = 345;
    Integer FHorizOffset = 0;
    bool FOrthogonal = true;
    Integer FPerspective = 15;
    Integer FRotation = 345;
    Integer FTilt = 0;
    Integer FVertOffset = 0;
    Integer FZoom = 100;
    bool FZoomText = true;
    TControl *FParent;
};
