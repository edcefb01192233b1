// Report sizes: conversions between native tenths of a millimetre and the shown units, the page's defaults and
// paper rules, the order of the stored values, and the frame's line thickness on screen and printer.
#include "report/RepBand.h"
#include "report/RepPrintable.h"
#include "report/Report.h"

#include "platform/graphics/RecordingDevice.h"
#include "platform/rtl/SysUtils.h"
#include "report/RepBandSize.h"
#include "report/RepFrame.h"
#include "report/RepPage.h"
#include "report/RepPaper.h"
#include "report/RepUnitBase.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises report sizes through their public setters and getters, with a fresh report for each
// test. Lengths are stored in native tenths of a millimetre, and the tests compare those stored
// values with what the properties show in the current unit. A unit set on the report reaches its
// page, the bands in it and the printables in those bands, while the stored values stay put. The
// frame test stands apart from the report: it paints on a recording device and compares the calls
// as text.
struct TReportFixture : ::testing::Test
{
    TComponent Owner{nullptr};
    // Created with Owner as its owner, so Owner has to be declared first: members are initialised
    // in declaration order.
    TReport *Report = new TReport(&Owner);
};

using ReportUnits = TReportFixture;

} // namespace

// Each row is checked in both directions, so one pair of numbers pins a conversion and its
// inverse. For example, 2100 native / 254 per inch = 8.2677 inches, and 254 native is 96 pixels at
// zoom 100 but 192 at zoom 200.
TEST_F(ReportUnits, ConversionsBothWays)
{
    struct Case
    {
        const char *name;
        TRepUnit units;
        bool horizontal;
        Integer zoom;
        Extended native, shown;
    };
    // Characters: font size 10 gives 80/10 x 0.3937 = 3.1496 native per tenth horizontally, 145.3/10 x 0.3937
    // vertically.
    const Case cases[] = {
        {"millimetres", TRepUnit::MM, true, 100, 2100, 210},
        {"inches (A4 width)", TRepUnit::Inches, true, 100, 2100, 8.267716535433071L},
        {"one inch", TRepUnit::Inches, false, 100, 254, 1},
        {"screen pixels", TRepUnit::Pixels, true, 100, 254, 96},
        {"screen pixels at zoom 200", TRepUnit::Pixels, false, 200, 254, 192},
        {"characters across", TRepUnit::Characters, true, 100, 100, 100 / (8 * 0.3937007874015748L) * 0.1L},
        {"characters down", TRepUnit::Characters, false, 100, 100, 100 / (14.53L * 0.3937007874015748L) * 0.1L},
        {"native", TRepUnit::Native, true, 100, 123.4L, 123.4L},
    };
    TRepBand band(&Owner);
    band.Font()->SetSize(10);
    TRepBandSize size(nullptr);
    // The size takes the font for character units from this control, which is why the band's font
    // is set to 10 first. 100 native across then shows as 100 / 3.1496 x 0.1 = 3.175.
    size.SetParentControl(&band);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        size.SetZoom(c.zoom);
        EXPECT_NEAR(double(size.NativeToUnits(c.native, c.units, c.horizontal)), double(c.shown), 1e-12);
        EXPECT_NEAR(double(size.UnitsToNative(c.shown, c.units, c.horizontal)), double(c.native), 1e-9);
    }
}

TEST_F(ReportUnits, NewPageFollowsTheMeasurementOfTheFormatSettings)
{
    TRepPage *page = Report->Page();
    EXPECT_EQ(page->Units(), TRepUnit::MM);
    EXPECT_EQ(page->PaperSize(), TRepPaperSize::A4);
    EXPECT_EQ(page->Columns(), 1);
    // Native values whatever the shown unit: index 1 is the length (297 mm), index 3 the width
    // (210 mm) and index 6 the column space.
    EXPECT_EQ(page->ReadValues(), (std::vector<Extended>{100, 2970, 100, 2100, 100, 100, 0}));
    EXPECT_DOUBLE_EQ(double(page->LeftMargin()), 10.0);

    // The host's locale plays no part: only the layer's settings say U.S. measure and Letter paper.
    FormatSettings.Measurement = 1;
    FormatSettings.PaperSize = 1;
    // A second report is needed because the fixture's page was already built under the previous
    // settings.
    TReport us(&Owner);
    EXPECT_EQ(us.Page()->Units(), TRepUnit::Inches);
    EXPECT_EQ(us.Page()->PaperSize(), TRepPaperSize::Letter);
    for (Extended margin :
         {us.Page()->TopMargin(), us.Page()->BottomMargin(), us.Page()->LeftMargin(), us.Page()->RightMargin()})
        EXPECT_DOUBLE_EQ(double(margin), 0.5);
    // Half an inch is 0.5 x 254 = 127 native.
    EXPECT_EQ(us.Page()->ReadValues()[0], 127);
}

