// Where a value lies along an axis and which value a pixel shows, computed without a window: linear or
// logarithmic between the axis' end pixels, or along the chart's depth.
#pragma once

#include "platform/rtl/Types.h"

class TAxisScale
{
public:
    // The values at the ends of the axis.
    void SetRange(double Minimum, double Maximum);
    // The pixels of the ends as laid out, Start at the left or the top.
    void SetPixels(Integer Start, Integer End);
    void SetInverted(bool Value) { FInverted = Value; }
    void SetLogarithmic(bool Value) { FLogarithmic = Value; }
    // A horizontal axis grows to the right, a vertical one upwards.
    void SetHorizontal(bool Value) { FHorizontal = Value; }

    Integer XPixelOf(double Value) const;
    Integer YPixelOf(double Value) const;
    // Along a depth of Depth pixels from the front.
    Integer DepthPixelOf(double Value, Integer Depth) const;
    double ValueAtPixel(Integer Position) const;

private:
    Integer LinearPixelOf(bool FromEnd, double Value) const;
    void CalcLogRange(double &LogMin, double &LogMax, double &Range) const;
    Integer LogPixelOf(bool IsX, double Value) const;

    double FMinimum = 0, FMaximum = 0, FRange = 0;
    Integer FStartPixel = 0, FEndPixel = 0, FLengthPixels = 0, FCenterPixel = 0;
    bool FInverted = false;
    bool FLogarithmic = false;
    bool FHorizontal = false;
};
