// The printables on report pages: text layout measured with a fixed-pitch font, field and expression texts with
// German formats, system data, shapes, stretching texts, and the pages as record lists compared with golden files
// under tests/fixtures/report/printables (KB_WRITE_GOLDEN=1 writes them anew).

#include "platform/controls/Forms.h"
#include "platform/controls/Mask.h"
#include "platform/controls/Screen.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/EmfDecoder.h"
#include "platform/graphics/FontEngine.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SysUtils.h"
#include "report/RepBand.h"
#include "report/RepCustomBand.h"
#include "report/RepCustomLabel.h"
#include "report/RepDBText.h"
#include "report/RepDesign.h"
#include "report/RepExprEditor.h"
#include "report/RepExprEditorForm.h"
#include "report/RepExprText.h"
#include "report/RepFrame.h"
#include "report/RepGroup.h"
#include "report/RepLabel.h"
#include "report/RepLabelEditor.h"
#include "report/RepPrintable.h"
#include "report/RepPrintableEditor.h"
#include "report/RepPrintableEditors.h"
#include "report/RepPrntr.h"
#include "report/RepShape.h"
#include "report/RepSubDetail.h"
#include "report/RepSysData.h"
#include "report/Report.h"
#include "report/engine/RepExport.h"
#include "report/engine/RepExpr.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/support/Golden.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QRegularExpression>
#include <QTimer>

#include <thread>

#include <gtest/gtest.h>

namespace {

using kbtest::WhenShown;

// Builds small reports in memory, runs them into a printer object and reads the pages back as
// decoded metafile records, texts or pictures. Data and Band make the frame of a report, Put and
// Fixed place printables on it, and Run turns it into pages held by Printer. PageRecords filters a
// page's records, and PageTexts, TextAnchor and ExpectGoldenPages draw their answers from it, so
// these make sense only after Run. The helpers' components belong to Owner, and a test changes
// their properties before it runs the report.
struct Printables : kbtest::PdfPrinterTest
{
    // Members are initialised in the order they stand here, and Report's initialiser needs Owner's
    // address, so Owner has to stay above Report. Nothing in the fixture deletes Report itself: it
    // is made as a component of Owner.
    TComponent Owner{nullptr};
    TReport *Report = new TReport(&Owner);
    TRepPrinter Printer;

    Printables() { Report->SetName(QStringLiteral("Report")); }

    // The constructor takes no owner, so the set is handed to Owner by InsertComponent. The values
    // of a row belong to the definitions by position: the first value goes to the first field. The
    // set comes back open, ready to be given to a report or a field.
    TMemoryDataSet *Data(const QString &name, std::vector<TFieldDef> defs, std::vector<QVariantList> rows)
    {
        auto *data = new TMemoryDataSet(name, std::move(defs), std::move(rows));
        Owner.InsertComponent(data);
        data->Open();
        return data;
    }

    // Gives the band nothing but its height, in millimetres; left, top and width are left to the
    // report. Bands may be made in an order other than the printing order: the type decides where
    // one prints, so a summary can be made before the detail.
    TRepBand *Band(const QString &name, TRepBandType type, Extended heightMm)
    {
        auto *band = new TRepBand(&Owner);
        band->SetName(name);
        band->SetBandType(type);
        band->SetParent(Report);
        band->Size()->SetHeight(heightMm);
        return band;
    }

    // A printable at (left, top) mm, width x height mm, in 10-point "Courier New" (every character as wide).
    template <class T>
    T *Put(TWinControl *band, const QString &name, Extended left, Extended top, Extended width = 40,
           Extended height = 5)
    {
        // The name is set first, and for a label without a caption it is also the text shown, so a
        // test that wants another text sets the caption afterwards. The position counts from the
        // band's corner, not from the page's.
        auto *printable = new T(&Owner);
        printable->SetName(name);
        printable->SetParent(band);
        printable->Font()->SetName(QStringLiteral("Courier New"));
        printable->Font()->SetSize(10);
        printable->Size()->SetLeft(left);
        printable->Size()->SetTop(top);
        printable->Size()->SetWidth(width);
        printable->Size()->SetHeight(height);
        return printable;
    }

    // Automatic sizing is settled before the caption goes in: when it is off, a long caption
    // cannot change the width given here. The height is Put's 5 mm, so a text of several lines
    // needs a larger height from its test.
    TRepLabel *Fixed(TWinControl *band, const QString &name, Extended left, Extended top, Extended width,
                     const QString &caption, bool autoSize = false)
    {
        auto *label = Put<TRepLabel>(band, name, left, top, width);
        label->SetAutoSize(autoSize);
        label->SetCaption(caption);
        return label;
    }

    // Measures with the report and the control's present font, so tests can say "as wide as this
    // text" instead of naming pixel numbers. After a change of font the value must be asked for
    // again.
    Integer Pixels(const TControl *control, const QString &text) const
    {
        return Report->TextWidth(*control->Font(), text);
    }

    // Attaches the fixture's printer on each call, so it also takes the report back from another
    // printer. The pages stay in Printer after the call, and the golden and text helpers read them
    // from there.
    void Run(bool CalcOnly = false)
    {
        Report->SetRepPrinter(&Printer);
        Report->CreateReport(CalcOnly);
    }

    // The drawing records of a page, text advances left out.
    QStringList PageRecords(int page)
    {
        // A list such as " dx=[8,8,8]" is cut out together with its leading blank. What is left of
        // a text record still tells its anchor and its text, which is what the tests compare.
        static const QRegularExpression advances(QStringLiteral(" dx=\\[[^\\]]*\\]"));
        // Records of other kinds are dropped, so they can change without touching a golden file. A
        // name added here shows up in the lines of each page that has such a record, and the
        // golden files then have to be written anew.
        static const QStringList kept{"BITBLT",    "EXTTEXTOUTW",        "SETTEXTALIGN", "RECTANGLE",
                                      "ELLIPSE",   "MOVETOEX",           "LINETO",       "EXTCREATEFONTINDIRECTW",
                                      "CREATEPEN", "CREATEBRUSHINDIRECT"};
        QStringList lines;
        const std::unique_ptr<TMetafile> metafile = Printer.GetPage(page);
        // The loop variable is a copy because the advances are removed from it in place. The blank
        // added to the prefix makes it match a whole record name, not the beginning of a longer
        // one.
        for (QString line : DecodeEmf(metafile->SaveToBytes()))
            for (const QString &prefix : kept)
                if (line.startsWith(prefix + QLatin1Char(' '))) {
                    lines << line.remove(advances);
                    break;
                }
        return lines;
    }

    // Every page's records, "PAGE n" before each.
    QStringList Pages()
    {
        // Pages count from 1 up to and including PageCount. A printer without pages gives an empty
        // list, without even a "PAGE 1" heading.
        QStringList lines;
        for (int page = 1; page <= Printer.PageCount(); ++page)
            lines << QStringLiteral("PAGE %1").arg(page) << PageRecords(page);
        return lines;
    }

    // The page as the screen shows it, for a test to look at and for pixel checks.
    QImage PageImage(int page)
    {
        // The bitmap gets the metafile's own width and height, so the page is drawn without
        // scaling and a record's coordinates can be found again as pixels. The bytes of the bitmap
        // then carry the picture over to a QImage.
        const std::unique_ptr<TMetafile> metafile = Printer.GetPage(page);
        TBitmap bitmap;
        bitmap.SetSize(metafile->Width(), metafile->Height());
        bitmap.Canvas()->StretchDraw(TRect{0, 0, metafile->Width(), metafile->Height()}, metafile.get());
        return QImage::fromData(bitmap.SaveToBytes());
    }

    void ExpectGoldenPages(const QString &scenario)
    {
        // The pictures are saved before the comparison, so they can be looked at when it fails.
        // The scenario names both: "labels" gives the picture "printables-labels-1" and the golden
        // file "report/printables/labels.txt".
        for (int page = 1; page <= Printer.PageCount(); ++page)
            PageImage(page).save(kbtest::ScreenshotPath(QStringLiteral("printables-%1-%2").arg(scenario).arg(page)));
        kbtest::ExpectGoldenLines(QStringLiteral("report/printables/%1.txt").arg(scenario), Pages());
    }

