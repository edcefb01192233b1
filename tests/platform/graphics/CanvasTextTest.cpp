// Text output compared by recorded calls: placement, context colours and modes, DrawText's layout.
#include "platform/graphics/FontEngine.h"
#include "platform/graphics/RecordingDevice.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include <thread>
#include <vector>

namespace {

// Text is drawn on a canvas whose device notes each call with its arguments and the context at
// that moment, and the tests compare these notes instead of pixels. A Recorder joins such a canvas
// with its device and starts with Arial at 10 points. Expected positions are mostly worked out
// from widths and heights measured on the canvas, so they follow the font. Other tests ask the
// font functions directly, for name mapping, measures and their use from several threads.
struct Recorder
{
    // The canvas owns the device through its unique_ptr; this pointer only looks at it. It must
    // stay declared before the canvas, because members are initialised in that order and the
    // canvas is built from it.
    TRecordingDevice *device;
    TCanvas canvas;
    Recorder() : device(new TRecordingDevice({200, 100})), canvas(std::unique_ptr<TCanvasDevice>(device))
    {
        canvas.Font().SetName(QStringLiteral("Arial"));
        canvas.Font().SetSize(10);
    }
    // Each text as "x,y:text", turned into standard strings so that a failed comparison prints
    // readably.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const QString &t : device->Texts())
            out.push_back(t.toStdString());
        return out;
    }
};

using Strings = std::vector<std::string>;

} // namespace

TEST(CanvasText, FontSizeAndHeightConvertAtTheDeviceResolution)
{
    struct Case
    {
        const char *name;
        Integer pixelsPerInch;
        Integer size;
        Integer height;
    };
    // The height is minus size times resolution divided by 72, rounded: 8 x 96 / 72 = 10.67 gives
    // -11, and 10 x 600 / 72 = 83.3 gives -83.
    const Case cases[] = {
        {"8 points on the screen", 96, 8, -11},
        {"10 points on the screen", 96, 10, -13},
        {"12 points on the screen", 96, 12, -16},
        {"10 points on a 600 dpi printer", 600, 10, -83},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFont font;
        // The resolution comes first so that the size is converted with it. Reading the size back
        // must undo the rounding: 11 x 72 / 96 = 8.25 is 8 again.
        font.SetPixelsPerInch(c.pixelsPerInch);
        font.SetSize(c.size);
        EXPECT_EQ(font.Height(), c.height);
        EXPECT_EQ(font.Size(), c.size);
    }
}

