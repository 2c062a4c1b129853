#include "FileContentBinding.h"

#include "DocumentRegistry.h"
#include "ExternalChangeCheck.h"
#include "FileContentBindingSupport.h"
#include "FileSettling.h"
#include "GuardedNoteRead.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/GuiThreadCall.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <QThreadPool>

using namespace FileContentBindingSupport;

namespace {

using ExternalChangeCheck::conflictKeptNotice;
using ExternalChangeCheck::mergedNotice;
const QString& pendingNotice = ExternalChangeCheck::conflictPendingNotice;
const QString keptReason = QStringLiteral("another program changed it; its version is shown");

// The binding putting a text into a shared document right now. The other
// bindings on the document show that text without saving it: its binding does.
const FileContentBinding* pushingBinding = nullptr;

std::unique_ptr<QTimer> debounceOrDefault(std::unique_ptr<QTimer> given)
{
    if (given)
        return given;
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(FileContentBinding::defaultSaveDelay);
    return timer;
}

} // namespace

FileContentBinding::FileContentBinding(const QUrl& url, DocumentRegistry& documents, QObject* parent)
    : FileContentBinding(url, documents, Options{}, parent)
{
}

FileContentBinding::FileContentBinding(const QUrl& url, DocumentRegistry& documents, Options options,
                                       QObject* parent)
    : QObject(parent)
    , m_url(url)
    , m_documents(documents)
    , m_debounce(debounceOrDefault(std::move(options.debounce)))
    , m_saveQueue(options.saveQueue)
    , m_allowedRoots(options.allowedRoots)
    , m_generation(nextGeneration())
{
    m_debounce->setSingleShot(true);
    m_saveDeadline.setSingleShot(true);
    if (!m_saveQueue) {
        m_ownQueue = std::make_unique<NoteSaveQueue>();
        m_saveQueue = m_ownQueue.get();
    }
    connect(m_debounce.get(), &QTimer::timeout, this, &FileContentBinding::saveDue);
    connect(&m_retry, &SaveRetry::due, this, &FileContentBinding::retryDue);
    connect(&m_saveDeadline, &QTimer::timeout, this, &FileContentBinding::saveDue);
    connect(m_saveQueue, &NoteSaveQueue::finished, this, &FileContentBinding::saveFinished);
    connect(&m_watcher, &DirectoryWatcher::changed, this, &FileContentBinding::fileChanged);
    connect(this, &FileContentBinding::textChanged, &m_recovery, &RecoveryCopy::textChanged);
    attach();
}

// A close, a release or the end of the program: nothing typed is dropped.
FileContentBinding::~FileContentBinding()
{
    const std::optional<QString> unsaved = flushPendingSave();
    if (unsaved && !m_flushConflict)
        keepUnsavedText(*unsaved);
    disconnect(m_saveQueue, nullptr, this, nullptr);
}

// ---- Opening

// The shade's editor holds a managed document and has read the file: the
// binding takes its text and state without reading the disk. Any other live
// document is another sticky note's: the file is read only to learn what it
// holds, and the document's text (perhaps with an edit still waiting) stays.
void FileContentBinding::attach()
{
    m_document = m_documents.document(m_url);
    const bool local = m_url.isLocalFile();
    const NoteFileReadResult read = local && !(m_document && m_document->isManaged())
                                        ? GuardedNoteRead::read(m_allowedRoots, m_url.toLocalFile())
                                        : NoteFileReadResult{};
    if (!m_document) {
        m_document = std::make_shared<SharedDocument>(m_url, read.note ? read.note->text : QString(),
                                                      m_documents.makeUndoHandle());
        m_documents.registerDocument(m_document);
    }
    m_text = m_document->text();
    if (!local) {
        AppLogger::log(QStringLiteral("Sticky note refused: %1 is not a local file").arg(m_url.toString()),
                       fileIOCategory, LogEntry::Level::error);
        setLoadState(LoadState::unreadable, notLocalReason);
    } else if (m_document->isManaged()) {
        m_base = m_text; // the note store's base rules while it holds the file
        if (m_document->readFailure())
            setLoadState(LoadState::unreadable, *m_document->readFailure());
    } else {
        takeFirstRead(read);
    }
    followDocument();
    startWatching();
    followInRecoveryCopy();
}

