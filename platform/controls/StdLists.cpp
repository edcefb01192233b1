// Combo box, list box and scroll bar. Their change events follow what the user does; values set by code are
// put into the Qt widgets with the widgets' signals blocked.
#include "platform/controls/StdCtrls.h"

#include "platform/controls/ControlBridge.h"
#include "platform/rtl/ErrorTexts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

// ---- TCustomComboBox ----

namespace {

// The combo's widget tells the control before its list drops down, whoever opens it (mouse, keys or code).
class TComboWidget : public QComboBox
{
public:
    // Dropping is called each time the list is about to open. It comes from the control's
    // CreateWidget and captures the control by raw pointer, so it must not run once the control is
    // gone.
    TComboWidget(QWidget *Parent, std::function<void()> Dropping) : QComboBox(Parent), FDropping(std::move(Dropping)) {}
    void showPopup() override
    {
        // Runs before the base call so that an OnDropDown handler can still fill or change the
        // items. Such a change goes through ItemsChanged and UpdateWidget into this widget, and
        // the list then opens with the new rows.
        GuardedCall(FDropping);
        QComboBox::showPopup();
    }

private:
    std::function<void()> FDropping;
};

} // namespace

TCustomComboBox::TCustomComboBox(TComponent *AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>())
{
    FControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
    FWidth = 145;
    FHeight = 25;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    // FColor is written directly here, so the brush has to be given the same colour by hand.
    FBrush.SetColor(FColor);
    // Ties the strings to the control: a change reported by the list, whoever makes it, runs
    // ItemsChanged, which keeps FItemIndex and the widget in step with it.
    FItems->OnChange = [this](TObject *) { ItemsChanged(); };
}

TCustomComboBox::~TCustomComboBox()
{
    // FItems is destroyed after this body has run. Without the handler, nothing the list does
    // while it goes away can reach ItemsChanged on a half-destroyed control.
    FItems->OnChange = nullptr;
}

// Builds the Qt widget and connects its signals. The rows and the current index are not set here;
// UpdateWidget copies them from the fields.
QWidget *TCustomComboBox::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    auto *combo = new TComboWidget(ParentWidget, [this] {
        // The dropped-down list takes the mouse, as the window system's list takes the capture from the combo:
        // the press that opened it never gets its release here, and a capture left behind would swallow the
        // next click anywhere in the window.
        if (GetCaptureControl() == this)
            ReleaseCapture();
        DropDown();
    });
    // With ClickFocus Qt's own Tab handling passes the widget by; only a click or an explicit call
    // gives it the focus.
    combo->setFocusPolicy(Qt::ClickFocus);
    combo->setEditable(FStyle == csDropDown || FStyle == csSimple);
    // Otherwise Enter in the edit part would make Qt add the typed text as a row that FItems does
    // not have, and the row numbers of the two would no longer match.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The class library's combo does not complete what is typed: "2" in a list of days stays 2, not "20".
    if (combo->isEditable())
        combo->setCompleter(nullptr);
    // Qt sends activated only for a choice by the user, and also when the current row is chosen
    // again, so choosing the same item still reports a click and a change.
    QObject::connect(combo, &QComboBox::activated, [this](int index) {
        if (FUpdating)
            return;
        GuardedCall([&] { Select(index); });
    });
    // Only the editable styles have a line edit. Its textEdited signal follows typing and not
    // setText, so text set by code raises no Change here.
    if (QLineEdit *edit = combo->lineEdit()) {
        edit->setText(FText);
        QObject::connect(edit, &QLineEdit::textEdited, [this](const QString &text) {
            FText = text;
            // Typing can select an item without a click. With the items "1", "2" and "20", typing
            // "2" gives index 1 and adding "0" gives index 2; a text that matches no item leaves
            // no selection.
            FItemIndex = FItems->IndexOf(text);
            GuardedCall([this] { Change(); });
        });
    }
    // While the list is dropped down the keys go to it; they reach the control first, as the window system
    // hands them to the combo box, so the form's key preview sees them too.
    TControlBridge::Instance().AttachKeys(this, combo->view());
    return combo;
}

