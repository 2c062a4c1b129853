#include "NoteSaveJob.h"

#include "ExternalChangeCheck.h"
#include "FileSettling.h"
#include "NoteNaming.h"

#include "MirelNotesCore/Platform/StagedFile.h"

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

void logWritten(NoteSaveRequest::Kind kind, const QString& name)
{
    switch (kind) {
    case NoteSaveRequest::Kind::debounced:
        AppLogger::log(QStringLiteral("Saved: ") + name, savesCategory, LogEntry::Level::info);
        return;
    case NoteSaveRequest::Kind::immediate:
        AppLogger::log(QStringLiteral("FlushSave: ") + name, savesCategory, LogEntry::Level::info);
        return;
    case NoteSaveRequest::Kind::rewrite:
        AppLogger::logCounted(QStringLiteral("Saved a note a page or a board rewrote"), savesCategory,
                              LogEntry::Level::info);
        return;
    }
}

// A written merge hands on the merged text: it is what the file holds.
NoteSaveOutcome written(const NoteSaveRequest& request, const std::optional<QString>& merged)
{
    const bool debounced = request.kind == NoteSaveRequest::Kind::debounced;
    const QString name = QFileInfo(request.path).fileName();
    logWritten(request.kind, name);
    if (merged)
        AppLogger::log(QStringLiteral("Merged another program's change on save: ") + name, savesCategory,
                       LogEntry::Level::info);
    if (debounced) {
        NoteSaveRequest handed = request;
        handed.text = merged.value_or(request.text);
        handOn(handed);
    }
    return {Status::written, {}, NoteSaveJob::fileModDate(request.path), merged};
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
NoteSaveOutcome putBack(StagedFile& staged, const QString& text)
{
    if (staged.exchangeWithTarget().status != MoveStatus::moved)
        return keepOtherVersion(staged);
    const NoteFileReadResult ours = NoteFileCodec::read(staged.path());
    if (!ours.note || ours.note->text != text)
        staged.exchangeWithTarget();
    staged.discard();
    return unsaved(Status::changedOnDisk);
}

NoteSaveOutcome createNote(StagedFile& staged, const NoteSaveRequest& request, const std::optional<QString>& merged)
{
    StagedFile::Move move = staged.createTarget();
    if (move.status == MoveStatus::unsupported) {
        if (!NoteSaveJob::fileStamp(staged.target()).isEmpty())
            return unsaved(Status::changedOnDisk);
        move = staged.replaceTarget();
    }
    if (move.status == MoveStatus::targetExists)
        return unsaved(Status::changedOnDisk);
    return move.status == MoveStatus::moved ? written(request, merged) : moveFailed(move);
}

NoteSaveOutcome recheckAndReplace(StagedFile& staged, const NoteSaveRequest& request,
                                  const NoteSaveJob::Checked& checked)
{
    if (NoteSaveJob::fileStamp(staged.target()) != checked.stamp)
        return unsaved(Status::changedOnDisk);
    const StagedFile::Move move = staged.replaceTarget();
    return move.status == MoveStatus::moved ? written(request, checked.merged) : moveFailed(move);
}

NoteSaveOutcome exchangeNote(StagedFile& staged, const NoteSaveRequest& request, const NoteSaveJob::Checked& checked)
{
    const StagedFile::Move move = staged.exchangeWithTarget();
    if (move.status == MoveStatus::failed && NoteSaveJob::fileStamp(staged.target()).isEmpty())
        return createNote(staged, request, checked.merged); // deleted meanwhile: written again
    if (move.status == MoveStatus::unsupported)
        return recheckAndReplace(staged, request, checked);
    if (move.status != MoveStatus::moved)
        return moveFailed(move);
    if (!sameNote(NoteFileCodec::read(staged.path()), checked.note))
        return putBack(staged, checked.merged.value_or(request.text));
    staged.discard();
    return written(request, checked.merged);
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

bool isKnown(const NoteSaveRequest& request, const NoteFileReadResult& disk)
{
    return !disk.note || disk.note->text == request.text || request.knownTexts.contains(disk.note->text);
}

// Another program's text: read again until the file has settled, but only
// for a short while (a save must not lag the keys for long; the holder's own
// check waits longer before it asks the user), and merged with the request's
// text against its base. None when the two changes meet or the file was
// emptied: the holder decides those as it decides any outside change.
std::optional<QString> mergeOutside(const NoteSaveRequest& request, NoteSaveJob::Checked& checked,
                                    NoteFileReadResult& disk)
{
    const FileSettling::SettledRead settled =
        FileSettling::readSettled(request.path, &NoteFileCodec::read, request.knownTexts + QStringList{request.text},
                                  *request.base, request.settleDelay, FileSettling::saveWaitLimit);
    checked.stamp = settled.stamp;
    disk = settled.read;
    if (!disk.note || isKnown(request, disk))
        return std::nullopt;
    using Action = ExternalChangeCheck::Decision::Action;
    const ExternalChangeCheck::Decision decision =
        ExternalChangeCheck::decide({disk.note->text, request.text, *request.base, request.knownTexts, false});
    if (decision.action != Action::merged)
        return std::nullopt;
    return decision.mergedText;
}

// Attempts of a merging save against a file that changes between its check
// and its exchange.
constexpr int mergeAttempts = 4;

} // namespace

namespace NoteSaveJob {

std::variant<Checked, NoteSaveOutcome> check(const NoteSaveRequest& request)
{
    Checked checked;
    checked.stamp = fileStamp(request.path); // before the read: a write between them shows as a change
    NoteFileReadResult disk = NoteFileCodec::read(request.path);
    if (request.base && !isKnown(request, disk))
        checked.merged = mergeOutside(request, checked, disk); // may read a newer text into `disk`
    if (!disk.note && disk.failure != NoteFileFailure::missing)
        return unsaved(Status::refused, NoteFileCodec::failureDescription(disk));
    if (!checked.merged && !isKnown(request, disk))
        return unsaved(Status::changedOnDisk);
    checked.note = disk.note;
    return checked;
}

NoteSaveOutcome commit(const NoteSaveRequest& request, const Checked& checked, Placement placement)
{
    StagedFile staged(request.path);
    if (const std::optional<StagedFile::Failure> failure =
            staged.write(NoteFileCodec::encode(checked.merged.value_or(request.text), request.format)))
        return unsaved(Status::failed, failure->reason);
    if (!checked.note)
        return createNote(staged, request, checked.merged);
    if (placement == Placement::recheckThenReplace)
        return recheckAndReplace(staged, request, checked);
    return exchangeNote(staged, request, checked);
}

NoteSaveOutcome run(const NoteSaveRequest& request)
{
    NoteSaveOutcome outcome;
    for (int attempt = 0; attempt < mergeAttempts; ++attempt) {
        const std::variant<Checked, NoteSaveOutcome> checked = check(request);
        if (const NoteSaveOutcome* stoodBack = std::get_if<NoteSaveOutcome>(&checked))
            return *stoodBack;
        outcome = commit(request, std::get<Checked>(checked));
        if (outcome.status != Status::changedOnDisk || !request.base)
            return outcome;
    }
    return outcome;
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
