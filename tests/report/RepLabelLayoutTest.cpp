// A text printable's layout on a page: the box an auto-sized text takes, where its lines are anchored, and which
// lines fit before the band has to grow. Texts are measured at ten units a character, lines are ten units high.
#include "report/engine/RepLabelLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

Extended TenPerCharacter(const QString &Text)
{
    return 10.0L * Text.size();
}

TRepLabelLayout MakeLayout(const TRepLabelBox &Box, const TRepLabelFrame &Frame, const TRepLabelText &Text)
{
    TRepLabelLayout layout;
    layout.SetBox(Box, Frame);
    layout.SetText(Text, TenPerCharacter);
    return layout;
}

const QStringList kTwoLines{QStringLiteral("ab"), QStringLiteral("abcd")};

struct BoxCase
{
    const char *name;
    TRepLabelFrame frame;
    TAlignment alignment;
    bool autoSize;
    Extended expectedLeft;
    Extended expectedWidth;
};

// The design box is 100 wide at 100; the widest line is 40 wide.
const BoxCase kBoxCases[] = {
    {"fixed width keeps the design box", {}, taRightJustify, false, 100, 100},
    {"auto size left-aligned keeps the left edge", {}, taLeftJustify, true, 100, 40},
    {"auto size right-aligned keeps the right edge", {}, taRightJustify, true, 160, 40},
    {"auto size centred keeps the centre", {}, taCenter, true, 130, 40},
    {"auto size counts the left and right frame", {true, false, true, 5}, taLeftJustify, true, 100, 50},
    {"auto size does not count the top frame", {false, true, false, 5}, taRightJustify, true, 160, 40},
};

TEST(RepLabelLayout, BoxOfAutoSizedText)
{
    for (const auto &c : kBoxCases) {
        SCOPED_TRACE(c.name);
        const TRepLabelBox box =
            MakeLayout({100, 200, 100, 30}, c.frame, {kTwoLines, 10, c.alignment, c.autoSize, false}).Box();
        EXPECT_EQ(box.Left, c.expectedLeft);
        EXPECT_EQ(box.Width, c.expectedWidth);
        EXPECT_EQ(box.Top, 200);
        EXPECT_EQ(box.Height, 30);
    }
}

struct AnchorCase
{
    const char *name;
    TRepLabelFrame frame;
    TAlignment alignment;
    bool autoSize;
    bool italic;
    Extended expectedX;
    Extended expectedY;
};

// The design box is 100 wide at (100, 200); a blank is 10 wide.
const AnchorCase kAnchorCases[] = {
    {"left-aligned starts at the left edge", {}, taLeftJustify, false, false, 100, 200},
    {"right-aligned ends at the right edge", {}, taRightJustify, false, false, 200, 200},
    {"right-aligned italic keeps a blank from the edge", {}, taRightJustify, false, true, 190, 200},
    {"left-aligned italic needs no blank", {}, taLeftJustify, false, true, 100, 200},
    {"centred anchors at the middle", {}, taCenter, false, false, 150, 200},
    {"left and top frame move the text in", {true, true, false, 5}, taLeftJustify, false, false, 105, 205},
    // The right edge is counted from the left edge moved by the frame, and the right frame is not subtracted.
    {"right-aligned text moves with the left frame", {true, false, true, 5}, taRightJustify, false, false, 205, 200},
    {"auto-sized right-aligned text keeps its right edge", {}, taRightJustify, true, false, 200, 200},
};

TEST(RepLabelLayout, AnchorOfLines)
{
    for (const auto &c : kAnchorCases) {
        SCOPED_TRACE(c.name);
        const TRepLabelAnchor anchor =
            MakeLayout({100, 200, 100, 30}, c.frame, {kTwoLines, 10, c.alignment, c.autoSize, c.italic}).Anchor();
        EXPECT_EQ(anchor.X, c.expectedX);
        EXPECT_EQ(anchor.Y, c.expectedY);
        EXPECT_EQ(anchor.Alignment, c.alignment);
    }
}

