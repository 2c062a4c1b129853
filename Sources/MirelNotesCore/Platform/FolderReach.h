#pragma once

#include <QString>

// Which paths a recursive folder watch reaches: it enters real folders only,
// never a link (DirectoryWatcher).
namespace FolderReach {

// The folder's recursive watch reports what happens at the path: it lies at
// or below the folder through real folders only (one not made yet will be a
// real folder when it is). Both paths absolute and cleaned.
bool isWatchedWith(const QString& path, const QString& folder);

} // namespace FolderReach
