#pragma once

#include "NavigatorTrackingStorage.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

class UserDefaults;

// The note store's published sets that the navigator's tracking changes.
struct TrackedSets {
    QSet<QUrl>& previewed;   // tracked files
    QSet<QUrl>& changed;     // tracked files whose content changed since last seen
    QSet<QUrl>& autoTracked; // tracked automatically and not shown since
    QHash<QUrl, int>& diffCounts;
};

enum class TrackedSet { previewed, changed, autoTracked, diffCounts };

// The navigator's memory of which notes the user keeps an eye on: the tracked
// files (at most 5000 after a track), the hash of the text last shown for each,
// the automatically tracked files not yet shown, and the files found changed.
// It changes the store's sets in place, tells the store which set it assigned
// (so the store announces it), and keeps the storage up to date. Restores the
// stored state when constructed. GUI thread.
class NavigatorTracking {
public:
    static constexpr qsizetype maxTracked = 5000;
    using Announce = std::function<void(TrackedSet)>;

    NavigatorTracking(TrackedSets sets, UserDefaults& defaults, Announce announce,
                      QString folder = NavigatorTrackingStorage::defaultFolder(),
                      std::chrono::milliseconds writeDelay = NavigatorTrackingStorage::defaultWriteDelay);

    const QHash<QUrl, QString>& previewedHashes() const;
    NavigatorTrackingStorage& storage();

    // Tracks the file unless it is tracked already.
    void notePreviewedURL(const QUrl& url);
    // Remembers the hash of the text shown, clears the file's new and changed
    // marks and tracks it.
    void recordPreviewedContent(const QUrl& url, const QString& content);
    // Forgets the file everywhere; both files are written even when nothing changed.
    void untrackURL(const QUrl& url);
    // Tracks the files not tracked yet and marks them changed (not new), untrimmed.
    void batchAutoTrackURLs(const QList<QUrl>& urls);
    // Tracks a new file and marks it new and changed, untrimmed.
    void autoTrackNewURL(const QUrl& url);
    void markPreviewChanged(const QUrl& url);

    // The set without the files whose paths sort first, down to `maxTracked`.
    static QSet<QUrl> trimmed(const QSet<QUrl>& urls);

private:
    void insertTracked(const QUrl& url);
    void removeAutoTracked(const QUrl& url);

    TrackedSets m_sets;
    const Announce m_announce;
    QHash<QUrl, QString> m_hashes;
    NavigatorTrackingStorage m_storage;
};
