#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Rewrites a file's bytes on its own inode, for a file another program holds
// open for writing: a rename would leave that program writing into the file
// replaced, where no reader of the path ever sees its words again. Unlike a
// rename it is not atomic, so the caller checks the file through the open
// handle right before the write, and a failed write puts the old bytes back.
// What the other program appends after the check, even while the bytes are
// being written, is kept after them: only the bytes checked are written over
// (a longer text's tail goes to the end as an append would), and a shorter
// text's surplus is taken out as a range that no append comes between, where
// the file system can (ext4, XFS; elsewhere an append in the instant of the
// cut can be lost).
namespace InPlaceFile {

enum class Status {
    written,
    changed, // `unchanged` said no: nothing written
    failed,  // nothing written, or the old bytes put back
};

struct Result {
    Status status = Status::failed;
    QString reason; // for failed, the system's wording
};

// Opens the file at `path` for writing, asks `unchanged` about the open
// descriptor, and only then writes `bytes` over it and syncs them.
Result overwrite(const QString& path, const QByteArray& bytes, const std::function<bool(int fd)>& unchanged);

} // namespace InPlaceFile
