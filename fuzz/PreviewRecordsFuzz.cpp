// "navigatorPreviewRecords" is read back from a settings file that anything may
// have rewritten. Whatever it holds, decoding refuses it or gives records whose
// file stems are plain 64-digit hashes, and only records of absolute local
// paths count as importable.
#include "MirelNotesCore/Notes/LegacySnapshotImport.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QRegularExpression hexDigest(QStringLiteral("\\A[0-9a-f]{64}\\z"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Text of the same bytes is not a data value and never decodes.
    if (LegacySnapshotImport::decodeRecords(QString::fromUtf8(bytes)))
        std::abort();
    const std::optional<QList<LegacyPreviewRecord>> records = LegacySnapshotImport::decodeRecords(bytes);
    if (!records)
        return 0;
    for (const LegacyPreviewRecord& record : *records) {
        if (!hexDigest.match(LegacySnapshotImport::snapshotStem(record.url)).hasMatch())
            std::abort();
        if (LegacySnapshotImport::namesLocalFile(record.url)
            && (record.url.scheme() != QLatin1String("file") || !record.url.path().startsWith(u'/')))
            std::abort();
    }
    return 0;
}
