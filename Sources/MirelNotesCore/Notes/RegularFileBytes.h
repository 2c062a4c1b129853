#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The bytes of a regular file, for the readers that look at notes without
// decoding them as the editor does (previews, change scans). Never blocks on a
// pipe or device put in a note's place: such entries give nothing.
namespace RegularFileBytes {

// At most `limit` bytes from the start of the file (a negative limit: all of
// it); none when the path is no regular file or cannot be read.
std::optional<QByteArray> read(const QString& path, qint64 limit = -1);

// As read(), for a path from outside: none also when the file the open
// reached lies outside every one of `bases` (see PathGuard::openInside).
std::optional<QByteArray> readInside(const QStringList& bases, const QString& path, qint64 limit = -1);

// SHA-256 of the whole file's bytes as 64 lower-case hex digits, read a piece
// at a time so that a huge file is never held in memory; none as for read().
std::optional<QString> sha256(const QString& path);

} // namespace RegularFileBytes
