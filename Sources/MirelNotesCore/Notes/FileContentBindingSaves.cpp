// FileContentBinding: its saves, the flush, and a save that stood back for an
// outside change.
#include "FileContentBinding.h"
#include "ExternalChangeCheck.h"

#include "FileContentBindingSupport.h"
#include "FileSettling.h"
#include "GuardedNoteRead.h"

#include "NoteFileRoots.h"
#include "NoteSaveJob.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

using namespace FileContentBindingSupport;


bool FileContentBinding::canWrite() const
{
    return m_url.isLocalFile() && m_loadState != LoadState::unreadable;
}

bool FileContentBinding::savesItself() const
{
    return canWrite() && !m_document->isManaged();
}

// Each edit restarts the quiet time; the deadline runs from the first edit
// not yet posted, so steady typing is still written every delay.
void FileContentBinding::arm()
{
    m_debounce->start();
    if (!m_saveDeadline.isActive())
        m_saveDeadline.start(m_debounce->intervalAsDuration());
    updateSaveState();
}

void FileContentBinding::disarm()
{
    m_debounce->stop();
    m_saveDeadline.stop();
}

void FileContentBinding::saveDue()
{
    disarm();
    if (!postSave(NoteSaveRequest::Kind::debounced) && m_loadState == LoadState::unreadable && m_text != m_base) {
        m_retryNeeded = true;
        saveFailed(m_url.toString(QUrl::PreferLocalFile), m_loadFailure);
    }
}

// The document's text of this moment, whichever holder typed it last. Also
// while the note store takes the file over: its flush comes first.
bool FileContentBinding::postSave(NoteSaveRequest::Kind kind)
{
    if (!canWrite())
        return false;
    if (const std::optional<QString> outside = outsideRoots()) {
        disarm();
        m_retryNeeded = true;
        saveFailed(m_url.toLocalFile(), *outside);
        return false;
    }
    NoteSaveRequest request;
    request.path = m_url.toLocalFile();
    request.roots = m_allowedRoots;
    request.text = m_document->text();
    request.format = m_format;
    request.knownTexts = QStringList{m_base} + ownTexts();
    request.base = m_base;
    request.earlierTexts = m_document->earlierTexts();
    request.writtenTexts = m_document->writtenTexts();
    request.settleDelay = settleDelay;
    request.generation = m_generation;
    request.kind = kind;
    m_savesInFlight.append({m_generation, request.text});
    m_document->savePosted(request.text);
    m_retryNeeded = false;
    m_saveQueue->post(std::move(request));
    updateSaveState();
    return true;
}

// The application's own texts: finding one on disk is a save coming back.
QStringList FileContentBinding::ownTexts() const
{
    QStringList texts = m_document->savedTexts();
    if (m_lastWrittenText)
        texts.append(*m_lastWrittenText);
    for (const SaveInFlight& save : m_savesInFlight)
        texts.append(save.text);
    return texts;
}

std::optional<QString> FileContentBinding::flushPendingSave()
{
    const QScopedValueRollback<bool> flushing(m_isFlushing, true);
    m_flushConflict.reset();
    m_saveQueue->finishPending();
    for (int attempt = 0; attempt < SaveCycle::flushAttempts && hasPendingSave(); ++attempt) {
        disarm();
        if (!postSave(NoteSaveRequest::Kind::immediate))
            break;
        m_saveQueue->finishPending();
        if (!m_saveFailure.isEmpty())
            break;
    }
    updateSaveState();
    return unsavedReason();
}

std::optional<QString> FileContentBinding::unsavedReason() const
{
    if (m_flushConflict)
        return m_flushConflict;
    if (!hasPendingSave() || m_document->isManaged())
        return std::nullopt;
    if (m_loadState == LoadState::unreadable)
        return QStringLiteral("Cannot save %1 — %2").arg(fileName(), m_loadFailure);
    if (!m_saveFailure.isEmpty())
        return ExternalChangeCheck::saveFailedNotice(fileName(), m_saveFailure) + keptCopyNote();
    return ExternalChangeCheck::saveFailedNotice(fileName(), QStringLiteral("another program keeps changing it"));
}

