/*
 * Moves the note copies that the former navigator left on disk into the note history. start()
 * decodes the record list on the GUI thread and hands a Job to a worker thread, where importAll()
 * reads the copies, records them and then deletes their files. The worker does not touch the
 * defaults itself: after a complete run it queues the key's removal through m_guiContext, so the
 * key's presence marks that work remains. The two threads share the atomic stop flag and the
 * history store, which the Job holds by reference.
 */
#include "LegacySnapshotImport.h"

#include "RegularFileBytes.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/History/StrictUtf8.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/ContentHash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString category = QStringLiteral("navigator");
const QString currentSuffix = QStringLiteral(".current");
// This copy is only deleted, not read: the text imported comes from the ".current" file.
const QString previousSuffix = QStringLiteral(".previous");


// toObject() gives an empty object for a value that is none, so the lookups may run before the
// isObject() test.
std::optional<LegacyPreviewRecord> decodeRecord(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue url = object.value(QStringLiteral("url"));
    const QJsonValue previewedAt = object.value(QStringLiteral("previewedAt"));
    const QJsonValue contentHash = object.value(QStringLiteral("contentHash"));
    if (!value.isObject() || !url.isString() || !previewedAt.isDouble() || !contentHash.isString())
        return std::nullopt;
    const QUrl parsed(url.toString());
    // One bad URL text fails the whole list in decodeRecords(). A valid URL that is not a local
    // file passes here and is skipped later, by importAll().
    if (parsed.isEmpty() || !parsed.isValid())
        return std::nullopt;
    return LegacyPreviewRecord{parsed, previewedAt.toDouble(), contentHash.toString()};
}

// A history that drops records (switched off, no back end or an unavailable
// one) would lose the texts whose files the import then deletes.
bool historyTakesRecords(const NoteHistoryStore& history)
{
    if (!history.isEnabled())
        return false;
    const std::shared_ptr<NoteHistoryBackend> backend = history.backend();
    return backend && backend->isAvailable();
}

// Both callers reach this on the GUI thread: start() directly, the worker through a queued call.
// `standardDefaults` is dereferenced for it, so the environment's pointer must not be null.
void removeKey(UserDefaults& defaults, UserDefaults& standardDefaults)
{
    defaults.remove(LegacySnapshotImport::recordsKey);
    standardDefaults.remove(LegacySnapshotImport::recordsKey);
}

// Missing and unreadable are kept apart because importAll() treats them in opposite ways: a
// missing copy counts as dealt with and its ".previous" file goes, an unreadable one keeps both
// files.
enum class CopyState { missing, readable, unreadable };

struct Copy {
    CopyState state;
    QString text;
};

// The ".current" copy as UTF-8 text. One that is there but cannot be read
// (or is not UTF-8) is never deleted: nothing else holds its text.
Copy readCopy(const QString& path)
{
    // exists() follows links and is false for a dangling one; the isSymLink() test sends such a
    // link on to the read, so that it does not pass for missing and get deleted.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {CopyState::missing, {}};
    const std::optional<QByteArray> bytes = RegularFileBytes::read(path);
    std::optional<QString> text = bytes ? decodeStrictUtf8(*bytes) : std::nullopt;
    if (!text)
        return {CopyState::unreadable, {}};
    return {CopyState::readable, std::move(*text)};
}

} // namespace

// Owns copies of the records, folder and file trees, so the worker does not depend on the caller's
// Environment staying alive; only the history is borrowed.
struct LegacySnapshotImport::Job {
    QList<LegacyPreviewRecord> records;
    QString folder;
    QList<FileTreeConfig> fileTrees;
    NoteHistoryStore& history;
};

LegacySnapshotImport::LegacySnapshotImport() = default;

// The flag is set before the join, so the worker leaves its loop at the next record. A key removal
// still queued is dropped along with m_guiContext; the next start then finds the copies missing
// and finishes the job.
LegacySnapshotImport::~LegacySnapshotImport()
{
    m_stopping.store(true);
    waitForFinished();
}

QString LegacySnapshotImport::snapshotsFolder(const QString& applicationDataFolder)
{
    return applicationDataFolder + QStringLiteral("/Snapshots");
}

