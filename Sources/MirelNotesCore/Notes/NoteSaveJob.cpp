#include "NoteSaveJob.h"

#include "ExternalChangeCheck.h"
#include "FileSettling.h"
#include "GuardedNoteRead.h"
#include "NoteNaming.h"
#include "RegularFileBytes.h"
#include "SaveCycle.h"

#include "MirelNotesCore/Platform/InPlaceFile.h"
#include "MirelNotesCore/Platform/OtherWriters.h"
#include "MirelNotesCore/Platform/StagedFile.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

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
        AppLogger::log(QStringLiteral("Saved: ") + name, SaveCycle::savesCategory, LogEntry::Level::info);
        return;
    case NoteSaveRequest::Kind::immediate:
        AppLogger::log(QStringLiteral("FlushSave: ") + name, SaveCycle::savesCategory, LogEntry::Level::info);
        return;
    case NoteSaveRequest::Kind::rewrite:
        AppLogger::logCounted(QStringLiteral("Saved a note a page or a board rewrote"), SaveCycle::savesCategory,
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
        AppLogger::log(QStringLiteral("Merged another program's change on save: ") + name, SaveCycle::savesCategory,
                       LogEntry::Level::info);
    if (debounced) {
        NoteSaveRequest handed = request;
        handed.text = merged.value_or(request.text);
        handOn(handed);
    }
    return {Status::written, {}, merged};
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

// Opened to append, so that the bytes land after whatever another program
// appends meanwhile, never over it; a file removed meanwhile is not made
// again with only these bytes.
bool appendTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)
           && file.write(bytes) == bytes.size() && file.flush();
}

NoteSaveOutcome createNote(StagedFile& staged, const NoteSaveRequest& request, const std::optional<QString>& merged)
{
    StagedFile::Move move = staged.createTarget();
    if (move.status == MoveStatus::unsupported) {
        if (!FileSettling::fileStamp(staged.target()).isEmpty())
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
    if (FileSettling::fileStamp(staged.target()) != checked.stamp)
        return unsaved(Status::changedOnDisk);
    const StagedFile::Move move = staged.replaceTarget();
    return move.status == MoveStatus::moved ? written(request, checked.merged) : moveFailed(move);
}

NoteSaveOutcome exchangeNote(StagedFile& staged, const NoteSaveRequest& request, const NoteSaveJob::Checked& checked,
                             const QByteArray& bytes)
{
    const StagedFile::Move move = staged.exchangeWithTarget();
    if (move.status == MoveStatus::failed && FileSettling::fileStamp(staged.target()).isEmpty())
        return createNote(staged, request, checked.merged); // deleted meanwhile: written again
    if (move.status == MoveStatus::unsupported)
        return recheckAndReplace(staged, request, checked);
    if (move.status != MoveStatus::moved)
        return moveFailed(move);
    // A program that opened the note after the look in place() writes into
    // the file just replaced: it goes back, and the retry writes in place.
    if (!sameNote(NoteFileCodec::read(staged.path()), checked.note) || OtherWriters::find(staged.path()))
        return NoteSaveJob::putBack(staged, bytes);
    staged.discard();
    return written(request, checked.merged);
}

bool isKnown(const NoteSaveRequest& request, const NoteFileReadResult& disk)
{
    return !disk.note || disk.note->text == request.text || request.knownTexts.contains(disk.note->text);
}

// Another program's text, read stable, judged against the request's text
// and the text it derives from (ExternalChangeCheck).
ExternalChangeCheck::Decision judgeOutside(const NoteSaveRequest& request, const NoteFileText& disk)
{
    return ExternalChangeCheck::decide({disk.text, request.text, *request.base, request.knownTexts, false,
                                        request.earlierTexts, request.writtenTexts});
}

// How long a merging save keeps trying against a file that changes between
// its check and its exchange, or gives no stable read: as long as a holder's
// own check waits for one.
std::chrono::milliseconds mergeBudget(const NoteSaveRequest& request)
{
    return request.settleDelay * FileSettling::waitLimit;
}

// The note keeps its inode, so the program holding it open keeps writing
// into the note; the stamp is compared through the open handle, so the file
// written is exactly the one checked.
NoteSaveOutcome writeInPlace(const NoteSaveRequest& request, const NoteSaveJob::Checked& checked,
                             const QString& target, const OtherWriters::Writer& writer)
{
    const QByteArray bytes = NoteFileCodec::encode(checked.merged.value_or(request.text), request.format);
    const auto unchanged = [&](int fd) {
        return FileSettling::descriptorStamp(fd) == checked.stamp && FileSettling::fileStamp(target) == checked.stamp;
    };
    const InPlaceFile::Result result = InPlaceFile::overwrite(target, bytes, unchanged);
    if (result.status == InPlaceFile::Status::changed)
        return unsaved(Status::changedOnDisk);
    if (result.status == InPlaceFile::Status::failed)
        return unsaved(Status::failed, result.reason);
    const QString who = OtherWriters::describe(writer);
    AppLogger::logCounted(QStringLiteral("Saved in place: %1 holds the note open for writing").arg(who),
                          SaveCycle::savesCategory, LogEntry::Level::info);
    NoteSaveOutcome outcome = written(request, checked.merged);
    outcome.writerHoldingIt = who;
    return outcome;
}

NoteSaveOutcome place(const NoteSaveRequest& request, const NoteSaveJob::Checked& checked,
                      NoteSaveJob::Placement placement)
{
    if (checked.note) {
        const QString target = StagedFile(request.path).target();
        if (const std::optional<OtherWriters::Writer> writer = OtherWriters::find(target))
            return writeInPlace(request, checked, target, *writer);
    }
    StagedFile staged(request.path);
    const QByteArray bytes = NoteFileCodec::encode(checked.merged.value_or(request.text), request.format);
    if (const std::optional<StagedFile::Failure> failure = staged.write(bytes))
        return unsaved(Status::failed, failure->reason);
    if (!checked.note)
        return createNote(staged, request, checked.merged);
    if (placement == NoteSaveJob::Placement::recheckThenReplace)
        return recheckAndReplace(staged, request, checked);
    return exchangeNote(staged, request, checked, bytes);
}

} // namespace

