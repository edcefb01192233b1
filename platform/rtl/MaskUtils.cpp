// The class library's edit-mask language: what each mask character means, where the literals go and which
// characters a position takes. Plain text rules without a window: the masked edit types through them, and
// anything that formats or checks a text by an edit mask uses the same rules.
#include "platform/rtl/MaskUtils.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace {

constexpr QChar mDirReverse = u'!';
constexpr QChar mDirUpperCase = u'>';
constexpr QChar mDirLowerCase = u'<';
constexpr QChar mDirLiteral = u'\\';
constexpr QChar mMskAlpha = u'L';
constexpr QChar mMskAlphaOpt = u'l';
constexpr QChar mMskAlphaNum = u'A';
constexpr QChar mMskAlphaNumOpt = u'a';
constexpr QChar mMskAscii = u'C';
constexpr QChar mMskAsciiOpt = u'c';
constexpr QChar mMskNumeric = u'0';
constexpr QChar mMskNumericOpt = u'9';
constexpr QChar mMskNumSymOpt = u'#';
constexpr QChar mMskTimeSeparator = u':';
constexpr QChar mMskDateSeparator = u'/';
constexpr QChar MaskFieldSeparator = u';';
// The same character as the required digit: only the position tells them apart, so MaskGetCharType
// has to settle a position's type before its character is given a meaning.
constexpr QChar MaskNoSave = u'0';
constexpr QChar DefaultBlank = u'_';

// The mask character at a 1-based offset, or a null character outside.
QChar At(const QString &mask, Integer offset)
{
    return offset >= 1 && offset <= mask.size() ? mask.at(offset - 1) : QChar();
}

} // namespace

// Classifies one position, counted from 1. The order of the tests carries the rules: an escaped
// character is a literal whatever it is, then the trailing fields are recognised, and what is left
// over at the end counts as a literal too.
TMaskCharType MaskGetCharType(const QString &EditMask, Integer MaskOffset)
{
    const Integer len = EditMask.size();
    if (MaskOffset < 1 || MaskOffset > len)
        return mcNone;
    const QChar maskChar = At(EditMask, MaskOffset);
    // A character after a backslash is a literal, unless that backslash is itself escaped.
    if (MaskOffset > 1 && At(EditMask, MaskOffset - 1) == mDirLiteral &&
        !(MaskOffset > 2 && At(EditMask, MaskOffset - 2) == mDirLiteral))
        return mcLiteral;
    // Only the last four characters can hold the fields: in "00-00;1;_", nine long, the semicolons
    // at 6 and 8 are separators and 7 and 9 are fields. A semicolon further left falls through to
    // the literals.
    if (maskChar == MaskFieldSeparator && len >= 4 && MaskOffset > len - 4)
        return mcFieldSeparator;
    if (len >= 4 && MaskOffset > len - 4 && MaskOffset > 1 && At(EditMask, MaskOffset - 1) == MaskFieldSeparator &&
        !(MaskOffset > 2 && At(EditMask, MaskOffset - 2) == mDirLiteral))
        return mcField;
    if (maskChar == mMskTimeSeparator || maskChar == mMskDateSeparator)
        return mcIntlLiteral;
    if (maskChar == mDirReverse || maskChar == mDirUpperCase || maskChar == mDirLowerCase || maskChar == mDirLiteral)
        return mcDirective;
    if (maskChar == mMskAlphaOpt || maskChar == mMskAlphaNumOpt || maskChar == mMskAsciiOpt ||
        maskChar == mMskNumSymOpt || maskChar == mMskNumericOpt)
        return mcMaskOpt;
    if (maskChar == mMskAlpha || maskChar == mMskAlphaNum || maskChar == mMskAscii || maskChar == mMskNumeric)
        return mcMask;
    return mcLiteral;
}

// Tells which switches hold at a mask position. "!" counts wherever it stands in the mask, the
// case switches only before MaskOffset, so callers asking just for the direction pass 1.
TMaskDirectives MaskGetCurrentDirectives(const QString &EditMask, Integer MaskOffset)
{
    TMaskDirectives result;
    // Only directive characters count: an escaped "!" or a ">" standing as the blank is text, not a switch.
    auto isDirective = [&](Integer i, QChar directive) {
        return At(EditMask, i) == directive && MaskGetCharType(EditMask, i) == mcDirective;
    };
    for (Integer i = 1; i <= EditMask.size(); ++i) {
        if (isDirective(i, mDirReverse)) {
            result.Include(mdReverseDir);
        } else if (i < MaskOffset && isDirective(i, mDirUpperCase)) {
            // In ">L<>L" the first L is upper case; before the second, "<" sets lower case and ">"
            // clears it without setting upper case, so that letter stays as typed.
            result.Exclude(mdLowerCase);
            // "<>" switches the case conversion off.
            if (!isDirective(i - 1, mDirLowerCase))
                result.Include(mdUpperCase);
        } else if (i < MaskOffset && isDirective(i, mDirLowerCase)) {
            result.Exclude(mdUpperCase);
            result.Include(mdLowerCase);
        }
    }
    if (MaskGetCharType(EditMask, MaskOffset) == mcLiteral)
        result.Include(mdLiteralChar);
    return result;
}

