#pragma once

#include "MirelNotesCore/Notes/FileNode.h"

#include <QUrl>

// One visible row of a file list: a node and how deep it sits (0 at the top).
// Rows are told apart by the node's URL.
struct TreeItem {
    FileNode node;
    int depth = 0;

    const QUrl& id() const { return node.url; }
};

// The address of the placeholder row of a folder being named before it exists.
const QUrl& pendingFolderSentinel();
bool isPendingFolder(const QUrl& url);
