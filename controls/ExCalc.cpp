// The calculator panel and its keys.
#include "controls/ExCalc.h"

#include "controls/ExBitmaps.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Clipboard.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The top left corner of a key within the panel; BuildKeys adds the size, which is the same for
// all keys of a layout.
struct KeyPlace
{
    TCalcKeyKind Kind;
    Integer Left, Top;
};

// Keys are 21 pixels square with a gap of 2, which gives the steps 6, 29, 52 and 75. The last
// column ends at 96, inside the panel's width of 98.
const KeyPlace kPopupKeys[] = {
    {ckDigit7, 6, 6},   {ckDigit8, 29, 6},    {ckDigit9, 52, 6},     {ckDivide, 75, 6},   {ckDigit4, 6, 29},
    {ckDigit5, 29, 29}, {ckDigit6, 52, 29},   {ckMultiply, 75, 29},  {ckDigit1, 6, 52},   {ckDigit2, 29, 52},
    {ckDigit3, 52, 52}, {ckSubtract, 75, 52}, {ckDigit0, 6, 75},     {ckDecimal, 29, 75}, {ckSign, 52, 75},
    {ckAdd, 75, 75},    {ckClear, 6, 98},     {ckBackspace, 29, 98}, {ckEquals, 52, 98},
};

// Keys measure 36 by 22. Rows lie 24 apart and the digit columns 38, so a change of key size in
// BuildKeys means new positions here.
const KeyPlace kDialogKeys[] = {
    {ckMemoryClear, 5, 32},  {ckMemoryRecall, 5, 56}, {ckMemoryStore, 5, 80},  {ckMemoryPlus, 5, 104},
    {ckDigit7, 47, 32},      {ckDigit8, 85, 32},      {ckDigit9, 123, 32},     {ckDigit4, 47, 56},
    {ckDigit5, 85, 56},      {ckDigit6, 123, 56},     {ckDigit1, 47, 80},      {ckDigit2, 85, 80},
    {ckDigit3, 123, 80},     {ckDigit0, 47, 104},     {ckSign, 85, 104},       {ckDecimal, 123, 104},
    {ckDivide, 161, 32},     {ckMultiply, 161, 56},   {ckSubtract, 161, 80},   {ckAdd, 161, 104},
    {ckSquareRoot, 199, 32}, {ckPercent, 199, 56},    {ckReciprocal, 199, 80}, {ckEquals, 199, 104},
    {ckOK, 47, 6},           {ckCancel, 85, 6},       {ckBackspace, 145, 6},   {ckClear, 191, 6},
};

// The images of "CALCBTNS", side by side, 12 pixels each.
Integer GlyphIndex(TCalcKeyKind Kind)
{
    // -1 tells the button's constructor to show a caption instead of an image.
    switch (Kind) {
    case ckOK:
        return 0;
    case ckCancel:
        return 1;
    case ckBackspace:
        return 2;
    case ckSquareRoot:
        return 3;
    default:
        return -1;
    }
}

const TBitmap &CalcGlyphs()
{
    // The strip is loaded on first use and kept until the program ends, so the reference handed
    // out stays valid and the buttons share one copy.
    static TBitmap *glyphs = [] {
        auto *b = new TBitmap();
        LoadControlsBitmap(b, QStringLiteral("CALCBTNS"));
        return b;
    }();
    return *glyphs;
}

TColor KindColor(TCalcKeyKind Kind)
{
    switch (Kind) {
    case ckAdd:
    case ckSubtract:
    case ckMultiply:
    case ckDivide:
    case ckEquals:
        return clPurple;
    case ckSquareRoot:
    case ckPercent:
    case ckReciprocal:
    case ckMemoryPlus:
    case ckMemoryStore:
    case ckMemoryRecall:
    case ckMemoryClear:
        return clNavy;
    case ckBackspace:
    case ckClear:
        return clMaroon;
    default:
        return clBtnText;
    }
}

} // namespace

// ---- TCalcButton ----

TCalcButton::TCalcButton(TComponent *AOwner, TCalcKeyKind Kind) : TExSpeedButton(AOwner), FKind(Kind)
{
    const Integer glyph = GlyphIndex(Kind);
    if (glyph >= 0) {
        const TBitmap &all = CalcGlyphs();
        // The images are square, so the strip's height is also their width: with 12 pixels, image
        // 2 is cut from x = 24 to 36.
        const Integer size = all.Height();
        TBitmap image(size, size);
        image.Canvas()->CopyRect({0, 0, size, size}, const_cast<TBitmap &>(all).Canvas(),
                                 {glyph * size, 0, glyph * size + size, size});
        SetGlyph(&image);
        SetNumGlyphs(1);
    } else {
        SetCaption(CalcKeyCaption(Kind));
    }
    ApplyKindColor();
}

