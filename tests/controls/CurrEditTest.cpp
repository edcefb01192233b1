// The numeric and currency edits on a form: the empty zero, keys with decimals and ranges, reading and
// writing the value and the text, the range check on leaving, pastes, grouping while typing, and the
// formatted value painted while the edit has no focus.
#include "controls/CurrEdit.h"
#include "controls/ExCalcPopup.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Clipboard.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/controls/ControlTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include "platform/graphics/Bitmap.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The form owns both edits, so the raw pointers are valid as long as the form is. The second edit
// gives the focus somewhere to go.
struct NumForm
{
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TCurrencyEdit *edit = nullptr;
    TEdit *other = nullptr;
    int beeps = 0;

    NumForm()
    {
        static_cast<TControl *>(form.get())->SetBounds(0, 0, 260, 110);
        edit = new TCurrencyEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 120, 22);
        edit->SetTabStop(true);
        other = new TEdit(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 50, 120, 22);
        other->SetTabStop(true);
        // The handler captures this object's address, so a NumForm has to stay where it was built;
        // the destructor takes the handler away before the counter is gone.
        SetBeepHandler([this] { ++beeps; });
    }
    ~NumForm() { SetBeepHandler(nullptr); }
    void Focus()
    {
        // The form is shown first, because a window that is not visible cannot take the focus.
        form->Show();
        edit->SetFocus();
    }
    // Sends the characters straight to the edit as WM_CHAR, without key-down messages, so only the
    // character handling is exercised. A refused key shows up as a beep and a missing character.
    void Type(const QString &keys)
    {
        for (QChar key : keys)
            edit->Perform(WM_CHAR, key.unicode());
    }
};

TEST(CurrencyEdit, ZeroIsEmptyAndEmptyIsZero)
{
    NumForm f;
    EXPECT_EQ(f.edit->Text(), QString());
    EXPECT_EQ(f.edit->Value(), 0);
    EXPECT_EQ(f.edit->ButtonWidth(), 0) << "the currency edit has no button";
    f.edit->SetValue(12.5);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("12,5"));
    // With ZeroEmpty off, the same zero that gave an empty text at the start is written as "0".
    f.edit->SetZeroEmpty(false);
    f.edit->SetValue(0);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("0"));
}

TEST(CurrencyEdit, TypedKeys)
{
    struct Case
    {
        const char *name;
        Extended minValue, maxValue;
        const char *keys;
        const char *text;
        int beeps;
    };
    // Each refused key beeps once and leaves the text alone: "1,234" stops at "1,23" with one
    // beep. A key that is merely converted, such as the point in "7.5", makes no sound. With the
    // range 0 to 100 the minus is taken, but the 5 after it would make -5.
    const Case cases[] = {
        {"third decimal refused", 0, 0, "1,234", "1,23", 1},
        {"a point becomes the decimal comma", 0, 0, "7.5", "7,5", 0},
        {"minus in front of a positive range", 0, 100, "-", "-", 0},
        {"digit after a lone minus", 0, 100, "-5", "-", 1},
        {"letters", 0, 0, "1a", "1", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NumForm f;
        f.edit->SetMinValue(c.minValue);
        f.edit->SetMaxValue(c.maxValue);
        f.Focus();
        f.Type(QString::fromUtf8(c.keys));
        EXPECT_EQ(f.edit->Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(f.beeps, c.beeps);
    }
}

TEST(CurrencyEdit, RangesOnReadingAndWriting)
{
    NumForm f;
    f.edit->SetMinValue(1);
    f.edit->SetMaxValue(100);
    EXPECT_EQ(f.edit->Value(), 1) << "an empty text reads as 0, clamped to the minimum";
    // A text outside the range is accepted without an exception; the value read from it is the
    // nearest bound, here 1 for -5.
    f.edit->SetText(QStringLiteral("-5"));
    EXPECT_EQ(f.edit->Value(), 1);
    f.edit->SetValue(250);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("100"));

    // A maximum of 0 under a positive minimum leaves the upper side open, so 2 is raised to 5
    // while 5000 passes.
    f.edit->SetMaxValue(0);
    f.edit->SetMinValue(5);
    f.edit->SetValue(2);
    EXPECT_EQ(f.edit->Value(), 5) << "only the lower bound";
    f.edit->SetValue(5000);
    EXPECT_EQ(f.edit->Value(), 5000);

    // The text is checked before anything is taken over: "12.50" has a two-digit group, so the
    // call throws and the value stays 5000.
    EXPECT_THROW(f.edit->SetText(QStringLiteral("12.50")), EConvertError);
    EXPECT_EQ(f.edit->Value(), 5000) << "a text that is no number changes nothing";
    f.edit->SetText(QStringLiteral("12.500,75"));
    EXPECT_EQ(f.edit->Value(), 12500.75L);
}

TEST(CurrencyEdit, RangeCheckOnLeaving)
{
    NumForm f;
    f.edit->SetMinValue(1);
    f.edit->SetMaxValue(100);
    f.edit->SetCheckOnExit(true);
    f.Focus();
    // Selecting everything lets the first typed digit replace the old text instead of joining it.
    f.edit->SelectAll();
    f.Type(QStringLiteral("200"));
    // The exception comes out of the other edit's SetFocus, since that call makes this one lose
    // the focus. It is caught by hand so that its message can be compared.
    try {
        f.other->SetFocus();
        ADD_FAILURE() << "no range error";
    } catch (const ERangeError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Wert muß zwischen 1,00 und 100,00 liegen"));
    }
    EXPECT_TRUE(f.edit->Focused()) << "the focus comes back";
    // The text is not clamped to 100 but stays as typed, so the user can correct it.
    EXPECT_EQ(f.edit->Text(), QStringLiteral("200"));
}

TEST(CurrencyEdit, PastesThatAreNoNumberAreUndone)
{
    NumForm f;
    f.Focus();
    f.edit->SetValue(3);
    f.edit->SelectAll();
    // "12.50" fails the strict grouping check, so the paste is taken back as a whole: the old "3"
    // returns with one beep.
    Clipboard()->SetAsText(QStringLiteral("12.50"));
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("3"));
    EXPECT_EQ(f.beeps, 1);
    f.edit->SelectAll();
    Clipboard()->SetAsText(QStringLiteral("1.250"));
    f.edit->PasteFromClipboard();
    EXPECT_EQ(f.edit->Value(), 1250);
}

