// Menus and shortcuts. Shortcuts run through the key messages of the focused control (see TWinControl), so no
// Qt shortcut is ever registered; a popup menu shows as a QMenu.
#include "platform/controls/Menus.h"

#include "platform/rtl/ErrorTexts.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

// Turns shortcuts into key codes and German key names and back, keeps the tree of menu items, and
// shows popup menus through Qt. A menu owns one hidden root item; changes to captions, state or
// children climb from the item to that root and reach the window through the menu's change
// listener. Key presses take the other direction: the key is packed into a shortcut, searched for
// depth first, and the item found is clicked. A popup fires its own event first, then goes to the
// installed handler or is built as a QMenu whose chosen items click once it has closed.
TShortCut ShortCut(Word Key, TShiftState Shift)
{
    // The low 12 bits hold the key code and the bits above are kept free for the shift flags: S
    // (0x53) with Ctrl gives 0x4053.
    TShortCut result = Key & 0x0FFF;
    if (Shift.Contains(ssShift))
        result |= scShift;
    if (Shift.Contains(ssCtrl))
        result |= scCtrl;
    if (Shift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut ShortCut, Word &Key, TShiftState &Shift)
{
    Key = ShortCut & 0x0FFF;
    // Cleared first, so states the caller passed in do not mix with the ones unpacked here.
    Shift = {};
    if (ShortCut & scShift)
        Shift.Include(ssShift);
    if (ShortCut & scCtrl)
        Shift.Include(ssCtrl);
    if (ShortCut & scAlt)
        Shift.Include(ssAlt);
}

namespace {

struct KeyName
{
    Word Key;
    const char *Name;
};

const KeyName kKeyNames[] = {
    {VK_BACK, "Rück"},       {VK_TAB, "Tab"},         {VK_RETURN, "Eingabe"}, {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Leer"},      {VK_PRIOR, "Bild auf"},  {VK_NEXT, "Bild ab"},   {VK_END, "Ende"},
    {VK_HOME, "Pos1"},       {VK_LEFT, "Nach-links"}, {VK_UP, "Nach-oben"},   {VK_RIGHT, "Nach-rechts"},
    {VK_DOWN, "Nach-unten"}, {VK_INSERT, "Einfg"},    {VK_DELETE, "Entf"},
};

// The table goes first, then letters and digits, which are their own key codes, then F1 to F12. An
// empty result means the key has no name, and both text conversions rely on that.
QString KeyText(Word key)
{
    for (const auto &k : kKeyNames)
        if (k.Key == key)
            return QString::fromUtf8(k.Name);
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QString(QChar(key));
    if (key >= VK_F1 && key <= VK_F12)
        return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    return QString();
}

} // namespace

// A key without a name gives an empty text even when shift flags are set, so a bare "Strg+" is
// never returned.
QString ShortCutToText(TShortCut ShortCut)
{
    QString name = KeyText(ShortCut & 0x0FFF);
    if (name.isEmpty())
        return QString();
    QString prefix;
    if (ShortCut & scShift)
        prefix += QStringLiteral("Umsch+");
    if (ShortCut & scCtrl)
        prefix += QStringLiteral("Strg+");
    if (ShortCut & scAlt)
        prefix += QStringLiteral("Alt+");
    return prefix + name;
}

// Prefixes are stripped in any order and without regard to case, then the rest is compared with
// the name of each key code below 0x100. "strg+umsch+s" collects 0x4000 and 0x2000, finds S at
// 0x53 and returns 0x6053. An unknown key name gives 0, whatever prefixes came before it.
TShortCut TextToShortCut(const QString &Text)
{
    QString rest = Text;
    TShortCut shift = 0;
    for (;;) {
        if (rest.startsWith(QStringLiteral("Umsch+"), Qt::CaseInsensitive)) {
            shift |= scShift;
            rest = rest.mid(6);
        } else if (rest.startsWith(QStringLiteral("Strg+"), Qt::CaseInsensitive)) {
            shift |= scCtrl;
            rest = rest.mid(5);
        } else if (rest.startsWith(QStringLiteral("Alt+"), Qt::CaseInsensitive)) {
            shift |= scAlt;
            rest = rest.mid(4);
        } else {
            break;
        }
    }
    // Key codes without a name are skipped; otherwise an empty rest, as left by "Strg+", would
    // equal the first of them.
    for (Word key = 1; key < 0x100; ++key)
        if (!KeyText(key).isEmpty() && KeyText(key).compare(rest, Qt::CaseInsensitive) == 0)
            return TShortCut(key | shift);
    return 0;
}

QString StripHotkey(const QString &Text)
{
    QString result;
    for (int i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('&')) {
            if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('&'))
                result += QLatin1Char('&');
            // Steps onto the character after the mark. A plain one is copied, the second half of
            // "&&" is not, since its "&" has already been added, and a mark at the very end just
            // disappears.
            ++i;
            if (i < Text.size() && Text[i] != QLatin1Char('&'))
                result += Text[i];
            continue;
        }
        result += Text[i];
    }
    return result;
}

