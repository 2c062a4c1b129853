#pragma once

#include <QList>
#include <QString>

// Copies a note, a folder with everything in it, or a link, as the sidebar's
// copy-by-drag does, and guards moves and copies against putting a folder
// inside itself (which would make a copy that never ends).
namespace FolderCopy {

// True when `folder` is the item at `itemPath` or lies beneath it. Links are
// followed in `folder` and in the item's parent folders, not in the item: a
// link is moved and copied as a link, so only a real folder can contain the target.
bool isWithinItem(const QString& itemPath, const QString& folder);

struct Failure {
    QString path;   // the entry of the source that was not copied
    QString reason;
};

struct Result {
    enum class Status {
        copied,     // everything is at the target
        incomplete, // the target exists but lacks the entries in `failures`
        failed,     // nothing was copied; `failures` holds the one reason
    };
    Status status = Status::failed;
    QList<Failure> failures;
};

// Copies the item at `source` to the path `target`, which must be free and must
// not lie within the item. Files are copied with QFile::copy, which writes a
// temporary file beside the target and renames it into place, so a target is
// never overwritten and a half-written copy never bears the target's name; it
// keeps the permission bits. Folders are copied entry by entry, hidden entries
// included; links are made anew with the same text, never followed, so a link
// loop cannot make the copy loop; other kinds of entry (pipes, sockets,
// devices) are not copied and are reported. Nothing is written outside `target`.
Result copyItem(const QString& source, const QString& target);

} // namespace FolderCopy
