// The data grid: the records of a data set as rows of a cell grid, one column per field. The grid's rows are the
// data link's window of records, so a large data set is never read whole; the vertical scroll bar shows where
// that window stands in the data set, and moving the current row moves the data set (and the other way round).
#pragma once

#include "platform/controls/Grids.h"
#include "platform/db/DataSource.h"

#include <memory>
#include <vector>

class TDBGrid;
class TColumn;

enum TDBGridOption {
    dgTitles,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
};
using TDBGridOptions = TEnumSet<TDBGridOption>;

class TColumnTitle
{
public:
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

private:
    friend class TColumn;
    explicit TColumnTitle(TColumn *Column) : FColumn(Column) {}
    TColumn *FColumn;
    QString FCaption;
    TAlignment FAlignment = taLeftJustify;
};

// One column of the grid: the field it shows (by name), its title, width and the alignment of its cells.
class TColumn
{
public:
    explicit TColumn(TDBGrid *Grid);
    const QString &FieldName() const { return FFieldName; }
    void SetFieldName(const QString &Value);
    // The field of that name in the grid's data set while it is open, else null.
    TField *Field() const;
    TColumnTitle &Title() { return FTitle; }
    const TColumnTitle &Title() const { return FTitle; }
    // 0 takes the field's display width.
    Integer Width() const;
    void SetWidth(Integer Value);
    // The field's alignment until one is set here.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);

private:
    friend class TColumnTitle;
    friend class TDBGrid;
    void Changed();
    TDBGrid *FGrid;
    QString FFieldName;
    TColumnTitle FTitle;
    Integer FWidth = 0;
    TAlignment FAlignment = taLeftJustify;
    bool FAlignmentSet = false;
};

class TDBGridColumns
{
public:
    explicit TDBGridColumns(TDBGrid *Grid) : FGrid(Grid) {}
    TColumn *Add();
    void Clear();
    Integer Count() const { return Integer(FItems.size()); }
    TColumn *Items(Integer Index) const { return FItems.at(size_t(Index)).get(); }
    TColumn *operator[](Integer Index) const { return Items(Index); }

private:
    TDBGrid *FGrid;
    std::vector<std::unique_ptr<TColumn>> FItems;
};

class TGridDataLink : public TDataLink
{
public:
    explicit TGridDataLink(TDBGrid *Grid) : FGrid(Grid) {}

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int Distance) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField *Field) override;

private:
    TDBGrid *FGrid;
};

class TDBGrid : public TCustomGrid, public IDataAwareControl
{
public:
    explicit TDBGrid(TComponent *AOwner);
    ~TDBGrid() override;

    TDataSource *DataSource() const override { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource *Value);
    TGridDataLink *DataLink() { return &FDataLink; }
    TDBGridColumns &Columns() { return FColumns; }
    TDBGridOptions Options() const { return FDBOptions; }
    void SetOptions(TDBGridOptions Value);
    TFont *TitleFont() { return &FTitleFont; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // The column shown as current (0-based).
    Integer SelectedIndex() const { return Col(); }
    void SetSelectedIndex(Integer Value);
    // The field of the current column, or null.
    TField *SelectedField() const;

    // The text a cell of the given data row (0 = first slot of the link's window) and column shows.
    QString CellText(Integer DataRow, Integer Column);

protected:
    void Dispatch(TMessage &Message) override;
    void CreateParams(TCreateParams &Params) override;
    void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
    bool SelectCell(Integer ACol, Integer ARow) override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void DoExit() override;
    void ColWidthsChanged() override;

private:
    friend class TGridDataLink;
    friend class TColumn;
    friend class TDBGridColumns;

    Integer TitleOffset() const { return FDBOptions.Contains(dgTitles) ? 1 : 0; }
    // Rows that fit the client area below the titles, at least one.
    Integer FittingRows() const;
    void LayoutChanged();
    void UpdateRowHeights();
    // Rows, current row and scroll bar after the data set moved or changed.
    void SyncToDataSet();
    void UpdateDataScrollBar();
    void Scroll(Integer Distance);
    // The columns shown: the ones set up, or one per visible field while none is.
    Integer ShownColumnCount() const;
    TColumn *ShownColumn(Integer Index) const;

    TGridDataLink FDataLink{this};
    TDBGridColumns FColumns{this};
    TDBGridColumns FFieldColumns{this};
    TDBGridOptions FDBOptions;
    TFont FTitleFont;
    bool FReadOnly = false;
    bool FSyncing = false;
    bool FLayingOut = false;
};

inline const QString SDeleteRecordQuestion = QStringLiteral("Datensatz löschen?");
