#include "NoteEditingSession.h"

#include "DocumentRegistry.h"
#include "ExternalChangeCheck.h"
#include "FileSettling.h"

#include "NoteFileRoots.h"
#include "NoteNaming.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

const QString fileIOCategory = QStringLiteral("fileIO");
const QString savesCategory = QStringLiteral("saves");
const QString conflictCategory = QStringLiteral("conflict");

// A flush that keeps meeting outside changes gives up after this many writes,
// leaving the text unsaved rather than racing the other writer for ever.
constexpr int flushAttempts = 3;

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

QStringList rootsOf(const NoteEditingSession::Environment& environment)
{
    if (!environment.saveRecipients)
        return {};
    const SaveRecipients recipients = environment.saveRecipients();
    return NoteFileRoots::of(recipients.workspaceRoot, recipients.fileTrees);
}

// A link put in the place of a note of the vault or a file tree that leads
// out of all of them: the note is neither read nor written through it, by
// this holder as by every other (NoteFileRoots). A note opened from outside
// every root is no such link.
std::optional<QString> linkLeadingOut(const QStringList& roots, const QString& path)
{
    if (!NoteFileRoots::isPlacedIn(path, roots))
        return std::nullopt;
    return NoteFileRoots::leadsOut(path, roots);
}

// Any thread.
NoteFileReadResult readNote(const QStringList& roots, const QString& path)
{
    if (const std::optional<QString> refused = linkLeadingOut(roots, path))
        return NoteFileReadResult{std::nullopt, NoteFileFailure::unreadable, *refused};
    return NoteFileCodec::read(path);
}

// The check of the file after a change, off the GUI thread: nothing when the
// file is gone or its date did not move, else its text once settled.
std::optional<FileSettling::SettledRead> readIfChanged(const QString& path, const QStringList& roots,
                                                       const std::optional<QDateTime>& knownDate,
                                                       bool evenWithSameDate, const QStringList& known,
                                                       const QString& base, std::chrono::milliseconds settleDelay)
{
    const std::optional<QDateTime> date = FileSettling::fileModDate(path);
    if (!date || (!evenWithSameDate && date == knownDate))
        return std::nullopt;
    const auto read = [&roots](const QString& file) { return readNote(roots, file); };
    return FileSettling::readSettled(path, read, known, base, settleDelay);
}

} // namespace

NoteEditingSession::NoteEditingSession(Environment environment, DocumentRegistry& documents,
                                       std::chrono::milliseconds saveDelay, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_documents(documents)
{
    for (QTimer* timer : {&m_saveTask, &m_saveDeadline})
        timer->setSingleShot(true);
    m_saveTask.setInterval(saveDelay);
    m_saveDeadline.setInterval(saveDelay);
    connect(&m_saveTask, &QTimer::timeout, this, &NoteEditingSession::saveDue);
    connect(&m_saveDeadline, &QTimer::timeout, this, &NoteEditingSession::saveDue);
    connect(&m_retry, &SaveRetry::due, this, &NoteEditingSession::retryDue);
    connect(&m_saveQueue, &NoteSaveQueue::finished, this, &NoteEditingSession::saveFinished);
    connect(&m_currentFileSource, &DirectoryWatcher::changed, this, &NoteEditingSession::reloadCurrentFileIfChanged);
    connect(this, &NoteEditingSession::editingContentChanged, &m_recovery, &RecoveryCopy::textChanged);
}

// The save queue, destroyed after this body, runs what is posted here.
NoteEditingSession::~NoteEditingSession()
{
    if (m_mergeConflict)
        keepConflictCopy();
    else if (hasPendingSave())
        postSave(NoteSaveRequest::Kind::immediate);
}

void NoteEditingSession::setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_retry.setDelays(first, longest);
}

std::optional<std::chrono::milliseconds> NoteEditingSession::retryDelay() const
{
    return m_retry.delay();
}

std::optional<QString> NoteEditingSession::unsavedTextKeptIn() const
{
    if (!m_failureCopy.holds(m_editingContent))
        return std::nullopt;
    return m_failureCopy.path();
}

void NoteEditingSession::setSettleDelay(std::chrono::milliseconds delay)
{
    m_settleDelay = delay;
}

void NoteEditingSession::setEditingContent(QString content)
{
    publish(m_editingContent, std::move(content), &NoteEditingSession::editingContentChanged);
    emit editingContentReplaced(m_editingContent);
}

