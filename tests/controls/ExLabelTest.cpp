// The shadowed label: where shadow and text are drawn and in which colours, auto-size bounds, accelerators.
#include "controls/ExCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/RecordingDevice.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exposes the drawing step so that it can run on a recording canvas.
class TProbeLabel : public TExLabel
{
public:
    using TExLabel::TExLabel;
    void DrawOn(TCanvas *canvas, TRect &rect, Cardinal flags) { DoDrawText(canvas, rect, flags); }
};

struct LabelRecorder
{
    // Points into the device owned by the canvas, so it is valid only as long as the canvas keeps
    // that device.
    TRecordingDevice *device = nullptr;
    TCanvas canvas;
    LabelRecorder()
    {
        auto owned = std::make_unique<TRecordingDevice>(TSize{200, 100});
        // The address has to be taken before the move, after which owned is null.
        device = owned.get();
        canvas.SetDevice(std::move(owned));
    }
    // Keeps the text calls in drawing order, so the first is the shadow and the last is the text
    // on top of it.
    std::vector<TRecordedCall> Texts() const
    {
        std::vector<TRecordedCall> texts;
        for (const auto &call : device->Calls)
            if (call.Name == QStringLiteral("ExtTextOut"))
                texts.push_back(call);
        return texts;
    }
};

TEST(ExLabel, ShadowThenText)
{
    struct Case
    {
        const char *name;
        TShadowPosition position;
        int size;
        TPoint shadowAt;
    };
    // The text stands at (10, 20). Left and top subtract the size, right and bottom add it: right
    // bottom with 3 gives (13, 23).
    const Case cases[] = {
        {"left top", spLeftTop, 2, {8, 18}},
        {"left bottom", spLeftBottom, 2, {8, 22}},
        {"right bottom", spRightBottom, 3, {13, 23}},
        {"right top", spRightTop, 1, {11, 19}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LabelRecorder r;
        // Differs from the red of the shadow, so a font colour that was not restored would be
        // noticed.
        r.canvas.Font().SetColor(clNavy);
        TRect rect{10, 20, 150, 60};
        const Integer height =
            DrawShadowText(&r.canvas, QStringLiteral("Kasse"), rect, DT_LEFT, Byte(c.size), clRed, c.position);
        const auto texts = r.Texts();
        // Must stop the test on failure, because both entries are indexed below.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].Args.at(0), c.shadowAt.X);
        EXPECT_EQ(texts[0].Args.at(1), c.shadowAt.Y);
        EXPECT_EQ(texts[0].State.TextColor, clRed) << "the shadow comes first";
        EXPECT_EQ(texts[1].Args.at(0), 10);
        EXPECT_EQ(texts[1].Args.at(1), 20);
        EXPECT_EQ(texts[1].State.TextColor, clNavy);
        EXPECT_EQ(r.canvas.Font().Color(), clNavy) << "the font colour is given back";
        // The result has to cover a line of text as well as the shadow.
        EXPECT_GT(height, c.size);
    }
}

TEST(ExLabel, DisabledAndShadowlessLooks)
{
    struct Case
    {
        const char *name;
        bool enabled;
        int shadowSize;
        TPoint shadowAt;
        // The shadow colour is compared only for disabled labels; an enabled one is expected to
        // use the red set on the label.
        TColor shadowColor, textColor;
    };
    const Case cases[] = {
        // The shadow coincides with the text: it is drawn once more in place.
        {"enabled without shadow", true, 0, {10, 20}, ColorToRGB(clBtnHighlight), clMaroon},
        // An engraved look: highlight one pixel down and right, grey text on top.
        {"disabled without shadow", false, 0, {11, 21}, ColorToRGB(clBtnHighlight), clGrayText},
        {"disabled keeps its own shadow", false, 2, {8, 18}, ColorToRGB(clBtnHighlight), clGrayText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        auto *label = new TProbeLabel(&form);
        label->SetParent(&form);
        label->Font()->SetColor(clMaroon);
        // No shadow position is set, and the expected points show the default to be left top: size
        // 2 moves (10, 20) to (8, 18).
        label->SetShadowSize(Byte(c.shadowSize));
        label->SetShadowColor(clRed);
        label->SetCaption(QStringLiteral("Tresoria"));
        label->SetEnabled(c.enabled);
        LabelRecorder r;
        TRect rect{10, 20, 150, 60};
        label->DrawOn(&r.canvas, rect, DT_LEFT);
        const auto texts = r.Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].Args.at(0), c.shadowAt.X);
        EXPECT_EQ(texts[0].Args.at(1), c.shadowAt.Y);
        if (c.enabled)
            EXPECT_EQ(texts[0].State.TextColor, clRed);
        else
            EXPECT_EQ(texts[0].State.TextColor, c.shadowColor);
        // System colours such as clGrayText are resolved first, since the canvas records plain RGB
        // values.
        EXPECT_EQ(texts[1].State.TextColor, ColorToRGB(c.textColor));
    }
}

