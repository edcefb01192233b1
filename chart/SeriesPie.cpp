/*
 * Draws a pie: points become slices of an ellipse, with marks, exploded slices and a slice that
 * gathers small points. DoBeforeDrawValues fits the circle rectangle and radii, PrepareDrawing
 * sorts and merges points, and DrawAllValues turns the values into angles before it draws. Marks,
 * hit testing and explosion offsets read those stored angles and radii, so they depend on a
 * drawing having run. Stored angles are radians without the series rotation, which is added when a
 * screen position is worked out. The circled base also hides the chart's axes and walls and
 * switches off zoom and panning.
 */
#include "chart/SeriesPie.h"

#include "chart/Chart.h"
#include "chart/ChartCanvas3D.h"
#include "chart/ChartPen.h"
#include "chart/CircledSeries.h"
#include "chart/CustomChartPanelExtended.h"
#include "chart/ExplodedSlices.h"
#include "chart/PieOtherSlice.h"
#include "chart/View3DOptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Services.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double HalfPi = std::numbers::pi / 2;

Integer RoundInt(double Value)
{
    return Integer(Round(Value));
}

// Changes a drawing makes to the points would otherwise invalidate the chart it is drawing.
class TRepaintPause
{
public:
    // Without a chart the pause does nothing. The earlier setting is remembered rather than
    // assumed true, so a pause inside another puts back false and repainting resumes when the
    // outer one ends.
    explicit TRepaintPause(TCustomAxisPanel *Chart) : FChart(Chart)
    {
        if (FChart) {
            FWas = FChart->AutoRepaint();
            FChart->SetAutoRepaint(false);
        }
    }
    ~TRepaintPause()
    {
        if (FChart)
            FChart->SetAutoRepaint(FWas);
    }
    TRepaintPause(const TRepaintPause &) = delete;
    TRepaintPause &operator=(const TRepaintPause &) = delete;

private:
    TCustomAxisPanel *FChart;
    bool FWas = true;
};

void SetPieView(TView3DOptions &Options, Integer Rotation, Integer Elevation)
{
    Options.SetOrthogonal(false);
    Options.SetRotation(Rotation);
    Options.SetElevation(Elevation);
}

} // namespace

// The patterns repeat after six: slice 8 gives 8 % 6 = 2, bsFDiagonal. Index must not be negative,
// and the 6 has to match the length of the array.
TBrushStyle SlicePattern(Integer Index)
{
    static constexpr TBrushStyle patterns[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                               bsBDiagonal,  bsCross,    bsDiagCross};
    return patterns[Index % 6];
}

// ---- circled series ----

TCircledSeries::TCircledSeries(TComponent *AOwner) : TChartSeries(AOwner)
{
    SetUseVisibleRange(false);
    XValues()->SetName(QStringLiteral("Angle"));
}

TCircledSeries::~TCircledSeries()
{
    ToggleChartAxes(true);
}

void TCircledSeries::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TCircledSeries *>(Source)) {
        FCircled = source->FCircled;
        FRotationAngle = source->FRotationAngle;
        FRotationRadians = source->FRotationRadians;
        FCustomXRadius = source->FCustomXRadius;
        FCustomYRadius = source->FCustomYRadius;
        FCircleBackColor = source->FCircleBackColor;
    }
    TChartSeries::Assign(Source);
}

// Runs apply on the chart's circled series whose KindIncludes accepts this one, which can include
// this series itself.
template <class Apply> void TCircledSeries::ForKindsOnChart(Apply apply)
{
    if (!ParentChart())
        return;
    for (Integer i = 0; i < ParentChart()->SeriesCount(); ++i) {
        auto *other = dynamic_cast<TCircledSeries *>(ParentChart()->SeriesAt(i));
        if (other && other->KindIncludes(this))
            apply(*other);
    }
}