    // Left, right, centred, framed and coloured, wrapped and italic texts on a title band.
    TRepBand *LabelScene()
    {
        // Two tests print this scene and compare it with the same golden file, one running the
        // report directly and one in a thread of its own. A label added or moved here therefore
        // changes the expected pages of both, and the text list in LabelsOnAPage too.
        TRepBand *title = Band(QStringLiteral("Title"), rbTitle, 60);
        Fixed(title, QStringLiteral("Links"), 10, 2, 50, QStringLiteral("Links"), true);
        // Right and centred texts keep the edge and the middle the design gave them.
        Fixed(title, QStringLiteral("Rechts"), 150, 2, 40, QStringLiteral("Rechts"), true)
            ->SetAlignment(taRightJustify);
        Fixed(title, QStringLiteral("Mitte"), 80, 2, 40, QStringLiteral("Mitte"), true)->SetAlignment(taCenter);
        TRepLabel *framed = Fixed(title, QStringLiteral("Gerahmt"), 10, 12, 60, QStringLiteral("Mit Rahmen und Farbe"));
        framed->SetColor(clYellow);
        for (auto side :
             {&TRepFrame::SetDrawTop, &TRepFrame::SetDrawBottom, &TRepFrame::SetDrawLeft, &TRepFrame::SetDrawRight})
            (framed->Frame()->*side)(true);
        framed->Frame()->SetWidth(2);
        framed->SetTransparent(false);
        TRepLabel *wrapped =
            Fixed(title, QStringLiteral("Umbruch"), 80, 12, 40,
                  QStringLiteral("Ein Text, der in einem schmalen Feld umbricht und abgeschnitten wird"));
        // Replaces the 5 mm from Put. Ten millimetres have room for two lines of this font, while
        // the text wraps into more, so the scene shows a text being cut at the bottom.
        wrapped->Size()->SetHeight(10);
        TRepLabel *italic = Fixed(title, QStringLiteral("Kursiv"), 130, 30, 60, QStringLiteral("Kursiv rechts"), true);
        italic->Font()->SetStyle({fsItalic});
        italic->SetAlignment(taRightJustify);
        return title;
    }

    // Each kind of shape once on a title band.
    TRepBand *ShapeScene()
    {
        // The rectangle is made first and so becomes control 0 of the band, which ShapesAsRecords
        // relies on when it disables that one. Keep it in front when kinds are added.
        TRepBand *title = Band(QStringLiteral("Title"), rbTitle, 40);
        const TRepShapeType kinds[] = {rsRectangle, rsCircle, rsVertLine, rsHorLine, rsTopAndBottom, rsRightAndLeft};
        int n = 0;
        for (TRepShapeType kind : kinds) {
            // The left edges run 10, 40, 70, 100, 130 and 160 mm. With a width of 20 mm that
            // leaves 10 mm between neighbours, so no shape is drawn over another.
            auto *shape = Put<TRepShape>(title, QStringLiteral("Shape%1").arg(n + 1), 10 + 30 * n, 5, 20, 10);
            shape->SetShape(kind);
            // Rectangle and circle get different settings so that the records show a filled area
            // with a thicker pen as well as an outline without filling. The line kinds keep the
            // pen and brush they come with.
            if (kind == rsRectangle) {
                shape->Brush()->SetColor(clSilver);
                shape->Pen()->SetWidth(2);
            }
            if (kind == rsCircle)
                shape->Brush()->SetStyle(bsClear);
            ++n;
        }
        return title;
    }

    // The texts of the page's text records, in order.
    QStringList PageTexts(int page)
    {
        // The anchor is captured as the first two groups and the text as the third. Because the
        // middle ".*" is greedy, the third group is what stands between the last two quotation
        // marks, so test texts should hold no quotation mark. Trailing blanks are kept, which is
        // why expected lines such as "Ein Text, der in " end in one.
        static const QRegularExpression text(QStringLiteral("^EXTTEXTOUTW \\((-?\\d+),(-?\\d+)\\).*\"(.*)\"$"));
        QStringList texts;
        for (const QString &line : PageRecords(page))
            if (const auto m = text.match(line); m.hasMatch())
                texts << m.captured(3);
        return texts;
    }

    // The anchor of the first text record that shows `wanted`.
    TPoint TextAnchor(int page, const QString &wanted)
    {
        // The text must be equal as a whole, trailing blank included: "lassen" is found where a
        // line ends the text, but "zwei Zeilen" without its blank would not be. Coordinates may be
        // negative, hence the optional minus sign.
        static const QRegularExpression text(QStringLiteral("^EXTTEXTOUTW \\((-?\\d+),(-?\\d+)\\).*\"(.*)\"$"));
        for (const QString &line : PageRecords(page))
            if (const auto m = text.match(line); m.hasMatch() && m.captured(3) == wanted)
                return {m.captured(1).toInt(), m.captured(2).toInt()};
        // ADD_FAILURE marks the test as failed but does not leave it, so an empty point is
        // returned and the caller's comparison still runs.
        ADD_FAILURE() << "no text " << wanted.toStdString() << " on page " << page;
        return {};
    }
};

} // namespace

// Since the characters of the font are equally wide, a control's width amounts to a number of
// characters and the expected lines can be checked by counting. "Kassen-" allows seven: "buch "
// takes five, "Eintrag" would make twelve, so it moves to a line of its own, which it fills
// exactly.
TEST_F(Printables, WordWrapBreaksAtSpacesAndHyphensAndCutsWhatCannotFit)
{
    struct Case
    {
        const char *name;
        QString caption;
        QString widthOf; // the control is exactly as wide as this text
        bool wordWrap;
        QStringList lines;
    };
    // "Donau" allows five characters. On an empty line a word that is too wide is cut to what is
    // strictly narrower, so "Dona" with four is left; after "ab " has taken a line, the cut may
    // fill the width and "Donau" stays. Either way the rest of the word is lost and does not go on
    // to a further line.
    const Case cases[] = {
        {"two words a line, the space kept", "aaa bbb ccc", "aaa bbb ", true, {"aaa bbb ", "ccc"}},
        {"a hyphen is a break", "Kassen-buch Eintrag", "Kassen-", true, {"Kassen-", "buch ", "Eintrag"}},
        {"a word wider than an empty line keeps what is narrower", "Donaudampfschiff", "Donau", true, {"Dona"}},
        {"a word too wide after others keeps what fits", "ab Donaudampfschiff", "Donau", true, {"ab ", "Donau"}},
        {"carriage returns start lines, line feeds go", "eins\r\nzwei drei", "zwei ", true, {"eins", "zwei ", "drei"}},
        {"without word wrap only the first line", "aaa bbb ccc ddd", "aaa bbb ", false, {"aaa bbb "}},
        {"without word wrap each paragraph's first line", "aaa bbb\rccc ddd", "aaa ", false, {"aaa ", "ccc "}},
        {"an empty text is one empty line", "", "aaa", true, {""}},
    };
    TRepBand *band = Band(QStringLiteral("Title"), rbTitle, 40);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *label = Put<TRepLabel>(band, QStringLiteral("Label%1").arg(++n), 10, 2);
        // Switched off before width and caption are set; otherwise the label would take the width
        // of its text and there would be nothing to wrap.
        label->SetAutoSize(false);
        label->SetWordWrap(c.wordWrap);
        // Set in pixels, not through Size() in millimetres: several cases fit exactly, and a
        // single pixel lost in a conversion would cost them a word or a character.
        label->SetWidth(Pixels(label, c.widthOf));
        label->SetCaption(c.caption);
        EXPECT_EQ(label->FormattedLines(), c.lines);
        // Checked after the lines were asked for: by then the layout has to be up to date with the
        // width and caption set last.
        EXPECT_TRUE(label->LayoutValid());
    }
}

