// Menus: main and popup menus, their items and keyboard shortcuts.
#pragma once

#include "platform/controls/Controls.h"

#include <QString>

#include <functional>
#include <vector>

using TShortCut = Word;
enum : Word { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0 };

TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word &Key, TShiftState &Shift);
// "Strg+S", "Umsch+F5", "Alt+Pfeil unten": the key names of a German keyboard.
QString ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(const QString &Text);
// The caption without its accelerator marks ("&&" stays one "&").
QString StripHotkey(const QString &Text);
// The accelerator character of a caption (after a single "&"), or a null character.
QChar GetHotkey(const QString &Text);
// Whether Key is the accelerator of the caption, compared without case.
bool IsAccel(Word Key, const QString &Caption);

class TMenu;

class TMenuItem : public TComponent
{
public:
    explicit TMenuItem(TComponent *AOwner);
    ~TMenuItem() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    Byte GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    Integer HelpContext() const { return FHelpContext; }
    void SetHelpContext(Integer Value) { FHelpContext = Value; }

    Integer Count() const { return Integer(FItems.size()); }
    TMenuItem *Items(Integer Index) const;
    TMenuItem *Parent() const { return FParent; }
    Integer MenuIndex() const;
    void Add(TMenuItem *Item);
    void Insert(Integer Index, TMenuItem *Item);
    void Remove(TMenuItem *Item);
    void Delete(Integer Index);
    void Clear();
    Integer IndexOf(const TMenuItem *Item) const;
    // The item whose caption (without accelerator) equals Caption, among the direct children.
    TMenuItem *Find(const QString &ACaption) const;
    bool IsLine() const { return FCaption == QStringLiteral("-"); }

    virtual void Click();
    TNotifyEvent OnClick;
    // The item's command number, as a menu command reports the chosen item to its window.
    Integer Command() const { return FCommand; }

private:
    void Changed();
    Integer FCommand;
    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDefault = false;
    bool FRadioItem = false;
    Byte FGroupIndex = 0;
    TShortCut FShortCut = 0;
    QString FHint;
    Integer FHelpContext = 0;
    std::vector<TMenuItem *> FItems;
    TMenuItem *FParent = nullptr;

    friend class TMenu;
};

class TMenu : public TComponent
{
public:
    explicit TMenu(TComponent *AOwner);
    ~TMenu() override;
    TMenuItem *Items() const { return FItems; }
    // Runs the enabled item whose shortcut is Key with Shift; true when one ran.
    bool IsShortCut(Word Key, TShiftState Shift);
    TMenuItem *FindItem(TShortCut ShortCut) const;
    // The item with the command number, or null (it may have gone since the menu was shown).
    TMenuItem *FindCommand(Integer Command) const;
    // For the window that shows the menu: called after any item of the menu changed (caption, state, items).
    void SetChangeListener(std::function<void()> Listener) { FChangeListener = std::move(Listener); }
    void MenuChanged();
    // The window the menu belongs to (the form of a main menu, the popup's parent), for WM_INITMENUPOPUP.
    virtual void ProcessMenuChar(TMessage &) {}

private:
    TMenuItem *FItems;
    std::function<void()> FChangeListener;
};

class TMainMenu : public TMenu
{
public:
    explicit TMainMenu(TComponent *AOwner) : TMenu(AOwner) {}
};

// For the layer: fills a Qt menu with the visible items under Item; Chosen gets the item the user picks.
class QMenu;
void FillQMenu(QMenu *Menu, TMenuItem *Item, const std::function<void(TMenuItem *)> &Chosen);

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu
{
public:
    explicit TPopupMenu(TComponent *AOwner);
    // Shows the menu at a screen point and returns when it has closed (the chosen item has clicked).
    virtual void Popup(Integer X, Integer Y);
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
    TComponent *PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent *Value) { FPopupComponent = Value; }
    TPoint PopupPoint() const { return FPopupPoint; }
    TNotifyEvent OnPopup;

    // Replaces the real menu display (tests answer popups with it); returns the previous one. The function
    // gets the menu and the screen point and may click an item.
    using TPopupHandler = std::function<void(TPopupMenu *Menu, TPoint Pos)>;
    static TPopupHandler SetPopupHandler(TPopupHandler Handler);

private:
    bool FAutoPopup = true;
    TPopupAlignment FAlignment = paLeft;
    TComponent *FPopupComponent = nullptr;
    TPoint FPopupPoint;
};