void TCircledSeries::SetCircled(bool Value)
{
    if (FCircled != Value) {
        FCircled = Value;
        Repaint();
    }
    // The others get the field directly. Their setter runs this loop even for an unchanged value,
    // so two series calling each other's setters could go back and forth without end.
    ForKindsOnChart([Value](TCircledSeries &other) { other.FCircled = Value; });
}

// Zero means no custom radius: CalcRadius then takes half the rectangle's width.
void TCircledSeries::SetCustomXRadius(Integer Value)
{
    if (FCustomXRadius != Value) {
        FCustomXRadius = Value;
        Repaint();
    }
    ForKindsOnChart([Value](TCircledSeries &other) { other.FCustomXRadius = Value; });
}

void TCircledSeries::SetCustomYRadius(Integer Value)
{
    if (FCustomYRadius != Value) {
        FCustomYRadius = Value;
        Repaint();
    }
    ForKindsOnChart([Value](TCircledSeries &other) { other.FCustomYRadius = Value; });
}

void TCircledSeries::SetRotationAngle(Integer Value)
{
    if (Value < 0)
        throw PieException(
            QStringLiteral("%1 Angle must be between 0 and 359 degrees").arg(QStringLiteral("Rotation")));
    Value %= 360;
    if (FRotationAngle == Value)
        return;
    FRotationAngle = Value;
    FRotationRadians = Value * 0.017453292519943295;
    Repaint();
}

void TCircledSeries::SetCircleBackColor(TColor Value)
{
    if (FCircleBackColor != Value) {
        FCircleBackColor = Value;
        Repaint();
    }
}

void TCircledSeries::SetActive(bool Value)
{
    TChartSeries::SetActive(Value);
    ToggleChartAxes(!Value);
}

// ToggleChartAxes works on ParentChart(), so it must run before the base drops the old chart and
// after the base has taken the new one.
void TCircledSeries::SetParentChart(TCustomAxisPanel *Value)
{
    if (Value == ParentChart())
        return;
    if (!Value) {
        ToggleChartAxes(true);
        TChartSeries::SetParentChart(nullptr);
        return;
    }
    TChartSeries::SetParentChart(Value);
    ToggleChartAxes(false);
}

// True gives the chart its axes, clipping, walls, zoom and panning, false takes them away. The 3D
// view at the end is set for either value, unless QueryFlagA answers true.
void TCircledSeries::ToggleChartAxes(bool Value)
{
    TCustomAxisPanel *chart = ParentChart();
    if (!chart || chart->ComponentState().Contains(csDestroying))
        return;
    if (Value) {
        // The axes stay hidden while only circled series remain.
        bool onlyCircled = true;
        for (Integer i = 0; i < chart->SeriesCount() && onlyCircled; ++i)
            onlyCircled = dynamic_cast<TCircledSeries *>(chart->SeriesAt(i)) != nullptr;
        if (onlyCircled)
            return;
    }
    chart->SetAxisVisible(Value);
    chart->SetClipPoints(Value);
    chart->SetView3DWalls(Value);
    chart->SetAllowZoom(Value);
    chart->SetAllowPanning(Value ? pmBoth : pmNone);
    if (auto *custom = dynamic_cast<TCustomChart *>(chart)) {
        custom->Frame().SetVisible(Value);
        custom->BackWall().Brush().SetStyle(Value ? bsSolid : bsClear);
    }
    if (!chart->Canvas3D().QueryFlagA()) {
        TView3DOptions &options = chart->View3DOptions();
        SetPieView(options, 360, 315);
        options.SetPerspective(0);
        options.SetTilt(0);
    }
}

void TCircledSeries::PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle)
{
    (void)ValueIndex, (void)BrushStyle;
    BackColor = CircleBackground();
}

TColor TCircledSeries::CircleBackground() const
{
    if (FCircleBackColor != clAutomaticColor)
        return FCircleBackColor;
    if (auto *chart = dynamic_cast<TCustomChart *>(ParentChart()); chart && chart->BackColor() != clAutomaticColor)
        return chart->BackColor();
    return ParentChart() ? ParentChart()->Color() : clWhite;
}

// ---- geometry ----

