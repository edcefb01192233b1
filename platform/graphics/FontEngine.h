// Fonts of the layer: the class library's font names and heights turned into Qt fonts, and text measured
// the same way by every device (the raster device, the metafile recorder and the test recorder).
#pragma once

#include "platform/graphics/Canvas.h"

#include <QFont>

#include <vector>

// "Arial", "Times New Roman", "Courier New" and the old system fonts map to the metric-compatible
// Liberation families; other names pass through.
QString MapFontFamily(const QString &name);
// The Qt font for data (pixel sizes stay pixels: the em height for a negative Height, the cell height
// including internal leading for a positive one).
QFont MakeQFont(const TFontData &data);
TTextMetric FontTextMetrics(const TFontData &data);
// Width and height of a single line of text (the height is the font's cell height, also for empty text).
TSize FontTextExtent(const TFontData &data, const QString &text);
// The advance of every character, as a text record stores it; their sum is FontTextExtent's width.
std::vector<Integer> FontCharAdvances(const TFontData &data, const QString &text);

// Conversions between TColor (system colours resolved) and QColor.
class QColor;
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor &color);
