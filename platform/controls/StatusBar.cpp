// The status bar: sunken text panels along the bottom of a window, painted by the layer.
#include "platform/controls/ComCtrls.h"

#include "platform/rtl/ErrorTexts.h"

#include <algorithm>

// Draws a bar of text panels. The bar owns its panels, and each panel points back to the bar so
// that its setters can ask for a repaint. Paint shows either the simple text over the full width
// or the panels one by one, with rectangles that PanelRect works out anew from the current widths.
void TStatusPanel::SetText(const QString &Value)
{
    if (FText == Value)
        return;
    FText = Value;
    FBar->Invalidate();
}

void TStatusPanel::SetWidth(Integer Value)
{
    FWidth = std::max(0, Value);
    FBar->Invalidate();
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    FBar->Invalidate();
}

TStatusBar::TStatusBar(TComponent *AOwner) : TCustomControl(AOwner)
{
    FWidth = 150;
    FHeight = 19;
    FColor = clBtnFace;
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel *TStatusBar::Panels(Integer Index) const
{
    // Tested before the cast to size_t, which would turn a negative index into a huge one.
    if (Index < 0 || Index >= PanelCount())
        throw EListError(SListIndexError.arg(Index));
    return FPanels[std::size_t(Index)].get();
}

TStatusPanel *TStatusBar::AddPanel()
{
    // Each panel has its own allocation, so pointers handed out earlier stay valid when the vector
    // grows.
    FPanels.push_back(std::make_unique<TStatusPanel>(this));
    Invalidate();
    return FPanels.back().get();
}

void TStatusBar::SetSimplePanel(bool Value)
{
    FSimplePanel = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const QString &Value)
{
    FSimpleText = Value;
    Invalidate();
}

TRect TStatusBar::PanelRect(Integer Index) const
{
    // Panels stand 2 pixels apart below a 2-pixel top margin; the last reaches the right edge.
    Integer left = 0;
    for (Integer i = 0; i < Index; ++i)
        left += Panels(i)->Width() + 2;
    // In a bar 300 wide with panels of 100, 50 and 80, the panels start at 0, 102 and 154, and the
    // last runs to 300 whatever its own width.
    const Integer right = Index == PanelCount() - 1 ? Width() : left + Panels(Index)->Width();
    // When the earlier panels already pass the right edge, the last one gets width 0 instead of a
    // negative one.
    return Rect(left, 2, std::max(left, right), Height());
}

void TStatusBar::Paint()
{
    TCanvas *c = Canvas();
    c->Brush().SetColor(Color());
    c->FillRect(ClientRect());
    c->Font().Assign(*Font());
    const auto panel = [c](TRect r, const QString &text, TAlignment alignment) {
        c->Brush().SetColor(clBtnFace);
        c->Frame3D(r, clBtnShadow, clBtnHighlight, 1);
        r.Left += 2;
        r.Right -= 2;
        c->Brush().SetStyle(bsClear);
        const Cardinal align = alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
        c->DrawText(text, r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    // A bar without panels shows the simple text even when FSimplePanel is off.
    if (FSimplePanel || FPanels.empty()) {
        panel(Rect(0, 2, Width(), Height()), FSimpleText, taLeftJustify);
        return;
    }
    for (Integer i = 0; i < PanelCount(); ++i)
        panel(PanelRect(i), Panels(i)->Text(), Panels(i)->Alignment());
}
