// The report's design surface: band names, names for new bands, the registered classes, the ruler's lines at
// the zooms where they change, column edges, and a two-column report looked at.
#include "report/RepBand.h"
#include "report/RepChildBand.h"
#include "report/RepCustomBand.h"
#include "report/RepDesign.h"
#include "report/RepGroup.h"
#include "report/RepSubDetail.h"
#include "report/Report.h"

#include "platform/controls/Forms.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/graphics/RecordingDevice.h"
#include "report/RepUnitBase.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the values the report designer computes and then what it creates and paints with them.
// RulerLines, ColumnEdges and RepColorScheme turn plain numbers into lines, edges or styles, so
// they are tested without a form. Creating bands and painting need a TReport inside a TReportForm,
// which owns the components made for it. Painting goes into a canvas on a recording device, whose
// calls are counted against the same ruler distances that the tables list.
class TReportForm : public TForm
{
public:
    explicit TReportForm(TComponent *AOwner) : TForm(AOwner) {}
};

// The ruler's lines of one axis as "position:kind:label".
QStringList Axis(const std::vector<TRulerLine> &lines, bool vertical)
{
    // The lines keep the order in which they come, so a comparison also checks that positions
    // ascend. A label of -1 stands for a line without a number.
    QStringList out;
    for (const TRulerLine &line : lines)
        if (line.Vertical == vertical)
            out.append(QStringLiteral("%1:%2:%3").arg(line.Position).arg(int(line.Kind)).arg(line.Label));
    return out;
}

} // namespace

TEST(ReportDesign, BandNamesAndNewBandNames)
{
    // The display name may contain spaces; the base name has none because it becomes the start of
    // a component name.
    const struct
    {
        TRepBandType type;
        const char *display;
        const char *base;
    } names[] = {
        {rbTitle, "Title", "TitleBand"},
        {rbPageHeader, "Page Header", "PageHeaderBand"},
        {rbDetail, "Detail", "DetailBand"},
        {rbPageFooter, "Page Footer", "PageFooterBand"},
        {rbSummary, "Summary", "SummaryBand"},
        {rbGroupHeader, "Group Header", "GroupHeaderBand"},
        {rbGroupFooter, "Group Footer", "GroupFooterBand"},
        {rbSubDetail, "Sub Detail", "SubDetailBand"},
        {rbColumnHeader, "Column Header", "ColumnHeaderBand"},
        {rbOverlay, "Overlay", "OverlayBand"},
        {rbChild, "Child", "ChildBand"},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.display);
        EXPECT_EQ(RepBandTypeName(n.type), QString::fromLatin1(n.display));
        EXPECT_EQ(RepBandBaseName(n.type), QString::fromLatin1(n.base));
    }

    auto form = std::make_unique<TReportForm>(nullptr);
    // The form owns the report and frees it, so the raw pointer is not deleted here.
    auto *report = new TReport(form.get());
    report->SetName(QStringLiteral("Report1"));
    // Names compare without letter case: "titleband2" blocks "TitleBand2".
    (new TComponent(form.get()))->SetName(QStringLiteral("TitleBand1"));
    (new TComponent(form.get()))->SetName(QStringLiteral("titleband2"));
    // The lowest free number is taken: 1 and 2 are in use, so 3 is next. Asking reserves nothing,
    // which is why CreateBand gets the same name just below.
    EXPECT_EQ(UniqueComponentName(form.get(), QStringLiteral("TitleBand")), QStringLiteral("TitleBand3"));
    TRepCustomBand *title = report->CreateBand(rbTitle);
    EXPECT_EQ(title->Name(), QStringLiteral("TitleBand3"));
    // The band belongs to the form and not to the report, so its name has to be unique among the
    // form's components.
    EXPECT_EQ(title->Owner(), form.get());
    EXPECT_EQ(report->CreateBand(rbGroupHeader)->Name(), QStringLiteral("GroupHeaderBand1"));
    EXPECT_EQ(report->CreateBand(rbDetail)->Name(), QStringLiteral("DetailBand1"));
    // Each base name has its own count, so the second detail band gets 2 while the group header
    // before it got 1.
    EXPECT_EQ(report->CreateBand(rbDetail)->Name(), QStringLiteral("DetailBand2"));
}