QChar MaskIntlLiteralToChar(QChar IChar)
{
    if (IChar == mMskTimeSeparator)
        return FormatSettings.TimeSeparator;
    if (IChar == mMskDateSeparator)
        return FormatSettings.DateSeparator;
    return IChar;
}

// Looks back from the end for the separators. In "00-00;0;_" they are found at 8 and then at 6,
// and the "0" at 7 gives false. With a single one, as in "00-00;0", that one counts; without any
// the answer is true.
bool MaskGetMaskSave(const QString &EditMask)
{
    const Integer len = EditMask.size();
    if (len < 4)
        return true;
    Integer sep1 = -1;
    Integer sep2 = -1;
    Integer i = len;
    while (sep2 < 0) {
        if (MaskGetCharType(EditMask, i) == mcFieldSeparator) {
            if (sep1 < 0)
                sep1 = i;
            else
                sep2 = i;
        }
        --i;
        if (i <= 0 || i < len - 4)
            break;
    }
    if (sep2 < 0)
        sep2 = sep1;
    if (sep2 > 0 && sep2 != len)
        return At(EditMask, sep2 + 1) != MaskNoSave;
    return true;
}

// In "00-00;1;_" the separators stand at len - 1 and len - 3; with an empty save field, as in
// "00-00;;*", at len - 1 and len - 2. "00-00;0" has only one and keeps the default blank.
QChar MaskGetMaskBlank(const QString &EditMask)
{
    const Integer len = EditMask.size();
    // The blank field counts only together with a save field before it.
    if (len >= 4 && MaskGetCharType(EditMask, len - 1) == mcFieldSeparator &&
        (MaskGetCharType(EditMask, len - 2) == mcFieldSeparator ||
         MaskGetCharType(EditMask, len - 3) == mcFieldSeparator))
        return At(EditMask, len);
    return DefaultBlank;
}

// Counts the mask positions up to MaskOffset that take up a place in the text, so the result is a
// text position counted from 1. In "!90-00;1;_" offset 4, the "-", gives 3, and the whole mask
// gives 5, the length of the formatted text.
Integer MaskOffsetToOffset(const QString &EditMask, Integer MaskOffset)
{
    Integer result = 0;
    for (Integer i = 1; i <= MaskOffset; ++i) {
        const TMaskCharType type = MaskGetCharType(EditMask, i);
        if (type != mcDirective && type != mcField && type != mcFieldSeparator)
            ++result;
    }
    return result;
}

// Goes the other way, but Offset counts from 0 while the result counts from 1: in "!90-00;1;_"
// text offset 0 gives 2, past the "!", and offset 2 gives 4. An Offset beyond the text gives -1;
// the one right at its end is still accepted.
Integer OffsetToMaskOffset(const QString &EditMask, Integer Offset)
{
    if (Offset > MaskOffsetToOffset(EditMask, EditMask.size()))
        return -1;
    Integer result = 0;
    Integer count = Offset;
    for (Integer i = 1; i <= EditMask.size(); ++i) {
        ++result;
        if (MaskGetCharType(EditMask, i) != mcDirective) {
            --count;
            if (count < 0)
                return result;
        }
    }
    return result;
}

bool IsLiteralChar(const QString &EditMask, Integer Offset)
{
    const Integer maskOffset = OffsetToMaskOffset(EditMask, Offset);
    if (maskOffset < 0)
        return false;
    const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
    return type == mcLiteral || type == mcIntlLiteral;
}

// Puts the literals into a text that has none. With blank "_" and "123", mask "00-00" gives
// "12-3_" and "!00-00" gives "_1-23". Characters beyond the mask's positions are not cut off here.
QString MaskDoFormatText(const QString &EditMask, const QString &Value, QChar Blank)
{
    QString result = Value;
    const Integer len = EditMask.size();
    if (!MaskGetCurrentDirectives(EditMask, 1).Contains(mdReverseDir)) {
        // From the front: literals go in, missing positions are added at the end.
        Integer offset = 1;
        for (Integer maskOffset = 1; maskOffset <= len; ++maskOffset) {
            const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
            if (type == mcLiteral || type == mcIntlLiteral) {
                result.insert(std::min<Integer>(offset - 1, result.size()),
                              MaskIntlLiteralToChar(At(EditMask, maskOffset)));
                ++offset;
            } else if (type == mcMask || type == mcMaskOpt) {
                if (offset > result.size())
                    result += Blank;
                ++offset;
            }
        }
    } else {
        // From the end: literals go in, missing positions are added at the front.
        Integer offset = result.size();
        // Here offset counts the characters of the value not yet placed, which stand at the front
        // of result. For "123" under "!00-00" it is 1 when the "-" is reached, which goes in
        // behind the "1"; at 0 the remaining positions get blanks.
        for (Integer i = 0; i < len; ++i) {
            const Integer maskOffset = len - i;
            const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
            if (type == mcLiteral || type == mcIntlLiteral) {
                result.insert(std::clamp<Integer>(offset, 0, result.size()),
                              MaskIntlLiteralToChar(At(EditMask, maskOffset)));
            } else if (type == mcMask || type == mcMaskOpt) {
                if (offset < 1)
                    result.prepend(Blank);
                else
                    --offset;
            }
        }
    }
    return result;
}

