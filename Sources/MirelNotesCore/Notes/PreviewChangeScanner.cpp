/*
 * Finds tracked files whose bytes no longer match a known hash, reports them through a callback
 * and later writes their text to the note history. A scan narrows the files to its scope, takes
 * their baselines on the calling thread, hashes on the global pool, then returns to the GUI
 * thread, where finish publishes the result and starts one timer per changed file. A further
 * report of the same file replaces its timer, so recording waits until reports stop. The worker
 * shares no state with the scanner: it holds copied values and a guarded pointer.
 */
#include "PreviewChangeScanner.h"

#include "NoteFileCodec.h"
#include "RegularFileBytes.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

const QString navigatorCategory = QStringLiteral("navigator");

void logChangedCount(qsizetype count)
{
    if (count != 0)
        AppLogger::log(QStringLiteral("scanPreviewChanges: %1 changed files").arg(count),
                       navigatorCategory, LogEntry::Level::info);
}

} // namespace

// A timer's interval is a count of milliseconds in an int: a negative or
// non-numeric setting waits not at all, a huge one as long as a timer can.
std::chrono::milliseconds PreviewChangeScanner::recordDelay(double seconds)
{
    const double longest = std::numeric_limits<int>::max();
    const double milliseconds = seconds * 1000;
    // Negated because NaN compares false with everything; testing for <= 0 would let it through to
    // the integer conversion.
    if (!(milliseconds > 0))
        return std::chrono::milliseconds(0);
    // Clamped while still a double, as converting one beyond qint64's range is undefined. 2.5 s
    // gives 2500 ms, 3,000,000 s gives 2,147,483,647 ms.
    return std::chrono::milliseconds(qint64(std::min(milliseconds, longest)));
}

PreviewChangeScanner::PreviewChangeScanner(NoteHistoryStore& history, const QPointer<AppPreferences>& prefs,
                                           Publish publish)
    : m_history(history)
    , m_prefs(prefs)
    , m_publish(std::move(publish))
{
}

QString PreviewChangeScanner::bytesHash(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QSet<QUrl> PreviewChangeScanner::inScope(const QSet<QUrl>& files, const QStringList& paths)
{
    QSet<QUrl> selected;
    for (const QUrl& file : files) {
        const QString path = file.path();
        // An empty list of paths selects nothing here, so callers handle the empty scope, which
        // means every file, before they call.
        if (std::any_of(paths.cbegin(), paths.cend(), [&path](const QString& prefix) { return path.startsWith(prefix); }))
            selected.insert(file);
    }
    return selected;
}

QSet<QUrl> PreviewChangeScanner::publishedSet(const QSet<QUrl>& current, const QSet<QUrl>& changed,
                                              const QStringList& scope)
{
    if (scope.isEmpty())
        return changed;
    // With marks {/a/x, /b/y}, scope "/a/" and {/a/z} found changed, /a/x is dropped, /b/y stays
    // and /a/z is added.
    return (current - inScope(current, scope)) | changed;
}

QList<FileTreeConfig> PreviewChangeScanner::fileTrees() const
{
    return m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>();
}

// The history's hashes are read here, on the GUI thread, so that the worker
// needs nothing of the store's.
PreviewChangeScanner::Baselines PreviewChangeScanner::baselines(const QSet<QUrl>& files,
                                                                const QHash<QUrl, QString>& previewedHashes) const
{
    const QList<FileTreeConfig> trees = fileTrees();
    Baselines baselines;
    for (const QUrl& file : files) {
        // The hash of the text last shown wins over the recorded one. A file with neither gets no
        // entry and so is not hashed at all.
        if (const auto shown = previewedHashes.constFind(file); shown != previewedHashes.cend())
            baselines.insert(file, *shown);
        else if (std::optional<QString> recorded = m_history.lastRecordedHash(file.toLocalFile(), trees))
            baselines.insert(file, *recorded);
    }
    return baselines;
}

QSet<QUrl> PreviewChangeScanner::changedFiles(const Baselines& baselines)
{
    QSet<QUrl> changed;
    for (auto it = baselines.cbegin(); it != baselines.cend(); ++it) {
        const std::optional<QString> hash = RegularFileBytes::sha256(it.key().toLocalFile());
        if (hash && *hash != it.value())
            changed.insert(it.key());
    }
    return changed;
}

void PreviewChangeScanner::scan(const QStringList& changedPaths, const QSet<QUrl>& tracked,
                                const QHash<QUrl, QString>& previewedHashes, std::function<void()> completion)
{
    QSet<QUrl> files = tracked;
    if (changedPaths.isEmpty()) {
        AppLogger::log(QStringLiteral("scanPreviewChanges: full scan — %1 files").arg(tracked.size()),
                       navigatorCategory, LogEntry::Level::info);
    } else {
        files = inScope(tracked, changedPaths);
        AppLogger::log(QStringLiteral("scanPreviewChanges: scoped scan — %1/%2 files").arg(files.size()).arg(tracked.size()),
                       navigatorCategory, LogEntry::Level::info);
    }
    QPointer<PreviewChangeScanner> guard(this);
    // The captures are initialised here, before the task starts, so the history is read on the
    // calling thread and later changes to the tracked files cannot reach the worker.
    QThreadPool::globalInstance()->start(
        [guard, baselines = baselines(files, previewedHashes), scope = changedPaths, completion = std::move(completion)] {
            QSet<QUrl> changed = changedFiles(baselines);
            // Queued to the application object, so the guard is read on the GUI thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, changed = std::move(changed), scope, completion] { finish(guard, changed, scope, completion); },
                Qt::QueuedConnection);
        });
}

