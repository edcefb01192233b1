// A shape on a report: a rectangle, a circle or lines, in the control's pen and brush.
#pragma once

#include "platform/graphics/Graphics.h"
#include "report/RepPrintable.h"

#include <memory>

// Declares a printable control that holds its shape kind, pen and brush, and repaints when one of
// them changes.
enum TRepShapeType { rsRectangle, rsCircle, rsVertLine, rsHorLine, rsTopAndBottom, rsRightAndLeft };

class TRepShape : public TRepPrintable
{
public:
    explicit TRepShape(TComponent *AOwner);
    ~TRepShape() override;

    TRepShapeType Shape() const { return FShape; }
    void SetShape(TRepShapeType Value);
    // Still owned by the shape; changing it through this pointer repaints the control.
    TPen *Pen() const { return FPen.get(); }
    // Copies the values, so the caller keeps its own pen.
    void SetPen(const TPen &Value) { FPen->Assign(Value); }
    TBrush *Brush() const { return FBrush.get(); }
    void SetBrush(const TBrush &Value) { FBrush->Assign(Value); }

    void Print(Integer OffsetX, Integer OffsetY) override;

protected:
    void Paint() override;

private:
    // Shared by Print and Paint, which set the canvas's pen and brush first.
    void Draw(TCanvas *Canvas, const TRect &Rect, Integer Right, Integer Bottom) const;

    TRepShapeType FShape = rsRectangle;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
};
