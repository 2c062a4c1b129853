// Feeds any bytes to the plug-in registry's decoder and checks that what it
// accepts writes back to a document that reads as the same registry.
#include "MirelNotesCore/Plugins/PluginCatalog.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const RecordJsonResult<CatalogRegistry> registry = CatalogRegistry::decode(json);
    if (registry.value == std::nullopt && registry.error.isEmpty()) {
        std::fprintf(stderr, "a rejected registry without a reason\n");
        std::abort();
    }
    if (registry.value && CatalogRegistry::fromJson(registry.value->toJson()).value != registry.value) {
        std::fprintf(stderr, "the registry does not read back as written\n");
        std::abort();
    }
    return 0;
}