// The labels keep the automatic sizing they are made with, so setting the caption alone must
// change the width. The stored size is compared as well, in tenths of a millimetre: 96 pixels are
// 254 of these units, and a difference of one pixel's worth is accepted.
TEST_F(Printables, AnAutoSizedLabelTakesItsTextsWidthAndKeepsItsAnchor)
{
    struct Case
    {
        const char *name;
        TAlignment alignment;
        bool frame;
    };
    const Case cases[] = {
        {"left: the left edge stays", taLeftJustify, false},
        {"right: the right edge stays", taRightJustify, false},
        {"centred: the middle stays", taCenter, false},
        {"a frame on both sides widens it", taRightJustify, true},
    };
    TRepBand *band = Band(QStringLiteral("Title"), rbTitle, 40);
    const QString caption = QStringLiteral("Kassenbericht Januar 2026 - ein langer Titel, nie umbrochen");
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *label = Put<TRepLabel>(band, QStringLiteral("Label%1").arg(++n), 10, 2);
        label->SetAlignment(c.alignment);
        if (c.frame) {
            label->Frame()->SetDrawLeft(true);
            label->Frame()->SetDrawRight(true);
            label->Frame()->SetWidth(3);
        }
        // Puts the left edge at 300, the right edge at 500 and the middle at 400, the three
        // anchors checked below. The height of 5 pixels is less than a line, so the label must
        // grow in height too. Alignment and frame are set before, so the caption is laid out with
        // them.
        label->SetBounds(300, 10, 200, 5);
        label->SetCaption(caption);
        // A frame 3 wide on the left and on the right adds 6 pixels to the width of the text.
        const Integer width = Pixels(label, caption) + (c.frame ? 6 : 0);
        EXPECT_EQ(label->FormattedLines(), QStringList{caption});
        EXPECT_EQ(label->Width(), width);
        // Works out the one point that the alignment has to hold still, from the label's bounds
        // after it took the width of its text.
        const Integer anchor = c.alignment == taLeftJustify    ? label->Left()
                               : c.alignment == taRightJustify ? label->Left() + label->Width()
                                                               : label->Left() + label->Width() / 2;
        // One pixel of play is needed for the centred case: halving an odd width drops half a
        // pixel.
        EXPECT_NEAR(anchor, c.alignment == taLeftJustify ? 300 : c.alignment == taRightJustify ? 500 : 400, 1);
        // At least one line high, in the report's measure.
        EXPECT_GE(label->Height(), Report->TextHeight(*label->Font(), QStringLiteral("W")) + 1);
        // The stored size follows the pixels.
        EXPECT_NEAR(label->Size()->NativeWidth(), width * 254.0 / 96, 254.0 / 96);
        // A larger font lays the text out again.
        label->Font()->SetSize(12);
        // Pixels measures with the new 12-point font here, while the variable width still holds
        // the 10-point value; the next check compares the two.
        EXPECT_EQ(label->Width(), Pixels(label, caption) + (c.frame ? 6 : 0));
        EXPECT_GT(label->Width(), width);
    }
}

// Covers what the printables show while no report is running. A label's caption follows its name
// only as long as the two are equal: "Label1" becomes "lblTitel" with the new name, but
// "Kassenbuch" outlives the next renaming.
TEST_F(Printables, DesignCaptionsNameWhatPrints)
{
    TRepBand *band = Band(QStringLiteral("Title"), rbTitle, 40);
    auto *label = Put<TRepLabel>(band, QStringLiteral("Label1"), 10, 2);
    EXPECT_EQ(label->Caption(), QStringLiteral("Label1"));
    label->SetName(QStringLiteral("lblTitel"));
    EXPECT_EQ(label->Caption(), QStringLiteral("lblTitel")) << "a caption that was the name follows it";
    label->SetCaption(QStringLiteral("Kassenbuch"));
    label->SetName(QStringLiteral("lblKopf"));
    EXPECT_EQ(label->Caption(), QStringLiteral("Kassenbuch"));

    auto *expr = Put<TRepExpr>(band, QStringLiteral("Expr1"), 10, 10);
    // An expression control does not fall back on its name: without an expression it says
    // "(none)", and with one it shows the expression's source, not a result.
    EXPECT_EQ(expr->Caption(), QStringLiteral("(none)"));
    expr->SetExpression(QStringLiteral("SUM(quKasseDr.KS_Eingang)"));
    EXPECT_EQ(expr->Caption(), QStringLiteral("SUM(quKasseDr.KS_Eingang)"));

    auto *field = Put<TRepDBText>(band, QStringLiteral("DBText1"), 10, 20);
    field->SetDataField(QStringLiteral("KS_Text"));
    EXPECT_EQ(field->Caption(), QStringLiteral("KS_Text"));
    // Clearing the field name brings back the control's own name, so the control never shows an
    // empty caption in the design.
    field->SetDataField(QString());
    EXPECT_EQ(field->Caption(), QStringLiteral("DBText1"));

    auto *sys = Put<TRepSysData>(band, QStringLiteral("SysData1"), 10, 30);
    const std::pair<TRepSysDataType, const char *> names[] = {{rsTime, "Time"},
                                                              {rsDate, "Date"},
                                                              {rsDateTime, "Date/Time"},
                                                              {rsPageNumber, "Page#"},
                                                              {rsReportTitle, "Report title"},
                                                              {rsDetailCount, "Detail count"},
                                                              {rsDetailNo, "Detail no"}};
    // The text is set once and the kind changed afterwards, so each SetData has to build the
    // caption anew: the text first, then the kind in parentheses, as in "Seite (Page#)".
    sys->SetText(QStringLiteral("Seite "));
    for (const auto &[kind, name] : names) {
        sys->SetData(kind);
        EXPECT_EQ(sys->Caption(), QStringLiteral("Seite (%1)").arg(QLatin1String(name)));
    }
}

// All the cases share one record: each case is a column of its own with its value, and one
// printable per column prints it. OnPrint catches the finished text under the field's name, so the
// order of printing does not matter.
TEST_F(Printables, FieldTextsFollowTheirMaskInGermanFormats)
{
    struct Case
    {
        const char *name;
        TFieldDef def;
        QVariant value;
        QString mask;
        QString text;
    };
    // In a mask the comma asks for grouping and the point marks the decimals, whatever the
    // country; the printed text has the German characters in their place. So 1234.565 with
    // "#,#0.00" becomes "1.234,57", rounded to two places, and 1.95583 with "0.000" becomes
    // "1,956".
    const Case cases[] = {
        {"currency, grouped with two decimals", {"BETRAG", ftCurrency, 0}, 1234.565, "#,#0.00", "1.234,57"},
        {"currency, negative", {"MINUS", ftCurrency, 0}, -0.5, "#,#0.00", "-0,50"},
        {"float", {"KURS", ftFloat, 0}, 1.95583, "0.000", "1,956"},
        {"integer", {"LFDNR", ftInteger, 0}, 7, "000", "007"},
        {"small integer", {"MWST", ftSmallint, 0}, 19, "0 '%'", "19 %"},
        {"date", {"DATUM", ftDate, 0}, EncodeDate(2026, 1, 31), "dd. mmmm yyyy", "31. Januar 2026"},
        {"an empty date prints nothing", {"LEER", ftDate, 0}, QVariant(), "dd.mm.yyyy", ""},
        {"a text ignores the mask", {"TEXT", ftString, 20}, "Miete", "#,#0.00", "Miete"},
        {"no mask: the display text", {"OHNE", ftFloat, 0}, 12.5, "", "12,5"},
    };
    // Definitions and values are gathered in one loop so that their positions agree; a case added
    // to the table gets its column and its value together.
    std::vector<TFieldDef> defs;
    QVariantList row;
    for (const Case &c : cases) {
        defs.push_back(c.def);
        row << c.value;
    }
    TMemoryDataSet *data = Data(QStringLiteral("quData"), defs, {row});
    Report->SetDataSet(data);
    TRepBand *detail = Band(QStringLiteral("Detail"), rbDetail, 100);
    QMap<QString, QString> printed;
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        auto *field = Put<TRepDBText>(detail, QStringLiteral("DBText%1").arg(n), 10, 5 * n);
        field->SetDataSet(data);
        field->SetDataField(c.def.Name);
        field->SetMask(c.mask);
        // The handler keeps a reference to the local map, so it may run only while this test does.
        // The field pointer is captured by value because the loop's variable is gone by the time
        // the report prints.
        field->OnPrint = [&printed, field](TObject *Sender, QString &Value) {
            EXPECT_EQ(Sender, field);
            printed[field->DataField()] = Value;
        };
    }
    // A field the data set does not have prints nothing.
    auto *unknown = Put<TRepDBText>(detail, QStringLiteral("Unknown"), 10, 90);
    // The data set is real and open, and just the name is missing from it. The run must get
    // through this without an exception.
    unknown->SetDataSet(data);
    unknown->SetDataField(QStringLiteral("FEHLT"));
    Run();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // OnPrint is asked only for a text that is not empty.
        if (c.text.isEmpty())
            EXPECT_FALSE(printed.contains(c.def.Name));
        else
            EXPECT_EQ(printed.value(c.def.Name), c.text);
    }
    // Nine cases, of which the empty date leaves no text record, make eight. The unknown field
    // must not add one either.
    EXPECT_EQ(PageTexts(1).size(), int(std::size(cases)) - 1);
    // After the run the design captions are back.
    EXPECT_EQ(unknown->Caption(), QStringLiteral("FEHLT"));
    EXPECT_EQ(unknown->Field(), nullptr);
}