void NoteEditingSession::setExternalReloadNotice(std::optional<QString> notice)
{
    publish(m_externalReloadNotice, std::move(notice), &NoteEditingSession::externalReloadNoticeChanged);
}

void NoteEditingSession::setFileErrorNotice(std::optional<QString> notice)
{
    publish(m_fileErrorNotice, std::move(notice), &NoteEditingSession::fileErrorNoticeChanged);
}

void NoteEditingSession::setReadOnly(bool readOnly)
{
    publish(m_isReadOnly, readOnly, &NoteEditingSession::isReadOnlyChanged);
}

// ---- The open note and its shared document

bool NoteEditingSession::hasUnsavedChanges() const
{
    const auto ofThisNote = [this](const SaveInFlight& save) { return save.generation == m_generation; };
    return hasPendingSave() || std::any_of(m_savesInFlight.cbegin(), m_savesInFlight.cend(), ofThisNote);
}

void NoteEditingSession::load(const QUrl& url)
{
    // A fresh read of the open note (after a restore wrote it) that fails keeps
    // the text shown: read-only, it is never saved, and the user still sees it.
    const bool reloadsOpenNote = m_activeDocument && m_activeDocument->url() == url;
    // Written now, as a flush is, so that it is merged with (or kept beside)
    // any change another program made meanwhile before the note changes
    // hands: a save left in flight would race the next holder's write.
    if (hasPendingSave())
        flush(NoteSaveRequest::Kind::debounced);
    stopPendingSave();
    resetNoteState();
    ++m_generation;
    m_lastSavedText.reset();
    dropConflict();
    detachDocument();

    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    // Another holder's waiting edit (a sticky note's) is written first, so
    // that the read below finds it instead of the text it replaces.
    if (const std::shared_ptr<SharedDocument> live = m_documents.document(url))
        live->requestFlush();
    const NoteFileReadResult read =
        path.isEmpty() ? NoteFileReadResult{NoteFileText{}, std::nullopt, {}} : readNote(rootsOf(m_environment), path);
    const bool usable = read.note || read.failure == NoteFileFailure::missing;
    const NoteFileText note = read.note.value_or(NoteFileText{});
    const bool keepsShownText = !usable && reloadsOpenNote;
    if (!keepsShownText)
        adoptLoadedText(note);
    m_diskModDate = path.isEmpty() ? std::nullopt : FileSettling::fileModDate(path);
    // An unreadable file leaves a shared buffer's text as it is: it may be the
    // only copy of what a sticky note holds.
    attachDocument(url, keepsShownText ? m_editingContent : note.text, usable);
    if (usable)
        m_activeDocument->rememberFileText(note.text);
    if (usable && !keepsShownText)
        noteTakenIn(note.text);
    m_activeDocument->setReadFailure(usable ? std::nullopt
                                            : std::optional(NoteFileCodec::failureDescription(read)));
    if (!path.isEmpty())
        startWatchingCurrentFile();
    followInRecoveryCopy(path);

    if (!usable) {
        openReadOnly(url.fileName(), read);
        return;
    }
    setReadOnly(false);
    if (m_fileErrorNotice)
        setFileErrorNotice(std::nullopt);
    // A plug-in page is no file: nothing was read, so nothing is told.
    if (!path.isEmpty())
        AppLogger::log(QStringLiteral("Loaded: %1 (%2B)").arg(url.fileName()).arg(note.text.toUtf8().size()),
                       fileIOCategory, LogEntry::Level::info);
}

void NoteEditingSession::followInRecoveryCopy(const QString& path)
{
    if (path.isEmpty()) {
        m_recovery.stop();
        return;
    }
    m_recovery.follow(path, m_diskContent, m_diskFormat);
    m_recovery.textChanged(m_editingContent);
}

void NoteEditingSession::adoptLoadedText(const NoteFileText& note)
{
    setEditingContent(note.text);
    m_diskContent = note.text;
    m_diskFormat = note.format;
}

void NoteEditingSession::noteTakenIn(const QString& fileText)
{
    if (m_activeDocument)
        m_activeDocument->noteTakenIn(fileText);
}

void NoteEditingSession::openReadOnly(const QString& name, const NoteFileReadResult& result)
{
    const QString reason = NoteFileCodec::failureDescription(result);
    AppLogger::log(QStringLiteral("Load failed: %1 — %2").arg(name, reason), fileIOCategory, LogEntry::Level::error);
    setReadOnly(true);
    setFileErrorNotice(QStringLiteral("Cannot open %1 — %2. It stays read-only.").arg(name, reason));
}

