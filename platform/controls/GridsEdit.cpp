// Editing a grid's cells in place: the edit laid over the current cell, what opens and closes it, and where its
// text goes.
#include "platform/controls/Grids.h"

// ---- TInplaceEdit ----

TInplaceEdit::TInplaceEdit(TCustomGrid *AGrid) : TCustomEdit(AGrid), FGrid(AGrid)
{
    // The editor starts borderless, out of the tab order and hidden; ShowEditor sizes it to the
    // cell and makes it visible.
    FBorderStyle = bsNone;
    FTabStop = false;
    FVisible = false;
    FParentFont = true;
}

void TInplaceEdit::Dispatch(TMessage &Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        // Enter and Escape end the edit instead of pressing the form's buttons.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
        // Tab is claimed only when the grid itself moves by Tab; KeyDown tests the same option, so
        // the two must agree.
        if (FGrid->Options().Contains(goTabs))
            Message.Result |= DLGC_WANTTAB;
        return;
    }
    TCustomEdit::Dispatch(Message);
}

void TInplaceEdit::KeyDown(Word &Key, TShiftState Shift)
{
    // The base runs first: if it leaves Key at 0, the switch takes its default branch and the grid
    // never sees the key.
    TCustomEdit::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(ssCtrl);
    bool toGrid = false;
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        toGrid = true;
        break;
    case VK_HOME:
    case VK_END:
        // Home and End alone move the caret within the text; only with Ctrl do they move the
        // grid's current cell.
        toGrid = ctrl;
        break;
    case VK_TAB:
        toGrid = FGrid->Options().Contains(goTabs) && !Shift.Contains(ssAlt);
        break;
    default:
        break;
    }
    if (!toGrid)
        return;
    // The grid moves its current cell, which writes this text back and hides the editor first.
    FGrid->KeyDown(Key, Shift);
    // The grid has used the key, so it must not act on the edit's text as well.
    Key = 0;
}

void TInplaceEdit::KeyPress(QChar &Key)
{
    TCustomEdit::KeyPress(Key);
    if (Key == QChar(u'\r')) {
        Key = QChar();
        FGrid->HideEditor();
    } else if (Key == QChar(0x1B)) {
        Key = QChar();
        FGrid->CancelEdit();
    }
}

void TInplaceEdit::DoExit()
{
    TCustomEdit::DoExit();
    // HideEditor moves the focus to the grid while the edit is still visible, which leads back
    // here; the flag stops a second hide.
    if (FGrid->FHidingEditor)
        return;
    // An always shown editor only stores its text on losing the focus and stays visible.
    if (FGrid->Options().Contains(goAlwaysShowEditor))
        FGrid->UpdateText();
    else
        FGrid->HideEditor();
}

// ---- the grid's side ----

bool TCustomGrid::CanEditShow() const
{
    // The current cell must lie behind the fixed cells and inside the grid: with 1 fixed column
    // and 5 columns, X may be 1 to 4.
    return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FCurrent.X >= FFixedCols &&
           FCurrent.Y >= FFixedRows && FCurrent.X < FColCount && FCurrent.Y < FRowCount;
}

QString TCustomGrid::GetEditText(Integer, Integer)
{
    return QString();
}

void TCustomGrid::SetEditText(Integer, Integer, const QString &) {}

