// The bitmap button over Qt's push button: the glyph becomes the button's icon.
#include "platform/controls/Buttons.h"

#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace {

// The table below is indexed by TBitBtnKind, so its rows must stay in the order of that enum.
struct TKindInfo
{
    const char *Caption;
    TModalResult ModalResult;
};

// The class library's German captions of the kinds.
const TKindInfo kKinds[] = {
    {"", mrNone},
    {"OK", mrOk},
    {"Abbrechen", mrCancel},
    {"&Hilfe", mrNone},
    {"&Ja", mrYes},
    {"&Nein", mrNo},
    {"&Schließen", mrNone},
    {"Abbrechen", mrAbort},
    {"&Wiederholen", mrRetry},
    {"&Ignorieren", mrIgnore},
    {"&Alle", mrAll},
};

// Cuts one image out of a horizontal strip: with 2 cells in a 32 by 16 glyph, index 1 starts at x
// = 16. The conversion to ARGB32 gives the copy an alpha channel, so pixels of the transparent
// colour, compared without their alpha, can be set to 0 and vanish.
QPixmap GlyphCell(const TBitmap &glyph, Integer cells, Integer index)
{
    const QImage &image = glyph.Image();
    const Integer width = image.width() / std::max<Integer>(1, cells);
    QImage cell = image.copy(index * width, 0, width, image.height()).convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = ColorToQColor(glyph.TransparentColor()).rgb();
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if ((cell.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF))
                cell.setPixel(x, y, 0);
    return QPixmap::fromImage(cell);
}

} // namespace

TBitBtn::TBitBtn(TComponent *AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>())
{
    FGlyph->OnChange = [this](TObject *) {
        // A glyph of n square images shows n glyphs.
        if (FGlyph->Height() > 0 && FGlyph->Width() % FGlyph->Height() == 0) {
            Integer count = FGlyph->Width() / FGlyph->Height();
            // A strip of 64 by 16 gives 4 and one of 80 by 16 falls back to 1; a width that is no
            // multiple of the height, such as 40 by 16, keeps the earlier count.
            FNumGlyphs = count >= 1 && count <= 4 ? count : 1;
        }
        UpdateWidget();
    };
}

TBitBtn::~TBitBtn()
{
    // The handler captures this, so it is detached before the button's members go away.
    FGlyph->OnChange = nullptr;
}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    if (FKind == Value)
        return;
    // bkCustom leaves caption, modal result and the default and cancel roles as they were; every
    // other kind overwrites all four, so going from bkOK to bkCancel also clears Default.
    if (Value != bkCustom) {
        SetDefault(Value == bkOK || Value == bkYes);
        SetCancel(Value == bkCancel || Value == bkNo);
        SetCaption(QString::fromUtf8(kKinds[Value].Caption));
        SetModalResult(kKinds[Value].ModalResult);
    }
    FKind = Value;
    UpdateWidget();
}

void TBitBtn::SetNumGlyphs(Integer Value)
{
    Value = std::clamp<Integer>(Value, 1, 4);
    if (FNumGlyphs == Value)
        return;
    FNumGlyphs = Value;
    UpdateWidget();
}

void TBitBtn::UpdateWidget()
{
    TButton::UpdateWidget();
    auto *button = qobject_cast<QPushButton *>(FWidget);
    if (!button)
        return;
    if (FGlyph->Empty()) {
        // An empty icon removes the one left from an earlier glyph.
        button->setIcon(QIcon());
        return;
    }
    QIcon icon;
    icon.addPixmap(GlyphCell(*FGlyph, FNumGlyphs, 0), QIcon::Normal);
    // With a single image no disabled pixmap is added, and Qt derives the greyed look from the
    // normal one.
    if (FNumGlyphs > 1)
        icon.addPixmap(GlyphCell(*FGlyph, FNumGlyphs, 1), QIcon::Disabled);
    button->setIcon(icon);
    // The size is that of one cell, not of the strip: 32 by 16 with 2 glyphs gives 16 by 16.
    button->setIconSize(QSize(FGlyph->Width() / FNumGlyphs, FGlyph->Height()));
}

void TBitBtn::Click()
{
    // Closing the form replaces the ordinary click; without a parent form the button falls through
    // to TButton::Click.
    if (FKind == bkClose) {
        if (TCustomForm *form = GetParentForm(this)) {
            form->Close();
            return;
        }
    } else if (FKind == bkHelp) {
        // The nearest non-zero help context counts, starting at the button itself and going up its
        // parents; if none has one, the click is handled as usual.
        for (TControl *c = this; c; c = c->Parent())
            if (c->HelpContext() != 0) {
                Application->HelpContext(c->HelpContext());
                return;
            }
    }
    TButton::Click();
}

void TBitBtn::Dispatch(TMessage &Message)
{
    TButton::Dispatch(Message);
    if (Message.Msg == CM_ENABLEDCHANGED)
        UpdateWidget();
}
