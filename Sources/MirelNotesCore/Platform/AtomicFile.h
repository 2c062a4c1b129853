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
    QString reason; // the system's wording
};

// Writes `bytes` to `path`; none on success. The bytes go to a hidden staged
// file beside it (see StagedFile), are synced, and then renamed over the path;
// every write is checked, so a full disk or the file-size limit leaves the old
// file whole and the staged one removed.
std::optional<Failure> write(const QString& path, const QByteArray& bytes);

} // namespace AtomicFile
