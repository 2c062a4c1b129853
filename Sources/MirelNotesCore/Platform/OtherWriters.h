#pragma once

#include <QString>

#include <optional>

// Whether a process other than this one holds a file open for writing, asked
// of the kernel rather than guessed from the file's bytes: such a process may
// be in the middle of a write (it truncated and has written part of its
// text), or be a logger that appends through a handle it never closes, whose
// later writes go to the file it opened even after that file is renamed over.
//
// A read lease (F_RDLCK) is refused while anyone holds the file open for
// writing; granted, it answers "nobody" at once and is let go again. Refused,
// or not to be had (another user's file, a file system without leases), the
// processes' open files (/proc/<pid>/fd and their fdinfo flags) tell whether
// the writer is another process or this one.
namespace OtherWriters {

struct Writer {
    qint64 pid = 0;  // 0: the kernel refused the lease, but the writer is not visible to us
    QString program; // its command name, for the log; empty when not known
};

// Another process holding the file at `path` (a link followed) open for
// writing; none when nobody does, when only this process does, or when there
// is no file.
std::optional<Writer> find(const QString& path);

// "<program> (pid <pid>)", or "another program" when not known.
QString describe(const Writer& writer);

} // namespace OtherWriters
