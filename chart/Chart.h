// The chart that windows place on a form: the axis panel with three walls, a title and a foot, a legend, the
// layout of the chart rectangle, and the mouse (clicks on its parts, zooming by a dragged rectangle, scrolling
// by dragging).
#pragma once

#include "chart/ChartEngine.h"

#include <array>

class TCustomChart;

// Library-wide mouse settings, set when the library starts.
struct TChartMouseSettings
{
    TMouseButton ZoomButton = mbLeft;
    TShiftState ZoomShift;
    TMouseButton ScrollButton = mbRight;
    TShiftState ScrollShift;
    // Each step of an animated zoom moves an axis' ends by the remaining distance divided by this.
    double AnimatedZoomFactor = 3.0;
};
TChartMouseSettings &ChartMouseSettings();

// ---- walls ----

class TChartWall : public TPersistent
{
public:
    TChartWall(TCustomChart *Chart, TColor DefaultColor);
    ~TChartWall() override;

    void Assign(TPersistent *Source) override;
    // Its side faces are drawn darker.
    bool ShouldDark() const;

    TChartBrush &Brush() { return *FBrush; }
    void SetBrush(const TBrush &Value) { FBrush->Assign(Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool Dark3D() const { return FDark3D; }
    void SetDark3D(bool Value);
    TChartPen &Pen() { return *FPen; }
    void SetPen(const TChartPen &Value) { FPen->Assign(Value); }
    Integer Size() const { return FSize; }
    void SetSize(Integer Value);
    TCustomChart *ParentChart() const { return FParentChart; }
    TColor DefaultColor() const { return FDefaultColor; }
    bool StoreColor() const { return FColor != FDefaultColor; }

private:
    template <class T> void Store(T &Field, T Value);
    void Repaint();

    std::unique_ptr<TChartBrush> FBrush;
    TColor FColor = clAutomaticColor;
    bool FDark3D = true;
    std::unique_ptr<TChartPen> FPen;
    Integer FSize = 0;
    TCustomChart *FParentChart;
    TColor FDefaultColor;
};

// ---- title and foot ----

class TChartTitle : public TChartFontObject
{
public:
    explicit TChartTitle(TCustomChart *Chart);
    ~TChartTitle() override;

    void Assign(TPersistent *Source) override;
    // Draws the lines above (OnTop) or below the chart rectangle and shrinks it by their height.
    void PaintTitle(bool OnTop);
    bool Clicked(Integer X, Integer Y) const;

    bool AdjustFrame() const { return FAdjustFrame; }
    void SetAdjustFrame(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TChartBrush &Brush() { return *FBrush; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TChartHiddenPen &Frame() { return *FFrame; }
    TStringList &Text() { return *FText; }
    void SetText(TStrings &Value) { FText->Assign(&Value); }
    const TRect &TitleRect() const { return FTitleRect; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    TColor DefaultFontColor() const { return FDefaultFontColor; }
    TFontStyles DefaultFontStyle() const { return FDefaultFontStyle; }
    void SetFontDefaults(TColor Color, TFontStyles Style);
    // Written to a form file unless it is the library's default font in the default colour and style.
    bool StoreFont();

private:
    template <class T> void Store(T &Field, T Value);

    bool FAdjustFrame = true;
    TAlignment FAlignment = taCenter;
    std::unique_ptr<TChartBrush> FBrush;
    TColor FColor = clAutomaticColor;
    std::unique_ptr<TChartHiddenPen> FFrame;
    std::unique_ptr<TStringList> FText;
    TRect FTitleRect;
    bool FVisible = true;
    TColor FDefaultFontColor = clBlue;
    TFontStyles FDefaultFontStyle;
    TCustomChart *FParentChart;
};

// ---- legend ----

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };

KB_DECLARE_EXCEPTION(LegendException, ChartException)

// Lists the chart's series or the values of one series, each as a coloured symbol and a text, at one side of
// the chart rectangle, which gives way to it.
class TCustomChartLegend : public TChartFontObject
{
public:
    explicit TCustomChartLegend(TCustomChart *Chart);
    ~TCustomChartLegend() override;

    void Assign(TPersistent *Source) override;
    // How many items of ItemSize pixels fit from Start on; never more than there are.
    virtual Integer MaxLegendValues(Integer Start, Integer ItemSize);
    virtual void DrawLegend();

    void ResolveLegendStyle();
    void ItemText(Integer Index, QString &Text);
    Integer TotalLegendItems();
    // The widest item text of the Count items from FirstValue on; -1 for all.
    Integer MaxLegendWidth(Integer Count);
    bool IsVertical() const { return FAlignment == laLeft || FAlignment == laRight; }
    // The position of the item under (X, Y), -1 for none.
    Integer Clicked(Integer X, Integer Y);
    QString FormatValueText(TChartSeries *Series, Integer ValueIndex) const;

    TLegendAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLegendAlignment Value);
    TChartBrush &Brush() { return *FBrush; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    Integer ColorWidth() const { return FColorWidth; }
    void SetColorWidth(Integer Value);
    TChartHiddenPen &DividingLines() { return *FDividingLines; }
    Integer FirstValue() const { return FFirstValue; }
    void SetFirstValue(Integer Value);
    TChartPen &Frame() { return *FFrame; }
    Integer HorizMargin() const { return FHorizMargin; }
    void SetHorizMargin(Integer Value);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value);
    TLegendStyle LegendStyle() const { return FLegendStyle; }
    void SetLegendStyle(TLegendStyle Value);
    Integer MaxNumRows() const { return FMaxNumRows; }
    void SetMaxNumRows(Integer Value);
    const TRect &RectLegend() const { return FRectLegend; }
    bool ResizeChart() const { return FResizeChart; }
    void SetResizeChart(bool Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    Integer ShadowSize() const { return FShadowSize; }
    void SetShadowSize(Integer Value);
    TLegendTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TLegendTextStyle Value);
    Integer TopPos() const { return FTopPos; }
    void SetTopPos(Integer Value);
    Integer VertMargin() const { return FVertMargin; }
    void SetVertMargin(Integer Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    Integer ColorWidthPixels() const { return FColorWidthPixels; }
    TLegendStyle ResolvedStyle() const { return FResolvedStyle; }
    Integer Columns() const { return FColumns; }
    Integer Rows() const { return FRows; }
    TCustomChart *ParentChart() const { return FParentChart; }

private:
    template <class T> void Store(T &Field, T Value);
    void DrawItemSymbol(Integer Index, const TRect &Rect);

    TLegendAlignment FAlignment = laRight;
    std::unique_ptr<TChartBrush> FBrush;
    TColor FColor = clWhite;
    Integer FColorWidth = 12;
    std::unique_ptr<TChartHiddenPen> FDividingLines;
    Integer FFirstValue = 0;
    std::unique_ptr<TChartPen> FFrame;
    Integer FHorizMargin = 0;
    bool FInverted = false;
    TLegendStyle FLegendStyle = lsAuto;
    Integer FMaxNumRows = 10;
    TRect FRectLegend;
    bool FResizeChart = true;
    TColor FShadowColor = clBlack;
    Integer FShadowSize = 3;
    TLegendTextStyle FTextStyle = ltsLeftValue;
    Integer FTopPos = 10;
    Integer FVertMargin = 0;
    bool FVisible = true;
    Integer FColorWidthPixels = 0;
    TLegendStyle FResolvedStyle = lsSeries;
    Integer FColumns = 0, FRows = 0;
    TCustomChart *FParentChart;
};

class TChartLegend : public TCustomChartLegend
{
public:
    using TCustomChartLegend::TCustomChartLegend;
};

// ---- the chart ----

using TChartAllowScrollEvent =
    std::function<void(TCustomChartAxis *Sender, double &AMin, double &AMax, bool &AllowScroll)>;
using TChartClickAxis = std::function<void(TCustomChart *Sender, TCustomChartAxis *Axis, TMouseButton Button,
                                           TShiftState Shift, Integer X, Integer Y)>;
using TChartClick =
    std::function<void(TCustomChart *Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TChartClickSeries = std::function<void(TCustomChart *Sender, TChartSeries *Series, Integer ValueIndex,
                                             TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TOnGetLegendPos =
    std::function<void(TCustomChart *Sender, Integer Index, Integer &X, Integer &Y, Integer &XColor)>;
using TOnGetLegendRect = std::function<void(TCustomChart *Sender, TRect &Rect)>;
using TOnGetLegendText =
    std::function<void(TCustomChart *Sender, TLegendStyle LegendStyle, Integer Index, QString &LegendText)>;

class TCustomChart : public TCustomAxisPanel
{
public:
    explicit TCustomChart(TComponent *AOwner);
    ~TCustomChart() override;

    void Assign(TPersistent *Source) override;
    void DrawBackImage(const TRect &Rect) override;
    void UndoZoom() override;
    void ComputeChartArea() override;
    void ComputeSeriesMargins() override;
    Integer AxisWallSize(TCustomChartAxis *Axis) override;
    void PaintTitlesAndLegend() override;
    void PaintWalls() override;
    QString FormatLegendText(TChartSeries *Series, Integer ValueIndex) override;
    bool ColorIsFree(TColor Color, bool CheckBackground) override;
    // Zooms the axes to the rectangle of the panel's zoom record.
    virtual void ZoomToRectangle();

    void LegendText(Integer Index, QString &Text);
    // The new ranges of the top, bottom, left and right axis.
    void ZoomAxesTo(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin, double LeftMax,
                    double RightMin, double RightMax);

    bool BackImageInside() const { return FBackImageInside; }
    void SetBackImageInside(bool Value) { SetBooleanProperty(FBackImageInside, Value); }
    TChartWall &BackWall() { return *FBackWall; }
    TChartWall &BottomWall() { return *FBottomWall; }
    TChartWall &LeftWall() { return *FLeftWall; }
    TChartTitle &Foot() { return *FFoot; }
    TChartTitle &Title() { return *FTitle; }
    TChartLegend &Legend() { return *FLegend; }
    bool AxesUntouched() const { return FAxesUntouched; }
    // The back wall's colour; a colour set on a shown chart also fills the wall.
    TColor BackColor() const { return FBackWall->Color(); }
    void SetBackColor(TColor Value);
    TChartPen &Frame() { return FBackWall->Pen(); }

    TChartAllowScrollEvent OnAllowScroll;
    TChartClickAxis OnClickAxis;
    TChartClick OnClickBackground;
    TChartClick OnClickLegend;
    TChartClickSeries OnClickSeries;
    TOnGetLegendPos OnGetLegendPos;
    TOnGetLegendRect OnGetLegendRect;
    TOnGetLegendText OnGetLegendText;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // Titles and legend shrink the chart rectangle while they are drawn.
    friend class TChartTitle;
    friend class TCustomChartLegend;
    struct TSavedAxis
    {
        bool Automatic = true, AutomaticMinimum = true, AutomaticMaximum = true;
        double Minimum = 0, Maximum = 0;
    };
    std::array<TChartAxis *, 4> MainAxes() const { return {TopAxis(), LeftAxis(), RightAxis(), BottomAxis()}; }
    void SaveAxes();
    void PaintTitles();
    void PrepareWall(TChartWall &Wall);
    void ClickBackground(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, bool &Handled);
    void StartZoomOrScroll(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, bool &Handled);
    // Fires a click event with CancelMouse set; the handler clears it to let the chart go on.
    template <class Fire> bool FireClick(Fire &&fire);
    bool ScrollAxes(Integer X, Integer Y);

    bool FBackImageInside = false;
    std::unique_ptr<TChartWall> FBackWall, FBottomWall, FLeftWall;
    std::unique_ptr<TChartTitle> FFoot, FTitle;
    std::unique_ptr<TChartLegend> FLegend;
    bool FAxesUntouched = true;
    std::array<TSavedAxis, 4> FSavedAxes;
};

class TChart : public TCustomChart
{
public:
    explicit TChart(TComponent *AOwner);
};
