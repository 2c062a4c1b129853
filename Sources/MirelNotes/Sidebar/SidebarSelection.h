#pragma once

#include "MirelNotesCore/Notes/FileNode.h"

#include <QSet>
#include <QUrl>

#include <optional>

// The sidebar's small selection rules, over the shared UI state's
// multi-selection and the note store's selected note.
namespace SidebarSelection {

// None gives the empty set, a URL the set of that URL alone.
QSet<QUrl> urlSet(const std::optional<QUrl>& url);

// What the delete button deletes: a multi-selection of more than one URL, else
// the selected note alone, else nothing. A multi-selection of exactly one URL
// does not count; the selected note does.
QSet<QUrl> deletionTargetURLs(const QSet<QUrl>& selectedURLs, const std::optional<QUrl>& selectedURL);

// The rows drawn as selected: the multi-selection when it is not empty, else
// the selected note alone, else nothing.
QSet<QUrl> highlightedURLs(const QSet<QUrl>& selectedURLs, const std::optional<QUrl>& selectedURL);

// Depth first in list order, each node before its children; none when no
// node has the URL. Walks without recursion, so a deep tree cannot exhaust the stack.
std::optional<FileNode> findNode(const QUrl& url, const QList<FileNode>& nodes);

} // namespace SidebarSelection
