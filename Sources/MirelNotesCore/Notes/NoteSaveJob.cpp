#include "NoteSaveJob.h"

#include "MirelNotesCore/Platform/StagedFile.h"
#include "NoteNaming.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString savesCategory = QStringLiteral("saves");

using Status = NoteSaveOutcome::Status;
using MoveStatus = StagedFile::MoveStatus;

NoteSaveOutcome unsaved(Status status, const QString& reason = {})
{
    return {status, reason, std::nullopt};
}

bool sameNote(const NoteFileReadResult& read, const std::optional<NoteFileText>& expected)
{
    if (!read.note || !expected)
        return !read.note && !expected && read.failure == NoteFileFailure::missing;
    return read.note->text == expected->text && read.note->format == expected->format;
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

NoteSaveOutcome written(const NoteSaveRequest& request)
{
    const bool debounced = request.kind == NoteSaveRequest::Kind::debounced;
    AppLogger::log((debounced ? QStringLiteral("Saved: ") : QStringLiteral("FlushSave: "))
                       + QFileInfo(request.path).fileName(),
                   savesCategory, LogEntry::Level::info);
    if (debounced)
        handOn(request);
    return {Status::written, {}, NoteSaveJob::fileModDate(request.path)};
}

NoteSaveOutcome moveFailed(const StagedFile::Move& move)
{
    return unsaved(Status::failed, move.reason);
}

// The other program's version could not be put back in place: it is kept
// beside the note under a visible name rather than removed with the staged file.
NoteSaveOutcome keepOtherVersion(StagedFile& staged)
{
    const QString copy = NoteNaming::conflictCopyPath(staged.target(), QDateTime::currentDateTime());
    const bool kept = staged.keepAs(copy).status == MoveStatus::moved;
    const QString where = kept ? copy : staged.release(); // never removed with the object
    const QString reason =
        QStringLiteral("another program changed it while it was being saved; its version is kept in %1").arg(where);
    return unsaved(Status::failed, reason);
}

// Another program's file landed in the window and was exchanged out: it goes
// back in place, and the save reports an outside change for the store to merge
// or keep. Should yet another write have landed on our bytes meanwhile, the
// exchange is repeated so that the newest outside file is the one kept.
NoteSaveOutcome putBack(StagedFile& staged, const NoteSaveRequest& request)
{
    if (staged.exchangeWithTarget().status != MoveStatus::moved)
        return keepOtherVersion(staged);
    const NoteFileReadResult ours = NoteFileCodec::read(staged.path());
    if (!ours.note || ours.note->text != request.text)
        staged.exchangeWithTarget();
    staged.discard();
    return unsaved(Status::changedOnDisk);
}

NoteSaveOutcome createNote(StagedFile& staged, const NoteSaveRequest& request)
{
    StagedFile::Move move = staged.createTarget();
    if (move.status == MoveStatus::unsupported) {
        if (!NoteSaveJob::fileStamp(staged.target()).isEmpty())
            return unsaved(Status::changedOnDisk);
        move = staged.replaceTarget();
    }
    if (move.status == MoveStatus::targetExists)
        return unsaved(Status::changedOnDisk);
    return move.status == MoveStatus::moved ? written(request) : moveFailed(move);
}

NoteSaveOutcome recheckAndReplace(StagedFile& staged, const NoteSaveRequest& request,
                                  const NoteSaveJob::Checked& checked)
{
    if (NoteSaveJob::fileStamp(staged.target()) != checked.stamp)
        return unsaved(Status::changedOnDisk);
    const StagedFile::Move move = staged.replaceTarget();
    return move.status == MoveStatus::moved ? written(request) : moveFailed(move);
}

NoteSaveOutcome exchangeNote(StagedFile& staged, const NoteSaveRequest& request, const NoteSaveJob::Checked& checked)
{
    const StagedFile::Move move = staged.exchangeWithTarget();
    if (move.status == MoveStatus::failed && NoteSaveJob::fileStamp(staged.target()).isEmpty())
        return createNote(staged, request); // deleted meanwhile: written again
    if (move.status == MoveStatus::unsupported)
        return recheckAndReplace(staged, request, checked);
    if (move.status != MoveStatus::moved)
        return moveFailed(move);
    if (!sameNote(NoteFileCodec::read(staged.path()), checked.note))
        return putBack(staged, request);
    staged.discard();
    return written(request);
}

// Nanoseconds: two writes within one second must still differ.
QByteArray stampOf(const struct stat& status)
{
    QByteArray stamp;
    for (const qint64 value : {qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size),
                               qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec),
                               qint64(status.st_ctim.tv_sec), qint64(status.st_ctim.tv_nsec)})
        stamp.append(QByteArray::number(value)).append(' ');
    return stamp;
}

} // namespace

namespace NoteSaveJob {

std::variant<Checked, NoteSaveOutcome> check(const NoteSaveRequest& request)
{
    Checked checked;
    checked.stamp = fileStamp(request.path); // before the read: a write between them shows as a change
    const NoteFileReadResult disk = NoteFileCodec::read(request.path);
    if (disk.note) {
        const QString& onDisk = disk.note->text;
        if (onDisk != request.text && !request.knownTexts.contains(onDisk))
            return unsaved(Status::changedOnDisk);
    } else if (disk.failure != NoteFileFailure::missing) {
        return unsaved(Status::refused, NoteFileCodec::failureDescription(disk));
    }
    checked.note = disk.note;
    return checked;
}

NoteSaveOutcome commit(const NoteSaveRequest& request, const Checked& checked, Placement placement)
{
    StagedFile staged(request.path);
    if (const std::optional<StagedFile::Failure> failure =
            staged.write(NoteFileCodec::encode(request.text, request.format)))
        return unsaved(Status::failed, failure->reason);
    if (!checked.note)
        return createNote(staged, request);
    if (placement == Placement::recheckThenReplace)
        return recheckAndReplace(staged, request, checked);
    return exchangeNote(staged, request, checked);
}

NoteSaveOutcome run(const NoteSaveRequest& request)
{
    const std::variant<Checked, NoteSaveOutcome> checked = check(request);
    if (const NoteSaveOutcome* outcome = std::get_if<NoteSaveOutcome>(&checked))
        return *outcome;
    return commit(request, std::get<Checked>(checked));
}

std::optional<QDateTime> fileModDate(const QString& path)
{
    const QDateTime date = QFileInfo(path).lastModified();
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QByteArray fileStamp(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return stampOf(status);
}

} // namespace NoteSaveJob
