// The data grid over the cell grid base and a data link whose window of records is the grid's rows.
#include "platform/dbctrls/DBGrids.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/FontEngine.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>

namespace {

// Scroll bar positions are 16-bit in the messages: a long data set is mapped onto this many steps.
constexpr Integer kMaxScrollSteps = 32767;

} // namespace

// ---- Columns ----

void TColumnTitle::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    FColumn->Changed();
}

void TColumnTitle::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    FColumn->Changed();
}

TColumn::TColumn(TDBGrid *Grid) : FGrid(Grid), FTitle(this) {}

void TColumn::SetFieldName(const QString &Value)
{
    if (FFieldName == Value)
        return;
    FFieldName = Value;
    Changed();
}

// The field is looked up by name on each call and not kept, so a column never holds a pointer from
// an earlier opening of the data set. Callers must expect null: closed data set, empty name or no
// field of that name.
TField *TColumn::Field() const
{
    TDataSet *dataSet = FGrid->FDataLink.DataSet();
    if (!dataSet || !dataSet->Active() || FFieldName.isEmpty())
        return nullptr;
    return dataSet->FindField(FFieldName);
}

// A width above 0 was set or dragged and wins. Otherwise it follows the field: a display width of
// 10 with a "0" of 7 pixels gives 10 * 7 + 4 = 74. Without a field it is 64.
Integer TColumn::Width() const
{
    if (FWidth > 0)
        return FWidth;
    if (TField *field = Field())
        return field->DisplayWidth() * FGrid->Canvas()->TextWidth(QStringLiteral("0")) + 4;
    return 64;
}

void TColumn::SetWidth(Integer Value)
{
    if (FWidth == Value)
        return;
    FWidth = Value;
    Changed();
}

TAlignment TColumn::Alignment() const
{
    if (FAlignmentSet)
        return FAlignment;
    if (TField *field = Field())
        return field->Alignment();
    return taLeftJustify;
}

void TColumn::SetAlignment(TAlignment Value)
{
    // Marked even when the value equals the stored one, so that a column told to use that
    // alignment stops following its field in Alignment().
    FAlignmentSet = true;
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Changed();
}

void TColumn::Changed()
{
    FGrid->LayoutChanged();
}

TColumn *TDBGridColumns::Add()
{
    FItems.push_back(std::make_unique<TColumn>(FGrid));
    TColumn *column = FItems.back().get();
    FGrid->LayoutChanged();
    return column;
}

void TDBGridColumns::Clear()
{
    // When these are the grid's own columns, the layout that follows finds none and falls back to
    // one column for each visible field.
    FItems.clear();
    FGrid->LayoutChanged();
}

// ---- Data link ----

void TGridDataLink::ActiveChanged()
{
    FGrid->LayoutChanged();
}

void TGridDataLink::DataSetChanged()
{
    // SyncToDataSet returns at once when it is already running; the separate Invalidate still gets
    // changed values repainted then.
    FGrid->SyncToDataSet();
    FGrid->Invalidate();
}

void TGridDataLink::DataSetScrolled(int)
{
    FGrid->SyncToDataSet();
}

void TGridDataLink::EditingChanged()
{
    // The grid's current row is kept on the link's active record, so repainting this one row is
    // enough here and in RecordChanged.
    FGrid->InvalidateRow(FGrid->Row());
}

void TGridDataLink::LayoutChanged()
{
    FGrid->LayoutChanged();
}

void TGridDataLink::RecordChanged(TField *)
{
    FGrid->InvalidateRow(FGrid->Row());
}

// ---- Grid ----

TDBGrid::TDBGrid(TComponent *AOwner) : TCustomGrid(AOwner)
{
    // The base scrolls the columns; the vertical bar belongs to the data set.
    TCustomGrid::SetScrollBars(ssHorizontal);
    SetFixedCols(0);
    FTitleFont.OnChange = [this](TObject *) { LayoutChanged(); };
    // Goes through the setter, so the base grid's options are derived from these and the first
    // layout runs.
    SetOptions({dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit});
}

TDBGrid::~TDBGrid()
{
    // No layout work for a grid that is going.
    FLayingOut = true;
    // Detaching can still call the link's reactions, which use the grid, so it happens here while
    // the members exist.
    FDataLink.SetDataSource(nullptr);
}

