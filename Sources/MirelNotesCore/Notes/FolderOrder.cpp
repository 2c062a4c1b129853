#include "FolderOrder.h"

#include "FileKind.h"

#include <QCollatorSortKey>
#include <QHash>

#include <algorithm>
#include <vector>

FolderOrder::FolderOrder(std::optional<FolderScanSettings> settings)
    : m_settings(std::move(settings))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

QList<FileNode> FolderOrder::arrange(const QString& folderPath, QList<FileNode> folders,
                                     QList<FileNode> files) const
{
    const FileSortMode mode = m_settings ? m_settings->fileSortMode : FileSortMode::dateDesc;
    sortByName(folders, mode == FileSortMode::nameDesc ? Direction::descending : Direction::ascending);
    switch (mode) {
    case FileSortMode::nameAsc:
        sortByName(files, Direction::ascending);
        break;
    case FileSortMode::nameDesc:
        sortByName(files, Direction::descending);
        break;
    case FileSortMode::dateDesc:
        files = filesByDate(std::move(files));
        break;
    case FileSortMode::manual:
        files = filesInManualOrder(folderPath, std::move(files));
        break;
    }
    return folders + files;
}

// Sort keys are made once per entry: comparing keys is far cheaper than asking
// the collator for every comparison of the sort. The names are case-folded
// first because the keys of the "C" locale's collator ignore its case setting.
void FolderOrder::sortByName(QList<FileNode>& nodes, Direction direction) const
{
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i)
        keys.emplace_back(m_collator.sortKey(nodes.at(i).name.toCaseFolded()), i);
    std::ranges::stable_sort(keys, [direction](const auto& left, const auto& right) {
        const int order = left.first.compare(right.first);
        return direction == Direction::ascending ? order < 0 : order > 0;
    });
    QList<FileNode> sorted;
    sorted.reserve(nodes.size());
    for (const auto& key : keys)
        sorted.append(std::move(nodes[key.second]));
    nodes = std::move(sorted);
}

// Notes of one date (to the millisecond) go by name: the order must not hang
// on the order they came in, which for a listing is the disk's and for a
// folder whose dates were taken in alone is the order shown before, or the
// same folder would show two orders.
void FolderOrder::sortNewestFirst(QList<FileNode>& nodes) const
{
    std::ranges::stable_sort(nodes, [this](const FileNode& left, const FileNode& right) {
        if (left.modifiedAt != right.modifiedAt)
            return left.modifiedAt > right.modifiedAt;
        return m_collator.compare(left.name.toCaseFolded(), right.name.toCaseFolded()) < 0;
    });
}

QList<FileNode> FolderOrder::filesByDate(QList<FileNode> files) const
{
    QList<FileNode> notes;
    QList<FileNode> images;
    for (FileNode& file : files)
        (FileKinds::kindOf(file.url.fileName()) == FileKind::note ? notes : images).append(std::move(file));
    sortNewestFirst(notes);
    sortByName(images, Direction::ascending);
    return notes + images;
}

QList<FileNode> FolderOrder::filesInManualOrder(const QString& folderPath, QList<FileNode> files) const
{
    const QStringList stored = m_settings ? m_settings->manualOrders.value(folderPath) : QStringList();
    if (stored.isEmpty()) {
        sortNewestFirst(files);
        return files;
    }
    QHash<QString, qsizetype> indexByName;
    indexByName.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        indexByName.insert(files.at(i).url.fileName(), i);
    std::vector<bool> isPlaced(files.size(), false);
    QList<FileNode> placed;
    for (const QString& name : stored) {
        const auto found = indexByName.constFind(name);
        if (found == indexByName.cend())
            continue; // a folder, a file that is gone, or a repeated name
        placed.append(std::move(files[*found]));
        isPlaced[*found] = true;
        indexByName.erase(found);
    }
    QList<FileNode> rest;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!isPlaced[i])
            rest.append(std::move(files[i]));
    }
    sortNewestFirst(rest);
    return placed + rest;
}
