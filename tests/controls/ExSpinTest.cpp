// The spin edit and its buttons: the half a press hits, clamping, rounding and reading of the text, the
// key filter, stepping with its events, repeat on the test clock, and how the button looks pressed.
#include "controls/ExSpin.h"
#include "controls/ExUpDown.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Screen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Screen.h"
#include "platform/rtl/Exceptions.h"
#include "tests/controls/MouseMessages.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The rows fit a split along the line from the bottom-left to the top-right corner: a point is
// upper while x/width + y/height is at most 1. In the 40 by 20 button (30, 4) gives 0.75 + 0.2 =
// 0.95, upper, and (30, 6) gives 0.75 + 0.3 = 1.05, lower.
TEST(SpinRules, HalfUnderThePoint)
{
    struct Case
    {
        const char *name;
        Integer x, y, width, height;
        TSpinHalf half;
    };
    // A point need not lie inside: (0, 20) is one row below a button 20 high and still answers
    // upper, since 0 + 1 is exactly on the line. A width of 0 leaves nothing to divide and gives
    // shNone.
    const Case cases[] = {
        {"top-left corner", 0, 0, 20, 20, shUpper},
        {"bottom-right corner", 19, 19, 20, 20, shLower},
        {"on the diagonal counts as upper", 10, 10, 20, 20, shUpper},
        {"just below the diagonal", 10, 11, 20, 20, shLower},
        {"bottom-left corner lies on the diagonal", 0, 20, 20, 20, shUpper},
        {"wide button, upper half", 30, 4, 40, 20, shUpper},
        {"wide button, lower half", 30, 6, 40, 20, shLower},
        {"no size, no half", 0, 0, 0, 20, shNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpinHalfAt(c.x, c.y, c.width, c.height), c.half);
    }
}

