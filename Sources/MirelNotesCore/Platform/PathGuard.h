#pragma once

#include <QString>
#include <QStringList>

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

// True when `path` (absolute), once "." and ".." are resolved and every link
// along it is followed, names `folder` or an entry below it, wherever the path
// itself lies; also true when a link along it leads nowhere (it could lead
// there later). For the folders nothing from outside may write into.
bool leadsInto(const QString& folder, const QString& path);

// Opens `path` read-only (non-blocking, close-on-exec, links followed) and
// keeps the descriptor only when the file it reached lies inside one of
// `bases` (their own links followed). The check is made on the open
// descriptor itself: a link along the path swapped by another program after
// any earlier check of the path cannot lead a read from this descriptor out,
// while links that stay inside still work. -1 otherwise, with errno set to
// the open's error, or to EXDEV when the file lies outside.
int openInside(const QStringList& bases, const QString& path);

// Folders with their links followed, as openInside compares with them: a
// caller that opens thousands of files below the same folders resolves them
// once instead of once a file. Folders that cannot be resolved are left out.
struct RealBases {
    QStringList paths;
};
RealBases realBases(const QStringList& bases);
// As openInside, below folders already resolved.
int openInside(const RealBases& bases, const QString& path);

// The path the kernel holds for an open descriptor (its file as reached, every
// link resolved); empty when it cannot be had.
QString descriptorPath(int descriptor);

// `relative` joined to `base`, cleaned, when the result stays inside `base`;
// none for absolute paths, paths that climb out, and links that lead out.
std::optional<QString> resolveInside(const QString& base, const QString& relative);

// The folder `relative` names under `base` (a plug-in's or page script's
// folder): the empty text is the base itself and empty components (a doubled
// or trailing "/") are ignored. None for an absolute text, for any component
// that is no plain name or begins with "." (so no "..", ".git" or ".trash"),
// and for a result that a link leads out of the base.
std::optional<QString> resolveFolder(const QString& base, const QString& relative);

// True for the system's root and its process, kernel and device trees (a
// resolved path): walking or watching them hangs, floods or never ends.
bool isSystemTree(const QString& canonical);

// True for a plain name that is not hidden and ends in ".md" in any letter
// case: the only names a note may be created under or read as a plug-in by.
bool isNoteFileName(const QString& name);

// A file name made from any text: every character outside [A-Za-z0-9._-]
// becomes "_", as does a leading "."; the empty text gives "_"; at most
// maxSafeFileNameBytes long. Always a plain name that is not hidden.
QString safeFileName(const QString& text);
inline constexpr qsizetype maxSafeFileNameBytes = 200;

} // namespace PathGuard
