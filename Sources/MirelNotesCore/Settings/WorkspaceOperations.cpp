/*
 * Works out positions, orders, folders, names and home pages from lists of workspaces and file
 * trees. It keeps no state: the lists come in as arguments, and changed ones go back as new
 * values. Workspaces are addressed by position and linked to trees by id; rootPath follows that
 * link, and hasLostLink and vaultWorkspace build on it.
 */
#include "WorkspaceOperations.h"

#include <QDir>

#include <algorithm>
#include <numeric>
#include <vector>

namespace WorkspaceOperations {

bool isValidIndex(const QList<WorkspaceConfig>& workspaces, qint64 index)
{
    return index >= 0 && index < workspaces.size();
}

QList<qint64> visibleIndices(const QList<WorkspaceConfig>& workspaces)
{
    QList<qint64> indices;
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        if (workspaces.at(i).isVisible)
            indices.append(i);
    }
    return indices;
}

qint64 visibleCountLimit(qint64 requested, qsizetype workspaceCount)
{
    // The floor of 1 is applied last and wins even without workspaces. With four of them, 9
    // becomes 4 and -2 becomes 1.
    return std::max<qint64>(std::min<qint64>(requested, workspaceCount), 1);
}

// Each number in the order names the old position that moves there: {2, 0, 1} turns A, B, C into
// C, A, B.
std::optional<QList<WorkspaceConfig>> reordered(const QList<WorkspaceConfig>& workspaces,
                                                const QList<qint64>& order)
{
    const std::optional<QList<qint64>> sources = reorderSources(workspaces.size(), order);
    if (!sources)
        return std::nullopt;
    QList<WorkspaceConfig> result;
    result.reserve(sources->size());
    for (qint64 source : *sources)
        result.append(workspaces.at(source));
    return result;
}

// Positions out of range are skipped, but a repeated or missing one rejects the order. For three
// workspaces {2, 7, 0, 1} gives {2, 0, 1}, while {0, 0, 1} and {0, 2} give none.
std::optional<QList<qint64>> reorderSources(qsizetype workspaceCount, const QList<qint64>& order)
{
    std::vector<bool> taken(static_cast<size_t>(workspaceCount), false);
    QList<qint64> sources;
    for (qint64 index : order) {
        if (index < 0 || index >= workspaceCount)
            continue;
        if (taken[static_cast<size_t>(index)])
            return std::nullopt;
        taken[static_cast<size_t>(index)] = true;
        sources.append(index);
    }
    // Repeats were refused above, so an equal count proves that each position occurs exactly once.
    if (sources.size() != workspaceCount)
        return std::nullopt;
    return sources;
}

