// The report's component model: the print-order list of its bands, the layout that gives them their widths, links
// that would run in a circle, the Has-properties, and printables aligned to their band.
#include "report/RepBand.h"
#include "report/RepChildBand.h"
#include "report/RepCustomBand.h"
#include "report/RepGroup.h"
#include "report/RepPrintable.h"
#include "report/RepSubDetail.h"
#include "report/Report.h"
#include "report/ReportBands.h"

#include "platform/classes/Messages.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/Rounding.h"
#include "report/RepPrntr.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The fixture keeps one report, and the tests hang bands and printables on it through setters,
// with no data set and no run. New components are handed to Owner, so the fixture has no delete of
// its own. Owner is declared before Report because members are initialised in declaration order
// and the report's constructor receives the owner.
struct ReportModel : ::testing::Test
{
    TComponent Owner{nullptr};
    TReport *Report = new TReport(&Owner);

    // The type argument counts for a plain TRepBand only; for a group or sub-detail the call is
    // compiled out and the argument ignored. The type is set before the parent, so the report
    // meets the band with its final type.
    template <class T = TRepBand> T *Band(const QString &name, TRepBandType type = rbDetail)
    {
        auto *band = new T(&Owner);
        band->SetName(name);
        if constexpr (std::is_same_v<T, TRepBand>)
            band->SetBandType(type);
        band->SetParent(Report);
        return band;
    }

    QStringList Order() const
    {
        QStringList names;
        for (TRepCustomBand *band : Report->BandList())
            names << band->Name();
        return names;
    }
};

} // namespace

// Groups nest in the order they were made, so Outer comes before Inner although other bands were
// made in between, and the footers close the other way round, InnerFooter before OuterFooter.
TEST_F(ReportModel, BandsAreListedInPrintOrderWhateverTheOrderTheyWereMadeIn)
{
    Band("Summary", rbSummary);
    TRepBand *detail = Band("Detail", rbDetail);
    Band("PageFooter", rbPageFooter);
    auto *outer = Band<TRepGroup>("Outer");
    Band<TRepSubDetail>("After");
    Band("Title", rbTitle);
    auto *inner = Band<TRepGroup>("Inner");
    auto *before = Band<TRepSubDetail>("Before");
    // This flag alone separates the two sub-details: Before moves ahead of Detail together with
    // its header, while After keeps the default and follows Detail's child.
    before->SetPrintBefore(true);
    Band("ColumnHeader", rbColumnHeader);
    Band("PageHeader", rbPageHeader);
    // Both footers are made as rbDetail, the helper's default. Becoming a group's footer turns
    // them into rbGroupFooter, otherwise they would be listed as further details.
    outer->SetFooterBand(Band("OuterFooter"));
    inner->SetFooterBand(Band("InnerFooter"));
    before->Bands()->SetHasHeader(true);
    before->HeaderBand()->SetName(QStringLiteral("BeforeHeader"));
    detail->SetHasChild(true);
    detail->ChildBand()->SetName(QStringLiteral("DetailChild"));
    Report->RebuildBandList();

    EXPECT_EQ(Order(),
              (QStringList{"PageHeader", "Title", "ColumnHeader", "Outer", "Inner", "BeforeHeader", "Before", "Detail",
                           "DetailChild", "After", "InnerFooter", "OuterFooter", "Summary", "PageFooter"}));
    EXPECT_EQ(outer->FooterBand()->BandType(), rbGroupFooter);
    EXPECT_EQ(before->HeaderBand()->BandType(), rbGroupHeader);

    // The list follows a change of type and a band that goes.
    detail->ChildBand()->Free();
    EXPECT_FALSE(detail->HasChild());
    // There is no RebuildBandList after the two Free calls, so the list has to drop the bands by
    // itself.
    Report->BandOfType(rbTitle)->Free();
    EXPECT_EQ(Order().first(), "PageHeader");
    EXPECT_FALSE(Order().contains("Title"));
}

