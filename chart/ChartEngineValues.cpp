// Value lists (ordered insertion, statistics, sorting of whole points) and the series marks with their
// stored positions.
#include "chart/ChartEngine.h"

#include "platform/rtl/ErrorTexts.h"

#include <cmath>

namespace {

// Callers go on to use the index straight after this call, so it has to leave by throwing.
[[noreturn]] void ListIndexError(Integer Index)
{
    throw EListError(SListIndexError.arg(Index));
}

} // namespace

// ---- value list ----

TChartValueList::TChartValueList(TChartSeries *Owner, const QString &Name) : FName(Name), FOwner(Owner)
{
    if (FOwner)
        FOwner->ValueLists().Add(this);
    ClearValues();
}

TChartValueList::~TChartValueList() = default;

// Copies settings only: the values, name and owner stay. The fields are written directly, so the
// owner is not told to repaint or to check its data source.
void TChartValueList::Assign(TPersistent *Source)
{
    auto *list = dynamic_cast<TChartValueList *>(Source);
    if (!list) {
        TPersistent::Assign(Source);
        return;
    }
    FOrder = list->FOrder;
    FDateTime = list->FDateTime;
    FMultiplier = list->FMultiplier;
    FValueSource = list->FValueSource;
}

void TChartValueList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        ListIndexError(Index);
}

// The multiplier is applied on reading, while storage stays unscaled: with a multiplier of 2, a
// stored 5 reads as 10.
double TChartValueList::ValueAt(Integer Index) const
{
    CheckIndex(Index);
    return FValues[size_t(Index)] * FMultiplier;
}

// Overwrites in place and never moves the value, so an ordered list may need Sort before AddValue
// can rely on its order again.
void TChartValueList::SetValueAt(Integer Index, double Value)
{
    CheckIndex(Index);
    FValues[size_t(Index)] = Value;
    FStatisticsStale = true;
    if (FOwner)
        FOwner->NotifyValue(scModify, Index);
}

void TChartValueList::ClearValues()
{
    // Swapping with an empty vector also gives up the memory, which clear() would keep.
    std::vector<double>().swap(FValues);
    FStatisticsStale = true;
}

// Returns the index where the value landed, which in an ordered list need not be the end.
Integer TChartValueList::AddValue(double Value)
{
    FStatisticsStale = true;
    Integer t = Count() - 1;
    if (FOrder == loNone || t < 0) {
        FValues.push_back(Value);
        return Count() - 1;
    }
    if (FOrder == loAscending) {
        // Values arriving in order cost one comparison, and an equal value goes after those
        // already there.
        if (FValues[size_t(t)] <= Value) {
            FValues.push_back(Value);
            return Count() - 1;
        }
        // Adding 2 to 1, 3, 5 moves t from 2 down to 0, so the value goes in at index 1. A new
        // smallest value takes t to -1 and lands at 0.
        while (t >= 0 && FValues[size_t(t)] > Value)
            --t;
    } else {
        if (FValues[size_t(t)] >= Value) {
            FValues.push_back(Value);
            return Count() - 1;
        }
        while (t >= 0 && FValues[size_t(t)] < Value)
            --t;
    }
    FValues.insert(FValues.begin() + (t + 1), Value);
    return t + 1;
}

// An index equal to the count appends. FOrder is not consulted, so the caller is responsible for
// the place.
void TChartValueList::InsertValueAt(Integer Index, double Value)
{
    if (Index < 0 || Index > Count())
        ListIndexError(Index);
    FValues.insert(FValues.begin() + Index, Value);
    FStatisticsStale = true;
}

void TChartValueList::DeleteAt(Integer Index)
{
    CheckIndex(Index);
    FValues.erase(FValues.begin() + Index);
    FStatisticsStale = true;
}

// Rotates by one: 1, 2, 3 becomes 2, 3, 1, with the count unchanged.
void TChartValueList::ScrollValues()
{
    if (FValues.empty())
        return;
    const double first = FValues.front();
    FValues.erase(FValues.begin());
    FValues.push_back(first);
    FStatisticsStale = true;
}

