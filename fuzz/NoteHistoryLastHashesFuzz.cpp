// "noteHistoryLastHashes" is read back from a settings file that anything may
// have rewritten. Whatever it holds, decoding gives a map of texts or an empty
// one; a decoded map written back as JSON decodes to itself.
#include "MirelNotesCore/History/NoteHistoryStore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QMap<QString, QString> hashes = NoteHistoryStore::decodeLastHashes(bytes);
    QJsonObject json;
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        json.insert(it.key(), it.value());
    if (NoteHistoryStore::decodeLastHashes(QJsonDocument(json).toJson()) != hashes)
        std::abort();
    // Text of the same bytes is not a data value and never decodes.
    if (!NoteHistoryStore::decodeLastHashes(QString::fromUtf8(bytes)).isEmpty())
        std::abort();
    return 0;
}