TEST_F(ReportModel, LayoutStacksTheBandsAndGivesColumnBandsOneColumnsWidth)
{
    TRepBand *title = Band("Title", rbTitle);
    TRepBand *detail = Band("Detail", rbDetail);
    TRepBand *summary = Band("Summary", rbSummary);
    detail->SetHasChild(true);
    Report->Page()->SetColumnSpace(5);
    Report->Page()->SetColumns(3);

    // A4 with 10 mm margins at 96 pixels per inch: 794 - 76 = 718 pixels between the margins, 19 between columns.
    EXPECT_EQ(title->Width(), 718);
    EXPECT_EQ(summary->Width(), 718);
    // Three columns have two gaps between them: 718 - 38 = 680, and 680 / 3 gives 226 in whole
    // pixels. Title and summary span the full width, and a child band takes the column width of
    // its detail.
    EXPECT_EQ(detail->Width(), (718 - 19 * 2) / 3);
    EXPECT_EQ(detail->ChildBand()->Width(), (718 - 19 * 2) / 3);
    EXPECT_EQ(title->Left(), 38);
    EXPECT_EQ(title->Top(), 38);
    EXPECT_EQ(detail->Top(), title->Top() + title->Height());
    EXPECT_EQ(summary->Top(), detail->ChildBand()->Top() + detail->ChildBand()->Height());

    // A band dragged elsewhere goes back to its place; its height is taken in the report's units.
    detail->SetBounds(300, 500, detail->Width(), 76);
    // Of the bounds just set, the position 300, 500 is dropped but the height of 76 pixels is
    // kept: 76 * 25.4 / 96 = 20.1083 mm.
    EXPECT_EQ(detail->Left(), 38);
    EXPECT_EQ(detail->Top(), title->Top() + title->Height());
    EXPECT_NEAR(double(detail->Size()->Height()), 20.1083, 1e-4);
    // Laying out again does not round the stored height to pixels.
    detail->Size()->SetHeight(12.34L);
    Report->LayoutBands();
    // ReadValues gives tenths of a millimetre with the height first. 12.34 mm is 46.6 pixels; had
    // the layout written back 47 whole pixels, the value would be about 124.35.
    EXPECT_EQ(detail->Size()->ReadValues()[0], 123.4L);
}

TEST_F(ReportModel, LinksThatLeadBackToTheBandAreRefused)
{
    TRepBand *a = Band("A");
    TRepBand *b = Band("B");
    TRepBand *c = Band("C");
    a->SetLinkBand(b);
    b->SetLinkBand(c);
    // With A to B and B to C in place, this link would close the circle. Outside design time the
    // setter drops it without an exception and the old link stays: null for C here, C for B and B
    // for A in the next two attempts.
    c->SetLinkBand(a);
    EXPECT_EQ(c->LinkBand(), nullptr);
    b->SetLinkBand(a);
    EXPECT_EQ(b->LinkBand(), c);
    a->SetLinkBand(a);
    EXPECT_EQ(a->LinkBand(), b);

    auto *child = new TRepChildBand(&Owner);
    child->SetParent(Report);
    auto *grandchild = new TRepChildBand(&Owner);
    grandchild->SetParent(Report);
    child->SetParentBand(a);
    grandchild->SetParentBand(child);
    // Parent bands follow the same rule as links. The grandchild already hangs on the child, so
    // the child keeps A, and the grandchild finds the type rbDetail by way of the child and A.
    child->SetParentBand(grandchild);
    EXPECT_EQ(child->ParentBand(), a);
    EXPECT_EQ(grandchild->EffectiveType(), rbDetail);

    auto *outer = Band<TRepSubDetail>("Outer");
    auto *inner = Band<TRepSubDetail>("Inner");
    inner->SetMaster(outer);
    // A sub-detail's master is the report until another is set. Outer's attempt to take Inner is
    // refused, so it still has the report.
    outer->SetMaster(inner);
    EXPECT_EQ(outer->Master(), Report);

    // At design time the designer hears why.
    c->SetDesigning(true);
    try {
        // This is the very link that was silently dropped above; with C marked as designing it
        // throws, and C's link must still be null afterwards.
        c->SetLinkBand(a);
        FAIL() << "no exception";
    } catch (const ERepCircularLink &e) {
        EXPECT_EQ(e.Message(), "Circular linking not allowed");
    }
    EXPECT_EQ(c->LinkBand(), nullptr);

    // A band that goes is no longer linked.
    b->Free();
    EXPECT_EQ(a->LinkBand(), nullptr);
}

TEST_F(ReportModel, HasPropertiesMakeAndFreeTheirBands)
{
    TReportBands *bands = Report->Bands();
    EXPECT_FALSE(bands->HasDetail());
    bands->SetHasDetail(true);
    // An assertion that stops the test, because the next line dereferences the band that
    // BandOfType returns.
    ASSERT_TRUE(bands->HasDetail());
    EXPECT_EQ(Report->BandOfType(rbDetail)->Parent(), Report);
    bands->SetHasTitle(true);
    bands->SetHasPageFooter(true);
    EXPECT_EQ(Report->BandList().size(), 3u);
    bands->SetHasDetail(false);
    EXPECT_FALSE(bands->HasDetail());
    EXPECT_EQ(Report->BandList().size(), 2u);
}

