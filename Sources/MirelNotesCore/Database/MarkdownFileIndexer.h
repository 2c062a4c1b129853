#pragma once

#include "MarkdownDocument.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <optional>

class QThreadPool;

// Reads the Markdown files below a root into records. Callable from any
// thread; it only reads. Files are parsed on the given pool and the call waits
// for them, so the result is complete when it returns.
namespace MarkdownFileIndexer {

// Larger files are left out of the index (with one warning each): the index
// keeps every body in memory.
inline constexpr qint64 maxFileSize = qint64(32) * 1024 * 1024;

// The record of the file at url (a local file URL), or none when the file is
// missing, no regular file, too large, unreadable or not UTF-8 text, or when
// the file its path reaches at the read (links followed) lies outside every
// one of `roots`: a link swapped in after the path was checked reads nothing.
// `modifiedAt` saves a second look at the file when the caller has the date.
std::optional<MarkdownDocument> parseFile(const QUrl& url, const QStringList& roots,
                                          std::optional<QDateTime> modifiedAt = std::nullopt);

// A file's version on disk as stat gives it (a link followed): while all of
// it stays the same, so do the file's bytes, and a record read from them can
// be used again instead of reading and parsing the file once more.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at path; none when it cannot be had.
std::optional<FileStamp> fileStamp(const QString& path);

// The stamp each file had just before a walk read it: the record of that
// file in the walk's documents may be reused while the stamp stays the same.
using ReadFiles = QHash<QUrl, FileStamp>;

struct RootIndex {
    QHash<QUrl, MarkdownDocument> documents;
    ReadFiles readFiles;     // the files whose records are safe to reuse
    qsizetype filesRead = 0; // files read and parsed (not reused)
};

// Every visible file ending in ".md" (any case) below the root, linked folders
// not entered and linked files only when they lead to a file inside the root,
// keyed by its cleaned absolute file URL. Empty when the root cannot be read.
// A file whose stamp equals its stamp in `previous` keeps the record it had
// there. Texts that recur across notes (front-matter keys and values) are held
// once, shared by every record. A set `stop` flag ends the work early (the
// result is then partial and meant to be dropped).
//
// A file changed less than `settleTime` ago may change again within one tick
// of the file system's clock and keep its stamp: its record is not offered
// for reuse.
inline constexpr std::chrono::nanoseconds defaultSettleTime = std::chrono::seconds(2);
RootIndex indexRoot(const QString& rootPath, QThreadPool& pool, const RootIndex& previous = {},
                    const std::atomic_bool* stop = nullptr, std::chrono::nanoseconds settleTime = defaultSettleTime);

// What indexRoot would take of the entry at `path` below the root, and only
// that: the file itself, or every file below a folder (walked whole). Nothing
// when the path is gone, hidden, or lies below a hidden folder or a link.
RootIndex indexBelow(const QString& rootPath, const QString& path, QThreadPool& pool, const RootIndex& previous = {},
                     const std::atomic_bool* stop = nullptr, std::chrono::nanoseconds settleTime = defaultSettleTime);

} // namespace MarkdownFileIndexer
