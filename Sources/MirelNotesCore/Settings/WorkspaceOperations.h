#pragma once

#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// The per-workspace questions and changes of the preferences, over plain lists.
// Workspaces are addressed by position; a position outside the list is never an
// error: questions give their empty or default answer.
namespace WorkspaceOperations {

bool isValidIndex(const QList<WorkspaceConfig>& workspaces, qint64 index);

// Positions of the visible workspaces, ascending.
QList<qint64> visibleIndices(const QList<WorkspaceConfig>& workspaces);

// How many workspaces stay visible when `requested` are asked for: no more than
// there are, and at least one (also for an empty list).
qint64 visibleCountLimit(qint64 requested, qsizetype workspaceCount);

// The workspaces in the given order. Entries that are no position are skipped;
// the rest must name every position exactly once, since a repeated position would
// duplicate one workspace and lose another. Anything else gives none.
std::optional<QList<WorkspaceConfig>> reordered(const QList<WorkspaceConfig>& workspaces,
                                                const QList<qint64>& order);
// The same rule as positions: for each new position, the position its
// workspace comes from. What follows a workspace by position (its tabs, the
// active group) moves with it by this list.
std::optional<QList<qint64>> reorderSources(qsizetype workspaceCount, const QList<qint64>& order);

// The order that puts the workspaces back in their first order: each new
// position names the position its workspace comes from, by ascending colour,
// since a workspace is made with the colour of its first place and keeps it
// through every reorder. Equal colours keep their present order.
QList<qint64> firstOrder(const QList<WorkspaceConfig>& workspaces);

// Paths typed or stored in composed and decomposed accents are the same path.
bool samePath(const QString& a, const QString& b);

// The root folder of the workspace's file tree; none for an invalid position, a
// workspace without a tree or a tree that no longer exists.
std::optional<QString> rootPath(const QList<WorkspaceConfig>& workspaces, const QList<FileTreeConfig>& trees,
                                qint64 index);

// Whether the workspace is linked to a tree the list does not hold, or holds
// without a folder: what a tree list that could not be read, or lost an
// entry, leaves behind.
bool hasLostLink(const QList<WorkspaceConfig>& workspaces, const QList<FileTreeConfig>& trees, qint64 index);

// The workspace whose are the vault's notes that no workspace's folder holds,
// found by what moves with it when the workspaces are reordered: the first
// rooted at the vault; else, of those linked to a tree the list does not hold
// or holds without a folder (a tree list that could not be read leaves every
// workspace its link; one whose entry lost its folder names none), the
// one first in the first order, by colour, since a fresh start roots the
// first workspace at the vault, and the first of equal colours; else the
// first. 0 without workspaces.
qint64 vaultWorkspace(const QList<WorkspaceConfig>& workspaces, const QList<FileTreeConfig>& trees,
                      const QString& vault);

// The first tree rooted at `path`; none without a path or without such a tree.
std::optional<QUuid> treeIdForRootPath(const QList<FileTreeConfig>& trees, const std::optional<QString>& path);

// Removes the first entry equal to `path`, or appends `path` when none is.
QStringList toggledStar(QStringList starred, const QString& path);

// The workspace's name, or "Workspace <position + 1>" when it has none.
QString workspaceName(const QList<WorkspaceConfig>& workspaces, qint64 index);

// The built-in recent-notes page, the first workspace's home page by default.
QString recentNotesPage();

// The workspace's home page: an internal page address ("mirelplugin://",
// "mirelview://") as a URL, any other text as a file path.
std::optional<QUrl> homePage(const QList<WorkspaceConfig>& workspaces, qint64 index);

// The text a home page is kept as: a file URL as its path, any other URL whole.
std::optional<QString> homePageText(const std::optional<QUrl>& url);

} // namespace WorkspaceOperations
