#pragma once

#include "MirelNotesCore/Notes/FileNode.h"

#include <QUrl>

// The inline rename as the sidebar's menus, rows and rename request use it:
// naming an existing item, or a new folder inside `parent`; the check of the
// typed name, and the edit's two ends.
class SidebarEditing {
public:
    virtual ~SidebarEditing() = default;

    virtual void startEditing(const FileNode& node) = 0;
    virtual void startPendingFolder(const QUrl& parent) = 0;
    virtual bool isEditingNameValid() const = 0;
    virtual void commitRename() = 0;
    virtual void clearEditing() = 0;
};
