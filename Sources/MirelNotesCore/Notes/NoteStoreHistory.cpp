// The note store's side of the note history: the git back end built from the
// settings at start-up and kept in line with them, and the writes and the
// snapshot that the application's quit asks for.

#include "NoteStore.h"

#include "ExternalChangeCheck.h"

#include "NoteFileCodec.h"
#include "NoteFileRoots.h"
#include "NoteSessionFiles.h"
#include "TabAddress.h"

#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

const QString gitCategory = QStringLiteral("git");
constexpr qint64 fallbackCacheLoads = 8;
constexpr double fallbackInterval = 60;

struct HistoryFolder {
    QString path;
    std::optional<QString> refused; // the chosen folder that could not be used
};

// The folder the user chose for the history when it can be one: an absolute
// path naming a folder, or nothing yet (the back end makes it). Anything else
// would put repositories somewhere the user never meant; it gives the default.
HistoryFolder historyFolder(const AppPreferences* prefs)
{
    const QString fallback = AppPaths::noteHistoryFolder(AppPaths::isDev());
    const std::optional<QString> chosen = prefs ? prefs->noteHistoryRepoPath() : std::nullopt;
    if (!chosen || chosen->isEmpty())
        return {fallback, std::nullopt};
    const QFileInfo info(*chosen);
    if (QDir::isAbsolutePath(*chosen) && !chosen->contains(QChar(u'\0')) && (!info.exists() || info.isDir()))
        return {QDir::cleanPath(*chosen), std::nullopt};
    AppLogger::log(QStringLiteral("history folder \"%1\" is not an absolute folder path; using %2").arg(*chosen, fallback),
                   gitCategory, LogEntry::Level::warning);
    return {fallback, *chosen};
}

// Anything below 2 loads one repository at a time.
int cacheLoadWidth(qint64 loads)
{
    return int(std::clamp<qint64>(loads, 1, std::numeric_limits<int>::max()));
}

} // namespace

void NoteStore::configureHistoryStore()
{
    const AppPreferences* prefs = m_prefs;
    const QList<FileTreeConfig> fileTrees = WorkspaceRepoUpdater::withAcceptableSlugs(currentFileTrees());
    QSet<QString> slugs;
    for (const FileTreeConfig& tree : fileTrees)
        slugs.insert(tree.slug);
    const HistoryFolder folder = historyFolder(prefs);
    // Checking git and setting up the repositories runs git processes: they
    // go to the back end's own thread, and what needs them waits there.
    const std::shared_ptr<GitNoteHistoryBackend> backend = GitNoteHistoryBackend::startInBackground(
        folder.path, slugs.isEmpty() ? std::nullopt : std::optional<QSet<QString>>(slugs), m_standardDefaults,
        [this](bool available) {
            if (!available) {
                QMetaObject::invokeMethod(
                    this, [this] { postStartUpNotice(QStringLiteral("Note history is off: git could not be run.")); },
                    Qt::QueuedConnection);
            }
        });
    m_gitBackend = backend;
    AppLogger::startup(QStringLiteral("history backend created (%1 known slugs)").arg(slugs.size()));
    if (folder.refused) {
        postStartUpNotice(QStringLiteral("The note history folder \"%1\" cannot be used; the history is kept in %2.")
                              .arg(*folder.refused, folder.path));
    }
    backend->setMaxConcurrentCacheLoads(
        cacheLoadWidth(prefs ? prefs->noteHistoryMaxConcurrentLoads() : fallbackCacheLoads));

    m_historyStore.setBackend(backend);
    m_historyStore.setEnabled(prefs ? prefs->noteHistoryEnabled() : true);
    m_historyStore.setMinimumInterval(prefs ? prefs->noteHistoryInterval() : fallbackInterval);
    // A note whose history was just seeded from another workspace shows as changed.
    m_historyStore.setOnSeeded([this](const QString& path) { m_navigatorTracking.markPreviewChanged(fileUrl(path)); });

    migrateSnapshotSystemIfNeeded(fileTrees);
    backend->migrateMonorepoIfNeeded();
    rebuildGroupPrefixCache();
    followHistorySettings(backend, fileTrees);
}

