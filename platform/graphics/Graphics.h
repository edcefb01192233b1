// Colours, fonts, pens and brushes of the drawing layer: the objects a canvas draws with.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/rtl/Types.h"

#include <QString>

#include <functional>
#include <initializer_list>

// Colours are $00BBGGRR; a negative value names a system colour by its index in the low byte.
using TColor = Integer;

constexpr TColor SystemColor(Integer index)
{
    return static_cast<TColor>(0x80000000u | static_cast<Cardinal>(index));
}

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// No colour at all (no transparency, no fill); not a system colour although it is positive.
constexpr TColor clNone = 0x1FFFFFFF;
// "Take the default": for bitmaps the colour of the bottom-left pixel.
constexpr TColor clDefault = 0x20000000;

constexpr TColor RGB(Byte r, Byte g, Byte b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
constexpr Byte GetRValue(Integer rgb)
{
    return Byte(rgb & 0xFF);
}
constexpr Byte GetGValue(Integer rgb)
{
    return Byte((rgb >> 8) & 0xFF);
}
constexpr Byte GetBValue(Integer rgb)
{
    return Byte((rgb >> 16) & 0xFF);
}

// The value of a system colour in the classic scheme; other colours come back unchanged.
Integer GetSysColor(Integer index);
// System colours resolved to their RGB value; clNone, clDefault and ordinary colours stay as they are.
Integer ColorToRGB(TColor color);

// Base of font, pen and brush: a change of any property fires OnChange so the canvas re-selects it.
class TGraphicsObject : public TPersistent
{
public:
    TNotifyEvent OnChange;

protected:
    void Changed();
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

using TFontStyles = TEnumSet<TFontStyle, 4>;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte ANSI_CHARSET = 0;
constexpr Byte SYMBOL_CHARSET = 2;
constexpr Byte OEM_CHARSET = 255;

// Screen resolution the layer works with: point sizes convert to pixels at 96 per inch.
constexpr Integer ScreenPixelsPerInch = 96;

// The plain values of a font, as a device needs them to draw text.
struct TFontData
{
    QString Name = QStringLiteral("MS Sans Serif");
    // Negative: character height (em) in pixels; positive: cell height including internal leading.
    Integer Height = -11;
    TFontStyles Style;
    TColor Color = clWindowText;
    TFontPitch Pitch = fpDefault;
    Byte CharSet = DEFAULT_CHARSET;
    // Escapement of the text base line in tenths of a degree, counter-clockwise.
    Integer Orientation = 0;
    friend bool operator==(const TFontData &, const TFontData &) = default;
};

class TFont : public TGraphicsObject
{
public:
    TFont();

    QString Name() const { return FData.Name; }
    void SetName(const QString &value);
    Integer Height() const { return FData.Height; }
    void SetHeight(Integer value);
    // Points at PixelsPerInch: Size = -Height * 72 / PixelsPerInch, rounded.
    Integer Size() const;
    void SetSize(Integer value);
    TFontStyles Style() const { return FData.Style; }
    void SetStyle(TFontStyles value);
    TColor Color() const { return FData.Color; }
    void SetColor(TColor value);
    TFontPitch Pitch() const { return FData.Pitch; }
    void SetPitch(TFontPitch value);
    Byte CharSet() const { return FData.CharSet; }
    void SetCharSet(Byte value);
    Integer Orientation() const { return FData.Orientation; }
    void SetOrientation(Integer value);
    Integer PixelsPerInch() const { return FPixelsPerInch; }
    // Changing the resolution keeps Height; Size is read at the new resolution.
    void SetPixelsPerInch(Integer value) { FPixelsPerInch = value; }

    const TFontData &Data() const { return FData; }
    void SetData(const TFontData &data);
    void Assign(const TFont &source);
    void Assign(TPersistent *Source) override;

private:
    TFontData FData;
    Integer FPixelsPerInch = ScreenPixelsPerInch;
};

// The values are GDI's pen styles. psAlternate sets every other pixel (a cosmetic pen of width 1).
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psAlternate = 8 };

enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

// The binary raster operation (R2_ code, 1..16) of a pen mode.
Integer PenModeToRop2(TPenMode mode);

struct TPenData
{
    TColor Color = clBlack;
    // 0 and 1 both draw one pixel wide.
    Integer Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    friend bool operator==(const TPenData &, const TPenData &) = default;
};

class TPen : public TGraphicsObject
{
public:
    TColor Color() const { return FData.Color; }
    void SetColor(TColor value);
    Integer Width() const { return FData.Width; }
    void SetWidth(Integer value);
    TPenStyle Style() const { return FData.Style; }
    void SetStyle(TPenStyle value);
    TPenMode Mode() const { return FData.Mode; }
    void SetMode(TPenMode value);

    const TPenData &Data() const { return FData; }
    void Assign(const TPen &source);
    void Assign(TPersistent *Source) override;

private:
    TPenData FData;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBitmap;

struct TBrushData
{
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    // A pattern bitmap (8 x 8 is the usual) replaces Style while set; not owned.
    const TBitmap *Bitmap = nullptr;
    friend bool operator==(const TBrushData &, const TBrushData &) = default;
};

class TBrush : public TGraphicsObject
{
public:
    TColor Color() const { return FData.Color; }
    // Setting a colour makes a clear brush solid again, as the class library does.
    void SetColor(TColor value);
    TBrushStyle Style() const { return FData.Style; }
    void SetStyle(TBrushStyle value);
    // The bitmap is borrowed: the caller keeps it alive while the brush uses it.
    const TBitmap *Bitmap() const { return FData.Bitmap; }
    void SetBitmap(const TBitmap *value);

    const TBrushData &Data() const { return FData; }
    void Assign(const TBrush &source);
    void Assign(TPersistent *Source) override;

private:
    TBrushData FData;
};
