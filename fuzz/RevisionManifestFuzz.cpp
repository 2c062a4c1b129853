// "manifest.json" is read back from a folder that anyone may edit, and thinning
// deletes the files a manifest names. Whatever the bytes, decoding gives a whole
// manifest or nothing; a decoded manifest encodes to itself; thinning its list
// keeps a sorted subset holding the first and last entries.
#include "MirelNotesCore/History/FileManifest.h"
#include "MirelNotesCore/History/SnapshotRetention.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool holdsID(const QList<Snapshot>& list, const QString& id)
{
    return std::any_of(list.cbegin(), list.cend(), [&id](const Snapshot& entry) { return entry.id == id; });
}

void checkThinning(const QList<Snapshot>& snapshots)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'775'140'200, Qt::UTC);
    const QList<Snapshot> kept = SnapshotRetention::pruned(snapshots, now);
    if (kept.size() > snapshots.size())
        std::abort();
    if (snapshots.size() < 3) {
        if (kept != snapshots)
            std::abort();
        return;
    }
    const auto earlier = [](const Snapshot& a, const Snapshot& b) { return a.timestamp < b.timestamp; };
    if (!std::is_sorted(kept.cbegin(), kept.cend(), earlier) || !holdsID(kept, snapshots.first().id)
        || !holdsID(kept, snapshots.last().id))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<FileManifest> manifest
        = FileManifest::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!manifest)
        return 0;
    if (FileManifest::decode(manifest->encoded()) != manifest)
        std::abort();
    checkThinning(manifest->snapshots);
    return 0;
}