void TCircledSeries::AdjustCircleRect()
{
    // Even sides give a centre exactly halfway and whole radii: from 10 to 111 the right edge
    // drops to 110, so the width is 100 and the centre 60. A rectangle squeezed below 4, or turned
    // inside out by the marks' room, is reset to 4.
    TRect &r = FCircleRect;
    if ((r.Right - r.Left) % 2 != 0)
        --r.Right;
    if ((r.Bottom - r.Top) % 2 != 0)
        --r.Bottom;
    if (r.Right - r.Left < 4)
        r.Right = r.Left + 4;
    if (r.Bottom - r.Top < 4)
        r.Bottom = r.Top + 4;
    FCircleWidth = r.Right - r.Left;
    FCircleHeight = r.Bottom - r.Top;
    FCircleXCenter = (r.Left + r.Right) / 2;
    FCircleYCenter = (r.Top + r.Bottom) / 2;
}

// A custom radius replaces the one from the rectangle, which is then rebuilt around the unchanged
// centre: centre 60 with custom radius 30 gives 30 to 90. AdjustCircleRect has to have set centre
// and size before.
void TCircledSeries::CalcRadius()
{
    if (FCustomXRadius != 0) {
        FXRadius = FCustomXRadius;
        FCircleWidth = 2 * FCustomXRadius;
    } else {
        FXRadius = FCircleWidth / 2;
    }
    if (FCustomYRadius != 0) {
        FYRadius = FCustomYRadius;
        FCircleHeight = 2 * FCustomYRadius;
    } else {
        FYRadius = FCircleHeight / 2;
    }
    FCircleRect = {FCircleXCenter - FXRadius, FCircleYCenter - FYRadius, FCircleXCenter + FXRadius,
                   FCircleYCenter + FYRadius};
}

// Leaves room outside the circle for what DrawMark puts there. Arrow length 8 and a visible frame
// of width 1 give a room of 10; with a font height of 12, top and bottom move in by 22.
void TCircledSeries::ReserveMarksRoom()
{
    Integer room = Marks().ArrowLength();
    if (Marks().Frame().Visible())
        room += 2 * Marks().Frame().Width();
    TCustomAxisPanel *chart = ParentChart();
    chart->SetCanvasFont(Marks().Font());
    TChartCanvas3D &canvas = chart->Canvas3D();
    const Integer vertical = canvas.FontHeight() + room;
    const Integer horizontal = canvas.TextWidth(QStringLiteral("W")) + chart->WidestMarkText() + room;
    FCircleRect.Top += vertical;
    FCircleRect.Bottom -= vertical;
    FCircleRect.Left += horizontal;
    FCircleRect.Right -= horizontal;
    AdjustCircleRect();
}

void TCircledSeries::MakeCircleRound()
{
    // The width of a pixel over its height: the screen's pixels over its millimetres in each direction,
    // which is the device's resolution across over its resolution down (the layer's surfaces answer their
    // own size in millimetres, not the screen's).
    HDC dc = ParentChart()->Canvas3D().ReferenceCanvas();
    const double across = GetDeviceCaps(dc, LOGPIXELSX), down = GetDeviceCaps(dc, LOGPIXELSY);
    const double ratio = across != 0 && down != 0 ? across / down : 1.0;
    CalcRadius();
    // The longer direction is cut to the shorter. With ratio 1 and radii 100 and 60, d is 40 and
    // left and right move in by 40, leaving 60 and 60; equal radii give d = 0.
    if (RoundInt(FYRadius * ratio) < FXRadius) {
        const Integer d = FXRadius - RoundInt(FYRadius * ratio);
        FCircleRect.Left += d;
        FCircleRect.Right -= d;
    } else {
        const Integer d = FYRadius - RoundInt(FXRadius / ratio);
        FCircleRect.Top += d;
        FCircleRect.Bottom -= d;
    }
    AdjustCircleRect();
}

