#include "NoteEditingSession.h"

#include "DocumentRegistry.h"
#include "NoteFileRoots.h"
#include "NoteSessionFiles.h"
#include "SaveCycle.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <algorithm>
#include <utility>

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

QStringList NoteEditingSession::fileRoots() const
{
    if (!m_environment.saveRecipients)
        return {};
    const SaveRecipients recipients = m_environment.saveRecipients();
    return NoteFileRoots::of(recipients.workspaceRoot, recipients.fileTrees);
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
    // Taken before the read, so that a write during it shows as a change.
    const QByteArray stamp = path.isEmpty() ? QByteArray() : FileSettling::watchStamp(path);
    const NoteFileReadResult read =
        path.isEmpty() ? NoteFileReadResult{NoteFileText{}, std::nullopt, {}} : NoteSessionFiles::readNote(fileRoots(), path);
    const bool usable = read.note || read.failure == NoteFileFailure::missing;
    const NoteFileText note = read.note.value_or(NoteFileText{});
    const bool keepsShownText = !usable && reloadsOpenNote;
    if (!keepsShownText)
        adoptLoadedText(note);
    m_diskStamp = stamp;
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
                       SaveCycle::fileIOCategory, LogEntry::Level::info);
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
    AppLogger::log(QStringLiteral("Load failed: %1 — %2").arg(name, reason), SaveCycle::fileIOCategory, LogEntry::Level::error);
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
    m_diskStamp.clear();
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