void TDBGrid::SetDataSource(TDataSource *Value)
{
    FDataLink.SetDataSource(Value);
    LayoutChanged();
}

void TDBGrid::SetOptions(TDBGridOptions Value)
{
    FDBOptions = Value;
    // The base grid gets only the options it can act on. The others, such as dgConfirmDelete and
    // dgCancelOnExit, stay in FDBOptions and are read where they matter.
    TGridOptions options{goFixedVertLine, goFixedHorzLine};
    if (Value.Contains(dgColLines))
        options.Include(goVertLine);
    if (Value.Contains(dgRowLines))
        options.Include(goHorzLine);
    if (Value.Contains(dgColumnResize))
        options.Include(goColSizing);
    if (Value.Contains(dgTabs))
        options.Include(goTabs);
    if (Value.Contains(dgRowSelect))
        options.Include(goRowSelect);
    TCustomGrid::SetOptions(options);
    LayoutChanged();
}

void TDBGrid::SetSelectedIndex(Integer Value)
{
    if (Value >= 0 && Value < ColCount())
        SetCol(Value);
}

TField *TDBGrid::SelectedField() const
{
    const Integer index = Col();
    // The grid keeps one column even when there is none to show, so Col() can be 0 with no column
    // behind it.
    return index < ShownColumnCount() ? ShownColumn(index)->Field() : nullptr;
}

Integer TDBGrid::ShownColumnCount() const
{
    // Columns defined on the grid take precedence over those made from the fields. ShownColumn
    // must choose by the same test, or an index would be checked against one list and used on the
    // other.
    return FColumns.Count() > 0 ? FColumns.Count() : FFieldColumns.Count();
}

TColumn *TDBGrid::ShownColumn(Integer Index) const
{
    return FColumns.Count() > 0 ? FColumns.Items(Index) : FFieldColumns.Items(Index);
}

QString TDBGrid::CellText(Integer DataRow, Integer Column)
{
    if (!FDataLink.Active() || DataRow < 0 || DataRow >= FDataLink.RecordCount() || Column < 0 ||
        Column >= ShownColumnCount())
        return QString();
    TField *field = ShownColumn(Column)->Field();
    if (!field)
        return QString();
    // A field reads the record the link has active, so the link is pointed at the wanted row for
    // the read and put back afterwards, also on an exception. Left elsewhere, the current row and
    // the next edit would refer to the wrong record.
    const int old = FDataLink.ActiveRecord();
    FDataLink.SetActiveRecord(DataRow);
    QString text;
    try {
        text = field->DisplayText();
    } catch (...) {
        FDataLink.SetActiveRecord(old);
        throw;
    }
    FDataLink.SetActiveRecord(old);
    return text;
}

Integer TDBGrid::FittingRows() const
{
    // The grid's own layout of its rows, and of rows of the default height after them, as many as the client could
    // hold: the rows keep the room of their lines also where these are not drawn.
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const Integer titles = TitleOffset();
    // Counts rows that could fit, not rows that exist, since the link's window is sized from the
    // result. The cell count is only an upper bound of one row per pixel: a client height of 200
    // with one title row gives 202 cells.
    const TGridAxisDrawInfo rows =
        CalcGridAxis({.CellCount = titles + std::max<Integer>(0, ClientHeight()) + 1,
                      .FixedCount = titles,
                      .FirstCell = titles,
                      .LineWidth = info.Vert.EffectiveLineWidth,
                      .ClientExtent = ClientHeight(),
                      .Extent = [this](Integer i) { return i < RowCount() ? RowHeights(i) : DefaultRowHeight(); }});
    // At least one, so that the link keeps a record in its window even when the client is too low
    // for a whole row.
    return std::max<Integer>(1, rows.VisibleCount());
}

void TDBGrid::UpdateRowHeights()
{
    const Integer rowHeight = FontTextExtent(FFont.Data(), QStringLiteral("Wg")).cy + 3;
    if (rowHeight != DefaultRowHeight())
        SetDefaultRowHeight(rowHeight);
    // Row 0 comes after the default height, because without titles it must take the height just
    // set.
    if (TitleOffset() > 0) {
        const Integer titleHeight = FontTextExtent(FTitleFont.Data(), QStringLiteral("Wg")).cy + 4;
        if (RowHeights(0) != titleHeight)
            SetRowHeights(0, titleHeight);
    } else if (RowHeights(0) != DefaultRowHeight()) {
        // Titles switched off: their row is a record's row again.
        SetRowHeights(0, DefaultRowHeight());
    }
}