TEST_F(ReportModel, PrintablesAlignToTheirBand)
{
    TRepBand *band = Band("Detail");
    // Between SaveUnits and RestoreUnits the size is read and written in pixels, so 500 here
    // becomes a Width of 500. Outside the pair the values are in the report's own units.
    band->Size()->SaveUnits();
    band->Size()->SetWidth(500);
    band->Size()->RestoreUnits();
    ASSERT_EQ(band->Width(), 500);

    struct Case
    {
        const char *name;
        TAlignment alignment;
        Integer width;
        Integer left;
    };
    // Right is 500 - 100 = 400. Centre is half the remainder, cut towards zero: (500 - 101) / 2
    // gives 199 and (500 - 503) / 2 gives -1, where rounding down would give -2.
    const Case cases[] = {
        {"right", taRightJustify, 100, 400},
        {"centred, odd width", taCenter, 101, 199},
        {"centred, wider than the band", taCenter, 503, -1},
        {"left", taLeftJustify, 100, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *printable = new TRepPrintable(&Owner);
        printable->SetParent(band);
        // The start at 50 matches none of the expected places, so each case passes only if the
        // alignment really moves the printable.
        printable->SetBounds(50, 5, c.width, 20);
        printable->SetAlignment(c.alignment);
        printable->SetAlignToBand(true);
        EXPECT_EQ(printable->Left(), c.left);
        // The stored size follows the pixels.
        printable->Size()->SaveUnits();
        // The size is stored in the report's units, and converting back to pixels need not give a
        // whole number.
        EXPECT_EQ(Round(printable->Size()->Left()), c.left);
        printable->Size()->RestoreUnits();
        printable->Free();
    }

    auto *right = new TRepPrintable(&Owner);
    right->SetParent(band);
    right->SetBounds(0, 0, 100, 20);
    right->SetAlignment(taRightJustify);
    right->SetAlignToBand(true);
    band->Size()->SaveUnits();
    band->Size()->SetWidth(600);
    // Nothing touches the printable after the band grows, so the band's change of width has to
    // align it again: 600 - 100 = 500.
    band->Size()->RestoreUnits();
    EXPECT_EQ(right->Left(), 500);

    // On the report itself only left alignment means anything.
    auto *onReport = new TRepPrintable(&Owner);
    onReport->SetParent(Report);
    onReport->SetBounds(70, 0, 100, 20);
    onReport->SetAlignToBand(true);
    EXPECT_EQ(onReport->Left(), 0);
    onReport->SetAlignment(taRightJustify);
    EXPECT_EQ(onReport->Left(), 0);
}

TEST_F(ReportModel, PrintableFlagsAndWhatNothingShows)
{
    TRepBand *band = Band("Detail");
    auto *printable = new TRepPrintable(&Owner);
    printable->SetParent(band);
    EXPECT_EQ(printable->ParentReport(), Report);
    EXPECT_TRUE(printable->IsPrinted());
    EXPECT_TRUE(printable->ShouldPrint());
    printable->SetEnabled(false);
    EXPECT_FALSE(printable->ShouldPrint());
    // ShouldPrint is not simply Enabled and Visible together: a disabled printable is skipped
    // while it is visible, but counts as printing again once it is hidden too.
    printable->SetVisible(false);
    EXPECT_TRUE(printable->ShouldPrint());
    // Nothing of the model made a window.
    EXPECT_FALSE(Report->HandleAllocated());
    EXPECT_FALSE(band->HandleAllocated());
    EXPECT_FALSE(printable->HandleAllocated());
}

TEST_F(ReportModel, ALoadedPrintableTakesItsStoredPixelBounds)
{
    TRepBand *band = Band("Detail");
    // Between BeginLoading and EndLoading the setters run as they do when a form is read. The
    // bounds are checked after EndLoading, when stored sizes and pixel bounds have been settled
    // against each other.
    Owner.BeginLoading();
    auto *printable = new TRepPrintable(&Owner);
    printable->SetParent(band);
    printable->SetBounds(12, 7, 80, 16);
    Owner.EndLoading();
    EXPECT_EQ(printable->BoundsRect(), Bounds(12, 7, 80, 16));

    // Stored sizes win over the pixel bounds.
    Owner.BeginLoading();
    auto *sized = new TRepPrintable(&Owner);
    sized->SetParent(band);
    sized->SetBounds(12, 7, 80, 16);
    // The order is height, left, top, width in tenths of a millimetre: 254 is one inch or 96
    // pixels, and 508 is 192. The result keeps nothing of 12, 7, 80, 16.
    sized->Size()->WriteValues({254, 254, 0, 508});
    Owner.EndLoading();
    EXPECT_EQ(sized->BoundsRect(), Bounds(96, 0, 192, 96));
}

TEST_F(ReportModel, TheReportHearsItsPrinterObjectWithoutAWindow)
{
    // The report's messages arrive at a receiver of its own: being a printer object's master makes no window.
    TRepPrinter printer;
    Report->SetRepPrinter(&printer);
    printer.SetMasterHandle(Report->MessageHandle());
    printer.BeginDoc();
    printer.NewPage();
    printer.NewPage();
    ASSERT_TRUE(PostMessage(Report->MessageHandle(), WM_REPPAGESAVAILABLE, 1, 0));
    // PostMessage only queues the message; the report sees it, and takes page 1 as its image,
    // while the queue is worked off here.
    ProcessPostedMessages();
    ASSERT_NE(Report->PageImage(), nullptr);
    EXPECT_EQ(Report->PageImage()->Width(), printer.GetPage(1)->Width());
    printer.EndDoc();
    EXPECT_FALSE(Report->HandleAllocated());
}
