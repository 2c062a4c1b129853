#include "WorkspaceFilterModel.h"

#include <QFileInfo>

#include <algorithm>

namespace WorkspaceFilterModel {

namespace {

// The root folder's own name, also when the path ends in a slash.
QString autoTrackFolderName(QString rootPath)
{
    while (rootPath.size() > 1 && rootPath.endsWith(u'/'))
        rootPath.chop(1);
    return QFileInfo(rootPath).fileName();
}

} // namespace

QList<qint64> visibleWorkspaces(const QList<qint64>& order, const QList<qint64>& visible)
{
    QList<qint64> shown;
    for (const qint64 index : order) {
        if (visible.contains(index))
            shown.append(index);
    }
    return shown;
}

std::optional<int> cycledFilter(const QList<qint64>& visible, std::optional<int> current, bool forward)
{
    const qsizetype count = visible.size();
    const qsizetype found = current ? visible.indexOf(qint64(*current)) : -1;
    const qsizetype position = found < 0 ? 0 : found + 1;
    const qsizetype next = forward ? (position + 1) % (count + 1) : (position + count) % (count + 1);
    if (next == 0)
        return std::nullopt;
    return int(visible.at(next - 1));
}

std::optional<AutoTrack> autoTrack(const QList<RecentItem>& items, const QList<FileTreeConfig>& trees,
                                   const QSet<QUrl>& tracked, const QSet<QString>& begun)
{
    AutoTrack out;
    for (const FileTreeConfig& tree : trees) {
        if (tree.autoTrackNewFiles)
            out.roots.insert(tree.rootPath);
    }
    if (out.roots.isEmpty())
        return std::nullopt;
    for (const RecentItem& item : items) {
        if (tracked.contains(item.url) || !item.treeConfig || !out.roots.contains(item.treeConfig->rootPath))
            continue;
        (begun.contains(item.treeConfig->rootPath) ? out.fresh : out.existing).append(item.url);
    }
    return out;
}

QList<Chip> chips(std::optional<SpecialFilter> special)
{
    QList<Chip> all{
        {SpecialFilter::starred, QStringLiteral("Starred"), QStringLiteral("star.fill"), ChipTint::yellow},
        {SpecialFilter::changed, QStringLiteral("Changed"), QStringLiteral("plusminus"), ChipTint::red},
        {SpecialFilter::tracked, QStringLiteral("Tracked"), QStringLiteral("circle.fill"), ChipTint::accent},
    };
    for (Chip& chip : all)
        chip.active = special == chip.filter;
    return all;
}

std::optional<SpecialFilter> toggledSpecial(std::optional<SpecialFilter> current, SpecialFilter chip)
{
    if (current == chip)
        return std::nullopt;
    return chip;
}

bool allIsActive(std::optional<SpecialFilter> special, std::optional<int> group)
{
    return !special && !group;
}

Pill pill(qint64 index, const QString& name, const PillInputs& inputs)
{
    Pill result;
    result.index = index;
    result.name = name;
    result.colorIndex = index;
    result.selected = !inputs.special && inputs.group == index;
    if (index >= 0 && index < inputs.workspaces.size()) {
        const WorkspaceConfig& workspace = inputs.workspaces.at(index);
        result.colorIndex = workspace.colorIndex;
        result.active = workspace.isActive;
        result.hasTree = workspace.fileTreeID
                         && std::any_of(inputs.trees.begin(), inputs.trees.end(),
                                        [&workspace](const FileTreeConfig& tree) {
                                            return tree.id == *workspace.fileTreeID;
                                        });
    }
    result.marker = !result.hasTree ? PillMarker::noTree : result.active ? PillMarker::activeDot : PillMarker::inactive;
    return result;
}

std::optional<int> filteredGroup(const Pill& pill)
{
    if (pill.selected)
        return std::nullopt;
    return int(pill.index);
}

bool clickFilters(const Pill& pill, bool altHeld)
{
    return !altHeld && pill.hasTree;
}

QList<WorkspaceConfig> toggledActive(QList<WorkspaceConfig> workspaces, qint64 index)
{
    if (index >= 0 && index < workspaces.size())
        workspaces[index].isActive = !workspaces[index].isActive;
    return workspaces;
}

QList<AutoTrackItem> autoTrackItems(qint64 index, const QList<RecentItem>& items, const QList<FileTreeConfig>& trees)
{
    QList<AutoTrackItem> result;
    for (qsizetype t = 0; t < trees.size(); ++t) {
        const FileTreeConfig& tree = trees.at(t);
        const bool holdsNote = std::any_of(items.begin(), items.end(), [&](const RecentItem& item) {
            return item.groupIndex == index && item.treeConfig && item.treeConfig->id == tree.id;
        });
        if (!holdsNote)
            continue;
        const QString name = tree.label.value_or(autoTrackFolderName(tree.rootPath));
        const QString title = trees.size() < 2 ? QStringLiteral("Auto-track new files")
                                               : QStringLiteral("Auto-track: ") + name;
        result.append({t, title, tree.autoTrackNewFiles});
    }
    return result;
}

} // namespace WorkspaceFilterModel
