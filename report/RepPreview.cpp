// The page image and the preview control: a stored page of the printer object at a zoom, in a scroll box.
#include "report/RepPreview.h"

#include "platform/rtl/Rounding.h"
#include "report/RepPreviewImage.h"
#include "report/RepPrntr.h"

#include <algorithm>

namespace {

// Letter, the page when no printer object is attached, in the printer object's units.
constexpr Extended DefaultPaperWidth = 215.9;
constexpr Extended DefaultPaperLength = 279.4;

Integer RoundInt(Extended Value)
{
    return Integer(Round(Value));
}

} // namespace

// ---- TRepPreviewImage ----

TRepPreviewImage::TRepPreviewImage(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FWidth = 100;
    FHeight = 50;
}

void TRepPreviewImage::SetPageNumber(Integer Value)
{
    FPageNumber = Value;
    FPageMetafile.reset();
    if (FRepPrinter)
        FPageMetafile = FRepPrinter->GetPage(Value);
    Repaint();
}

void TRepPreviewImage::Paint()
{
    // Until its page is stored the sheet stays unpainted, so no empty page flashes up before the first one.
    if (!HasPage() && !ComponentState().Contains(csDesigning))
        return;
    TCanvas *c = Canvas();
    const Integer w = Width();
    const Integer h = Height();
    c->Brush().SetStyle(bsSolid);
    c->Brush().SetColor(clWhite);
    c->Pen().SetColor(clWhite);
    c->Pen().SetWidth(1);
    c->Rectangle(1, 1, w - 3, h - 3);
    if (HasPage())
        c->StretchDraw(Rect(0, 0, w, h), FPageMetafile.get());
    c->Pen().SetColor(clBlack);
    c->Polyline({Point(0, 0), Point(0, h - 3), Point(w - 3, h - 3), Point(w - 3, 0), Point(0, 0)});
    c->Brush().SetColor(clBlack);
    c->Pen().SetStyle(psClear);
    c->FillRect(Rect(w - 2, 2, w, h));
    c->FillRect(Rect(2, h - 2, w, h));
    c->Pen().SetStyle(psSolid);
}

// ---- TRepPreview ----

TRepPreview::TRepPreview(TComponent *AOwner) : TScrollBox(AOwner)
{
    FWidth = 250;
    FHeight = 250;
    FPreviewImage = new TRepPreviewImage(this);
    FPreviewImage->SetParent(this);
    FPreviewImage->SetBounds(0, 0, FPreviewImage->Width(), FPreviewImage->Height());
}

TRepPreview::~TRepPreview()
{
    SetRepPrinter(nullptr);
}

void TRepPreview::Resize()
{
    TScrollBox::Resize();
    UpdateZoom();
}

void TRepPreview::SetRepPrinter(TRepPrinter *Value)
{
    if (FRepPrinter && FRepPrinter->MessageReceiver() == this) {
        FRepPrinter->SetShowingPreview(false);
        FRepPrinter->SetMessageReceiver(nullptr);
    }
    FRepPrinter = Value;
    FPreviewImage->SetRepPrinter(Value);
    if (Value) {
        Value->SetMessageReceiver(this);
        Value->SetShowingPreview(true);
    }
    if (ComponentState().Contains(csDestroying))
        return;
    FPageNumber = 1;
    FPreviewImage->SetPageNumber(1);
    Invalidate();
}

void TRepPreview::SetPageNumber(Integer Value)
{
    if (Value == FPageNumber && FPreviewImage->HasPage())
        return;
    if (Value < 1 || !FRepPrinter || Value > FRepPrinter->PageCount())
        return;
    FPreviewImage->SetPageNumber(Value);
    FPageNumber = Value;
    HorzScrollBar()->SetPosition(0);
    VertScrollBar()->SetPosition(0);
}

void TRepPreview::SetZoom(Integer Value)
{
    if (Value < 2 || Value > 2000)
        return;
    FZoomState = zsFixed;
    FZoom = Value;
    UpdateImageSize();
}

void TRepPreview::ZoomToFit()
{
    Integer zx, zy;
    if (FRepPrinter) {
        zx = RoundInt(Extended(Width()) / FRepPrinter->XSize(FRepPrinter->PaperWidthValue()) * 95);
        zy = RoundInt(Extended(Height()) / FRepPrinter->YSize(FRepPrinter->PaperLengthValue()) * 95);
    } else {
        zx = RoundInt(Width() / DefaultPaperWidth * 95);
        zy = RoundInt(Height() / DefaultPaperLength * 95);
    }
    FZoom = zx < zy ? zx : zy;
    UpdateImageSize();
    FZoomState = zsFitPage;
}

void TRepPreview::ZoomToWidth()
{
    if (FRepPrinter)
        FZoom = RoundInt(Extended(Width()) / FRepPrinter->XSize(FRepPrinter->PaperWidthValue()) * 90);
    else
        FZoom = RoundInt(Width() / DefaultPaperWidth * 95);
    UpdateImageSize();
    FZoomState = zsFitWidth;
}

void TRepPreview::UpdateZoom()
{
    if (FZoomState == zsFitPage)
        ZoomToFit();
    else if (FZoomState == zsFitWidth)
        ZoomToWidth();
    UpdateImageSize();
}

void TRepPreview::UpdateImageSize()
{
    Integer w, h;
    if (FRepPrinter) {
        w = FRepPrinter->XSize(FRepPrinter->PaperWidthValue() * 0.01L * FZoom) + 4;
        h = FRepPrinter->YSize(FRepPrinter->PaperLengthValue() * 0.01L * FZoom) + 4;
    } else {
        w = RoundInt(DefaultPaperWidth * 0.01L * FZoom) + 4;
        h = RoundInt(DefaultPaperLength * 0.01L * FZoom) + 4;
    }
    // Back to the unscrolled origin first: the image's place is counted from there.
    HorzScrollBar()->SetPosition(0);
    VertScrollBar()->SetPosition(0);
    FPreviewImage->SetZoom(FZoom);
    // Sized first, so that the scroll bars (and with them the client area) fit the new size before centring.
    FPreviewImage->SetBounds(0, 0, w, h);
    const Integer left = w < ClientWidth() ? (ClientWidth() - w) / 2 : 0;
    const Integer top = h < ClientHeight() ? (ClientHeight() - h) / 2 : 0;
    FPreviewImage->SetBounds(left, top, w, h);
}

void TRepPreview::PagesAvailable(Integer Count)
{
    // The shown page appears as soon as it is stored. "Pages available" counts pages begun, so the message naming
    // the shown page comes before the page is stored: every later message looks again.
    if (FRepPrinter && !FPreviewImage->HasPage() && FPreviewImage->PageNumber() == FPageNumber &&
        FRepPrinter->PageList()->PageCount() >= FPageNumber) {
        ZoomToWidth();
        FPreviewImage->SetPageNumber(FPageNumber);
    }
    if (OnPageAvailable) {
        try {
            OnPageAvailable(this, Count);
        } catch (...) {
        }
    }
}

void TRepPreview::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_REPPAGESAVAILABLE) {
        PagesAvailable(Integer(Message.WParam & 0xFFFF));
        return;
    }
    if (Message.Msg == WM_REPPROGRESS) {
        if (OnProgressUpdate) {
            try {
                OnProgressUpdate(this, Integer(Message.WParam & 0xFFFF));
            } catch (...) {
            }
        }
        return;
    }
    TScrollBox::WndProc(Message);
}
