#pragma once

#include "DiffLine.h"
#include "FileManifest.h"
#include "LineDiff.h"
#include "RevisionStoreError.h"
#include "Snapshot.h"
#include "MirelNotesCore/Platform/SerialExecutor.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// Timed copies (snapshots) of each note's text, apart from the git history.
// Every captured note gets an identifier that survives renames; the folder holds
// "pathMap.json" (relative path -> identifier) and, per identifier,
// "manifest.json" and "snapshots/<Unix seconds>.md".
//
// One store per process, shared by reference with every window that needs it:
// all its work runs on one serial queue, captures in the background and every
// other operation synchronously, so the path map and the manifests are never
// used from two threads at once. Identifiers and file names read from disk are
// used only when they stay plain names inside the folder.
class RevisionStore {
public:
    // The line diff's step ceiling and the diff itself (see LineDiff).
    static constexpr int myersMaxEditSteps = LineDiff::maxEditSteps;
    static QList<DiffLine> myersDiff(const QString& oldText, const QString& newText)
    {
        return LineDiff::compute(oldText, newText);
    }

    // Gives the current time; injected so that tests control the clock.
    using Clock = std::function<QDateTime()>;

    // "<data folder>/MirelNotes[-Dev]/revisions"; `isDev` is the application's
    // developer mode.
    static QString defaultFolder(bool isDev);

    // Creates `folder` when missing and reads its path map. An unreadable map
    // is set aside ("pathMap.json.unreadable-<time>") and rebuilt from the
    // manifests' `currentPath`, so no note loses its earlier snapshots.
    explicit RevisionStore(const QString& folder, Clock clock = &QDateTime::currentDateTimeUtc);
    // Runs the captures already queued, so none is lost at quit.
    ~RevisionStore();
    RevisionStore(const RevisionStore&) = delete;
    RevisionStore& operator=(const RevisionStore&) = delete;

    // Returns at once; the capture runs on the queue. Skipped when the text
    // equals the newest snapshot's. An unreadable manifest is set aside
    // ("manifest.json.unreadable-<time>") and the note's list starts afresh.
    void captureSnapshot(const QString& notePath, const QString& content, const QString& workspaceRoot,
                         const QString& trigger);
    // Blocks until every capture queued so far has run, or the deadline passes;
    // true when they all ran.
    bool waitForQueuedCaptures(QDeadlineTimer deadline = QDeadlineTimer::Forever) const;
    // Moves the note's history to its new path and rewrites `currentPath`.
    void fileRenamed(const QString& oldPath, const QString& newPath, const QString& workspaceRoot);
    // The note's snapshots in manifest order; empty when there are none.
    QList<Snapshot> snapshots(const QString& notePath, const QString& workspaceRoot) const;
    // The snapshot's text; nothing when it cannot be read as UTF-8 or its size
    // differs from the manifest's `byteSize` (damaged: logged, never served).
    std::optional<QString> content(const Snapshot& snapshot, const QString& notePath,
                                   const QString& workspaceRoot) const;
    // Writes the snapshot's text over the note, atomically; nothing is captured.
    std::optional<RevisionStoreError> restore(const Snapshot& snapshot, const QString& notePath,
                                              const QString& workspaceRoot);
    // A missing text counts as empty.
    QList<DiffLine> diff(const Snapshot& from, const Snapshot& to, const QString& notePath,
                         const QString& workspaceRoot) const;
    // Against the entry before `snapshot` in `allSnapshots`; the first entry's
    // lines are all added; a snapshot not in the list gives an empty list.
    QList<DiffLine> diffFromPrevious(const Snapshot& snapshot, const QList<Snapshot>& allSnapshots,
                                     const QString& notePath, const QString& workspaceRoot) const;
    // Bytes of the files below the folder, hidden ones and links not counted.
    qint64 diskUsage() const;
    // Deletes every snapshot and leaves an empty path map.
    std::optional<RevisionStoreError> clearAll();
    // Thins every mapped note's manifest by age and deletes the dropped files.
    void pruneAll();

    // The note's key: its path below the root (no leading "/") when it lies
    // inside the root folder, else its full path. Both paths are cleaned of "."
    // and ".." first; symbolic links stay.
    static QString relativePath(const QString& notePath, const QString& workspaceRoot);

private:
    std::optional<QString> resolveUUID(const QString& key, bool createIfNeeded);
    std::optional<QString> lookUpUUID(const QString& key) const;
    // Logs a failure and reports it; the in-memory state stays as it is.
    bool saveManifest(const FileManifest& manifest) const;
    void captureOnQueue(const QString& key, const QString& content, const QString& trigger);
    std::optional<FileManifest> manifestForCapture(const QString& id, const QString& key) const;
    QString freeFilename(const QString& folder, const FileManifest& manifest, qint64 unixSeconds) const;
    std::optional<FileManifest> readManifest(const QString& id) const;
    std::optional<QString> readSnapshot(const QString& id, const Snapshot& snapshot) const;
    void loadPathMap();
    // The map of every readable manifest's `currentPath` to its identifier.
    QMap<QString, QString> pathMapFromManifests() const;
    std::optional<QString> textOnQueue(const Snapshot& snapshot, const QString& key) const;
    void prune(const QString& id, const QDateTime& now) const;
    void writePathMap() const;
    // Paths inside the folder, only for well-formed identifiers and plain names.
    std::optional<QString> noteFolder(const QString& id) const;
    std::optional<QString> manifestPath(const QString& id) const;
    std::optional<QString> snapshotPath(const QString& id, const QString& filename) const;
    // Runs `work` on the queue and waits for its result.
    template <typename Work>
    auto onQueue(Work work) const;

    const QString baseFolder;
    const Clock clock;
    QMap<QString, QString> pathMap; // used on the queue only
    // Last, so that it is destroyed first: its destructor runs the queued
    // captures while everything they use still exists.
    mutable SerialExecutor queue{QStringLiteral("dev.kmarlo.revisionStore")};
};