// Rebuilds the grid from columns and data link: choice of columns, counts, widths, row heights,
// and from these the number of records the link buffers. FLayingOut stops the calls that these
// steps cause from starting another layout.
void TDBGrid::LayoutChanged()
{
    if (FLayingOut || ComponentState().Contains(csDestroying))
        return;
    FLayingOut = true;
    try {
        // Without columns of its own the grid shows every visible field.
        if (FColumns.Count() == 0) {
            std::vector<TField *> fields;
            if (TDataSet *dataSet = FDataLink.DataSet(); dataSet && FDataLink.Active())
                for (Integer i = 0; i < dataSet->FieldCount(); ++i)
                    if (TField *field = dataSet->Fields()[i]; field->Visible())
                        fields.push_back(field);
            // The field columns are kept while names and order are unchanged, so widths the user
            // gave them survive a new layout. A different list replaces them all.
            bool same = Integer(fields.size()) == FFieldColumns.Count();
            for (size_t i = 0; same && i < fields.size(); ++i)
                same = FFieldColumns.Items(Integer(i))->FieldName() == fields[i]->FieldName();
            if (!same) {
                // Clear, Add and SetFieldName each ask for a layout again; FLayingOut makes those
                // calls return at once.
                FFieldColumns.Clear();
                for (TField *field : fields)
                    FFieldColumns.Add()->SetFieldName(field->FieldName());
            }
        }
        const Integer titles = TitleOffset();
        // A row below the titles must exist before they are fixed: with one title row and a row
        // count of 1, the count becomes 2 first.
        if (RowCount() <= titles)
            SetRowCount(titles + 1);
        SetFixedRows(titles);
        SetColCount(std::max<Integer>(1, ShownColumnCount()));
        // FLayingOut also keeps ColWidthsChanged from storing these computed widths as the
        // columns' own, which would stop them from following their fields.
        for (Integer i = 0; i < ShownColumnCount(); ++i)
            SetColWidths(i, ShownColumn(i)->Width());
        UpdateRowHeights();
        // Needs the row heights set just before, because FittingRows measures with them.
        FDataLink.SetBufferCount(FittingRows());
    } catch (...) {
        FLayingOut = false;
        throw;
    }
    FLayingOut = false;
    SyncToDataSet();
    Invalidate();
}

// Brings row count and current row in line with the link's window: with one title row, 5 buffered
// records and active record 2, the grid has 6 rows and stands on row 3. An empty or closed data
// set keeps one blank row.
void TDBGrid::SyncToDataSet()
{
    if (FSyncing || ComponentState().Contains(csDestroying))
        return;
    FSyncing = true;
    try {
        const Integer records = FDataLink.Active() ? FDataLink.RecordCount() : 0;
        const Integer titles = TitleOffset();
        if (RowCount() != titles + std::max<Integer>(1, records))
            SetRowCount(titles + std::max<Integer>(1, records));
        const Integer row = titles + (records > 0 ? FDataLink.ActiveRecord() : 0);
        // FSyncing makes SelectCell accept this move; otherwise it would move the data set a
        // second time.
        if (row != Row())
            MoveColRow(Col(), row, true, false);
    } catch (...) {
        // Must be cleared on failure too, or no later call would get past the guard at the top.
        FSyncing = false;
        throw;
    }
    FSyncing = false;
    Invalidate();
    UpdateDataScrollBar();
}

void TDBGrid::UpdateDataScrollBar()
{
    if (!FHandle)
        return;
    TDataSet *dataSet = FDataLink.DataSet();
    if (!FDataLink.Active() || !dataSet) {
        SetScrollRange(this, SB_VERT, 0, 0);
        return;
    }
    // The bar stays while the data set is open, so that the columns do not jump when a month is empty.
    const Integer count = dataSet->RecordCount();
    // At least one step, so a count of 0 or 1 still gives the range 0 to 1 and the bar stays
    // visible.
    const Integer steps = std::clamp<Integer>(count - 1, 1, kMaxScrollSteps);
    SetScrollRange(this, SB_VERT, 0, steps);
    // While a record is being inserted the thumb stays where it was.
    if (dataSet->State() == dsInsert)
        return;
    const Integer recNo = dataSet->RecNo();
    // Maps record 1 to 0 and the last record to steps. With 65535 records there are 32767 steps,
    // and record 20001 lands on 20000 * 32767 / 65534 = 10000.
    SetScrollPos(this, SB_VERT, count > 1 && recNo > 0 ? MulDiv(recNo - 1, steps, count - 1) : 0);
}

