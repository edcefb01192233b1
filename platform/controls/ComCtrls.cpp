// The progress bar.
#include "platform/controls/ComCtrls.h"

#include <QProgressBar>

#include <algorithm>

// Keeps a progress bar's range, position and orientation in fields and mirrors them to a
// QProgressBar: a setter that finds a change stores it, and UpdateWidget pushes the whole state.
TProgressBar::TProgressBar(TComponent *AOwner) : TWinControl(AOwner)
{
    FWidth = 150;
    FHeight = 16;
    FParentColor = false;
    FColor = clBtnFace;
    FBrush.SetColor(FColor);
}

QWidget *TProgressBar::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    auto *bar = new QProgressBar(ParentWidget);
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

void TProgressBar::UpdateWidget()
{
    auto *bar = qobject_cast<QProgressBar *>(FWidget);
    // The cast also yields null while no widget exists; the fields then simply keep the values.
    if (!bar)
        return;
    bar->setOrientation(FOrientation == pbHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The range goes first, since QProgressBar ignores a value outside its current range.
    bar->setRange(FMin, FMax);
    bar->setValue(FPosition);
}

void TProgressBar::SetMin(Integer Value)
{
    if (FMin == Value)
        return;
    FMin = Value;
    // The inner max keeps the clamp's bounds ordered: Min 120 with Max 100 puts the position at
    // 120.
    FPosition = std::clamp(FPosition, FMin, std::max(FMin, FMax));
    UpdateWidget();
}

void TProgressBar::SetMax(Integer Value)
{
    if (FMax == Value)
        return;
    FMax = Value;
    FPosition = std::clamp(FPosition, FMin, std::max(FMin, FMax));
    UpdateWidget();
}

void TProgressBar::SetPosition(Integer Value)
{
    // The bar keeps its position inside the range, as the window does.
    Value = std::clamp(Value, FMin, std::max(FMin, FMax));
    // Compared after clamping, so StepIt at the end of the range changes nothing.
    if (FPosition == Value)
        return;
    FPosition = Value;
    UpdateWidget();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    UpdateWidget();
}