// A drawing starts again from the whole chart area, because later steps shrink the rectangle.
// Marks take their room before the circle is made round, or their unequal margins would flatten it
// again.
void TCircledSeries::DoBeforeDrawValues()
{
    TChartSeries::DoBeforeDrawValues();
    FCircleRect = ParentChart()->ChartRect();
    AdjustCircleRect();
    if (Marks().Visible())
        ReserveMarksRoom();
    if (FCircled)
        MakeCircleRound();
    // MakeCircleRound changes the rectangle after its own CalcRadius, so the radii are worked out
    // again; custom radii win here over the round shape.
    CalcRadius();
}

// Angles run counterclockwise from the right, and the sine is subtracted because screen Y grows
// downwards. With centre (100, 100), both radii 50 and no rotation, half of pi gives (100, 50).
TPoint TCircledSeries::AngleToPos(double Angle, Integer RX, Integer RY) const
{
    const double a = Angle + FRotationRadians;
    return {FCircleXCenter + RoundInt(std::cos(a) * RX), FCircleYCenter - RoundInt(std::sin(a) * RY)};
}

// The inverse of AngleToPos, in the range 0 to two pi with the rotation taken out; dividing by the
// radii undoes the ellipse. With centre (100, 100), equal radii and a rotation of 90 degrees, the
// point (150, 100) gives 0 - 1.5708, wrapped to about 4.7124.
double TCircledSeries::PointToAngle(Integer X, Integer Y) const
{
    double result;
    if (X == FCircleXCenter)
        result = Y <= FCircleYCenter ? HalfPi : -HalfPi;
    else if (FYRadius == 0)
        result = 0;
    else
        result = std::atan2(double(FCircleYCenter - Y) / FYRadius, double(X - FCircleXCenter) / FXRadius);
    if (result < 0)
        result += TwoPi;
    result -= FRotationRadians;
    if (result < 0)
        result += TwoPi;
    return result;
}

// ---- exploded slices and the other slice ----

Integer TExplodedSlices::Value(Integer Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)] : 0;
}

void TExplodedSlices::SetValue(Integer Index, Integer Value)
{
    if (Index < 0)
        return;
    GrowTo(Index + 1);
    if (FItems[size_t(Index)] != Value) {
        FItems[size_t(Index)] = Value;
        FOwner->Repaint();
    }
}

void TExplodedSlices::GrowTo(Integer Count)
{
    if (Count > this->Count())
        FItems.resize(size_t(Count), 0);
}

void TExplodedSlices::Exchange(Integer A, Integer B)
{
    GrowTo(std::max(A, B) + 1);
    std::swap(FItems[size_t(A)], FItems[size_t(B)]);
}

void TPieOtherSlice::Assign(TPersistent *Source)
{
    auto *source = dynamic_cast<TPieOtherSlice *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FStyle = source->FStyle;
    FText = source->FText;
    FValue = source->FValue;
}

void TPieOtherSlice::SetStyle(TPieOtherStyle Value)
{
    if (FStyle != Value) {
        FStyle = Value;
        FOwner->Repaint();
    }
}

void TPieOtherSlice::SetText(const QString &Value)
{
    if (FText != Value) {
        FText = Value;
        FOwner->Repaint();
    }
}

// The limit PrepareDrawing compares with: a percentage of the total for poBelowPercent, otherwise
// a plain value.
void TPieOtherSlice::SetValue(double Value)
{
    if (FValue != Value) {
        FValue = Value;
        FOwner->Repaint();
    }
}

// ---- pie ----

