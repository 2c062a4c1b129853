#pragma once

#include "MirelNotesCore/Platform/SerialExecutor.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QDeadlineTimer>
#include <QList>

#include <memory>

class GitNoteHistoryBackend;

// Keeps the git history's workspace repositories in line with the configured
// file trees: after each change of the list, the repositories of trees whose
// slug disappeared are deleted and those of new slugs are created. A tree is
// followed by its slug alone.
//
// Changes are handled one at a time, in the order they arrive, on a worker of
// their own that alone reads and replaces the previous list: two changes close
// together never overlap, so a quick remove-and-add ends with the repository
// there, and a repository that the final list names is never deleted.
class WorkspaceRepoUpdater {
public:
    // `previous` is the list the back end was created with.
    WorkspaceRepoUpdater(std::weak_ptr<GitNoteHistoryBackend> backend, QList<FileTreeConfig> previous);
    WorkspaceRepoUpdater(const WorkspaceRepoUpdater&) = delete;
    WorkspaceRepoUpdater& operator=(const WorkspaceRepoUpdater&) = delete;

    // Thread-safe; returns at once. Nothing happens once the back end is gone.
    void update(QList<FileTreeConfig> fileTrees);
    // Blocks until every update posted so far has run, or the deadline passes.
    bool waitForUpdates(QDeadlineTimer deadline = QDeadlineTimer::Forever);

    // The trees whose slug can name a repository folder; every other slug is
    // logged and left out, so settings can never point the history elsewhere.
    static QList<FileTreeConfig> withAcceptableSlugs(const QList<FileTreeConfig>& fileTrees);

private:
    void apply(const QList<FileTreeConfig>& fileTrees); // on the worker

    const std::weak_ptr<GitNoteHistoryBackend> m_backend;
    QList<FileTreeConfig> m_previous; // the worker's own once constructed
    // Last, so that it is destroyed first: it runs the updates already posted.
    SerialExecutor m_worker{QStringLiteral("app.mirelnotes.history.repoUpdate")};
};
