// The calculator: key sequences and what the display shows, the error state, the memory, the keyboard
// reaching the keys, the clipboard, and both layouts on screen.
#include "controls/ExCalc.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Clipboard.h"
#include "platform/graphics/Screen.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the calculator at two levels: the engine alone, fed with characters, and the panel whose
// buttons and keyboard input drive it. The engine tests look at display text, mode and events
// after a key sequence; the panel tests add memory, accept and dismiss, the clipboard and the two
// layouts. Counter installs a global beep handler for as long as it lives, so it has to exist
// before the first key whose beep is to count.
struct Counter
{
    int beeps = 0;
    Counter()
    {
        SetBeepHandler([this] { ++beeps; });
    }
    // The handler holds a pointer to this object, so it must be taken out before the object is
    // gone.
    ~Counter() { SetBeepHandler(nullptr); }
};

// Keys as typed into ProcessKey: "_" sign, "Q" root, "R" reciprocal, "<" backspace.
void Type(TCalcEngine &calc, const QString &keys)
{
    // Backspace is character 8, which is awkward to write in a table, so "<" stands in for it. The
    // other characters go through unchanged.
    for (QChar key : keys)
        calc.ProcessKey(key == u'<' ? QChar(8) : key);
}

TEST(CalcEngine, Sequences)
{
    // Twenty-one factors of almost 1e15 pass the largest double.
    static const QByteArray overflow = QByteArray("999999999999999*").repeated(21) + "=";
    // The rows keep bare pointers, so the byte array behind this one must outlive the loop; being
    // static, it does.
    const char *kOverflow = overflow.constData();
    struct Case
    {
        const char *name;
        const char *keys;
        const char *display;
        TCalcMode mode;
        int beeps;
    };
    // Percent takes its share of the left operand for plus and minus: 50+10% is 50 plus 5, and
    // 200-10% is 200 minus 20. For a product it is 50 times 0.1. Operators run strictly from left
    // to right, so 2+3*4 is 5*4, which is 20 and not 14.
    const Case cases[] = {
        {"sum", "12+3=", "15", cmNewNumber, 0},
        {"percent of a sum", "50+10%", "55", cmNewNumber, 0},
        {"percent of a product", "50*10%", "5", cmNewNumber, 0},
        {"percent of a difference", "200-10%", "180", cmNewNumber, 0},
        {"percent with nothing pending", "50%", "50", cmNewNumber, 0},
        {"chained operators", "2+3*4=", "20", cmNewNumber, 0},
        {"decimals", "1,5*2=", "3", cmNewNumber, 0},
        {"point typed as decimal key", "1.25+1=", "2,25", cmNewNumber, 0},
        {"one third", "1/3=", "0,333333333333333", cmNewNumber, 0},
        {"division by zero", "1/0=", "Error", cmError, 1},
        {"only C leaves the error", "1/0=5+", "Error", cmError, 1},
        {"C clears the error", "1/0=C7", "7", cmEntering, 1},
        {"root", "16Q", "4", cmNewNumber, 0},
        {"a digit after a root starts anew", "16Q5", "5", cmEntering, 0},
        {"root of a negative number", "4_Q", "Error", cmError, 1},
        {"reciprocal", "4R", "0,25", cmNewNumber, 0},
        {"reciprocal of zero", "0R", "Error", cmError, 1},
        {"sign", "12_", "-12", cmEntering, 0},
        {"backspace", "123<", "12", cmEntering, 0},
        {"backspace on a new number", "<", "0", cmEntering, 0},
        {"backspace of a negative digit", "5_<", "0", cmEntering, 0},
        {"one decimal separator", "1,,2", "1,2", cmEntering, 0},
        {"leading zero dropped", "007", "7", cmEntering, 0},
        {"fifteen digits", "123456789012345", "123456789012345", cmEntering, 0},
        {"the sixteenth digit beeps", "1234567890123456", "123456789012345", cmEntering, 1},
        {"a minus does not count", "12345678901234_5", "-123456789012345", cmEntering, 0},
        {"overflow is the error state", kOverflow, "Error", cmError, 1},
        {"lower case keys", "16q", "4", cmNewNumber, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One counter and one engine per row, so beeps, pending operators and an error state do
        // not leak into the next.
        Counter counter;
        TCalcEngine calc;
        Type(calc, QString::fromUtf8(c.keys));
        EXPECT_EQ(calc.DisplayText(), QString::fromUtf8(c.display));
        EXPECT_EQ(calc.Mode(), c.mode);
        EXPECT_EQ(counter.beeps, c.beeps);
    }
}

TEST(CalcEngine, EventsAndErrorValue)
{
    Counter counter;
    TCalcEngine calc;
    calc.SetBeepOnError(false);
    QStringList log;
    calc.OnResultReady = [&] { log << QStringLiteral("result ") + calc.DisplayText(); };
    calc.OnCalcError = [&] { log << QStringLiteral("error"); };
    // The filter gets the key by reference and can replace it before it is handled; here every 9
    // arrives as an 8.
    calc.OnKeyFilter = [&](QChar &key) {
        if (key == u'9')
            key = QLatin1Char('8');
    };
    // The 9 becomes 8, and one percent of 8 is 0.08, so the display shows 8,08. The next 2 starts
    // a new number.
    Type(calc, QStringLiteral("9+1%"));
    Type(calc, QStringLiteral("2/0="));
    // A failed calculation reports twice, first the error and then a result whose display is
    // already "Error". The plus key alone reports nothing.
    EXPECT_EQ(log, (QStringList{"result 8,08", "error", "result Error"}));
    EXPECT_EQ(counter.beeps, 0) << "no beep when switched off";
    EXPECT_EQ(calc.DisplayValue(), 0) << "the error state reads as 0";
    // In the error state there is no value to take over, so accepting is refused.
    EXPECT_FALSE(calc.Accept());
}

TEST(CalcEngine, KeyTable)
{
    EXPECT_EQ(CalcKeyTag(ckDigit0), 0);
    EXPECT_EQ(CalcKeyTag(ckClear), 21);
    // The tags cover only keys that a character can reach. Memory keys and OK have none and share
    // -1, so a button cannot be told from its tag alone.
    EXPECT_EQ(CalcKeyTag(ckMemoryPlus), -1);
    EXPECT_EQ(CalcKeyTag(ckOK), -1);
    struct Case
    {
        char16_t key;
        Integer tag;
    };
    // Several characters may lead to one key: point and comma both give 11, and Escape gives 21
    // just as "c" does.
    const Case cases[] = {{u'7', 7}, {13, 19},   {27, 21},   {u'.', 11}, {u',', 11},
                          {8, 20},   {u'c', 21}, {u'q', 16}, {u'x', -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.key));
        EXPECT_EQ(CalcTagOfChar(QChar(c.key)), c.tag);
    }
    EXPECT_EQ(CalcKeyCaption(ckDecimal), QStringLiteral(","));
    EXPECT_EQ(CalcKeyChar(ckSign), QLatin1Char('_'));
}