namespace {

// Brings the part from StartFld up to, but not including, StopFld to Len characters; both
// positions count from 1. A reversed mask pads and cuts at the front of the part, the other at its
// end: for Len 2, "1-" becomes "_1-" or "1_-", and "123-" becomes "23-" or "12-".
QString PadSubField(const QString &EditMask, const QString &Value, Integer StartFld, Integer StopFld, Integer Len,
                    QChar Blank)
{
    const bool reverse = MaskGetCurrentDirectives(EditMask, 1).Contains(mdReverseDir);
    if (StopFld - StartFld < Len) {
        const Integer startPad = reverse ? StartFld - 1 : StopFld - 1;
        return Value.left(startPad) + QString(Len - (StopFld - StartFld), Blank) + Value.mid(startPad);
    }
    if (StopFld - StartFld > Len) {
        if (reverse)
            return Value.left(StartFld - 1) + Value.mid(StopFld - Len - 1);
        return Value.left(StartFld + Len - 1) + Value.mid(StopFld - 1);
    }
    return Value;
}

} // namespace

// Aligns a typed text, literals included, with the mask, part by part from the left. With "00-00"
// and "1-2" the "-" is found at 2 but belongs at 3, so the first part is padded to give "1_-2";
// the rest after the last literal is padded last, giving "1_-2_".
QString PadInputLiterals(const QString &EditMask, const QString &Value, QChar Blank)
{
    Integer lastLiteral = 0;
    QString result = Value;
    for (Integer maskOffset = 1; maskOffset <= EditMask.size(); ++maskOffset) {
        const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
        if (type != mcLiteral && type != mcIntlLiteral)
            continue;
        const QChar literal = MaskIntlLiteralToChar(At(EditMask, maskOffset));
        const Integer offset = MaskOffsetToOffset(EditMask, maskOffset);
        Integer endSubField = result.size() + 1;
        // Starts behind the previous literal, which already stands at its final place because the
        // parts before it have their length.
        for (Integer j = lastLiteral + 1; j <= result.size(); ++j)
            if (result.at(j - 1) == literal) {
                endSubField = j;
                break;
            }
        // The part before this literal is brought to its length.
        if (endSubField > result.size())
            result += literal;
        // A literal the text lacked has just been added at the end, so everything since the
        // previous one counts as this part: under "00-00", "123" becomes "123-" and then "12-".
        result = PadSubField(EditMask, result, lastLiteral + 1, endSubField, offset - (lastLiteral + 1), Blank);
        lastLiteral = offset;
    }
    const Integer maxChars = MaskOffsetToOffset(EditMask, EditMask.size());
    if (result.size() != maxChars)
        result = PadSubField(EditMask, result, lastLiteral + 1, result.size() + 1, maxChars - lastLiteral, Blank);
    return result;
}

// Undoes MaskDoFormatText: "12-3_" under "00-00" loses the "-" and then the trailing blank, which
// gives "123". A blank between characters stays as a space, so "1_-3_" gives "1 3".
QString MaskRemoveEditFormat(const QString &EditMask, const QString &Value, QChar Blank)
{
    QString result = Value;
    Integer offset = 1;
    for (Integer maskOffset = 1; maskOffset <= EditMask.size(); ++maskOffset) {
        const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
        if (type == mcLiteral || type == mcIntlLiteral) {
            // The offset does not advance after a removal, because the next character has moved
            // into the same place.
            if (offset - 1 < result.size())
                result.remove(offset - 1, 1);
        } else if (type == mcMask || type == mcMaskOpt) {
            ++offset;
        }
    }
    // The blanks of the optional side go; the others read as spaces.
    if (MaskGetCurrentDirectives(EditMask, 1).Contains(mdReverseDir)) {
        Integer leading = 0;
        while (leading < result.size() && result.at(leading) == Blank)
            ++leading;
        result.remove(0, leading);
    } else {
        while (!result.isEmpty() && result.back() == Blank)
            result.chop(1);
    }
    if (Blank != QLatin1Char(' '))
        result.replace(Blank, QLatin1Char(' '));
    return result;
}

