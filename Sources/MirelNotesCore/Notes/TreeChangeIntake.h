#pragma once

#include "FileNode.h"
#include "TreeChangeReader.h"
#include "TreeChanges.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class NoteStore;

// The note store's trees following what the watchers report: only the
// folders that hold a changed path are listed again (TreeChanges), off the
// GUI thread, and taken into the vault's tree or the file trees' sections.
// Owned by the store, which hands it the watchers' paths and tells it of
// every whole walk it takes in.
class TreeChangeIntake {
public:
    explicit TreeChangeIntake(NoteStore& store);

    // What a watcher reports: every tree that shows a changed path (a file or
    // folder made, changed, moved or gone), the vault's and those of the file
    // trees, lists again on the thread pool only the folders that hold the
    // changed paths (a folder made or moved in is walked whole) and takes
    // their entries in; a tree that cannot be brought in line so is walked
    // again whole. Over 100,000 files a change then costs a folder, not seconds.
    // Changes below a tree whose whole walk is under way are read once it has
    // landed; a read that a whole walk begun after it overtook is dropped.
    void rescanChanged(const QStringList& changedPaths);
    // Stops the reads under way for good: the store is going.
    void stop() { m_treeChangeReader.stop(); }
    // A whole walk of the cleaned root was taken in: the changes kept for it
    // are read once no other is under way.
    void tookWholeWalk(const QString& root);

private:
    // Reads the changed paths below the cleaned root, or keeps them for the
    // end of a whole walk of it under way.
    void readChanges(const QString& root, const QStringList& paths);
    bool isWalkingWhole(const QString& root) const;
    std::optional<TreeChangeReader::Source> treeSource(const QString& root) const;
    void treeChangesRead(const TreeChangeReader::Read& read);
    void applyVaultChanges(const TreeChangeReader::Read& read);
    void applySectionChanges(const TreeChangeReader::Read& read);
    // Keeps the image index in line with the vault's new tree.
    void followImageChanges(const TreeChanges::ImageChanges& images, const QList<FileNode>& tree);

    NoteStore& m_store;
    // By cleaned root: the changed paths kept until a whole walk under way
    // lands, and the whole walks taken in so far.
    QHash<QString, QStringList> m_changedWhileWalking;
    QHash<QString, quint64> m_wholeWalks;
    // The folders a watcher reported changed, read in the background.
    TreeChangeReader m_treeChangeReader{[this](const QString& root) { return treeSource(root); },
                                        [this](const TreeChangeReader::Read& read) { treeChangesRead(read); }};
};