TEST(CalculatorPanel, MemoryKeysAndIndicator)
{
    Counter counter;
    TCalculatorPanel panel(nullptr);
    // Goes through the real button, so its click handler is tested too. The kind must exist in
    // this layout, as the pointer is not checked.
    auto click = [&](TCalcKeyKind kind) { panel.ButtonOfKind(kind)->Click(); };
    click(ckDigit4);
    click(ckMemoryStore);
    EXPECT_EQ(panel.MemoryValue(), 4);
    EXPECT_EQ(panel.MemoryIndicatorLabel()->Caption(), QStringLiteral("M"));
    click(ckDigit6);
    EXPECT_EQ(panel.DisplayText(), QStringLiteral("6")) << "a memory key starts a new number";
    // Adds the displayed 6 to the stored 4. Clear then empties the display but not the memory, so
    // recall shows 10.
    click(ckMemoryPlus);
    click(ckClear);
    click(ckMemoryRecall);
    EXPECT_EQ(panel.DisplayText(), QStringLiteral("10"));
    click(ckMemoryClear);
    EXPECT_EQ(panel.MemoryIndicatorLabel()->Caption(), QString());

    QStringList log;
    panel.OnAccept = [&](TObject *) { log << QStringLiteral("accept ") + panel.DisplayText(); };
    panel.OnDismiss = [&](TObject *) { log << QStringLiteral("dismiss"); };
    click(ckDigit1);
    // Leaves a trailing comma on the display, which accepting removes: the log has "accept 1".
    click(ckDecimal);
    click(ckOK);
    click(ckDivide);
    click(ckDigit0);
    click(ckEquals);
    click(ckOK);
    click(ckCancel);
    EXPECT_EQ(log, (QStringList{"accept 1", "dismiss"})) << "the display is normalised; no accept in error";
    // One beep for the division by zero and one for the OK that is refused in the error state.
    EXPECT_EQ(counter.beeps, 2);
}

