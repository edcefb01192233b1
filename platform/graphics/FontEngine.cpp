// Font mapping and text measuring shared by all devices.
#include "platform/graphics/FontEngine.h"

#include <QColor>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

QString MapFontFamily(const QString &name)
{
    static const QHash<QString, QString> kMap = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms shell dlg"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms shell dlg 2"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("system"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("small fonts"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("ms serif"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("lucida console"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("fixedsys"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("terminal"), QStringLiteral("Liberation Mono")},
    };
    const auto it = kMap.constFind(name.trimmed().toLower());
    return it == kMap.constEnd() ? name : it.value();
}

namespace {

// Ratio of the cell height (ascent + descent) to the em height, per family and style; fonts are asked once.
double CellPerEm(const QFont &font)
{
    static std::mutex lock;
    static QHash<QString, double> cache;
    const QString key =
        font.family() + QLatin1Char('|') + QString::number(font.bold()) + QString::number(font.italic());
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    QFont probe(font);
    probe.setPixelSize(1000);
    const QFontMetricsF fm(probe);
    const double ratio = fm.ascent() + fm.descent() > 0 ? (fm.ascent() + fm.descent()) / 1000.0 : 1.0;
    cache.insert(key, ratio);
    return ratio;
}

} // namespace

static QFont BuildQFont(const TFontData &data)
{
    QFont font(MapFontFamily(data.Name));
    font.setBold(data.Style.Contains(fsBold));
    font.setItalic(data.Style.Contains(fsItalic));
    font.setUnderline(data.Style.Contains(fsUnderline));
    font.setStrikeOut(data.Style.Contains(fsStrikeOut));
    font.setKerning(false);
    if (data.Pitch == fpFixed)
        font.setStyleHint(QFont::Monospace);
    Integer pixels = 0;
    if (data.Height < 0)
        pixels = -data.Height;
    else if (data.Height > 0)
        pixels = Integer(std::lround(data.Height / CellPerEm(font)));
    else
        pixels = 16; // a zero height asks for the default size
    font.setPixelSize(pixels < 1 ? 1 : pixels);
    return font;
}

namespace {

// What the program learnt about one font, for every thread: its metrics and its characters' advances. A report
// run has a thread of its own, new for every run; asking Qt, it would load the font's engine again in every run
// (a millisecond before the first page's first text) and wait for Qt's font database lock while the window thread
// paints. A font measured once, by any thread, is answered here without Qt.
struct TFontMeasures
{
    std::optional<TTextMetric> Metric;
    QHash<char16_t, Integer> Advances;
};

std::mutex &MeasuresLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<TFontMeasures> SharedMeasures(const TFontData &key)
{
    static std::vector<std::pair<TFontData, std::shared_ptr<TFontMeasures>>> known;
    const std::lock_guard<std::mutex> guard(MeasuresLock());
    for (const auto &[font, measures] : known)
        if (font == key)
            return measures;
    // A program measures a handful of fonts; one that keeps making new ones forgets the oldest half.
    constexpr std::size_t Kept = 256;
    if (known.size() == Kept)
        known.erase(known.begin(), known.begin() + Kept / 2);
    known.emplace_back(key, std::make_shared<TFontMeasures>());
    return known.back().second;
}

// What a thread holds of one font: the Qt font (its engine loaded by the thread's first measure, if one is needed)
// and the shared measures.
struct TFontRecord
{
    TFontData Key;
    QFont Font;
    std::shared_ptr<TFontMeasures> Measures;
};

// Each thread keeps the fonts it uses: a QFont made afresh loads its engine again, under Qt's one font database
// lock, for every text laid out.
TFontRecord &FontRecord(const TFontData &data)
{
    // Only what the font is made of tells fonts apart.
    TFontData key = data;
    key.Color = clBlack;
    key.CharSet = DEFAULT_CHARSET;
    key.Orientation = 0;
    thread_local std::vector<std::unique_ptr<TFontRecord>> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if ((*it)->Key == key) {
            // The most recent first: a run draws with few fonts, mostly the same one.
            std::rotate(cache.begin(), it, it + 1);
            return *cache.front();
        }
    }
    constexpr std::size_t Kept = 32;
    if (cache.size() == Kept)
        cache.pop_back();
    cache.insert(cache.begin(), std::make_unique<TFontRecord>(TFontRecord{key, BuildQFont(data), SharedMeasures(key)}));
    return *cache.front();
}

} // namespace

QFont MakeQFont(const TFontData &data)
{
    return FontRecord(data).Font;
}

TTextMetric FontTextMetrics(const TFontData &data)
{
    TFontRecord &record = FontRecord(data);
    {
        const std::lock_guard<std::mutex> guard(MeasuresLock());
        if (record.Measures->Metric)
            return *record.Measures->Metric;
    }
    const QFont &font = record.Font;
    const QFontMetrics fm(font);
    TTextMetric tm;
    tm.Ascent = fm.ascent();
    tm.Descent = fm.descent();
    tm.Height = tm.Ascent + tm.Descent;
    tm.InternalLeading = tm.Height - font.pixelSize();
    if (tm.InternalLeading < 0)
        tm.InternalLeading = 0;
    tm.ExternalLeading = fm.leading() > 0 ? fm.leading() : 0;
    tm.AveCharWidth = fm.averageCharWidth();
    tm.MaxCharWidth = fm.maxWidth();
    const std::lock_guard<std::mutex> guard(MeasuresLock());
    record.Measures->Metric = tm;
    return tm;
}

std::vector<Integer> FontCharAdvances(const TFontData &data, const QString &text)
{
    TFontRecord &record = FontRecord(data);
    std::vector<Integer> advances(std::size_t(text.size()), 0);
    // Known characters are read under the lock; the others are measured by Qt outside it, then made known. A
    // surrogate pair is one character on the screen: its advance goes to the first unit, and it is always measured.
    std::vector<qsizetype> unknown;
    {
        const std::lock_guard<std::mutex> guard(MeasuresLock());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
                unknown.push_back(i++);
                continue;
            }
            const auto known = record.Measures->Advances.constFind(text.at(i).unicode());
            if (known == record.Measures->Advances.constEnd())
                unknown.push_back(i);
            else
                advances[std::size_t(i)] = known.value();
        }
    }
    if (unknown.empty())
        return advances;
    const QFontMetrics fm(record.Font);
    for (qsizetype i : unknown)
        advances[std::size_t(i)] = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                       ? fm.horizontalAdvance(text.mid(i, 2))
                                       : fm.horizontalAdvance(text.at(i));
    const std::lock_guard<std::mutex> guard(MeasuresLock());
    for (qsizetype i : unknown)
        if (!text.at(i).isHighSurrogate() || i + 1 == text.size())
            record.Measures->Advances.insert(text.at(i).unicode(), advances[std::size_t(i)]);
    return advances;
}

TSize FontTextExtent(const TFontData &data, const QString &text)
{
    Integer width = 0;
    for (Integer a : FontCharAdvances(data, text))
        width += a;
    return {width, FontTextMetrics(data).Height};
}

QColor ColorToQColor(TColor color)
{
    const Integer rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor QColorToColor(const QColor &color)
{
    return RGB(Byte(color.red()), Byte(color.green()), Byte(color.blue()));
}