// A missing file is an empty note; a file that exists but is no note keeps
// the binding (and every later holder, through the document) from writing it.
void FileContentBinding::takeFirstRead(const NoteFileReadResult& read)
{
    if (read.note) {
        setBase(read.note->text);
        m_format = read.note->format;
        m_document->setReadFailure(std::nullopt);
        setLoadState(LoadState::ok);
        return;
    }
    setBase(QString());
    m_format = {};
    if (read.failure == NoteFileFailure::missing) {
        setLoadState(LoadState::missing);
        return;
    }
    const QString reason = NoteFileCodec::failureDescription(read);
    AppLogger::log(QStringLiteral("Sticky note load failed: %1 — %2").arg(m_url.toLocalFile(), reason),
                   fileIOCategory, LogEntry::Level::error);
    m_document->setReadFailure(reason);
    setLoadState(LoadState::unreadable, reason);
}

// The note store lets the file go: what it last read or wrote is the base the
// file is judged against, as any outside change is, so that a change another
// program made while the store held the file is merged or kept, never written
// over. Without a base from the store, the file as it is now is the base.
void FileContentBinding::takeHandedBack()
{
    const NoteFileReadResult read = GuardedNoteRead::read(m_allowedRoots, m_url.toLocalFile());
    const std::optional<QString> handed = m_document->base();
    if (!read.note || !handed) {
        takeFirstRead(read);
        return;
    }
    m_format = read.note->format;
    m_base = *handed;
    m_document->setReadFailure(std::nullopt);
    setLoadState(LoadState::ok);
    applyDiskText(*read.note);
}

void FileContentBinding::setBase(const QString& base)
{
    m_base = base;
    m_recovery.fileHolds(base);
    m_document->rememberFileText(base);
    // Every text the binding takes for its base is in its text or merged into it.
    m_document->noteTakenIn(base);
    if (!m_document->isManaged())
        m_document->setBase(base);
}

void FileContentBinding::followDocument()
{
    SharedDocument* document = m_document.get();
    connect(document, &SharedDocument::textChanged, this, &FileContentBinding::documentTextChanged);
    connect(document, &SharedDocument::isManagedChanged, this, &FileContentBinding::documentManagedChanged);
    connect(document, &SharedDocument::urlChanged, this, &FileContentBinding::documentUrlChanged);
    connect(document, &SharedDocument::readFailureChanged, this, &FileContentBinding::documentReadFailureChanged);
    connect(document, &SharedDocument::flushRequested, this, [this] { flushPendingSave(); });
    connect(document, &SharedDocument::saveRequested, this, [this] {
        if (m_debounce->isActive())
            saveDue();
    });
    connect(document, &SharedDocument::outsideTextMerged, this, [this] { setNotice(mergedNotice); });
    connect(document, &SharedDocument::conflictKept, this, &FileContentBinding::documentConflictKept);
    connect(document, &SharedDocument::conflictPendingChanged, this, &FileContentBinding::documentConflictPending);
    connect(document, &SharedDocument::saveFailureChanged, this, &FileContentBinding::documentSaveFailureChanged);
}

// Only while the binding saves the file itself: the note store follows the
// text it saves.
void FileContentBinding::followInRecoveryCopy()
{
    if (!savesItself()) {
        m_recovery.stop();
        return;
    }
    m_recovery.follow(m_url.toLocalFile(), m_base, m_format);
    m_recovery.textChanged(m_text);
}

// The holder that saves the file settled a conflict: the sticky note tells
// it as its own, the latest conflict replacing any earlier notice.
void FileContentBinding::documentConflictKept(const QString& keptIn, const QString& replacedText)
{
    setNotice(conflictKeptNotice);
    m_replacedText = replacedText;
    emit unsavedTextKept(keptIn, keptReason);
}

void FileContentBinding::documentConflictPending(bool pending)
{
    if (pending)
        setNotice(pendingNotice);
    else if (m_notice == pendingNotice)
        setNotice({});
}

// A new reason while the save already failed is told too.
void FileContentBinding::documentSaveFailureChanged()
{
    const SaveState before = m_saveState;
    updateSaveState();
    if (m_saveState == before && m_document->isManaged())
        emit saveStateChanged(m_saveState);
}

// ---- The document's signals

// Another holder's text. One that a binding pushed is saved by that binding;
// any other (the note store's, a database write) is saved here like an edit.
void FileContentBinding::documentTextChanged(const QString& text)
{
    if (pushingBinding == this)
        return;
    const bool fromBinding = pushingBinding != nullptr;
    if (m_replacedText == text)
        setNotice({}); // Undo brought the local text back: the conflict is answered
    if (text != m_text) {
        m_text = text;
        emit textChanged(m_text);
    }
    if (fromBinding)
        m_recovery.fileHolds(text); // the binding that typed it keeps its copy
    if (!fromBinding && text != m_base && savesItself())
        arm();
}