TEST(CurrencyEdit, EscapeAndGroupingWhileTyping)
{
    NumForm f;
    f.edit->SetValue(8);
    f.edit->SetFormatOnEditing(true);
    f.Focus();
    f.edit->SelectAll();
    // The dots are put in while the digits arrive, and reading the value takes them out again.
    f.Type(QStringLiteral("1234567"));
    EXPECT_EQ(f.edit->Text(), QStringLiteral("1.234.567"));
    EXPECT_EQ(f.edit->Value(), 1234567);
    // Switching the option off also rewrites the text already there, without its separators.
    f.edit->SetFormatOnEditing(false);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("1234567"));
    f.Type(QStringLiteral("8"));
    // 27 is the Escape character. It drops only the last 8 and does not go back to the 8 set at
    // the start, so the typed 1234567 had already become the value.
    f.edit->Perform(WM_CHAR, 27);
    EXPECT_EQ(f.edit->Text(), QStringLiteral("1234567")) << "Escape goes back to the value";
}

// The columns of the edit's client area that hold text pixels, as the window shows them on the screen.
std::pair<int, int> TextColumns(TWinControl *edit)
{
    QWidget *window = edit->Widget()->window();
    // The picture is taken from the screen rather than from the widget, so it shows what is really
    // painted, whatever Text() returns. Widget positions are used directly as pixel positions,
    // which holds at a screen scale of 1.
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    // Three pixels are left out on every side so that the border is not taken for text. The 3
    // added to each column below makes the result count from the widget's left edge again.
    const QRect area(edit->Widget()->mapTo(window, QPoint(3, 3)), edit->Widget()->size() - QSize(6, 6));
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(shown.pixel(x, y)) < 200) {
                if (first < 0)
                    first = x - area.left() + 3;
                last = x - area.left() + 3;
                break;
            }
    // Without a dark pixel both stay -1. The width computed from them is then 1 and the right end
    // lies at -1, so a blank edit cannot pass the comparisons for a shown value.
    return {first, last};
}

Integer TextWidthIn(TWinControl *edit, const QString &text)
{
    TBitmap bitmap;
    // Measuring with the edit's own font makes the width comparable with the columns found on the
    // screen.
    bitmap.Canvas()->Font().Assign(*edit->Font());
    return bitmap.Canvas()->TextWidth(text);
}

