// Settings files are hand-edited and may be damaged: parsing must never crash,
// and whatever a file yields must store and read back unchanged. What the
// salvage of a damaged file keeps must be writable, and a file that parses
// whole is salvaged whole.
#include "MirelNotesCore/Platform/UserDefaultsFormat.h"
#include "MirelNotesCore/Platform/UserDefaultsSalvage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto entries = UserDefaultsFormat::parseFile(bytes);
    const UserDefaultsSalvage salvage = UserDefaultsSalvage::read(bytes);
    const auto salvagedAgain = UserDefaultsFormat::parseFile(UserDefaultsFormat::serializeFile(salvage.entries));
    if (!salvagedAgain || *salvagedAgain != salvage.entries)
        std::abort();
    if (!entries)
        return 0;
    if (salvage.brokeOff || !salvage.damagedKeys.isEmpty() || salvage.entries.keys() != entries->keys())
        std::abort();
    QJsonObject rewritten;
    for (auto it = entries->constBegin(); it != entries->constEnd(); ++it) {
        const auto value = UserDefaultsFormat::decode(it.value());
        if (!value)
            continue;
        // Compared in stored form: a variant holding not-a-number never equals itself.
        const auto stored = UserDefaultsFormat::encode(*value);
        const auto storedAgain = stored ? UserDefaultsFormat::decode(*stored) : std::nullopt;
        if (!storedAgain || UserDefaultsFormat::encode(*storedAgain) != stored)
            std::abort();
        rewritten.insert(it.key(), *stored);
    }
    const auto again = UserDefaultsFormat::parseFile(UserDefaultsFormat::serializeFile(rewritten));
    if (!again || *again != rewritten)
        std::abort();
    return 0;
}
