#pragma once

#include "FileNode.h"
#include "TreeSections.h"

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One row of the recent-notes list.
struct RecentItem {
    QUrl url;
    QString name;
    QDateTime modDate;
    std::optional<FileTreeConfig> treeConfig; // none: from the vault's own tree
    int groupIndex = 0;
};

// The recent-notes list behind the recent-notes page and the navigator: the
// notes of the vault's tree and of every section, newest first, each with its
// tab group, capped per group (or, for one group's list, as a whole). Each
// file is listed once, by the first section that holds it (a vault file
// inside a section's root by that section), also when sections nest, repeat
// a folder or reach it through a link. Functions over copies (they resolve
// only the sections' root folders on disk); the note store keeps the last result.
namespace RecentNotes {

struct Sources {
    const QList<FileNode>& vaultTree;
    const QList<TreeSection>& sections;
    // Workspace roots, longest first; none without preferences (every note is
    // then in group 0).
    std::optional<QList<GroupPrefix>> groupPrefixes;
};

// `cap` below 0 counts as 0.
QList<RecentItem> build(const Sources& sources, std::optional<int> scope, qint64 cap);

// Below this many files a list is built where it is asked for: off the
// window's thread it would cost its caller a turn of the event loop for a few
// milliseconds of work. At 40,000 notes a build takes about a second.
inline constexpr qsizetype builtInPlaceBelow = 2'000;
// The files of the vault's tree and of every section (a file two sources list
// counts twice), counted until `limit` is reached.
qsizetype fileCount(const Sources& sources, qsizetype limit);

// The group whose root holds the path (the first prefix that begins it, or
// that equals it without its final "/"), else 0.
int groupOf(const QString& path, const QList<GroupPrefix>& prefixes);

// The note's path inside the vault without its extension (a plain text prefix
// test, so a sibling folder named like the vault with a suffix counts as
// inside); the whole path without extension for notes elsewhere.
QString relativePath(const QUrl& vault, const QUrl& note);

} // namespace RecentNotes
