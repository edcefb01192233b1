// Drawing and window utilities shared by the controls library: bitmap cells, transparent and embossed
// drawing, the checker pattern, parent backgrounds, screen feedback, rectangles, queued messages, shortened
// text and command-line splitting.
#pragma once

#include "platform/classes/Messages.h"
#include "platform/graphics/Bitmap.h"

#include <QString>

#include <memory>

class TControl;

// Cell Index (row-major) of a Cols x Rows grid of Source into Dest.
void CopyBitmapCell(TGraphic *Source, TBitmap *Dest, Integer Cols, Integer Index, Integer Rows);

// Paints what lies behind Control (its parent and the graphic controls before it) into Canvas.
void PaintParentBackground(TControl *Control, TCanvas *Canvas);

// Stretch copy that leaves the source's TransparentColor pixels out. The destination context needs pixels.
void StretchBltMasked(HDC DstDC, Integer X, Integer Y, Integer W, Integer H, HDC SrcDC, Integer SrcX, Integer SrcY,
                      Integer SrcW, Integer SrcH, Integer Palette, TColor TransparentColor);
// Part of Bitmap drawn transparently; sizes below 1 mean the bitmap's own. clNone copies plainly, clDefault
// takes the bottom-left pixel's colour.
void DrawBitmapTransparentRect(TCanvas *Canvas, TBitmap *Bitmap, TColor TransparentColor, Integer DstX, Integer DstY,
                               Integer DstW, Integer DstH, Integer SrcX, Integer SrcY, Integer SrcW, Integer SrcH);
void DrawBitmapTransparent(TCanvas *Canvas, Integer X, Integer Y, TBitmap *Bitmap, TColor TransparentColor);

// The embossed copy of Source: pixels of OutlineColor become ShadowColor in place and, with DrawHighlight,
// HighlightColor one pixel down and right; everything else BackColor.
std::unique_ptr<TBitmap> CreateEmbossedBitmap(TBitmap *Source, TColor OutlineColor, TColor BackColor,
                                              TColor HighlightColor, TColor ShadowColor, bool DrawHighlight);
// The disabled look of a button glyph.
std::unique_ptr<TBitmap> CreateDisabledGlyph(TBitmap *Source, TColor OutlineColor);
// An image-list entry embossed straight onto Canvas.
void DrawImageListDisabled(TImageList *Images, TCanvas *Canvas, Integer X, Integer Y, Integer Index,
                           TColor HighlightColor, TColor ShadowColor, bool DrawHighlight);
// 8 x 8, Color1 with Color2 where x and y have the same parity.
std::unique_ptr<TBitmap> CreateCheckerBitmap(TColor Color1, TColor Color2);

void Beep();
// Width nested focus frames on the screen; the same call again removes them.
void DrawInvertedFrame(const TRect &ScreenRect, Integer Width);

inline Integer RectWidth(const TRect &R)
{
    return R.Right - R.Left;
}
inline Integer RectHeight(const TRect &R)
{
    return R.Bottom - R.Top;
}
// Edges included on all four sides.
inline bool PointInRectInclusive(const TPoint &P, const TRect &R)
{
    return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}
// The colour's RGB value marked palette-relative.
inline Integer PaletteColor(TColor Color)
{
    return ColorToRGB(Color) | 0x02000000;
}

// Removes the first queued message Msg for Wnd (0: any window); a removed quit request is made again.
void RemovePendingMessage(HWND Wnd, Cardinal Msg);

// Moves Rect inside a screen of ScreenSize (left and top win when it is larger).
void FitRectToScreen(TRect &Rect, TSize ScreenSize);
void FitRectToScreen(TRect &Rect);
// Centres a window on the screen without resizing or activating it.
void CenterWindowOnScreen(HWND Wnd);

// S shortened with "..." until Canvas shows it within MaxWidth (or nothing is left to take away).
QString EllipsizeText(const QString &S, const TCanvas *Canvas, Integer MaxWidth);

// Command-line tokens: blanks separate, double quotes group and are dropped, token 0 is the program.
Integer ParamCount(const QString &CmdLine);
QString ParamStr(const QString &CmdLine, Integer Index);
// FileName := token 0; Params := the other tokens joined by blanks, quoted where they hold a blank.
void SplitCommandLine(const QString &CmdLine, QString &FileName, QString &Params);

inline QString StringIdentity(const QString &S)
{
    return S;
}

// The active window belongs to the calling thread.
bool IsOwnThreadActive();