// The shade's editor takes the file (its load has flushed this binding
// already) or lets it go; letting go, the binding reads what the file holds
// now, and saves the text if it differs.
void FileContentBinding::documentManagedChanged(bool managed)
{
    ++m_readTicket;
    m_readRunning = false;
    if (managed) {
        flushPendingSave();
        disarm();
        m_retryNeeded = false;
        m_retry.reset();
        m_saveFailure.clear();
        m_document->setSaveFailure(std::nullopt); // the note store tells its own
        stopWatching();
        m_base = m_text;
        m_recovery.stop(); // the note store keeps its own
    } else if (m_url.isLocalFile()) {
        takeHandedBack();
        followInRecoveryCopy();
        if (m_loadState == LoadState::ok && m_text != m_base)
            arm();
        startWatching();
    }
    updateSaveState();
}

// The note store renamed or moved the file (or a folder above it), having
// flushed this binding first: the watch and any later save follow.
void FileContentBinding::documentUrlChanged(const QUrl& url)
{
    m_url = url;
    m_generation = nextGeneration();
    ++m_readTicket;
    m_readRunning = false;
    stopWatching();
    startWatching();
    followInRecoveryCopy();
    emit urlChanged(m_url);
}

void FileContentBinding::documentReadFailureChanged(const std::optional<QString>& failure)
{
    if (failure)
        setLoadState(LoadState::unreadable, *failure);
    else if (m_loadState == LoadState::unreadable && m_url.isLocalFile())
        setLoadState(LoadState::ok);
}

// ---- The editor's side

void FileContentBinding::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
}

// An edit of a file that cannot be read is put back: nothing may reach a
// file whose bytes the binding could not read.
void FileContentBinding::scheduleSave()
{
    if (m_loadState == LoadState::unreadable) {
        if (m_text != m_document->text()) {
            AppLogger::log(QStringLiteral("Sticky note edit ignored: %1 is read-only — %2").arg(fileName(), m_loadFailure),
                           fileIOCategory, LogEntry::Level::warning);
            m_text = m_document->text();
            emit textChanged(m_text);
        }
        return;
    }
    pushIntoDocument(m_text);
    if (savesItself())
        arm();
}

void FileContentBinding::setNotice(const QString& notice)
{
    if (notice == m_notice)
        return;
    m_replacedText.reset();
    m_notice = notice;
    emit noticeChanged(m_notice);
}

void FileContentBinding::pushIntoDocument(const QString& text)
{
    if (m_document->text() == text)
        return;
    const QScopedValueRollback<const FileContentBinding*> pushing(pushingBinding, this);
    m_document->setText(text);
}

// ---- Watching and reading after a change

// The folder is watched for the file's name: the watch outlives atomic saves
// and sees a file moved over the note as well as a write into it.
void FileContentBinding::startWatching()
{
    if (m_document->isManaged() || !m_url.isLocalFile())
        return;
    const QFileInfo info(m_url.toLocalFile());
    if (m_watchedPath == info.absoluteFilePath() && m_watcher.isWatching())
        return;
    m_watchedPath = info.absoluteFilePath();
    if (!m_watcher.startSingleFolder(info.absolutePath(), {info.fileName()})) {
        m_watchedPath.clear();
        AppLogger::log(QStringLiteral("Sticky note cannot watch %1: outside changes are seen at its next save")
                           .arg(info.absoluteFilePath()),
                       fileIOCategory, LogEntry::Level::warning);
    }
}

void FileContentBinding::stopWatching()
{
    m_watcher.stop();
    m_watchedPath.clear();
}

// A read under way is not made stale by the next change of the file: under
// a program that writes the file again and again, every read would be
// dropped and none ever applied. The changes seen meanwhile make one more
// read after it.
void FileContentBinding::fileChanged()
{
    if (m_document->isManaged())
        return;
    if (m_readRunning) {
        m_readAgain = true;
        return;
    }
    readInBackground();
}

