// A window's frame and the square between its scroll bars: drawn by the layer through a canvas over the whole
// window, in the system colours, around the layer's own windows and Qt's standard ones alike.
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/RecordingDevice.h"
#include "tests/platform/controls/ControlTestSupport.h"

#include <QAbstractScrollArea>

#include <functional>
#include <vector>

using controltest::FormTest;
using controltest::OnScreen;

namespace {

// Paints its client area yellow, so every pixel that is not yellow belongs to the frame.
class TFramedControl : public TCustomControl
{
public:
    TFramedControl(TComponent *AOwner, Cardinal Style, Cardinal ExStyle)
        : TCustomControl(AOwner), FAddStyle(Style), FAddExStyle(ExStyle)
    {
    }

protected:
    void CreateParams(TCreateParams &Params) override
    {
        TCustomControl::CreateParams(Params);
        Params.Style |= FAddStyle;
        Params.ExStyle |= FAddExStyle;
    }
    void Paint() override
    {
        Canvas()->Brush().SetColor(clYellow);
        Canvas()->FillRect(GetClientRect());
    }

private:
    Cardinal FAddStyle;
    Cardinal FAddExStyle;
};

QRgb Rgb(TColor color)
{
    const Integer rgb = ColorToRGB(color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// One ring of a frame, from the outside in: its top and left lines, and its bottom and right lines, which own
// the top-right and bottom-left corners.
struct Ring
{
    TColor TopLeft;
    TColor BottomRight;
};
const std::vector<Ring> kSingleBorder = {{clWindowFrame, clWindowFrame}};
const std::vector<Ring> kClientEdge = {{clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}};
const std::vector<Ring> kBorderAndEdge = {
    {clWindowFrame, clWindowFrame}, {clBtnShadow, clBtnHighlight}, {cl3DDkShadow, cl3DLight}};

// Every pixel of each ring, and that the ring inside the last one is no longer frame.
void ExpectFrame(const QImage &image, const std::vector<Ring> &rings)
{
    const int w = image.width();
    const int h = image.height();
    for (int i = 0; i < int(rings.size()); ++i) {
        SCOPED_TRACE(testing::Message() << "ring " << i);
        const QRgb tl = Rgb(rings[size_t(i)].TopLeft);
        const QRgb br = Rgb(rings[size_t(i)].BottomRight);
        for (int x = i; x <= w - 2 - i; ++x)
            ASSERT_EQ(image.pixel(x, i), tl) << "top at x " << x;
        for (int y = i + 1; y <= h - 2 - i; ++y)
            ASSERT_EQ(image.pixel(i, y), tl) << "left at y " << y;
        for (int y = i; y <= h - 1 - i; ++y)
            ASSERT_EQ(image.pixel(w - 1 - i, y), br) << "right at y " << y;
        for (int x = i; x <= w - 1 - i; ++x)
            ASSERT_EQ(image.pixel(x, h - 1 - i), br) << "bottom at x " << x;
    }
}

struct FrameCase
{
    const char *name;
    Cardinal style;
    Cardinal exStyle;
    const std::vector<Ring> *rings;
};
const std::vector<Ring> kNoFrame;
const FrameCase kFrameCases[] = {
    {"sunken client edge", 0, WS_EX_CLIENTEDGE, &kClientEdge},
    {"single border", WS_BORDER, 0, &kSingleBorder},
    {"border outside, client edge inside it", WS_BORDER, WS_EX_CLIENTEDGE, &kBorderAndEdge},
    {"no border draws no frame", 0, 0, &kNoFrame},
};

class WindowFrame : public FormTest
{
protected:
    TFramedControl *Framed(const FrameCase &c, TRect bounds)
    {
        auto *control = new TFramedControl(form, c.style, c.exStyle);
        control->SetParent(form);
        control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        return control;
    }
};

} // namespace

TEST_F(WindowFrame, FramesOfTheLayersWindowsAreDrawnInTheSystemColours)
{
    std::vector<TFramedControl *> controls;
    for (const auto &c : kFrameCases)
        controls.push_back(Framed(c, Bounds(10, 10 + 40 * Integer(controls.size()), 30, 20)));
    Show();
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(kFrameCases[i].name);
        const QImage shown = OnScreen(controls[i]);
        ExpectFrame(shown, *kFrameCases[i].rings);
        const int inset = int(kFrameCases[i].rings->size());
        EXPECT_EQ(shown.pixel(inset, inset), qRgb(255, 255, 0)) << "the client area begins inside the frame";
        EXPECT_EQ(shown.pixel(shown.width() - 1 - inset, shown.height() - 1 - inset), qRgb(255, 255, 0));
    }
}

TEST_F(WindowFrame, TheFrameFollowsTheWindowWhenItIsSized)
{
    TFramedControl *control = Framed(kFrameCases[0], Bounds(10, 10, 30, 20));
    Show();
    for (const TRect bounds : {Bounds(10, 10, 70, 45), Bounds(10, 10, 24, 12)}) {
        SCOPED_TRACE(testing::Message() << bounds.Width() << " x " << bounds.Height());
        control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        Application->ProcessMessages();
        const QImage shown = OnScreen(control);
        ASSERT_EQ(shown.size(), QSize(bounds.Width(), bounds.Height()));
        ExpectFrame(shown, kClientEdge);
        for (int y = 2; y < shown.height() - 2; ++y)
            for (int x = 2; x < shown.width() - 2; ++x)
                ASSERT_EQ(shown.pixel(x, y), qRgb(255, 255, 0)) << "no stale frame at " << x << "," << y;
    }
}

TEST_F(WindowFrame, TheSquareBetweenTwoScrollBarsHasTheButtonFace)
{
    FrameCase scrolled = kFrameCases[0];
    scrolled.style = WS_HSCROLL | WS_VSCROLL;
    TFramedControl *control = Framed(scrolled, Bounds(10, 10, 80, 60));
    Show();
    ShowScrollBar(control, SB_BOTH, true);
    Application->ProcessMessages();
    const QImage shown = OnScreen(control);
    ExpectFrame(shown, kClientEdge);
    const Integer cx = GetSystemMetrics(SM_CXVSCROLL);
    const Integer cy = GetSystemMetrics(SM_CYHSCROLL);
    ASSERT_EQ(control->ClientWidth(), 80 - 4 - cx);
    for (int y = 2 + control->ClientHeight(); y < 2 + control->ClientHeight() + cy; ++y)
        for (int x = 2 + control->ClientWidth(); x < 2 + control->ClientWidth() + cx; ++x)
            ASSERT_EQ(shown.pixel(x, y), Rgb(clBtnFace)) << "corner at " << x << "," << y;
}

TEST_F(WindowFrame, QtsStandardWindowsGetTheSameClientEdge)
{
    // Qt keeps their frame's room and paints inside it; what lies in the room is the layer's frame.
    struct NativeCase
    {
        const char *name;
        std::function<TWinControl *(TWinControl *)> make;
    };
    const NativeCase cases[] = {
        {"edit", [](TWinControl *p) { return static_cast<TWinControl *>(new TEdit(p)); }},
        {"memo", [](TWinControl *p) { return static_cast<TWinControl *>(new TMemo(p)); }},
        {"list box", [](TWinControl *p) { return static_cast<TWinControl *>(new TListBox(p)); }},
    };
    std::vector<TWinControl *> controls;
    for (const auto &c : cases) {
        TWinControl *control = c.make(form);
        control->SetParent(form);
        control->SetBounds(10, 10 + 70 * Integer(controls.size()), 90, 60);
        controls.push_back(control);
    }
    Show();
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(controls[i]->ClientWidth(), 90 - 4);
        // A scroll area's contents are the client area: positions of the layer's messages are Qt's positions.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(controls[i]->Widget())) {
            EXPECT_EQ(area->viewport()->geometry(), controls[i]->ClientToWidget(controls[i]->GetClientRect()));
        }
        ExpectFrame(OnScreen(controls[i]), kClientEdge);
        // Sized afterwards, the frame is drawn again at the new edges.
        controls[i]->SetBounds(10, 10 + 70 * Integer(i), 110, 64);
        Application->ProcessMessages();
        ExpectFrame(OnScreen(controls[i]), kClientEdge);
    }
}

TEST_F(WindowFrame, ARecordingCanvasSeesTheFrame)
{
    // A copy of the window (a metafile, a test's recorder) gets the frame through the same message.
    TFramedControl *control = Framed(kFrameCases[1], Bounds(0, 0, 12, 8));
    control->HandleNeeded();
    TCanvas dc(std::make_unique<TRecordingDevice>());
    control->Perform(WM_NCPAINT, WPARAM(&dc));
    const auto &calls = static_cast<TRecordingDevice *>(dc.Device())->Calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Describe(), QStringLiteral("FrameRect(0,0,12,8)"));
    EXPECT_EQ(ColorToRGB(calls[0].State.Brush.Color), ColorToRGB(clWindowFrame));
}
