#pragma once

#include <QSet>
#include <QString>

#include <optional>

// The files the note store shows: Markdown notes and images. Every other file
// is left out of the trees.
enum class FileKind { note, image };

namespace FileKinds {

// The nine lower-case image extensions.
const QSet<QString>& imageExtensions();

// By the lower-cased extension of a file (not folder) name; none for other files.
std::optional<FileKind> kindOf(const QString& fileName);

} // namespace FileKinds