TEST_F(ReportUnits, PaperSizeSetsTheSizeThatOnlyCustomPaperLetsChange)
{
    TRepPage *page = Report->Page();
    page->SetOrientation(poLandscape);
    page->SetPaperSize(TRepPaperSize::A4);
    EXPECT_DOUBLE_EQ(double(page->Width()), 297.0);
    EXPECT_DOUBLE_EQ(double(page->Length()), 210.0);
    // With a named paper size both setters leave the page as it was, so the A4 landscape measures
    // must still be there.
    page->SetLength(100);
    page->SetWidth(100);
    EXPECT_DOUBLE_EQ(double(page->Length()), 210.0);
    EXPECT_DOUBLE_EQ(double(page->Width()), 297.0);
    // The report's pixel size follows the page.
    EXPECT_EQ(Report->Width(), 1123);
    EXPECT_EQ(Report->Height(), 794);

    page->SetPaperSize(TRepPaperSize::Custom);
    page->SetLength(100);
    EXPECT_DOUBLE_EQ(double(page->Length()), 100.0);
    // 100 mm is 1000 native, and 1000 x 96 / 254 = 377.95 rounds to 378.
    EXPECT_EQ(Report->Height(), 378);

    // A page keeps at least one column, even when zero is asked for.
    page->SetColumns(0);
    EXPECT_EQ(page->Columns(), 1);
}

TEST_F(ReportUnits, ValuesTravelInTheirIndexOrderAndStayWhenUnitsChange)
{
    TRepPage *page = Report->Page();
    page->SetColumnSpace(5);
    page->SetTopMargin(12);
    // The 12 mm top margin lands at index 2, not at the front, and the column space comes last.
    EXPECT_EQ(page->ReadValues(), (std::vector<Extended>{100, 2970, 120, 2100, 100, 100, 50}));

    auto *band = new TRepBand(&Owner);
    band->SetParent(Report);
    band->Size()->SetHeight(25);
    EXPECT_EQ(band->Size()->ReadValues()[0], 250);

    auto *printable = new TRepPrintable(&Owner);
    printable->SetParent(band);
    // The order is height, left, top, width. Four different numbers are used so that two swapped
    // fields would show.
    printable->Size()->WriteValues({31, 32, 33, 34});
    EXPECT_DOUBLE_EQ(double(printable->Size()->Height()), 3.1);
    EXPECT_DOUBLE_EQ(double(printable->Size()->Left()), 3.2);
    EXPECT_DOUBLE_EQ(double(printable->Size()->Top()), 3.3);
    EXPECT_DOUBLE_EQ(double(printable->Size()->Width()), 3.4);

    // Snapshots for an exact comparison: going to inches and back must not leave even a rounding
    // trace in the stored values.
    const auto pageValues = page->ReadValues();
    const auto bandValues = band->Size()->ReadValues();
    const auto printableValues = printable->Size()->ReadValues();
    Report->SetUnits(TRepUnit::Inches);
    EXPECT_EQ(band->Size()->Units(), TRepUnit::Inches);
    EXPECT_EQ(printable->Size()->Units(), TRepUnit::Inches);
    EXPECT_NEAR(double(page->Width()), 8.267716535433071, 1e-12);
    Report->SetUnits(TRepUnit::MM);
    EXPECT_EQ(page->ReadValues(), pageValues);
    EXPECT_EQ(band->Size()->ReadValues(), bandValues);
    EXPECT_EQ(printable->Size()->ReadValues(), printableValues);
}

// Width is in points of 1/72 inch and the factor is device pixels per native unit. One point at
// 600 dpi is 600 / 72 = 8.33, drawn as 8 pixels; at 96 dpi it is 1.33, drawn as 1. A width of -1
// gives one device pixel, and 0 draws nothing.
TEST_F(ReportUnits, FrameLinesLieInsideTheRectangleWithTheirDeviceThickness)
{
    struct Case
    {
        const char *name;
        Integer width;
        Extended factor;
        Integer thickness;
    };
    const Case cases[] = {
        {"one point on a 600 dpi printer", 1, 600.0L / 254, 8},
        {"one point on the screen", 1, 96.0L / 254, 1},
        {"three points on the screen", 3, 96.0L / 254, 4},
        {"hairline", -1, 600.0L / 254, 1},
        {"no width", 0, 96.0L / 254, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto device = std::make_unique<TRecordingDevice>(TSize{200, 200});
        // The reference is taken before the pointer is moved into the canvas; afterwards it is the
        // only way here to read the recorded calls.
        TRecordingDevice &recorded = *device;
        TCanvas canvas(std::move(device));
        TRepFrame frame;
        frame.SetColor(clRed);
        frame.SetWidth(c.width);
        frame.SetDrawTop(true);
        frame.SetDrawBottom(true);
        frame.SetDrawLeft(true);
        frame.SetDrawRight(true);
        frame.PaintFrame(&canvas, TRect{10, 20, 110, 70}, c.factor, c.factor);
        const Integer w = c.thickness;
        if (w == 0) {
            EXPECT_EQ(recorded.Described(), QStringList{});
            continue;
        }
        // The sides come in the order top, bottom, left, right, each growing inwards from its
        // edge. With thickness 8 the top fills y 20 to 28 and the right side x 102 to 110. Each
        // strip spans its full edge, so they overlap in the corners.
        EXPECT_EQ(recorded.Described(), (QStringList{QStringLiteral("FillRect(10,20,110,%1)").arg(20 + w),
                                                     QStringLiteral("FillRect(10,%1,110,70)").arg(70 - w),
                                                     QStringLiteral("FillRect(10,20,%1,70)").arg(10 + w),
                                                     QStringLiteral("FillRect(%1,20,110,70)").arg(110 - w)}));
        ASSERT_FALSE(recorded.Calls.empty());
        EXPECT_EQ(recorded.Calls[0].State.Brush.Color, clRed);
        // Painting fills with the frame's colour but leaves the canvas with a clear brush.
        EXPECT_EQ(canvas.Brush().Style(), bsClear);
    }
    // A new frame has no side switched on until a setter does so.
    TRepFrame none;
    EXPECT_FALSE(none.AnyFrame());
}
