#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class NoteStore;

// The change scan behind the navigator's list. Bursts of reloads merge into
// one scan a moment after the last, with the paths of the last; a report whose
// paths all lie outside the chosen workspace's root scans nothing. The costly
// count of changed lines runs only when the scan finds a different set of
// changed notes from the one counted before.
class NavigatorListRefresher : public QObject {
    Q_OBJECT

public:
    // What the refresher asks of the note store.
    struct Scans {
        // Re-hashes the tracked notes under the paths (all when empty), then calls back on the GUI thread.
        std::function<void(const QStringList& changedPaths, std::function<void()> done)> scanPreviewChanges;
        std::function<QSet<QUrl>()> changedURLs;
        std::function<void()> scanDiffCounts;
    };

    NavigatorListRefresher(Scans scans, std::chrono::milliseconds delay, QObject* parent = nullptr);
    // The note store's own scans.
    static Scans scansOf(NoteStore& store);

    // True when a chosen root is given and no changed path starts with it.
    static bool skipsScan(const QStringList& changedPaths, const std::optional<QString>& chosenRoot);

    // Schedules the scan for `changedPaths` (all files when empty), replacing
    // a pending one; `chosenRoot` is the chosen workspace's root, if any.
    void refresh(const QStringList& changedPaths, const std::optional<QString>& chosenRoot);
    // The changed set at the last count of changed lines; none before the first.
    const std::optional<QSet<QUrl>>& lastDiffScanChangedURLs() const { return m_lastDiffScanChangedURLs; }

private:
    void runScan();
    void scanned();

    Scans m_scans;
    QTimer m_timer;
    QStringList m_pendingPaths;
    std::optional<QSet<QUrl>> m_lastDiffScanChangedURLs;
};