QList<qint64> firstOrder(const QList<WorkspaceConfig>& workspaces)
{
    QList<qint64> order(workspaces.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so equal colours keep their list order: colours 3, 0, 3 give {1, 0, 2}.
    std::stable_sort(order.begin(), order.end(), [&workspaces](qint64 a, qint64 b) {
        return workspaces.at(a).colorIndex < workspaces.at(b).colorIndex;
    });
    return order;
}

bool samePath(const QString& a, const QString& b)
{
    // Composed and decomposed accents count as equal; the plain comparison first spares equal
    // strings the normalising. Case and slashes still matter.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

std::optional<QString> rootPath(const QList<WorkspaceConfig>& workspaces, const QList<FileTreeConfig>& trees,
                                qint64 index)
{
    if (!isValidIndex(workspaces, index) || !workspaces.at(index).fileTreeID)
        return std::nullopt;
    const QUuid treeId = *workspaces.at(index).fileTreeID;
    const auto tree = std::find_if(trees.begin(), trees.end(),
                                   [&treeId](const FileTreeConfig& candidate) { return candidate.id == treeId; });
    if (tree == trees.end())
        return std::nullopt;
    return tree->rootPath;
}

// Lost means that a tree id is set but its tree is gone or has an empty root; a workspace that
// never had a link is not lost.
bool hasLostLink(const QList<WorkspaceConfig>& workspaces, const QList<FileTreeConfig>& trees, qint64 index)
{
    if (!isValidIndex(workspaces, index) || !workspaces.at(index).fileTreeID)
        return false;
    const std::optional<QString> root = rootPath(workspaces, trees, index);
    return !root || root->isEmpty();
}

// A workspace whose root is the vault wins wherever it stands in the list; failing that, the lost
// link with the lowest colour index is taken, and failing that, position 0. An empty list gives 0
// too, so the result is not proof of a valid index.
qint64 vaultWorkspace(const QList<WorkspaceConfig>& workspaces, const QList<FileTreeConfig>& trees,
                      const QString& vault)
{
    const QString folder = QDir::cleanPath(vault);
    std::optional<qint64> lostLink;
    const auto firstPlacedBefore = [&workspaces](qint64 index, qint64 other) {
        return workspaces.at(index).colorIndex < workspaces.at(other).colorIndex;
    };
    for (qint64 index = 0; index < workspaces.size(); ++index) {
        if (hasLostLink(workspaces, trees, index)) {
            // The comparison is strict, so among equal colours the earlier position stays.
            if (!lostLink || firstPlacedBefore(index, *lostLink))
                lostLink = index;
        } else if (const std::optional<QString> root = rootPath(workspaces, trees, index);
                   root && samePath(QDir::cleanPath(*root), folder)) {
            return index;
        }
    }
    return lostLink.value_or(0);
}

std::optional<QUuid> treeIdForRootPath(const QList<FileTreeConfig>& trees, const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    const auto tree = std::find_if(trees.begin(), trees.end(), [&path](const FileTreeConfig& candidate) {
        // Paths are compared as given, without cleanPath, so "/a/" does not match "/a".
        return samePath(candidate.rootPath, *path);
    });
    if (tree == trees.end())
        return std::nullopt;
    return tree->id;
}

// The list is taken by value, leaving the caller's own untouched. A new star goes to the end,
// which keeps the order of starring.
QStringList toggledStar(QStringList starred, const QString& path)
{
    const auto entry = std::find_if(starred.begin(), starred.end(),
                                    [&path](const QString& candidate) { return samePath(candidate, path); });
    if (entry != starred.end())
        starred.erase(entry);
    else
        starred.append(path);
    return starred;
}

QString workspaceName(const QList<WorkspaceConfig>& workspaces, qint64 index)
{
    if (isValidIndex(workspaces, index) && !workspaces.at(index).name.isEmpty())
        return workspaces.at(index).name;
    // Counted unsigned, so the largest position still has a successor.
    const QString number =
        index >= 0 ? QString::number(static_cast<quint64>(index) + 1) : QString::number(index + 1);
    return QStringLiteral("Workspace ") + number;
}

QString recentNotesPage()
{
    return QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes");
}

std::optional<QUrl> homePage(const QList<WorkspaceConfig>& workspaces, qint64 index)
{
    std::optional<QString> text;
    if (isValidIndex(workspaces, index))
        text = workspaces.at(index).homePage;
    // Only an unset page at position 0 gets the default, even if the list is empty. A page stored
    // as empty text is not replaced and ends as none below.
    if (!text && index == 0)
        text = recentNotesPage();
    if (!text)
        return std::nullopt;
    const bool internal =
        text->startsWith(QLatin1String("mirelplugin://")) || text->startsWith(QLatin1String("mirelview://"));
    // A path is tidied as the tabs of files are, so that a page written with a
    // doubled or final "/" is found among the restored tabs and not put in
    // front once more on every start; a leading "//" would otherwise be read
    // as a host.
    const QUrl url = internal ? QUrl(*text, QUrl::StrictMode) : QUrl::fromLocalFile(QDir::cleanPath(*text));
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QString> homePageText(const std::optional<QUrl>& url)
{
    if (!url)
        return std::nullopt;
    if (url->isLocalFile())
        return url->toLocalFile();
    // Fully encoded, because homePage parses internal addresses in strict mode; local files go
    // back as plain paths, the form it expects for them.
    return url->toString(QUrl::FullyEncoded);
}

} // namespace WorkspaceOperations
