// The edit-mask language without a window: the three fields, the character classes and directives, the text
// offsets across literals and directives, formatting with and without saved literals, and the input rules.
#include "platform/rtl/MaskUtils.h"

#include <gtest/gtest.h>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// German settings throughout: "." is the date separator, ":" the time separator.

TEST(MaskLanguage, SaveAndBlankFields)
{
    // The parts after an unescaped ';' are the fields, the save flag first and the blank second.
    // "!99/99/99;0;_" gives save off and the blank '_'; in "999;0" the one field is the save flag,
    // so the blank keeps its default. A mask without fields saves its literals and uses '_'.
    struct Case
    {
        const char *name;
        const char *mask;
        bool save;
        char16_t blank;
    } cases[] = {
        {"date mask with a space as blank", "!99/99/9999;1; ", true, u' '},
        {"literals left out", "!99/99/99;0;_", false, u'_'},
        {"own blank character", "00:00;1;*", true, u'*'},
        {"save field alone: blank stays '_'", "999;0", false, u'_'},
        {"no fields", "(999)", true, u'_'},
        {"short mask without fields", "00", true, u'_'},
        {"an escaped ';' is a literal, no field", "00\\;0", true, u'_'},
        {"empty mask", "", true, u'_'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskGetMaskSave(S(c.mask)), c.save);
        EXPECT_EQ(MaskGetMaskBlank(S(c.mask)), QChar(c.blank));
    }
}