void TCalcButton::ApplyKindColor()
{
    // A button that was given its own font keeps that font's colour.
    if (!ParentFont())
        return;
    // The colour belongs to the kind; the font is still the parent's.
    FInFontChange = true;
    Font()->SetColor(KindColor(FKind));
    FInFontChange = false;
    Invalidate();
}

void TCalcButton::CMParentFontChanged(TMessage &Message)
{
    // The inherited handler goes first, and the colour of the kind is then put on the font it
    // leaves.
    TExSpeedButton::CMParentFontChanged(Message);
    ApplyKindColor();
}

// ---- TCalculatorPanel ----

TCalculatorPanel::TCalculatorPanel(TComponent *AOwner, TCalcPanelLayout Layout) : TPanel(AOwner), FLayout(Layout)
{
    SetCaption(QString());
    if (Layout == clPopup) {
        FWidth = 98;
        FHeight = 124;
        TFont bold;
        bold.Assign(*Font());
        bold.SetStyle({fsBold});
        SetFont(bold);
    } else {
        FWidth = 240;
        FHeight = 129;
    }
    // The engine is a member, so these callbacks do not outlive the panel they point to. Each
    // looks up the panel's event when it fires, which lets handlers be assigned or replaced after
    // construction.
    FEngine.OnDisplayTextChange = [this] { DisplayTextChanged(); };
    FEngine.OnDisplayValueSet = [this] {
        if (OnDisplayValueSet)
            OnDisplayValueSet(this);
    };
    FEngine.OnCalcError = [this] {
        if (OnCalcError)
            OnCalcError(this);
    };
    FEngine.OnResultReady = [this] {
        if (OnResultReady)
            OnResultReady(this);
    };
    FEngine.OnMemoryChange = [this] { UpdateMemoryIndicator(); };
    // The key goes by reference, so the handler can change it before the engine uses it.
    FEngine.OnKeyFilter = [this](QChar &Key) {
        if (OnKeyFilter)
            OnKeyFilter(this, Key);
    };
    BuildKeys();
}

TCalculatorPanel::~TCalculatorPanel() = default;

void TCalculatorPanel::BuildKeys()
{
    const bool popup = FLayout == clPopup;
    const Integer w = popup ? 21 : 36;
    const Integer h = popup ? 21 : 22;
    auto place = [&](const KeyPlace &k) {
        auto *button = new TCalcButton(this, k.Kind);
        button->SetParent(this);
        button->SetBounds(k.Left, k.Top, w, h);
        const TCalcKeyKind kind = k.Kind;
        button->OnClick = [this, kind](TObject *) { KeyButtonClick(kind); };
        FButtons.push_back(button);
    };
    if (popup) {
        for (const auto &k : kPopupKeys)
            place(k);
        // The popup layout has neither memory keys nor an indicator, which is why
        // UpdateMemoryIndicator tests the label first.
        return;
    }
    for (const auto &k : kDialogKeys)
        place(k);
    FMemoryIndicatorPanel = new TPanel(this);
    FMemoryIndicatorPanel->SetParent(this);
    FMemoryIndicatorPanel->SetBounds(5, 6, 36, 22);
    FMemoryIndicatorPanel->SetBevelOuter(bvLowered);
    FMemoryIndicatorPanel->SetCaption(QString());
    FMemoryIndicatorLabel = new TLabel(this);
    FMemoryIndicatorLabel->SetParent(FMemoryIndicatorPanel);
    FMemoryIndicatorLabel->SetAutoSize(false);
    FMemoryIndicatorLabel->SetAlignment(taCenter);
    FMemoryIndicatorLabel->SetLayout(tlCenter);
    FMemoryIndicatorLabel->SetAlign(alClient);
    FMemoryIndicatorLabel->SetCaption(QString());
}

TCalcButton *TCalculatorPanel::ButtonWithTag(Integer Tag) const
{
    // A negative Tag finds no button, even if some button carries the same negative number.
    for (TCalcButton *b : FButtons)
        if (b->Tag() == Tag && Tag >= 0)
            return b;
    return nullptr;
}

TCalcButton *TCalculatorPanel::ButtonOfKind(TCalcKeyKind Kind) const
{
    for (TCalcButton *b : FButtons)
        if (b->KeyKind() == Kind)
            return b;
    return nullptr;
}

void TCalculatorPanel::SetDisplayTarget(TControl *Value)
{
    FDisplayTarget = Value;
    if (Value) {
        // The target belongs to someone else. The notification lets the panel drop its pointer
        // when the control is destroyed, and the caption is set at once instead of at the next
        // change of the display.
        Value->FreeNotification(this);
        Value->SetCaption(FEngine.DisplayText());
    }
}