TEST_F(Printables, ExpressionTextsFollowTheirMask)
{
    // The two amounts add up to 1234.75, which the sum case expects as "1.234,75". The summary
    // prints after the details, so both records are counted by then, though its band is made
    // before the detail band.
    TMemoryDataSet *data = Data(QStringLiteral("quData"), {{"BETRAG", ftFloat, 0}}, {{1000.25}, {234.5}});
    Report->SetDataSet(data);
    TRepBand *summary = Band(QStringLiteral("Summary"), rbSummary, 100);
    Band(QStringLiteral("Detail"), rbDetail, 5);
    TRepEvaluator unknown;
    // The message is fetched from an evaluator of the test's own, so the expectation does not
    // repeat its wording. The check that it is not empty keeps the error case from passing with no
    // text at all.
    const QString unknownMessage = unknown.Calculate(QStringLiteral("UNBEKANNT(1)")).StrResult;
    ASSERT_FALSE(unknownMessage.isEmpty());
    struct Case
    {
        const char *name;
        QString expression;
        QString mask;
        QString text;
    };
    const Case cases[] = {
        {"a float without mask: general format, German comma", "3.5", "", "3,5"},
        {"an integer with a mask", "2 + 3", "000", "005"},
        {"a sum over the details", "SUM(quData.BETRAG)", "#,0.00", "1.234,75"},
        {"a text", "'Saldo'", "#,0.00", "Saldo"},
        {"a condition", "1 < 2", "", "True"},
        {"an error prints its message", "UNBEKANNT(1)", "", unknownMessage},
    };
    QStringList printed;
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        auto *expr = Put<TRepExpr>(summary, QStringLiteral("Expr%1").arg(n), 10, 5 * n, 80);
        expr->SetExpression(c.expression);
        expr->SetMask(c.mask);
        // The texts are collected in the order the controls print, which is the order they were
        // put on the band. That lets the loop below match text i with case i.
        expr->OnPrint = [&printed](TObject *, QString &Value) { printed << Value; };
    }
    Run();
    // An assertion, because the loop below reads by index and must not run past a list that came
    // out too short.
    ASSERT_EQ(printed.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(printed[int(i)], cases[i].text) << cases[i].name;
    // The run leaves the evaluators unprepared and the design captions back.
    auto *first = static_cast<TRepExpr *>(summary->Controls(0));
    // Control 0 is the first expression put on the band, the one with the source "3.5", so the
    // cast and the caption expected next depend on the order of the cases.
    EXPECT_FALSE(first->Evaluator()->Prepared());
    EXPECT_EQ(first->Caption(), QStringLiteral("3.5"));
}

TEST_F(Printables, ASumInAGroupFooterRestartsOnlyWhenResetAfterPrint)
{
    // Each pass builds a report with owner, data and printer of its own instead of using the
    // fixture's, so no total or group state of the first pass can reach the second.
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset after print" : "running total");
        TComponent owner(nullptr);
        auto *report = new TReport(&owner);
        // The records are already in group order. A adds 1 and 2 to 3, B has 3 and C has 0.25.
        // With a reset the footers show 3,00, 3,00 and 0,25; without one the sum runs on: 3, then
        // 3 + 3 = 6, then 6.25.
        auto *data = new TMemoryDataSet(QStringLiteral("quData"), {{"GRP", ftString, 5}, {"N", ftCurrency, 0}},
                                        {{"A", 1.0}, {"A", 2.0}, {"B", 3.0}, {"C", 0.25}});
        owner.InsertComponent(data);
        data->Open();
        report->SetDataSet(data);
        auto *group = new TRepGroup(&owner);
        group->SetParent(report);
        group->SetExpression(QStringLiteral("GRP"));
        auto *footer = new TRepBand(&owner);
        footer->SetBandType(rbGroupFooter);
        footer->SetParent(report);
        group->SetFooterBand(footer);
        auto *detail = new TRepBand(&owner);
        detail->SetBandType(rbDetail);
        detail->SetParent(report);
        auto *sum = new TRepExpr(&owner);
        sum->SetParent(footer);
        sum->SetExpression(QStringLiteral("SUM(quData.N)"));
        sum->SetMask(QStringLiteral("#,0.00"));
        sum->SetResetAfterPrint(reset);
        QStringList printed;
        sum->OnPrint = [&printed](TObject *, QString &Value) { printed << Value; };
        TRepPrinter printer;
        report->SetRepPrinter(&printer);
        report->CreateReport(false);
        EXPECT_EQ(printed, reset ? QStringList({"3,00", "3,00", "0,25"}) : QStringList({"3,00", "6,00", "6,25"}));
    }
}

TEST_F(Printables, SystemDataPrintsTheClockThePageAndTheRecords)
{
    // The clock is held at one moment so that the texts can be written out as constants. The
    // single digits in day, month, minute and second also show that leading zeros are printed.
    kbtest::Clock().SetNow(EncodeDate(2026, 3, 9) + EncodeTime(14, 5, 7, 0));
    TMemoryDataSet *data = Data(QStringLiteral("quData"), {{"NAME", ftString, 5}}, {{"a"}, {"b"}, {"c"}});
    Report->SetDataSet(data);
    Report->SetReportTitle(QStringLiteral("Kassenbuch März"));
    // Three records of 40 mm each stay on the first page, which is why the page number reads 1
    // three times.
    TRepBand *detail = Band(QStringLiteral("Detail"), rbDetail, 40);
    struct Case
    {
        TRepSysDataType kind;
        QString text;
        QStringList printed;
    };
    // The prefix is printed straight before the value, so its blank has to be part of it. The time
    // kind leaves the seconds out, while date and time together include them. The detail count is
    // 3 from the first record on, whereas the detail number climbs with the records.
    const Case cases[] = {
        {rsTime, "Zeit: ", {"Zeit: 14:05", "Zeit: 14:05", "Zeit: 14:05"}},
        {rsDate, "", {"09.03.2026", "09.03.2026", "09.03.2026"}},
        {rsDateTime, "", {"09.03.2026 14:05:07", "09.03.2026 14:05:07", "09.03.2026 14:05:07"}},
        {rsPageNumber, "Seite ", {"Seite 1", "Seite 1", "Seite 1"}},
        {rsReportTitle, "", {"Kassenbuch März", "Kassenbuch März", "Kassenbuch März"}},
        {rsDetailCount, "von ", {"von 3", "von 3", "von 3"}},
        {rsDetailNo, "Nr. ", {"Nr. 1", "Nr. 2", "Nr. 3"}},
    };
    std::vector<QStringList> printed(std::size(cases));
    int n = 0;
    for (const Case &c : cases) {
        auto *sys = Put<TRepSysData>(detail, QStringLiteral("SysData%1").arg(n + 1), 10, 5 * n);
        sys->SetData(c.kind);
        sys->SetText(c.text);
        // The index is captured by value because n goes on counting; by reference, all handlers
        // would see its last value, 7, and write past the end of the seven lists.
        sys->OnPrint = [&printed, n](TObject *, QString &Value) { printed[size_t(n)] << Value; };
        ++n;
    }
    Run();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(printed[i], cases[i].printed) << RepSysDataName(cases[i].kind).toStdString();
    // The run leaves no printed time behind: the control shows its design caption again.
    EXPECT_EQ(static_cast<TRepSysData *>(detail->Controls(0))->Caption(), QStringLiteral("Zeit: (Time)"));
}