TEST(ReportDesign, ColourSchemeFollowsTheScreensColours)
{
    struct Case
    {
        const char *name;
        Integer numColors;
        TPenStyle minorStyle;
        TColor minorColor;
        TPenStyle marginStyle;
        TPenStyle outlineStyle;
    };
    const Case cases[] = {
        {"16 colours: dotted grey", 16, psDot, TColor(0xC0C0C0), psDash, psSolid},
        {"256 colours is still few", 256, psDot, TColor(0xC0C0C0), psDash, psSolid},
        {"a palette-less screen answers 0", 0, psDot, TColor(0xC0C0C0), psDash, psSolid},
        {"true colour: solid and very light", -1, psSolid, TColor(0xF9F9F9), psDot, psDot},
        {"more than 256", 257, psSolid, TColor(0xF9F9F9), psDot, psDot},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The limit lies between 256 and 257 colours, but 0 counts as few and -1 as many. A plain
        // comparison with 256 would put -1 on the wrong side.
        const TRepColorScheme scheme = RepColorScheme(c.numColors);
        EXPECT_EQ(scheme.RulerMinorStyle, c.minorStyle);
        EXPECT_EQ(scheme.RulerMinorColor, c.minorColor);
        EXPECT_EQ(scheme.MarginStyle, c.marginStyle);
        EXPECT_EQ(scheme.BandOutlineStyle, c.outlineStyle);
    }
}

TEST(ReportDesign, RegisteredClassesMakeTheirObjects)
{
    auto form = std::make_unique<TReportForm>(nullptr);
    new TReport(form.get());
    const struct
    {
        const char *name;
        // Each check is a dynamic_cast, so an object of a derived class would pass as well.
        std::function<bool(TComponent *)> is;
    } classes[] = {
        {"TReport", [](TComponent *c) { return dynamic_cast<TReport *>(c) != nullptr; }},
        {"TRepBand", [](TComponent *c) { return dynamic_cast<TRepBand *>(c) != nullptr; }},
        {"TRepGroup", [](TComponent *c) { return dynamic_cast<TRepGroup *>(c) != nullptr; }},
        {"TRepSubDetail", [](TComponent *c) { return dynamic_cast<TRepSubDetail *>(c) != nullptr; }},
        {"TRepChildBand", [](TComponent *c) { return dynamic_cast<TRepChildBand *>(c) != nullptr; }},
        {"TTable", [](TComponent *c) { return dynamic_cast<TTable *>(c) != nullptr; }},
        {"TQuery", [](TComponent *c) { return dynamic_cast<TQuery *>(c) != nullptr; }},
    };
    for (const auto &c : classes) {
        SCOPED_TRACE(c.name);
        // The class is looked up by its name as text, so it must be registered under exactly that
        // name. The form passed in becomes the owner and frees the object.
        TComponent *made = FindClass(QString::fromLatin1(c.name)).Create(form.get());
        // The test stops here on null, since there would be no object whose class could be
        // checked.
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(c.is(made));
    }
}

