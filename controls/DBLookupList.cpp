// The owner-drawn lookup list: a window of records of the lookup source read through the link's buffer,
// chosen with the mouse, the keys and typing.
#include "controls/DBLookup.h"

#include "controls/CtlUtils.h"
#include "platform/controls/Forms.h"

#include <algorithm>

namespace {

// Dispatch compares this id, so that other timers of the window still reach the base class.
constexpr Cardinal ScrollTimerId = 1;
constexpr Integer MaxRows = 50;

} // namespace

TExDBLookupList::TExDBLookupList(TComponent *AOwner) : TExLookupControl(AOwner)
{
    FControlStyle = FControlStyle + TControlStyle{csOpaque, csDoubleClicks};
    // Goes through the override below, which also gives FVisibleRows its first value.
    SetBounds(FLeft, FTop, 121, 97);
}

TExDBLookupList::~TExDBLookupList() = default;

void TExDBLookupList::CreateParams(TCreateParams &Params)
{
    TExLookupControl::CreateParams(Params);
    Params.Style |= WS_VSCROLL;
    if (FBorderStyle == bsSingle) {
        if (Ctl3D())
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}

void TExDBLookupList::CreateWnd()
{
    TExLookupControl::CreateWnd();
    UpdateScrollBar();
}

void TExDBLookupList::Loaded()
{
    TExLookupControl::Loaded();
    // Not a no-op: SetBounds keeps the streamed height while the component is being read, and this
    // second pass rounds it to whole rows.
    SetHeight(Height());
}

void TExDBLookupList::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is part of the window style, so the window is rebuilt. The height is then fitted
    // again, because the border's share of it has changed.
    RecreateWnd();
    SetHeight(Height());
}

// Grows an empty rectangle by the window styles; what it gains in height is the border. An edge of
// 2 pixels above and below gives 4. Before the window exists the styles are taken from
// CreateParams.
Integer TExDBLookupList::BorderHeight() const
{
    TCreateParams params;
    if (HandleAllocated()) {
        params.Style = FStyle;
        params.ExStyle = FExStyle;
    } else {
        const_cast<TExDBLookupList *>(this)->CreateParams(params);
    }
    TRect r;
    AdjustWindowRectEx(r, params.Style, params.ExStyle);
    return r.Height();
}

// Rounds the height down to whole rows, with at least one. With a height of 97, a border of 4 and
// rows of 16, 93 / 16 gives 5 rows and a final height of 84.
void TExDBLookupList::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    const Integer border = BorderHeight();
    const Integer rows = std::max(1, (AHeight - border) / ItemHeight());
    ApplyRowCount(rows);
    if (!ComponentState().Contains(csReading))
        AHeight = rows * ItemHeight() + border;
    TExLookupControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TExDBLookupList::SetRowCount(Integer Value)
{
    Value = std::clamp(Value, 1, MaxRows);
    // The exact reverse of the division in SetBounds, which therefore arrives at the same row
    // count.
    SetHeight(Value * ItemHeight() + BorderHeight());
}

void TExDBLookupList::ApplyRowCount(Integer Rows)
{
    FVisibleRows = Rows;
    UpdateBufferCount();
}

void TExDBLookupList::UpdateBufferCount()
{
    // The empty row takes a line of the window but has no record: 5 visible rows with it need a
    // buffer of 4.
    ListLink()->SetBufferCount(FVisibleRows - (EmptyRowVisible() ? 1 : 0));
}

void TExDBLookupList::FontChanged()
{
    SetHeight(Height());
    Invalidate();
}

void TExDBLookupList::EmptyTextChanged(const QString &NewText)
{
    // Counts from NewText instead of asking EmptyRowVisible(). At least one record stays buffered,
    // even when the empty row fills a list of one line.
    const Integer count = std::max(1, FVisibleRows - (NewText.isEmpty() ? 0 : 1));
    if (ListLink()->BufferCount() != count) {
        ListLink()->SetBufferCount(count);
        // Resizing the buffer can change the record count and the active row, so the cached copies
        // are read again.
        LookupSourceDataChanged();
    }
}

// ---- Following the lookup source ----

void TExDBLookupList::LookupSourceActiveChanged()
{
    TExLookupControl::LookupSourceActiveChanged();
    // While the user's own choice is being carried out, the key must not be overwritten from the
    // field.
    if (FListReady && !FSelecting) {
        if (!TargetField()) {
            AfterKeyValueChange();
        } else {
            // Assigned directly and followed by an explicit search, so the record is located in
            // the newly opened data even if the key is the same as before.
            FKeyValue = TargetField()->AsString();
            AfterKeyValueChange();
        }
    }
    LookupSourceDataChanged();
}

