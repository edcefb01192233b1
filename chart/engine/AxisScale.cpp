// Value to pixel and back along an axis.
#include "chart/engine/AxisScale.h"

#include "chart/engine/ScaleRounding.h"

#include <cmath>

namespace {

// Converts values to pixels and back from the range and end pixels stored by the setters, which
// also derive the differences and the centre. XPixelOf and YPixelOf fix the direction by which one
// is called, while ValueAtPixel goes by FHorizontal, so that flag must match for a round trip.
// Where a range is empty or a result would not fit an Integer, the pixel methods answer with the
// middle.
constexpr double IntegerLimit = 2147483647.0;

} // namespace

void TAxisScale::SetRange(double Minimum, double Maximum)
{
    FMinimum = Minimum;
    FMaximum = Maximum;
    FRange = Maximum - Minimum;
}

void TAxisScale::SetPixels(Integer Start, Integer End)
{
    FStartPixel = Start;
    FEndPixel = End;
    FLengthPixels = End - Start;
    FCenterPixel = (Start + End) / 2;
}

Integer TAxisScale::LinearPixelOf(bool FromEnd, double Value) const
{
    if (FRange == 0)
        return FCenterPixel;
    const double t = (Value - FMinimum) * FLengthPixels / FRange;
    if (!(std::fabs(t) < IntegerLimit))
        return FCenterPixel;
    // With 0 to 200 on pixels 100 to 300, value 50 lies at 150 from the start or 250 from the end.
    return FromEnd ? FEndPixel - ScaleNearest(t) : FStartPixel + ScaleNearest(t);
}

void TAxisScale::CalcLogRange(double &LogMin, double &LogMax, double &Range) const
{
    // A bound at or below 0 has no logarithm and counts as 1, whose logarithm is 0.
    LogMax = FMaximum > 0 ? std::log(FMaximum) : 0;
    LogMin = FMinimum > 0 ? std::log(FMinimum) : 0;
    Range = LogMax - LogMin;
}

Integer TAxisScale::LogPixelOf(bool IsX, double Value) const
{
    double logMin, logMax, range;
    CalcLogRange(logMin, logMax, range);
    if (range == 0)
        return FCenterPixel;
    if (Value <= 0) {
        // A value without a logarithm goes to the end where the minimum lies: left or bottom,
        // swapped when inverted.
        const bool atStart = IsX != FInverted;
        return atStart ? FStartPixel : FEndPixel;
    }
    const double t = FInverted ? logMax - std::log(Value) : std::log(Value) - logMin;
    const double offset = FLengthPixels * t / range;
    if (!(std::fabs(offset) < IntegerLimit))
        return FCenterPixel;
    return IsX ? FStartPixel + ScaleNearest(offset) : FEndPixel - ScaleNearest(offset);
}

Integer TAxisScale::DepthPixelOf(double Value, Integer Depth) const
{
    if (FRange == 0)
        return Depth / 2;
    const double t = FInverted ? FMaximum - Value : Value - FMinimum;
    const double pixels = Depth * t / FRange;
    return std::fabs(pixels) < IntegerLimit ? ScaleNearest(pixels) : Depth / 2;
}

Integer TAxisScale::XPixelOf(double Value) const
{
    if (FLogarithmic)
        return LogPixelOf(true, Value);
    return LinearPixelOf(FInverted, Value);
}

Integer TAxisScale::YPixelOf(double Value) const
{
    if (FLogarithmic)
        return LogPixelOf(false, Value);
    // Pixels grow downwards, so an upright Y axis counts from its end pixel.
    return LinearPixelOf(!FInverted, Value);
}

double TAxisScale::ValueAtPixel(Integer Position) const
{
    // An axis without pixels maps every pixel to 0, logarithmic or not.
    if (FLengthPixels < 1)
        return 0;
    const double along = FInverted ? FEndPixel - Position : Position - FStartPixel;
    if (!FLogarithmic) {
        const double t = along * FRange / FLengthPixels;
        return FHorizontal ? FMinimum + t : FMaximum - t;
    }
    const bool startIsMinimum = FHorizontal != FInverted;
    // The ends return the exact bounds, free of the rounding of log and exp, and also when a bound
    // is not positive.
    if (Position == FStartPixel)
        return startIsMinimum ? FMinimum : FMaximum;
    if (Position == FEndPixel)
        return startIsMinimum ? FMaximum : FMinimum;
    double logMin, logMax, range;
    CalcLogRange(logMin, logMax, range);
    if (range == 0)
        return FMinimum;
    const double t = along * range / FLengthPixels;
    return FHorizontal ? std::exp(logMin + t) : std::exp(logMax - t);
}