void NoteEditingSession::close()
{
    dropConflict();
    stopPendingSave();
    resetNoteState();
    ++m_generation;
    m_lastSavedText.reset();
    stopWatching();
    detachDocument();
    m_recovery.stop();
    adoptLoadedText(NoteFileText{});
    m_diskModDate.reset();
    setReadOnly(false);
}

// The note is let go (or read again): no conflict stays, and an unanswered
// one keeps its local side in a conflict copy first, as at the end of the
// program.
void NoteEditingSession::dropConflict()
{
    if (m_mergeConflict)
        keepConflictCopy();
    publishConflict(std::nullopt);
}

void NoteEditingSession::publishConflict(std::optional<MergeConflict> conflict)
{
    if (m_activeDocument)
        m_activeDocument->setConflictPending(conflict.has_value());
    publish(m_mergeConflict, std::move(conflict), &NoteEditingSession::mergeConflictChanged);
}

void NoteEditingSession::detachDocument()
{
    disconnect(m_documentSub);
    disconnect(m_flushSub);
    if (m_activeDocument) {
        disconnect(m_activeDocument.get(), &SharedDocument::saveRequested, this, nullptr);
        m_activeDocument->setBase(m_diskContent); // what the next holder judges the file against
        m_activeDocument->setConflictPending(false);
        m_activeDocument->setSaveFailure(std::nullopt); // the next holder tells its own
        m_activeDocument->setManaged(false);
    }
    m_activeDocument.reset();
}

// The connection is direct, so the store's own writes (made with
// m_isSyncingDocument set) are recognised and never come back later as a
// stale text over newer keystrokes.
void NoteEditingSession::attachDocument(const QUrl& url, const QString& text, bool assignText)
{
    m_activeDocument = m_documents.document(url);
    if (!m_activeDocument) {
        std::shared_ptr<UndoHandle> history =
            m_environment.undoHandle ? m_environment.undoHandle(url) : m_documents.makeUndoHandle();
        m_activeDocument = std::make_shared<SharedDocument>(url, text, std::move(history));
        m_documents.registerDocument(m_activeDocument);
    } else if (assignText) {
        setDocumentText(text); // the disk text replaces whatever the buffer held
    }
    m_activeDocument->setManaged(true);
    m_documentSub = connect(m_activeDocument.get(), &SharedDocument::textChanged, this,
                            &NoteEditingSession::documentTextChanged, Qt::DirectConnection);
    // Another writer of the note (a page) asks for its text on disk now.
    m_flushSub = connect(m_activeDocument.get(), &SharedDocument::flushRequested, this,
                         [this] { flushSave(); }, Qt::DirectConnection);
    connect(m_activeDocument.get(), &SharedDocument::saveRequested, this, [this] {
        if (m_saveTask.isActive())
            saveDue();
    });
}

void NoteEditingSession::setDocumentText(const QString& text)
{
    if (!m_activeDocument)
        return;
    m_isSyncingDocument = true;
    m_activeDocument->setText(text);
    m_isSyncingDocument = false;
}

// Another holder (a sticky note) changed the text. During a conflict the text
// becomes the local side of it, and is saved only once the user has decided.
void NoteEditingSession::documentTextChanged(const QString& text)
{
    if (m_isSyncingDocument || m_isReadOnly)
        return;
    m_lastEditFromHolder = true;
    setEditingContent(text);
    if (m_mergeConflict) {
        MergeConflict conflict = *m_mergeConflict;
        conflict.ours = text;
        publishConflict(std::optional(conflict));
        // Settled once the holder's edit has reached every holder: its text
        // is still being handed round the document's subscribers now.
        QMetaObject::invokeMethod(this, &NoteEditingSession::settlePendingConflictWhereTyped, Qt::QueuedConnection);
        return;
    }
    if (text != m_diskContent)
        scheduleSave();
    else
        stopPendingSave();
}