namespace NoteSaveJob {

std::variant<Checked, NoteSaveOutcome> check(const NoteSaveRequest& request)
{
    const auto read = [&request](const QString& file) { return GuardedNoteRead::read(request.roots, file); };
    const FileSettling::SettledRead settled =
        FileSettling::readSettled(request.path, read, request.knownTexts + QStringList{request.text},
                                  request.base.value_or(QString()), request.settleDelay, FileSettling::saveWaitLimit);
    if (!settled.stable) {
        NoteSaveOutcome unsettled = unsaved(Status::changedOnDisk);
        unsettled.unsettled = true;
        return unsettled;
    }
    const NoteFileReadResult& disk = settled.read;
    if (!disk.note && disk.failure != NoteFileFailure::missing)
        return unsaved(Status::refused, NoteFileCodec::failureDescription(disk));
    Checked checked;
    checked.stamp = settled.stamp; // of the moment before the read: a write since shows as a change
    checked.note = disk.note;
    if (isKnown(request, disk))
        return checked;
    if (!request.base)
        return unsaved(Status::changedOnDisk);
    // The merge is written; an earlier text of ours written back is written
    // over. Two changes that meet, or an emptied file, the holder decides as
    // it decides any outside change.
    using Action = ExternalChangeCheck::Decision::Action;
    const ExternalChangeCheck::Decision decision = judgeOutside(request, *disk.note);
    if (decision.action == Action::keepLocal)
        return checked;
    if (decision.action != Action::merged)
        return unsaved(Status::changedOnDisk);
    checked.merged = decision.mergedText;
    return checked;
}

NoteSaveOutcome commit(const NoteSaveRequest& request, const Checked& checked, Placement placement)
{
    NoteSaveOutcome outcome = place(request, checked, placement);
    if (outcome.status == Status::written && outcome.merged && checked.note)
        outcome.mergedWith = checked.note->text;
    return outcome;
}

NoteSaveOutcome run(const NoteSaveRequest& request)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const std::variant<Checked, NoteSaveOutcome> checked = check(request);
        const NoteSaveOutcome* stoodBack = std::get_if<NoteSaveOutcome>(&checked);
        const NoteSaveOutcome outcome = stoodBack ? *stoodBack : commit(request, std::get<Checked>(checked));
        const bool raced = outcome.status == Status::changedOnDisk && (!stoodBack || outcome.unsettled);
        if (!raced || !request.base || clock.elapsed() >= mergeBudget(request).count())
            return outcome;
    }
}

// Another program's file landed in the window and was exchanged out: it goes
// back in place, and the save reports an outside change for the store to merge
// or keep. Should yet another write have landed on our bytes meanwhile, it is
// the other program's too. Lines appended to them (a logger opening the note
// anew for each line) lack what that program wrote into the file put back,
// so they go after it, as they would have without our exchange. Bytes
// written over ours are a newer version of the whole note: the exchange is
// repeated so that it is the one kept.
NoteSaveOutcome putBack(StagedFile& staged, const QByteArray& ours)
{
    if (staged.exchangeWithTarget().status != MoveStatus::moved)
        return keepOtherVersion(staged);
    const std::optional<QByteArray> now = RegularFileBytes::read(staged.path());
    if (now && now->size() > ours.size() && now->startsWith(ours)) {
        if (!appendTo(staged.target(), now->sliced(ours.size())))
            return keepOtherVersion(staged);
    } else if (!now || *now != ours) {
        staged.exchangeWithTarget();
    }
    staged.discard();
    return unsaved(Status::changedOnDisk);
}

QString writerNotice(const QString& name, const QString& writer)
{
    return QStringLiteral("%1 is open for writing in %2 — saved in place so its writes still reach the note")
        .arg(name, writer);
}

} // namespace NoteSaveJob