TEST_F(Printables, LabelsOnAPage)
{
    LabelScene();
    Run();
    ASSERT_EQ(Printer.PageCount(), 1);
    // The wrapped text prints the lines that fit its 10 mm and drops the rest (no stretching).
    EXPECT_EQ(PageTexts(1), (QStringList{"Links", "Rechts", "Mitte", "Mit Rahmen und Farbe", "Ein Text, der in ",
                                         "einem schmalen ", "Kursiv rechts"}));
    // The text list above is quick to read when it fails; the golden file adds what it leaves out,
    // such as anchors, fonts, frames and background.
    ExpectGoldenPages(QStringLiteral("labels"));
}

// Covers a label, a field and an expression, since all three take their text in different ways but
// share one base for the layout. A height of 2 mm has no room for a full line, and still one line
// has to print.
TEST_F(Printables, ATextLowerThanALinePrintsItsLineFromTheFirstPrintOn)
{
    TMemoryDataSet *data = Data(QStringLiteral("quData"), {{"NAME", ftString, 5}}, {{"a"}, {"b"}, {"c"}});
    Report->SetDataSet(data);
    TRepBand *detail = Band(QStringLiteral("Detail"), rbDetail, 10);
    TRepLabel *label = Fixed(detail, QStringLiteral("Fest"), 10, 1, 40, QStringLiteral("Fest"));
    auto *field = Put<TRepDBText>(detail, QStringLiteral("Feld"), 60, 1, 20);
    field->SetDataSet(data);
    field->SetDataField(QStringLiteral("NAME"));
    auto *expr = Put<TRepExpr>(detail, QStringLiteral("Ausdruck"), 100, 1, 20);
    expr->SetExpression(QStringLiteral("'x'"));
    // Sized in millimetres once their texts are laid out, as a report built in code does: 2 mm is below a line.
    for (TRepCustomLabel *text : std::initializer_list<TRepCustomLabel *>{label, field, expr})
        text->Size()->SetHeight(2);
    Run();
    // Three texts for each of the three records. The first record is the telling one: it must have
    // its texts just like the later ones.
    EXPECT_EQ(PageTexts(1), (QStringList{"Fest", "a", "x", "Fest", "b", "x", "Fest", "c", "x"}));
}

// Two right-aligned labels with the same right edge differ only in slant, text and height on the
// band. Their records are anchored at the right edge, so the widths of "Kursiv" and "Gerade" do
// not enter the difference.
TEST_F(Printables, AnItalicRightTextStepsBackBySpaceOnTheDestination)
{
    TRepBand *title = Band(QStringLiteral("Title"), rbTitle, 20);
    TRepLabel *italic = Fixed(title, QStringLiteral("Kursiv"), 100, 2, 60, QStringLiteral("Kursiv"), true);
    italic->Font()->SetStyle({fsItalic});
    italic->SetAlignment(taRightJustify);
    TRepLabel *upright = Fixed(title, QStringLiteral("Gerade"), 100, 10, 60, QStringLiteral("Gerade"), true);
    upright->SetAlignment(taRightJustify);
    Run();
    // The blank is measured with the font itself and not through the report, because the anchors
    // compared below are in the units of the page.
    TFont pageFont;
    pageFont.Assign(*italic->Font());
    const Integer space = FontTextExtent(pageFont.Data(), QStringLiteral(" ")).cx;
    // Makes sure the expected step is more than a rounding difference; with a tiny width the
    // comparison would prove little.
    ASSERT_GT(space, 2);
    // Both right edges are at 160 mm from the report's left margin; the italic one a space's width further left.
    EXPECT_EQ(TextAnchor(1, QStringLiteral("Gerade")).X - TextAnchor(1, QStringLiteral("Kursiv")).X, space);
}

TEST_F(Printables, AStretchingTextGrowsItsBandAndGoesOnOnTheNextPage)
{
    QStringList words;
    // Padded to three digits so that each word has seven characters. The text column is 32 mm
    // wide, about 15 characters of 2.1 mm. Two words with both their blanks need 16 and do not
    // fit, but the last two have no blank at the end and fit with 15.
    for (int i = 1; i <= 150; ++i)
        words << QStringLiteral("Wort%1").arg(i, 3, 10, QLatin1Char('0'));
    // The 150 words with their blanks come to 1199 characters, well within the 2000 of the field.
    // The short records before and after show where a grown band starts and ends.
    TMemoryDataSet *data = Data(QStringLiteral("quData"), {{"NR", ftInteger, 0}, {"TEXT", ftString, 2000}},
                                {{1, "kurz"},
                                 {2, "zwei Zeilen Text, die das Band wachsen lassen"},
                                 {3, words.join(QLatin1Char(' '))},
                                 {4, "danach"}});
    Report->SetDataSet(data);
    // The page number is the last text of its page, which lets the checks below find it with
    // last().
    TRepBand *footer = Band(QStringLiteral("PageFooter"), rbPageFooter, 10);
    auto *page = Put<TRepSysData>(footer, QStringLiteral("PageNo"), 10, 2);
    page->SetData(rsPageNumber);
    page->SetText(QStringLiteral("Seite "));
    TRepBand *detail = Band(QStringLiteral("Detail"), rbDetail, 6);
    detail->Frame()->SetDrawBottom(true);
    auto *nr = Put<TRepDBText>(detail, QStringLiteral("Nr"), 2, 1, 10);
    nr->SetDataSet(data);
    nr->SetDataField(QStringLiteral("NR"));
    auto *text = Put<TRepDBText>(detail, QStringLiteral("Text"), 20, 1, 32);
    text->SetDataSet(data);
    text->SetDataField(QStringLiteral("TEXT"));
    // Put gave the width while the control could still size itself, so the 32 mm are set once more
    // after automatic sizing is off. A width that followed the text would leave nothing to wrap,
    // and so nothing to stretch.
    text->SetAutoSize(false);
    text->Size()->SetWidth(32);
    text->SetAutoStretch(true);
    text->SetColor(clAqua);
    // One that does not stretch in the same band prints only what fits its height.
    auto *cut = Put<TRepDBText>(detail, QStringLiteral("Cut"), 120, 1, 32);
    // Has the same field and width as the stretching text, so the two can be compared line by
    // line: whatever this one lacks was printed thanks to stretching.
    cut->SetDataSet(data);
    cut->SetDataField(QStringLiteral("TEXT"));
    cut->SetAutoSize(false);
    cut->Size()->SetWidth(32);

    Run();
    // An assertion, since the checks below take first and last texts from all three pages and need
    // them to be there.
    ASSERT_EQ(Printer.PageCount(), 3);
    const QStringList page1 = PageTexts(1);
    const QStringList page2 = PageTexts(2);
    const QStringList page3 = PageTexts(3);
    // Record 2's text grows its band by two lines: record 3 starts below its last line.
    EXPECT_EQ(page1.mid(0, 10), (QStringList{"1", "kurz", "kurz", "2", "zwei Zeilen ", "Text, die das ",
                                             "Band wachsen ", "lassen", "zwei Zeilen ", "3"}));
    // Compares heights on the page: without the growth of its band, record 2's last line would lie
    // level with or below the start of record 3.
    EXPECT_GT(TextAnchor(1, QStringLiteral("3")).Y, TextAnchor(1, QStringLiteral("lassen")).Y);
    // Record 3's 150 words, one a line (the last two share one), run over two page ends and go on at the top of
    // the next page; the copy that does not stretch prints only its first line.
    EXPECT_TRUE(page2.first().startsWith(QStringLiteral("Wort")));
    EXPECT_TRUE(page3.first().startsWith(QStringLiteral("Wort")));
    // The record after the long one follows on the same page as the end of the words: its number,
    // its text from both columns, then the footer.
    EXPECT_EQ(page3.mid(page3.size() - 5), (QStringList{"Wort149 Wort150", "4", "danach", "danach", "Seite 3"}));
    EXPECT_EQ(page1.last(), QStringLiteral("Seite 1"));
    EXPECT_EQ(page2.last(), QStringLiteral("Seite 2"));
    QStringList printed;
    for (const QString &t : page1 + page2 + page3)
        if (t.startsWith(QStringLiteral("Wort")))
            printed << t.trimmed();
    // 148 words stand alone and the last two share a line, which makes 149 lines; the copy that
    // does not stretch adds one. That is also why "Wort001" appears twice and "Wort100" once. A
    // line lost or repeated at a page end would change the number.
    EXPECT_EQ(printed.size(), 149 + 1);
    EXPECT_EQ(printed.count(QStringLiteral("Wort001")), 2);
    EXPECT_EQ(printed.count(QStringLiteral("Wort100")), 1);
    ExpectGoldenPages(QStringLiteral("stretch"));

    // A calculation run has no canvas: it prints nothing and counts the same pages.
    TRepPrinter calc;
    // A second printer is attached so that the finished pages of the first are not involved. The
    // number of pages is read from the report, since this printer never gets any and stays in its
    // ready state.
    Report->SetRepPrinter(&calc);
    Report->CreateReport(true);
    EXPECT_EQ(Report->PageNumber(), 3);
    EXPECT_EQ(calc.PageCount(), 0);
    EXPECT_EQ(calc.Status(), rsReady);
}