bool NoteEditingSession::updateContent(const QString& text)
{
    if (m_mergeConflict || m_isReadOnly)
        return false;
    m_lastEditFromHolder = false;
    // The editor has the text already: it is not sent back to it.
    publish(m_editingContent, text, &NoteEditingSession::editingContentChanged);
    setDocumentText(text);
    if (text != m_diskContent)
        scheduleSave();
    else
        stopPendingSave(); // typed back to what the file holds: nothing to write
    return true;
}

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
    request.text = m_editingContent;
    request.format = m_diskFormat;
    noteTakenIn(request.text);
    request.knownTexts = QStringList{m_diskContent} + ownTexts();
    request.base = m_diskContent;
    request.earlierTexts = earlierTexts();
    request.settleDelay = m_settleDelay;
    request.generation = m_generation;
    request.kind = kind;
    if (const std::optional<QString> refused = linkLeadingOut(rootsOf(m_environment), request.path)) {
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
    for (int attempt = 0; attempt < flushAttempts; ++attempt) {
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
    m_diskModDate = outcome.modDate;
    m_lastSavedText = outcome.writtenText(request);
    m_recovery.fileHolds(*m_lastSavedText);
    if (m_activeDocument) {
        if (outcome.mergedWith)
            m_activeDocument->rememberFileText(*outcome.mergedWith);
        m_activeDocument->rememberFileText(*m_lastSavedText);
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
        const QString name = nameOf(request.path);
        AppLogger::log(QStringLiteral("Saved after earlier failures: ") + name, savesCategory, LogEntry::Level::info);
        emit saveRecovered(QStringLiteral("Saved %1 — the earlier failure is resolved").arg(name));
    }
    startWatchingCurrentFile();
    // A check under way may have read the file before this write: its text
    // would pass for an outside change undoing the save.
    if (m_checkRunning)
        startCheck();
}

void NoteEditingSession::saveNotWritten(const NoteSaveRequest& request, const NoteSaveOutcome& outcome)
{
    const QString name = nameOf(request.path);
    const bool current = request.generation == m_generation;
    QString reason = outcome.reason;
    if (outcome.status == NoteSaveOutcome::Status::changedOnDisk) {
        AppLogger::log(QStringLiteral("Save held back: %1 changed on disk").arg(name),
                       savesCategory, LogEntry::Level::info);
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
    AppLogger::log(QStringLiteral("Save failed: %1 — %2").arg(name, reason), savesCategory, LogEntry::Level::error);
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
                                            ConflictCopyWriter::Places{rootsOf(m_environment), {}}, true);
    if (kept.isEmpty()) {
        AppLogger::log(QStringLiteral("Unsaved text not kept: %1 — %2").arg(nameOf(*path), m_failureCopy.error().value_or(reason)),
                       savesCategory, LogEntry::Level::error);
        return {};
    }
    AppLogger::log(QStringLiteral("Unsaved text kept in %1: %2").arg(kept, reason), savesCategory, LogEntry::Level::warning);
    return kept;
}

// The save merged another program's change into the text it posted: the
// merge is shown in place of that text and told as any clean merge, and keys
// typed since are merged onto it; should they meet the other program's
// change, they are decided against it as an outside change.
void NoteEditingSession::takeMergedSave(const QString& posted, const NoteFileText& merged)
{
    using Action = ExternalChangeCheck::Decision::Action;
    const QString name = nameOf(saveTargetPath().value_or(QString()));
    const MergeResult onto = ExternalChangeCheck::ontoMergedSave(
        posted, merged.text, m_editingContent, m_activeDocument ? m_activeDocument->takenEarlierTexts() : QStringList());
    if (onto.isClean() && !m_mergeConflict) {
        mergeCleanly(merged, onto.text(), name);
        return;
    }
    m_diskContent = posted;
    applyDecision({m_mergeConflict ? Action::refreshTheirs : Action::conflicted, {}}, merged, name);
}

// The local text still has to reach the file.
void NoteEditingSession::saveHeldBack()
{
    if (!m_mergeConflict && m_editingContent != m_diskContent && !m_saveTask.isActive())
        scheduleSave();
}

// ---- The open file's watch and the external-change check

void NoteEditingSession::startWatchingCurrentFile()
{
    const std::optional<QString> path = saveTargetPath();
    if (!path) {
        stopWatching();
        return;
    }
    // The watch is on the folder for the file's name, so it outlives the
    // replacement of the file by an atomic save; restarting it would drop the
    // events it is gathering.
    if (*path == m_watchedPath && m_currentFileSource.isWatching())
        return;
    const QFileInfo info(*path);
    m_watchedPath = *path;
    if (!m_currentFileSource.startSingleFolder(info.absolutePath(), {info.fileName()}))
        m_watchedPath.clear();
}

void NoteEditingSession::stopWatching()
{
    m_currentFileSource.stop();
    m_watchedPath.clear();
}

void NoteEditingSession::reloadCurrentFileIfChanged()
{
    requestCheck(false);
}

// One check runs at a time, so that a stale read never lands after a newer
// one; changes seen meanwhile are gathered into one more check after it. A
// save that stood back asks even when the date did not move within a
// millisecond.
void NoteEditingSession::requestCheck(bool evenWithSameDate)
{
    m_checkEvenWithSameDate = m_checkEvenWithSameDate || evenWithSameDate;
    if (m_checkRunning) {
        m_checkAgain = true;
        return;
    }
    startCheck();
}

// The read runs on the pool with copies of what it needs; its result comes
// back on the GUI thread through the application object, so that a session
// gone meanwhile is simply not found. Dates carry whole milliseconds and may
// go backwards (a copy that keeps its date), so any other date counts as a
// change; the content decides the rest.
void NoteEditingSession::startCheck()
{
    m_checkAgain = false;
    const std::optional<QString> path = saveTargetPath();
    if (!m_environment.selectedURL() || !path) {
        m_checkRunning = false;
        checkDone();
        return;
    }
    m_checkRunning = true;
    const quint64 ticket = ++m_checkTicket;
    const bool evenWithSameDate = std::exchange(m_checkEvenWithSameDate, false);
    QPointer<NoteEditingSession> self(this);
    QThreadPool::globalInstance()->start([self, ticket, path = *path, roots = rootsOf(m_environment),
                                          knownDate = m_diskModDate, evenWithSameDate, known = knownTexts(),
                                          base = m_diskContent, settleDelay = m_settleDelay] {
        std::optional<FileSettling::SettledRead> settled =
            readIfChanged(path, roots, knownDate, evenWithSameDate, known, base, settleDelay);
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [self, ticket, path, settled = std::move(settled)] {
                if (self)
                    self->checkFinished(ticket, path, settled);
            },
            Qt::QueuedConnection);
    });
}

