// Tiny images as text for tests: one character per pixel, so expected pictures are drawn in the test itself.
#pragma once

#include "platform/graphics/Bitmap.h"

#include <QImage>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <string>

namespace pixelart {

// '.' white, '#' black, and a letter for each of the other plain colours used in tests.
inline const std::map<QChar, TColor> &Legend()
{
    static const std::map<QChar, TColor> legend = {
        {QLatin1Char('.'), clWhite},   {QLatin1Char('#'), clBlack},  {QLatin1Char('R'), clRed},
        {QLatin1Char('G'), clLime},    {QLatin1Char('B'), clBlue},   {QLatin1Char('Y'), clYellow},
        {QLatin1Char('F'), clFuchsia}, {QLatin1Char('S'), clSilver}, {QLatin1Char('D'), clGray},
        {QLatin1Char('N'), clNavy},    {QLatin1Char('C'), clAqua},
    };
    return legend;
}

inline QChar CharOf(TColor rgb)
{
    for (const auto &[c, color] : Legend())
        if (color == rgb)
            return c;
    return QLatin1Char('?');
}

// The bitmap's pixels as rows of characters.
inline QStringList Rows(const TBitmap &bitmap)
{
    QStringList rows;
    const QImage &image = bitmap.Image();
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            row += CharOf(RGB(Byte(qRed(p)), Byte(qGreen(p)), Byte(qBlue(p))));
        }
        rows << row;
    }
    return rows;
}

// A bitmap painted from rows of characters.
inline void Paint(TBitmap &bitmap, const QStringList &rows)
{
    bitmap.SetSize(rows.isEmpty() ? 0 : int(rows.first().size()), int(rows.size()));
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows.at(y).size(); ++x)
            bitmap.Canvas()->SetPixel(x, y, Legend().at(rows.at(y).at(x)));
}

// A white bitmap of the given size.
inline void Blank(TBitmap &bitmap, int width, int height, TColor color = clWhite)
{
    bitmap.SetSize(width, height);
    bitmap.Canvas()->Brush().SetColor(color);
    bitmap.Canvas()->FillRect({0, 0, width, height});
}

// The picture as one string, rows separated by line feeds, for readable test failures.
inline std::string Art(const TBitmap &bitmap)
{
    return Rows(bitmap).join(QLatin1Char('\n')).toStdString();
}

inline std::string Lines(std::initializer_list<const char *> rows)
{
    std::string out;
    for (const char *row : rows) {
        if (!out.empty())
            out += '\n';
        out += row;
    }
    return out;
}

inline void Paint(TBitmap &bitmap, std::initializer_list<const char *> rows)
{
    QStringList list;
    for (const char *row : rows)
        list << QString::fromLatin1(row);
    Paint(bitmap, list);
}

} // namespace pixelart
