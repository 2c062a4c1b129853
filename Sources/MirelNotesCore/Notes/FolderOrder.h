#pragma once

#include "FileNode.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCollator>
#include <QList>
#include <QString>

#include <optional>

// The display order of one folder's entries under the file sort mode and the
// manual orders. Folders come first in every mode, by name ascending (only
// `nameDesc` reverses them); files follow:
//   nameAsc, nameDesc   notes and images together by name
//   dateDesc            notes newest first, then images by name ascending
//   manual              the folder's stored list, then the rest newest first
// Every sort is stable, so ties keep the listing order. Names compare in the
// current locale, ignoring case. Without settings (the preferences are gone)
// every folder is ordered as under `dateDesc`.
//
// Holds its own collator: make one per scan and use it on one thread only.
class FolderOrder {
public:
    explicit FolderOrder(std::optional<FolderScanSettings> settings);

    // `folderPath` is the folder's cleaned path, the key of its manual order;
    // both lists are in listing order.
    QList<FileNode> arrange(const QString& folderPath, QList<FileNode> folders, QList<FileNode> files) const;

private:
    enum class Direction { ascending, descending };

    void sortByName(QList<FileNode>& nodes, Direction direction) const;
    void sortNewestFirst(QList<FileNode>& nodes) const;
    QList<FileNode> filesByDate(QList<FileNode> files) const;
    QList<FileNode> filesInManualOrder(const QString& folderPath, QList<FileNode> files) const;

    std::optional<FolderScanSettings> m_settings;
    QCollator m_collator;
};