QChar GetHotkey(const QString &Text)
{
    // Stops one short of the end, so a trailing "&" marks nothing. A "&&" pair is skipped whole:
    // in "A&&&B" the accelerator is B.
    for (int i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != QLatin1Char('&'))
            continue;
        if (Text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return Text[i + 1];
    }
    return QChar();
}

bool IsAccel(Word Key, const QString &Caption)
{
    QChar hot = GetHotkey(Caption);
    // The null test keeps a caption without an accelerator from matching a Key of 0.
    return !hot.isNull() && hot.toUpper() == QChar(Key).toUpper();
}

// ---- TMenuItem ----

namespace {

// Command numbers are handed out in order of creation across all menus, starting at 1.
Integer gNextCommand = 1;

} // namespace

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner), FCommand(gNextCommand++) {}

// Leaves the parent's list, which also notifies the menu, and detaches the children without
// freeing them. Their parent pointer must be cleared, or they would later call Remove on a
// destroyed item.
TMenuItem::~TMenuItem()
{
    if (FParent)
        FParent->Remove(this);
    for (TMenuItem *item : FItems)
        item->FParent = nullptr;
}

void TMenuItem::Changed()
{
    // The menu that holds the item (its root item belongs to the menu) tells its window.
    const TMenuItem *root = this;
    while (root->FParent)
        root = root->FParent;
    // The root must be the menu's own: an item that merely has a menu as its owner but was never
    // inserted into the tree notifies nobody.
    if (auto *menu = dynamic_cast<TMenu *>(root->Owner()); menu && menu->Items() == root)
        menu->MenuChanged();
}

void TMenuItem::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    Changed();
}

// Siblings are cleared through their field rather than this setter, so switching a radio group
// sends one change notice for the whole switch. Unchecking a radio item leaves its group with none
// checked.
void TMenuItem::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // Radio items of one group exclude each other.
    if (Value && FRadioItem && FParent)
        for (TMenuItem *sibling : FParent->FItems)
            if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
                sibling->FChecked = false;
    Changed();
}

void TMenuItem::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

TMenuItem *TMenuItem::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        throw EMenuError(SMenuIndexError);
    return FItems[size_t(Index)];
}

Integer TMenuItem::MenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

void TMenuItem::Add(TMenuItem *Item)
{
    Insert(Count(), Item);
}

// An item can sit under one parent only, so it must be removed before it is inserted elsewhere.
// The index is clamped rather than rejected: -1 inserts at the front, anything past the end
// appends.
void TMenuItem::Insert(Integer Index, TMenuItem *Item)
{
    if (Item->FParent)
        throw EMenuError(SMenuReinserted);
    Index = std::clamp<Integer>(Index, 0, Count());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    Changed();
}

// Only takes the item out of the list; it stays alive and can be inserted again. An item that is
// not a direct child raises EMenuError.
void TMenuItem::Remove(TMenuItem *Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
        throw EMenuError(SMenuNotFound);
    FItems.erase(it);
    Item->FParent = nullptr;
    Changed();
}

// Detaches the item without freeing it, unlike Clear.
void TMenuItem::Delete(Integer Index)
{
    Remove(Items(Index));
}

void TMenuItem::Clear()
{
    // Works from the back and detaches each item before freeing it, so its destructor finds no
    // parent to leave. The menu is notified for each item removed.
    while (!FItems.empty()) {
        TMenuItem *item = FItems.back();
        Remove(item);
        item->Free();
    }
}

