// A 3D canvas drawing on a recording device, so tests compare the calls it makes.
#pragma once

#include "chart/ChartCanvas.h"
#include "chart/ChartCanvas3D.h"
#include "chart/View3DOptions.h"
#include "platform/graphics/RecordingDevice.h"

#include <memory>

namespace charttest {

struct RecordedCanvas
{
    TCanvas canvas{std::make_unique<TRecordingDevice>(TSize{400, 250})};
    TChartCanvas3D canvas3D;
    TView3DOptions options{nullptr};

    // A pass over the 400 x 250 chart rectangle with depth 100, drawn straight onto the recorder.
    explicit RecordedCanvas(bool is3D = true)
    {
        canvas3D.SetBufferedDisplay(false);
        Begin(is3D);
    }
    void Begin(bool is3D = true)
    {
        canvas3D.InitWindow(&canvas, &options, clBtnFace, is3D, {0, 0, 400, 250});
        canvas3D.SetProjection(100, {0, 0, 400, 250});
        Recorder().Clear();
    }
    TRecordingDevice &Recorder() { return *static_cast<TRecordingDevice *>(canvas.Device()); }
    QStringList Calls() const { return static_cast<TRecordingDevice *>(canvas.Device())->Described(); }
};

} // namespace charttest