void TCalculatorPanel::Notification(TComponent *AComponent, TOperation Operation)
{
    TPanel::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDisplayTarget)
        FDisplayTarget = nullptr;
}

void TCalculatorPanel::DisplayTextChanged()
{
    // The target is updated before the event, so a handler already sees the new text there.
    if (FDisplayTarget)
        FDisplayTarget->SetCaption(FEngine.DisplayText());
    if (OnDisplayTextChange)
        OnDisplayTextChange(this);
}

void TCalculatorPanel::UpdateMemoryIndicator()
{
    // A stored zero looks the same as an empty memory: the M appears only for other values.
    if (FMemoryIndicatorLabel)
        FMemoryIndicatorLabel->SetCaption(FEngine.MemoryValue() != 0 ? QStringLiteral("M") : QString());
}

void TCalculatorPanel::ProcessCalcKey(QChar Key)
{
    FEngine.ProcessKey(Key);
}

void TCalculatorPanel::KeyButtonClick(TCalcKeyKind Kind)
{
    // Memory keys, OK and Cancel are handled by kind; the rest are turned into their character and
    // take the same way as typed keys.
    switch (Kind) {
    case ckMemoryPlus:
    case ckMemoryStore:
    case ckMemoryRecall:
    case ckMemoryClear:
        FEngine.MemoryKey(Kind);
        return;
    case ckOK:
        // OnAccept fires only if the engine agrees to accept; otherwise the click ends here
        // without telling the owner.
        if (FEngine.Accept() && OnAccept)
            OnAccept(this);
        return;
    case ckCancel:
        if (OnDismiss)
            OnDismiss(this);
        return;
    default:
        ProcessCalcKey(CalcKeyChar(Kind));
    }
}

void TCalculatorPanel::CalcKeyPress(QChar &Key)
{
    // Ctrl+C arrives as character 3 and Ctrl+V as character 0x16. They are caught before the
    // search for a button, so the engine never sees them.
    if (Key == QChar(3)) {
        CopyDisplay();
        Key = QChar(0);
        return;
    }
    if (Key == QChar(0x16)) {
        PasteDisplay();
        Key = QChar(0);
        return;
    }
    // A character with a button on this layout presses that button; one without goes straight to
    // the engine. Either way the key is used up.
    const Integer tag = CalcTagOfChar(Key);
    if (TCalcButton *button = ButtonWithTag(tag))
        button->ButtonClick();
    else
        ProcessCalcKey(Key);
    Key = QChar(0);
}

void TCalculatorPanel::KeyPress(QChar &Key)
{
    TPanel::KeyPress(Key);
    // The inherited call may set Key to zero, and the calculator then leaves it alone.
    if (!Key.isNull())
        CalcKeyPress(Key);
}

void TCalculatorPanel::Dispatch(TMessage &Message)
{
    // The inherited answer comes first and the flag is added to it. DLGC_WANTCHARS asks the dialog
    // manager to leave typed characters to the panel.
    TPanel::Dispatch(Message);
    if (Message.Msg == WM_GETDLGCODE)
        Message.Result |= DLGC_WANTCHARS;
}

void TCalculatorPanel::CopyDisplay()
{
    Clipboard()->SetAsText(FEngine.DisplayText());
}

void TCalculatorPanel::PasteDisplay()
{
    const QString text = Clipboard()->AsText();
    // An empty clipboard text leaves the display as it is, while text that is no number sets it to
    // 0. The currency sign and outer blanks are removed first: with "$" as the sign, "$ 12" is
    // read as 12.
    if (text.isEmpty())
        return;
    QString plain = text;
    if (!FormatSettings.CurrencyString.isEmpty())
        plain.remove(FormatSettings.CurrencyString);
    double value = 0;
    if (TryStrToFloat(plain.trimmed(), value))
        ShowDisplayValue(value);
    else
        FEngine.SetDisplayText(QStringLiteral("0"));
}

// ---- TLocCalculator ----

TLocCalculator::TLocCalculator(TComponent *AOwner) : TCalculatorPanel(AOwner, clPopup)
{
    // Disabled and out of the tab order, the panel leaves the keyboard focus where it is.
    SetEnabled(false);
    SetTabStop(false);
}

void TLocCalculator::CreateParams(TCreateParams &Params)
{
    // The inherited method fills in Style, so the bits can be removed only after it. Windows gives
    // no mouse input to a window with WS_DISABLED, and the keys would not react to clicks.
    TCalculatorPanel::CreateParams(Params);
    // The panel only looks disabled to the focus; its window takes the mouse for its keys.
    Params.Style &= ~Cardinal(WS_TABSTOP | WS_DISABLED);
}
