// Format's directives with widths, precisions and the German currency layout.
#include "platform/rtl/SysUtils.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Runs Format over tables of directives and compares the text, or the message of the exception,
// with the expected one. A row pairs a format with its TVarRec arguments. German separators are
// assumed except in the last test, which changes the shared FormatSettings and expects the
// following call to obey them.
struct FormatCase
{
    const char *name;
    const char *format;
    // The C++ type of a literal decides the argument's kind: {2.0} suits %f, while {1} is an
    // integer and makes %f raise.
    std::vector<TVarRec> args;
    const char *expected;
};

TEST(Format, Directives)
{
    // What a precision means depends on the directive: decimals for %f, least digits for %d and
    // %x, characters kept for %s, significant digits for %e. Width counts characters, not UTF-8
    // bytes, hence four blanks before äö in a field of six. An index also moves the position:
    // after %0:s the plain %s takes argument 1, giving b a b.
    const FormatCase cases[] = {
        {"money with the empty symbol keeps its blank", "%m", {1234.56}, "1.234,56 "},
        {"negative money: sign first, blank at the end", "%m", {-1234.56}, "-1.234,56 "},
        {"money from a currency value", "%m", {Currency::FromRaw(51125000)}, "5.112,50 "},
        {"money rounds the decimal half away from zero", "%m", {51.125}, "51,13 "},
        {"money precision overrides the currency decimals", "%.0m", {2.5}, "3 "},
        {"integer with width", "[%5d]", {42}, "[   42]"},
        {"integer left aligned", "[%-5d]", {42}, "[42   ]"},
        {"integer precision pads with zeros after the sign", "%.4d", {-7}, "-0007"},
        {"64-bit integer", "%d", {Int64(9000000000)}, "9000000000"},
        {"unsigned shows a negative integer's bits", "%u", {-1}, "4294967295"},
        {"hex upper case", "%x", {255}, "FF"},
        {"hex precision", "%.4x", {255}, "00FF"},
        {"hex of a negative integer", "%x", {-1}, "FFFFFFFF"},
        {"fixed defaults to two decimals", "%f", {2.0}, "2,00"},
        {"fixed precision", "%.3f", {-0.0005}, "-0,001"},
        {"fixed of negative zero", "%.2f", {-0.0}, "0,00"},
        {"number groups", "%n", {1234567.0}, "1.234.567,00"},
        {"number with precision 0", "%.0n", {-1234.5}, "-1.235"},
        {"general", "%g", {0.5}, "0,5"},
        {"scientific", "%.3e", {1234.5}, "1,23E+003"},
        {"string with precision cuts", "%.3s", {"abcdef"}, "abc"},
        {"string with width", "%6s|", {QStringLiteral("äö")}, "    äö|"},
        {"percent sign", "100%%", {}, "100%"},
        {"star width and precision", "%*.*f", {8, 1, 3.25}, "     3,3"},
        {"index picks an argument", "%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"upper-case directive", "%D", {3}, "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
}

TEST(Format, BadFormatsAndArgumentsRaise)
{
    struct Case
    {
        const char *name;
        const char *format;
        std::vector<TVarRec> args;
        // The messages quote the whole format, as 'abc %5' shows, not just the directive that
        // failed. Running out of arguments has a message of its own.
        const char *message;
    } cases[] = {
        {"float for an integer directive", "%d", {1.5}, "Format '%d' ungültig oder nicht kompatibel mit Argument"},
        {"integer for a float directive", "%f", {1}, "Format '%f' ungültig oder nicht kompatibel mit Argument"},
        {"string for money", "%m", {"1"}, "Format '%m' ungültig oder nicht kompatibel mit Argument"},
        {"unknown directive", "%q", {1}, "Format '%q' ungültig oder nicht kompatibel mit Argument"},
        {"format ends inside a directive",
         "abc %5",
         {1},
         "Format 'abc %5' ungültig oder nicht kompatibel mit Argument"},
        {"missing argument", "%s %s", {"a"}, "Kein Argument für Format '%s %s'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Format(QString::fromUtf8(c.format), c.args);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(Format, FollowsChangedSettings)
{
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    FormatSettings.CurrencyString = QStringLiteral("$");
    // Code 0 puts the symbol in front without a blank; negative code 1 puts the minus before it,
    // -$0.50.
    FormatSettings.CurrencyFormat = 0;
    FormatSettings.NegCurrFormat = 1;
    EXPECT_EQ(Format(QStringLiteral("%m / %m"), {1234.5, -0.5}), QStringLiteral("$1,234.50 / -$0.50"));
}

} // namespace
