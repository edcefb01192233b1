// Colours and the font, pen and brush objects.
#include "platform/graphics/Graphics.h"

#include <array>
#include <cmath>

namespace {

// The classic Windows scheme: stable values, so drawings and tests look the same on every machine.
constexpr std::array<Integer, 25> kSystemColors = {
    RGB(192, 192, 192), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(0, 0, 128),     // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(192, 192, 192), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(192, 192, 192), // active border
    RGB(192, 192, 192), // inactive border
    RGB(128, 128, 128), // application work space
    RGB(0, 0, 128),     // highlight
    RGB(255, 255, 255), // highlight text
    RGB(192, 192, 192), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(192, 192, 192), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(0, 0, 0),       // 3-D dark shadow
    RGB(192, 192, 192), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
};

} // namespace

Integer GetSysColor(Integer index)
{
    // The table has entries 0 to 24; an index outside it gives 0, which is black.
    if (index < 0 || index >= Integer(kSystemColors.size()))
        return 0;
    return kSystemColors[std::size_t(index)];
}

Integer ColorToRGB(TColor color)
{
    // SystemColor sets the top bit, which makes the value negative: clBtnFace is 0x8000000F, its
    // low byte 15 picks RGB(192, 192, 192).
    if (color < 0)
        return GetSysColor(color & 0xFF);
    return color;
}

void TGraphicsObject::Changed()
{
    // The handler runs inside the setter, after the new value is stored, so it can read the
    // object's current state.
    if (OnChange)
        OnChange(this);
}

TFont::TFont() = default;

void TFont::SetName(const QString &value)
{
    // An empty name is ignored and the font keeps the one it has.
    if (value.isEmpty() || FData.Name == value)
        return;
    FData.Name = value;
    Changed();
}

void TFont::SetHeight(Integer value)
{
    // Storing an equal value fires nothing, here and in the other setters, so OnChange means a
    // real difference.
    if (FData.Height == value)
        return;
    FData.Height = value;
    Changed();
}

Integer TFont::Size() const
{
    // -MulDiv(Height, 72, PixelsPerInch): rounded half away from zero.
    const long long num = -static_cast<long long>(FData.Height) * 72;
    const long long den = FPixelsPerInch > 0 ? FPixelsPerInch : ScreenPixelsPerInch;
    // Adding half the divisor to the absolute value rounds, and the sign returns afterwards.
    // Height -11 at 96 per inch: (792 * 2 + 96) / 192 = 8, so 8 points; Height 11 gives -8.
    const long long q = (std::llabs(num) * 2 + den) / (2 * den);
    return Integer(num < 0 ? -q : q);
}

void TFont::SetSize(Integer value)
{
    const long long den = 72;
    const long long num = static_cast<long long>(value) * (FPixelsPerInch > 0 ? FPixelsPerInch : ScreenPixelsPerInch);
    // The inverse of Size(): 8 points at 96 per inch give (768 * 2 + 72) / 144 = 11.
    const long long q = (std::llabs(num) * 2 + den) / (2 * den);
    // The sign flips, so a positive size becomes a negative Height, the em height. Several heights
    // share one size (-10 and -11 both read as 8), so setting a font's own Size can still change
    // its Height.
    SetHeight(Integer(num < 0 ? q : -q));
}

void TFont::SetStyle(TFontStyles value)
{
    if (FData.Style == value)
        return;
    FData.Style = value;
    Changed();
}

void TFont::SetColor(TColor value)
{
    if (FData.Color == value)
        return;
    FData.Color = value;
    Changed();
}

void TFont::SetPitch(TFontPitch value)
{
    if (FData.Pitch == value)
        return;
    FData.Pitch = value;
    Changed();
}

void TFont::SetCharSet(Byte value)
{
    if (FData.CharSet == value)
        return;
    FData.CharSet = value;
    Changed();
}

void TFont::SetOrientation(Integer value)
{
    if (FData.Orientation == value)
        return;
    FData.Orientation = value;
    Changed();
}