TEST(ReportDesign, RulerLinesWhereTheZoomChangesThem)
{
    struct Case
    {
        const char *name;
        TRepUnit units;
        // The zoom is a percentage and decides both the distance of the lines and whether the
        // minor ones appear: millimetres gain them between 50 and 60, inches between 49 and 50.
        Integer zoom;
        // The font size in points matters only for the character ruler, where it gives the step.
        Integer fontSize;
        // Each position is rounded from the exact distance, not added up from rounded steps. At
        // zoom 50 a centimetre is 18.9 pixels, so the fifth line is at 94 (94.49), where five
        // steps of 19 would give 95.
        QStringList across;
    };
    // 96 pixels per inch on a 100 x 60 panel; kinds 0 minor, 1 major, 2 character.
    const Case cases[] = {
        {"millimetres at 50: centimetre lines only",
         TRepUnit::MM,
         50,
         12,
         {"19:1:1", "38:1:2", "57:1:3", "76:1:4", "94:1:5"}},
        {"millimetres at 60: the 5 mm lines too",
         TRepUnit::MM,
         60,
         12,
         {"11:0:-1", "23:1:1", "34:0:-1", "45:1:2", "57:0:-1", "68:1:3", "79:0:-1", "91:1:4"}},
        {"inches at 49: whole inches only", TRepUnit::Inches, 49, 12, {"47:1:1", "94:1:2"}},
        {"inches at 50: quarter inches too",
         TRepUnit::Inches,
         50,
         12,
         {"12:0:-1", "24:0:-1", "36:0:-1", "48:1:1", "60:0:-1", "72:0:-1", "84:0:-1", "96:1:2"}},
        // A character of a 12-point font is 26.25 native units wide: 9.92 pixels.
        {"characters of a 12-point font",
         TRepUnit::Characters,
         100,
         12,
         {"10:2:1", "20:2:2", "30:2:3", "40:2:4", "50:2:5", "60:2:6", "69:2:7", "79:2:8", "89:2:9", "99:2:10"}},
        {"a step below one pixel draws nothing", TRepUnit::MM, 1, 12, {}},
        {"characters of a font without size draw nothing", TRepUnit::Characters, 100, 0, {}},
        {"pixels have no ruler", TRepUnit::Pixels, 100, 12, {}},
        {"native units have no ruler", TRepUnit::Native, 100, 12, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Steps too small to draw give an empty list: at zoom 1 a centimetre is 0.38 pixels, and a
        // font of size 0 has no step at all, so a walk along the panel would never reach its end.
        const auto lines = RulerLines(c.units, c.zoom, 96, c.fontSize, 100, 60);
        // Vertical lines are the ones placed across the panel, so their positions run up to its
        // width of 100; the horizontal ones below stop at its height of 60.
        EXPECT_EQ(Axis(lines, true), c.across);
    }
    // Down the panel the same steps for lengths, a character's height for characters.
    EXPECT_EQ(Axis(RulerLines(TRepUnit::MM, 50, 96, 12, 100, 60), false), (QStringList{"19:1:1", "38:1:2", "57:1:3"}));
    // The first character line down is at 18, against 10 across, because the height of a character
    // is used here and not its width.
    EXPECT_EQ(Axis(RulerLines(TRepUnit::Characters, 100, 96, 12, 100, 60), false).first(), QStringLiteral("18:2:1"));
}

TEST(ReportDesign, ThePaintedRulerAndMarginsByRecordedCalls)
{
    auto form = std::make_unique<TReportForm>(nullptr);
    auto *report = new TReport(form.get());
    report->SetParent(form.get());
    // The zoom changes the report's pixel size, so it is set before the recording device takes its
    // width and height.
    report->SetZoom(50);
    TCanvas dc;
    auto owned = std::make_unique<TRecordingDevice>(TSize{report->Width(), report->Height()});
    // The canvas takes ownership of the device below, so this pointer is kept to read the calls
    // and is valid only as long as the canvas holds it.
    TRecordingDevice *device = owned.get();
    dc.SetDevice(std::move(owned));
    // Perform runs the paint handler at once, and WParam carries the canvas to draw on, so the
    // calls are complete when it returns.
    report->Perform(WM_PAINT, WPARAM(&dc));

    // The scheme depends on the screen in use, so the pen colours are read from it and not written
    // into the test.
    const TRepColorScheme &scheme = RepScreenScheme();
    int minor = 0;
    int major = 0;
    QStringList labels;
    QString margins;
    for (const TRecordedCall &call : device->Calls) {
        // Ruler lines are told apart by pen colour alone; lines in other colours are not counted.
        if (call.Name == QStringLiteral("LineTo") && call.State.Pen.Color == scheme.RulerMinorColor)
            ++minor;
        if (call.Name == QStringLiteral("LineTo") && call.State.Pen.Color == scheme.RulerMajorColor)
            ++major;
        // Only the first three labels are kept, enough to show where numbers go.
        if (call.Name == QStringLiteral("ExtTextOut") && labels.size() < 3)
            labels.append(call.Describe());
        // A later rectangle overwrites an earlier one, so the last one drawn is compared. Its far
        // corner is the page size less the margin: 397 - 19 = 378 and 561 - 19 = 542.
        if (call.Name == QStringLiteral("Rectangle"))
            margins = call.Describe();
    }
    // An A4 page at zoom 50 is 397 x 561 pixels: 20 centimetre lines across, 29 down, and no 5 mm lines.
    EXPECT_EQ(minor, 0);
    // The lines stand at 10 to 200 mm across and 10 to 290 mm down. The one at 210 mm would fall
    // on pixel 397, just past the last column, and is not drawn.
    EXPECT_EQ(major, 20 + 29);
    // A label starts 2 pixels right of its line: lines at 19, 38 and 57 give 21, 40 and 59.
    EXPECT_EQ(labels, (QStringList{"ExtTextOut(21,0,0,'1')", "ExtTextOut(40,0,0,'2')", "ExtTextOut(59,0,0,'3')"}));
    // 10 mm margins: 19 pixels at zoom 50.
    EXPECT_EQ(margins, QStringLiteral("Rectangle(19,19,378,542)"));
}

TEST(ReportDesign, ColumnEdgesAndATwoColumnReport)
{
    // 190 mm between the margins at 1 pixel a millimetre, 10 mm between two columns of 90.
    const std::vector<std::pair<Integer, Integer>> two{{100, 110}};
    // Each pair is the end of a column and the start of the next. The first column runs from 10 to
    // 10 + 90 = 100, and the next starts after the space at 110.
    EXPECT_EQ(ColumnEdges(210, 10, 10, 10, 2), two);
    // The last column adds no pair, so a single column gives an empty list.
    EXPECT_TRUE(ColumnEdges(210, 10, 10, 10, 1).empty());
    // Columns of Round(190 / 3) = 63 with 5 between them.
    const std::vector<std::pair<Integer, Integer>> three{{73, 78}, {141, 146}};
    // The rounded width is used for each column: 10 + 63 = 73, 73 + 5 = 78, 78 + 63 = 141, 141 + 5
    // = 146. With the unrounded 63.33 the second column would end at 141.67 and round to 142.
    EXPECT_EQ(ColumnEdges(210, 10, 0, 5, 3), three);

    auto form = std::make_unique<TReportForm>(nullptr);
    auto *report = new TReport(form.get());
    report->SetParent(form.get());
    report->SetZoom(70);
    report->Page()->SetColumns(2);
    report->Page()->SetColumnSpace(10);
    report->Frame()->SetDrawLeft(true);
    report->Frame()->SetDrawRight(true);
    for (TRepBandType type : {rbTitle, rbColumnHeader, rbDetail, rbSummary})
        report->CreateBand(type)->Size()->SetHeight(type == rbDetail ? 30 : 15);
    // The form takes the report's size after the zoom is set, so the picture holds the whole page.
    form->SetClientWidth(report->Width());
    form->SetClientHeight(report->Height());
    const QString path = kbtest::SaveScreenshot(form.get(), QStringLiteral("report_design_two_columns"));
    // The test only makes sure that a picture was saved; how the two columns look is left to
    // whoever opens it.
    EXPECT_FALSE(path.isEmpty());
}