// Takes over a choice made by the user, from the activated signal or from Enter in the open list.
// A row outside the list is ignored without any event.
void TCustomComboBox::Select(Integer Index)
{
    if (Index < 0 || Index >= FItems->Count())
        return;
    // Index and text are both stored before the events, so a handler that reads them sees the new
    // choice.
    FItemIndex = Index;
    FText = FItems->Strings(Index);
    // A choice from the list is a click followed by a change, as the class library reports it.
    Click();
    Change();
}

// Rebuilds the widget's content from the fields, which hold the true state. Without a widget it
// does nothing, so the properties can be set before one exists.
void TCustomComboBox::UpdateWidget()
{
    auto *combo = qobject_cast<QComboBox *>(FWidget);
    if (!combo)
        return;
    FUpdating = true;
    // This silences the combo only. The line edit is an object with signals of its own, hence the
    // second blocker below.
    QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(FItems->ToStringList());
    combo->setMaxVisibleItems(std::max(1, FDropDownCount));
    // Must follow addItems, since clear drops the current row, and must come before the edit text
    // is set: it writes the row's text into the edit, or empties it for -1, which would lose a
    // typed text that matches no item.
    combo->setCurrentIndex(FItemIndex);
    ApplyWidgetStyle(wcBase);
    if (combo->lineEdit()) {
        QSignalBlocker blockEdit(combo->lineEdit());
        combo->lineEdit()->setText(FText);
        // A limit of zero or less means none was set; 32767 is the line edit's own default.
        combo->lineEdit()->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    }
    FUpdating = false;
}

void TCustomComboBox::ItemsChanged()
{
    // If the strings' own sorting was switched off while the control is still sorted, it is
    // switched on again here.
    if (FSorted && !FItems->Sorted())
        FItems->SetSorted(true);
    // Drops an index that now lies past the end. With index 4 in a list of five, removing one item
    // leaves a count of 4, so the index becomes -1.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    UpdateWidget();
}

Integer TCustomComboBox::ItemIndex() const
{
    return FItemIndex;
}

// An index outside the list counts as no selection and raises no error. Neither Click nor Change
// is called, since the value comes from code.
void TCustomComboBox::SetItemIndex(Integer Value)
{
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    // No selection clears the edit part too, as the window's CB_SETCURSEL with -1 does.
    FItemIndex = Value;
    FText = Value >= 0 ? FItems->Strings(Value) : QString();
    UpdateWidget();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    // Whether the widget has an edit part is decided in CreateWidget, so a new style needs a new
    // widget.
    RecreateWnd();
}

void TCustomComboBox::SetSorted(bool Value)
{
    // The field has to be set first. If the list reports a change while sorting is being switched
    // off, ItemsChanged would still see FSorted as true and switch it on again.
    FSorted = Value;
    FItems->SetSorted(Value);
}

bool TCustomComboBox::DroppedDown() const
{
    auto *combo = qobject_cast<QComboBox *>(FWidget);
    return combo && combo->view() && combo->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    auto *combo = qobject_cast<QComboBox *>(FWidget);
    // Asking for the state the list already has does nothing, so an open list does not report a
    // second OnDropDown.
    if (!combo || Value == DroppedDown())
        return;
    if (Value) {
        combo->showPopup();
    } else {
        combo->hidePopup();
    }
}

void TCustomComboBox::Clear()
{
    FItems->Clear();
    // Emptying the strings resets the index through ItemsChanged but leaves FText alone. The text
    // is therefore cleared separately and the widget updated once more.
    FText.clear();
    FItemIndex = -1;
    UpdateWidget();
}

QString TCustomComboBox::GetText() const
{
    // In this style the text is that of the selected item, so a string that is only in FText does
    // not show up here.
    if (FStyle == csDropDownList)
        return FItemIndex >= 0 ? FItems->Strings(FItemIndex) : QString();
    return FText;
}

