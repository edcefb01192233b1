// Figures in text printables: a number is one line that is never broken or cut; one wider than its control is set
// in a smaller font that fits, right where the design put it, on the page and in an export. Text keeps its word wrap.
#include "platform/graphics/EmfDecoder.h"
#include "platform/rtl/SysUtils.h"
#include "report/RepBand.h"
#include "report/RepDBText.h"
#include "report/RepExprText.h"
#include "report/RepLabel.h"
#include "report/RepPrntr.h"
#include "report/Report.h"
#include "report/engine/RepExport.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/support/PdfInfo.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

struct FigurePrintables : kbtest::PdfPrinterTest
{
    TComponent Owner{nullptr};
    TReport *Report = new TReport(&Owner);
    TRepPrinter Printer;
    TRepBand *Detail = nullptr;

    FigurePrintables()
    {
        Report->SetName(QStringLiteral("Report"));
        Detail = new TRepBand(&Owner);
        Detail->SetName(QStringLiteral("Detail"));
        Detail->SetBandType(rbDetail);
        Detail->SetParent(Report);
        Detail->Size()->SetHeight(10);
    }

    // Arial 13 pixels as the cash book's reports print, right-aligned in a box of `width` mm from 20 mm.
    template <class T> T *Column(const QString &name, Extended left, Extended width)
    {
        auto *printable = new T(&Owner);
        printable->SetName(name);
        printable->SetParent(Detail);
        printable->Font()->SetName(QStringLiteral("Arial"));
        printable->Font()->SetHeight(-13);
        printable->SetAutoSize(false);
        printable->Size()->SetLeft(left);
        printable->Size()->SetTop(1);
        printable->Size()->SetWidth(width);
        printable->Size()->SetHeight(4.4);
        printable->SetAlignment(taRightJustify);
        return printable;
    }

    struct TDrawn
    {
        QString Text;
        TPoint Anchor;
        Integer FontHeight;
    };

    // The texts of a page with their anchors and the height of the font they were drawn in.
    std::vector<TDrawn> Drawn(int page)
    {
        static const QRegularExpression font(QStringLiteral("^EXTCREATEFONTINDIRECTW #(\\d+) .* height=(-?\\d+) "));
        static const QRegularExpression select(QStringLiteral("^SELECTOBJECT #?(\\d+)"));
        static const QRegularExpression text(QStringLiteral("^EXTTEXTOUTW \\((-?\\d+),(-?\\d+)\\) opt=\\d+ \"(.*)\""));
        std::map<int, Integer> heights;
        Integer current = 0;
        std::vector<TDrawn> drawn;
        const std::unique_ptr<TMetafile> metafile = Printer.GetPage(page);
        for (const QString &line : DecodeEmf(metafile->SaveToBytes())) {
            if (const auto m = font.match(line); m.hasMatch())
                heights[m.captured(1).toInt()] = m.captured(2).toInt();
            else if (const auto s = select.match(line); s.hasMatch() && heights.count(s.captured(1).toInt()))
                current = heights[s.captured(1).toInt()];
            else if (const auto t = text.match(line); t.hasMatch())
                drawn.push_back({t.captured(3), {t.captured(1).toInt(), t.captured(2).toInt()}, current});
        }
        return drawn;
    }
};

TEST_F(FigurePrintables, AFigureTooWideForItsControlIsSetSmallerAndNeverCut)
{
    struct Case
    {
        const char *name;
        TFieldDef def;
        QVariant value;
        QString mask;
        QString figure;
    };
    // Each in a column 15 mm wide, which holds "-88.888,88" but none of these.
    const Case cases[] = {
        {"a negative balance does not break after its sign",
         {"BESTAND", ftCurrency, 0},
         -88888003.85,
         "#,#0.00",
         "-88.888.003,85"},
        {"a large VAT amount keeps its last digit", {"MWST", ftCurrency, 0}, 1379310.34, "#,#0.00", "1.379.310,34"},
        {"the largest figure", {"GROSS", ftCurrency, 0}, -99999999999.99, "#,#0.00", "-99.999.999.999,99"},
        {"a float without a mask shows its display text", {"SUMME", ftFloat, 0}, 12345678901.5, "", "12345678901,5"},
        {"an integer", {"NR", ftInteger, 0}, 1234567890, "", "1234567890"},
    };
    std::vector<TFieldDef> defs;
    QVariantList row;
    for (const Case &c : cases) {
        defs.push_back(c.def);
        row << c.value;
    }
    auto *data = new TMemoryDataSet(QStringLiteral("quData"), defs, {row});
    Owner.InsertComponent(data);
    data->Open();
    Report->SetDataSet(data);
    // A neighbour of the page's font at the same top: the figures stand on its base line.
    Column<TRepLabel>(QStringLiteral("Titel"), 0, 15)->SetCaption(QStringLiteral("Saldo"));
    Extended left = 20;
    for (const Case &c : cases) {
        auto *field = Column<TRepDBText>(QString::fromLatin1(c.def.Name.toLatin1()), left, 15);
        field->SetDataSet(data);
        field->SetDataField(c.def.Name);
        field->SetMask(c.mask);
        left += 35;
    }
    Report->SetRepPrinter(&Printer);
    Report->CreateReport(false);
    const std::vector<TDrawn> drawn = Drawn(1);
    const auto neighbour = std::find_if(drawn.begin(), drawn.end(), [](const TDrawn &d) { return d.Text == u"Saldo"; });
    ASSERT_NE(neighbour, drawn.end());
    left = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto at = std::find_if(drawn.begin(), drawn.end(), [&](const TDrawn &d) { return d.Text == c.figure; });
        ASSERT_NE(at, drawn.end()) << "not drawn whole";
        // Right-aligned on the column's right edge, in a smaller font, on the neighbour's base line (Arial's ascent
        // is 0.905 of its height).
        EXPECT_EQ(at->Anchor.X, Printer.XPos(100 + (left + 15) * 10));
        EXPECT_GT(at->FontHeight, neighbour->FontHeight) << "smaller font (heights are negative)";
        EXPECT_NEAR(at->Anchor.Y - 0.905 * at->FontHeight, neighbour->Anchor.Y - 0.905 * neighbour->FontHeight, 1.5);
        left += 35;
    }
}

