/*
 * Converts text to and from Windows-1252, one byte per character. Both directions use the same
 * 32-entry table for 0x80 to 0x9F and pass other byte values through unchanged, so decoded bytes
 * encode back to themselves.
 */
#include "platform/rtl/Windows1252.h"

#include <QList>

#include <algorithm>
#include <iterator>

namespace {

// 0x80..0x9F, where the code page differs from Latin-1; the five undefined bytes keep their own number.
constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

} // namespace

int Windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // The position in the table gives the byte: 0x20AC stands first and yields 0x80, 0x0178 last
    // and yields 0x9F.
    const auto *found = std::find(std::begin(kHigh), std::end(kHigh), c);
    return found != std::end(kHigh) ? int(0x80 + (found - std::begin(kHigh))) : -1;
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const int b = Windows1252Byte(c);
        // The -1 must be caught before the cast, which would turn it into the valid byte 0xFF.
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return text;
}
