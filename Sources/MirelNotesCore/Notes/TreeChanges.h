#pragma once

#include "DirectoryScanner.h"
#include "FileNode.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What a batch of changes below a tree's root did to the tree, read from disk
// by listing again only the folders that hold a changed path: a change costs
// one folder's listing, not a walk of the tree (over 100,000 files a walk takes
// seconds). A file the tree shows that is still a file (written in place, or
// replaced under its name by a save through a hidden stage) costs less still:
// its entry takes its new date and its folder is not listed again, so a page
// saving one note of a folder of 20,000 every tenth of a second stays cheap.
// A folder that was made or moved in is walked whole, since nothing of it is
// known yet. The listings are made off the GUI thread against the
// nodes the tree had then; they are applied on the GUI thread to the nodes it
// has when they arrive, taking from those the content of every folder that
// did not change.
struct TreeChanges {
    // One folder listed again, or its known entries with new dates for the
    // files written again in it.
    struct Folder {
        QString path; // cleaned; the root's own path for the tree's top level
        // In display order. A folder named in `kept` comes without its entries:
        // they are taken from the nodes the changes are applied to.
        QList<FileNode> children;
        QSet<QUrl> kept;
        // The folder's own date (its node's, in its parent's entries); none for the root.
        std::optional<QDateTime> date;
    };

    QList<Folder> folders; // shallowest first

    // The folders to list again for the changed paths (files or folders, made,
    // changed or gone) and lists them; a folder where only known files were
    // written again, or hidden entries changed, is not listed. None when the whole tree must be walked
    // again: the root itself changed or cannot be opened, or a folder to list
    // is not among the current nodes (they are behind the disk).
    static std::optional<TreeChanges> read(const QString& rootPath, const QStringList& changedPaths,
                                           const QList<FileNode>& current, const DirectoryScanner& scanner);
    // The nodes with the changes applied; none when a listed folder is no
    // longer among them (the nodes changed another way meanwhile).
    std::optional<QList<FileNode>> applyTo(QList<FileNode> nodes, const QString& rootPath) const;
    // The images the changes removed from and added to the nodes.
    struct ImageChanges {
        QList<FileNode> removed;
        QList<FileNode> added;
    };
    static ImageChanges imageChanges(const QList<FileNode>& before, const QList<FileNode>& after,
                                     const TreeChanges& changes, const QString& rootPath);
};