TEST(MaskLanguage, CharacterTypesAndDirectives)
{
    // One mask holding every kind of character: "!" reverse, ">" upper case, "L" required letter, "\A" an
    // escaped mask character, ":" the time separator, "<" lower case, "c" optional character, "<>" case off,
    // "9" optional digit, "-" a plain literal, then the save and blank fields.
    const QString mask = S("!>L\\A:<c<>9-;1;_");
    // Mask offsets count from 1: the 16 characters of this mask are offsets 1 to 16, so 0 and 17
    // lie outside and answer mcNone. An escape takes two offsets, the "\" as a directive at 4 and
    // the "A" as a literal at 5.
    struct Case
    {
        int offset;
        TMaskCharType type;
        TMaskDirectives directives;
    } cases[] = {
        {0, mcNone, {mdReverseDir}},
        {1, mcDirective, {mdReverseDir}},
        {2, mcDirective, {mdReverseDir}},
        {3, mcMask, {mdReverseDir, mdUpperCase}},
        {4, mcDirective, {mdReverseDir, mdUpperCase}},
        {5, mcLiteral, {mdReverseDir, mdUpperCase, mdLiteralChar}},
        {6, mcIntlLiteral, {mdReverseDir, mdUpperCase}},
        {7, mcDirective, {mdReverseDir, mdUpperCase}},
        {8, mcMaskOpt, {mdReverseDir, mdLowerCase}},
        {9, mcDirective, {mdReverseDir, mdLowerCase}},
        {10, mcDirective, {mdReverseDir, mdLowerCase}},
        {11, mcMaskOpt, {mdReverseDir}},
        {12, mcLiteral, {mdReverseDir, mdLiteralChar}},
        {13, mcFieldSeparator, {mdReverseDir}},
        {14, mcField, {mdReverseDir}},
        {15, mcFieldSeparator, {mdReverseDir}},
        {16, mcField, {mdReverseDir}},
        {17, mcNone, {mdReverseDir}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(MaskGetCharType(mask, c.offset), c.type);
        // A case switch counts from the character after it: the '>' at offset 2 does not yet carry
        // mdUpperCase, the "L" at 3 does. Both halves of "<>" at 9 and 10 still carry the lower
        // case they end. mdReverseDir holds for the whole mask, even outside it. mdLiteralChar
        // marks the escaped "A" and the "-", but not the ":" that the settings replace.
        EXPECT_EQ(MaskGetCurrentDirectives(mask, c.offset), c.directives);
    }
    EXPECT_EQ(MaskIntlLiteralToChar(u':'), QChar(u':'));
    EXPECT_EQ(MaskIntlLiteralToChar(u'/'), QChar(u'.'));
    EXPECT_EQ(MaskIntlLiteralToChar(u'-'), QChar(u'-'));
}

TEST(MaskLanguage, EscapedDirectivesAndFieldsAreNoDirectives)
{
    // A directive character made a literal by "\", or standing as the blank, switches nothing: "\!" is an
    // exclamation mark in the text, not the reverse direction.
    struct Case
    {
        const char *name;
        const char *mask;
        // Counted from 1, with "\" taking an offset of its own: in "\>LL" offset 3 is the first
        // "L". For the '!' rows offset 1 is enough, because a reverse direction would show at
        // every offset and not just behind its '!'.
        int offset;
        TMaskDirectives directives;
    } cases[] = {
        {"escaped '!'", "99\\!;1;_", 1, {}},
        {"escaped '>'", "\\>LL", 3, {}},
        {"escaped '<'", "\\<ll", 3, {}},
        {"'!' as the blank", "00;1;!", 1, {}},
        {"'>' as the blank", "LL;1;>", 2, {}},
        {"an escaped '<' before '>' is no \"<>\"", "\\<>L", 4, {mdUpperCase}},
        {"an escaped backslash before '>' leaves '>' a directive", "\\\\>L", 4, {mdUpperCase}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In "\<>L" the "\" uses up the '<', so the '>' stands alone and raises the "L" at offset
        // 4. In "\\>L" the first "\" uses up the second, and the '>' behind them is a switch
        // again.
        EXPECT_EQ(MaskGetCurrentDirectives(S(c.mask), c.offset), c.directives);
    }
}

TEST(MaskLanguage, TextOffsetsSkipDirectivesAndCountLiterals)
{
    struct Case
    {
        const char *name;
        // Text offsets count from 0, mask offsets from 1. In "\(999\)" text offset 0 is the "(" at
        // mask offset 2, since its "\" takes no place, and text offset 4 is the ")" at 7. The text
        // is thus 5 long for a mask of 7 characters.
        const char *mask;
        int textLength;               // MaskOffsetToOffset over the whole mask
        std::vector<int> maskOffsets; // OffsetToMaskOffset of text offsets 0, 1, ...
        std::vector<bool> literals;   // IsLiteralChar of text offsets 0, 1, ...
    } cases[] = {
        {"date: '!' takes no place",
         "!99/99/9999;1; ",
         10,
         {2, 3, 4, 5, 6, 7},
         {false, false, true, false, false, true}},
        {"escapes take no place", "\\(999\\)", 5, {2, 3, 4, 5, 7}, {true, false, false, false, true}},
        {"case switches take no place", ">L<>L-", 3, {2, 5, 6}, {false, false, true}},
        {"fields take no place", "00;0;_", 2, {1, 2}, {false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mask = S(c.mask);
        EXPECT_EQ(MaskOffsetToOffset(mask, mask.size()), c.textLength);
        // One index reads both lists, so a row needs as many literals as maskOffsets. The lists
        // may stop before the text ends: the date row checks 6 of its 10 offsets, which takes in
        // both separators. The cast keeps the comparison between signed numbers.
        for (int offset = 0; offset < int(c.maskOffsets.size()); ++offset) {
            SCOPED_TRACE(offset);
            EXPECT_EQ(OffsetToMaskOffset(mask, offset), c.maskOffsets[offset]);
            EXPECT_EQ(IsLiteralChar(mask, offset), c.literals[offset]);
        }
        // -1 cannot be mistaken for a position, because real mask offsets start at 1.
        // IsLiteralChar has to answer false for the same text offset instead of reading past the
        // mask.
        EXPECT_EQ(OffsetToMaskOffset(mask, c.textLength + 1), -1) << "beyond the mask";
        EXPECT_FALSE(IsLiteralChar(mask, c.textLength + 1));
    }
}

TEST(MaskLanguage, FormattingPutsLiteralsAndBlanksInPlace)
{
    // A text without its literals (saved "0", or Text read back for display) is formatted position by position;
    // removing the format again gives the text back, its blanks read as spaces.
    struct Case
    {
        const char *name;
        const char *mask;
        const char *value;
        const char *formatted;
        const char *removed;
    } cases[] = {
        {"time, missing positions at the end", "00:00;0;_", "09", "09:__", "09"},
        {"time, full", "00:00;0;_", "0915", "09:15", "0915"},
        {"reverse: missing positions at the front", "!99/99/99;0;_", "1126", "__.11.26", "1126"},
        {"reverse with a blank inside", "!99/99/99;0;_", "5 1126", "5 .11.26", "5 1126"},
        {"escaped mask character as literal", "\\A-000;0;_", "12", "A-12_", "12"},
        {"escaped '!' is a literal, not the reverse direction", "99\\!;0;_", "7", "7_!", "7"},
        {"case switches take no position", ">LL<>ll;0;_", "ab", "ab__", "ab"},
        {"empty value", "(999)", "", "(___)", ""},
        {"a value longer than the mask keeps its tail", "00-0;0;_", "12345", "12-345", "12345"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mask = S(c.mask);
        const QChar blank = MaskGetMaskBlank(mask);
        // With "!" the value fills the mask from its end: "1126" puts 26 in the last part and 11
        // in the middle one, and the day stays blank, "__.11.26". Without it the filling starts in
        // front, "09" giving "09:__". Characters left over are not dropped: "12345" in "00-0"
        // becomes "12-3" with "45" behind it.
        const QString formatted = MaskDoFormatText(mask, S(c.value), blank);
        EXPECT_EQ(formatted, S(c.formatted));
        // Literals go, and so do the blanks at either end: "__.11.26" comes back as "1126". A gap
        // between characters has to stay as a space, as in "5 1126", or the 5 would move to
        // another position when the text is formatted again.
        EXPECT_EQ(MaskRemoveEditFormat(mask, formatted, blank), S(c.removed));
    }
}

TEST(MaskLanguage, SavedLiteralsBringEachPartToItsLength)
{
    // A text that carries its literals: each part between them is padded or cut, at its end, or at its front
    // for "!". A literal missing from the text ends the text's first part there.
    struct Case
    {
        const char *name;
        const char *mask;
        const char *value;
        const char *padded;
    } cases[] = {
        {"short parts padded at their end", "00:00;1;_", "9:5", "9_:5_"},
        {"reverse: short parts padded in front", "!99/99/9999;1; ", "5.1.26", " 5. 1.  26"},
        {"a part too long is cut at its end", "00:00;1;_", "123:456", "12:45"},
        {"reverse: a part too long keeps its end", "!99/99/9999;1; ", "15.011.2026", "15.11.2026"},
        {"no literal in the text: the first part takes it all", "00:00;1;_", "0915", "09:__"},
        {"escaped literal", "\\(999\\)", "(12)", "(12_)"},
        {"empty text", "!99/99/99;1;_", "", "__.__.__"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mask = S(c.mask);
        // The literals in the text decide where a part ends. For "5.1.26" the parts 5, 1 and 26
        // are filled in front to 2, 2 and 4 characters, giving " 5. 1.  26". "0915" has no ":", so
        // all four digits belong to the hours and are cut to "09", where MaskDoFormatText makes
        // "09:15" of the same digits.
        EXPECT_EQ(PadInputLiterals(mask, S(c.value), MaskGetMaskBlank(mask)), S(c.padded));
    }
}

TEST(MaskLanguage, EachPositionTakesItsCharacters)
{
    struct Case
    {
        const char *name;
        const char *mask;
        int maskOffset;
        char16_t typed;
        // Optional does not mean that a space may be typed: '9' refuses it, while '#' takes spaces
        // and signs as well as digits.
        bool accepted;
        char16_t stored;
    } cases[] = {
        {"digit in '0'", "0", 1, u'7', true, u'7'},
        {"letter in '9'", "9", 1, u'x', false, u'x'},
        {"space in '9'", "9", 1, u' ', false, u' '},
        {"sign in '#'", "#", 1, u'-', true, u'-'},
        {"space in '#'", "#", 1, u' ', true, u' '},
        {"letter in '#'", "#", 1, u'e', false, u'e'},
        {"umlaut in 'L'", "L", 1, u'ä', true, u'ä'},
        {"digit in 'L'", "L", 1, u'1', false, u'1'},
        {"digit in 'a'", "a", 1, u'1', true, u'1'},
        {"sign in 'A'", "A", 1, u'-', false, u'-'},
        {"anything in 'C'", "C", 1, u'%', true, u'%'},
        {"'>' raises a letter", ">L", 2, u'ö', true, u'Ö'},
        {"'<' lowers a letter", "<c", 2, u'Q', true, u'q'},
        {"'<>' keeps the case", "><>L", 4, u'q', true, u'q'},
        {"case switch leaves a digit alone", ">a", 2, u'5', true, u'5'},
        {"a literal position answers its literal", "00:00", 3, u'x', true, u':'},
        {"the date separator answers as set", "99/99", 3, u'x', true, u'.'},
        {"an escaped mask character is its literal", "\\0", 2, u'5', true, u'0'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The character goes in and comes back through the same variable. A refused one returns as
        // it was typed, an accepted one with its case changed where a switch asks for it. At a
        // literal position the answer is true whatever was typed, and the variable then holds the
        // literal: 'x' at offset 3 of "00:00" comes back as ':'.
        QChar ch(c.typed);
        EXPECT_EQ(MaskDoInputChar(S(c.mask), ch, c.maskOffset), c.accepted);
        EXPECT_EQ(ch, QChar(c.stored));
    }
}

TEST(MaskLanguage, NextLiteralEndsAPartEarly)
{
    const QString date = S("!99/99/9999;1; ");
    // Start and result are both mask offsets counted from 1. With the "!" at 1 and the day at 2
    // and 3, the first separator is at 4 and the second at 7. The character looked for is compared
    // with the separator as displayed, not with the '/' written in the mask.
    EXPECT_EQ(MaskFindLiteralChar(date, 2, u'.'), 4) << "the day's separator";
    EXPECT_EQ(MaskFindLiteralChar(date, 5, u'.'), 7) << "the month's separator";
    EXPECT_EQ(MaskFindLiteralChar(date, 2, u'/'), -1) << "the mask's '/' reads as the date separator";
    EXPECT_EQ(MaskFindLiteralChar(date, 8, u'.'), -1) << "no literal after the year";
    // The first literal from offset 1 on is the ':' at 3. It does not match, and the search ends
    // there without reaching the '-' at 6.
    EXPECT_EQ(MaskFindLiteralChar(S("00:00-00"), 1, u'-'), -1) << "only the next literal counts";
}

TEST(MaskLanguage, ValidationFindsTheFirstEmptyRequiredPosition)
{
    struct Case
    {
        const char *name;
        const char *mask;
        const char *editText;
        bool valid;
        // The position counts from 0 in the edited text, not in the mask: "08:__" fails at 3, the
        // first minute digit. For the mask "\0-0" the "\" takes no place in the text, so the empty
        // position of "0-_" is 2.
        int pos;
    } cases[] = {
        {"complete", "00:00;1;_", "08:15", true, -1},
        {"empty minutes", "00:00;1;_", "08:__", false, 3},
        {"space in a digit position", "00:00;1;_", " 8:15", false, 0},
        {"optional positions may stay empty", "99:99;1;_", "__:__", true, -1},
        {"'C' takes a space, not the blank", "CC;1;_", " _", false, 1},
        {"a blank of its own", "!00/00;1;*", "1*.05", false, 1},
        {"an escaped mask character is no position", "\\0-0;1;_", "0-_", false, 2},
        {"an empty text is not checked", "00", "", true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mask = S(c.mask);
        // Starts at the value the valid rows expect, so a valid text must not leave any other
        // position behind. A failing row has to overwrite it.
        Integer pos = -1;
        EXPECT_EQ(MaskValidateText(mask, S(c.editText), MaskGetMaskBlank(mask), pos), c.valid);
        EXPECT_EQ(pos, c.pos);
    }
}

TEST(MaskLanguage, BlankingASelectionKeepsItsLiterals)
{
    struct Case
    {
        const char *name;
        const char *mask;
        const char *editText;
        // Counted from 0 in the text. Offset 1 with length 3 covers "2:3" in "12:34": both digits
        // become blanks and the ':' between them stays, giving "1_:_4".
        int offset;
        int length;
        const char *blanked;
    } cases[] = {
        {"across the separator", "00:00;1;_", "12:34", 1, 3, "1_:_4"},
        {"the literal alone", "00:00;1;_", "12:34", 2, 1, "12:34"},
        {"everything", "!99/99/99;1; ", "05.11.26", 0, 8, "  .  .  "},
        {"nothing", "00:00;1;_", "12:34", 1, 0, "12:34"},
        {"beyond the mask", "00;1;_", "12", 3, 1, "12"},
        {"before the text", "00;1;_", "12", -1, 2, "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mask = S(c.mask);
        QString text = S(c.editText);
        // Changes the text in place and keeps its length. A selection that starts outside the text
        // is ignored as a whole and not clipped: offset -1 with length 2 would reach the first
        // digit, yet "12" stays as it is.
        MaskBlankSelection(mask, text, c.offset, c.length, MaskGetMaskBlank(mask));
        EXPECT_EQ(text, S(c.blanked));
    }
}

} // namespace
