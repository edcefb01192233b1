// Feeds arbitrary bytes to the enhanced-metafile reader, the decoder and the player: any input must end in
// a picture or in EInvalidGraphic, never in a crash, a hang or unbounded memory.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/EmfDecoder.h"
#include "platform/graphics/EmfPlayer.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

// Font lookups fill caches inside fontconfig and Qt that live as long as the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text playback needs the font database of a GUI application.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const TEmfDocument document = TEmfDocument::Parse(bytes);
        DecodeEmf(document);
        TBitmap bitmap(24, 16);
        PlayEmf(document, *bitmap.Canvas(), Rect(2, 1, 22, 15));
    } catch (const EInvalidGraphic &) {
    }
    return 0;
}
