// Any bytes as the note of an interrupted table replacement: the note parses into renames of plain names from
// temporary files onto files that are not temporary, or into nothing, never crashing.
#include "platform/db/TableCopy.h"
#include "platform/rtl/FileReplace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray note(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const auto &[from, to] : ParseTableReplacementNote(note)) {
        if (from.contains(u'/') || to.contains(u'/') || !IsTemporaryName(from) || IsTemporaryName(to) || to == u"." ||
            to == u"..")
            std::abort();
    }
    return 0;
}
