// Feeds arbitrary bytes, as a stored code-colour setting would arrive, to the
// adaptive colour reader. Whatever it accepts must write back to the same value
// and resolve in every theme.
#include "MirelNotesCore/Settings/AdaptiveColor.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    const std::optional<AdaptiveColor> color = AdaptiveColor::fromJson(document.object());
    if (!color)
        return 0;
    const QByteArray written = QJsonDocument(color->toJson()).toJson(QJsonDocument::Compact);
    if (AdaptiveColor::fromJson(QJsonDocument::fromJson(written).object()) != color)
        std::abort();
    for (Theme theme : themeCases())
        (void)color->resolved(theme);
    return 0;
}