// Where the words that could not be saved are, while the copy holds them.
QString FileContentBinding::keptCopyNote() const
{
    if (!m_kept.holds(m_document->text()))
        return {};
    return ExternalChangeCheck::keptInNote(m_kept.path());
}

void FileContentBinding::saveFinished(const NoteSaveRequest& request, const NoteSaveOutcome& outcome)
{
    const auto mine = std::find_if(m_savesInFlight.begin(), m_savesInFlight.end(), [&request](const SaveInFlight& save) {
        return save.generation == request.generation && save.text == request.text;
    });
    if (mine == m_savesInFlight.end())
        return; // another binding's job on a shared queue
    m_savesInFlight.erase(mine);
    const bool written = outcome.status == NoteSaveOutcome::Status::written;
    if (outcome.mergedWith)
        m_document->rememberFileText(*outcome.mergedWith);
    m_document->saveEnded(request.text, written ? std::optional(outcome.writtenText(request)) : std::nullopt);
    if (request.generation != m_generation) {
        if (!written) // a text for the file's earlier address
            AppLogger::log(QStringLiteral("Sticky note save failed: %1 — %2").arg(request.path, outcome.reason),
                           savesCategory, LogEntry::Level::error);
    } else if (written) {
        saveWritten(request, outcome);
    } else if (outcome.status == NoteSaveOutcome::Status::changedOnDisk) {
        saveHeldBack();
    } else {
        m_retryNeeded = true;
        saveFailed(request.path, outcome.reason);
    }
    updateSaveState();
}

// A read begun before this write may have seen the file before it: it is
// dropped, and the file read again for any change that came with it.
void FileContentBinding::saveWritten(const NoteSaveRequest& request, const NoteSaveOutcome& outcome)
{
    m_retry.reset();
    m_kept.reset();
    m_keptForFailure = false;
    if (outcome.merged)
        takeMergedSave(request.text, *outcome.merged);
    else
        setBase(request.text);
    m_lastWrittenText = outcome.writtenText(request);
    tellOfWriter(outcome.writerHoldingIt);
    if (!m_saveFailure.isEmpty()) {
        AppLogger::log(QStringLiteral("Sticky note saved after earlier failures: ") + request.path, savesCategory,
                       LogEntry::Level::info);
        m_saveFailure.clear();
        publishSaveFailure();
    }
    if (m_loadState == LoadState::missing)
        setLoadState(LoadState::ok);
    if (m_readRunning)
        readInBackground();
}

// Once while the saves go in place beside another program's open handle, and
// again when a later stretch of them begins.
void FileContentBinding::tellOfWriter(const std::optional<QString>& writer)
{
    if (std::exchange(m_toldOfWriter, writer.has_value()) || !writer)
        return;
    AppLogger::log(QStringLiteral("Another program keeps writing %1: %2").arg(fileName(), *writer), savesCategory,
                   LogEntry::Level::warning);
    setNotice(NoteSaveJob::writerNotice(fileName(), *writer));
}

// The save merged another program's change into the text it posted: the
// merge is shown in place of that text, and keys typed since are merged onto
// it (or, should they meet the other program's change, kept as a conflict is).
void FileContentBinding::takeMergedSave(const QString& posted, const QString& merged)
{
    AppLogger::log(QStringLiteral("Sticky note merged on save: ") + fileName(), conflictCategory, LogEntry::Level::info);
    setBase(merged);
    const MergeResult onto = ExternalChangeCheck::ontoMergedSave(posted, merged, m_text, m_document->takenEarlierTexts());
    if (!onto.isClean()) {
        conflicted(merged);
        return;
    }
    takeOutsideText(onto.text());
    m_document->announceMerge();
    if (m_text == m_base)
        return;
    m_retryNeeded = true;
    if (!m_isFlushing)
        arm();
}

void FileContentBinding::retryDue()
{
    if (m_retryNeeded && savesItself() && !m_debounce->isActive())
        postSave(NoteSaveRequest::Kind::debounced);
}

