#pragma once

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class NoteHistoryStore;
class UserDefaults;

// One record the navigator of former versions kept about a note it had shown.
// Only the URL is used; the other two fields are read to decode the record.
struct LegacyPreviewRecord {
    QUrl url;
    double previewedAt = 0; // seconds since 2001-01-01 00:00:00 UTC
    QString contentHash;

    friend bool operator==(const LegacyPreviewRecord&, const LegacyPreviewRecord&) = default;
};

// The one-time import of the former navigator's note copies: for each record
// under "navigatorPreviewRecords", the copy "<h>.current" in the "Snapshots"
// folder (h: the content hash of the URL's path) goes into the note history,
// past its minimum interval, and then "<h>.current" and "<h>.previous" are
// deleted. The key goes once every record has been handed to the history, so
// a quit in between leaves the rest, files and key, for the next start; while
// the history is off or has no available back end, everything stays as it is.
//
// Lives on the GUI thread; the import runs on a worker of its own with copies
// of what it needs. Destroying the importer stops the import after the record
// in hand and waits for the worker, so the history store must outlive it.
class LegacySnapshotImport {
public:
    static inline const QString recordsKey = QStringLiteral("navigatorPreviewRecords");

    // What one import works with. The history store and `defaults` must
    // outlive the importer.
    struct Environment {
        // Where the records are read, and removed from when done.
        UserDefaults& defaults;
        // The key is removed from these as well.
        std::shared_ptr<UserDefaults> standardDefaults;
        QString snapshotsFolder;
        QList<FileTreeConfig> fileTrees;
        NoteHistoryStore& history;
    };

    LegacySnapshotImport();
    ~LegacySnapshotImport();
    LegacySnapshotImport(const LegacySnapshotImport&) = delete;
    LegacySnapshotImport& operator=(const LegacySnapshotImport&) = delete;

    // "Snapshots" in the application data folder.
    static QString snapshotsFolder(const QString& applicationDataFolder);

    // The stored value: data holding a JSON array of objects, each with a URL
    // text under "url", a number under "previewedAt" and a text under
    // "contentHash". None for anything else, or when any record is not one.
    static std::optional<QList<LegacyPreviewRecord>> decodeRecords(const QVariant& stored);

    // Whether the record names a local file by an absolute path; others are
    // skipped and their files left alone.
    static bool namesLocalFile(const QUrl& url);

    // h: the content hash of the URL's path, the stem of the record's files.
    static QString snapshotStem(const QUrl& url);

    // Reads the records and, when there are any to import and the history
    // takes records, starts the import and returns at once. Records that do not
    // decode are dropped with the key. GUI thread; once per importer.
    void start(const Environment& environment);

    // Blocks until the worker has ended (the key's removal is then queued on
    // the GUI thread). Tests only need it.
    void waitForFinished();

private:
    struct Job;

    static bool importAll(const Job& job, const std::atomic<bool>& stopping);

    std::atomic<bool> m_stopping = false;
    QObject m_guiContext; // receives the key's removal on the GUI thread
    std::thread m_worker;
};