void TChartValueList::Exchange(Integer A, Integer B)
{
    CheckIndex(A);
    CheckIndex(B);
    std::swap(FValues[size_t(A)], FValues[size_t(B)]);
    FStatisticsStale = true;
}

// Works on multiplied values: stored -2 and 3 with a multiplier of 2 give minimum -4, maximum 6,
// total 2 and absolute total 10. An empty list gives zero for all four.
void TChartValueList::RecalcStats()
{
    FMaxValue = FMinValue = FTotal = FTotalAbsolute = 0;
    if (!FValues.empty()) {
        const double first = ValueAt(0);
        FMaxValue = FMinValue = FTotal = first;
        FTotalAbsolute = std::fabs(first);
        for (Integer i = 1; i < Count(); ++i) {
            const double v = ValueAt(i);
            if (v < FMinValue)
                FMinValue = v;
            else if (v > FMaxValue)
                FMaxValue = v;
            FTotal += v;
            FTotalAbsolute += std::fabs(v);
        }
    }
    FStatisticsStale = false;
}

// Changes to values only mark the statistics stale; the first getter called afterwards recomputes
// all four together.
double TChartValueList::MaxValue()
{
    if (FStatisticsStale)
        RecalcStats();
    return FMaxValue;
}

double TChartValueList::MinValue()
{
    if (FStatisticsStale)
        RecalcStats();
    return FMinValue;
}

double TChartValueList::Total()
{
    if (FStatisticsStale)
        RecalcStats();
    return FTotal;
}

double TChartValueList::TotalAbsolute()
{
    if (FStatisticsStale)
        RecalcStats();
    return FTotalAbsolute;
}

void TChartValueList::SetTotalAbsolute(double Value)
{
    // Recomputing first clears the stale flag; otherwise the next read would overwrite the value
    // set here. It lasts until the statistics next go stale.
    if (FStatisticsStale)
        RecalcStats();
    FTotalAbsolute = Value;
}

// Compares multiplied values exactly, without tolerance, and returns the first match or -1.
Integer TChartValueList::IndexOfValue(double Value) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (ValueAt(i) == Value)
            return i;
    return -1;
}

void TChartValueList::FillWithIndices()
{
    for (Integer i = 0; i < Count(); ++i)
        SetValueAt(i, i);
}

void TChartValueList::SetDateTime(bool Value)
{
    if (FDateTime != Value) {
        FDateTime = Value;
        if (FOwner)
            FOwner->Repaint();
    }
}

void TChartValueList::SetMultiplier(double Value)
{
    if (FMultiplier == Value)
        return;
    FMultiplier = Value;
    FStatisticsStale = true;
    if (FOwner) {
        // No stored value changed, but what ValueAt returns for them did, so the owner gets a
        // refresh rather than a notice for one point.
        FOwner->NotifyValue(scRefresh, 0);
        FOwner->Repaint();
    }
}

void TChartValueList::SetValueSource(const QString &Value)
{
    if (FValueSource != Value) {
        FValueSource = Value;
        if (FOwner)
            FOwner->CheckDataSource();
    }
}

// Takes indices, not values. Descending order flips the sign, so SortRange needs only one
// direction.
Integer TChartValueList::CompareValues(Integer A, Integer B) const
{
    const double a = ValueAt(A), b = ValueAt(B);
    const Integer result = a < b ? -1 : (a > b ? 1 : 0);
    return FOrder == loDescending ? -result : result;
}

// Quicksort in place. For 3, 1, 2 ascending the pivot is index 1; swapping 0 and 1 gives 1, 3, 2,
// and the call for indices 1 to 2 then finishes with 1, 2, 3.
void TChartValueList::SortRange(Integer L, Integer R)
{
    Integer i = L, j = R;
    Integer m = (L + R) / 2;
    if (j > i) {
        do {
            while (CompareValues(i, m) < 0)
                ++i;
            while (CompareValues(m, j) < 0)
                --j;
            if (j > i) {
                // With an owner the whole point is swapped, so that the series' other lists stay
                // in step with this one.
                if (FOwner)
                    FOwner->ExchangePoints(i, j);
                else
                    Exchange(i, j);
                // The pivot is an index: it follows its value.
                if (i == m)
                    m = j;
                else if (j == m)
                    m = i;
            }
            // Stepping also when i equals j keeps the two remaining ranges apart and smaller than
            // this one, so the recursion ends.
            if (j >= i) {
                ++i;
                --j;
            }
        } while (j > i);
    }
    if (j > L)
        SortRange(L, j);
    if (i < R)
        SortRange(i, R);
}

