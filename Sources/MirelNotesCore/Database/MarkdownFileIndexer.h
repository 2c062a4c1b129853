#pragma once

#include "MarkdownDocument.h"

#include <QHash>
#include <QUrl>

#include <atomic>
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
// missing, no regular file, too large, unreadable or not UTF-8 text.
// `modifiedAt` saves a second look at the file when the caller has the date.
std::optional<MarkdownDocument> parseFile(const QUrl& url, std::optional<QDateTime> modifiedAt = std::nullopt);

// Every visible file ending in ".md" (any case) below the root, linked folders
// not entered, keyed by its cleaned absolute file URL. Empty when the root
// cannot be read. A set `stop` flag ends the work early (the result is then
// partial and meant to be dropped).
QHash<QUrl, MarkdownDocument> indexRoot(const QString& rootPath, QThreadPool& pool,
                                        const std::atomic_bool* stop = nullptr);

} // namespace MarkdownFileIndexer