// The two value types round halves differently. Integers go to the even neighbour, so 2.5 gives 2
// and 3.5 gives 4, while a float shown without decimals turns 2.5 into 3. The number of decimals
// has no effect on an integer: the rows pass 2 and expect none.
TEST(SpinRules, WrittenValueText)
{
    struct Case
    {
        const char *name;
        Extended value;
        TValueType type;
        Byte decimal;
        Extended minValue, maxValue;
        const char *text;
    };
    // Bounds of 0 and 0 mean "no range", which is why -5 survives them. Text is written with a
    // decimal comma.
    const Case cases[] = {
        {"half rounds down to even", 2.5, vtInteger, 2, 0, 0, "2"},
        {"half rounds up to even", 3.5, vtInteger, 2, 0, 0, "4"},
        {"negative half to even", -2.5, vtInteger, 2, 0, 0, "-2"},
        {"clamped to the maximum", 250, vtInteger, 2, 1, 100, "100"},
        {"clamped to the minimum", -5, vtInteger, 2, 1, 100, "1"},
        {"equal bounds clamp nothing", -5, vtInteger, 2, 0, 0, "-5"},
        {"float with its decimals", 1.5, vtFloat, 2, 0, 0, "1,50"},
        {"float without decimals", 2.5, vtFloat, 0, 0, 0, "3"},
        {"float clamped", 7.25, vtFloat, 1, 0, 5, "5,0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The value is clamped first and formatted second, so a float at its limit still gets its
        // decimals: 7.25 in 0 to 5 becomes 5 and then "5,0".
        EXPECT_EQ(SpinValueText(ClampSpinValue(c.value, c.minValue, c.maxValue), c.type, c.decimal),
                  QString::fromUtf8(c.text));
    }
}

// Reading is the lenient counterpart of writing: it never clamps and never fails, and text that is
// no number of the given type gives the minimum instead.
TEST(SpinRules, TextReadsAsNumber)
{
    struct Case
    {
        const char *name;
        const char *text;
        TValueType type;
        Extended minValue;
        Extended value;
    };
    // For integers the substitute minimum loses its fraction, so 1.75 reads as 1 and not as 2. For
    // floats it is used as it is.
    const Case cases[] = {
        {"integer", "7", vtInteger, 1, 7},
        {"out of range is not clamped", "250", vtInteger, 1, 250},
        {"no number reads as the minimum", "abc", vtInteger, 1, 1},
        {"the minimum cut for integers", "abc", vtInteger, 1.75, 1},
        {"empty text", "", vtInteger, 3, 3},
        {"float with comma", "1,25", vtFloat, 0, 1.25},
        {"float no number", "1,2,3", vtFloat, 0.5, 0.5},
        {"a float text is no integer", "1,5", vtInteger, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpinTextValue(QString::fromUtf8(c.text), c.type, c.minValue), c.value);
    }
}

// The text passed along is what the edit holds before the key arrives; it decides whether a comma
// or an exponent would be the second one. Upper and lower case exponents count as the same, since
// E is refused after "1e5".
TEST(SpinRules, AcceptedKeys)
{
    struct Case
    {
        const char *name;
        char16_t key;
        const char *text;
        TValueType type;
        bool editorEnabled;
        bool accepted;
    };
    // Backspace (8) edits the text and is therefore refused together with the digits when the
    // editor is off. Key 13 changes no text and passes even then.
    const Case cases[] = {
        {"digit", u'5', "1", vtInteger, true, true},
        {"sign", u'-', "1", vtInteger, true, true},
        {"plus", u'+', "1", vtInteger, true, true},
        {"letter", u'a', "1", vtInteger, true, false},
        {"backspace", 8, "1", vtInteger, true, true},
        {"comma for integers", u',', "1", vtInteger, true, false},
        {"first comma for floats", u',', "1", vtFloat, true, true},
        {"second comma", u',', "1,5", vtFloat, true, false},
        {"point is no decimal separator here", u'.', "1", vtFloat, true, false},
        {"exponent", u'e', "1", vtFloat, true, true},
        {"second exponent", u'E', "1e5", vtFloat, true, false},
        {"exponent for integers", u'E', "1", vtInteger, true, false},
        {"digit with the editor off", u'5', "1", vtInteger, false, false},
        {"backspace with the editor off", 8, "1", vtInteger, false, false},
        {"other control keys pass", 13, "1", vtInteger, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpinAcceptsKey(QChar(c.key), QString::fromUtf8(c.text), c.type, c.editorEnabled), c.accepted);
    }
}

// A form with a spin edit and a plain edit that can take the focus away from it. The spin edit's
// events are written to one log, so their order can be checked as well as their number. The
// controls are raw pointers created with the form as owner; the struct itself frees just the form.
struct SpinForm
{
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TExSpinEdit *edit = nullptr;
    TEdit *other = nullptr;
    QStringList log;
    int beeps = 0;

    SpinForm()
    {
        static_cast<TControl *>(form.get())->SetBounds(0, 0, 240, 120);
        edit = new TExSpinEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 80, 22);
        edit->SetTabStop(true);
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 50, 80, 22);
        other->SetTabStop(true);
        // The text is read inside the event, so the log shows what the edit already held when
        // OnChange fired.
        edit->OnChange = [this](TObject *) { log << QStringLiteral("change ") + edit->Text(); };
        edit->OnTopClick = [this](TObject *) { log << QStringLiteral("top"); };
        edit->OnBottomClick = [this](TObject *) { log << QStringLiteral("bottom"); };
        // The beep handler is global and this one points into the fixture, so the destructor has
        // to take it out before the counter goes away.
        SetBeepHandler([this] { ++beeps; });
    }
    ~SpinForm() { SetBeepHandler(nullptr); }
};

// The range is enforced when the focus leaves, not while text is typed or read: 250 stays 250
// until the other edit takes the focus, and is then rewritten as 100.
TEST(ExSpinEdit, RangeOfTheRandomBookingsWindow)
{
    SpinForm f;
    f.edit->SetMinValue(1);
    f.edit->SetMaxValue(100);
    f.edit->SetValue(10);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("10"));
    EXPECT_EQ(f.edit->GetIntValue(), 10);

    // The form is shown before the focus is set, as the correction under test depends on a real
    // change of focus.
    f.form->Show();
    f.edit->SetFocus();
    f.edit->SetText(QStringLiteral("250"));
    EXPECT_EQ(f.edit->Value(), 250) << "not clamped while reading";
    f.other->SetFocus();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("100")) << "leaving corrects the text";

    // The edit no longer has the focus here, so this checks plain reading: "abc" gives the
    // minimum, 1.
    f.edit->SetText(QStringLiteral("abc"));
    EXPECT_EQ(f.edit->Value(), 1);
    f.edit->SetText(QStringLiteral("7"));
    EXPECT_EQ(f.edit->GetIntValue(), 7);
}

