// The report's page: paper, orientation, margins and columns.
#pragma once

#include "platform/printers/Printers.h"
#include "report/RepPrntr.h"
#include "report/RepUnitBase.h"

#include <vector>

// Holds the paper, orientation, margins and column settings of a report's page. The named size
// accessors are thin wrappers that all go through Value and SetValue with an index, and the
// private Field maps that index to the member storing the size. The page keeps a plain pointer to
// its report, which may be null.
class TCustomReport;

// The report's page. The seven sizes are addressed by index: 0 bottom margin, 1 length, 2 top margin, 3 width,
// 4 left margin, 5 right margin, 6 column space.
class TRepPage : public TRepUnitBase
{
public:
    enum TValueIndex {
        // The numbers follow from the order of these names, so inserting or swapping one changes
        // the index of those after it.
        BottomMarginIndex,
        LengthIndex,
        TopMarginIndex,
        WidthIndex,
        LeftMarginIndex,
        RightMarginIndex,
        ColumnSpaceIndex
    };

    explicit TRepPage(TCustomReport *ParentReport = nullptr);

    Extended Value(TValueIndex Index) const;
    void SetValue(TValueIndex Index, Extended Value);

    // Each pair below only fixes the index, so a rule added to Value or SetValue applies to every
    // named size.
    Extended BottomMargin() const { return Value(BottomMarginIndex); }
    void SetBottomMargin(Extended V) { SetValue(BottomMarginIndex, V); }
    Extended Length() const { return Value(LengthIndex); }
    void SetLength(Extended V) { SetValue(LengthIndex, V); }
    Extended TopMargin() const { return Value(TopMarginIndex); }
    void SetTopMargin(Extended V) { SetValue(TopMarginIndex, V); }
    Extended Width() const { return Value(WidthIndex); }
    void SetWidth(Extended V) { SetValue(WidthIndex, V); }
    Extended LeftMargin() const { return Value(LeftMarginIndex); }
    void SetLeftMargin(Extended V) { SetValue(LeftMarginIndex, V); }
    Extended RightMargin() const { return Value(RightMarginIndex); }
    void SetRightMargin(Extended V) { SetValue(RightMarginIndex, V); }
    Extended ColumnSpace() const { return Value(ColumnSpaceIndex); }
    void SetColumnSpace(Extended V) { SetValue(ColumnSpaceIndex, V); }

    Integer Columns() const { return FColumns; }
    // Values below 1 are ignored.
    void SetColumns(Integer Value);
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value);
    TRepPaperSize PaperSize() const { return FPaperSize; }
    void SetPaperSize(TRepPaperSize Value);
    bool Ruler() const { return FRuler; }
    void SetRuler(bool Value);
    TCustomReport *ParentReport() const { return FParentReport; }
    // Only stores the pointer; it neither lays out nor repaints the old or the new report.
    void SetParentReport(TCustomReport *Value) { FParentReport = Value; }

    void SetUnits(TRepUnit Value) override;
    void UpdateOwnerBounds() override;
    std::vector<Extended> ReadValues() const override;
    void WriteValues(const std::vector<Extended> &Values) override;

private:
    static bool Horizontal(TValueIndex Index);
    // Returns a reference to the member itself, so an assignment through it bypasses SetValue.
    Extended &Field(TValueIndex Index);
    // The cast lets const callers share the one index mapping; returning by value keeps them from
    // changing the page.
    Extended Field(TValueIndex Index) const { return const_cast<TRepPage *>(this)->Field(Index); }
    void LayoutReport();
    void InvalidateReport();

    Extended FBottomMargin = 0;
    Extended FColumnSpace = 0;
    Integer FColumns = 1;
    Extended FLeftMargin = 0;
    Extended FLength = 0;
    TPrinterOrientation FOrientation = poPortrait;
    // This initializer does not set the sizes: length and width start at 0 and are stored
    // separately from the paper name.
    TRepPaperSize FPaperSize = TRepPaperSize::A4;
    Extended FRightMargin = 0;
    bool FRuler = true;
    Extended FTopMargin = 0;
    Extended FWidth = 0;
    // The only field without an initializer, so each constructor has to set it.
    TCustomReport *FParentReport;
};