// The count is logged only when the changed set differs from the one last
// logged; a scanner that is gone still logs and completes, and changes nothing.
void PreviewChangeScanner::finish(const QPointer<PreviewChangeScanner>& scanner, const QSet<QUrl>& changed,
                                  const QStringList& scope, const std::function<void()>& completion)
{
    if (!scanner) {
        logChangedCount(changed.size());
    } else {
        // The optional is empty before the first scan lands and then differs from any set, even an
        // empty one; logChangedCount still keeps quiet about a count of zero.
        if (scanner->m_lastLoggedChangedURLs != changed)
            logChangedCount(changed.size());
        scanner->m_lastLoggedChangedURLs = changed;
        scanner->publishAndSchedule(changed, scope);
    }
    if (completion)
        completion();
}

void PreviewChangeScanner::publishAndSchedule(const QSet<QUrl>& changed, const QStringList& scope)
{
    m_publish(changed, scope);
    for (const QUrl& file : changed)
        scheduleRecord(file);
}

void PreviewChangeScanner::scheduleRecord(const QUrl& file)
{
    // Dropping the earlier timer restarts the wait: with a 10 s delay, a file reported at 0 s and
    // again at 6 s is recorded at 16 s. For a file without one, take() gives null, which delete
    // ignores.
    delete m_externalRecordDebounce.take(file);
    // As a child of the scanner the timer dies with it, so the captured `this` cannot outlive its
    // object.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(recordDelay(m_prefs ? m_prefs->noteHistoryExternalDebounce() : 10.0));
    connect(timer, &QTimer::timeout, this, [this, file] { recordSettled(file); });
    m_externalRecordDebounce.insert(file, timer);
    timer->start();
}

// A file that is no longer UTF-8 text records nothing and keeps its entry
// until the next report replaces it.
void PreviewChangeScanner::recordSettled(const QUrl& file)
{
    const QString path = file.toLocalFile();
    // Read anew when the timer fires, so the history gets the text as it is now, not as it was
    // when the scan hashed it.
    const NoteFileReadResult read = NoteFileCodec::read(path);
    if (!read.note)
        return;
    AppLogger::log(QStringLiteral("activity settled — recording ") + file.fileName(), QStringLiteral("git"),
                   LogEntry::Level::warning);
    m_history.record(path, fileTrees(), read.note->text, true);
    // This runs inside the timer's own timeout signal, so the timer must not be deleted on the
    // spot.
    if (QTimer* timer = m_externalRecordDebounce.take(file))
        timer->deleteLater();
}
