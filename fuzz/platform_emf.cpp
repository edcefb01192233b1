// Feeds arbitrary bytes to the enhanced-metafile reader, the decoder, the player and the metafile graphic that
// measures a picture: any input must end in a picture or in EInvalidGraphic, never in a crash, a hang or
// unbounded memory.
#include "fuzz/GuiApplication.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/EmfDecoder.h"
#include "platform/graphics/EmfPlayer.h"
#include "platform/graphics/Metafile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    StartGuiApplication(argc, argv);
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
        TMetafile metafile;
        metafile.LoadFromBytes(bytes);
        // The preview sizes a page by these.
        static_cast<void>(metafile.Width());
        static_cast<void>(metafile.Height());
    } catch (const EInvalidGraphic &) {
    }
    return 0;
}
