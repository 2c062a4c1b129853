#pragma once

// What the benchmarks of the note store's start-up and rescans share: file
// tree records, vaults of many small notes and the wait for the history cache.
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QUuid>

namespace BenchNoteStore {

inline FileTreeConfig tree(const QString& root, const QString& slug)
{
    FileTreeConfig config;
    config.id = QUuid::createUuid();
    config.rootPath = root;
    config.slug = slug;
    return config;
}

// `count` short notes, forty to a "Topic" folder; areaOf(topic) picks the
// "Area" folder each topic folder lies in.
template <typename AreaOf>
void fillVault(const QString& root, int count, AreaOf areaOf)
{
    for (int i = 0; i < count; ++i) {
        const int topic = i / 40;
        const QString path = root + QStringLiteral("/Area %1/Topic %2").arg(areaOf(topic)).arg(topic);
        if (i % 40 == 0)
            QDir().mkpath(path);
        QFile file(path + QStringLiteral("/Note %1.md").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write("# Note\n\nText.\n");
    }
}

// Runs the event loop until the first walks of the vault and the file trees,
// which the start leaves to the thread pool, have landed: only then does the
// store know the vault's notes.
inline void waitForFirstWalks(NoteStore& store)
{
    while (store.isWalkingTrees())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Blocks until the history back end's start-up load of its revision cache is
// over: every history read waits for it. So that no load runs into the next
// start, or to time the load itself.
inline void waitForHistoryCache(NoteStore& store, const QString& notePath, const QList<FileTreeConfig>& trees)
{
    benchmark::DoNotOptimize(store.historyStore().revisions(notePath, trees));
}

} // namespace BenchNoteStore