void TDBGrid::Scroll(Integer Distance)
{
    if (FDataLink.Active())
        FDataLink.MoveBy(Distance);
}

bool TDBGrid::SelectCell(Integer ACol, Integer ARow)
{
    if (FSyncing || ARow == Row())
        return true;
    // Title rows give a negative slot, and the blank row of an empty data set lies beyond the
    // record count; neither can be selected.
    const Integer slot = ARow - TitleOffset();
    if (!FDataLink.Active() || slot < 0 || slot >= FDataLink.RecordCount())
        return false;
    // Moving the data set brings the current row along (SyncToDataSet); the column follows only when the data
    // set really got there.
    FDataLink.MoveBy(ARow - Row());
    (void)ACol;
    return Row() == ARow;
}

void TDBGrid::KeyDown(Word &Key, TShiftState Shift)
{
    // Calls TWinControl directly, so the base grid's own key handling is passed over and rows move
    // only through the data set. A key of 0 means a handler has already used it.
    TWinControl::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    TDataSet *dataSet = FDataLink.Active() ? FDataLink.DataSet() : nullptr;
    const bool rowSelect = FDBOptions.Contains(dgRowSelect);
    const bool ctrl = Shift.Contains(ssCtrl);
    const Integer lastCol = ColCount() - 1;
    switch (Key) {
    case VK_UP:
        Scroll(-1);
        break;
    case VK_DOWN:
        Scroll(1);
        break;
    case VK_PRIOR:
        Scroll(-FittingRows());
        break;
    case VK_NEXT:
        Scroll(FittingRows());
        break;
    case VK_HOME:
        if ((ctrl || rowSelect) && dataSet)
            dataSet->First();
        else if (!rowSelect)
            SetCol(0);
        break;
    case VK_END:
        if ((ctrl || rowSelect) && dataSet)
            dataSet->Last();
        else if (!rowSelect)
            SetCol(lastCol);
        break;
    case VK_LEFT:
        // With whole rows selected there is no column to move, so the arrows scroll the columns
        // sideways.
        if (rowSelect)
            SetLeftCol(std::max<Integer>(0, LeftCol() - 1));
        else if (Col() > 0)
            SetCol(Col() - 1);
        break;
    case VK_RIGHT:
        if (rowSelect) {
            // Stops once the last column is in view: with 10 columns and 4 visible, a left column
            // of 5 still scrolls (9 <= 9), one of 6 does not.
            if (VisibleColCount() + LeftCol() <= lastCol)
                SetLeftCol(LeftCol() + 1);
        } else if (Col() < lastCol) {
            SetCol(Col() + 1);
        }
        break;
    case VK_TAB: {
        if (!FDBOptions.Contains(dgTabs) || Shift.Contains(ssAlt))
            return;
        // Tab walks the columns and wraps to the next record; past the last cell the focus goes on.
        const bool back = Shift.Contains(ssShift);
        // Bof and Eof may become true only after a move past the end, so the record number is
        // tested as well. On record 5 of 5 Tab then leaves the grid at once.
        if (!back && Col() < lastCol) {
            SetCol(Col() + 1);
        } else if (back && Col() > 0) {
            SetCol(Col() - 1);
        } else if (dataSet && (back ? !dataSet->Bof() && dataSet->RecNo() > 1
                                    : !dataSet->Eof() && dataSet->RecNo() < dataSet->RecordCount())) {
            Scroll(back ? -1 : 1);
            SetCol(back ? lastCol : 0);
        } else if (TCustomForm *form = GetParentForm(this)) {
            form->SelectNext(this, !back, true);
        }
        break;
    }
    case VK_DELETE:
        if (!ctrl)
            return;
        // The question comes last, so it is asked only when the record can really be deleted.
        if (dataSet && !FReadOnly && dataSet->CanModify() && !dataSet->IsEmpty() &&
            (!FDBOptions.Contains(dgConfirmDelete) ||
             MessageDlg(SDeleteRecordQuestion, mtConfirmation, mbOKCancel, 0) == mrOk))
            dataSet->Delete();
        break;
    default:
        return;
    }
    Key = 0;
}