// Returns whether the position takes NewChar, and changes it to what is to be stored: at a literal
// any input turns into the literal, and letters follow the case switch in force there. A refused
// character is left unchanged.
bool MaskDoInputChar(const QString &EditMask, QChar &NewChar, Integer MaskOffset)
{
    const TMaskCharType type = MaskGetCharType(EditMask, MaskOffset);
    if (type == mcLiteral || type == mcIntlLiteral) {
        NewChar = MaskIntlLiteralToChar(At(EditMask, MaskOffset));
        return true;
    }
    const TMaskDirectives dir = MaskGetCurrentDirectives(EditMask, MaskOffset);
    auto convertCase = [&] {
        if (dir.Contains(mdUpperCase))
            NewChar = NewChar.toUpper();
        else if (dir.Contains(mdLowerCase))
            NewChar = NewChar.toLower();
    };
    const QChar maskChar = At(EditMask, MaskOffset);
    const bool digit = NewChar >= QLatin1Char('0') && NewChar <= QLatin1Char('9');
    if (maskChar == mMskNumeric || maskChar == mMskNumericOpt)
        return digit;
    if (maskChar == mMskNumSymOpt)
        return digit || NewChar == QLatin1Char(' ') || NewChar == QLatin1Char('+') || NewChar == QLatin1Char('-');
    if (maskChar == mMskAscii || maskChar == mMskAsciiOpt) {
        if (NewChar.isLetter())
            convertCase();
        return true;
    }
    if (maskChar == mMskAlpha || maskChar == mMskAlphaOpt || maskChar == mMskAlphaNum || maskChar == mMskAlphaNumOpt) {
        // Numbers pass an "A" position but not an "L" one, and skip the case conversion.
        if (!NewChar.isLetter())
            return (maskChar == mMskAlphaNum || maskChar == mMskAlphaNumOpt) && NewChar.isLetterOrNumber();
        convertCase();
        return true;
    }
    return true;
}

// Looks no further than the first literal after MaskOffset: in "00-00.00" from position 1, "-"
// gives 3 but "." gives -1, since another literal stands before it.
Integer MaskFindLiteralChar(const QString &EditMask, Integer MaskOffset, QChar InChar)
{
    while (MaskOffset < EditMask.size()) {
        ++MaskOffset;
        const TMaskCharType type = MaskGetCharType(EditMask, MaskOffset);
        if (type == mcLiteral || type == mcIntlLiteral)
            return MaskIntlLiteralToChar(At(EditMask, MaskOffset)) == InChar ? MaskOffset : -1;
    }
    return -1;
}

// Finds the first required position left open. An empty Value passes as a whole, and positions
// past the end of a shorter one read as blanks. Pos counts from 0 and is set only on failure:
// "12-3_" under "00-00" gives 4.
bool MaskValidateText(const QString &EditMask, const QString &Value, QChar Blank, Integer &Pos)
{
    Integer offset = 1;
    for (Integer maskOffset = 1; maskOffset <= EditMask.size(); ++maskOffset) {
        const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
        if (type == mcLiteral || type == mcIntlLiteral || type == mcMaskOpt) {
            ++offset;
        } else if (type == mcMask && !Value.isEmpty()) {
            const QChar c = offset - 1 < Value.size() ? Value.at(offset - 1) : Blank;
            // A space fails a required position just as the blank does; only "C" takes it, unless
            // the space is itself the blank.
            if (c == Blank || (c == QLatin1Char(' ') && At(EditMask, maskOffset) != mMskAscii)) {
                Pos = offset - 1;
                return false;
            }
            ++offset;
        }
    }
    return true;
}

// Blanks the input positions among Len characters from Offset, counted from 0, and steps over
// literals, so Value keeps its length: under "00-00", Offset 1 and Len 3 turn "12-34" into
// "1_-_4".
void MaskBlankSelection(const QString &EditMask, QString &Value, Integer Offset, Integer Len, QChar Blank)
{
    if (Len <= 0 || Offset < 0)
        return;
    Integer strOffset = Offset + 1;
    const Integer endDel = strOffset + Len;
    const Integer start = OffsetToMaskOffset(EditMask, Offset);
    if (start < 0)
        return;
    for (Integer maskOffset = start; maskOffset <= EditMask.size(); ++maskOffset) {
        const TMaskCharType type = MaskGetCharType(EditMask, maskOffset);
        if (type == mcLiteral || type == mcIntlLiteral) {
            ++strOffset;
        } else if (type == mcMask || type == mcMaskOpt) {
            if (strOffset - 1 < Value.size())
                Value[strOffset - 1] = Blank;
            ++strOffset;
        }
        if (strOffset >= endDel)
            break;
    }
}