// From 99 the first step writes 100. The second would reach 101, is clamped back to 100 and leaves
// the text alone, so OnChange stays silent while OnTopClick still fires. When both fire, the
// change comes before the click.
TEST(ExSpinEdit, StepsFireChangeOnlyWhenTheTextChanges)
{
    SpinForm f;
    f.edit->SetMinValue(1);
    f.edit->SetMaxValue(100);
    f.edit->SetValue(99);
    // Setting the value may have logged something already; the expected list starts with the first
    // step.
    f.log.clear();

    f.edit->StepUp();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("100"));
    EXPECT_TRUE(f.edit->Modified());
    f.edit->StepUp();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("100"));
    f.edit->StepDown();
    EXPECT_EQ(f.log, (QStringList{"change 100", "top", "top", "change 99", "bottom"}))
        << "at the limit no change, but the click event still";

    f.log.clear();
    f.edit->SetReadOnly(true);
    f.edit->StepUp();
    // The counter is not reset in this test, so 1 also proves that the step at the limit above
    // made no beep.
    EXPECT_EQ(f.beeps, 1);
    EXPECT_TRUE(f.log.isEmpty()) << "read-only only beeps";
}

// Each change of type or decimals rewrites the text at once: 2.5 shows as "2,50", then "2,5" with
// one decimal. A step of 0.4 leads to "2,9", which as an integer becomes "3".
TEST(ExSpinEdit, ValueTypeAndDecimalsRewriteTheText)
{
    SpinForm f;
    // The increment is set before the type becomes float, and the later step from 2,5 to 2,9 shows
    // that it kept its fraction.
    f.edit->SetIncrement(0.4);
    f.edit->SetValueType(vtFloat);
    f.edit->SetValue(2.5);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("2,50"));
    f.edit->SetDecimal(1);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("2,5"));
    f.edit->StepUp();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("2,9"));

    f.edit->SetValueType(vtInteger);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("3"));
    EXPECT_EQ(f.edit->Increment(), 1) << "0.4 rounds to 0, which becomes 1";
}

// Messages are sent straight to the edit, without a real keyboard. From 5, up, up and down lead to
// 6, and 6 must then survive a refused letter, an arrow with ArrowKeys off and a paste with the
// editor off.
TEST(ExSpinEdit, KeysOfTheEdit)
{
    SpinForm f;
    f.form->Show();
    f.edit->SetFocus();
    f.edit->SetValue(5);
    f.log.clear();

    f.edit->Perform(WM_KEYDOWN, VK_UP);
    f.edit->Perform(WM_KEYDOWN, VK_UP);
    f.edit->Perform(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("6"));

    f.edit->Perform(WM_CHAR, u'x');
    EXPECT_EQ(f.beeps, 1);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("6"));

    f.edit->SetArrowKeys(false);
    f.edit->Perform(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("6"));

    f.edit->SetEditorEnabled(false);
    f.edit->Perform(WM_CHAR, u'1');
    EXPECT_EQ(f.beeps, 2);
    // The clipboard is filled once for both pastes. Everything is selected before each, so that an
    // accepted paste replaces the 6 and does not add to it.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    f.edit->SelectAll();
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("6")) << "no paste without the editor";
    f.edit->SetEditorEnabled(true);
    f.edit->SelectAll();
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("abc"));
    // The key filter looks at typed characters, so a paste can bring in letters. No minimum was
    // set in this test, hence the 0.
    EXPECT_EQ(f.edit->Value(), 0) << "a pasted text that is no number reads as the minimum";
}

// A lone button of 20 by 20 pixels, whose halves meet where x + y is 20. Mouse positions in the
// tests count from the button's own corner: (3, 3) is upper, (16, 16) and (18, 15) are lower.
struct ButtonProbe
{
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TExSpinButton *button = nullptr;
    QStringList log;

    ButtonProbe()
    {
        static_cast<TControl *>(form.get())->SetBounds(0, 0, 100, 60);
        button = new TExSpinButton(form.get());
        button->SetParent(form.get());
        button->SetBounds(10, 10, 20, 20);
        button->OnTopClick = [this](TObject *) { log << QStringLiteral("up"); };
        button->OnBottomClick = [this](TObject *) { log << QStringLiteral("down"); };
    }
};