// With the items "Red" and "Blue" and index 1, setting "Green" leaves a csDropDownList at index 1,
// and GetText still returns "Blue". The other styles go to index -1 and return "Green".
void TCustomComboBox::SetTextValue(const QString &Value)
{
    FText = Value;
    Integer index = FItems->IndexOf(Value);
    if (FStyle == csDropDownList) {
        if (index >= 0)
            FItemIndex = index;
    } else {
        FItemIndex = index;
    }
    UpdateWidget();
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Claims arrows and characters for the combo, so that the dialog's keyboard navigation
        // does not use them.
        Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS;
        break;
    case WM_SETFOCUS:
        // The inherited focus handling goes first, so the selection made below is not undone by
        // it.
        TWinControl::Dispatch(Message);
        // The window system's combo selects its whole text when it gets the focus, so what is typed replaces it.
        if (auto *combo = qobject_cast<QComboBox *>(FWidget); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        break;
    case CM_WANTSPECIALKEY:
        // Enter and Escape close a dropped-down list (Enter takes the highlighted item); the key then goes on
        // as a key of the combo box, not as a dialog key.
        if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && DroppedDown()) {
            // DroppedDown has just returned true, which it does only for an existing combo with a
            // view, so neither pointer can be null. The highlighted row is read before the list
            // closes.
            auto *combo = qobject_cast<QComboBox *>(FWidget);
            Integer highlighted = combo->view()->currentIndex().row();
            combo->hidePopup();
            // Enter on the item that is already selected only closes the list. With index 1 and
            // row 3 highlighted, the widget moves to row 3 first, and Select(3) then stores it and
            // raises Click and Change once.
            if (Message.WParam == VK_RETURN && highlighted >= 0 && highlighted != FItemIndex) {
                FUpdating = true;
                combo->setCurrentIndex(highlighted);
                FUpdating = false;
                Select(highlighted);
            }
            // Claims the key for the combo. With the list closed the result is left as it was, so
            // Enter and Escape can still act as dialog keys.
            Message.Result = 1;
        }
        break;
    default:
        TWinControl::Dispatch(Message);
    }
}

void TCustomComboBox::DefaultHandler(TMessage &Message)
{
    // Enter and Escape do nothing in the combo box itself; Qt's widget would choose or close a second time.
    if (((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) &&
         (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) ||
        (Message.Msg == WM_CHAR && (Message.WParam == '\r' || Message.WParam == 27)))
        return;
    TWinControl::DefaultHandler(Message);
}

// ---- TCustomListBox ----

TCustomListBox::TCustomListBox(TComponent *AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>())
{
    FControlStyle = {csSetCaption, csDoubleClicks, csOpaque};
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FBrush.SetColor(FColor);
    FItems->OnChange = [this](TObject *) { ItemsChanged(); };
}

TCustomListBox::~TCustomListBox()
{
    // As in the combo box, the strings are destroyed after this body and must not call back into
    // the control.
    FItems->OnChange = nullptr;
}

void TCustomListBox::CreateParams(TCreateParams &Params)
{
    TWinControl::CreateParams(Params);
    // Added after the inherited call, so that the base class cannot overwrite the flag when it
    // fills in Params.
    Params.ExStyle |= WS_EX_CLIENTEDGE;
}

QWidget *TCustomListBox::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    auto *list = new QListWidget(ParentWidget);
    list->setFocusPolicy(Qt::ClickFocus);
    // Unlike the combo's activated signal, currentRowChanged also follows changes made by code.
    // The FUpdating test is what keeps those from being reported as clicks.
    QObject::connect(list, &QListWidget::currentRowChanged, [this](int row) {
        if (FUpdating)
            return;
        FItemIndex = row;
        GuardedCall([this] { Click(); });
    });
    return list;
}

