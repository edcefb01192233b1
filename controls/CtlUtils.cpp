// Drawing, text and command-line utilities of the controls library.
#include "controls/CtlUtils.h"

#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Screen.h"

#include <QStringList>

#include <algorithm>

void CopyBitmapCell(TGraphic *Source, TBitmap *Dest, Integer Cols, Integer Index, Integer Rows)
{
    if (!Source || !Dest)
        return;
    Cols = std::max(1, Cols);
    Rows = std::max(1, Rows);
    Index = std::max(0, Index);
    const Integer cellWidth = Source->Width() / Cols;
    const Integer cellHeight = Source->Height() / Rows;
    Dest->SetSize(cellWidth, cellHeight);
    const Integer column = Index % Cols;
    const Integer row = Index / Cols;
    if (auto *bitmap = dynamic_cast<TBitmap *>(Source)) {
        if (!Dest->Empty()) {
            Dest->Canvas()->SetCopyMode(cmSrcCopy);
            Dest->Canvas()->CopyRect({0, 0, cellWidth, cellHeight}, bitmap->Canvas(),
                                     Bounds(column * cellWidth, row * cellHeight, cellWidth, cellHeight));
        }
        Dest->SetTransparentColor(bitmap->TransparentColor());
    } else if (!Dest->Empty()) {
        Dest->Canvas()->Brush().SetColor(clSilver);
        Dest->Canvas()->FillRect({0, 0, cellWidth, cellHeight});
        Dest->Canvas()->Draw(-column * cellWidth, -row * cellHeight, Source);
    }
    Dest->SetTransparent(Source->Transparent());
}

void StretchBltMasked(HDC DstDC, Integer X, Integer Y, Integer W, Integer H, HDC SrcDC, Integer SrcX, Integer SrcY,
                      Integer SrcW, Integer SrcH, Integer /*Palette*/, TColor TransparentColor)
{
    if (!DstDC || !SrcDC || W == 0 || H == 0 || SrcW <= 0 || SrcH <= 0)
        return;
    // The source block, and a mask with 1 where it shows the transparent colour.
    TBitmap source(SrcW, SrcH);
    source.Canvas()->BitBlt(0, 0, SrcW, SrcH, SrcDC, SrcX, SrcY, SRCCOPY);
    TBitmap mask(SrcW, SrcH);
    mask.SetMonochrome(true);
    source.Canvas()->SetBkColor(PaletteColor(TransparentColor));
    mask.Canvas()->BitBlt(0, 0, SrcW, SrcH, source.Canvas(), 0, 0, SRCCOPY);
    TBitmap inverse(SrcW, SrcH);
    inverse.SetMonochrome(true);
    inverse.Canvas()->BitBlt(0, 0, SrcW, SrcH, mask.Canvas(), 0, 0, NOTSRCCOPY);

    // Monochrome sources are expanded with black for 0 and white for 1 in the work bitmaps: reset their
    // context colours, the source's background was the transparent colour for the mask.
    const Integer absW = std::abs(W), absH = std::abs(H);
    TBitmap work(absW, absH);
    work.Canvas()->SetTextColor(clBlack);
    work.Canvas()->SetBkColor(clWhite);
    const Integer left = W < 0 ? X + W + 1 : X;
    const Integer top = H < 0 ? Y + H + 1 : Y;
    work.Canvas()->BitBlt(0, 0, absW, absH, DstDC, left, top, SRCCOPY);
    source.Canvas()->SetTextColor(clBlack);
    source.Canvas()->SetBkColor(clWhite);

    // Holes where the picture goes, the picture without its transparent pixels, then the two combined.
    const Integer wx = W < 0 ? absW - 1 : 0, wy = H < 0 ? absH - 1 : 0;
    work.Canvas()->StretchBlt(wx, wy, W, H, mask.Canvas(), 0, 0, SrcW, SrcH, SRCAND);
    source.Canvas()->BitBlt(0, 0, SrcW, SrcH, inverse.Canvas(), 0, 0, SRCAND);
    work.Canvas()->StretchBlt(wx, wy, W, H, source.Canvas(), 0, 0, SrcW, SrcH, SRCPAINT);
    DstDC->BitBlt(left, top, absW, absH, work.Canvas(), 0, 0, SRCCOPY);
}