Integer TMenuItem::IndexOf(const TMenuItem *Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

TMenuItem *TMenuItem::Find(const QString &ACaption) const
{
    QString wanted = StripHotkey(ACaption);
    for (TMenuItem *item : FItems)
        if (StripHotkey(item->FCaption).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Looks only at the item's own enabled flag; IsShortCut checks the parents itself.
void TMenuItem::Click()
{
    if (FEnabled && OnClick)
        OnClick(this);
}

// ---- TMenu ----

TMenu::TMenu(TComponent *AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

TMenu::~TMenu() = default;

namespace {

// Depth first, an item before its children, and the first match wins. A hidden item does not
// match, but the search still descends into its children. The item passed in is not tested itself.
TMenuItem *FindByShortCut(TMenuItem *item, TShortCut shortCut)
{
    for (Integer i = 0; i < item->Count(); ++i) {
        TMenuItem *child = item->Items(i);
        if (child->ShortCut() == shortCut && child->Visible())
            return child;
        if (TMenuItem *found = FindByShortCut(child, shortCut))
            return found;
    }
    return nullptr;
}

} // namespace

TMenuItem *TMenu::FindItem(TShortCut ShortCut) const
{
    return FindByShortCut(FItems, ShortCut);
}

namespace {

// Unlike the shortcut search, this one also finds hidden items.
TMenuItem *FindByCommand(TMenuItem *item, Integer command)
{
    for (Integer i = 0; i < item->Count(); ++i) {
        TMenuItem *child = item->Items(i);
        if (child->Command() == command)
            return child;
        if (TMenuItem *found = FindByCommand(child, command))
            return found;
    }
    return nullptr;
}

} // namespace

TMenuItem *TMenu::FindCommand(Integer Command) const
{
    return FindByCommand(FItems, Command);
}

void TMenu::MenuChanged()
{
    if (FChangeListener)
        FChangeListener();
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift)
{
    TShortCut shortCut = ::ShortCut(Key, Shift);
    // Items without a shortcut hold 0, so searching for 0 would hit the first of them.
    if (shortCut == 0 || (shortCut & 0x0FFF) == 0)
        return false;
    TMenuItem *item = FindItem(shortCut);
    if (!item)
        return false;
    // Disabled items (or items under a disabled parent) still take the key, but do nothing.
    for (TMenuItem *p = item; p; p = p->Parent())
        if (!p->Enabled())
            return true;
    item->Click();
    return true;
}

// ---- TPopupMenu ----

namespace {

// The one handler shared by all popup menus, created on first use. It is returned by reference so
// that SetPopupHandler can replace it.
TPopupMenu::TPopupHandler &PopupHandler()
{
    static TPopupMenu::TPopupHandler handler;
    return handler;
}

} // namespace

// Recurses for items with children, which become submenus and never reach Chosen themselves. The
// actions keep plain pointers to the items, so the items must outlive the menu's use.
void FillQMenu(QMenu *Menu, TMenuItem *Item, const std::function<void(TMenuItem *)> &Chosen)
{
    for (Integer i = 0; i < Item->Count(); ++i) {
        TMenuItem *child = Item->Items(i);
        if (!child->Visible())
            continue;
        if (child->IsLine()) {
            Menu->addSeparator();
            continue;
        }
        QString text = child->Caption();
        // Qt shows the text after a tab in the shortcut column, so the key is displayed without
        // registering a Qt shortcut.
        if (child->ShortCut())
            text += QLatin1Char('\t') + ShortCutToText(child->ShortCut());
        if (child->Count() > 0) {
            QMenu *sub = Menu->addMenu(text);
            sub->setEnabled(child->Enabled());
            FillQMenu(sub, child, Chosen);
            continue;
        }
        QAction *action = Menu->addAction(text);
        action->setEnabled(child->Enabled());
        // Qt draws a check mark only on checkable actions, so a checked item needs this even when
        // it is no radio item.
        action->setCheckable(child->Checked() || child->RadioItem());
        action->setChecked(child->Checked());
        QFont f = action->font();
        f.setBold(child->Default());
        action->setFont(f);
        QObject::connect(action, &QAction::triggered, [child, Chosen] { Chosen(child); });
    }
}

TPopupMenu::TPopupMenu(TComponent *AOwner) : TMenu(AOwner) {}

// An empty Handler brings the QMenu display back. The returned one lets the caller restore the
// previous state.
TPopupMenu::TPopupHandler TPopupMenu::SetPopupHandler(TPopupHandler Handler)
{
    TPopupHandler old = PopupHandler();
    PopupHandler() = std::move(Handler);
    return old;
}

void TPopupMenu::Popup(Integer X, Integer Y)
{
    FPopupPoint = {X, Y};
    // Runs before the menu is filled, so the event can still change, hide or add items for this
    // showing. The popup point is already set for it.
    if (OnPopup)
        OnPopup(this);
    if (PopupHandler()) {
        // The handler gets the point as passed in; the alignment is applied only to the QMenu.
        PopupHandler()(this, {X, Y});
        return;
    }
    QMenu menu;
    std::vector<TMenuItem *> clicked;
    FillQMenu(&menu, Items(), [&clicked](TMenuItem *item) { clicked.push_back(item); });
    QPoint pos(X, Y);
    // Measured after filling, as the width depends on the items. With X at 500 and a width of 200,
    // paRight starts the menu at 300 and paCenter at 400.
    QSize size = menu.sizeHint();
    if (FAlignment == paRight)
        pos.rx() -= size.width();
    else if (FAlignment == paCenter)
        pos.rx() -= size.width() / 2;
    menu.exec(pos);
    // The item runs after the menu has closed, as a menu command arrives after the menu loop.
    for (TMenuItem *item : clicked)
        item->Click();
}
