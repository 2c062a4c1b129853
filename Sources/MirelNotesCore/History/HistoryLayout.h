#pragma once

#include <QString>

#include <optional>

// The names below the git history's storage folder, and the gate every slug
// passes before it names a folder there.
namespace HistoryLayout {

inline const QString workspacesFolder = QStringLiteral("workspaces");
inline const QString orphansFolder = QStringLiteral("orphans");
inline const QString stagingFolder = QStringLiteral(".migration-staging");
inline const QString gitFolder = QStringLiteral(".git");

// A slug names exactly one folder inside "workspaces": not empty, not "." or
// "..", and without "/", "\", NUL or other control characters. Slugs come from
// settings, from folder names and from old repositories, so none is trusted.
bool isAcceptableSlug(const QString& slug);

// The folder "workspaces"/slug of the storage folder, when the slug is
// acceptable and the folder stays inside the storage folder (no link leads out).
std::optional<QString> workspaceFolder(const QString& storagePath, const QString& slug);

// Removes a file, a link (never what it points to) or a whole folder; true when
// nothing is left at the path.
bool removeEntry(const QString& path);

} // namespace HistoryLayout
