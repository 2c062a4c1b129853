#pragma once

#include "FileNode.h"

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// One configured file tree with the scanned nodes of its root folder.
struct TreeSection {
    FileTreeConfig config;
    QList<FileNode> nodes;

    friend bool operator==(const TreeSection&, const TreeSection&) = default;
};

// A fresh scan of a file tree's root, made by a background rescan.
struct FreshTreeScan {
    FileTreeConfig config;
    QList<FileNode> nodes;
    double elapsed = 0; // seconds
};

// A workspace's root folder path followed by "/", with its tab group.
struct GroupPrefix {
    QString prefix;
    int group = 0;

    friend bool operator==(const GroupPrefix&, const GroupPrefix&) = default;
};

// The rules behind the note store's tree sections, hook nodes and manual
// reordering, apart from the store's state.
namespace TreeSections {

using Scan = std::function<QList<FileNode>(const QUrl& folder)>;
using RootPathOfGroup = std::function<std::optional<QString>(int group)>;

// One section per file tree, in order. Its nodes come from a fresh scan of its
// root path, else from the current section of that root path (the first of
// each wins), else from a scan made now, which is timed and logged as
// "rescanFileTree: <ms>ms — <name>".
QList<TreeSection> rebuild(const QList<FileTreeConfig>& fileTrees, const QList<TreeSection>& current,
                           const QList<FreshTreeScan>& fresh, const Scan& scan);

// The root folder of every group that has one, longest prefix first; equal
// lengths keep group order.
QList<GroupPrefix> groupPrefixes(const RootPathOfGroup& rootPath, int groupCount);

// What the hook tab shows for a group rooted at `rootPath`: the section of that
// root, else the folder's entries (or the note itself) inside a section, else a
// fresh scan when the folder exists, else none.
std::optional<QList<FileNode>> hookNodes(const QString& rootPath, const QList<TreeSection>& sections,
                                         const Scan& scan);

// The children of the folder at `target` (or the node alone when it is a file),
// found by descending only into folders on the way; none when not found.
std::optional<QList<FileNode>> findSubtreeChildren(const QUrl& target, const QList<FileNode>& nodes);

// The entries of the folder at `folder` anywhere in the nodes; empty when not found.
QList<FileNode> findChildren(const QUrl& folder, const QList<FileNode>& nodes);

// `names` without any occurrence of `item`, which is inserted before the first
// occurrence of `target`, or appended when there is no target or it is not there.
QStringList reorderedNames(QStringList names, const QString& item, const std::optional<QString>& target);

} // namespace TreeSections