void TExDBLookupList::LookupSourceDataChanged()
{
    if (FListReady) {
        // These two copies are the basis for turning window rows into MoveBy distances, so they
        // must follow each change of the link's buffer.
        FBufferedRows = ListLink()->RecordCount();
        FActiveRow = ListLink()->ActiveRecord();
    } else {
        FBufferedRows = 0;
        FActiveRow = 0;
    }
    TDataSet *dataSet = ListDataSet();
    FHasSelection = !IsEmptyKey(FKeyValue) || (dataSet && dataSet->Active() && !dataSet->Bof());
    UpdateScrollBar();
    Invalidate();
}

void TExDBLookupList::AfterKeyValueChange()
{
    // During a choice the data set already stands on the chosen record, and a new search could
    // move the window under the mouse. KeyDown clears FSelecting for a moment when it does want
    // this search.
    if (!FListReady || FSelecting)
        return;
    if (!LocateByKey())
        ListDataSet()->First();
    Invalidate();
}

void TExDBLookupList::AfterShownTextChange()
{
    if (!FListReady || FSelecting)
        return;
    if (!LocateByShownText())
        ListDataSet()->First();
    Invalidate();
}

// ---- Scrolling ----

void TExDBLookupList::UpdateScrollBar()
{
    if (!HandleAllocated())
        return;
    Integer maximum = 0;
    Integer position = 0;
    TDataSet *dataSet = ListDataSet();
    // Five steps, not a proportion: the list does not count its records.
    if (FListReady && dataSet && FBufferedRows == FVisibleRows - (EmptyRowVisible() ? 1 : 0)) {
        maximum = 4;
        // Positions 1 and 3 are never set here, but the user can drag the thumb there, and Scroll
        // treats them as a page up or down.
        position = dataSet->Bof() ? 0 : dataSet->Eof() ? 4 : 2;
    }
    SetScrollRange(this, SB_VERT, 0, maximum);
    SetScrollPos(this, SB_VERT, position);
    // A range of 0 to 0 would make Windows hide the bar, and the rows would change width with the
    // number of records.
    ShowScrollBar(this, SB_VERT, true);
}

void TExDBLookupList::Scroll(Word Code, Integer Position)
{
    FTypedPrefix.clear();
    TDataSet *dataSet = ListDataSet();
    if (!FListReady || !dataSet)
        return;
    const Integer page = FVisibleRows - (EmptyRowVisible() ? 1 : 0);
    // MoveBy counts from the active row, not from the window's edge. With a page of 5 and active
    // row 2 this is -6: two rows to the top and four beyond, so the old top row becomes the bottom
    // one. pageDown mirrors it.
    const Integer pageUp = -FActiveRow - page + 1;
    const Integer pageDown = FBufferedRows - 1 - FActiveRow + page - 1;
    switch (Code) {
    case SB_LINEUP:
        // Goes to the record just above the window, which scrolls it by one: from active row 2 the
        // move is -3. SB_LINEDOWN does the same below the last buffered row.
        dataSet->MoveBy(-FActiveRow - 1);
        break;
    case SB_LINEDOWN:
        dataSet->MoveBy(FBufferedRows - FActiveRow);
        break;
    case SB_PAGEUP:
        dataSet->MoveBy(pageUp);
        break;
    case SB_PAGEDOWN:
        dataSet->MoveBy(pageDown);
        break;
    case SB_THUMBPOSITION:
        switch (Position) {
        case 0:
            dataSet->First();
            break;
        case 1:
            dataSet->MoveBy(pageUp);
            break;
        case 3:
            dataSet->MoveBy(pageDown);
            break;
        case 4:
            dataSet->Last();
            break;
        }
        break;
    case SB_TOP:
        dataSet->First();
        break;
    case SB_BOTTOM:
        dataSet->Last();
        break;
    }
}

// ---- Choosing ----

void TExDBLookupList::ChooseCurrentRow()
{
    // The caller sets FSelecting and positions the data set first. The flag stays on during
    // ChooseKey, so that AfterKeyValueChange doesn't search again, and both flags are cleared for
    // the next choice.
    if (FSelecting) {
        if (FEmptyRowChosen)
            ChooseEmpty();
        else if (KeyFieldRef())
            ChooseKey(KeyFieldRef()->AsString());
    }
    FSelecting = false;
    FEmptyRowChosen = false;
}