TEST(CanvasText, WindowsFontNamesMeasureLikeTheirMetricTwins)
{
    EXPECT_EQ(MapFontFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    // Names are matched without regard to case, and a name with no twin, such as "DejaVu Sans"
    // below, passes unchanged.
    EXPECT_EQ(MapFontFamily(QStringLiteral("times new roman")), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(MapFontFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(MapFontFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    // The twins are really there: a fallback font would measure "Arial" and "Liberation Sans" alike too.
    for (const char *name : {"Arial", "Times New Roman", "Courier New"}) {
        TFontData data;
        data.Name = QLatin1String(name);
        data.Height = -13;
        // QFontInfo reports the family that Qt really resolved, not the one asked for, so a
        // missing font shows up here.
        EXPECT_EQ(QFontInfo(MakeQFont(data)).family(), MapFontFamily(data.Name)) << name;
    }

    TFontData arial;
    arial.Name = QStringLiteral("Arial");
    arial.Height = -13;
    TFontData liberation = arial;
    liberation.Name = QStringLiteral("Liberation Sans");
    const QString text = QStringLiteral("Kassenbuch 1.234,56");
    EXPECT_EQ(FontTextExtent(arial, text), FontTextExtent(liberation, text));
    // Guards the comparison before it, which two empty measures would also pass.
    EXPECT_GT(FontTextExtent(arial, text).cx, 50);

    // A fixed-pitch font gives every character the same advance.
    TFontData courier = arial;
    courier.Name = QStringLiteral("Courier New");
    EXPECT_EQ(FontTextExtent(courier, QStringLiteral("iiii")).cx, FontTextExtent(courier, QStringLiteral("WWWW")).cx);

    // A positive height is the cell height: ascent plus descent.
    TFontData cell = arial;
    cell.Height = 20;
    EXPECT_EQ(FontTextMetrics(cell).Height, 20);
    const std::vector<Integer> advances = FontCharAdvances(arial, text);
    Integer sum = 0;
    for (Integer a : advances)
        sum += a;
    // The single advances must add up to the width of the whole text, or text placed character by
    // character would drift from its measured width.
    EXPECT_EQ(sum, FontTextExtent(arial, text).cx);
}

// Without the twins the whole suite stops before its first test, naming what to install.
TEST(CanvasText, MissingTwinFontsAreNamedWithTheirPackage)
{
    struct Case
    {
        const char *name;
        QStringList installed;
        QStringList named;
    };
    const QStringList all = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Mono"),
                             QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")};
    // DejaVu Sans is not required: the last case lacks it too, and the message must not name it.
    const Case cases[] = {
        {"all there", all, {}},
        {"only a fallback font",
         {QStringLiteral("DejaVu Sans")},
         {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Mono")}},
        {"the fixed-pitch one missing",
         {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")},
         {QStringLiteral("Liberation Mono")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = kbtest::MissingFontsMessage(c.installed);
        // The message is empty exactly when nothing required is missing.
        EXPECT_EQ(message.isEmpty(), c.named.isEmpty());
        if (c.named.isEmpty())
            continue;
        EXPECT_TRUE(message.contains(QStringLiteral("fonts-liberation2"))) << message.toStdString();
        // Runs over the installed families as well, so a message that simply listed every font
        // would fail.
        for (const QString &family : all)
            EXPECT_EQ(message.contains(family), c.named.contains(family)) << family.toStdString();
    }
}

TEST(CanvasText, TextOutPassesPositionFontAlignmentAndContextColours)
{
    Recorder r;
    r.canvas.Font().SetColor(clRed);
    r.canvas.Font().SetStyle({fsBold});
    // The alignment is left to the device: the call still carries x = 50, not a position moved
    // left by the text's width.
    r.canvas.SetTextAlign(TA_RIGHT | TA_BASELINE);
    r.canvas.TextOut(50, 20, QStringLiteral("Summe"));
    // An ASSERT, because the first call is read next.
    ASSERT_EQ(r.device->Calls.size(), 1u);
    const TRecordedCall &call = r.device->Calls[0];
    EXPECT_EQ(call.Describe().toStdString(), "ExtTextOut(50,20,0,'Summe')");
    EXPECT_EQ(call.State.TextColor, clRed);
    EXPECT_EQ(call.State.TextAlign, TA_RIGHT | TA_BASELINE);
    EXPECT_TRUE(call.State.Font.Style.Contains(fsBold));
    EXPECT_EQ(call.State.Font.Height, -13);
}

TEST(CanvasText, BrushDecidesTheBackgroundUntilTheContextIsSetExplicitly)
{
    Recorder r;
    // Nothing has been set yet: a new canvas has a solid white brush, which gives an opaque white
    // background.
    r.canvas.TextOut(0, 0, QStringLiteral("a"));
    EXPECT_EQ(r.device->Calls.back().State.BkMode, OPAQUE);
    EXPECT_EQ(r.device->Calls.back().State.BkColor, clWhite);

    r.canvas.Brush().SetStyle(bsClear);
    r.canvas.TextOut(0, 0, QStringLiteral("b"));
    EXPECT_EQ(r.device->Calls.back().State.BkMode, TRANSPARENT);

    // An explicit mode set after the brush change survives the next output.
    r.canvas.Brush().SetColor(clYellow);
    r.canvas.SetBkMode(TRANSPARENT);
    r.canvas.TextOut(0, 0, QStringLiteral("c"));
    EXPECT_EQ(r.device->Calls.back().State.BkMode, TRANSPARENT);
    // Only the mode was set by hand; the background colour still comes from the brush.
    EXPECT_EQ(r.device->Calls.back().State.BkColor, clYellow);

    // Likewise the text colour, until the font changes.
    r.canvas.SetTextColor(clBlue);
    r.canvas.TextOut(0, 0, QStringLiteral("d"));
    EXPECT_EQ(r.device->Calls.back().State.TextColor, clBlue);
    // A change to the font takes the text colour back from the explicit blue.
    r.canvas.Font().SetColor(clGreen);
    r.canvas.TextOut(0, 0, QStringLiteral("e"));
    EXPECT_EQ(r.device->Calls.back().State.TextColor, clGreen);

    // System colours reach the context resolved.
    r.canvas.Font().SetColor(clBtnText);
    // clBtnText stands for a system setting and is not an RGB value, so it is looked up before the
    // device sees it.
    r.canvas.TextOut(0, 0, QStringLiteral("f"));
    EXPECT_EQ(r.device->Calls.back().State.TextColor, ColorToRGB(clBtnText));
}

TEST(CanvasText, TextRectClipsAndFillsOnlyWithASolidBrush)
{
    Recorder r;
    r.canvas.TextRect({10, 10, 60, 30}, 12, 11, QStringLiteral("x"));
    // The third argument is 6, ETO_OPAQUE (2) plus ETO_CLIPPED (4). With the clear brush below
    // only the 4 for clipping is left.
    EXPECT_EQ(r.device->Calls.back().Describe().toStdString(), "ExtTextOut(12,11,6,10,10,60,30,'x')");
    r.canvas.Brush().SetStyle(bsClear);
    r.canvas.TextRect({10, 10, 60, 30}, 12, 11, QStringLiteral("x"));
    EXPECT_EQ(r.device->Calls.back().Describe().toStdString(), "ExtTextOut(12,11,4,10,10,60,30,'x')");
}

TEST(CanvasText, DrawTextPlacesSingleLines)
{
    // Used only for measuring, so that its calls do not mix with those of the cases.
    Recorder probe;
    const Integer w = probe.canvas.TextWidth(QStringLiteral("Kasse"));
    const Integer h = probe.canvas.TextHeight(QStringLiteral("Kasse"));
    struct Case
    {
        const char *name;
        Cardinal flags;
        Integer x, y;
    };
    const TRect box{10, 20, 110, 60};
    // Centring halves what the text leaves free: with a width w, x is (10 + 110 - w) / 2. In the
    // last case DT_VCENTER has no effect, as DT_SINGLELINE is missing.
    const Case cases[] = {
        {"top left", DT_SINGLELINE, 10, 20},
        {"centred both ways", DT_SINGLELINE | DT_CENTER | DT_VCENTER, (10 + 110 - w) / 2, (20 + 60 - h) / 2},
        {"right, bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 110 - w, 60 - h},
        {"vertical centring needs a single line", DT_VCENTER, 10, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        TRect rect = box;
        // The rectangle is passed as a variable that DrawText may change; without DT_CALCRECT it
        // must come back as it was.
        r.canvas.DrawText(QStringLiteral("Kasse"), rect, c.flags);
        const std::string expected = std::to_string(c.x) + "," + std::to_string(c.y) + ":Kasse";
        EXPECT_EQ(r.Texts(), Strings{expected});
        EXPECT_EQ(r.device->Calls.back().Args.at(2), ETO_CLIPPED);
        EXPECT_EQ(rect, box);
    }
}

TEST(CanvasText, DrawTextBreaksWordsAndLines)
{
    Recorder r;
    const Integer h = r.canvas.TextHeight(QStringLiteral("x"));
    // Just wide enough for the first two words, with two pixels to spare, so the third has to go
    // to the next line.
    const Integer room = r.canvas.TextWidth(QStringLiteral("Kasse Bank")) + 2;
    TRect rect{0, 0, room, 100};
    const Integer height = r.canvas.DrawText(QStringLiteral("Kasse Bank Einnahmen\r\nAusgaben"), rect, DT_WORDBREAK);
    // Three lines: one break between words and one at the "\r\n", which counts as a single break.
    // The space at the word break is not drawn with either line.
    EXPECT_EQ(height, 3 * h);
    EXPECT_EQ(r.Texts(), (Strings{"0,0:Kasse Bank", "0," + std::to_string(h) + ":Einnahmen",
                                  "0," + std::to_string(2 * h) + ":Ausgaben"}));

    // A word wider than the room keeps its line rather than being split.
    Recorder narrow;
    TRect small{0, 0, 5, 100};
    narrow.canvas.DrawText(QStringLiteral("Kassenbuch"), small, DT_WORDBREAK);
    EXPECT_EQ(narrow.Texts(), Strings{"0,0:Kassenbuch"});
}

TEST(CanvasText, DrawTextCalcRectMeasuresWithoutDrawing)
{
    Recorder r;
    const Integer h = r.canvas.TextHeight(QStringLiteral("x"));
    // The right side starts far too wide and the height at 0. Measuring pulls the right side in to
    // the longer line and moves the bottom down by two lines, while left and top stay at 5.
    TRect rect{5, 5, 500, 5};
    const Integer height = r.canvas.DrawText(QStringLiteral("Ein\nZweizeiler"), rect, DT_CALCRECT);
    EXPECT_TRUE(r.device->Calls.empty());
    EXPECT_EQ(height, 2 * h);
    EXPECT_EQ(rect, (TRect{5, 5, 5 + r.canvas.TextWidth(QStringLiteral("Zweizeiler")), 5 + 2 * h}));
}

TEST(CanvasText, DrawTextPrefixesUnderlineOneCharacter)
{
    struct Case
    {
        const char *name;
        const char *text;
        Cardinal flags;
        const char *shown;
        bool underline;
    };
    // A single '&' is removed and marks the next character; a doubled one leaves a plain '&' and
    // marks nothing. DT_NOPREFIX keeps the '&' as text, DT_HIDEPREFIX removes it but draws no
    // line.
    const Case cases[] = {
        {"accelerator", "&Datei", DT_SINGLELINE, "Datei", true},
        {"doubled ampersand", "A&&B", DT_SINGLELINE, "A&B", false},
        {"no prefix processing", "&Datei", DT_SINGLELINE | DT_NOPREFIX, "&Datei", false},
        {"hidden prefix", "&Datei", DT_SINGLELINE | DT_HIDEPREFIX, "Datei", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.canvas.Font().SetColor(clNavy);
        TRect rect{0, 0, 100, 30};
        r.canvas.DrawText(QString::fromLatin1(c.text), rect, c.flags);
        EXPECT_EQ(r.Texts(), Strings{std::string("0,0:") + c.shown});
        // The underline is a filled bar drawn after the text, so it can only be the last call.
        const bool underlined = r.device->Calls.back().Name == QLatin1String("FillRect");
        EXPECT_EQ(underlined, c.underline);
        if (underlined) {
            const TRecordedCall &bar = r.device->Calls.back();
            // The bar must be as wide as the marked 'D' and one pixel high, starting where the
            // text starts. It is painted in the font's colour, not in that of the canvas's brush.
            const Integer dWidth = r.canvas.TextWidth(QStringLiteral("D"));
            EXPECT_EQ(bar.Args.at(0), 0);
            EXPECT_EQ(bar.Args.at(2), dWidth);
            EXPECT_EQ(bar.Args.at(3) - bar.Args.at(1), 1);
            EXPECT_EQ(bar.State.Brush.Color, clNavy);
        }
    }
}

TEST(CanvasText, DrawTextEllipsisShortensToTheRoom)
{
    Recorder r;
    const Integer room = r.canvas.TextWidth(QStringLiteral("Kassen..."));
    TRect rect{0, 0, room, 20};
    r.canvas.DrawText(QStringLiteral("Kassenbuch"), rect, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_EQ(r.Texts().size(), 1u);
    // The exact cut is left open: the text must end in dots, fit the room and begin like the
    // original.
    const QString shown = r.device->Calls.back().Text;
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_LE(r.canvas.TextWidth(shown), room);
    // Without its three dots, what is shown must be the beginning of the word.
    EXPECT_TRUE(QStringLiteral("Kassenbuch").startsWith(shown.chopped(3)));
}

TEST(CanvasText, DrawTextExpandsTabsToEightAverageCharacters)
{
    Recorder r;
    // Tab stops are counted from the start of the text. 'a' is narrower than the first stop, so
    // 'b' lands exactly on it, in a call of its own.
    const Integer tab = 8 * r.canvas.TextMetrics().AveCharWidth;
    TRect rect{0, 0, 400, 20};
    r.canvas.DrawText(QStringLiteral("a\tb"), rect, DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_EQ(r.Texts(), (Strings{"0,0:a", std::to_string(tab) + ",0:b"}));
}

TEST(CanvasText, RotatedFontTravelsWithTheOutput)
{
    Recorder r;
    // In tenths of a degree: 900 is a quarter turn.
    r.canvas.Font().SetOrientation(900);
    r.canvas.TextOut(30, 40, QStringLiteral("Umsatz"));
    EXPECT_EQ(r.device->Calls.back().State.Font.Orientation, 900);
}

TEST(CanvasText, MeasuresOfManyFontsStayWithTheirOwnFont)
{
    // Measures are kept per font for every thread: a font differing in any part it is made of must not get
    // another's, also after more fonts than a thread keeps have been asked for in between, nor in other threads.
    std::vector<TFontData> fonts;
    // Three names, four heights, bold and italic give 48 fonts. Italic changes fastest, then bold,
    // so fonts[0] is plain and fonts[2] is the same font in bold; the comparison at the end relies
    // on this order.
    for (const char *name : {"Arial", "Times New Roman", "Courier New"})
        for (Integer height : {-9, -13, -20, 16})
            for (bool bold : {false, true})
                for (bool italic : {false, true}) {
                    TFontData font;
                    font.Name = QString::fromLatin1(name);
                    font.Height = height;
                    if (bold)
                        font.Style.Include(fsBold);
                    if (italic)
                        font.Style.Include(fsItalic);
                    fonts.push_back(font);
                }
    const QString text = QStringLiteral("Wiederholung 1.234,56 €");
    struct Measure
    {
        std::vector<Integer> Advances;
        TTextMetric Metric;
    };
    // Reads only the text and the font handed in, so the threads below can call it at the same
    // time without a lock.
    const auto measure = [&](const TFontData &font) {
        return Measure{FontCharAdvances(font, text), FontTextMetrics(font)};
    };
    std::vector<Measure> first;
    for (const TFontData &font : fonts)
        first.push_back(measure(font));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        // Qt is asked directly, so the first round is checked against an independent source before
        // it serves as the standard for the later ones. The text begins with 'W', hence the first
        // advance.
        const QFontMetrics fm(MakeQFont(fonts[i]));
        EXPECT_EQ(first[i].Advances[0], fm.horizontalAdvance(QLatin1Char('W'))) << i;
        EXPECT_EQ(first[i].Metric.Ascent, fm.ascent()) << i;
        EXPECT_EQ(first[i].Metric.Descent, fm.descent()) << i;
    }
    // Going backwards mixes the cases: the last font is asked for again at once, the first only
    // after the 47 others.
    for (std::size_t i = fonts.size(); i-- > 0;) {
        const Measure again = measure(fonts[i]);
        EXPECT_EQ(again.Advances, first[i].Advances) << i;
        EXPECT_EQ(again.Metric.Height, first[i].Metric.Height) << i;
        EXPECT_EQ(again.Metric.AveCharWidth, first[i].Metric.AveCharWidth) << i;
    }
    // Two threads of their own (a report run's, the window thread's) measuring at the same time get the same.
    std::vector<Measure> inThreads[2];
    {
        std::vector<std::thread> threads;
        // Each thread fills a vector of its own. The captured reference names an element of the
        // array, which outlives the loop and both threads.
        for (auto &measures : inThreads)
            threads.emplace_back([&] {
                for (std::size_t i = fonts.size(); i-- > 0;)
                    measures.push_back(measure(fonts[i]));
            });
        // Both threads must be joined before their results are read; destroying a thread that is
        // still joinable would end the program.
        for (std::thread &thread : threads)
            thread.join();
    }
    for (const auto &measures : inThreads)
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            // The threads measured backwards, so the result for font i lies at size - 1 - i: font
            // 0 is the last entry, 47.
            EXPECT_EQ(measures[fonts.size() - 1 - i].Advances, first[i].Advances) << i;
            EXPECT_EQ(measures[fonts.size() - 1 - i].Metric.Ascent, first[i].Metric.Ascent) << i;
        }
    // Bold is part of the font; the colour is not.
    EXPECT_NE(first[0].Advances, first[2].Advances);
    TFontData red = fonts[0];
    red.Color = clRed;
    EXPECT_EQ(measure(red).Advances, first[0].Advances);
}