void NoteEditingSession::checkFinished(quint64 ticket, const QString& path,
                                       const std::optional<FileSettling::SettledRead>& settled)
{
    if (ticket != m_checkTicket)
        return; // a load, a flush or the session's own save made it stale
    m_checkRunning = false;
    if (settled && path == saveTargetPath())
        applyRead(*settled, path);
    if (m_checkAgain)
        startCheck();
    else
        checkDone();
}

// A flush must decide before it returns: the check runs here, and any check
// under way read the file before it.
void NoteEditingSession::checkNow()
{
    ++m_checkTicket;
    m_checkRunning = false;
    m_checkAgain = false;
    m_checkEvenWithSameDate = false;
    const std::optional<QString> path = saveTargetPath();
    if (m_environment.selectedURL() && path) {
        const QStringList roots = rootsOf(m_environment);
        const auto read = [&roots](const QString& file) { return readNote(roots, file); };
        applyRead(FileSettling::readSettled(*path, read, knownTexts(), m_diskContent, m_settleDelay), *path);
    }
    checkDone();
}

// Merged or kept, a save that stood back still has to reach the file.
void NoteEditingSession::checkDone()
{
    if (std::exchange(m_saveAfterCheck, false))
        saveHeldBack();
}

// Unreadable for now, or caught while another program kept writing it (a
// partial text is no version of anyone's): nothing changes until a later
// read. A save that stood back is tried again meanwhile (checkDone).
void NoteEditingSession::applyRead(const FileSettling::SettledRead& settled, const QString& path)
{
    if (!settled.read.note || !settled.stable)
        return;
    m_diskModDate = settled.modDate;
    applyCheck(*settled.read.note, nameOf(path));
}

void NoteEditingSession::resetNoteState()
{
    ++m_checkTicket;
    m_checkRunning = false;
    m_checkAgain = false;
    m_checkEvenWithSameDate = false;
    m_saveAfterCheck = false;
    m_saveFailed = false;
    m_conflictCopiedText.reset();
    m_lastEditFromHolder = false;
}

// A text the store knows (its own save coming back) is taken at once; any
// other is read again until the file has settled.
QStringList NoteEditingSession::knownTexts() const
{
    return QStringList{m_editingContent, m_diskContent} + ownTexts();
}

