#pragma once

#include "MirelNotesCore/Notes/FileNode.h"

#include <QUrl>

// What the sidebar's menus and the rename request ask of the inline rename:
// naming an existing item, or a new folder inside `parent`.
class SidebarEditing {
public:
    virtual ~SidebarEditing() = default;

    virtual void startEditing(const FileNode& node) = 0;
    virtual void startPendingFolder(const QUrl& parent) = 0;
};