void DrawBitmapTransparentRect(TCanvas *Canvas, TBitmap *Bitmap, TColor TransparentColor, Integer DstX, Integer DstY,
                               Integer DstW, Integer DstH, Integer SrcX, Integer SrcY, Integer SrcW, Integer SrcH)
{
    if (!Canvas || !Bitmap || Bitmap->Empty())
        return;
    if (DstW < 1)
        DstW = Bitmap->Width();
    if (DstH < 1)
        DstH = Bitmap->Height();
    if (SrcW < 1)
        SrcW = Bitmap->Width();
    if (SrcH < 1)
        SrcH = Bitmap->Height();
    if (!Bitmap->Monochrome())
        Canvas->SetStretchBltMode(STRETCH_DELETESCANS);
    TCanvas *source = Bitmap->Canvas();
    source->Lock();
    try {
        if (TransparentColor == clNone) {
            Canvas->StretchBlt(DstX, DstY, DstW, DstH, source, SrcX, SrcY, SrcW, SrcH, Cardinal(Canvas->CopyMode()));
        } else {
            if (TransparentColor == clDefault)
                TransparentColor = source->Pixel(0, Bitmap->Height() - 1);
            TransparentColor = Bitmap->Monochrome() ? clWhite : ColorToRGB(TransparentColor);
            StretchBltMasked(Canvas, DstX, DstY, DstW, DstH, source, SrcX, SrcY, SrcW, SrcH, Bitmap->Palette(),
                             TransparentColor);
        }
    } catch (...) {
        source->Unlock();
        throw;
    }
    source->Unlock();
}

void DrawBitmapTransparent(TCanvas *Canvas, Integer X, Integer Y, TBitmap *Bitmap, TColor TransparentColor)
{
    if (!Bitmap)
        return;
    DrawBitmapTransparentRect(Canvas, Bitmap, TransparentColor, X, Y, Bitmap->Width(), Bitmap->Height(), 0, 0,
                              Bitmap->Width(), Bitmap->Height());
}

namespace {

// Paints brush through a monochrome mask: where the mask expands to all ones the brush lands, elsewhere the
// destination stays. textColor and bkColor decide which mask bits expand to ones.
void PaintThroughMask(TCanvas *canvas, Integer x, Integer y, TBitmap &mask, TColor brush, TColor textColor,
                      TColor bkColor)
{
    canvas->Brush().SetColor(brush);
    canvas->SetTextColor(textColor);
    canvas->SetBkColor(bkColor);
    canvas->BitBlt(x, y, mask.Width(), mask.Height(), mask.Canvas(), 0, 0, ROP_PSDPxax);
}

} // namespace

std::unique_ptr<TBitmap> CreateEmbossedBitmap(TBitmap *Source, TColor OutlineColor, TColor BackColor,
                                              TColor HighlightColor, TColor ShadowColor, bool DrawHighlight)
{
    auto result = std::make_unique<TBitmap>();
    if (!Source || Source->Empty())
        return result;
    const Integer w = Source->Width(), h = Source->Height();
    result->SetSize(w, h);
    TBitmap mask;
    mask.Assign(*Source);
    if (mask.Monochrome()) {
        mask.Canvas()->Font().SetColor(clWhite);
        mask.Canvas()->Brush().SetColor(clWhite);
        mask.SetMonochrome(false);
    }
    mask.Canvas()->Brush().SetColor(OutlineColor);
    mask.SetMonochrome(true);

    TCanvas *canvas = result->Canvas();
    canvas->Brush().SetColor(BackColor);
    canvas->FillRect({0, 0, w, h});
    // Black for 0 and white for 1: the brush lands on the pixels that had the outline colour.
    if (DrawHighlight)
        PaintThroughMask(canvas, 1, 1, mask, HighlightColor, clBlack, clWhite);
    PaintThroughMask(canvas, 0, 0, mask, ShadowColor, clBlack, clWhite);
    return result;
}

std::unique_ptr<TBitmap> CreateDisabledGlyph(TBitmap *Source, TColor OutlineColor)
{
    return CreateEmbossedBitmap(Source, OutlineColor, clBtnFace, clBtnHighlight, clBtnShadow, true);
}

void DrawImageListDisabled(TImageList *Images, TCanvas *Canvas, Integer X, Integer Y, Integer Index,
                           TColor HighlightColor, TColor ShadowColor, bool DrawHighlight)
{
    if (!Images || !Canvas || Index < 0 || Index >= Images->Count())
        return;
    TBitmap mask(Images->Width(), Images->Height());
    mask.SetMonochrome(true);
    mask.Canvas()->Brush().SetColor(clWhite);
    mask.Canvas()->FillRect({0, 0, mask.Width(), mask.Height()});
    Images->Draw(mask.Canvas(), 0, 0, Index, dsNormal, itMask);
    const TColor brush = Canvas->Brush().Color();
    // White for 0 and black for 1: the brush lands on the entry's opaque (black) pixels.
    if (DrawHighlight)
        PaintThroughMask(Canvas, X + 1, Y + 1, mask, HighlightColor, clWhite, clBlack);
    PaintThroughMask(Canvas, X, Y, mask, ShadowColor, clWhite, clBlack);
    Canvas->Brush().SetColor(brush);
}