// Refills the widget from the fields. Clearing it drops the current row and every selected mark,
// so both are put back after the rows are in.
void TCustomListBox::UpdateWidget()
{
    auto *list = qobject_cast<QListWidget *>(FWidget);
    if (!list)
        return;
    FUpdating = true;
    list->clear();
    list->addItems(FItems->ToStringList());
    KeepFrameRoom(list);
    list->setSelectionMode(FMultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    list->setCurrentRow(FItemIndex);
    // Has to follow setCurrentRow, which selects the row it moves to. With FItemIndex 2 and flags
    // true, false, false, row 2 is selected for a moment; the loop then selects row 0 and
    // deselects row 2.
    if (FMultiSelect)
        for (int i = 0; i < list->count() && size_t(i) < FSelected.size(); ++i)
            list->item(i)->setSelected(FSelected[size_t(i)]);
    ApplyWidgetStyle(wcBase);
    FUpdating = false;
}

void TCustomListBox::ItemsChanged()
{
    if (FSorted && !FItems->Sorted())
        FItems->SetSorted(true);
    // Gives each item one flag, all cleared, so a change of the strings drops the stored multiple
    // selection. Selected and SetSelected check the index against the item count only and rely on
    // this size.
    FSelected.assign(size_t(FItems->Count()), false);
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    UpdateWidget();
}

Integer TCustomListBox::ItemIndex() const
{
    return FItemIndex;
}

void TCustomListBox::SetItemIndex(Integer Value)
{
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    FItemIndex = Value;
    // Only the current row moves, without a refill, so the scroll position is not lost to a
    // rebuild. FUpdating keeps the move from being reported as a click.
    if (auto *list = qobject_cast<QListWidget *>(FWidget)) {
        FUpdating = true;
        list->setCurrentRow(Value);
        FUpdating = false;
    }
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    UpdateWidget();
}

bool TCustomListBox::Selected(Integer Index) const
{
    // The check also protects the widget branch, where item() returns null for a row that does not
    // exist.
    if (Index < 0 || Index >= FItems->Count())
        throw EListError(SListIndexError.arg(Index));
    // Selections the user makes with the mouse or keys are not copied into FSelected, so an
    // existing widget is asked first. The fields answer only while there is none.
    if (auto *list = qobject_cast<QListWidget *>(FWidget))
        return list->item(Index)->isSelected();
    return FMultiSelect ? FSelected[size_t(Index)] : Index == FItemIndex;
}

void TCustomListBox::SetSelected(Integer Index, bool Value)
{
    if (Index < 0 || Index >= FItems->Count())
        throw EListError(SListIndexError.arg(Index));
    // Single selection is kept in FItemIndex alone. With index 2, deselecting item 1 changes
    // nothing, deselecting item 2 gives -1, and selecting item 1 moves the index there.
    if (FMultiSelect)
        FSelected[size_t(Index)] = Value;
    else if (Value)
        FItemIndex = Index;
    else if (FItemIndex == Index)
        FItemIndex = -1;
    UpdateWidget();
}

Integer TCustomListBox::SelCount() const
{
    // -1 says that a count has no meaning for a single-selection list; callers must not take it
    // for a number of items.
    if (!FMultiSelect)
        return -1;
    Integer count = 0;
    for (Integer i = 0; i < FItems->Count(); ++i)
        if (Selected(i))
            ++count;
    return count;
}

void TCustomListBox::SetSorted(bool Value)
{
    // Set before the strings are told, for the same reason as in the combo box: ItemsChanged reads
    // this field.
    FSorted = Value;
    FItems->SetSorted(Value);
}

Integer TCustomListBox::TopIndex() const
{
    if (auto *list = qobject_cast<QListWidget *>(FWidget)) {
        // Finds the first visible row by looking just inside the upper left corner of the view. An
        // empty list has no item there and gives 0.
        QListWidgetItem *item = list->itemAt(2, 2);
        return item ? list->row(item) : 0;
    }
    return 0;
}

void TCustomListBox::SetTopIndex(Integer Value)
{
    // A row that does not exist yields a null item and is ignored. Rows near the end may not reach
    // the top, as scrolling stops at the last row.
    if (auto *list = qobject_cast<QListWidget *>(FWidget))
        if (QListWidgetItem *item = list->item(Value))
            list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TCustomListBox::Clear()
{
    // The change handler does the rest: ItemsChanged empties the flags, resets the index and
    // updates the widget.
    FItems->Clear();
}

Integer TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const
{
    if (auto *list = qobject_cast<QListWidget *>(FWidget)) {
        QListWidgetItem *item = list->itemAt(Pos.X, Pos.Y);
        if (item)
            return list->row(item);
        // Below the last row the caller chooses the answer: with five items, Existing gives -1,
        // otherwise the result is 5, the position after the last item. Without a widget the result
        // is -1 either way.
        return Existing ? -1 : FItems->Count();
    }
    return -1;
}

void TCustomListBox::Dispatch(TMessage &Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    }
    TWinControl::Dispatch(Message);
}

// ---- TScrollBar ----

TScrollBar::TScrollBar(TComponent *AOwner) : TWinControl(AOwner)
{
    FControlStyle = {csFramed, csDoubleClicks, csOpaque};
    FWidth = 121;
    FHeight = 17;
    FTabStop = true;
}

QWidget *TScrollBar::CreateWidget(QWidget *ParentWidget, const TCreateParams &)
{
    auto *bar = new QScrollBar(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, ParentWidget);
    bar->setFocusPolicy(Qt::NoFocus);
    // Qt sends actionTriggered when the slider position has moved but the value has not yet
    // followed. This leaves room for OnScroll to change the position before it takes effect.
    QObject::connect(bar, &QScrollBar::actionTriggered, [this, bar](int action) {
        if (FUpdating)
            return;
        TScrollCode code = scPosition;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = scLineDown;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = scLineUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scPageDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scPageUp;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scBottom;
            break;
        case QAbstractSlider::SliderMove:
            code = scTrack;
            break;
        default:
            break;
        }
        Integer pos = bar->sliderPosition();
        // Scroll gets pos by reference. In a range of 0 to 100 at position 50, a step to 60 is
        // stored and reported by Change. If the handler sets pos back to 50 there is no Change,
        // and if it sets 150 the stored position is 100.
        GuardedCall([&] {
            Scroll(code, pos);
            if (pos != FPosition) {
                FPosition = std::clamp(pos, FMin, FMax);
                Change();
            }
        });
        // Puts the slider where the handlers left the position, which may differ from where the
        // user moved it. The flag keeps this correction from being handled as another scroll.
        FUpdating = true;
        bar->setSliderPosition(FPosition);
        FUpdating = false;
    });
    return bar;
}

