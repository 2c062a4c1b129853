// The note store's open note: posting its saves and taking their outcomes.
#include "NoteEditingSession.h"

#include "ExternalChangeCheck.h"
#include "NoteSessionFiles.h"
#include "SaveCycle.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QScopeGuard>

#include <utility>

// ---- Saving

// Each change restarts the quiet time; the deadline runs from the first change
// not yet posted, so steady typing is still written every delay.
void NoteEditingSession::scheduleSave()
{
    m_saveTask.stop();
    if (!m_environment.selectedURL() || m_mergeConflict || m_isReadOnly) {
        m_saveDeadline.stop();
        return;
    }
    m_saveTask.start();
    if (!m_saveDeadline.isActive())
        m_saveDeadline.start();
}

void NoteEditingSession::stopPendingSave()
{
    m_saveTask.stop();
    m_saveDeadline.stop();
    m_retry.reset();
    m_retryNeeded = false;
}

void NoteEditingSession::saveDue()
{
    m_saveTask.stop();
    m_saveDeadline.stop();
    postSave(NoteSaveRequest::Kind::debounced);
}

void NoteEditingSession::retryDue()
{
    if (m_retryNeeded && !m_saveTask.isActive())
        postSave(NoteSaveRequest::Kind::debounced);
}

// The open document's file, whatever tab is selected: a sticky note's edit made
// while a plug-in page is selected still belongs to this file.
std::optional<QString> NoteEditingSession::saveTargetPath() const
{
    if (!m_activeDocument || !m_activeDocument->url().isLocalFile())
        return std::nullopt;
    return m_activeDocument->url().toLocalFile();
}

QStringList NoteEditingSession::ownTexts() const
{
    QStringList texts;
    if (m_lastSavedText)
        texts.append(*m_lastSavedText);
    for (const SaveInFlight& save : m_savesInFlight) {
        if (save.generation == m_generation)
            texts.append(save.text);
    }
    return texts;
}

bool NoteEditingSession::postSave(NoteSaveRequest::Kind kind)
{
    const std::optional<QString> path = saveTargetPath();
    if (!path || !m_environment.selectedURL() || m_mergeConflict || m_isReadOnly)
        return false;
    NoteSaveRequest request;
    request.path = *path;
    request.roots = NoteSessionFiles::guardingRoots(fileRoots(), *path);
    request.text = m_editingContent;
    request.format = m_diskFormat;
    noteTakenIn(request.text);
    request.knownTexts = QStringList{m_diskContent} + ownTexts();
    request.base = m_diskContent;
    request.earlierTexts = earlierTexts();
    request.writtenTexts = writtenTexts();
    request.settleDelay = m_settleDelay;
    request.generation = m_generation;
    request.kind = kind;
    if (const std::optional<QString> refused = NoteSessionFiles::linkLeadingOut(fileRoots(), request.path)) {
        // Kept beside the link at once (as every failed save keeps its text),
        // as a sticky note keeps it: the words outlive a quit that cannot
        // write them either.
        saveNotWritten(request, NoteSaveOutcome{NoteSaveOutcome::Status::refused, *refused, std::nullopt});
        return true; // tried, and failed as a write fails: told, and tried again later
    }
    if (kind == NoteSaveRequest::Kind::debounced)
        request.recipients = m_environment.saveRecipients();
    m_savesInFlight.append({m_generation, request.text});
    m_saveQueue.post(std::move(request));
    return true;
}

FlushResult NoteEditingSession::flushSave()
{
    return flush(NoteSaveRequest::Kind::immediate);
}

FlushResult NoteEditingSession::flush(NoteSaveRequest::Kind kind)
{
    m_isFlushing = true;
    const auto done = qScopeGuard([this] { m_isFlushing = false; });
    m_saveQueue.finishPending();
    for (int attempt = 0; attempt < SaveCycle::flushAttempts; ++attempt) {
        if (m_mergeConflict)
            return FlushResult::conflictPending;
        if (!hasPendingSave())
            return FlushResult::clean;
        m_saveTask.stop();
        m_saveDeadline.stop();
        if (!postSave(kind)) {
            m_retryNeeded = false; // nothing here can be written: no tab, or no file
            return FlushResult::clean;
        }
        m_saveQueue.finishPending();
        if (m_retryNeeded && !m_saveTask.isActive())
            return FlushResult::failed;
    }
    if (m_mergeConflict)
        return FlushResult::conflictPending;
    return hasPendingSave() ? FlushResult::failed : FlushResult::clean;
}

void NoteEditingSession::cancelPendingSave()
{
    stopPendingSave();
    m_saveQueue.finishPending();
}

void NoteEditingSession::finishSavesInFlight()
{
    m_saveQueue.finishPending();
}

void NoteEditingSession::saveFinished(const NoteSaveRequest& request, const NoteSaveOutcome& outcome)
{
    for (qsizetype i = 0; i < m_savesInFlight.size(); ++i) {
        if (m_savesInFlight[i].generation == request.generation && m_savesInFlight[i].text == request.text) {
            m_savesInFlight.removeAt(i);
            break;
        }
    }
    if (outcome.status == NoteSaveOutcome::Status::written)
        saveWritten(request, outcome);
    else
        saveNotWritten(request, outcome);
}

