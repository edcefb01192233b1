// A chart of 400 x 250 as a window shows it, with series made by the test and owned by a form-like owner;
// passes onto a recorder (calls and texts) or into a bitmap (pixels, PNG files to look at).
#pragma once

#include "chart/Chart.h"
#include "platform/graphics/RecordingDevice.h"
#include "tests/support/Screenshot.h"

#include <QImage>

#include <memory>

namespace charttest {

struct ChartFixture
{
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    TChart *chart = new TChart(owner.get());

    ChartFixture()
    {
        chart->SetBufferedDisplay(false);
        chart->SetBevelOuter(bvNone);
        chart->SetColor(clWhite);
        chart->SetWidth(400);
        chart->SetHeight(250);
    }
    template <class T> T *AddSeries(const QString &name = {})
    {
        auto *series = new T(owner.get());
        if (!name.isEmpty())
            series->SetName(name);
        series->SetParentChart(chart);
        return series;
    }
    // A pass onto a recorder of the chart's size; the recorder is the returned canvas's device.
    std::unique_ptr<TCanvas> Record()
    {
        auto page =
            std::make_unique<TCanvas>(std::make_unique<TRecordingDevice>(TSize{chart->Width(), chart->Height()}));
        chart->DrawPanel(page.get(), {0, 0, chart->Width(), chart->Height()});
        return page;
    }
    static TRecordingDevice &Recorder(TCanvas &Page) { return *static_cast<TRecordingDevice *>(Page.Device()); }
    QStringList Texts()
    {
        const std::unique_ptr<TCanvas> page = Record();
        return Recorder(*page).Texts();
    }
    // A pass into a bitmap of the chart's size; saved as PNG under the screenshot directory when named.
    QImage Render(const QString &pngName = {})
    {
        TBitmap bitmap;
        bitmap.SetSize(chart->Width(), chart->Height());
        chart->DrawPanel(bitmap.Canvas(), {0, 0, chart->Width(), chart->Height()});
        QImage image = bitmap.Image();
        if (!pngName.isEmpty())
            image.save(kbtest::ScreenshotPath(pngName));
        return image;
    }
};

} // namespace charttest
