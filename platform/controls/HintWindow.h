// Hints: the window that shows a control's hint text, the record the application fills before it shows one, and
// the two parts of a hint text.
#pragma once

#include "platform/controls/Controls.h"

#include <QString>

struct THintInfo
{
    TControl *HintControl = nullptr;
    TPoint HintPos;
    Integer HintMaxWidth = 0;
    TColor HintColor = clInfoBk;
    TRect CursorRect;
    TPoint CursorPos;
    Integer ReshowTimeout = 0;
    Integer HideTimeout = 0;
    QString HintStr;
};

class THintWindow : public TCustomControl
{
public:
    explicit THintWindow(TComponent *AOwner);
    // Shows the hint text in Rect (screen co-ordinates).
    virtual void ActivateHint(TRect Rect, const QString &AHint);
    virtual TRect CalcHintRect(Integer MaxWidth, const QString &AHint);
    void ReleaseHandle();

protected:
    void CreateParams(TCreateParams &Params) override;
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void ApplyWidgetGeometry() override;
    bool IsTopLevelWindow() const override { return true; }
    void Paint() override;
};

// The part of a hint before "|" (short) and after it (long).
QString GetShortHint(const QString &Hint);
QString GetLongHint(const QString &Hint);