void TDBGrid::DoExit()
{
    // A new record left untouched is dropped when the grid loses the focus.
    if (FDBOptions.Contains(dgCancelOnExit)) {
        TDataSet *dataSet = FDataLink.DataSet();
        // A new record with changes is left in its insert state.
        if (FDataLink.Active() && dataSet && dataSet->State() == dsInsert && !dataSet->Modified())
            dataSet->Cancel();
    }
    TCustomGrid::DoExit();
}

void TDBGrid::ColWidthsChanged()
{
    // A column sized by the user keeps its new width.
    if (!FLayingOut)
        for (Integer i = 0; i < ShownColumnCount() && i < ColCount(); ++i)
            ShownColumn(i)->FWidth = ColWidths(i);
    TCustomGrid::ColWidthsChanged();
}

void TDBGrid::CreateParams(TCreateParams &Params)
{
    TCustomGrid::CreateParams(Params);
    // The base was given only a horizontal bar, so the window style for the vertical one is added
    // here.
    Params.Style |= WS_VSCROLL;
}

void TDBGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState)
{
    TCanvas *c = Canvas();
    TColumn *column = ACol < ShownColumnCount() ? ShownColumn(ACol) : nullptr;
    if (ARow < TitleOffset()) {
        if (!column)
            return;
        c->SetFont(FTitleFont);
        QString caption = column->Title().Caption();
        if (caption.isEmpty())
            if (TField *field = column->Field())
                caption = field->DisplayLabel();
        WriteCellText(ARect, 2, 2, caption, column->Title().Alignment());
        return;
    }
    // The selected row shows only while the grid has the focus, unless it is always to be shown.
    if (AState.Contains(gdSelected) && !FDBOptions.Contains(dgAlwaysShowSelection) && !Focused()) {
        // Paints over the selection background with the normal colour and font before the text is
        // written.
        c->Brush().SetColor(FColor);
        c->SetFont(FFont);
        c->FillRect(ARect);
    }
    if (column)
        WriteCellText(ARect, 2, 2, CellText(ARow - TitleOffset(), ACol), column->Alignment());
}

void TDBGrid::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Asks for the arrow keys, and for Tab when dgTabs is set, which dialog navigation would
        // otherwise take before KeyDown sees them.
        Message.Result = DLGC_WANTARROWS;
        if (FDBOptions.Contains(dgTabs))
            Message.Result |= DLGC_WANTTAB;
        return;
    case WM_VSCROLL: {
        TDataSet *dataSet = FDataLink.Active() ? FDataLink.DataSet() : nullptr;
        if (!dataSet)
            return;
        const Integer pos = HIWORD(Message.WParam);
        switch (LOWORD(Message.WParam)) {
        case SB_LINEUP:
            Scroll(-1);
            break;
        case SB_LINEDOWN:
            Scroll(1);
            break;
        case SB_PAGEUP:
            Scroll(-FittingRows());
            break;
        case SB_PAGEDOWN:
            Scroll(FittingRows());
            break;
        case SB_TOP:
            dataSet->First();
            break;
        case SB_BOTTOM:
            dataSet->Last();
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            const Integer count = dataSet->RecordCount();
            const Integer steps = std::clamp<Integer>(count - 1, 1, kMaxScrollSteps);
            // The reverse of the mapping in UpdateDataScrollBar: with 65535 records, position
            // 10000 gives 1 + 10000 * 65534 / 32767 = record 20001.
            if (count > 0)
                dataSet->SetRecNo(1 + MulDiv(std::clamp<Integer>(pos, 0, steps), count - 1, steps));
            break;
        }
        default:
            break;
        }
        UpdateDataScrollBar();
        return;
    }
    case WM_SIZE:
    case CM_SHOWINGCHANGED:
    case CM_FONTCHANGED:
        // The base handles the message first, so that the layout measures the grid's new state.
        TCustomGrid::Dispatch(Message);
        LayoutChanged();
        return;
    default:
        TCustomGrid::Dispatch(Message);
    }
}
