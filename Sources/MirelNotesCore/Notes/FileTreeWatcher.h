#pragma once

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <vector>

class FolderWatchHub;
class NoteStore;

// Keeps the sections of the file trees outside the vault in step with the
// disk, as the vault watcher keeps the vault (and the trees inside it): each
// batch of changes below such a tree's root, by any program, has the store
// list again, in the background, the folders holding the changed paths (the
// whole tree when events were lost).
//
// Each root is followed through the application's one watch of its folder
// (which the Markdown index shares), and the batches it brings are gathered
// for the delay from the first. A root inside the vault or inside another
// followed root is covered already (unless a link leads there), and roots
// that name one folder (the same path twice, or a link to it) share a watch
// whose reports reach each of them under its own path. A root that cannot be read
// or watched is named by `unreadable`, so the user learns why its section
// stays empty; one that is missing is watched, and its section filled, once
// it is made.
class FileTreeWatcher : public QObject {
    Q_OBJECT

public:
    FileTreeWatcher(NoteStore* store, const QUrl& vault, FolderWatchHub& watches, std::chrono::milliseconds delay,
                    QObject* parent = nullptr);
    ~FileTreeWatcher() override;

    // Stops the earlier watches and watches the roots of these trees.
    void watch(const QList<FileTreeConfig>& trees);
    // The folders under watch, each under the first path that named it; not
    // the missing roots looked for.
    QStringList watchedRoots() const;
    // The folders below the roots are still being walked and watched, off
    // the GUI thread: a change in one of them is seen once it is watched.
    bool isWalking() const;

    // The roots to watch for these trees: cleaned, each once, none inside the
    // vault or inside another of them (path prefix with a separator) unless a
    // link on the way leads there, which the vault's or that root's watch
    // does not enter.
    static QStringList rootsToWatch(const QList<FileTreeConfig>& trees, const QString& vault);

Q_SIGNALS:
    // The roots of trees that cannot be read, each once, after every watch().
    void unreadable(const QStringList& roots);

private:
    struct Follow {
        QString root;
        int id = 0;
    };

    void unfollowAll(const std::vector<Follow>& follows);
    void batchArrived(const QStringList& paths, bool everything, const QString& root);
    void refresh();

    QPointer<NoteStore> m_store;
    QString m_vault;
    FolderWatchHub& m_watches;
    std::vector<Follow> m_follows;
    QTimer m_gathering;
    QStringList m_pendingPaths;
    QStringList m_pendingWholeRoots; // roots whose batch lost events
};
