// "pathMap.json" is read at start-up from a folder that anyone may edit.
// Whatever the bytes, decoding gives a map of texts or nothing, and a decoded
// map encodes to itself.
#include "MirelNotesCore/History/RevisionPathMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QMap<QString, QString>> map
        = RevisionPathMap::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (map && RevisionPathMap::decode(RevisionPathMap::encode(*map)) != map)
        std::abort();
    return 0;
}
