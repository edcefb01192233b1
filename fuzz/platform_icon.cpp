// Arbitrary bytes as an icon file (the resources' and the clipboard's icons go through the same reader): any
// input must end in an icon or in EInvalidGraphic, never in a crash, a hang or unbounded memory.
#include "fuzz/GuiApplication.h"
#include "platform/graphics/Bitmap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    StartGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        TIcon icon;
        icon.LoadFromBytes(bytes);
        TBitmap bitmap(8, 8);
        icon.Draw(bitmap.Canvas(), Rect(0, 0, 8, 8));
        TIcon copy;
        copy.LoadFromBytes(icon.SaveToBytes());
    } catch (const EInvalidGraphic &) {
    }
    return 0;
}
