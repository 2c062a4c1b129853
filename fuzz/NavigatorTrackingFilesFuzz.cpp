// The navigator's tracking files and defaults values may hold anything. The
// decoders give a list or map only for JSON of their shape; what they give
// writes back to bytes that decode to the same; and every URL restored from
// them is an absolute local file URL, the only kind a scan may read.
#include "MirelNotesCore/Notes/NavigatorTrackingStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkURL(const QString& string)
{
    if (const std::optional<QUrl> url = NavigatorTrackingStorage::trackedURL(string)) {
        require(url->isLocalFile());
        require(url->toLocalFile().startsWith(u'/'));
        require(NavigatorTrackingStorage::trackedURL(NavigatorTrackingStorage::urlString(*url)) == url);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QStringList> strings = NavigatorTrackingStorage::decodeURLList(bytes)) {
        require(NavigatorTrackingStorage::decodeURLList(NavigatorTrackingStorage::encodeURLList(*strings)) == strings);
        for (const QString& string : *strings)
            checkURL(string);
    }
    if (const std::optional<QMap<QString, QString>> hashes = NavigatorTrackingStorage::decodeHashes(bytes)) {
        require(NavigatorTrackingStorage::decodeHashes(NavigatorTrackingStorage::encodeHashes(*hashes)) == hashes);
        for (auto it = hashes->cbegin(); it != hashes->cend(); ++it)
            checkURL(it.key());
    }
    checkURL(QString::fromUtf8(bytes));
    return 0;
}
