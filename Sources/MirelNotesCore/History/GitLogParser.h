#pragma once

#include "NoteRevision.h"
#include "SidecarCache.h"

#include <QString>
#include <QStringView>

#include <optional>

// Reads the output of the history's two log formats: "%H|||%aI|||%s" for one
// file's newest commit, and "COMMIT %H|||%aI|||%s" with --name-only for the
// whole repository.
namespace GitLogParser {

struct Commit {
    QString hash;
    double date = 0; // seconds since 2001-01-01T00:00:00Z
    QString summary;
};

struct ParsedLog {
    RevisionCache revisions;
    int commits = 0;
    int fileRevisions = 0;
};

// An internet date-time (RFC 3339, as git's %aI prints it, offset included) in
// seconds since 2001-01-01T00:00:00Z; nothing for any other form.
std::optional<double> parseInternetDateTime(QStringView text);

// "hash|||date|||summary". The summary is everything after the second separator,
// so a note whose name contains "|||" keeps its history.
std::optional<Commit> parseCommitFields(QStringView fields);

// A path line of --name-only: git wraps a name with control characters, quotes or
// backslashes in double quotes with C escapes; such a name is un-quoted (octal
// escapes are bytes of UTF-8), any other line is the name itself.
QString unquotePath(QStringView line);

// The file key of a path in a repository whose keys carry this prefix.
QString fileKey(const QString& keyPrefix, const QString& relPath);

// The whole-repository log, newest commit first. A commit line is "COMMIT " and a
// hexadecimal hash before the first "|||" (so a file named "COMMIT x.md" stays a
// file); when its fields do not parse, the file lines under it are skipped.
ParsedLog parseNameOnlyLog(QStringView output, const QString& keyPrefix);

} // namespace GitLogParser