// The read and the decision on what it read (a merge of a big note costs
// more than a frame) run on the pool; the result comes back on the GUI thread
// through the application object, so that a binding released meanwhile is
// simply not found. A link put in the file's place that leads out of the
// roots is not read at all.
void FileContentBinding::readInBackground()
{
    const quint64 ticket = ++m_readTicket;
    m_readAgain = false;
    if (const std::optional<QString> outside = outsideRoots()) {
        m_readRunning = false;
        becameUnreadable(*outside);
        return;
    }
    m_readRunning = true;
    const QString path = m_url.toLocalFile();
    const QStringList known = QStringList{m_text, m_base} + ownTexts();
    QPointer<FileContentBinding> self(this);
    QThreadPool::globalInstance()->start([self, ticket, path, known, input = checkInput(QString()),
                                          roots = m_allowedRoots] {
        const auto readNote = [&roots](const QString& file) { return GuardedNoteRead::read(roots, file); };
        FileSettling::SettledRead settled =
            FileSettling::readSettled(path, readNote, known, input.diskContent, settleDelay);
        std::optional<ExternalChangeCheck::Decided> decided;
        if (settled.stable && settled.read.note)
            decided = ExternalChangeCheck::decideOn(input, settled.read.note->text);
        handBack(self, ticket, std::move(settled), std::move(decided));
    });
}

void FileContentBinding::handBack(const QPointer<FileContentBinding>& self, quint64 ticket,
                                  FileSettling::SettledRead settled,
                                  std::optional<ExternalChangeCheck::Decided> decided)
{
    callOnGuiThread(self, [ticket, settled = std::move(settled), decided = std::move(decided)](
                              FileContentBinding& binding) { binding.readFinished(ticket, settled, decided); });
}

// The text read is decided again on the pool against the binding's texts of
// now; the read stays under way meanwhile.
void FileContentBinding::decideAgain(quint64 ticket, const FileSettling::SettledRead& settled)
{
    QPointer<FileContentBinding> self(this);
    QThreadPool::globalInstance()->start([self, ticket, settled, input = checkInput(QString())] {
        std::optional<ExternalChangeCheck::Decided> decided =
            ExternalChangeCheck::decideOn(input, settled.read.note->text);
        handBack(self, ticket, settled, std::move(decided));
    });
}

ExternalChangeCheck::Input FileContentBinding::checkInput(const QString& diskText) const
{
    return {diskText, m_text, m_base, ownTexts(), false, m_document->earlierTexts(), m_document->writtenTexts()};
}

// A decision holds only for the texts it was taken on: a key typed or a text
// of the file taken in meanwhile asks for it again.
void FileContentBinding::readFinished(quint64 ticket, const FileSettling::SettledRead& settled,
                                      const std::optional<ExternalChangeCheck::Decided>& decided)
{
    if (ticket != m_readTicket)
        return; // a newer read, a save or a new address made it stale
    if (decided && !m_document->isManaged()
        && !ExternalChangeCheck::sameInputs(decided->input, checkInput(decided->input.diskText))) {
        decideAgain(ticket, settled);
        return;
    }
    m_readRunning = false;
    ++m_readsApplied;
    if (m_document->isManaged())
        return;
    if (!settled.stable)
        readUnsettled();
    else if (!settled.read.note)
        readFailed(settled.read);
    else
        applyRead(*settled.read.note, decided->decision);
    if (m_readAgain && !m_readRunning)
        readInBackground();
}

void FileContentBinding::applyRead(const NoteFileText& disk, const ExternalChangeCheck::Decision& decision)
{
    m_document->setReadFailure(std::nullopt);
    setLoadState(LoadState::ok);
    applyDiskText(disk, decision);
}

// Another program kept writing the file: what was read may be part of its
// write, and is no version of anyone's. The local text stays as it is, and a
// save that stood back tries again after its delay.
void FileContentBinding::readUnsettled()
{
    AppLogger::log(QStringLiteral("Sticky note read unsettled: %1 keeps changing").arg(fileName()), fileIOCategory,
                   LogEntry::Level::info);
    if (m_retryNeeded && !m_isFlushing && savesItself())
        arm();
}

// The text stays as it is until a later change gives a good read.
void FileContentBinding::readFailed(const NoteFileReadResult& read)
{
    if (read.failure == NoteFileFailure::missing) {
        AppLogger::log(QStringLiteral("Sticky note file gone: %1").arg(m_url.toLocalFile()), fileIOCategory,
                       LogEntry::Level::info);
        setLoadState(LoadState::missing);
        return;
    }
    becameUnreadable(NoteFileCodec::failureDescription(read));
}