void TScrollBar::UpdateWidget()
{
    auto *bar = qobject_cast<QScrollBar *>(FWidget);
    if (!bar)
        return;
    FUpdating = true;
    QSignalBlocker block(bar);
    // The range must be set before the value, because Qt limits the value to the current range:
    // going from 0..10 to 0..100 with position 50, the other order would end at 10.
    bar->setRange(FMin, FMax);
    bar->setSingleStep(FSmallChange);
    bar->setPageStep(FLargeChange);
    bar->setValue(FPosition);
    FUpdating = false;
}

void TScrollBar::SetKind(TScrollBarKind Value)
{
    if (FKind == Value)
        return;
    FKind = Value;
    // Width and height change places, so a bar of 121 by 17 becomes 17 by 121. The widget's
    // orientation is fixed in CreateWidget, hence the new window.
    SetBounds(FLeft, FTop, FHeight, FWidth);
    RecreateWnd();
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax)
{
    // Checked before any field is touched, so a refused call leaves the bar as it was. std::clamp
    // also requires the lower limit not to exceed the upper one.
    if (AMax < AMin)
        throw EInvalidOperation(SScrollBarRange);
    APosition = std::clamp(APosition, AMin, AMax);
    // Compared after clamping: at position 100 of 0..100, asking for 150 is no change and raises
    // no event. UpdateWidget blocks the bar's signals, so Change is called here, once all the
    // fields are set.
    bool changed = APosition != FPosition;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    UpdateWidget();
    if (changed)
        Change();
}

void TScrollBar::Change()
{
    if (OnChange)
        OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer &ScrollPos)
{
    if (OnScroll)
        OnScroll(this, ScrollCode, ScrollPos);
}
