#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// The one way a file of the user's, or of ours, is replaced: through a temporary
// file beside it and an atomic rename, so a failed write leaves the old file whole.
namespace AtomicFile {

struct Failure {
    QFileDevice::FileError code;
    QString reason;           // the system's wording
    bool targetExists = false; // createNew(): something is already at the path
};

// Writes `bytes` to `path`; none on success. The bytes go to a hidden staged
// file beside it (see StagedFile), are synced, and then renamed over the path;
// every write is checked, so a full disk or the file-size limit leaves the old
// file whole and the staged one removed.
std::optional<Failure> write(const QString& path, const QByteArray& bytes);

// Writes `bytes` to a new file at `path` only while nothing is there; none on
// success. The bytes are staged and synced beside it like write()'s and then
// moved in by a rename that refuses to replace (or a hard link where the file
// system cannot refuse atomically), so no partial file ever shows and an
// existing file, folder or link at the path is left untouched
// (`targetExists`), even one that appears during the call.
std::optional<Failure> createNew(const QString& path, const QByteArray& bytes);

} // namespace AtomicFile
