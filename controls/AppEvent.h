// Application events as a component: any number of them share the application's and the screen's event slots
// through one dispatcher, which hands each event to the components newest first while they let it go on.
#pragma once

#include "platform/controls/Forms.h"

#include <memory>

class TBitmap;

class TAppEvents : public TComponent
{
public:
    explicit TAppEvents(TComponent *AOwner);
    ~TAppEvents() override;

    // Whether the older components (and at last the application's own handler) see an event after this one.
    bool Chained() const { return FChained; }
    void SetChained(bool Value) { FChained = Value; }

    // At run time these read and write the application's own values; at design time the component's.
    TColor HintColor() const;
    void SetHintColor(TColor Value);
    Integer HintPause() const;
    void SetHintPause(Integer Value);
    bool ShowHint() const;
    void SetShowHint(bool Value);
    bool UpdateFormatSettings() const;
    void SetUpdateFormatSettings(bool Value);
    Integer HintShortPause() const;
    void SetHintShortPause(Integer Value);
    Integer HintHidePause() const;
    void SetHintHidePause(Integer Value);
    bool ShowMainForm() const;
    void SetShowMainForm(bool Value);
    bool UpdateMetricSettings() const;
    void SetUpdateMetricSettings(bool Value);

    // The surface of the minimized application's icon, valid only during OnPaintIcon.
    TCanvas *Canvas() const;

    TNotifyEvent OnPaintIcon;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    THelpEvent OnHelp;
    TNotifyEvent OnHint;
    TMessageEvent OnMessage;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TShowHintEvent OnShowHint;
    TNotifyEvent OnSettingsChanged;
    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

protected:
    void Loaded() override;
    virtual void PaintAppIcon();
    // True when the message was handled here.
    virtual bool MainWindowHook(TMessage &Message);
    virtual void SettingsChanged();

private:
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    void ApplyToApplication();
    // The application's value at run time, the component's own while designing; writing keeps both.
    template <class T> T Current(const T &Own, T (TApplication::*Get)() const) const
    {
        return Designing() ? Own : (Application->*Get)();
    }
    template <class T> void Store(T &Own, T Value, void (TApplication::*Set)(T))
    {
        Own = Value;
        if (!Designing())
            (Application->*Set)(Value);
    }

    bool FChained = true;
    TColor FHintColor = clInfoBk;
    Integer FHintPause = 500;
    bool FShowHint = true;
    std::unique_ptr<TBitmap> FIconSurface;
    bool FUpdateFormatSettings = true;
    Integer FHintShortPause = 50;
    Integer FHintHidePause = 2500;
    bool FShowMainForm = true;
    bool FUpdateMetricSettings = true;
};