// The variant must hold a byte array; a string with the same JSON is refused. An empty array gives
// an empty list, not none, so the import still runs and the key is removed.
std::optional<QList<LegacyPreviewRecord>> LegacySnapshotImport::decodeRecords(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<LegacyPreviewRecord> records;
    for (const QJsonValue& entry : document.array()) {
        std::optional<LegacyPreviewRecord> record = decodeRecord(entry);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}

// A file URL with the host "server" fails the second test, one with the relative path "a.md" the
// third.
bool LegacySnapshotImport::namesLocalFile(const QUrl& url)
{
    return url.isLocalFile() && url.host().isEmpty() && url.path().startsWith(u'/');
}

// path() is percent-decoded, so "/my%20note.md" is hashed as "/my note.md". A changed form here
// would no longer match the names of the files on disk.
QString LegacySnapshotImport::snapshotStem(const QUrl& url)
{
    return ContentHash::sha256(url.path());
}

void LegacySnapshotImport::start(const Environment& environment)
{
    const QVariant stored = environment.defaults.object(recordsKey);
    if (!stored.isValid())
        return;
    std::optional<QList<LegacyPreviewRecord>> records = decodeRecords(stored);
    if (!records) {
        AppLogger::log(QStringLiteral("Legacy snapshot import: unreadable records dropped"),
                       category, LogEntry::Level::warning);
        removeKey(environment.defaults, *environment.standardDefaults);
        return;
    }
    // Asked only after decoding, so records that do not decode are dropped even while the history
    // is off.
    if (!historyTakesRecords(environment.history)) {
        AppLogger::log(QStringLiteral("Legacy snapshot import: note history is off; records kept for a later start"),
                       category, LogEntry::Level::info);
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined first.
    waitForFinished();
    Job job{std::move(*records), environment.snapshotsFolder, environment.fileTrees, environment.history};
    // The worker uses `this` for the stop flag and m_guiContext, which is why the destructor has
    // to join it. The shared pointer is captured by value and keeps the standard defaults alive
    // until the queued removal has run.
    m_worker = std::thread([this, job = std::move(job), &defaults = environment.defaults,
                            standardDefaults = environment.standardDefaults] {
        if (!importAll(job, m_stopping))
            return;
        QMetaObject::invokeMethod(
            &m_guiContext, [&defaults, standardDefaults] { removeKey(defaults, *standardDefaults); },
            Qt::QueuedConnection);
    });
}

void LegacySnapshotImport::waitForFinished()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Worker. Hands every readable copy to the history, waits until the history's
// queue has taken them, and only then deletes the files of the records handed
// over. True when every record was dealt with; false when the history stopped
// taking records or the importer is going away, which keeps the key.
bool LegacySnapshotImport::importAll(const Job& job, const std::atomic<bool>& stopping)
{
    QStringList handedOver; // file stems whose copies may go
    bool complete = true;
    for (const LegacyPreviewRecord& record : job.records) {
        // Asked again for each record, as the setting may change during the run. The loop is left
        // by a break, not a return, so the records already handed over still get their files
        // deleted below.
        if (stopping.load() || !historyTakesRecords(job.history)) {
            complete = false;
            break;
        }
        if (!namesLocalFile(record.url)) {
            AppLogger::log(QStringLiteral("Legacy snapshot import: skipped a record of ") + record.url.toString(),
                           category, LogEntry::Level::warning);
            continue;
        }
        const QString stem = job.folder + u'/' + snapshotStem(record.url);
        const Copy copy = readCopy(stem + currentSuffix);
        // `complete` stays true here, as for a skipped URL: the key may go although the file
        // stays, or the same record would come up again at every start.
        if (copy.state == CopyState::unreadable) {
            AppLogger::log(QStringLiteral("Legacy snapshot import: kept the unreadable copy ") + stem + currentSuffix,
                           category, LogEntry::Level::warning);
            continue;
        }
        // The history may have been switched off since the last record: the
        // copy is then all there is of its text.
        if (copy.state == CopyState::readable && !job.history.record(record.url.path(), job.fileTrees, copy.text, true)) {
            complete = false;
            break;
        }
        // Missing copies are listed too, which clears a ".previous" file left alone and lets an
        // interrupted import pass over what it had already deleted.
        handedOver.append(stem);
    }
    // Until the queue has run, the file may hold the only stored text, so this has to precede the
    // deletions. If the third of three records is refused, the first two are still waited for and
    // deleted, and the key stays for the third.
    job.history.waitForQueuedRecords();
    for (const QString& stem : handedOver) {
        QFile::remove(stem + currentSuffix);
        QFile::remove(stem + previousSuffix);
    }
    // The first number includes missing copies: of five records with one unreadable and one
    // missing, it logs 4 of 5.
    AppLogger::log(QStringLiteral("Legacy snapshot import: %1 of %2 records imported")
                .arg(handedOver.size())
                .arg(job.records.size()), category, LogEntry::Level::info);
    return complete;
}