TEST_F(FigurePrintables, FiguresThatFitAndTextsPrintAsBefore)
{
    // A figure that fits keeps the page's font; a text in a narrow label still breaks at its hyphen and spaces and
    // drops what does not fit; a label that the program fills with a figure says so.
    TRepLabel *fits = Column<TRepLabel>(QStringLiteral("Passt"), 20, 30);
    fits->SetFigure(true);
    fits->SetCaption(QStringLiteral("-1.234,56"));
    TRepLabel *text = Column<TRepLabel>(QStringLiteral("Text"), 60, 15);
    text->SetCaption(QStringLiteral("-10.000.000,00 EUR"));
    TRepLabel *figure = Column<TRepLabel>(QStringLiteral("Zahl"), 100, 15);
    figure->SetFigure(true);
    figure->SetCaption(QStringLiteral("-10.000.000,00"));
    EXPECT_EQ(figure->FormattedLines(), QStringList{"-10.000.000,00"});
    EXPECT_EQ(text->FormattedLines().value(0), QStringLiteral("-")) << "text wraps as it always did";
    Report->SetRepPrinter(&Printer);
    Report->CreateReport(false);
    const std::vector<TDrawn> drawn = Drawn(1);
    const auto find = [&](const char *wanted) {
        return std::find_if(drawn.begin(), drawn.end(), [&](const TDrawn &d) { return d.Text == wanted; });
    };
    ASSERT_NE(find("-1.234,56"), drawn.end());
    ASSERT_NE(find("-10.000.000,00"), drawn.end());
    EXPECT_EQ(find("-1.234,56")->FontHeight, -13);
    EXPECT_GT(find("-10.000.000,00")->FontHeight, -13);
}

TEST_F(FigurePrintables, AnExportGetsTheWholeFigureOnTheLineOfItsNeighbours)
{
    struct TFigureLog : TRepExportFilter
    {
        using TRepExportFilter::TRepExportFilter;
        void TextOut(Extended X, Extended Y, TFont *Font, TColor, TAlignment, const QString &Text) override
        {
            Texts.push_back({Text, X, Y, Font->Size()});
        }
        struct TText
        {
            QString Text;
            Extended X, Y;
            Integer Size;
        };
        std::vector<TText> Texts;
    };
    auto *data = new TMemoryDataSet(QStringLiteral("quData"), {{"BESTAND", ftCurrency, 0}}, {{-88888003.85}});
    Owner.InsertComponent(data);
    data->Open();
    Report->SetDataSet(data);
    Column<TRepLabel>(QStringLiteral("Titel"), 0, 15)->SetCaption(QStringLiteral("Saldo"));
    auto *field = Column<TRepDBText>(QStringLiteral("Bestand"), 20, 15);
    field->SetDataSet(data);
    field->SetDataField(QStringLiteral("BESTAND"));
    field->SetMask(QStringLiteral("#,#0.00"));
    auto *sum = Column<TRepExpr>(QStringLiteral("Summe"), 40, 15);
    sum->SetExpression(QStringLiteral("SUM(quData.BESTAND)"));
    sum->SetMask(QStringLiteral("#,#0.00"));
    TFigureLog filter(dir.filePath(QStringLiteral("figures.txt")));
    Report->SetExportFilter(&filter);
    Report->SetDrawOutput(false);
    Report->SetRepPrinter(&Printer);
    Report->CreateReport(false);
    Report->SetExportFilter(nullptr);
    ASSERT_EQ(filter.Texts.size(), 3u);
    EXPECT_EQ(filter.Texts[0].Text, QStringLiteral("Saldo"));
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filter.Texts[i].Text, QStringLiteral("-88.888.003,85"));
        EXPECT_EQ(filter.Texts[i].Y, filter.Texts[0].Y) << "a grid export keeps it in its neighbours' row";
        EXPECT_LT(filter.Texts[i].Size, filter.Texts[0].Size);
    }
    EXPECT_EQ(filter.Texts[1].X, 100 + 350);
}

} // namespace
