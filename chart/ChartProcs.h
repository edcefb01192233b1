// The library-wide values and routines the chart classes share, and the chart library's exception.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"

#include <QChar>
#include <QString>
#include <memory>

class TCustomChartPanel;

// Separates the lines of a multi-line text (labels, titles, marks).
constexpr QChar ChartLineSeparator = QChar(13);

// Switches set when the library starts (their use: the chart panel).
struct TChartLibrarySwitches
{
    bool ClipWhenPrinting = true;
    bool ClipWhenMetafiling = true;
    bool EraseBackground = false;
    bool PaintBackgroundWhenPrinting = false;
};
TChartLibrarySwitches &ChartSwitches();

// The hand cursor's place in the screen's cursor table.
constexpr TCursor crChartHand = 2020;
// Enters the chart library's hand cursor (its own drawing) at crChartHand, and clears the entry again.
void StartChartLibrary();
void EndChartLibrary();

// The widest line of Text in the panel canvas's current font; NumLines counts the lines measured.
Integer MultiLineTextWidth(TCustomChartPanel *Panel, const QString &Text, Integer &NumLines);
Integer CountTextLines(const QString &Text);
// Every occurrence of Sub gets its first character replaced by the line separator.
void ReplaceWithSeparator(QString &Text, const QString &Sub);

// The 16 colours given to series in turn.
TColor GetDefaultColor(Integer Index);

QString DefaultFontName();
Integer DefaultFontSize();
std::unique_ptr<TFont> CreateDefaultFont(TNotifyEvent OnChange);
// A default font is not written to form files.
bool IsDefaultFont(const TFont &Font);

// Hit tests in pixels.
bool PointInLine(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1);
bool PointInLineTolerance(TPoint P, Integer X0, Integer Y0, Integer X1, Integer Y1, Integer Tolerance);
bool PointInPolygon(TPoint P, const TPoint *Points, Integer HighIndex);
// Base at Y0, apex at Y1.
bool PointInTriangle(TPoint P, Integer X0, Integer X1, Integer Y0, Integer Y1);
// Base at X0, apex at X1.
bool PointInHorizTriangle(TPoint P, Integer Y0, Integer Y1, Integer X0, Integer X1);
bool PointInEllipse(TPoint P, const TRect &Rect);

// Loads the bitmap resource named like the class, or else like its parent class (":/chart/<name>.png");
// nothing happens when there is neither.
void LoadClassBitmap(TBitmap &Bitmap, const QString &ClassName, const QString &ParentClassName);

class ChartException : public Exception
{
public:
    using Exception::Exception;
};
