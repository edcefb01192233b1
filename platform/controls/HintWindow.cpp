// Hints: the hint window and the parts of a hint text.
#include "platform/controls/HintWindow.h"

#include "platform/controls/ControlBridge.h"

// Splits hint texts at the first "|" and shows a hint in a top-level popup that takes no focus.
// CalcHintRect measures the text, and ActivateHint takes the placed rectangle and keeps the text
// as the caption, which Paint draws.
QString GetShortHint(const QString &Hint)
{
    int i = Hint.indexOf(QLatin1Char('|'));
    return i < 0 ? Hint : Hint.left(i);
}

QString GetLongHint(const QString &Hint)
{
    int i = Hint.indexOf(QLatin1Char('|'));
    // "Save|Save the file" gives "Save the file"; without a bar the short and the long hint are
    // both the whole text.
    return i < 0 ? Hint : Hint.mid(i + 1);
}

THintWindow::THintWindow(TComponent *AOwner) : TCustomControl(AOwner)
{
    FVisible = false;
    FParentColor = false;
    FColor = clInfoBk;
    FBrush.SetColor(FColor);
    FParentFont = false;
}

void THintWindow::CreateParams(TCreateParams &Params)
{
    TCustomControl::CreateParams(Params);
    // Assigned, not or-ed, so the styles set by the base drop out.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

QWidget *THintWindow::CreateWidget(QWidget *, const TCreateParams &)
{
    auto *w = new TControlWidget(this, nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    return w;
}

void THintWindow::ApplyWidgetGeometry()
{
    TCustomControl::ApplyWidgetGeometry();
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const QString &AHint)
{
    TRect r = Rect(0, 0, MaxWidth, 0);
    Canvas()->SetFont(FFont);
    // DT_CALCRECT draws nothing but fits r to the text; a text of 80 by 13 ends as 86 by 15. Paint
    // must wrap with the same flags and font.
    Canvas()->DrawText(AHint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(TRect ARect, const QString &AHint)
{
    SetCaption(AHint);
    SetBoundsRect(ARect);
    SetVisible(true);
    // A new text in an unchanged rectangle needs a repaint too.
    Invalidate();
}

void THintWindow::ReleaseHandle()
{
    SetVisible(false);
    DestroyHandle();
}

void THintWindow::Paint()
{
    TRect r = ClientRect();
    r.Left += 2;
    r.Top += 2;
    Canvas()->Brush().SetColor(FColor);
    Canvas()->FillRect(ClientRect());
    Canvas()->SetFont(FFont);
    Canvas()->Font().SetColor(clInfoText);
    Canvas()->Brush().SetStyle(bsClear);
    Canvas()->DrawText(Caption(), r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}
