#pragma once

#include <QUrl>

// Where a drag over the sidebar would land: into a folder, or before or after a
// file in a folder kept in manual order.
struct FileDropTarget {
    enum class Kind { folder, insertBefore, insertAfter };

    Kind kind = Kind::folder;
    QUrl url;

    friend bool operator==(const FileDropTarget&, const FileDropTarget&) = default;
};
