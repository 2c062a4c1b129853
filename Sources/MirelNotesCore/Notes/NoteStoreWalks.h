#pragma once

#include "DirectoryScanner.h"
#include "FileNode.h"
#include "FileTreeRescanner.h"
#include "TreeSections.h"
#include "VaultWalker.h"

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <optional>

class NoteStore;

// The note store's whole walks of the vault and of the file trees: the first
// ones at start-up, the user's Refresh, the rescans after the store's own
// operations and after a watcher lost events. A walk made on the thread pool
// carries a number, and one a later walk overtook is dropped when it lands.
// Owned by the store, which forwards its rescans here; each walk that lands
// is published into the store's tree, image index and sections.
class NoteStoreWalks {
public:
    explicit NoteStoreWalks(NoteStore& store);

    // Rescans, on the thread pool, the file trees a changed path falls under
    // (all of them for an empty list); the results reach the store later.
    void rescanFileTree(const QStringList& changedPaths);
    // Rescans the given trees on the thread pool.
    void rescanTrees(const QList<FileTreeConfig>& trees);
    // Stops the walks, rescans and change reads under way for good: the
    // store is going, and the quit waits for whatever still lists.
    void stop();

    // Rescans the vault's tree and image index and rebuilds the tree sections:
    // those rooted at the vault or inside it are renewed from the same walk,
    // those outside it keep their nodes (their watchers renew them).
    // Satisfies any pending request.
    void rescan();
    // What the user's Refresh asks for: the open note read again if it
    // changed, then what rescan() does with the vault walked in the
    // background (a rescan() made meanwhile overtakes it), and every file tree
    // outside the vault rescanned in the background, dates and all.
    void refresh();
    // On the next turn of the event loop, the open note read again if it
    // changed and the vault walked in the background as refresh() walks it
    // (without the trees outside it); changes seen in the vault meanwhile wait
    // for the walk. Requests made until then (a burst of watcher batches that
    // lost events) make one walk, not one each; a rescan() or refresh() in
    // between satisfies them. Announced by treeChanged when it lands.
    void requestRescan();
    // Walks the cleaned root, the vault's, in the background; the walk
    // overtakes one under way.
    void walkVaultAgain(const QString& root);

    // The first walks, from start-up. The vault's section and those of the
    // trees inside it stay empty until the vault's walk lands, which then
    // finishes the start-up; a tree outside it until its own walk lands.
    void walkVaultFirst();
    void walkOutsideTreesFirst();

    // Whether the vault or a file tree still waits for its first walk. Those
    // walks run on the thread pool from start(); until one lands its section
    // (for the vault, also its tree and those of the trees inside it) has no
    // nodes and its starred notes are not taken for missing;
    // treeSectionsChanged announces each walk that lands. The vault's first
    // walk also writes the welcome note into an empty vault and, without
    // restored tabs, opens the newest note.
    bool isWalkingTrees() const;
    bool isInUnwalkedTree(const QUrl& url) const;
    // The cleaned roots whose first walk has not landed yet.
    const QSet<QString>& unwalkedTreeRoots() const;
    // A whole walk of the cleaned root is under way whose result will be taken in.
    bool isWalkingWhole(const QString& root) const;
    bool isVaultWalkWanted() const;

    // Publishes the vault's tree (its image index already in line with it).
    void publishVaultTree(QList<FileNode> nodes, qint64 nanoseconds);

private:
    void runPendingRescan();
    // Satisfies any pending request; the walk is handed to vaultWalked.
    void walkVaultInBackground();
    void vaultWalked(VaultWalker::Walk& walk);
    // Publishes a walk of the vault: index, tree, search results, sections; logs its time.
    void publishVaultWalk(std::optional<DirectoryScanner::FolderScan> vault, qint64 nanoseconds);
    QList<FreshTreeScan> sectionsOfTheVaultWalk();
    void applyFileTreeRescan(const FileTreeRescanner::Result& result);
    // Walks, on the thread pool, every file tree rooted at the cleaned path.
    void walkTreesAt(const QString& root);

    NoteStore& m_store;
    bool m_rescanPending = false;
    QTimer m_rescanTimer;
    // Background rescans of the file trees (rescanFileTree).
    FileTreeRescanner m_fileTreeRescanner{[this](const FileTreeRescanner::Result& result) {
        applyFileTreeRescan(result);
    }};
    // Background walks of the vault (refresh, lost events); the one whose tree is wanted, 0 for none.
    VaultWalker m_vaultWalker{[this](VaultWalker::Walk& walk) { vaultWalked(walk); }};
    quint64 m_wantedVaultWalk = 0;
    // The cleaned roots of the trees whose first walk has not landed yet: the
    // vault's and those of the trees inside it until the vault's first walk
    // lands, those outside it until their own do.
    QSet<QString> m_unwalkedTreeRoots;
    bool m_awaitsFirstVaultWalk = false;
};
