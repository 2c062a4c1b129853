#pragma once

#include "FileNode.h"
#include "FolderOrder.h"
#include "FolderWalker.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Turns a folder into a tree of file nodes: folders, Markdown notes (named
// without the extension) and images (full file names), every other file left
// out, each folder in display order (FolderOrder). Reads the file system and
// the settings it was given, writes nothing, and may run on any thread; the
// settings are copied on the GUI thread before a background scan starts.
class DirectoryScanner {
public:
    // No settings: the preferences are gone (date order, no manual order).
    // Once `stop` is set, scan(), scanWithImages() and relist() (the whole
    // walk relist() was handed a folder of) list nothing more: what they
    // return then is partial, for a caller that no longer wants it.
    explicit DirectoryScanner(std::optional<FolderScanSettings> settings, FolderWalker::StopFlag stop = {});

    // What one walk of a folder collects.
    struct FolderScan {
        QList<FileNode> nodes;
        // The images below the folder by lower-cased file name, the first met
        // (depth first, in listing order) winning.
        QHash<QString, QUrl> images;
    };

    // The folder's entries, folders fully scanned beneath them. A folder that
    // cannot be listed, at any depth, yields no entries; an entry without a date
    // gets the time of the scan. Dates are in UTC (fileDate).
    QList<FileNode> scan(const QUrl& folder) const;
    // The same walk also collects the images, so that the vault is walked once
    // for its tree and its image index (and, given a visitor, whatever the
    // caller looks for among the hidden entries); none when the folder cannot
    // be opened.
    std::optional<FolderScan> scanWithImages(const QUrl& folder,
                                             FolderWalker::HiddenEntryVisitor hiddenEntries = {}) const;
    // Tells which folders of a listing keep the entries a caller has already.
    using Keep = std::function<bool(const FolderWalker::Entry& folder)>;
    // The entries of one folder a walk reached, as scan() gives them, except
    // that a folder `keep` accepts comes without its entries: a folder whose
    // content did not change is not walked again.
    QList<FileNode> relist(const FolderWalker::Folder& folder, const Keep& keep) const;
    // A folder's entries put in display order again, without reading the
    // disk: some of its files changed their dates. `folderPath` is cleaned.
    QList<FileNode> rearrange(const QString& folderPath, const QList<FileNode>& nodes) const;

    // Every node that is not a folder, depth first in tree order.
    static QList<FileNode> allFiles(const QList<FileNode>& nodes);
    // Some node at any depth is a file; stops at the first.
    static bool holdsAFile(const QList<FileNode>& nodes);
    // The newest of the files; only a strictly newer file replaces the best so
    // far, so of equally new files the first wins. None for no files.
    static std::optional<QUrl> newestFile(const QList<FileNode>& files);

private:
    QList<FileNode> scanFolder(const FolderWalker::Folder& folder, const QDateTime& scanTime,
                               QHash<QString, QUrl>* images, const Keep& keep = {}) const;

    FolderOrder m_order;
    FolderWalker::StopFlag m_stop;
};