// Something that is no note took the file's place (a folder, a pipe, a link
// out of the roots): it is never written, and the words the sticky note still
// shows are in no file now, saved before or not: they are kept in a conflict
// copy at once, so that a quit leaves them on disk.
void FileContentBinding::becameUnreadable(const QString& reason)
{
    AppLogger::log(QStringLiteral("Sticky note read failed: %1 — %2").arg(m_url.toLocalFile(), reason),
                   fileIOCategory, LogEntry::Level::error);
    m_document->setReadFailure(reason);
    setLoadState(LoadState::unreadable, reason);
    if (!m_document->text().isEmpty())
        keepFailedText(reason, m_document->text());
}

void FileContentBinding::applyDiskText(const NoteFileText& disk)
{
    applyDiskText(disk, ExternalChangeCheck::decide(checkInput(disk.text)));
}

void FileContentBinding::applyDiskText(const NoteFileText& disk, const ExternalChangeCheck::Decision& decision)
{
    using Action = ExternalChangeCheck::Decision::Action;
    setBase(disk.text);
    m_format = disk.format;
    switch (decision.action) {
    case Action::adopt:
    case Action::refreshTheirs:
        break;
    case Action::reload:
        AppLogger::log(QStringLiteral("Sticky note reloaded: ") + fileName(), fileIOCategory, LogEntry::Level::info);
        takeOutsideText(disk.text);
        break;
    case Action::merged:
        AppLogger::log(QStringLiteral("Sticky note merged: ") + fileName(), conflictCategory, LogEntry::Level::info);
        takeOutsideText(decision.mergedText);
        m_retryNeeded = true;
        m_document->announceMerge(); // this binding's notice comes back with it
        break;
    case Action::conflicted:
        conflicted(disk.text);
        break;
    case Action::keepLocal:
        AppLogger::log(QStringLiteral("Another program wrote back an earlier text of ours: %1; saving the newer one "
                                      "over it")
                           .arg(fileName()),
                       conflictCategory, LogEntry::Level::warning);
        m_retryNeeded = true;
        break;
    }
    if (m_text == m_base) {
        disarm();
        m_retryNeeded = false;
    } else if (m_retryNeeded && !m_isFlushing) {
        arm();
    }
    updateSaveState();
}

// The outside text replaces the local one in one step of the document, so the
// local text is one Undo away; nothing local waits to be written any more.
// Every view of the document tells of it, this binding's own among them.
void FileContentBinding::conflicted(const QString& diskText)
{
    AppLogger::log(QStringLiteral("Sticky note conflict: %1 changed on disk; its version replaced the local edit")
                       .arg(m_url.toLocalFile()),
                   conflictCategory, LogEntry::Level::warning);
    disarm();
    m_retryNeeded = false;
    m_keptForFailure = false; // a conflict's copy is a new file of its own
    const QString local = m_document->text();
    takeOutsideText(diskText);
    m_document->announceConflictKept(keepCopy(keptReason, local), local);
    if (m_isFlushing)
        m_flushConflict = QStringLiteral("%1 was changed by another program; its version replaced yours").arg(fileName());
}

void FileContentBinding::takeOutsideText(const QString& text)
{
    if (text != m_text) {
        m_text = text;
        emit textChanged(m_text);
    }
    pushIntoDocument(text);
}

// ---- Published state

QString FileContentBinding::saveFailure() const
{
    if (m_document->isManaged())
        return m_document->saveFailure().value_or(QString());
    return m_saveFailure;
}

void FileContentBinding::setLoadState(LoadState state, const QString& failure)
{
    if (state == m_loadState && failure == m_loadFailure)
        return;
    m_loadState = state;
    m_loadFailure = failure;
    emit loadStateChanged(m_loadState);
}

void FileContentBinding::updateSaveState()
{
    SaveState state = SaveState::saved;
    const bool inFlight = std::any_of(m_savesInFlight.cbegin(), m_savesInFlight.cend(),
                                      [this](const SaveInFlight& save) { return save.generation == m_generation; });
    if (m_document->isManaged())
        state = m_document->saveFailure() ? SaveState::failed : SaveState::saved;
    else if (!m_saveFailure.isEmpty())
        state = SaveState::failed;
    else if (hasPendingSave() || inFlight)
        state = SaveState::pending;
    if (state == m_saveState)
        return;
    m_saveState = state;
    emit saveStateChanged(m_saveState);
}