TEST_F(Printables, ShapesAsRecords)
{
    TRepBand *title = ShapeScene();
    Run();
    ExpectGoldenPages(QStringLiteral("shapes"));

    // A disabled shape and an export run draw nothing.
    title->Controls(0)->SetEnabled(false);
    // The export file lies in the fixture's own directory. By now the golden comparison is done,
    // so the pages of the first run are no longer needed.
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    TRepExportFilter filter(path);
    Report->SetExportFilter(&filter);
    Report->SetDrawOutput(false);
    // Drops the pages of the first run, so that the count below is about the second one.
    Printer.Cleanup();
    Run();
    // The filter is a local object while the report lives on in the fixture, so it is detached
    // before it goes out of scope.
    Report->SetExportFilter(nullptr);
    EXPECT_LE(Printer.PageCount(), 1);
}

TEST_F(Printables, AnExportGetsEveryLineAtItsAnchorInReportUnits)
{
    // Stands in for an export format: it writes no layout of its own but notes each call as one
    // line of text, in the order the report makes them. The inherited constructors let it be made
    // from a path like its base.
    struct TTextLog : TRepExportFilter
    {
        using TRepExportFilter::TRepExportFilter;
        void TextOut(Extended X, Extended Y, TFont *Font, TColor BackgroundColor, TAlignment Alignment,
                     const QString &Text) override
        {
            // One entry reads "x,y alignment font text", with one decimal for the coordinates. The
            // text is filled in last, so a percent sign with a digit in it would not be taken for
            // a place still to be filled.
            Texts << QStringLiteral("%1,%2 %3 %4 %5")
                         .arg(double(X), 0, 'f', 1)
                         .arg(double(Y), 0, 'f', 1)
                         .arg(int(Alignment))
                         .arg(Font->Name())
                         .arg(Text);
            // The labels of this test are given no colour, so the background handed over must be
            // the plain white.
            EXPECT_EQ(BackgroundColor, clWhite);
        }
        QStringList Texts;
    };
    TRepBand *title = Band(QStringLiteral("Title"), rbTitle, 30);
    Fixed(title, QStringLiteral("Links"), 10, 2, 50, QStringLiteral("Links"), true);
    // The carriage return makes two lines, and the export must get two calls for it. With
    // automatic sizing off the label keeps its 20 mm, and with them the right edge that serves as
    // anchor.
    TRepLabel *two = Fixed(title, QStringLiteral("Zwei"), 100, 2, 20, QStringLiteral("Erste\rZweite"), false);
    two->SetAlignment(taRightJustify);
    two->Size()->SetHeight(10);
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    TTextLog filter(path);
    Report->SetExportFilter(&filter);
    Report->SetDrawOutput(false);
    Run();
    Report->SetExportFilter(nullptr);
    ASSERT_EQ(filter.Texts.size(), 3);
    // Left margin 10 mm + 10 mm; top margin 10 mm + 2 mm; the right text's anchor is its right edge, 100 + 20 mm.
    EXPECT_EQ(filter.Texts[0], QStringLiteral("200.0,120.0 0 Courier New Links"));
    // The numbers are tenths of a millimetre: 10 mm of margin and 120 mm to the right edge make
    // 1300.0, and 10 + 2 mm make 120.0. For the second line just the text is checked, because its
    // height on the page depends on the font.
    EXPECT_TRUE(filter.Texts[1].startsWith(QStringLiteral("1300.0,120.0 1 "))) << filter.Texts[1].toStdString();
    EXPECT_TRUE(filter.Texts[2].endsWith(QStringLiteral(" Zweite")));
}

TEST_F(Printables, OnPrintMayChangeTheTextOfOnePrint)
{
    TMemoryDataSet *data = Data(QStringLiteral("quData"), {{"N", ftInteger, 0}}, {{1}, {2}});
    Report->SetDataSet(data);
    TRepBand *detail = Band(QStringLiteral("Detail"), rbDetail, 10);
    TRepLabel *label = Fixed(detail, QStringLiteral("Wert"), 10, 2, 50, QStringLiteral("Saldo"), true);
    // The handler gets the text of this one print by reference and appends to it. Were the change
    // kept in the label, the second record would print "Saldo 1 2" instead of "Saldo 2".
    label->OnPrint = [data](TObject *, QString &Value) {
        Value += QStringLiteral(" ") + data->FieldByName(QStringLiteral("N"))->AsString();
    };
    Run();
    EXPECT_EQ(PageTexts(1), (QStringList{"Saldo 1", "Saldo 2"}));
    EXPECT_EQ(label->PrintCaption(), QStringLiteral("Saldo"));
}