// The band's answers to each request to grow, in order: its whole growth so far, or none when it cannot grow.
struct ScriptedBand
{
    std::vector<std::optional<Extended>> answers;
    std::vector<Extended> requests;

    std::optional<Extended> Grow(Extended Amount)
    {
        requests.push_back(Amount);
        if (requests.size() > answers.size())
            return std::nullopt;
        return answers[requests.size() - 1];
    }
};

struct PlaceCase
{
    const char *name;
    Extended height;
    bool frameTop;
    qsizetype first;
    std::vector<std::optional<Extended>> growth;
    std::vector<std::pair<qsizetype, Extended>> expectedLines;
    std::vector<TRepLabelPlacement::TStrip> expectedStrips;
    Extended expectedGrown;
};

// Four lines of ten units in a box at top 200; a line fits while its bottom is at most one unit below the box.
const PlaceCase kPlaceCases[] = {
    {"all lines fit the box", 40, false, 0, {}, {{0, 200}, {1, 210}, {2, 220}, {3, 230}}, {}, 0},
    {"a line one unit past the box still fits", 29, false, 0, {}, {{0, 200}, {1, 210}, {2, 220}}, {}, 0},
    {"lines past the box stop when the band cannot grow", 25, false, 0, {}, {{0, 200}, {1, 210}}, {}, 0},
    {"a continued text starts at the top with its next line", 20, false, 2, {}, {{2, 200}, {3, 210}}, {}, 0},
    {"the top frame moves the lines and the bottom down", 20, true, 0, {}, {{0, 205}, {1, 215}}, {}, 0},
    {"the band grows a line at a time",
     20,
     false,
     0,
     {10, 20},
     {{0, 200}, {1, 210}, {2, 220}, {3, 230}},
     {{2, 220, 230}, {3, 230, 240}},
     20},
    {"a band that grows by less than a line is asked again",
     20,
     false,
     0,
     {4, 10},
     {{0, 200}, {1, 210}, {2, 220}},
     {{2, 220, 224}, {2, 224, 230}},
     10},
    {"a band that answers no growth ends the lines", 20, false, 0, {0}, {{0, 200}, {1, 210}}, {}, 0},
    {"a strip may follow the last line", 20, false, 0, {4}, {{0, 200}, {1, 210}}, {{2, 220, 224}}, 4},
};

TEST(RepLabelLayout, LinesPlacedWhileTheyFit)
{
    const QStringList fourLines{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    for (const auto &c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        ScriptedBand band{c.growth, {}};
        const TRepLabelLayout layout = MakeLayout({100, 200, 100, c.height}, {false, c.frameTop, false, 5},
                                                  {fourLines, 10, taLeftJustify, false, false});
        const TRepLabelPlacement placement =
            layout.Place(c.first, [&band](Extended Amount) { return band.Grow(Amount); });
        std::vector<std::pair<qsizetype, Extended>> lines;
        for (const auto &line : placement.Lines)
            lines.emplace_back(line.Index, line.Y);
        EXPECT_EQ(lines, c.expectedLines);
        ASSERT_EQ(placement.Strips.size(), c.expectedStrips.size());
        for (size_t i = 0; i < c.expectedStrips.size(); ++i) {
            EXPECT_EQ(placement.Strips[i].Before, c.expectedStrips[i].Before) << "strip " << i;
            EXPECT_EQ(placement.Strips[i].Top, c.expectedStrips[i].Top) << "strip " << i;
            EXPECT_EQ(placement.Strips[i].Bottom, c.expectedStrips[i].Bottom) << "strip " << i;
        }
        EXPECT_EQ(placement.Grown, c.expectedGrown);
        // Every request asks for one line's height.
        for (const Extended request : band.requests)
            EXPECT_EQ(request, 10);
    }
}

TEST(RepLabelLayout, WithoutGrowthTheLinesStopAtTheBox)
{
    const TRepLabelLayout layout = MakeLayout({0, 0, 100, 15}, {}, {kTwoLines, 10, taLeftJustify, false, false});
    EXPECT_EQ(layout.Place(0, nullptr).Lines.size(), 1u);
}

} // namespace
