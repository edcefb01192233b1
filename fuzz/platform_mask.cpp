// Any bytes as an edit mask, a text and keys: the first line is the mask, the second the text set into the edit,
// the rest is typed through the mask (control characters are the editing keys). The mask language and the masked
// edit handle every mask and every text without crashing, hanging or reading outside a string.
#include "platform/controls/Mask.h"
#include "platform/controls/WindowSystem.h"
#include "platform/rtl/MaskUtils.h"

#include <cstddef>
#include <cstdint>

namespace {

// The masked edit without a window: its text, selection and keys work on the edit's own fields.
class FuzzMaskEdit : public TMaskEdit
{
public:
    using TCustomMaskEdit::KeyDown;
    using TCustomMaskEdit::KeyPress;
    using TCustomMaskEdit::Reset;
    using TCustomMaskEdit::Validate;
    using TMaskEdit::TMaskEdit;
};

// The editing keys the control characters of the input stand for.
Word KeyOf(QChar c)
{
    switch (c.unicode() % 8) {
    case 0:
        return VK_LEFT;
    case 1:
        return VK_RIGHT;
    case 2:
        return VK_HOME;
    case 3:
        return VK_END;
    case 4:
        return VK_DELETE;
    case 5:
        return VK_BACK;
    case 6:
        return VK_UP;
    default:
        return 0;
    }
}

void LanguageOf(const QString &mask, const QString &text)
{
    for (Integer i = 0; i <= mask.size() + 1; ++i) {
        MaskGetCharType(mask, i);
        MaskGetCurrentDirectives(mask, i);
        for (QChar c : text.left(4)) {
            MaskDoInputChar(mask, c, i);
            MaskFindLiteralChar(mask, i, c);
        }
    }
    MaskGetMaskSave(mask);
    const QChar blank = MaskGetMaskBlank(mask);
    const Integer maxChars = MaskOffsetToOffset(mask, mask.size());
    for (Integer offset = -1; offset <= maxChars + 1; ++offset) {
        OffsetToMaskOffset(mask, offset);
        IsLiteralChar(mask, offset);
    }
    MaskDoFormatText(mask, text, blank);
    const QString editText = PadInputLiterals(mask, text, blank);
    MaskRemoveEditFormat(mask, editText, blank);
    Integer pos = 0;
    MaskValidateText(mask, editText, blank, pos);
    for (Integer offset = -1; offset <= maxChars + 1; ++offset) {
        QString blanked = editText;
        MaskBlankSelection(mask, blanked, offset, 2, blank);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype maskEnd = input.indexOf(u'\n');
    const QString mask = maskEnd < 0 ? input : input.left(maskEnd);
    const qsizetype textEnd = maskEnd < 0 ? -1 : input.indexOf(u'\n', maskEnd + 1);
    const QString text = maskEnd < 0 ? QString() : input.mid(maskEnd + 1, textEnd < 0 ? -1 : textEnd - maskEnd - 1);
    const QString keys = textEnd < 0 ? QString() : input.mid(textEnd + 1);

    LanguageOf(mask, text);

    SetBeepHandler([] {});
    FuzzMaskEdit edit(nullptr);
    edit.SetEditMask(mask);
    edit.SetText(text);
    edit.Text();
    Integer pos = 0;
    edit.Validate(edit.EditText(), pos);
    for (QChar key : keys) {
        if (key.unicode() < 0x20 && key != u'\x1b') {
            Word code = KeyOf(key);
            edit.KeyDown(code, key.unicode() & 0x10 ? TShiftState{ssShift} : TShiftState{});
        } else {
            edit.KeyPress(key);
        }
    }
    edit.Text();
    try {
        edit.ValidateEdit();
    } catch (const EDBEditError &) {
    }
    edit.Reset();
    // A new mask reformats the text typed under the old one.
    edit.SetEditMask(text);
    edit.Text();
    SetBeepHandler(nullptr);
    return 0;
}