TEST_F(Printables, OnThePrinterAnAutoSizedBackgroundIsAsWideAsItsText)
{
    TRepBand *title = Band(QStringLiteral("Title"), rbTitle, 20);
    TRepLabel *label = Fixed(title, QStringLiteral("Summe"), 100, 2, 30, QStringLiteral("Summe 1.234,56"), true);
    label->SetAlignment(taRightJustify);
    label->SetColor(clYellow);
    // At 20 points the text is about 7 mm high. That is where the 3.5 mm further down come from:
    // they lead from the top of the label to the middle of its text.
    label->Font()->SetSize(20);
    // Read after font, caption and alignment are set, because the width follows the text. The
    // native values are tenths of a millimetre and the margin is in millimetres, hence the
    // divisions by ten.
    const Extended right =
        Report->Page()->LeftMargin() + label->Size()->NativeLeft() / 10 + label->Size()->NativeWidth() / 10; // mm

    const QString pdf = AnswerPdfFile(QStringLiteral("printables.pdf"));
    Printer.SetDestination(rdPrinter);
    Run();
    ASSERT_EQ(kbtest::ReadPdfInfo(pdf).Pages, 1);
    const QStringList files = kbtest::RenderPdf(pdf, QStringLiteral("printables-printer"), 127); // 5 pixels per mm
    ASSERT_EQ(files.size(), 1);
    const QImage image(files.first());
    // The row through the middle of the text: the yellow background runs under the whole text to its right edge.
    const int y = int((Report->Page()->TopMargin() + 2 + 3.5) * 5);
    // A value of -1 means that no such pixel was found. As x only grows in the loop, the first hit
    // stays as the left end and the latest one becomes the right end.
    int yellowLeft = -1, yellowRight = -1, inkLeft = -1, inkRight = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int dy = -6; dy <= 6; ++dy) {
            // Thirteen rows are searched, six on either side of the middle, since a single row may
            // pass through a gap in a letter. The limits are wide because edges are blended: a
            // pixel half yellow and half black counts as neither.
            const QColor c = image.pixelColor(x, y + dy);
            if (c.red() > 200 && c.green() > 200 && c.blue() < 80) {
                yellowLeft = yellowLeft < 0 ? x : yellowLeft;
                yellowRight = x;
            } else if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
                inkLeft = inkLeft < 0 ? x : inkLeft;
                inkRight = x;
            }
        }
    // These two stop the test before -1 could enter the comparisons below, where it might pass as
    // a position.
    ASSERT_GE(inkLeft, 0) << "no text on the printed page";
    ASSERT_GE(yellowLeft, 0) << "no background on the printed page";
    EXPECT_LE(yellowLeft, inkLeft);
    // Two pixels, or 0.4 mm, are allowed for blended edges. The two checks after it allow 5
    // pixels, which is 1 mm on the page.
    EXPECT_GE(yellowRight + 2, inkRight);
    EXPECT_NEAR(yellowRight, right * 5, 5);
    EXPECT_NEAR(inkRight, right * 5, 5);
}

// Reaches the editors the way a designer would, through the factory that EditorClass returns for a
// printable. Edit does not come back before its dialog is closed, so the code that fills in and
// closes the dialog has to be registered with WhenShown beforehand.
TEST_F(Printables, EditorsShowAndChangeTheirPrintable)
{
    TRepBand *title = Band(QStringLiteral("Title"), rbTitle, 20);
    TRepLabel *label = Fixed(title, QStringLiteral("Titel"), 10, 2, 30, QStringLiteral("Kassenbuch"));
    auto *expr = Put<TRepExpr>(title, QStringLiteral("Summe"), 10, 10, 30);
    expr->SetExpression(QStringLiteral("SUM(quKasse.KS_Eingang)"));
    auto *shape = Put<TRepShape>(title, QStringLiteral("Linie"), 10, 15, 30, 2);

    const std::unique_ptr<TRepPrintableEditor> labelEditor = label->EditorClass()(label);
    const std::unique_ptr<TRepPrintableEditor> exprEditor = expr->EditorClass()(expr);
    const std::unique_ptr<TRepPrintableEditor> shapeEditor = shape->EditorClass()(shape);
    QString text;
    labelEditor->Value(text);
    EXPECT_EQ(text, QStringLiteral("Kassenbuch"));
    EXPECT_EQ(labelEditor->PrintableClass(), QStringLiteral("TRepLabel"));
    labelEditor->ShortName(text);
    EXPECT_EQ(text, QStringLiteral("REPLABEL"));
    labelEditor->Description(text);
    EXPECT_EQ(text, QStringLiteral("Text Control"));
    exprEditor->Value(text);
    EXPECT_EQ(text, QStringLiteral("SUM(quKasse.KS_Eingang)"));
    EXPECT_EQ(exprEditor->PrintableClass(), QStringLiteral("TRepExpr"));
    exprEditor->ShortName(text);
    EXPECT_EQ(text, QStringLiteral("REPEXPR"));
    exprEditor->Description(text);
    EXPECT_EQ(text, QStringLiteral("Expression Control"));
    // A shape has no editor of its own kind: it gets the general one, which names the base class
    // and has no dialog, so its Edit returns false at once.
    EXPECT_EQ(shapeEditor->PrintableClass(), QStringLiteral("TRepPrintable"));
    EXPECT_FALSE(shapeEditor->Edit());

    auto *exprEditing = dynamic_cast<TRepExprEditor *>(exprEditor.get());
    ASSERT_NE(exprEditing, nullptr);
    // This goes straight to the printable, without a dialog and without an OK, which is why the
    // new alignment can be read from the expression in the next line.
    exprEditing->SetAlignment(taRightJustify);
    EXPECT_EQ(expr->Alignment(), taRightJustify);

    // OK writes the dialog's values back; the expression dialog starts with the printable's.
    WhenShown([] {
        // Runs while Edit is still waiting, with the dialog as the active form. The cast fails if
        // a dialog of another kind came up, and the assertion then leaves this handler only.
        auto *dialog = dynamic_cast<TRepExprEditorForm *>(Screen->ActiveForm());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Value->Text(), QStringLiteral("SUM(quKasse.KS_Eingang)"));
        dialog->Value->SetText(QStringLiteral("COUNT"));
        dialog->Mask->SetText(QStringLiteral("0"));
        dialog->cbStretch->SetChecked(true);
        // Switched off together with the new width, so that the 55 typed in is what the control
        // keeps and not the width of its text.
        dialog->cbAutosize->SetChecked(false);
        dialog->edWidth->SetText(QStringLiteral("55"));
        dialog->btnOK->Click();
    });
    EXPECT_TRUE(exprEditor->Edit());
    EXPECT_EQ(expr->Expression(), QStringLiteral("COUNT"));
    EXPECT_EQ(expr->Mask(), QStringLiteral("0"));
    EXPECT_TRUE(expr->AutoStretch());
    EXPECT_EQ(expr->Size()->Width(), 55);
    // The same path with Cancel: a new text is typed in, but it must stay in the dialog. Edit
    // reports false and the label keeps its caption.
    WhenShown([] {
        auto *dialog = dynamic_cast<TRepLabelEditorForm *>(Screen->ActiveForm());
        ASSERT_NE(dialog, nullptr);
        dialog->Value->SetText(QStringLiteral("Blatt"));
        dialog->btnCancel->Click();
    });
    EXPECT_FALSE(labelEditor->Edit());
    EXPECT_EQ(label->Caption(), QStringLiteral("Kassenbuch"));

    // Forms holding expressions and shapes can be streamed in.
    std::unique_ptr<TComponent> made{FindClass(QStringLiteral("TRepExpr")).Create(nullptr)};
    EXPECT_NE(dynamic_cast<TRepExpr *>(made.get()), nullptr);
    // Created without an owner, so the smart pointer is the one to free the object; reset frees
    // the expression made before it.
    made.reset(FindClass(QStringLiteral("TRepShape")).Create(nullptr));
    EXPECT_NE(dynamic_cast<TRepShape *>(made.get()), nullptr);
}

TEST_F(Printables, ATextTallerThanAPageIsDroppedInsteadOfPrintingPagesWithoutEnd)
{
    TMemoryDataSet *data = Data(QStringLiteral("quData"), {{"N", ftInteger, 0}}, {{1}, {2}});
    Report->SetDataSet(data);
    TRepBand *detail = Band(QStringLiteral("Detail"), rbDetail, 10);
    TRepLabel *huge = Fixed(detail, QStringLiteral("Riesig"), 10, 1, 180, QStringLiteral("A B"));
    // 900 points are 317.5 mm. A text that asked for a new page until it fits would never get to
    // an end, as no fresh page has room for its first line.
    huge->Font()->SetSize(900); // one line is taller than the page
    huge->SetAutoStretch(true);
    auto *number = Put<TRepDBText>(detail, QStringLiteral("Nr"), 0, 1, 8);
    number->SetDataSet(data);
    number->SetDataField(QStringLiteral("N"));
    Run();
    // Reaching this line at all is the main point; the status tells that the run ended in the
    // regular way and was not broken off.
    EXPECT_EQ(Printer.Status(), rsFinished);
    // Each record tries the rest of its page and one fresh page, then goes on without its text.
    EXPECT_LE(Printer.PageCount(), 4);
    // A text that was dropped counts as printed. Otherwise the band would go on waiting for it and
    // ask for yet another page. The limit of four pages above is two records with two tries each.
    EXPECT_TRUE(huge->IsPrinted());
}