void TFont::SetData(const TFontData &data)
{
    if (FData == data)
        return;
    // All values are replaced at once, with a single notification.
    FData = data;
    Changed();
}

void TFont::Assign(const TFont &source)
{
    if (&source == this)
        return;
    // Set before SetData fires OnChange, so a handler that reads Size() gets it at the new
    // resolution. OnChange itself is not copied.
    FPixelsPerInch = source.FPixelsPerInch;
    SetData(source.FData);
}

void TFont::Assign(TPersistent *Source)
{
    // The cast gives null for a null source or another class; the base class then decides what
    // happens.
    if (auto *font = dynamic_cast<TFont *>(Source)) {
        Assign(*font);
        return;
    }
    TGraphicsObject::Assign(Source);
}

Integer PenModeToRop2(TPenMode mode)
{
    // TPenMode is not in the order of the codes, so each is spelled out. A code less one is a
    // truth table whose bit 2 * pen + screen holds the result: pmCopy is 13, 12 is binary 1100,
    // set wherever the pen bit is set; pmXor is 7, 6 is 0110.
    switch (mode) {
    case pmBlack:
        return 1;
    case pmNotMerge:
        return 2;
    case pmMaskNotPen:
        return 3;
    case pmNotCopy:
        return 4;
    case pmMaskPenNot:
        return 5;
    case pmNot:
        return 6;
    case pmXor:
        return 7;
    case pmNotMask:
        return 8;
    case pmMask:
        return 9;
    case pmNotXor:
        return 10;
    case pmNop:
        return 11;
    case pmMergeNotPen:
        return 12;
    case pmCopy:
        return 13;
    case pmMergePenNot:
        return 14;
    case pmMerge:
        return 15;
    case pmWhite:
        return 16;
    }
    // A value outside the enumeration draws as pmCopy.
    return 13;
}

void TPen::SetColor(TColor value)
{
    if (FData.Color == value)
        return;
    FData.Color = value;
    Changed();
}

void TPen::SetWidth(Integer value)
{
    // A negative width is ignored; 0 is stored as 0 and counts as different from 1.
    if (value < 0 || FData.Width == value)
        return;
    FData.Width = value;
    Changed();
}

void TPen::SetStyle(TPenStyle value)
{
    if (FData.Style == value)
        return;
    FData.Style = value;
    Changed();
}

void TPen::SetMode(TPenMode value)
{
    if (FData.Mode == value)
        return;
    FData.Mode = value;
    Changed();
}

void TPen::Assign(const TPen &source)
{
    if (&source == this || FData == source.FData)
        return;
    FData = source.FData;
    Changed();
}

void TPen::Assign(TPersistent *Source)
{
    if (auto *pen = dynamic_cast<TPen *>(Source)) {
        Assign(*pen);
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor value)
{
    // An equal colour ends the call only if the brush is not clear: a clear white brush given
    // clWhite must still turn solid.
    if (FData.Color == value && FData.Style != bsClear)
        return;
    FData.Color = value;
    // Written directly instead of through SetStyle, so colour and style together fire one
    // notification.
    if (FData.Style == bsClear)
        FData.Style = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle value)
{
    if (FData.Style == value)
        return;
    // The bitmap stays set and keeps taking precedence over the style until SetBitmap(nullptr).
    FData.Style = value;
    Changed();
}

void TBrush::SetBitmap(const TBitmap *value)
{
    // Pointers are compared, not pixels: setting the same bitmap again after drawing on it fires
    // nothing.
    if (FData.Bitmap == value)
        return;
    FData.Bitmap = value;
    Changed();
}

void TBrush::Assign(const TBrush &source)
{
    if (&source == this || FData == source.FData)
        return;
    // The style is copied as it is, so a clear source gives a clear brush. The bitmap pointer is
    // shared, so the bitmap has to outlive its use by both brushes.
    FData = source.FData;
    Changed();
}

void TBrush::Assign(TPersistent *Source)
{
    if (auto *brush = dynamic_cast<TBrush *>(Source)) {
        Assign(*brush);
        return;
    }
    TGraphicsObject::Assign(Source);
}