std::unique_ptr<TBitmap> CreateCheckerBitmap(TColor Color1, TColor Color2)
{
    auto result = std::make_unique<TBitmap>(8, 8);
    TCanvas *canvas = result->Canvas();
    canvas->Brush().SetColor(Color1);
    canvas->FillRect({0, 0, 8, 8});
    for (Integer y = 0; y < 8; ++y)
        for (Integer x = 0; x < 8; ++x)
            if (x % 2 == y % 2)
                canvas->SetPixel(x, y, Color2);
    return result;
}

void Beep()
{
    MessageBeep();
}

void DrawInvertedFrame(const TRect &ScreenRect, Integer Width)
{
    TCanvas *screen = ScreenCanvas();
    TRect r = ScreenRect;
    for (Integer i = 0; i < Width; ++i) {
        screen->DrawFocusRect(r);
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
}

void RemovePendingMessage(HWND Wnd, Cardinal Msg)
{
    TMsg removed;
    if (PeekMessage(removed, Wnd, Msg, Msg, PM_REMOVE) && removed.message == WM_QUIT)
        PostQuitMessage(Integer(removed.wParam));
}

void FitRectToScreen(TRect &Rect, TSize Screen)
{
    if (Rect.Right > Screen.cx) {
        const Integer shift = Rect.Right - Screen.cx;
        Rect.Left -= shift;
        Rect.Right -= shift;
    }
    if (Rect.Left < 0) {
        const Integer shift = -Rect.Left;
        Rect.Left += shift;
        Rect.Right += shift;
    }
    if (Rect.Bottom > Screen.cy) {
        const Integer shift = Rect.Bottom - Screen.cy;
        Rect.Top -= shift;
        Rect.Bottom -= shift;
    }
    if (Rect.Top < 0) {
        const Integer shift = -Rect.Top;
        Rect.Top += shift;
        Rect.Bottom += shift;
    }
}

void FitRectToScreen(TRect &Rect)
{
    FitRectToScreen(Rect, ScreenSize());
}

QString EllipsizeText(const QString &S, const TCanvas *Canvas, Integer MaxWidth)
{
    QString result = S;
    if (!Canvas)
        return result;
    const qsizetype length = S.size();
    qsizetype n = 1;
    // As the routine always did: the first shortening already takes two characters.
    while (n <= length && Canvas->TextWidth(result) > MaxWidth) {
        ++n;
        result = S.left(std::max<qsizetype>(0, length - n)) + QStringLiteral("...");
    }
    return result;
}

namespace {

// Reads the token starting at pos (after blanks and empty quote pairs); returns false at the end.
bool NextParam(const QString &cmdLine, qsizetype &pos, QString &token)
{
    const qsizetype n = cmdLine.size();
    auto at = [&](qsizetype i) -> ushort { return i < n ? cmdLine.at(i).unicode() : 0; };
    while (true) {
        const ushort c = at(pos);
        if (c >= 1 && c <= 32) {
            ++pos;
        } else if (c == '"' && at(pos + 1) == '"') {
            pos += 2;
        } else {
            break;
        }
    }
    if (pos >= n)
        return false;
    // The token grows as needed: a long argument is never cut or overrun.
    token.clear();
    bool quoted = false;
    while (pos < n) {
        const ushort c = at(pos);
        if (c < 33 && !quoted)
            break;
        if (c == '"')
            quoted = !quoted;
        else
            token += cmdLine.at(pos);
        ++pos;
    }
    return true;
}

QStringList CommandTokens(const QString &fullLine)
{
    // A NUL ends the line, as it ends the character buffer the line comes in; read on, it would be a token
    // of no characters that never moves on.
    const QString cmdLine = fullLine.left(fullLine.indexOf(QChar(0)));
    QStringList tokens;
    qsizetype pos = 0;
    QString token;
    while (NextParam(cmdLine, pos, token))
        tokens << token;
    return tokens;
}

} // namespace

Integer ParamCount(const QString &CmdLine)
{
    return std::max<Integer>(0, Integer(CommandTokens(CmdLine).size()) - 1);
}

QString ParamStr(const QString &CmdLine, Integer Index)
{
    const QStringList tokens = CommandTokens(CmdLine);
    return Index >= 0 && Index < tokens.size() ? tokens.at(Index) : QString();
}

void SplitCommandLine(const QString &CmdLine, QString &FileName, QString &Params)
{
    const QStringList tokens = CommandTokens(CmdLine);
    FileName.clear();
    Params.clear();
    if (tokens.isEmpty())
        return;
    FileName = tokens.first();
    QStringList rest;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const QString &t = tokens.at(i);
        // Any blank, a tab as much as a space, would split the token again when the line is read back.
        const bool hasBlank = std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 33; });
        rest << (hasBlank ? QLatin1Char('"') + t + QLatin1Char('"') : t);
    }
    Params = rest.join(QLatin1Char(' '));
}

bool IsOwnThreadActive()
{
    return IsGuiThreadActive();
}