TEST(CurrencyEdit, UnfocusedShowsTheFormattedValue)
{
    // The symbol is set before the edit exists, because the default German settings have none and
    // the display text would end after the decimals.
    FormatSettings.CurrencyString = QStringLiteral("DM");
    NumForm f;
    f.edit->SetValue(1200.5);
    EXPECT_EQ(f.edit->GetDisplayValueText(), QStringLiteral("1.200,50 DM"));
    f.form->Show();
    f.other->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("1200,5")) << "the text itself stays plain";
    kbtest::SaveScreenshot(f.form.get(), QStringLiteral("currency_unfocused.png"));
    // On the screen: the formatted value, right-aligned, not the edit's own text.
    struct Step
    {
        const char *name;
        std::function<void()> act;
        QString shown;
    };
    // The steps build on each other: the disabled edit is expected to show the number typed in the
    // step before, so their order matters.
    const Step steps[] = {
        {"shown unfocused", [] {}, QStringLiteral("1.200,50 DM")},
        {"a value set while unfocused", [&] { f.edit->SetValue(77.25); }, QStringLiteral("77,25 DM")},
        {"typed and left with Tab",
         [&] {
             f.edit->SetFocus();
             Application->ProcessMessages();
             f.edit->SelectAll();
             // These are key events with key codes, not bare characters, so that Tab at the end
             // moves the focus as it would for a user.
             for (QChar c : QStringLiteral("98765,4"))
                 controltest::TypeKey(f.edit, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Comma, Qt::NoModifier,
                                      QString(c));
             controltest::TypeKey(f.edit, Qt::Key_Tab);
         },
         QStringLiteral("98.765,40 DM")},
        {"disabled", [&] { f.edit->SetEnabled(false); }, QStringLiteral("98.765,40 DM")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // The repaint has to be done before the screen is read, or the columns would belong to the
        // previous step.
        Application->ProcessMessages();
        // With the focus still in the edit the plain number would be painted, and the measurements
        // below would mean nothing.
        ASSERT_NE(f.edit->Widget(), QApplication::focusWidget());
        const auto [first, last] = TextColumns(f.edit);
        const int width = TextWidthIn(f.edit, step.shown);
        // A few pixels of difference are allowed, because the measured text width includes the
        // space around the glyphs while the columns count only ink.
        EXPECT_NEAR(last - first + 1, width, 3);
        EXPECT_GE(last, f.edit->ClientWidth() - 8) << "right-aligned";
    }
    // A disabled control cannot take the focus, so it is enabled first.
    f.edit->SetEnabled(true);
    f.edit->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(f.edit->Text(), QStringLiteral("98765,4"));
    const auto [first, last] = TextColumns(f.edit);
    EXPECT_LE(first, 6) << "focused, the plain number from the left";
    kbtest::SaveScreenshot(f.form.get(), QStringLiteral("currency_focused.png"));
}

TEST(PopupCalculator, ValueProtocol)
{
    TForm form(nullptr);
    auto *edit = new TCurrencyEdit(&form);
    edit->SetParent(&form);
    // Declared after the form, the popup is destroyed before the form and the edit it was given.
    TPopupCalculator popup(edit);
    popup.SetValue(QStringLiteral("12,5"));
    EXPECT_EQ(popup.GetEditorText(), QStringLiteral("12,5"));
    // A null value reads as zero, so the calculator starts from "0" rather than from an empty
    // text.
    popup.SetValue(VarNull());
    EXPECT_EQ(popup.GetEditorText(), QStringLiteral("0"));
    QStringList closed;
    popup.OnClose = [&](TObject *, bool accept) { closed << (accept ? "accept" : "cancel"); };
    // The equals sign both computes 6*7 and closes the popup. Comparing the whole list also proves
    // that it closed just once, with accept.
    for (QChar key : QStringLiteral("6*7="))
        popup.Calculator()->ProcessCalcKey(key);
    EXPECT_EQ(closed, QStringList{"accept"});
    EXPECT_EQ(popup.GetValue().toDouble(), 42);
    // Asking for 1 digit results in 2, so the number is not passed on unchanged. The false turns
    // the error beep off.
    ConfigurePopupCalculator(&popup, 1, false);
    EXPECT_EQ(popup.Calculator()->SignificantDigits(), 2);
    EXPECT_FALSE(popup.Calculator()->BeepOnError());
}

} // namespace
