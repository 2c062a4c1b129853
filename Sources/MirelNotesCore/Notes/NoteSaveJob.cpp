#include "NoteSaveJob.h"

#include "MirelNotesCore/Platform/AtomicFile.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Settings/AppLogger.h"

#include <QFileInfo>

namespace {

const QString savesCategory = QStringLiteral("saves");

NoteSaveOutcome unsaved(NoteSaveOutcome::Status status, const QString& reason)
{
    return {status, reason, std::nullopt};
}

// The reason a write failed, or none once the bytes are in place.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes)
{
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::write(path, bytes))
        return failure->reason;
    return std::nullopt;
}

// The written text as the file holds it, so that the snapshot's and the
// record's hashes are those of the file's bytes.
void handOn(const NoteSaveRequest& request)
{
    const SaveRecipients& to = request.recipients;
    const QString stored = NoteFileCodec::fileText(request.text, request.format);
    if (to.revisionStore)
        to.revisionStore->captureSnapshot(request.path, stored, to.workspaceRoot, QStringLiteral("save"));
    if (to.historyStore)
        to.historyStore->record(request.path, to.fileTrees, stored, false);
}

} // namespace

namespace NoteSaveJob {

NoteSaveOutcome run(const NoteSaveRequest& request)
{
    const NoteFileReadResult disk = NoteFileCodec::read(request.path);
    if (disk.note) {
        const QString& onDisk = disk.note->text;
        if (onDisk != request.text && !request.knownTexts.contains(onDisk))
            return unsaved(NoteSaveOutcome::Status::changedOnDisk, {});
    } else if (disk.failure != NoteFileFailure::missing) {
        return unsaved(NoteSaveOutcome::Status::refused, NoteFileCodec::failureDescription(disk));
    }

    const QString name = QFileInfo(request.path).fileName();
    if (const std::optional<QString> error =
            writeAtomically(request.path, NoteFileCodec::encode(request.text, request.format))) {
        return unsaved(NoteSaveOutcome::Status::failed, *error);
    }
    const bool debounced = request.kind == NoteSaveRequest::Kind::debounced;
    AppLogger::log((debounced ? QStringLiteral("Saved: ") : QStringLiteral("FlushSave: ")) + name, savesCategory,
                   LogEntry::Level::info, std::nullopt, std::nullopt);
    if (debounced)
        handOn(request);
    return {NoteSaveOutcome::Status::written, {}, fileModDate(request.path)};
}

std::optional<QDateTime> fileModDate(const QString& path)
{
    const QDateTime date = QFileInfo(path).lastModified();
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace NoteSaveJob