// The file holds a text the binding has not read: it is read and judged
// against the local one before anything is written.
void FileContentBinding::saveHeldBack()
{
    AppLogger::log(QStringLiteral("Sticky note save held back: %1 changed on disk").arg(fileName()), savesCategory,
                   LogEntry::Level::info);
    m_retryNeeded = true;
    if (m_isFlushing)
        readNowAndApply();
    else
        readInBackground();
}

// A flush decides at once, on this thread.
void FileContentBinding::readNowAndApply()
{
    ++m_readTicket;
    m_readRunning = false;
    if (const std::optional<QString> outside = outsideRoots()) {
        becameUnreadable(*outside);
        return;
    }
    const QStringList known = QStringList{m_text, m_base} + ownTexts();
    const auto readNote = [this](const QString& file) { return GuardedNoteRead::read(m_allowedRoots, file); };
    const FileSettling::SettledRead settled =
        FileSettling::readSettled(m_url.toLocalFile(), readNote, known, m_base, settleDelay);
    const NoteFileReadResult& read = settled.read;
    if (!settled.stable) {
        readUnsettled();
        return;
    }
    if (!read.note) {
        readFailed(read);
        return;
    }
    applyDiskText(*read.note);
}

std::optional<QString> FileContentBinding::outsideRoots() const
{
    return NoteFileRoots::leadsOut(m_url.toLocalFile(), m_allowedRoots);
}

// The last chance for words that could not be saved: a conflict copy, as the
// note store keeps one, beside the file or, with its folder gone, in the vault.
void FileContentBinding::keepUnsavedText(const QString& reason)
{
    keepUnsavedText(reason, m_document->text());
}

void FileContentBinding::keepUnsavedText(const QString& reason, const QString& text)
{
    if (m_kept.text() == text)
        return;
    emit unsavedTextKept(keepCopy(reason, text), reason);
}

// Where the text is kept; empty when even the copy could not be written. The
// same words are copied once.
QString FileContentBinding::keepCopy(const QString& reason, const QString& text)
{
    if (m_kept.text() == text)
        return m_kept.path();
    const QString path = m_url.toLocalFile();
    const QString kept = m_kept.keep(path, text, m_format, ConflictCopyWriter::Places{m_allowedRoots, {}}, m_keptForFailure);
    if (kept.isEmpty()) {
        AppLogger::log(QStringLiteral("Sticky note text not kept: %1 — %2").arg(path, reason), conflictCategory,
                       LogEntry::Level::error);
        return {};
    }
    AppLogger::log(QStringLiteral("Sticky note text kept in %1: %2").arg(kept, reason), conflictCategory,
                   LogEntry::Level::warning);
    return kept;
}

// A text that failed to save lives on disk at once, not only in memory: its
// copy follows the newest words while saves keep failing.
QString FileContentBinding::keepFailedText(const QString& reason, const QString& text)
{
    const bool told = m_kept.text() == text;
    const QString kept = keepCopy(reason, text);
    m_keptForFailure = !kept.isEmpty();
    if (!told)
        emit unsavedTextKept(kept, reason);
    return kept;
}

// The text stays waiting, kept in a copy at once, and is tried again on the
// retry's timer, at the next edit or at a flush.
void FileContentBinding::saveFailed(const QString& path, const QString& reason)
{
    AppLogger::log(QStringLiteral("Sticky note save failed: %1 — %2").arg(path, reason), savesCategory,
                   LogEntry::Level::error);
    m_saveFailure = reason;
    if (m_document->text() != m_base)
        keepFailedText(reason, m_document->text());
    m_retry.schedule();
    publishSaveFailure();
    updateSaveState();
}

// While the binding saves the file itself, its failure is the document's, so
// that another writer of the note (a page) learns why its text is not on disk.
void FileContentBinding::publishSaveFailure()
{
    if (!m_document->isManaged())
        m_document->setSaveFailure(m_saveFailure.isEmpty() ? std::nullopt : std::optional(m_saveFailure));
}
