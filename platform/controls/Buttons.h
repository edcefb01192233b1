// The bitmap button: a push button with a glyph beside its caption and kinds that bring their caption, modal
// result and default or cancel role with them.
#pragma once

#include "platform/controls/StdCtrls.h"

#include <memory>

class TBitmap;

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton
{
public:
    explicit TBitBtn(TComponent *AOwner);
    ~TBitBtn() override;
    TBitBtnKind Kind() const { return FKind; }
    // A kind other than bkCustom sets the caption, the modal result and Default (OK, Yes) or Cancel (Cancel, No).
    void SetKind(TBitBtnKind Value);
    // The glyph, left of the caption: NumGlyphs images side by side, the first for the enabled button, the
    // second for the disabled one; the colour of the bottom-left pixel is transparent.
    TBitmap *Glyph() const { return FGlyph.get(); }
    Integer NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(Integer Value);
    // Close closes the form and Help shows the help of the nearest help context; other kinds click.
    void Click() override;

protected:
    void UpdateWidget() override;
    void Dispatch(TMessage &Message) override;

private:
    std::unique_ptr<TBitmap> FGlyph;
    TBitBtnKind FKind = bkCustom;
    Integer FNumGlyphs = 1;
};
