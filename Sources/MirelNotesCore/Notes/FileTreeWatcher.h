#pragma once

#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

class NoteStore;

// Keeps the sections of the file trees outside the vault in step with the
// disk, as the vault watcher keeps the vault (and the trees inside it): each
// batch of changes below such a tree's root, by any program, has the store
// list again, in the background, the folders holding the changed paths (the
// whole tree when events were lost).
//
// One recursive watch per folder: a root inside the vault or inside another
// watched root is covered already (unless a link leads there), and roots that
// name one folder (the same path twice, or a link to it) share a watch whose
// reports reach each of them under its own path. A root that cannot be read
// or watched is named by `unreadable`, so the user learns why its section
// stays empty; one that is missing is watched, and its section filled, once
// it is made.
class FileTreeWatcher : public QObject {
    Q_OBJECT

public:
    FileTreeWatcher(NoteStore* store, const QUrl& vault, std::chrono::milliseconds delay, QObject* parent = nullptr);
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
    struct Watch {
        QStringList roots; // the first is the path the watcher reports under
        std::unique_ptr<DirectoryWatcher> watcher;
    };

    void add(const QString& root);
    void report(const Watch& watch, const QStringList& paths, bool everything);

    QPointer<NoteStore> m_store;
    QString m_vault;
    std::chrono::milliseconds m_delay;
    std::vector<std::unique_ptr<Watch>> m_watches;
};