void TChartValueList::Sort()
{
    // CompareValues would treat loNone as ascending, so unordered lists must be stopped here.
    if (FOrder != loNone && Count() > 1)
        SortRange(0, Count() - 1);
}

// ---- the lists of a series ----

TChartValueList *TChartValueLists::Get(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        ListIndexError(Index);
    return FLists[size_t(Index)];
}

// Only the pointer is dropped; the list itself is not deleted, and an unknown pointer has no
// effect.
void TChartValueLists::Remove(TChartValueList *List)
{
    std::erase(FLists, List);
}

// ---- mark positions ----

void TSeriesMarkPosition::Assign(const TSeriesMarkPosition &Source)
{
    // Custom is left out on purpose of the copy, so StorePosition can copy either way without
    // changing which side wins next time.
    ArrowStart = Source.ArrowStart;
    ArrowEnd = Source.ArrowEnd;
    TopLeft = Source.TopLeft;
    Width = Source.Width;
    Height = Source.Height;
}

TSeriesMarksPositions::~TSeriesMarksPositions() = default;

// Null means either an index out of range or a gap for which no position was stored.
TSeriesMarkPosition *TSeriesMarksPositions::Position(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

// Position works both ways: a Custom entry overwrites the caller's position, any other entry takes
// it over.
void TSeriesMarksPositions::StorePosition(Integer Index, TSeriesMarkPosition &Position)
{
    if (Index < 0)
        return;
    // Gaps are filled with null entries: storing index 4 in an empty list leaves 0 to 3 null.
    while (Count() <= Index)
        FItems.emplace_back();
    auto &entry = FItems[size_t(Index)];
    if (!entry)
        entry = std::make_unique<TSeriesMarkPosition>();
    if (entry->Custom)
        Position.Assign(*entry);
    else
        entry->Assign(Position);
}

// Later entries move down by one, so they keep matching their points when a point is removed as
// well.
void TSeriesMarksPositions::Delete(Integer Index)
{
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

void TSeriesMarksPositions::Clear()
{
    FItems.clear();
}

// ---- marks ----

TSeriesMarks::TSeriesMarks(TChartSeries *Series) : FSeries(Series)
{
    // The handler captures this object, so the pens and font must not outlive it; the members own
    // them.
    auto repaint = [this](TObject *) { Repaint(); };
    FArrow = std::make_unique<TChartArrowPen>(repaint);
    FFrame = std::make_unique<TChartPen>(repaint);
    FFont = CreateDefaultFont(repaint);
}

TSeriesMarks::~TSeriesMarks() = default;

void TSeriesMarks::Repaint()
{
    if (FSeries)
        FSeries->Repaint();
}

template <class T> void TSeriesMarks::Store(T &Field, T Value)
{
    if (Field != Value) {
        Field = Value;
        Repaint();
    }
}

void TSeriesMarks::SetArrowLength(Integer Value)
{
    Store(FArrowLength, Value);
}

void TSeriesMarks::SetBackColor(TColor Value)
{
    Store(FBackColor, Value);
}

void TSeriesMarks::SetClip(bool Value)
{
    Store(FClip, Value);
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle Value)
{
    Store(FStyle, Value);
}

void TSeriesMarks::SetTransparent(bool Value)
{
    Store(FTransparent, Value);
}

void TSeriesMarks::SetVisible(bool Value)
{
    Store(FVisible, Value);
}

// The series link and the stored positions are not copied, as they belong to the target's own
// points.
void TSeriesMarks::Assign(TPersistent *Source)
{
    auto *marks = dynamic_cast<TSeriesMarks *>(Source);
    if (!marks) {
        TPersistent::Assign(Source);
        return;
    }
    FArrow->Assign(*marks->FArrow);
    FArrowLength = marks->FArrowLength;
    FBackColor = marks->FBackColor;
    FTransparent = marks->FTransparent;
    FClip = marks->FClip;
    FFrame->Assign(*marks->FFrame);
    FFont->Assign(*marks->FFont);
    FStyle = marks->FStyle;
    FVisible = marks->FVisible;
}

void TSeriesMarks::DrawItem(Integer ValueIndex, TColor AColor, TSeriesMarkPosition &Position, const QString &Text)
{
    TCustomAxisPanel *chart = FSeries ? FSeries->ParentChart() : nullptr;
    if (!chart)
        return;
    TChartCanvas3D &canvas = chart->Canvas3D();
    const bool is3D = chart->View3D();
    // Stored before the projection and frame shift below, so the entry keeps unprojected
    // coordinates, and a Custom position takes effect before anything is drawn.
    FPositions.StorePosition(ValueIndex, Position);

    if (FArrow->Visible()) {
        canvas.AssignVisiblePen(*FArrow);
        canvas.Brush()->SetStyle(bsClear);
        const TColor pen = canvas.Pen()->Color();
        // An arrow in the colour passed in or in the chart's own would not show, so it turns white
        // on a black chart and black on others.
        if (pen == AColor || pen == chart->Color())
            canvas.Pen()->SetColor(ColorToRGB(chart->Color()) == clBlack ? clWhite : clBlack);
        if (is3D)
            canvas.Line3D(Position.ArrowStart.X, Position.ArrowStart.Y, Position.ArrowEnd.X, Position.ArrowEnd.Y,
                          FZPosition);
        else
            canvas.Line(Position.ArrowStart.X, Position.ArrowStart.Y, Position.ArrowEnd.X, Position.ArrowEnd.Y);
    }

    const bool atDepth = canvas.QueryFlagB();
    if (is3D && !atDepth) {
        // The box is drawn flat where the arrow's end lands on the screen.
        const TPoint offset{Position.ArrowEnd.X - Position.TopLeft.X, Position.ArrowEnd.Y - Position.TopLeft.Y};
        // Moves the box with the arrow's end: end (100, 50) and corner (80, 30) give offset (20,
        // 20), so an end projected to (110, 45) puts the corner at (90, 25).
        const TPoint end = canvas.ProjectPoint(Position.ArrowEnd.X, Position.ArrowEnd.Y, FZPosition);
        Position.TopLeft = {end.X - offset.X, end.Y - offset.Y};
    }

    if (FFrame->Visible() || !FTransparent) {
        canvas.Brush()->SetColor(FBackColor);
        canvas.Brush()->SetStyle(FTransparent ? bsClear : bsSolid);
        canvas.AssignVisiblePen(*FFrame);
        // The box lies one unit of depth away from the text, which is drawn at FZPosition itself.
        if (is3D && atDepth)
            canvas.Rectangle3D(Position.Bounds(), FZPosition + 1);
        else
            canvas.RectangleOf(Position.Bounds());
        // Starts the text below the top frame line.
        if (FFrame->Visible())
            Position.TopLeft.Y += FFrame->Width();
    }

    canvas.Brush()->SetStyle(bsClear);
    canvas.SetTextAlign(TA_CENTER);
    const Integer x = Position.TopLeft.X + Position.Width / 2;
    Integer y = Position.TopLeft.Y;
    const Integer lineHeight = canvas.FontHeight();
    QString rest = Text;
    // Runs at least once, and a separator at the end of the text gives a last empty line.
    for (;;) {
        const qsizetype at = rest.indexOf(ChartLineSeparator);
        const QString line = at < 0 ? rest : rest.left(at);
        if (is3D && atDepth)
            canvas.TextOut3D(x, y, FZPosition, line);
        else
            canvas.TextOut(x, y, line);
        y += lineHeight;
        if (at < 0)
            break;
        // What follows a separator is cut to 255 characters before it is searched again.
        rest = rest.mid(at + 1).left(255);
    }
    // Alignment is canvas state, so it is put back for text drawn later.
    canvas.SetTextAlign(TA_LEFT);
}

// ---- brush ----

TChartBrush::TChartBrush(TNotifyEvent ChangeHandler)
{
    // Set before the handler is connected, so construction does not report a change to it.
    SetColor(clAutomaticColor);
    OnChange = std::move(ChangeHandler);
}