TEST_F(Printables, ARunInAnotherThreadMakesTheSamePagesAndNoWindow)
{
    TRepBand *title = LabelScene();
    // Attached here and not through Run, so that making the pages is the one thing the thread
    // does.
    Report->SetRepPrinter(&Printer);
    // An exception that leaves a thread's function ends the whole program. It is caught there and
    // carried over, so that it fails just this test.
    std::exception_ptr failure;
    std::thread reportThread([&] {
        try {
            Report->CreateReport(false);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Joined before anything is read: only then are the pages complete and the exception pointer
    // settled.
    reportThread.join();
    ASSERT_FALSE(failure);
    ExpectGoldenPages(QStringLiteral("labels"));
    // A window handle belongs to the thread that makes it, so neither the labels nor the report
    // may have got one from laying out or drawing their texts.
    for (int i = 0; i < title->ControlCount(); ++i)
        EXPECT_FALSE(static_cast<TWinControl *>(title->Controls(i))->HandleAllocated());
    EXPECT_FALSE(Report->HandleAllocated());
}

// While its form is loading, a label only takes note of the stored size; the font gets it when
// loading ends. The label is therefore created after BeginLoading and owned by the form, which
// passes the end of loading on to it.
TEST_F(Printables, TheStoredFontSizeIsTakenWhenLoadingEnds)
{
    TRepBand *title = Band(QStringLiteral("Title"), rbTitle, 20);
    TComponent form(nullptr);
    form.BeginLoading();
    auto *label = new TRepLabel(&form);
    label->SetParent(title);
    label->ReadFontSize(14);
    EXPECT_NE(label->Font()->Size(), 14);
    form.EndLoading();
    EXPECT_EQ(label->Font()->Size(), 14);
    // What is written is the font's size at that moment, not the value once read, so the later
    // change to 9 is stored as 9.
    EXPECT_EQ(label->WriteFontSize(), 14);
    label->Font()->SetSize(9);
    EXPECT_EQ(label->WriteFontSize(), 9);
}

// Needs no data and no printer: the report lies on a form as in the designer, and nothing is run.
// The captions and the wrapping are checked, and a picture of the form is kept for looking at.
TEST(PrintablesDesign, TheDesignSurfaceShowsEachPrintable)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto *report = new TReport(form.get());
    report->SetParent(form.get());
    report->SetZoom(100);
    TRepCustomBand *title = report->CreateBand(rbTitle);
    title->Size()->SetHeight(40);
    TRepCustomBand *detail = report->CreateBand(rbDetail);
    detail->Size()->SetHeight(20);
    // The band becomes the parent first, because left and top count from its corner.
    const auto place = [](TRepPrintable *printable, TRepCustomBand *band, Extended left, Extended top) {
        printable->SetParent(band);
        printable->Size()->SetLeft(left);
        printable->Size()->SetTop(top);
    };
    auto *label = new TRepLabel(form.get());
    label->SetName(QStringLiteral("lblTitel"));
    place(label, title, 10, 3);
    label->Font()->SetSize(14);
    label->Font()->SetStyle({fsBold});
    label->SetCaption(QStringLiteral("Kassenbuch März 2026"));
    auto *wrapped = new TRepLabel(form.get());
    place(wrapped, title, 120, 3);
    // Again automatic sizing goes first, so that the 50 mm hold and the caption wraps inside them.
    wrapped->SetAutoSize(false);
    wrapped->Size()->SetWidth(50);
    wrapped->Size()->SetHeight(15);
    wrapped->SetAlignment(taRightJustify);
    wrapped->Frame()->SetDrawLeft(true);
    wrapped->Frame()->SetDrawBottom(true);
    wrapped->SetCaption(QStringLiteral("Ein rechtsbündiger Text, der umbricht"));
    auto *page = new TRepSysData(form.get());
    place(page, title, 10, 15);
    page->SetText(QStringLiteral("Seite "));
    page->SetData(rsPageNumber);
    auto *expr = new TRepExpr(form.get());
    place(expr, title, 10, 25);
    auto *shape = new TRepShape(form.get());
    place(shape, title, 70, 15);
    shape->SetShape(rsCircle);
    shape->Brush()->SetColor(clSilver);
    auto *line = new TRepShape(form.get());
    place(line, detail, 10, 2);
    line->Size()->SetWidth(170);
    line->Size()->SetHeight(3);
    line->SetShape(rsTopAndBottom);
    auto *field = new TRepDBText(form.get());
    place(field, detail, 10, 8);
    field->SetDataField(QStringLiteral("KS_Betrag"));

    // This label has the font it was made with, not the fixed-pitch one of the other tests, so the
    // place of the break depends on that font.
    EXPECT_EQ(wrapped->FormattedLines(), (QStringList{"Ein rechtsbündiger Text, der ", "umbricht"}));
    EXPECT_EQ(page->Caption(), QStringLiteral("Seite (Page#)"));
    EXPECT_EQ(expr->Caption(), QStringLiteral("(none)"));
    form->SetClientWidth(report->Width());
    form->SetClientHeight(Round(title->Height() + detail->Height() + 60));
    // An empty result means that no picture was saved; its content is not compared.
    EXPECT_FALSE(kbtest::SaveScreenshot(form.get(), QStringLiteral("printables_design")).isEmpty());
}

TEST_F(Printables, ASumWhoseMasterIsASubDetailCountsThatSubDetailsRecords)
{
    // The lines' data set is not linked to the master: every master record walks all three lines.
    TMemoryDataSet *master = Data(QStringLiteral("quMaster"), {{"NAME", ftString, 5}}, {{"m1"}, {"m2"}});
    // The three amounts add up to 7.5. Both master records print that sum, so "7,50" is expected
    // twice; without the reset after printing the second would be 15,00.
    TMemoryDataSet *lines = Data(QStringLiteral("quLines"), {{"N", ftCurrency, 0}}, {{1.5}, {2.0}, {4.0}});
    Report->SetDataSet(master);
    Band(QStringLiteral("Detail"), rbDetail, 10);
    auto *sub = new TRepSubDetail(&Owner);
    sub->SetName(QStringLiteral("Lines"));
    sub->SetParent(Report);
    sub->SetDataSet(lines);
    // Asks for the footer band, which the next line needs as the parent of the sum.
    sub->Bands()->SetHasFooter(true);
    auto *sum = Put<TRepExpr>(sub->FooterBand(), QStringLiteral("LineSum"), 10, 1);
    sum->SetExpression(QStringLiteral("SUM(quLines.N)"));
    sum->SetMask(QStringLiteral("#,0.00"));
    // Ties the sum to the records of the sub-detail. The report's own detail records, one per
    // master, must not be what it counts.
    sum->SetMaster(sub);
    sum->SetResetAfterPrint(true);
    QStringList printed;
    sum->OnPrint = [&printed](TObject *, QString &Value) { printed << Value; };
    Run();
    EXPECT_EQ(printed, (QStringList{"7,50", "7,50"}));
    // A master that goes away is forgotten.
    delete sub;
    // The sum can still be asked here although its band belonged to the deleted sub-detail,
    // because its owner is the fixture's Owner. A pointer left standing would lead the next run to
    // freed memory.
    EXPECT_EQ(sum->Master(), nullptr);
}
