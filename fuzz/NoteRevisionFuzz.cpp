// Revision records come back from a cache file on disk that anything may have
// rewritten. A record that decodes must write back to the same four values.
#include "MirelNotesCore/History/NoteRevision.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkRoundTrip(const QJsonValue& value)
{
    const auto revision = NoteRevision::fromJson(value.toObject());
    if (!revision)
        return;
    const auto again = NoteRevision::fromJson(revision->toJson());
    if (!again || again->id != revision->id || again->fileKey != revision->fileKey
        || again->date != revision->date || again->summary != revision->summary)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (document.isObject())
        checkRoundTrip(document.object());
    for (const QJsonValue& element : document.array())
        checkRoundTrip(element);
    return 0;
}
