// Shapes: the same drawing on the design surface and on the page.
#include "report/RepShape.h"

#include "report/CustomReport.h"
#include "report/RepPrintableSize.h"
#include "report/RepPrntr.h"

// Draws a rectangle, an ellipse or one or two lines through one routine, Draw, for both the design
// surface and the page. Paint calls it with the control's pixels, Print with report units
// converted to device pixels. Pen and brush belong to the shape and are copied into the target
// canvas before each drawing.
TRepShape::TRepShape(TComponent *AOwner)
    : TRepPrintable(AOwner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>())
{
    SetBounds(Left(), Top(), 65, 65);
    FPen->OnChange = [this](TObject *) { Invalidate(); };
    FBrush->OnChange = [this](TObject *) { Invalidate(); };
}

TRepShape::~TRepShape()
{
    // The handlers capture this object, so they are detached before the pen and brush are
    // destroyed.
    FPen->OnChange = nullptr;
    FBrush->OnChange = nullptr;
}

void TRepShape::SetShape(TRepShapeType Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    Invalidate();
}

// Right and Bottom place the second line of the paired shapes apart from Rect, because the surface
// and the page need different last positions.
void TRepShape::Draw(TCanvas *Canvas, const TRect &Rect, Integer Right, Integer Bottom) const
{
    switch (FShape) {
    case rsRectangle:
        Canvas->Rectangle(Rect);
        break;
    case rsCircle:
        Canvas->Ellipse(Rect);
        break;
    case rsVertLine: {
        const Integer x = (Rect.Left + Rect.Right) / 2;
        Canvas->MoveTo(x, Rect.Top);
        Canvas->LineTo(x, Rect.Bottom);
        break;
    }
    case rsHorLine: {
        const Integer y = (Rect.Top + Rect.Bottom) / 2;
        Canvas->MoveTo(Rect.Left, y);
        Canvas->LineTo(Rect.Right, y);
        break;
    }
    case rsTopAndBottom:
        Canvas->MoveTo(Rect.Left, Rect.Top);
        Canvas->LineTo(Rect.Right, Rect.Top);
        Canvas->MoveTo(Rect.Left, Bottom);
        Canvas->LineTo(Rect.Right, Bottom);
        break;
    case rsRightAndLeft:
        Canvas->MoveTo(Rect.Left, Rect.Top);
        Canvas->LineTo(Rect.Left, Rect.Bottom);
        Canvas->MoveTo(Right, Rect.Top);
        Canvas->LineTo(Right, Rect.Bottom);
        break;
    }
}

void TRepShape::Print(Integer OffsetX, Integer OffsetY)
{
    TCustomReport *report = ParentReport();
    TRepPrinter *printer = RunPrinter();
    if (!report || !report->DrawOutput() || !ShouldPrint() || !printer || !printer->Canvas())
        return;
    TCanvas *canvas = printer->Canvas();
    canvas->Pen().Assign(*FPen);
    canvas->Brush().Assign(*FBrush);
    // Position and size are added in 0.1 mm and converted afterwards, so shapes that share an edge
    // get the same pixel for it.
    const Extended left = OffsetX + Size()->NativeLeft();
    const Extended top = OffsetY + Size()->NativeTop();
    const TRect rect{printer->XPos(left), printer->YPos(top), printer->XPos(left + Size()->NativeWidth()),
                     printer->YPos(top + Size()->NativeHeight())};
    Draw(canvas, rect, rect.Right, rect.Bottom);
}

void TRepShape::Paint()
{
    TCanvas *canvas = Canvas();
    canvas->Pen().Assign(*FPen);
    canvas->Brush().Assign(*FBrush);
    // In a control 65 wide the last visible column is 64; a line at 65 would be cut off.
    Draw(canvas, TRect{0, 0, Width(), Height()}, Width() - 1, Height() - 1);
}