QStringList NoteEditingSession::earlierTexts() const
{
    return m_activeDocument ? m_activeDocument->earlierTexts() : QStringList();
}

void NoteEditingSession::applyCheck(const NoteFileText& disk, const QString& name)
{
    applyDecision(ExternalChangeCheck::decide({disk.text, m_editingContent, m_diskContent, ownTexts(),
                                               m_mergeConflict.has_value(), earlierTexts()}),
                  disk, name);
}

void NoteEditingSession::applyDecision(const ExternalChangeCheck::Decision& decision, const NoteFileText& disk,
                                       const QString& name)
{
    using Action = ExternalChangeCheck::Decision::Action;
    if (decision.action == Action::adopt) {
        takeDiskText(disk);
        if (m_editingContent == m_diskContent)
            stopPendingSave();
        if (m_isReadOnly && m_editingContent == m_diskContent)
            setReadOnly(false);
        return;
    }
    const bool hasLocalEdits = m_editingContent != m_diskContent;
    AppLogger::log(QStringLiteral("External change: %1 hasLocalEdits=%2").arg(name, flag(hasLocalEdits)),
                   fileIOCategory, LogEntry::Level::info);
    switch (decision.action) {
    case Action::adopt:
        break;
    case Action::refreshTheirs:
        refreshTheirs(disk);
        break;
    case Action::reload:
        reloadSilently(disk, name);
        break;
    case Action::merged:
        mergeCleanly(disk, decision.mergedText, name);
        break;
    case Action::conflicted:
        if (m_lastEditFromHolder)
            settleConflictWhereTyped(disk, name);
        else
            handleConflict(disk, name);
        break;
    }
}

void NoteEditingSession::takeDiskText(const NoteFileText& disk)
{
    m_diskContent = disk.text;
    m_recovery.fileHolds(disk.text);
    m_diskFormat = disk.format;
    if (m_activeDocument)
        m_activeDocument->rememberFileText(disk.text);
}

void NoteEditingSession::reloadSilently(const NoteFileText& disk, const QString& name)
{
    takeDiskText(disk);
    noteTakenIn(disk.text);
    setEditingContent(disk.text);
    setDocumentText(disk.text);
    stopPendingSave();
    setReadOnly(false);
    AppLogger::log(QStringLiteral("Silent reload: ") + name, fileIOCategory, LogEntry::Level::info);
}

void NoteEditingSession::mergeCleanly(const NoteFileText& disk, const QString& merged, const QString& name)
{
    takeDiskText(disk);
    noteTakenIn(disk.text);
    setEditingContent(merged);
    setDocumentText(merged);
    if (merged != disk.text)
        scheduleSave();
    m_activeDocument->announceMerge();
    AppLogger::log(QStringLiteral("Auto-merge clean: ") + name, conflictCategory, LogEntry::Level::info);
    if (m_environment.conflictMode() != ConflictResolutionMode::silent)
        setExternalReloadNotice(ExternalChangeCheck::mergedNotice);
}

void NoteEditingSession::handleConflict(const NoteFileText& disk, const QString& name)
{
    const QString base = m_diskContent;
    takeDiskText(disk);
    const ConflictResolutionMode mode = m_environment.conflictMode();
    AppLogger::log(QStringLiteral("Merge conflict: %1 mode=%2").arg(name, rawValue(mode)),
                   conflictCategory, LogEntry::Level::warning);
    if (mode != ConflictResolutionMode::alwaysAsk) {
        if (mode == ConflictResolutionMode::notify)
            setExternalReloadNotice(ExternalChangeCheck::conflictKeptLocalNotice);
        if (!m_saveTask.isActive())
            scheduleSave(); // the local text wins, and must reach the file
        return;
    }
    stopPendingSave();
    stopWatching();
    publishConflict(std::optional(MergeConflict{base, m_editingContent, disk.text}));
}

// The local text was typed in another view of the note (a sticky note), which
// cannot ask: the conflict is settled there at once, as that view settles it
// on its own. The local text goes to a conflict copy, the other program's
// replaces it in one step of the shared history (one Undo brings it back),
// every view tells of it, and later keys are saved on top of it.
void NoteEditingSession::settleConflictWhereTyped(const NoteFileText& disk, const QString& name)
{
    takeDiskText(disk);
    AppLogger::log(QStringLiteral("Merge conflict: %1 typed in another view; its version is shown, yours kept").arg(name),
                   conflictCategory, LogEntry::Level::warning);
    keepLocalAndShowTheirs(disk.text);
}