void NoteStore::followHistorySettings(const std::shared_ptr<GitNoteHistoryBackend>& backend,
                                      const QList<FileTreeConfig>& fileTrees)
{
    AppPreferences* prefs = m_prefs;
    if (!prefs)
        return;
    WorkspaceRepoUpdater& updater = m_repoUpdater.emplace(backend, fileTrees);
    // Straight to the updater's worker, from whatever thread changed the list,
    // so the changes keep their order.
    connect(prefs, &AppPreferences::fileTreesChanged, this,
            [&updater](const QList<FileTreeConfig>& trees) { updater.update(trees); }, Qt::DirectConnection);
    const std::weak_ptr<GitNoteHistoryBackend> weakBackend = backend;
    connect(prefs, &AppPreferences::noteHistoryMaxConcurrentLoadsChanged, this,
            [weakBackend](qint64 loads) {
                if (const std::shared_ptr<GitNoteHistoryBackend> current = weakBackend.lock())
                    current->setMaxConcurrentCacheLoads(cacheLoadWidth(loads));
            },
            Qt::DirectConnection);
    connect(prefs, &AppPreferences::workspacesChanged, this,
            [this] {
                rebuildGroupPrefixCache();
                ++m_treeVersion; // a list under way reads the old roots
                m_recentItems.forgetKeptList();
            },
            Qt::QueuedConnection);
}

std::optional<QString> NoteStore::selectedNotePath() const
{
    if (!m_selectedURL || TabAddress::isPluginTab(*m_selectedURL))
        return std::nullopt;
    return m_selectedURL->toLocalFile();
}

std::optional<QString> NoteStore::editedNotePath() const
{
    const std::shared_ptr<SharedDocument> document = m_editing.activeDocument();
    if (!document || !document->url().isLocalFile())
        return std::nullopt;
    return document->url().toLocalFile();
}

// The note keeps the other program's text; the user's is kept beside it,
// named without the folder's path, which the line already gives once.
QString NoteStore::conflictAtQuit(const QString& path)
{
    QString line = QStringLiteral("%1: not saved, another program changed it and the conflict is unresolved").arg(path);
    const std::optional<NoteEditingSession::ConflictCopy> copy = m_editing.keepConflictCopy();
    if (!copy)
        return line;
    const QString copyName = QFileInfo(copy->path).fileName();
    if (copy->error)
        return line + QStringLiteral("; your version could not be kept beside it in %1 either — %2").arg(copyName, *copy->error);
    return line + QStringLiteral("; your version is kept beside it in ") + copyName;
}

// The reason is the one the document carries until a save goes through: the
// notice may have been taken away already by the view that showed it.
QString NoteStore::failureAtQuit(const QString& path) const
{
    const std::shared_ptr<SharedDocument> document = m_editing.activeDocument();
    const std::optional<QString> reason = document ? document->saveFailure() : std::nullopt;
    if (!reason)
        return QStringLiteral("%1: %2").arg(path, fileErrorNotice().value_or(QStringLiteral("not saved")));
    const std::optional<QString> kept = m_editing.unsavedTextKeptIn();
    return QStringLiteral("%1: %2%3").arg(path, ExternalChangeCheck::saveFailedNotice(QFileInfo(path).fileName(), *reason),
                                          kept ? ExternalChangeCheck::keptInNote(*kept) : QString());
}

QStringList NoteStore::flushPendingWrites()
{
    QStringList failures;
    // The open document's file: a page may be selected while the store still
    // saves the note whose tab is behind it.
    const std::optional<QString> path = editedNotePath();
    switch (flushSave()) {
    case FlushResult::clean:
        break;
    case FlushResult::failed:
        failures.append(failureAtQuit(path.value_or(QString())));
        break;
    case FlushResult::conflictPending:
        failures.append(conflictAtQuit(path.value_or(QString())));
        break;
    }
    flushNavigatorTracking();
    return failures;
}

void NoteStore::flushRevisionSnapshot()
{
    const std::optional<QString> path = selectedNotePath();
    if (!path || !isRevisionHistoryEnabled())
        return;
    flushSave();
    // Read as the open note reads its file: a link swapped in that leads out
    // of the vault and the file trees puts nothing of the outside file into
    // the history.
    const QStringList roots =
        NoteFileRoots::of(m_vaultURL.toLocalFile(), m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>());
    const NoteFileReadResult onDisk = NoteSessionFiles::readNote(roots, *path);
    const QString text = onDisk.note ? NoteFileCodec::fileText(onDisk.note->text, onDisk.note->format)
                                     : NoteFileCodec::fileText(editingContent(), m_editing.diskFormat());
    m_revisionStore.captureSnapshot(*path, text, m_vaultURL.toLocalFile(), QStringLiteral("quit"));
}

// The saves first: one in flight hands its text to the history and the
// snapshots only after its file is written, so a wait that began before that
// would find their queues idle and return ahead of the commit.
bool NoteStore::waitForBackgroundWork(QDeadlineTimer deadline)
{
    m_editing.finishSavesInFlight();
    const bool updated = !m_repoUpdater || m_repoUpdater->waitForUpdates(deadline);
    const bool recorded = m_historyStore.waitForQueuedRecords(deadline);
    const bool captured = m_revisionStore.waitForQueuedCaptures(deadline);
    return updated && recorded && captured;
}