void TCustomGrid::SetEditorMode(bool Value)
{
    if (Value)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::PlaceEditor()
{
    const TRect r = CellRect(FCurrent.X, FCurrent.Y);
    // A cell without visible area cannot carry the editor; hiding it also stores the text typed so
    // far.
    if (r.Width() <= 0 || r.Height() <= 0) {
        HideEditor();
        return;
    }
    FInplaceEdit->SetBoundsRect(r);
}

void TCustomGrid::ShowEditor()
{
    if (!CanEditShow())
        return;
    if (FInplaceEdit == nullptr) {
        FInplaceEdit = new TInplaceEdit(this);
        FInplaceEdit->SetParent(this);
    }
    // A call while the editor is already visible only places it again; reloading the text would
    // lose what the user has typed.
    const bool wasShown = EditorMode();
    if (!wasShown) {
        // This start text is what UpdateText compares with and what CancelEdit puts back.
        FEditStartText = GetEditText(FCurrent.X, FCurrent.Y);
        FInplaceEdit->SetText(FEditStartText);
    }
    PlaceEditor();
    // The calls above can run the program's own handlers, which may change the options or the
    // current cell, so the conditions are tested again.
    if (FInplaceEdit == nullptr || !CanEditShow())
        return;
    FInplaceEdit->SetVisible(true);
    // The editor takes the focus only if the grid had it or is the active control, so showing it
    // does not pull the focus from elsewhere.
    if (Focused() || IsActiveControl()) {
        FInplaceEdit->SetFocus();
        if (!wasShown)
            FInplaceEdit->SelectAll();
    }
}

void TCustomGrid::ShowEditorChar(QChar Ch)
{
    ShowEditor();
    if (!EditorMode())
        return;
    // The typed character replaces the whole text: on a cell with "abc", typing x shows "x" with
    // the caret behind it, while FEditStartText keeps "abc" for Escape.
    FInplaceEdit->SetText(QString(Ch));
    FInplaceEdit->SetSelStart(1);
    FInplaceEdit->SetModified(true);
}

void TCustomGrid::UpdateText()
{
    if (FInplaceEdit == nullptr)
        return;
    const QString text = FInplaceEdit->Text();
    // Unchanged text is not stored, so merely opening and closing the editor calls no SetEditText.
    if (text == FEditStartText)
        return;
    // The start text moves on before SetEditText runs, so a nested call finds no difference and
    // does not store the text twice.
    FEditStartText = text;
    SetEditText(FCurrent.X, FCurrent.Y, text);
}

void TCustomGrid::HideEditor()
{
    if (!EditorMode() || FHidingEditor)
        return;
    FHidingEditor = true;
    try {
        // Storing comes before hiding: if SetEditText throws, the editor stays visible with its
        // text, and the cleared flag lets a later call hide it.
        UpdateText();
    } catch (...) {
        FHidingEditor = false;
        throw;
    }
    const bool hadFocus = FInplaceEdit->Focused();
    if (hadFocus)
        SetFocus();
    FInplaceEdit->SetVisible(false);
    FHidingEditor = false;
    InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::CancelEdit()
{
    if (!EditorMode())
        return;
    // With the start text back in place, UpdateText finds no change and HideEditor closes without
    // storing.
    FInplaceEdit->SetText(FEditStartText);
    HideEditor();
}

void TCustomGrid::KeyPress(QChar &Key)
{
    TCustomControl::KeyPress(Key);
    if (!FOptions.Contains(goEditing) || Key.isNull())
        return;
    if (Key == QChar(u'\r')) {
        // An always shown editor is not toggled by Enter, but the key is still consumed.
        if (!FOptions.Contains(goAlwaysShowEditor)) {
            if (EditorMode())
                HideEditor();
            else
                ShowEditor();
        }
        Key = QChar();
    } else if (Key.unicode() >= 0x20 && Key != QChar(0x7F)) {
        ShowEditorChar(Key);
        Key = QChar();
    }
}

// ---- TDrawGrid, TStringGrid ----

QString TDrawGrid::GetEditText(Integer ACol, Integer ARow)
{
    QString value;
    // The handler fills value by reference; without one the editor opens empty.
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TDrawGrid::SetEditText(Integer ACol, Integer ARow, const QString &Value)
{
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

QString TStringGrid::GetEditText(Integer ACol, Integer ARow)
{
    QString value = Cells(ACol, ARow);
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TStringGrid::SetEditText(Integer ACol, Integer ARow, const QString &Value)
{
    // The cell is written before the event, so a handler that reads Cells finds the new text.
    SetCells(ACol, ARow, Value);
    TDrawGrid::SetEditText(ACol, ARow, Value);
}