void NoteEditingSession::settlePendingConflictWhereTyped()
{
    if (!m_mergeConflict || !m_lastEditFromHolder)
        return;
    AppLogger::log(QStringLiteral("Merge conflict settled by typing in another view: ")
                       + nameOf(saveTargetPath().value_or(QString())),
                   conflictCategory, LogEntry::Level::info);
    keepLocalAndShowTheirs(m_mergeConflict->theirs);
}

void NoteEditingSession::keepLocalAndShowTheirs(const QString& theirs)
{
    const QString ours = m_editingContent;
    const std::optional<ConflictCopy> copy = writeConflictCopy(ours);
    stopPendingSave();
    if (m_mergeConflict) {
        publishConflict(std::nullopt);
        startWatchingCurrentFile();
    }
    m_diskContent = theirs;
    m_recovery.fileHolds(theirs);
    noteTakenIn(theirs);
    setEditingContent(theirs);
    setDocumentText(theirs);
    if (m_activeDocument)
        m_activeDocument->announceConflictKept(copy && !copy->error ? copy->path : QString(), ours);
    setExternalReloadNotice(ExternalChangeCheck::conflictKeptNotice);
}

// Base and ours stay: the user still chooses between the local text and the
// newest outside version, and nothing is written meanwhile.
void NoteEditingSession::refreshTheirs(const NoteFileText& disk)
{
    takeDiskText(disk);
    MergeConflict conflict = *m_mergeConflict;
    conflict.theirs = disk.text;
    publishConflict(std::optional(conflict));
}

// The side left out goes to a conflict copy first: it may hold lines typed
// in another view of the note, which the user choosing here has not seen, or
// lines another program wrote. While that copy cannot be written the
// conflict stays, so the choice never costs a line.
void NoteEditingSession::resolveConflict(bool keepOurs)
{
    if (!m_mergeConflict)
        return;
    const QString theirs = m_mergeConflict->theirs;
    const std::optional<ConflictCopy> copy = writeConflictCopy(keepOurs ? theirs : m_mergeConflict->ours);
    if (copy && copy->error) {
        setExternalReloadNotice(ExternalChangeCheck::saveFailedNotice(nameOf(copy->path), *copy->error));
        return;
    }
    publishConflict(std::nullopt);
    AppLogger::log(QStringLiteral("Conflict resolved keepOurs=") + flag(keepOurs),
                   conflictCategory, LogEntry::Level::info);
    if (copy)
        setExternalReloadNotice(ExternalChangeCheck::conflictAnsweredNotice(keepOurs, nameOf(copy->path)));
    if (m_environment.selectedURL())
        startWatchingCurrentFile();
    if (keepOurs) {
        scheduleSave();
        return;
    }
    m_diskContent = theirs;
    m_recovery.fileHolds(theirs);
    noteTakenIn(theirs);
    setEditingContent(theirs);
    setDocumentText(theirs);
}

std::optional<NoteEditingSession::ConflictCopy> NoteEditingSession::keepConflictCopy()
{
    if (!m_mergeConflict)
        return std::nullopt;
    return writeConflictCopy(m_mergeConflict->ours);
}

// Created new, never over whatever is at a path, beside the note or in the
// data folder where the note's folder will not take it.
std::optional<NoteEditingSession::ConflictCopy> NoteEditingSession::writeConflictCopy(const QString& text)
{
    const std::optional<QString> path = saveTargetPath();
    if (!path || m_conflictCopiedText == text)
        return std::nullopt;
    const ConflictCopyWriter::Kept kept =
        ConflictCopyWriter::keep(*path, text, m_diskFormat, ConflictCopyWriter::Places{rootsOf(m_environment), {}});
    ConflictCopy copy{kept.path, kept.error};
    if (kept.path.isEmpty()) {
        copy.path = NoteNaming::conflictCopyPath(*path, QDateTime::currentDateTime());
        AppLogger::log(QStringLiteral("Conflict copy failed: %1 — %2").arg(nameOf(copy.path), kept.error.value_or(QString())),
                       conflictCategory, LogEntry::Level::error);
        return copy;
    }
    copy.error.reset();
    m_conflictCopiedText = text;
    AppLogger::log(QStringLiteral("Conflict copy kept: ") + nameOf(copy.path), conflictCategory, LogEntry::Level::info);
    return copy;
}