TEST(CalculatorPanel, KeyboardPressesTheKeys)
{
    TCalculatorPanel panel(nullptr, clPopup);
    auto *display = new TLabel(&panel);
    panel.SetDisplayTarget(display);
    QStringList clicked;
    // The popup layout lacks some keys, such as the root, so tags without a button are skipped.
    for (Integer tag = 0; tag <= 21; ++tag)
        if (TCalcButton *b = panel.ButtonWithTag(tag)) {
            auto previous = b->OnClick;
            // The button and its old handler are captured by value, since both variables end with
            // each loop step. The old handler is still called, otherwise the click would be logged
            // but not calculated.
            b->OnClick = [&, b, previous](TObject *s) {
                clicked << b->Caption();
                previous(s);
            };
        }
    for (QChar key : QStringLiteral("12.5*2"))
        panel.CalcKeyPress(key);
    QChar enter(13);
    panel.CalcKeyPress(enter);
    EXPECT_EQ(display->Caption(), QStringLiteral("25"));
    // The typed point pressed the comma button and Enter the equals button, so keyboard input goes
    // through the visible keys where they exist.
    EXPECT_EQ(clicked, (QStringList{"1", "2", ",", "5", "*", "2", "="}));
    QChar root(u'Q');
    panel.CalcKeyPress(root);
    EXPECT_EQ(display->Caption(), QStringLiteral("5")) << "no root key in the popup: straight to the calculator";
    QChar escape(27);
    panel.CalcKeyPress(escape);
    EXPECT_EQ(display->Caption(), QStringLiteral("0"));
    delete display;
    // The panel must notice that its display was deleted from outside; a pointer kept here would
    // be used by the next key.
    EXPECT_EQ(panel.DisplayTarget(), nullptr);
}

TEST(CalculatorPanel, Clipboard)
{
    TCalculatorPanel panel(nullptr);
    panel.ShowDisplayValue(12.5);
    // Character 3 is what Ctrl+C sends, and 0x16 below is Ctrl+V.
    QChar copy(3);
    panel.CalcKeyPress(copy);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("12,5"));

    // The currency sign is set so that pasting can strip it, together with the blanks around the
    // number.
    FormatSettings.CurrencyString = QStringLiteral("€");
    Clipboard()->SetAsText(QStringLiteral(" 7,25 € "));
    QChar paste(0x16);
    panel.CalcKeyPress(paste);
    EXPECT_EQ(panel.DisplayText(), QStringLiteral("7,25"));
    Clipboard()->SetAsText(QStringLiteral("zwölf"));
    paste = QChar(0x16);
    panel.CalcKeyPress(paste);
    // A text that is no number sets the display to 0 and does not keep the earlier 7,25.
    EXPECT_EQ(panel.DisplayText(), QStringLiteral("0"));
}

TEST(CalculatorPanel, KeyColoursAndLayouts)
{
    TCalculatorPanel dialog(nullptr);
    EXPECT_EQ(dialog.Width(), 240);
    EXPECT_EQ(dialog.ButtonOfKind(ckAdd)->Font()->Color(), clPurple);
    EXPECT_EQ(dialog.ButtonOfKind(ckMemoryRecall)->Font()->Color(), clNavy);
    EXPECT_EQ(dialog.ButtonOfKind(ckClear)->Font()->Color(), clMaroon);
    EXPECT_EQ(dialog.ButtonOfKind(ckDigit5)->Font()->Color(), clBtnText);
    EXPECT_EQ(dialog.ButtonOfKind(ckReciprocal)->BoundsRect(), Rect(199, 80, 235, 102));
    EXPECT_EQ(dialog.ButtonOfKind(ckOK)->Tag(), -1);

    TLocCalculator popup(nullptr);
    EXPECT_EQ(popup.Width(), 98);
    EXPECT_FALSE(popup.Enabled());
    EXPECT_EQ(popup.ButtonOfKind(ckEquals)->BoundsRect(), Rect(52, 98, 73, 119));
    // A kind that the layout lacks gives a null pointer, so callers have to allow for it.
    EXPECT_EQ(popup.ButtonOfKind(ckSquareRoot), nullptr);
    EXPECT_TRUE(popup.ButtonOfKind(ckAdd)->Font()->Style().Contains(fsBold));
    EXPECT_EQ(popup.ButtonOfKind(ckAdd)->Font()->Color(), clPurple);
}

TEST(CalculatorPanel, ScreenshotsOfBothLayouts)
{
    auto form = std::make_unique<TForm>(nullptr);
    static_cast<TControl *>(form.get())->SetBounds(0, 0, 380, 190);
    auto *display = new TPanel(form.get());
    display->SetParent(form.get());
    display->SetBounds(8, 8, 240, 24);
    display->SetBevelOuter(bvLowered);
    display->SetAlignment(taRightJustify);
    // Created with the form as owner, like the other controls here, so the form frees them and the
    // raw pointers need no delete.
    auto *dialog = new TCalculatorPanel(form.get());
    dialog->SetParent(form.get());
    dialog->SetBounds(8, 36, 240, 129);
    dialog->SetDisplayTarget(display);
    for (QChar key : QStringLiteral("1234,5"))
        dialog->CalcKeyPress(key);
    // Stores the number so that the memory indicator shows in the picture.
    dialog->KeyButtonClick(ckMemoryStore);
    auto *popup = new TLocCalculator(form.get());
    popup->SetParent(form.get());
    popup->SetBounds(264, 36, 98, 124);
    form->Show();
    // Checks only that a non-empty result came back; the picture itself is not compared with
    // anything here.
    EXPECT_FALSE(kbtest::SaveScreenshot(form.get(), QStringLiteral("calculator_layouts.png")).isEmpty());
}

} // namespace
