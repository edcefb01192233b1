// The chart evaluation of a month of the widest figures: axis labels, legend values and pie marks show each
// figure whole, inside the chart.
#include "tests/app/ChartWindowFixture.h"
#include "tests/app/WideFiguresFixture.h"
#include "tests/support/Screenshot.h"

#include "platform/graphics/FontEngine.h"
#include "platform/graphics/RecordingDevice.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

class ChartFigures : public ChartWindowRun
{
protected:
    void SetUp() override
    {
        std::vector<TBookingRow> rows = WideFebruaryBookings();
        rows.push_back({"2002-02-05", "Warenverkauf", 99999999999.99, 0, 16, 0, 5, 4, "EUR", false, 0, 0, 0});
        Book.Add(rows);
        MainWindowRun::SetUp();
    }
    // The selection on the shown month (February 2002, EUR) with the given texts, and the chart it opens.
    TfrmGrafischeAuswertung *OpenChartOf(TRadioButton *TfrmGrafikAuswahl::*kind, const QStringList &texts)
    {
        OpenSelection();
        (Auswahl->*kind)->SetChecked(true);
        Include(texts);
        return OpenChart();
    }

    // Every text the chart writes, as drawn on a page of its own size.
    std::vector<TRecordedCall> ChartTexts()
    {
        TChart *chart = Chart->chtGrafik;
        TCanvas page(std::make_unique<TRecordingDevice>(TSize{chart->Width(), chart->Height()}));
        chart->SetBufferedDisplay(false);
        chart->DrawPanel(&page, Rect(0, 0, chart->Width(), chart->Height()));
        chart->SetBufferedDisplay(true);
        std::vector<TRecordedCall> texts;
        for (const TRecordedCall &call : static_cast<TRecordingDevice *>(page.Device())->Calls)
            if (call.Name == u"ExtTextOut" && !call.Text.trimmed().isEmpty())
                texts.push_back(call);
        return texts;
    }
};

// Where a level text starts and ends across the chart, by its alignment.
std::pair<Integer, Integer> TextSpan(const TRecordedCall &call)
{
    const Integer width = FontTextExtent(call.State.Font, call.Text).cx;
    const Integer x = call.Args[0];
    if ((call.State.TextAlign & TA_CENTER) == TA_CENTER)
        return {x - width / 2, x + width - width / 2};
    if ((call.State.TextAlign & TA_RIGHT) == TA_RIGHT)
        return {x - width, x};
    return {x, x + width};
}

struct ChartKindCase
{
    const char *name;
    TRadioButton *TfrmGrafikAuswahl::*kind;
    std::vector<const char *> figures; // texts drawn in full
};

} // namespace

TEST_F(ChartFigures, EveryFigureTheChartWritesLiesWholeInsideIt)
{
    const ChartKindCase cases[] = {
        {"monthly development", &TfrmGrafikAuswahl::radAlleMonat, {"95.000.000.000", "5.000.000.000"}},
        {"daily development", &TfrmGrafikAuswahl::radAlleTag, {"95.000.000.000", "28.02"}},
        {"distribution of receipts",
         &TfrmGrafikAuswahl::radEingang,
         {"Warenverkauf  (99.999.999.999,99 EUR) ", "Bareinnahme  (1.234.567.899,99 EUR) ", "Warenverkauf  (98,78%)"}},
        {"distribution of payments",
         &TfrmGrafikAuswahl::radAusgang,
         {"Wareneinkauf  (9.999.999.999,00 EUR) ", "Porto  (88.888.888,80 EUR) ", "Porto  (0,88%)"}},
    };
    const QStringList texts = {QStringLiteral("Bareinnahme"), QStringLiteral("Wareneinkauf"), QStringLiteral("Porto"),
                               QStringLiteral("Warenverkauf")};
    for (const ChartKindCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenChartOf(c.kind, texts);
        const TChart *chart = Chart->chtGrafik;
        QStringList drawn;
        for (const TRecordedCall &call : ChartTexts()) {
            // The figures: axis labels, legend values and marks (the upright axis title holds none).
            if (call.State.Font.Orientation != 0 || !call.Text.contains(QRegularExpression(QStringLiteral("\\d"))))
                continue;
            SCOPED_TRACE(call.Text.toStdString());
            const auto [left, right] = TextSpan(call);
            EXPECT_GE(left, 0);
            EXPECT_LE(right, chart->Width());
            EXPECT_GE(call.Args[1], 0);
            EXPECT_LE(call.Args[1] + FontTextExtent(call.State.Font, call.Text).cy, chart->Height());
            drawn << call.Text;
        }
        for (const char *figure : c.figures)
            EXPECT_TRUE(drawn.contains(QString::fromUtf8(figure))) << figure;
        if (c.kind == &TfrmGrafikAuswahl::radEingang)
            kbtest::SaveScreenshot(Chart, QStringLiteral("figures_chart_receipts.png"));
        CloseSelection();
    }
}