using controltest::Move;
using controltest::Press;
using controltest::Release;

// One press fires at once, again after 400 ms and then every 100 ms while the pointer is over the
// half first pressed. The clock is moved by hand, so the limits are exact and no test has to wait.
TEST(ExSpinButton, RepeatFollowsTheTestClock)
{
    ButtonProbe p;
    Press(p.button, 3, 3);
    EXPECT_EQ(p.log.size(), 1) << "once at once";
    EXPECT_EQ(p.button->PressedHalf(), shUpper);
    // One millisecond short of the first delay, to pin the limit down from both sides.
    kbtest::Clock().Advance(399);
    EXPECT_EQ(p.log.size(), 1);
    kbtest::Clock().Advance(1);
    EXPECT_EQ(p.log.size(), 2) << "again after 400 ms";
    kbtest::Clock().Advance(100);
    EXPECT_EQ(p.log.size(), 3) << "then every 100 ms";
    // Advancing by several periods delivers each repeat in between: three more, from 3 to 6.
    kbtest::Clock().Advance(300);
    EXPECT_EQ(p.log.size(), 6);

    // The press stays tracked while the pointer is elsewhere; it does not switch to the other
    // half, and coming back shows the upper half pressed again.
    Move(p.button, 16, 16);
    EXPECT_EQ(p.button->PressedHalf(), shNone) << "over the other half nothing is shown pressed";
    kbtest::Clock().Advance(200);
    EXPECT_EQ(p.log.size(), 6) << "and nothing repeats";
    Move(p.button, 2, 5);
    EXPECT_EQ(p.button->PressedHalf(), shUpper);
    Move(p.button, -5, 5);
    EXPECT_EQ(p.button->PressedHalf(), shNone) << "outside the button";
    Move(p.button, 2, 5);

    Release(p.button, 2, 5);
    EXPECT_EQ(p.button->PressedHalf(), shNone);
    EXPECT_FALSE(p.button->TrackingPress());
    kbtest::Clock().Advance(1000);
    EXPECT_EQ(p.log.size(), 6);
    // None of the six came from the lower half, although the pointer rested there for 200 ms.
    EXPECT_EQ(p.log.count(QStringLiteral("up")), 6);

    Press(p.button, 18, 15);
    Release(p.button, 18, 15);
    EXPECT_EQ(p.log.last(), QStringLiteral("down"));
}

// The first call comes with the press, the second with the first repeat after 400 ms, and that one
// throws. The error must reach Application->OnException and end the repeat; otherwise the next
// 1000 ms would add calls.
TEST(ExSpinButton, ErrorDuringRepeatStopsIt)
{
    ButtonProbe p;
    int calls = 0;
    p.button->OnTopClick = [&](TObject *) {
        if (++calls == 2)
            throw Exception(QStringLiteral("Wert zu groß"));
    };
    QStringList errors;
    Application->OnException = [&](TObject *, const std::exception &e) {
        // The cast is valid because the handler above throws an Exception; the message is read
        // through that type.
        errors << static_cast<const Exception &>(e).Message();
    };
    Press(p.button, 3, 3);
    kbtest::Clock().Advance(400);
    EXPECT_EQ(errors, QStringList{"Wert zu groß"});
    kbtest::Clock().Advance(1000);
    EXPECT_EQ(calls, 2) << "the repeat stopped";
    // Application outlives the test while the handler refers to the local list, so it has to be
    // removed before returning.
    Application->OnException = nullptr;
    Release(p.button, 3, 3);
}

