#pragma once

#include "MirelNotesCore/History/NoteHistoryBackend.h"
#include "MirelNotesCore/Platform/SerialExecutor.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMap>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class UserDefaults;

// The front of the note history: decides which saved texts become versions and
// hands them to the back end, names notes by file key and reads their versions.
// Lives on the GUI thread; record(), the reads and the settings may be called
// from any thread.
//
// A record is skipped, in this order, when the store is disabled, has no back
// end or an unavailable one, when the text equals the last one recorded for
// the note, or (unless bypassing) in manual mode or before the note's interval
// is over. The first record of a note may be preceded by a seed: the newest text
// of the same relative path in another workspace of the same root folder.
class NoteHistoryStore : public QObject {
    Q_OBJECT

public:
    // Seconds on a monotonic clock; injected so that tests never sleep.
    using Clock = std::function<double()>;
    static double steadySeconds();

    // Key of the persisted hashes in the standard defaults.
    static inline const QString lastHashesKey = QStringLiteral("noteHistoryLastHashes");

    explicit NoteHistoryStore(std::shared_ptr<UserDefaults> standardDefaults, Clock clock = steadySeconds,
                              QObject* parent = nullptr);
    // Runs the records already queued, so none outlives the store, and stores
    // their hashes.
    ~NoteHistoryStore() override;

    std::shared_ptr<NoteHistoryBackend> backend() const;
    void setBackend(std::shared_ptr<NoteHistoryBackend> backend);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    // Shortest time between two automatic records of one note, in seconds: 0
    // records every save, any negative value records only bypassing calls.
    double minimumInterval() const;
    void setMinimumInterval(double seconds);
    // Called on the GUI thread with the note's path after a seed was recorded.
    void setOnSeeded(std::function<void(const QString& path)> callback);

    // Returns at once; the decision and the back end's record run on the write
    // queue, in call order. `bypassInterval` skips the interval tests but not
    // the duplicate test. False when the text was dropped at once (disabled, or
    // no available back end); true when it was queued.
    bool record(const QString& path, const QList<FileTreeConfig>& fileTrees, const QString& content,
                bool bypassInterval);
    // Blocks until every record queued so far has run, or the deadline passes;
    // true when they all ran.
    bool waitForQueuedRecords(QDeadlineTimer deadline = QDeadlineTimer::Forever);

    QList<NoteRevision> revisions(const QString& path, const QList<FileTreeConfig>& fileTrees) const;
    std::optional<QString> content(const QString& path, const QList<FileTreeConfig>& fileTrees,
                                   const NoteRevision& revision) const;
    std::optional<QString> lastRecordedHash(const QString& path, const QList<FileTreeConfig>& fileTrees) const;
    // Asks the back end to stop its low-priority background read.
    void cancelLowPriorityOp() const;

    // "workspaces/<slug>/<relative path>" for a note under a tree's root (the
    // longest root wins, the earlier tree on a tie), else "orphans/<hash of the
    // path>" plus "." and the extension when there is one. The path is made
    // absolute and cleaned of "." and ".." first; symbolic links stay.
    static QString fileKey(const QString& path, const QList<FileTreeConfig>& fileTrees);

    struct KeyComponents {
        QString slug;
        QString relPath;
        friend bool operator==(const KeyComponents&, const KeyComponents&) = default;
    };
    // The slug and relative path of a "workspaces/" key when both are non-empty.
    static std::optional<KeyComponents> workspaceKeyComponents(const QString& fileKey);

    // The stored hash map: a JSON object of file key to hash; anything else,
    // or any non-text value in it, gives an empty map.
    static QMap<QString, QString> decodeLastHashes(const QVariant& stored);

signals:
    void backendChanged();

private:
    struct RecordJob {
        QString path;
        QList<FileTreeConfig> fileTrees;
        QString content;
        QString key;
        QString hash;
        bool bypassInterval = false;
        std::shared_ptr<NoteHistoryBackend> backend;
    };

    void decideAndRecord(const RecordJob& job);
    bool intervalAllows(const QString& key) const;
    void seed(const RecordJob& job);
    QMap<QString, QString> storeRecorded(const QString& key, const QString& hash);
    void persistLastHashes(const QMap<QString, QString>& hashes);
    // The back end when there is one and it is available.
    std::shared_ptr<NoteHistoryBackend> availableBackend() const;

    const std::shared_ptr<UserDefaults> standardDefaults;
    const Clock clock;
    std::atomic<std::shared_ptr<NoteHistoryBackend>> currentBackend;
    std::atomic<bool> enabled = true;
    std::atomic<double> interval = 60;
    std::function<void(const QString&)> onSeeded; // GUI thread only

    mutable std::mutex hashMutex; // never held while the back end runs
    QMap<QString, QString> lastHash;
    QHash<QString, double> nextAllowed; // clock seconds; memory only

    // Last, so that it is destroyed first: its destructor runs the queued
    // records while everything they use still exists.
    SerialExecutor writeQueue{QStringLiteral("dev.kmarlo.noteHistory.write")};
};