TEST(ExLabel, AmpersandAsCharacterWithoutAccelChar)
{
    TForm form(nullptr);
    auto *label = new TProbeLabel(&form);
    label->SetParent(&form);
    label->SetCaption(QStringLiteral("Soll & Haben"));
    // Even with size 0 the text is drawn twice, which is why the check below reads the last call.
    label->SetShadowSize(0);
    for (bool accel : {true, false}) {
        SCOPED_TRACE(accel ? "accelerator shown" : "ampersand as character");
        label->SetShowAccelChar(accel);
        LabelRecorder r;
        TRect rect{0, 0, 200, 40};
        label->DrawOn(&r.canvas, rect, DT_LEFT);
        const auto texts = r.Texts();
        ASSERT_FALSE(texts.empty());
        // With accelerators on, the ampersand is taken as a prefix and vanishes from the output;
        // with them off it is drawn like any other character.
        EXPECT_EQ(texts.back().Text.contains(QLatin1Char('&')), !accel);
    }
}

TEST(ExLabel, AutoSize)
{
    TForm form(nullptr);
    auto *label = new TExLabel(&form);
    label->SetParent(&form);
    label->SetBounds(100, 10, 65, 40);
    label->SetCaption(QStringLiteral("x"));
    // Setting a text first makes the clearing a real change of caption, after which the height
    // must still be that of a line.
    label->SetCaption(QString());
    // One line of text, one pixel round it and the shadow's pixel above.
    TBitmap measure(1, 1);
    // The expected height depends on the font, so it is measured with the label's own.
    measure.Canvas()->Font().Assign(*label->Font());
    TRect line{0, 0, 100, 0};
    // DT_CALCRECT draws nothing and only extends the rectangle, which starts with height 0, to the
    // size of the text.
    measure.Canvas()->DrawText(QStringLiteral(" "), line, DT_CALCRECT);
    EXPECT_EQ(label->Height(), line.Height() + 2) << "an empty caption still has one line";

    label->SetCaption(QStringLiteral("Kassenbuch"));
    const int shortWidth = label->Width();
    EXPECT_GT(shortWidth, 10);
    EXPECT_EQ(label->Left(), 100);

    label->SetAlignment(taRightJustify);
    // Taken after the alignment change and before the longer caption, which must then grow to the
    // left.
    const int right = label->Left() + label->Width();
    label->SetCaption(QStringLiteral("Orvia Kontoria Kassenbuch"));
    EXPECT_GT(label->Width(), shortWidth);
    EXPECT_EQ(label->Left() + label->Width(), right) << "a right-justified label keeps its right edge";

    label->SetAutoSize(false);
    label->SetCaption(QStringLiteral("x"));
    // The much shorter caption would have moved the left edge or the width if the label still
    // sized itself.
    EXPECT_EQ(label->Left() + label->Width(), right) << "without AutoSize the bounds stay";
}

TEST(ExLabel, AcceleratorFocusesItsControl)
{
    TForm form(nullptr);
    static_cast<TControl *>(&form)->SetBounds(0, 0, 200, 100);
    auto *edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 40, 100, 21);
    auto *other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(10, 70, 100, 21);
    auto *label = new TExLabel(&form);
    label->SetParent(&form);
    label->SetCaption(QStringLiteral("&Text:"));
    label->SetFocusControl(edit);
    form.Show();
    // Focus starts on the other field, so a move to edit can only come from the accelerator.
    other->SetFocus();
    ASSERT_TRUE(other->Focused());

    // The letter x occurs in the caption but does not follow the ampersand, so the message is
    // reported as not handled.
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, WPARAM(u'x')), 0);
    EXPECT_TRUE(other->Focused());
    // The key is compared without case: t matches the T of the caption, and 1 reports it as
    // handled.
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, WPARAM(u't')), 1);
    EXPECT_TRUE(edit->Focused());

    label->SetShowAccelChar(false);
    other->SetFocus();
    // Without accelerators the same caption has no access key, so the key that worked before
    // leaves the focus alone.
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, WPARAM(u't')), 0);
    EXPECT_TRUE(other->Focused());
    form.Hide();
}

} // namespace