// The pressed look is set directly, without a mouse. Three pictures are taken first and compared
// afterwards, each point against both pressed states, so pressing one half must change its own
// edge and leave the other half's edge alone.
TEST(ExSpinButton, PressedHalvesLookPressed)
{
    ButtonProbe p;
    p.form->Show();
    const QImage resting = kbtest::RenderControl(p.form.get());
    p.button->SetPressedHalf(shUpper);
    const QImage upper = kbtest::RenderControl(p.form.get());
    kbtest::SaveScreenshot(p.form.get(), QStringLiteral("spin_upper_pressed.png"));
    p.button->SetPressedHalf(shLower);
    const QImage lower = kbtest::RenderControl(p.form.get());
    kbtest::SaveScreenshot(p.form.get(), QStringLiteral("spin_lower_pressed.png"));
    p.button->SetPressedHalf(shNone);

    // The button's top-left edge: light at rest, dark where the upper half is pressed; the lower half's
    // bottom-right edge the other way round.
    const QPoint topEdge(10 + 6, 10 + 1);
    // Form coordinates: the button's corner at (10, 10) plus a point inside it. (18, 12) adds up
    // to 30 and lies in the lower half, while (6, 1) adds up to 7 and lies in the upper.
    const QPoint bottomEdge(10 + 18, 10 + 12);
    EXPECT_NE(resting.pixel(topEdge), upper.pixel(topEdge));
    EXPECT_EQ(resting.pixel(topEdge), lower.pixel(topEdge));
    EXPECT_NE(resting.pixel(bottomEdge), lower.pixel(bottomEdge));
    EXPECT_EQ(resting.pixel(bottomEdge), upper.pixel(bottomEdge));
}

// Pressing the button built into the edit moves the focus to the edit, which the button knows as
// its FocusControl, and still performs the step from 3 to 4.
TEST(ExSpinButton, FocusControlTakesTheFocusAndIsForgotten)
{
    SpinForm f;
    f.form->Show();
    f.other->SetFocus();
    TExSpinButton *button = f.edit->Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->FocusControl(), f.edit);
    f.edit->SetValue(3);
    f.log.clear();
    Press(button, 2, 2);
    Release(button, 2, 2);
    EXPECT_TRUE(f.edit->Focused());
    EXPECT_EQ(f.edit->Text(), QStringLiteral("4"));

    auto *standalone = new TExSpinButton(f.form.get());
    auto *target = new TEdit(f.form.get());
    standalone->SetFocusControl(target);
    // Deleting the target directly must clear the button's reference to it, or the button would
    // keep a dangling pointer.
    delete target;
    EXPECT_EQ(standalone->FocusControl(), nullptr);
}

// An edit has either the diagonal button or the up-down, never both here: switching the kind makes
// one accessor null and the other valid, in both directions.
TEST(ExSpinEdit, StandardKindSteps)
{
    SpinForm f;
    f.edit->SetButtonKind(bkStandard);
    EXPECT_EQ(f.edit->Button(), nullptr);
    ASSERT_NE(f.edit->UpDown(), nullptr);
    EXPECT_EQ(f.edit->UpDown()->Width(), std::min(GetSystemMetrics(SM_CXVSCROLL), 15));
    f.form->Show();
    f.edit->SetValue(5);
    // This pointer is good until the kind changes again; after that the edit no longer has an
    // up-down.
    TExUpDown *upDown = f.edit->UpDown();
    Press(upDown, 3, 2);
    Release(upDown, 3, 2);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("6"));
    EXPECT_EQ(upDown->Position(), 0) << "the up-down never holds a value";
    // Two pixels above the lower end hits the down arrow whatever height the control was given.
    // Two clicks take 6 to 4.
    Press(upDown, 3, upDown->ClientHeight() - 2);
    Release(upDown, 3, upDown->ClientHeight() - 2);
    Press(upDown, 3, upDown->ClientHeight() - 2);
    Release(upDown, 3, upDown->ClientHeight() - 2);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("4"));
    f.edit->Perform(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("5")) << "the buddy's arrows";
    f.edit->SetButtonKind(bkDiagonal);
    EXPECT_EQ(f.edit->UpDown(), nullptr);
    EXPECT_NE(f.edit->Button(), nullptr);
}

// Both kinds are drawn on one form for viewing. The picture is not compared with anything; the
// test asks just for a non-empty result from saving it.
TEST(ExSpinEdit, ScreenshotOfBothKinds)
{
    SpinForm f;
    f.edit->SetValue(42);
    // The plain edit makes room, as the second spin edit takes over its bounds. The fixture keeps
    // the old pointer, which must not be used from here on.
    f.other->Free();
    auto *standard = new TExSpinEdit(f.form.get());
    standard->SetParent(f.form.get());
    standard->SetBounds(10, 50, 80, 22);
    standard->SetButtonKind(bkStandard);
    standard->SetValue(7);
    f.form->Show();
    EXPECT_FALSE(kbtest::SaveScreenshot(f.form.get(), QStringLiteral("spin_edits.png")).isEmpty());
}

} // namespace
