// Settings files are hand-edited and may be damaged: parsing must never crash,
// and whatever a file yields must store and read back unchanged.
#include "MirelNotesCore/Platform/UserDefaultsFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto entries = UserDefaultsFormat::parseFile(bytes);
    if (!entries)
        return 0;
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