void TExDBLookupList::ChooseRowAt(Integer, Integer Y)
{
    TDataSet *dataSet = ListDataSet();
    if (!FListReady || !dataSet)
        return;
    // A point outside the list counts as its nearest row. The inner max keeps the clamp's bounds
    // in order when the client height is 0.
    Y = std::clamp(Y, 0, std::max(0, ClientHeight() - 1));
    const Integer row = Y / ItemHeight();
    const Integer emptyRow = EmptyRowVisible() ? 1 : 0;
    FSelecting = true;
    if (emptyRow && row == 0) {
        FEmptyRowChosen = true;
    } else {
        // With rows of 16, Y = 40 is row 2. If the empty row is shown, that is record 1, and from
        // active row 3 the move is -2.
        const Integer delta = row - emptyRow - FActiveRow;
        if (delta != 0)
            dataSet->MoveBy(delta);
    }
    ChooseCurrentRow();
}

// Reads the buffered records by moving the link's active record, not the data set, and puts it
// back afterwards. The result is -1 for an empty key and for a key scrolled out of the buffer.
Integer TExDBLookupList::BufferedRowOfKey() const
{
    if (!FListReady || IsEmptyKey(FKeyValue))
        return -1;
    TDataLink *link = ListLink();
    const Integer saved = link->ActiveRecord();
    Integer found = -1;
    for (Integer row = 0; row < FBufferedRows && found < 0; ++row) {
        link->SetActiveRecord(row);
        if (KeyFieldRef()->AsString() == FKeyValue)
            found = row;
    }
    link->SetActiveRecord(saved);
    return found;
}

void TExDBLookupList::KeyDown(Word &Key, TShiftState Shift)
{
    TExLookupControl::KeyDown(Key, Shift);
    TDataSet *dataSet = ListDataSet();
    // A Key of 0 means that the base class has already used up the press.
    if (Key == 0 || !CanChangeValue() || !dataSet)
        return;
    const Integer emptyRow = EmptyRowVisible() ? 1 : 0;
    const Integer page = FVisibleRows - emptyRow;
    Integer delta = 0;
    switch (Key) {
    case VK_PRIOR:
        // One row less than a page, so that a row of the old page stays in view: 4 steps for a
        // page of 5.
        delta = 1 - page;
        break;
    case VK_NEXT:
        delta = page - 1;
        break;
    case VK_END:
        // For End and Home only the sign of delta matters; the move itself is made by Last and
        // First below.
        delta = 1;
        break;
    case VK_HOME:
        delta = -1;
        break;
    case VK_LEFT:
    case VK_UP:
        delta = -1;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        delta = 1;
        break;
    default:
        return;
    }
    FTypedPrefix.clear();
    FSelecting = true;
    // No key while the empty row is shown means that the selection is on that row, and there is
    // nothing above it.
    if (IsEmptyKey(FKeyValue) && emptyRow && delta < 0) {
        FEmptyRowChosen = true;
    } else if (Key == VK_HOME) {
        dataSet->First();
    } else if (Key == VK_END) {
        dataSet->Last();
    } else {
        const Integer keyRow = BufferedRowOfKey();
        if (keyRow < 0) {
            // The chosen record is outside the buffer. FSelecting is cleared so that
            // AfterKeyValueChange really searches, and with delta 0 this press only goes to the
            // record found, or to the first one.
            FSelecting = false;
            AfterKeyValueChange();
            FSelecting = true;
            delta = 0;
        } else if (keyRow != FActiveRow) {
            // Scrolling moves the data set without changing the key, so it is first brought back
            // to the chosen row and the step counts from there.
            dataSet->MoveBy(keyRow - FActiveRow);
        }
        dataSet->MoveBy(delta);
        // Running past the first record sets Bof, which here means stepping onto the empty row
        // above it.
        if (emptyRow && delta < 0 && dataSet->Bof())
            FEmptyRowChosen = true;
    }
    ChooseCurrentRow();
}

void TExDBLookupList::KeyPress(QChar &Key)
{
    TExLookupControl::KeyPress(Key);
    if (!Key.isNull())
        HandleTypedKey(Key);
}

// ---- Mouse ----

void TExDBLookupList::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft) {
        FTypedPrefix.clear();
        // In a popup the edit keeps the focus. A plain list that can't get the focus ignores the
        // click entirely.
        if (!FInPopup) {
            if (CanFocus())
                SetFocus();
            if (!Focused())
                return;
        }
        if (CanChangeValue()) {
            if (Shift.Contains(ssDouble)) {
                const Integer row = std::clamp(Y, 0, std::max(0, ClientHeight() - 1)) / ItemHeight();
                // The first click of the pair has already made its row active, so a double click
                // counts only on that row. The empty row gives -1 and never matches.
                if (row - (EmptyRowVisible() ? 1 : 0) == FActiveRow)
                    DblClick();
            } else {
                // The capture keeps moves and the release coming while the mouse is outside the
                // window, which the timer scrolling needs.
                SetMouseCapture(true);
                FMouseTracking = true;
                TrackScroll(Y);
                ChooseRowAt(X, Y);
            }
        }
    }
    TExLookupControl::MouseDown(Button, Shift, X, Y);
}

