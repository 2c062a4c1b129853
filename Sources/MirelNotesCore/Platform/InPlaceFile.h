#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Rewrites a file's bytes on its own inode, for a file another program holds
// open for writing: a rename would leave that program writing into the file
// replaced, where no reader of the path ever sees its words again. Unlike a
// rename it is not atomic, so the caller checks the file through the open
// handle right before the write, and a failed write puts the old bytes back.
// An append of the other program's that lands during the write is kept where
// the ordering allows: a shorter text is cut first and then written, so that
// an appended line follows it.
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
