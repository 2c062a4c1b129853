/*
 * Compares the last handled list of file trees with the new one and has the git back end delete or
 * ensure repositories to match. update only queues the work; apply does it on the worker and
 * leaves its accepted list as the base for the next comparison.
 */
#include "WorkspaceRepoUpdater.h"

#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/History/HistoryLayout.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QSet>

WorkspaceRepoUpdater::WorkspaceRepoUpdater(std::weak_ptr<GitNoteHistoryBackend> backend,
                                           QList<FileTreeConfig> previous)
    : m_backend(std::move(backend))
    , m_previous(std::move(previous))
{
}

void WorkspaceRepoUpdater::update(QList<FileTreeConfig> fileTrees)
{
    m_worker.post([this, fileTrees = std::move(fileTrees)] { apply(fileTrees); });
}

bool WorkspaceRepoUpdater::waitForUpdates(QDeadlineTimer deadline)
{
    return m_worker.waitUntilIdle(deadline);
}

QList<FileTreeConfig> WorkspaceRepoUpdater::withAcceptableSlugs(const QList<FileTreeConfig>& fileTrees)
{
    QList<FileTreeConfig> accepted;
    for (const FileTreeConfig& tree : fileTrees) {
        if (HistoryLayout::isAcceptableSlug(tree.slug)) {
            accepted.append(tree);
            continue;
        }
        AppLogger::log(QStringLiteral("history: refused the slug \"%1\" of the file tree %2")
                           .arg(tree.slug, tree.rootPath),
                       QStringLiteral("git"), LogEntry::Level::warning);
    }
    return accepted;
}

void WorkspaceRepoUpdater::apply(const QList<FileTreeConfig>& fileTrees)
{
    // The lock keeps the back end alive until this update has finished.
    const std::shared_ptr<GitNoteHistoryBackend> backend = m_backend.lock();
    if (!backend)
        return;
    const QList<FileTreeConfig> accepted = withAcceptableSlugs(fileTrees);
    QSet<QString> slugs;
    for (const FileTreeConfig& tree : accepted)
        slugs.insert(tree.slug);
    for (const FileTreeConfig& tree : std::as_const(m_previous)) {
        // With slugs a and b before and b and c now, a is deleted, then b and c are ensured. A
        // tree whose new slug is refused also loses its old repository.
        if (!slugs.contains(tree.slug))
            backend->deleteWorkspaceRepo(tree.slug);
    }
    backend->ensureWorkspaceRepos(accepted);
    // Keeps the accepted list, so a slug refused here is not handed to a later deletion.
    m_previous = accepted;
}