void TExDBLookupList::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (FMouseTracking) {
        TrackScroll(Y);
        // Outside the window the timer does the choosing; clamping the point here as well would
        // pull the choice back to the edge row.
        if (Y >= 0 && Y < ClientHeight())
            ChooseRowAt(X, Y);
    }
    TExLookupControl::MouseMove(Shift, X, Y);
}

void TExDBLookupList::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (FMouseTracking) {
        // Tracking ends first, so that no timer tick can move the choice after the final row is
        // taken.
        StopTracking();
        ChooseRowAt(X, Y);
    }
    TExLookupControl::MouseUp(Button, Shift, X, Y);
}

void TExDBLookupList::TrackScroll(Integer Y)
{
    const Integer height = ClientHeight();
    if (Y >= 0 && Y < height) {
        if (FScrollTimerOn) {
            KillTimer(Handle(), ScrollTimerId);
            FScrollTimerOn = false;
        }
        return;
    }
    // The further the mouse is from the list, the faster it scrolls.
    const Integer distance = Y < 0 ? -Y : Y - height + 1;
    FTrackY = Y;
    // One pixel outside gives 185 ms, ten give 50, and from 14 on the interval is 0, which Windows
    // raises to its minimum. Setting the same id again replaces the running timer.
    SetTimer(Handle(), ScrollTimerId, Cardinal(std::max(0, 200 - 15 * distance)));
    FScrollTimerOn = true;
}

void TExDBLookupList::TimerScroll()
{
    TDataSet *dataSet = ListDataSet();
    if (!FListReady || !dataSet)
        return;
    FSelecting = true;
    const Integer step = FTrackY < 0 ? -1 : 1;
    const Integer keyRow = BufferedRowOfKey();
    // Each tick moves one record on from the chosen row, wherever scrolling has left the data set.
    if (keyRow >= 0 && keyRow != FActiveRow)
        dataSet->MoveBy(keyRow - FActiveRow);
    dataSet->MoveBy(step);
    if (EmptyRowVisible() && step < 0 && dataSet->Bof())
        FEmptyRowChosen = true;
    ChooseCurrentRow();
}

void TExDBLookupList::StopTracking()
{
    // Cancel messages can arrive when nothing is tracked, and the mouse capture must then be left
    // alone.
    if (!FMouseTracking)
        return;
    FMouseTracking = false;
    if (FScrollTimerOn && HandleAllocated())
        KillTimer(Handle(), ScrollTimerId);
    FScrollTimerOn = false;
    SetMouseCapture(false);
}

void TExDBLookupList::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Inside a dialog the arrow keys would otherwise move the focus to another control.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_VSCROLL:
        Scroll(LOWORD(Message.WParam), SmallInt(HIWORD(Message.WParam)));
        return;
    case WM_TIMER:
        if (Message.WParam == ScrollTimerId) {
            TimerScroll();
            return;
        }
        break;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        StopTracking();
        break;
    case WM_SETFOCUS:
        FHasFocus = true;
        Invalidate();
        break;
    case WM_KILLFOCUS:
        FHasFocus = false;
        Invalidate();
        break;
    }
    TExLookupControl::Dispatch(Message);
}

// ---- Painting ----

