#pragma once

#include "FileDropTarget.h"
#include "RowPart.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The inline rename in progress: the item, the typed name and whether the
// sidebar's name check accepts it.
struct RenameState {
    QUrl url;
    QString name;
    bool isValid = true;
};

// What the sidebar tells its row list beyond the stores, and the pointer.
struct SidebarRowState {
    QSet<QUrl> highlightedURLs;
    std::optional<FileDropTarget> dropTarget;
    std::optional<RenameState> rename;
    std::optional<QUrl> hoveredURL;
    RowPart hoveredPart = RowPart::none;
};