TPieSeries::TPieSeries(TComponent *AOwner) : TCircledSeries(AOwner)
{
    FPiePen = std::make_unique<TChartPen>([this](TObject *) { Repaint(); });
    FOtherSlice = std::make_unique<TPieOtherSlice>(this);
    XValues()->SetName(QString());
    YValues()->SetName(QStringLiteral("Pie"));
    Marks().SetVisible(true);
    Marks().SetArrowLength(8);
    SetColorEachPoint(true);
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::Assign(TPersistent *Source)
{
    if (auto *source = dynamic_cast<TPieSeries *>(Source)) {
        FDark3D = source->FDark3D;
        FUsePatterns = source->FUsePatterns;
        FPiePen->Assign(source->FPiePen.get());
        FExplodeBiggest = source->FExplodeBiggest;
        FOtherSlice->Assign(source->FOtherSlice.get());
    }
    TCircledSeries::Assign(Source);
    // Set after the base call, so the pie keeps a colour per point whatever the base copied.
    SetColorEachPoint(true);
}

void TPieSeries::SetDark3D(bool Value)
{
    if (FDark3D != Value) {
        FDark3D = Value;
        Repaint();
    }
}

void TPieSeries::SetUsePatterns(bool Value)
{
    if (FUsePatterns != Value) {
        FUsePatterns = Value;
        Repaint();
    }
}

void TPieSeries::SetExplodeBiggest(Integer Value)
{
    if (FExplodeBiggest != Value) {
        FExplodeBiggest = Value;
        Repaint();
    }
    // Runs even for an unchanged value. DrawAllValues applies just values above 0, so going back
    // to 0 has to reset the biggest slice here.
    ApplyExplodeBiggest();
}

void TPieSeries::ApplyExplodeBiggest()
{
    const Integer index = PieValues()->IndexOfValue(PieValues()->MaxValue());
    if (index >= 0)
        FExplodedSlice.SetValue(index, FExplodeBiggest);
}

void TPieSeries::ClearValueLists()
{
    TCircledSeries::ClearValueLists();
    // Explosions are stored by index and would otherwise fall on the new points.
    FExplodedSlice.Clear();
}

void TPieSeries::ExchangePoints(Integer A, Integer B)
{
    TCircledSeries::ExchangePoints(A, B);
    FExplodedSlice.GrowTo(Count());
    FExplodedSlice.Exchange(A, B);
}

// The steps build on each other: sorting comes before the indexes are used, the previous drawing's
// other slice goes before the total is taken, and refilling the X values wipes old merge marks.
void TPieSeries::PrepareDrawing()
{
    TRepaintPause pause(ParentChart());
    TChartValueList &values = *PieValues();
    if (values.Order() != loNone)
        values.Sort();
    const Integer other = XValues()->IndexOfValue(OtherSliceX);
    if (other >= 0)
        DeletePoint(other);
    XValues()->FillWithIndices();
    if (FOtherSlice->Style() == poNone)
        return;
    const double total = values.TotalAbsolute();
    // A pie of zeros has no shares to compare.
    if (total == 0)
        return;
    double sum = 0, mergedAbsolute = 0;
    bool merged = false;
    for (Integer i = 0; i < Count(); ++i) {
        const double value = values.ValueAt(i);
        // With 60, 30, 6 and 4 and a limit of 10 percent, 6 and 4 merge: sum and mergedAbsolute
        // are 10. The added point raises the total to 110, and taking off 10 makes it 100 again.
        const double compared = FOtherSlice->Style() == poBelowPercent ? value * 100 / total : value;
        if (compared < FOtherSlice->Value()) {
            sum += value;
            mergedAbsolute += std::fabs(value);
            // An X value of -1 marks the point as merged until FillWithIndices overwrites it at
            // the next drawing.
            XValues()->SetValueAt(i, -1);
            merged = true;
        }
    }
    if (!merged)
        return;
    AddPointXY(OtherSliceX, sum, FOtherSlice->Text());
    // The merged points stay in the list; the total counts them once, through the other slice.
    values.SetTotalAbsolute(values.TotalAbsolute() - mergedAbsolute);
}

// Lays the slices end to end by absolute value, so negative points take room too. Values 1, 1 and
// 2 total 4 and end at a quarter, a half and a full turn. A merged point adds nothing, so its
// start and end coincide.
void TPieSeries::CalcAngles()
{
    const double total = PieValues()->TotalAbsolute();
    const double multiplier = total == 0 ? 0 : TwoPi / total;
    FAngles.assign(size_t(Count()), TPieAngle{});
    double accumulated = 0;
    for (Integer i = 0; i < Count(); ++i) {
        TPieAngle &angle = FAngles[size_t(i)];
        angle.StartAngle = i == 0 ? 0 : FAngles[size_t(i - 1)].EndAngle;
        if (total != 0) {
            if (!IsMerged(i))
                accumulated += std::fabs(YValueAt(i));
            // Reaching the total sets a full turn exactly, so rounding leaves no gap at the end.
            angle.EndAngle = accumulated == total ? TwoPi : accumulated * multiplier;
            if (angle.EndAngle - angle.StartAngle > TwoPi)
                angle.EndAngle = angle.StartAngle + TwoPi;
        } else {
            // With a total of 0 the first slice takes the whole circle, and later ones both start
            // and end at a full turn.
            angle.EndAngle = TwoPi;
        }
        angle.MidAngle = (angle.StartAngle + angle.EndAngle) * 0.5;
    }
}

// The explosion is a percentage of the radius along the slice's middle: 20 with radius 100 and a
// middle pointing right gives (20, 0). Y grows upwards here, so DrawSlice subtracts it.
TPoint TPieSeries::ExplodeOffset(Integer Index) const
{
    const Integer explode = FExplodedSlice.Value(Index);
    if (!FAnyExploded || explode <= 0 || Index >= Integer(FAngles.size()))
        return {0, 0};
    const double e = explode * 0.01;
    const double a = FAngles[size_t(Index)].MidAngle + RotationRadians();
    return {RoundInt(XRadius() * e * std::cos(a)), RoundInt(YRadius() * e * std::sin(a))};
}

// Gives the distance of the slice's middle from straight up, 0 to pi: up gives 0, left and right
// half of pi, down pi. The smallest key is the furthest back.
double TPieSeries::SliceDepthKey(Integer Index) const
{
    double a = FAngles[size_t(Index)].MidAngle + RotationRadians();
    if (a > TwoPi)
        a -= TwoPi;
    if (a > HalfPi) {
        a -= HalfPi;
        if (a > std::numbers::pi)
            a = TwoPi - a;
    } else {
        a = HalfPi - a;
    }
    return a;
}

void TPieSeries::DrawAllValues()
{
    if (FExplodeBiggest > 0) {
        TRepaintPause pause(ParentChart());
        ApplyExplodeBiggest();
    }
    Integer biggest = -1, most = 0;
    for (Integer i = 0; i < Count(); ++i)
        if (FExplodedSlice.Value(i) > most) {
            most = FExplodedSlice.Value(i);
            biggest = i;
        }
    // ExplodeOffset below needs both steps done: it reads MidAngle, and it answers (0, 0) while
    // FAnyExploded is false.
    CalcAngles();
    FAnyExploded = biggest != -1;
    if (FAnyExploded) {
        // The largest explosion has to fit into the chart area.
        const TPoint d = ExplodeOffset(biggest);
        // Half the offset comes off each side, so the centre stays: an offset of 20 turns 0 to 200
        // into 10 to 190. The radii must follow, while the angles do not depend on them.
        FCircleRect.Left += std::abs(d.X) / 2;
        FCircleRect.Right -= std::abs(d.X) / 2;
        FCircleRect.Top += std::abs(d.Y) / 2;
        FCircleRect.Bottom -= std::abs(d.Y) / 2;
        AdjustCircleRect();
        CalcRadius();
    }
    // The first flat slice starts here, so this waits for the final radii; DrawSlice then moves it
    // on.
    FArcStart = AngleToPos(0, XRadius(), YRadius());
    if (ParentChart()->View3D() && FAnyExploded) {
        // Slices at the back first; any number of slices.
        std::vector<Integer> order(static_cast<size_t>(Count()));
        std::iota(order.begin(), order.end(), 0);
        // Equal depths keep point order. Reordering suits PieSlice3D, which gets both angles; flat
        // slices must go in point order, because one begins where the last one ended.
        std::stable_sort(order.begin(), order.end(),
                         [this](Integer a, Integer b) { return SliceDepthKey(a) < SliceDepthKey(b); });
        for (Integer i : order)
            DrawValue(i);
    } else {
        TCircledSeries::DrawAllValues();
    }
}

void TPieSeries::DrawValue(Integer ValueIndex)
{
    // Slices exist only after the pie's own pass over all values worked out their angles.
    if (CircleWidth() <= 4 || CircleHeight() <= 4 || IsMerged(ValueIndex) || ValueIndex >= Integer(FAngles.size()))
        return;
    ParentChart()->SetBrushCanvas(ValueColorAt(ValueIndex), FUsePatterns ? SlicePattern(ValueIndex) : bsSolid,
                                  CircleBackground());
    DrawSlice(ValueIndex);
}

void TPieSeries::DrawSlice(Integer ValueIndex)
{
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    canvas.AssignVisiblePen(*FPiePen);
    TPoint d = ExplodeOffset(ValueIndex);
    const TPieAngle &angle = FAngles[size_t(ValueIndex)];
    if (ParentChart()->View3D()) {
        if (canvas.QueryFlagA())
            d.X = -d.X;
        canvas.PieSlice3D(CircleXCenter() + d.X, CircleYCenter() - d.Y, XRadius(), YRadius(), FrontDepth(), BackDepth(),
                          angle.StartAngle + RotationRadians(), angle.EndAngle + RotationRadians(), FDark3D,
                          FAnyExploded);
        return;
    }
    // Points of 100 and 0 show the test below: the first spans a full turn and is drawn though its
    // ends meet, the second spans 0 and is skipped. A skipped slice can leave FArcStart alone, as
    // its end is the same pixel.
    FArcEnd = AngleToPos(angle.EndAngle, XRadius(), YRadius());
    // An empty slice draws nothing; a slice filling the whole circle starts and ends on the same point.
    if (FArcEnd == FArcStart && Count() != 1 && !(Count() >= 2 && angle.EndAngle - angle.StartAngle > 1))
        return;
    const TRect r = FCircleRect;
    canvas.Pie(r.Left + d.X, r.Top - d.Y, r.Right + d.X, r.Bottom - d.Y, FArcStart.X + d.X, FArcStart.Y - d.Y,
               FArcEnd.X + d.X, FArcEnd.Y - d.Y);
    FArcStart = FArcEnd;
}

void TPieSeries::DrawMark(Integer ValueIndex, const QString &Text, TSeriesMarkPosition &Position)
{
    if (IsMerged(ValueIndex) || ValueIndex >= Integer(FAngles.size()))
        return;
    // Radius 100 and explosion 20 give rx = 120; a W 10 wide and an arrow of 8 put the arrow's end
    // 138 from the centre.
    const double e = FExplodedSlice.Value(ValueIndex) * 0.01 + 1;
    const Integer rx = RoundInt(XRadius() * e), ry = RoundInt(YRadius() * e);
    TChartCanvas3D &canvas = ParentChart()->Canvas3D();
    const double mid = FAngles[size_t(ValueIndex)].MidAngle;
    const Integer arrow = Marks().ArrowLength();
    Position.ArrowEnd =
        AngleToPos(mid, canvas.TextWidth(QStringLiteral("W")) + rx + arrow, canvas.FontHeight() + ry + arrow);
    Position.ArrowStart = AngleToPos(mid, rx, ry);
    // The box touches the arrow's end and lies away from the centre: with the centre at (100,
    // 100), an end at (238, 100) and a box 40 by 16, TopLeft is (238, 84).
    Position.TopLeft.X =
        Position.ArrowEnd.X > CircleXCenter() ? Position.ArrowEnd.X : Position.ArrowEnd.X - Position.Width;
    Position.TopLeft.Y =
        Position.ArrowEnd.Y <= CircleYCenter() ? Position.ArrowEnd.Y - Position.Height : Position.ArrowEnd.Y;
    Marks().SetZPosition(BackDepth());
    TCircledSeries::DrawMark(ValueIndex, Text, Position);
}

Integer TPieSeries::PointCount() const
{
    Integer merged = 0;
    for (Integer i = 0; i < Count(); ++i)
        if (IsMerged(i))
            ++merged;
    return Count() - merged;
}

// Counts unmerged points until LegendIndex is reached: with point 1 merged, legend entry 1 is
// point 2. An entry past the last unmerged point is returned unchanged.
Integer TPieSeries::LegendToValueIndex(Integer LegendIndex) const
{
    Integer seen = -1;
    for (Integer i = 0; i < Count(); ++i)
        if (!IsMerged(i) && ++seen == LegendIndex)
            return i;
    return LegendIndex;
}

void TPieSeries::AddSampleValues(Integer NumValues)
{
    static const char *const labels[] = {"Cars",  "Phones",    "Tables", "Monitors",
                                         "Lamps", "Keyboards", "Bikes",  "Chairs"};
    ClearPoints();
    for (Integer i = 0; i < NumValues; ++i)
        AddPoint(Random(1000) + 1, QString::fromLatin1(labels[i % 8]));
    NotifyValue(scRefresh, 0);
}

void TPieSeries::SetChart3D(bool Value)
{
    TCircledSeries::SetChart3D(Value);
    if (ParentChart())
        SetPieView(ParentChart()->View3DOptions(), 0, 305);
}

void TPieSeries::PrepareForGallery(bool Flag)
{
    TCircledSeries::PrepareForGallery(Flag);
    AddSampleValues(8);
    if (TCustomAxisPanel *chart = ParentChart()) {
        chart->SetChart3DPercent(75);
        SetCircled(!chart->View3D());
        SetPieView(chart->View3DOptions(), 0, 305);
    }
    SetColorEachPoint(Flag);
}

// The pie never widens an axis range.
double TPieSeries::MaxXValue()
{
    return ActualHorizAxis() ? ActualHorizAxis()->Maximum() : 0;
}

double TPieSeries::MaxYValue()
{
    return ActualVertAxis() ? ActualVertAxis()->Maximum() : 0;
}

double TPieSeries::MinXValue()
{
    return ActualHorizAxis() ? ActualHorizAxis()->Minimum() : 0;
}

double TPieSeries::MinYValue()
{
    return ActualVertAxis() ? ActualVertAxis()->Minimum() : 0;
}

Integer TPieSeries::ScreenXOf(Integer Index) const
{
    // The other slice's X value is a marker, not a place on the axis.
    return XValues()->ValueAt(Index) == OtherSliceX ? 0 : TCircledSeries::ScreenXOf(Index);
}

Integer TPieSeries::HitTestValue(Integer X, Integer Y) const
{
    const Integer found = TCircledSeries::HitTestValue(X, Y);
    if (found != -1)
        return found;
    if (ParentChart())
        ParentChart()->Canvas3D().UnprojectPoint(X, Y, 0);
    // PointToAngle takes the rotation out, as the stored angles leave it out too. Both ends of a
    // slice count, so on a shared border the lower index wins; before a first drawing there are no
    // angles and the answer is -1.
    const double angle = PointToAngle(X, Y);
    for (Integer i = 0; i < Integer(FAngles.size()); ++i) {
        const TPoint d = ExplodeOffset(i);
        const TPieAngle &a = FAngles[size_t(i)];
        if (std::abs(X - CircleXCenter()) < XRadius() + d.X && std::abs(Y - CircleYCenter()) < YRadius() + d.Y &&
            a.StartAngle <= angle && angle <= a.EndAngle)
            return i;
    }
    return -1;
}

void TPieSeries::PrepareLegendCanvas(Integer ValueIndex, TColor &BackColor, TBrushStyle &BrushStyle)
{
    TCircledSeries::PrepareLegendCanvas(ValueIndex, BackColor, BrushStyle);
    // The same pattern as in DrawValue, so the legend entry matches its slice.
    if (FUsePatterns)
        BrushStyle = SlicePattern(ValueIndex);
}
