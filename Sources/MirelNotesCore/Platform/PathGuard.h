#pragma once

#include <QString>

#include <optional>

// The one gate for paths that come from outside the program: plug-in files and
// actions, scripts, stored identifiers and slugs, hand-edited manifests, settings
// that name folders. Nothing is read, written or deleted through such a path
// before it has passed here.
namespace PathGuard {

// True for one plain name usable as a file or folder name: not empty, not "." or
// "..", valid UTF-16, and free of "/", "\" and control characters (NUL included).
bool isPlainName(const QString& name);

// True when `path` (absolute) stays inside the folder `base`, after "." and ".."
// are resolved and after following every symbolic link along the part of the
// path that exists. The base itself counts as inside only with `allowBase`.
bool isInside(const QString& base, const QString& path, bool allowBase = false);

// `relative` joined to `base`, cleaned, when the result stays inside `base`;
// none for absolute paths, paths that climb out, and links that lead out.
std::optional<QString> resolveInside(const QString& base, const QString& relative);

} // namespace PathGuard
