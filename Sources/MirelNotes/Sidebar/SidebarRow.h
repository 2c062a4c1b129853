#pragma once

#include "MirelNotes/Ui/TreeItem.h"

#include <QColor>
#include <QUrl>

#include <optional>

// One row of a sidebar list: a folder or file of a tree, or a starred note.
struct SidebarRow {
    enum class Kind { folder, file, starred };

    Kind kind = Kind::file;
    TreeItem item;
    // Starred rows of the hook tab: a dot of this colour instead of the star.
    std::optional<QColor> starColor;

    const QUrl& url() const { return item.node.url; }

    static SidebarRow folder(TreeItem item) { return {Kind::folder, std::move(item), std::nullopt}; }
    static SidebarRow file(TreeItem item) { return {Kind::file, std::move(item), std::nullopt}; }
    static SidebarRow starred(FileNode node, std::optional<QColor> starColor = std::nullopt)
    {
        return {Kind::starred, TreeItem{std::move(node), 0}, starColor};
    }
};
