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

// Writes `bytes` to `path`; none on success. Qt 6.4's QSaveFile::commit()
// overlooks a failed write-out of its buffer (a full disk, the file size limit)
// and would put a truncated file in place, so the buffer is flushed and checked
// first; an uncommitted temporary file goes away with the QSaveFile.
std::optional<Failure> write(const QString& path, const QByteArray& bytes);

} // namespace AtomicFile
