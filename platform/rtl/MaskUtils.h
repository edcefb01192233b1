// The class library's edit-mask language ("!99/99/9999;1;_"), never Qt's input masks: plain text rules that the
// masked edit types through and that need no window.
#pragma once

#include "platform/rtl/Types.h"

#include <QString>

// A mask is "pattern;save;blank". In the pattern: L/l letter, A/a letter or digit, C/c any character, 0/9 digit,
// # digit, blank, plus or minus (the lower-case and 9, # forms may stay empty); ":" and "/" are the time and date
// separators of the format settings; "\" makes the next character a literal; ">" and "<" switch to upper and
// lower case, "<>" back; "!" keeps blanks of optional positions at the front instead of the end. Any other
// character is a literal. save "0" leaves the literals out of Text; blank is the placeholder of empty positions.

enum TMaskCharType { mcNone, mcLiteral, mcIntlLiteral, mcDirective, mcMask, mcMaskOpt, mcFieldSeparator, mcField };
enum TMaskDirective { mdReverseDir, mdUpperCase, mdLowerCase, mdLiteralChar };
using TMaskDirectives = TEnumSet<TMaskDirective>;

// MaskOffset counts from 1 within the mask; text offsets count from 0.
TMaskCharType MaskGetCharType(const QString &EditMask, Integer MaskOffset);
TMaskDirectives MaskGetCurrentDirectives(const QString &EditMask, Integer MaskOffset);
QChar MaskIntlLiteralToChar(QChar IChar);
// Whether Text keeps the literals (the second field is not "0").
bool MaskGetMaskSave(const QString &EditMask);
// The placeholder of empty positions (the third field; "_" without one).
QChar MaskGetMaskBlank(const QString &EditMask);
// How many characters of edit text the mask positions up to MaskOffset take.
Integer MaskOffsetToOffset(const QString &EditMask, Integer MaskOffset);
// The mask position of a text offset; -1 beyond the mask.
Integer OffsetToMaskOffset(const QString &EditMask, Integer Offset);
bool IsLiteralChar(const QString &EditMask, Integer Offset);
// Puts the literals into Value and fills the missing positions with Blank (at the front for "!").
QString MaskDoFormatText(const QString &EditMask, const QString &Value, QChar Blank);
// Value with its literals in place: each part between literals padded or cut to its length.
QString PadInputLiterals(const QString &EditMask, const QString &Value, QChar Blank);
// The edit text without its literals, the blanks of the optional side dropped and the others read as spaces.
QString MaskRemoveEditFormat(const QString &EditMask, const QString &Value, QChar Blank);

// Whether the mask position takes NewChar; a literal position answers with its literal, a case directive
// converts the letter in place.
bool MaskDoInputChar(const QString &EditMask, QChar &NewChar, Integer MaskOffset);
// The mask position of the next literal after MaskOffset when it is InChar; -1 otherwise.
Integer MaskFindLiteralChar(const QString &EditMask, Integer MaskOffset, QChar InChar);
// Whether the edit text fills every required position; if not, Pos is the text offset of the first empty one.
bool MaskValidateText(const QString &EditMask, const QString &Value, QChar Blank, Integer &Pos);
// Blanks the Len characters of edit text from Offset, keeping the literals among them.
void MaskBlankSelection(const QString &EditMask, QString &Value, Integer Offset, Integer Len, QChar Blank);
