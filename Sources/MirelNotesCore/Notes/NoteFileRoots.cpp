/*
 * Collects the folders that may hold notes and tests paths against them in two ways. leadsOut()
 * asks PathGuard about the path, while isPlacedIn() compares cleaned path text and never touches
 * the disk. Given no roots, leadsOut() objects to nothing, but isPlacedIn() accepts nothing.
 */
#include "NoteFileRoots.h"

#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>

#include <algorithm>

namespace NoteFileRoots {

QStringList of(const QString& vault, const QList<FileTreeConfig>& fileTrees)
{
    QStringList roots;
    if (!vault.isEmpty())
        roots.append(vault);
    for (const FileTreeConfig& tree : fileTrees) {
        if (!tree.rootPath.isEmpty())
            roots.append(tree.rootPath);
    }
    return roots;
}

std::optional<QString> leadsOut(const QString& path, const QStringList& roots)
{
    if (roots.isEmpty())
        return std::nullopt;
    const bool inside =
        std::any_of(roots.begin(), roots.end(), [&path](const QString& root) { return PathGuard::isInside(root, path); });
    if (inside)
        return std::nullopt;
    return QStringLiteral("it leads outside the vault and the file trees");
}

bool isPlacedIn(const QString& path, const QStringList& roots)
{
    const QString clean = QDir::cleanPath(path);
    return std::any_of(roots.begin(), roots.end(), [&clean](const QString& root) {
        const QString cleanRoot = QDir::cleanPath(root);
        // The slash keeps siblings apart: root "/notes" accepts "/notes/a.md" but neither
        // "/notes-old/a.md" nor "/notes" itself.
        return clean.startsWith(cleanRoot.endsWith(u'/') ? cleanRoot : cleanRoot + u'/');
    });
}

} // namespace NoteFileRoots
