/*
 * Delays and merges requests for a change scan. refresh() stores the paths and restarts a
 * single-shot timer; its timeout starts the scan, and the scan's callback decides in scanned()
 * whether the changed lines need counting. The store is reached only through the functions in
 * Scans.
 */
#include "NavigatorListRefresher.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QPointer>

#include <algorithm>

NavigatorListRefresher::NavigatorListRefresher(Scans scans, std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent)
    , m_scans(std::move(scans))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delay);
    connect(&m_timer, &QTimer::timeout, this, &NavigatorListRefresher::runScan);
}

// The functions capture the store by reference, so it must outlive the refresher that holds them.
NavigatorListRefresher::Scans NavigatorListRefresher::scansOf(NoteStore& store)
{
    Scans scans;
    scans.scanPreviewChanges = [&store](const QStringList& paths, std::function<void()> done) {
        store.changeScans().scanPreviewChanges(paths, std::move(done));
    };
    scans.changedURLs = [&store] { return store.changedPreviewURLs(); };
    scans.scanDiffCounts = [&store] { store.changeScans().scanDiffCounts(); };
    return scans;
}

// A plain prefix test, as the roots are written in the preferences.
bool NavigatorListRefresher::skipsScan(const QStringList& changedPaths, const std::optional<QString>& chosenRoot)
{
    // No paths means all files, and without a chosen root nothing can lie outside it, so neither
    // case skips.
    if (changedPaths.isEmpty() || !chosenRoot)
        return false;
    return std::none_of(changedPaths.begin(), changedPaths.end(),
                        [&chosenRoot](const QString& path) { return path.startsWith(*chosenRoot); });
}

void NavigatorListRefresher::refresh(const QStringList& changedPaths, const std::optional<QString>& chosenRoot)
{
    // A skipped report returns before the timer and the paths are touched, so a scan already
    // pending still runs.
    if (skipsScan(changedPaths, chosenRoot)) {
        AppLogger::log(QStringLiteral("refreshItems: skipped scan — changed paths outside visible workspace"),
                       QStringLiteral("navigator"), LogEntry::Level::info);
        return;
    }
    m_pendingPaths = changedPaths;
    m_timer.start();
}

void NavigatorListRefresher::runScan()
{
    // The callback may come after the refresher is destroyed; the guarded pointer is then null and
    // the result is dropped.
    const QPointer<NavigatorListRefresher> self(this);
    m_scans.scanPreviewChanges(m_pendingPaths, [self] {
        if (self)
            self->scanned();
    });
}

void NavigatorListRefresher::scanned()
{
    QSet<QUrl> changed = m_scans.changedURLs();
    // Before the first count the optional is empty, which differs even from an empty set, so the
    // first scan leads to a count in any case.
    if (m_lastDiffScanChangedURLs == changed)
        return;
    m_lastDiffScanChangedURLs = std::move(changed);
    m_scans.scanDiffCounts();
}
