// Series drawn on a chart: the calls a pass of the series records (with the pen and brush they were
// drawn with), golden call lists under tests/fixtures/chart/series, and renderings to look at.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "tests/chart/AxisChartTestSupport.h"
#include "tests/chart/ChartTestFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace charttest {

inline QString ColorText(TColor color)
{
    return QStringLiteral("$%1").arg(quint32(color), 6, 16, QLatin1Char('0')).toUpper();
}

// "Polygon(1,2,3,4,5,6) pen=$000000/0 brush=$0000FF/0": pen colour and style, brush colour and style.
inline QString DescribeWithColors(const TRecordedCall &call)
{
    return QStringLiteral("%1 pen=%2/%3 brush=%4/%5")
        .arg(call.Describe(), ColorText(call.State.Pen.Color))
        .arg(int(call.State.Pen.Style))
        .arg(ColorText(call.State.Brush.Color))
        .arg(int(call.State.Brush.Style));
}

// Records a whole pass of the chart and returns the calls made from the start of the series on.
inline std::vector<TRecordedCall> RecordSeries(TCustomAxisPanel *chart)
{
    auto recorder = std::make_unique<TRecordingDevice>(TSize{chart->Width(), chart->Height()});
    TRecordingDevice &calls = *recorder;
    TCanvas page(std::move(recorder));
    size_t start = 0;
    chart->OnBeforeDrawSeries = [&](TObject *) { start = calls.Calls.size(); };
    chart->DrawPanel(&page, {0, 0, chart->Width(), chart->Height()});
    chart->OnBeforeDrawSeries = nullptr;
    return {calls.Calls.begin() + std::ptrdiff_t(start), calls.Calls.end()};
}

// Only the calls of the named primitives.
inline std::vector<TRecordedCall> CallsNamed(const std::vector<TRecordedCall> &calls, const QStringList &names)
{
    std::vector<TRecordedCall> result;
    for (const TRecordedCall &call : calls)
        if (names.contains(call.Name))
            result.push_back(call);
    return result;
}

inline QStringList Described(const std::vector<TRecordedCall> &calls)
{
    QStringList result;
    for (const TRecordedCall &call : calls)
        result << call.Describe();
    return result;
}

// The series' calls of a pass compared with tests/fixtures/chart/series/<Name>.txt, and the chart rendered to
// <Name>.png in the screenshot folder to look at.
inline void ExpectGoldenSeries(TCustomAxisPanel *chart, const QString &name)
{
    QStringList lines;
    for (const TRecordedCall &call : RecordSeries(chart))
        lines << DescribeWithColors(call);
    const QString list = QStringLiteral("chart/series/%1.txt").arg(name);
    TBitmap bitmap;
    bitmap.SetSize(chart->Width(), chart->Height());
    chart->DrawPanel(bitmap.Canvas(), {0, 0, chart->Width(), chart->Height()});
    bitmap.Image().save(kbtest::ScreenshotPath(name + QStringLiteral(".png")));
    kbtest::ExpectGoldenLines(list, lines);
}

// The chart seen in 3D, turned so solid shapes show their sides.
inline void RotateView(TCustomAxisPanel *chart)
{
    chart->SetView3D(true);
    chart->View3DOptions().SetOrthogonal(false);
    chart->View3DOptions().SetRotation(345);
    chart->View3DOptions().SetElevation(345);
    chart->View3DOptions().SetPerspective(15);
}

} // namespace charttest