// The written text becomes the disk state only while its note is still the
// open one; a note opened since has its own.
void NoteEditingSession::saveWritten(const NoteSaveRequest& request, const NoteSaveOutcome& outcome)
{
    if (request.generation != m_generation)
        return;
    m_diskContent = request.text;
    // Another program's write between ours and any look at the file would
    // hide in a stamp taken now: the next check reads what the file holds.
    m_diskStamp.clear();
    m_lastSavedText = outcome.writtenText(request);
    m_recovery.fileHolds(*m_lastSavedText);
    if (m_activeDocument) {
        if (outcome.mergedWith)
            m_activeDocument->rememberFileText(*outcome.mergedWith);
        m_activeDocument->rememberWrittenText(*m_lastSavedText);
    }
    m_retryNeeded = false;
    m_retry.reset();
    m_failureCopy.reset();
    if (outcome.merged)
        takeMergedSave(request.text, NoteFileText{*outcome.merged, request.format});
    if (m_fileErrorNotice && !m_isReadOnly)
        setFileErrorNotice(std::nullopt);
    if (m_activeDocument)
        m_activeDocument->setSaveFailure(std::nullopt);
    if (std::exchange(m_saveFailed, false)) {
        const QString name = NoteSessionFiles::nameOf(request.path);
        AppLogger::log(QStringLiteral("Saved after earlier failures: ") + name, SaveCycle::savesCategory, LogEntry::Level::info);
        emit saveRecovered(QStringLiteral("Saved %1 — the earlier failure is resolved").arg(name));
    }
    tellOfWriter(request.path, outcome.writerHoldingIt);
    startWatchingCurrentFile();
    // A check under way may have read the file before this write: its text
    // would pass for an outside change undoing the save.
    if (m_checkRunning)
        startCheck();
}

void NoteEditingSession::saveNotWritten(const NoteSaveRequest& request, const NoteSaveOutcome& outcome)
{
    const QString name = NoteSessionFiles::nameOf(request.path);
    const bool current = request.generation == m_generation;
    QString reason = outcome.reason;
    if (outcome.status == NoteSaveOutcome::Status::changedOnDisk) {
        AppLogger::log(QStringLiteral("Save held back: %1 changed on disk").arg(name),
                       SaveCycle::savesCategory, LogEntry::Level::info);
        if (current) {
            m_retryNeeded = true;
            m_saveAfterCheck = true;
            if (m_isFlushing)
                checkNow();
            else
                requestCheck(true);
            return;
        }
        reason = QStringLiteral("another program changed it meanwhile");
    }
    // Reported even for a note no longer open: its text was not written.
    AppLogger::log(QStringLiteral("Save failed: %1 — %2").arg(name, reason), SaveCycle::savesCategory, LogEntry::Level::error);
    const QString kept = current ? keepFailedText(reason) : QString();
    const QString notice =
        ExternalChangeCheck::saveFailedNotice(name, reason) + (kept.isEmpty() ? QString() : ExternalChangeCheck::keptInNote(kept));
    if (m_fileErrorNotice != notice) // a retry failing the same way is not told again
        setFileErrorNotice(notice);
    if (!current)
        return;
    if (m_activeDocument)
        m_activeDocument->setSaveFailure(reason);
    m_retryNeeded = true;
    m_saveFailed = true;
    m_retry.schedule();
}

// A text that cannot be written to its file lives on disk at once, not only
// in memory: in a copy beside the note or in the data folder, which follows
// the newest words while the saves keep failing. Where it is; empty when even
// that failed.
QString NoteEditingSession::keepFailedText(const QString& reason)
{
    const std::optional<QString> path = saveTargetPath();
    if (!path)
        return {};
    if (m_failureCopy.text() == m_editingContent)
        return m_failureCopy.path();
    const QString kept = m_failureCopy.keep(*path, m_editingContent, m_diskFormat,
                                            ConflictCopyWriter::Places{fileRoots(), {}}, true);
    if (kept.isEmpty()) {
        AppLogger::log(QStringLiteral("Unsaved text not kept: %1 — %2").arg(NoteSessionFiles::nameOf(*path), m_failureCopy.error().value_or(reason)),
                       SaveCycle::savesCategory, LogEntry::Level::error);
        return {};
    }
    AppLogger::log(QStringLiteral("Unsaved text kept in %1: %2").arg(kept, reason), SaveCycle::savesCategory, LogEntry::Level::warning);
    return kept;
}

// The save merged another program's change into the text it posted: the
// merge is shown in place of that text and told as any clean merge, and keys
// typed since are merged onto it; should they meet the other program's
// change, they are decided against it as an outside change.
void NoteEditingSession::takeMergedSave(const QString& posted, const NoteFileText& merged)
{
    using Action = ExternalChangeCheck::Decision::Action;
    const QString name = NoteSessionFiles::nameOf(saveTargetPath().value_or(QString()));
    const MergeResult onto = ExternalChangeCheck::ontoMergedSave(
        posted, merged.text, m_editingContent, m_activeDocument ? m_activeDocument->takenEarlierTexts() : QStringList());
    if (onto.isClean() && !m_mergeConflict) {
        mergeCleanly(merged, onto.text(), name);
        return;
    }
    m_diskContent = posted;
    applyDecision({m_mergeConflict ? Action::refreshTheirs : Action::conflicted, {}}, merged, name);
}

// Once while the saves go in place beside another program's open handle, and
// again when a later stretch of them begins.
void NoteEditingSession::tellOfWriter(const QString& path, const std::optional<QString>& writer)
{
    if (std::exchange(m_toldOfWriter, writer.has_value()) || !writer)
        return;
    const QString name = NoteSessionFiles::nameOf(path);
    AppLogger::log(QStringLiteral("Another program keeps writing %1: %2").arg(name, *writer), SaveCycle::savesCategory,
                   LogEntry::Level::warning);
    setExternalReloadNotice(NoteSaveJob::writerNotice(name, *writer));
}

// The local text still has to reach the file.
void NoteEditingSession::saveHeldBack()
{
    if (!m_mergeConflict && m_editingContent != m_diskContent && !m_saveTask.isActive())
        scheduleSave();
}
