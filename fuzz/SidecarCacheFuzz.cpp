// Feeds arbitrary bytes to the sidecar decoder; what decodes must survive a round trip.
#include "MirelNotesCore/History/SidecarCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<SidecarCache> cache =
        SidecarCache::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!cache)
        return 0;
    const std::optional<SidecarCache> again = SidecarCache::decode(cache->encode());
    if (!again || again->headSHA != cache->headSHA || again->revisions.size() != cache->revisions.size())
        std::abort();
    return 0;
}