void TExDBLookupList::Paint()
{
    TCanvas *c = Canvas();
    const Integer itemHeight = ItemHeight();
    const Integer emptyRow = EmptyRowVisible() ? 1 : 0;
    const bool nothingChosen = IsEmptyKey(FKeyValue);
    const bool showFocus = FHasFocus || FInPopup;
    TDataLink *link = ListLink();
    // Painting moves the link's active record from row to row. It is restored at the end, or later
    // field reads would come from the last painted row.
    const Integer saved = link->ActiveRecord();
    for (Integer row = 0; row < FVisibleRows; ++row) {
        c->Font().Assign(*Font());
        c->Brush().SetColor(Color());
        c->Brush().SetStyle(bsSolid);
        const TRect r = Rect(0, row * itemHeight, ClientWidth(), (row + 1) * itemHeight);
        const bool isEmpty = emptyRow && row == 0;
        const Integer record = row - emptyRow;
        // Lines without a record are still filled, because csOpaque promises that the whole area
        // gets painted.
        if (!isEmpty && (!FListReady || record >= FBufferedRows)) {
            c->FillRect(r);
            continue;
        }
        bool selected = false;
        if (isEmpty) {
            selected = nothingChosen;
            if (!selected)
                c->Brush().SetColor(EmptyItemColor());
        } else {
            link->SetActiveRecord(record);
            selected = !nothingChosen && KeyFieldRef()->AsString() == FKeyValue;
        }
        if (selected) {
            c->Brush().SetColor(clHighlight);
            c->Font().SetColor(clHighlightText);
        }
        c->FillRect(r);
        Integer margin = 0;
        TGraphic *image = GetRowImage(isEmpty, margin);
        TRect textRect = r;
        // The margin is kept even when there is no image, so the texts of all rows with the same
        // margin line up.
        if (margin > 0) {
            DrawRowImage(c, image, Rect(r.Left, r.Top, r.Left + margin, r.Bottom));
            textRect.Left += margin;
        }
        DrawRowText(c, textRect, selected, isEmpty);
        // With no key and no empty row, the first row gets the focus frame without the highlight.
        const bool focusRow = selected || (nothingChosen && !emptyRow && row == 0);
        if (focusRow && showFocus)
            c->DrawFocusRect(r);
    }
    link->SetActiveRecord(saved);
}

void TExDBLookupList::DrawRowImage(TCanvas *Canvas, TGraphic *Image, const TRect &Cell)
{
    if (!Image || Image->Empty())
        return;
    const Integer x = Cell.Left + (Cell.Width() - Image->Width()) / 2;
    const Integer y = Cell.Top + (Cell.Height() - Image->Height()) / 2;
    // A centred image larger than its cell would spill into the text and the neighbouring rows.
    // Restoring the saved state removes the clip again.
    const Integer saved = Canvas->SaveDC();
    Canvas->IntersectClipRect(Cell);
    if (auto *bitmap = dynamic_cast<TBitmap *>(Image))
        DrawBitmapTransparent(Canvas, x, y, bitmap, bitmap->TransparentColor());
    else
        Canvas->Draw(x, y, Image);
    Canvas->RestoreDC(saved);
}

void TExDBLookupList::DrawRowText(TCanvas *Canvas, const TRect &Rect, bool, bool IsEmpty)
{
    const std::vector<TField *> &fields = ShownFields();
    // Also taken when there are no fields, so the empty row still shows its text. With ';' as the
    // delimiter, A and B are drawn as "A; B".
    if (ListStyle() == lsDelimited || fields.empty()) {
        QString text;
        if (IsEmpty) {
            text = DisplayEmpty();
        } else {
            QStringList parts;
            for (TField *field : fields)
                parts << field->DisplayText();
            text = parts.join(QString(FieldsDelimiter()) + QLatin1Char(' '));
        }
        // Measured on a fixed sample with a descender, so the text sits at the same height in each
        // row whatever it contains.
        const Integer y = Rect.Top + (Rect.Height() - Canvas->TextHeight(QStringLiteral("Xy"))) / 2;
        Canvas->TextRect(Rect, Rect.Left + 2, y, text);
        return;
    }
    const Integer m = Canvas->TextWidth(QStringLiteral("M"));
    const Integer textY = Rect.Top + (Rect.Height() - Canvas->TextHeight(QStringLiteral("Xy"))) / 2;
    // On a list coloured clBtnFace a line of that colour would be invisible.
    const TColor separator = Color() == clBtnFace ? clBtnShadow : clBtnFace;
    Integer x = Rect.Left;
    for (size_t i = 0; i < fields.size() && x < ClientWidth(); ++i) {
        TField *field = fields[i];
        const bool last = i + 1 == fields.size();
        // A column is its display width in characters of the size of M, plus 4 pixels: 10
        // characters of 8 pixels make 84. The last column takes what is left.
        const Integer width = last ? ClientWidth() - x : field->DisplayWidth() * m + 4;
        const QString text = IsEmpty ? (i == 0 ? DisplayEmpty() : QString()) : field->DisplayText();
        const Integer textWidth = Canvas->TextWidth(text);
        Integer textX = x + 2;
        if (field->Alignment() == taRightJustify)
            textX = x + width - textWidth - 3;
        else if (field->Alignment() == taCenter)
            textX = x + (width - textWidth) / 2;
        // The parameter named Rect hides the function, hence the global qualifier.
        Canvas->TextRect(::Rect(x, Rect.Top, x + width, Rect.Bottom), textX, textY, text);
        x += width;
        if (!last) {
            Canvas->Pen().SetColor(separator);
            Canvas->MoveTo(x, Rect.Top);
            Canvas->LineTo(x, Rect.Bottom);
            ++x;
        }
    }
}
