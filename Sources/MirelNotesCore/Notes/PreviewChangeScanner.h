#pragma once

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class NoteHistoryStore;
class QTimer;

// The navigator's change scan: hashes the bytes of tracked files (all of them,
// or those under the paths its folder watcher reported) on the thread pool and
// finds those that differ from their baseline: the hash of the text last shown,
// else the hash the note history last recorded. A file without a baseline, or
// that cannot be read, is not changed.
//
// For each file found changed it also records the file's text in the note
// history once no scan has reported it for the external debounce (10 s without
// preferences), so that changes other programs make end up in the history
// after activity settles. GUI thread.
class PreviewChangeScanner : public QObject {
public:
    // Receives the changed set of a finished scan and the scope it covered
    // (empty: every tracked file).
    using Publish = std::function<void(const QSet<QUrl>& changed, const QStringList& scope)>;

    // `history` and `prefs` belong to the store that owns the scanner.
    PreviewChangeScanner(NoteHistoryStore& history, const QPointer<AppPreferences>& prefs, Publish publish);

    void scan(const QStringList& changedPaths, const QSet<QUrl>& tracked, const QHash<QUrl, QString>& previewedHashes,
              std::function<void()> completion);

    // The changed marks after a scan: outside a scoped scan's paths the old
    // marks stay; inside (or after a full scan) only the files found changed.
    static QSet<QUrl> publishedSet(const QSet<QUrl>& current, const QSet<QUrl>& changed, const QStringList& scope);
    // The files whose path starts with one of the paths (plain text prefix).
    static QSet<QUrl> inScope(const QSet<QUrl>& files, const QStringList& paths);
    // The wait before a settled file is recorded, for a setting in seconds.
    static std::chrono::milliseconds recordDelay(double seconds);
    // SHA-256 of the bytes, 64 lower-case hex digits.
    static QString bytesHash(const QByteArray& bytes);

private:
    // Files with their baselines, taken on the GUI thread.
    using Baselines = QHash<QUrl, QString>;

    Baselines baselines(const QSet<QUrl>& files, const QHash<QUrl, QString>& previewedHashes) const;
    static QSet<QUrl> changedFiles(const Baselines& baselines);
    static void finish(const QPointer<PreviewChangeScanner>& scanner, const QSet<QUrl>& changed,
                       const QStringList& scope, const std::function<void()>& completion);
    void publishAndSchedule(const QSet<QUrl>& changed, const QStringList& scope);
    void scheduleRecord(const QUrl& file);
    void recordSettled(const QUrl& file);
    QList<FileTreeConfig> fileTrees() const;

    NoteHistoryStore& m_history;
    const QPointer<AppPreferences>& m_prefs;
    const Publish m_publish;
    std::optional<QSet<QUrl>> m_lastLoggedChangedURLs;
    QHash<QUrl, QTimer*> m_externalRecordDebounce;
};
