// The note store's open note: the watch on its file and the check of what
// another program wrote there.
#include "NoteEditingSession.h"

#include "ExternalChangeCheck.h"
#include "FileSettling.h"
#include "NoteNaming.h"
#include "NoteSessionFiles.h"
#include "SaveCycle.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/GuiThreadCall.h"

#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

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
// save that stood back asks even when the stamp did not move.
void NoteEditingSession::requestCheck(bool evenWithSameStamp)
{
    m_checkEvenWithSameStamp = m_checkEvenWithSameStamp || evenWithSameStamp;
    if (m_checkRunning) {
        m_checkAgain = true;
        return;
    }
    startCheck();
}

// The read runs on the pool with copies of what it needs, and so does the
// decision on what it read (a merge of a big note costs more than a frame);
// the result comes back on the GUI thread through the application object, so
// that a session gone meanwhile is simply not found. Dates carry whole
// milliseconds and may go backwards (a copy that keeps its date), so any
// other date counts as a change; the content decides the rest.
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
    const bool evenWithSameStamp = std::exchange(m_checkEvenWithSameStamp, false);
    QPointer<NoteEditingSession> self(this);
    QThreadPool::globalInstance()->start([self, ticket, path = *path, roots = fileRoots(),
                                          knownStamp = m_diskStamp, evenWithSameStamp, known = knownTexts(),
                                          input = checkInput(QString()), settleDelay = m_settleDelay] {
        std::optional<FileSettling::SettledRead> settled = NoteSessionFiles::readIfChanged(
            path, roots, knownStamp, evenWithSameStamp, known, input.diskContent, settleDelay);
        std::optional<ExternalChangeCheck::Decided> decided;
        if (settled && settled->stable && settled->read.note)
            decided = ExternalChangeCheck::decideOn(input, settled->read.note->text);
        handBack(self, ticket, path, std::move(settled), std::move(decided));
    });
}

void NoteEditingSession::handBack(const QPointer<NoteEditingSession>& self, quint64 ticket, const QString& path,
                                  std::optional<FileSettling::SettledRead> settled,
                                  std::optional<ExternalChangeCheck::Decided> decided)
{
    callOnGuiThread(self, [ticket, path, settled = std::move(settled), decided = std::move(decided)](
                              NoteEditingSession& session) { session.checkFinished(ticket, path, settled, decided); });
}

// The text read is decided again on the pool against the holder's texts of
// now; the check stays under way meanwhile.
void NoteEditingSession::decideAgain(quint64 ticket, const QString& path, const FileSettling::SettledRead& settled)
{
    QPointer<NoteEditingSession> self(this);
    QThreadPool::globalInstance()->start([self, ticket, path, settled, input = checkInput(QString())] {
        std::optional<ExternalChangeCheck::Decided> decided =
            ExternalChangeCheck::decideOn(input, settled.read.note->text);
        handBack(self, ticket, path, settled, std::move(decided));
    });
}

void NoteEditingSession::checkFinished(quint64 ticket, const QString& path,
                                       const std::optional<FileSettling::SettledRead>& settled,
                                       const std::optional<ExternalChangeCheck::Decided>& decided)
{
    if (ticket != m_checkTicket)
        return; // a load, a flush or the session's own save made it stale
    if (settled && path == saveTargetPath() && !applyRead(*settled, path, decided)) {
        decideAgain(ticket, path, *settled);
        return;
    }
    m_checkRunning = false;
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
    m_checkEvenWithSameStamp = false;
    const std::optional<QString> path = saveTargetPath();
    if (m_environment.selectedURL() && path) {
        const QStringList roots = fileRoots();
        const auto read = [&roots](const QString& file) { return NoteSessionFiles::readNote(roots, file); };
        applyRead(FileSettling::readSettled(*path, read, knownTexts(), m_diskContent, m_settleDelay), *path,
                  std::nullopt);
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
// read. A save that stood back is tried again meanwhile (checkDone). A
// decision taken on the pool applies only to the texts it was taken on; false
// when they moved since. Without one (a flush), the check is decided here.
bool NoteEditingSession::applyRead(const FileSettling::SettledRead& settled, const QString& path,
                                   const std::optional<ExternalChangeCheck::Decided>& decided)
{
    if (!settled.read.note || !settled.stable)
        return true;
    const ExternalChangeCheck::Input now = checkInput(settled.read.note->text);
    if (decided && !ExternalChangeCheck::sameInputs(decided->input, now))
        return false;
    m_diskStamp = settled.watchStamp;
    applyDecision(decided ? decided->decision : ExternalChangeCheck::decide(now), *settled.read.note,
                  NoteSessionFiles::nameOf(path));
    return true;
}

void NoteEditingSession::resetNoteState()
{
    ++m_checkTicket;
    m_checkRunning = false;
    m_checkAgain = false;
    m_checkEvenWithSameStamp = false;
    m_saveAfterCheck = false;
    m_saveFailed = false;
    m_conflictCopy.reset();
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

QStringList NoteEditingSession::writtenTexts() const
{
    return m_activeDocument ? m_activeDocument->writtenTexts() : QStringList();
}

ExternalChangeCheck::Input NoteEditingSession::checkInput(const QString& diskText) const
{
    return {diskText, m_editingContent, m_diskContent, ownTexts(), m_mergeConflict.has_value(),
            earlierTexts(), writtenTexts()};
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
                   SaveCycle::fileIOCategory, LogEntry::Level::info);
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
    case Action::keepLocal:
        keepLocalOverStaleText(disk, name);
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
    AppLogger::log(QStringLiteral("Silent reload: ") + name, SaveCycle::fileIOCategory, LogEntry::Level::info);
}

void NoteEditingSession::keepLocalOverStaleText(const NoteFileText& disk, const QString& name)
{
    takeDiskText(disk);
    scheduleSave();
    AppLogger::log(QStringLiteral("Another program wrote back an earlier text of ours: %1; saving the newer one over it")
                       .arg(name),
                   SaveCycle::conflictCategory, LogEntry::Level::warning);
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
    AppLogger::log(QStringLiteral("Auto-merge clean: ") + name, SaveCycle::conflictCategory, LogEntry::Level::info);
    if (m_environment.conflictMode() != ConflictResolutionMode::silent)
        setExternalReloadNotice(ExternalChangeCheck::mergedNotice);
}

void NoteEditingSession::handleConflict(const NoteFileText& disk, const QString& name)
{
    const QString base = m_diskContent;
    takeDiskText(disk);
    const ConflictResolutionMode mode = m_environment.conflictMode();
    AppLogger::log(QStringLiteral("Merge conflict: %1 mode=%2").arg(name, rawValue(mode)),
                   SaveCycle::conflictCategory, LogEntry::Level::warning);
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
                   SaveCycle::conflictCategory, LogEntry::Level::warning);
    keepLocalAndShowTheirs(disk.text);
}

void NoteEditingSession::settlePendingConflictWhereTyped()
{
    if (!m_mergeConflict || !m_lastEditFromHolder)
        return;
    AppLogger::log(QStringLiteral("Merge conflict settled by typing in another view: ")
                       + NoteSessionFiles::nameOf(saveTargetPath().value_or(QString())),
                   SaveCycle::conflictCategory, LogEntry::Level::info);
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
        setExternalReloadNotice(ExternalChangeCheck::saveFailedNotice(NoteSessionFiles::nameOf(copy->path), *copy->error));
        return;
    }
    publishConflict(std::nullopt);
    AppLogger::log(QStringLiteral("Conflict resolved keepOurs=") + flag(keepOurs),
                   SaveCycle::conflictCategory, LogEntry::Level::info);
    if (copy)
        setExternalReloadNotice(ExternalChangeCheck::conflictAnsweredNotice(keepOurs, NoteSessionFiles::nameOf(copy->path)));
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
    if (!path || m_conflictCopy.text() == text)
        return std::nullopt;
    const QString kept = m_conflictCopy.keep(*path, text, m_diskFormat, ConflictCopyWriter::Places{fileRoots(), {}},
                                             /*followOwn=*/false);
    if (kept.isEmpty()) {
        const QString wanted = NoteNaming::conflictCopyPath(*path, QDateTime::currentDateTime());
        AppLogger::log(QStringLiteral("Conflict copy failed: %1 — %2")
                           .arg(NoteSessionFiles::nameOf(wanted), m_conflictCopy.error().value_or(QString())),
                       SaveCycle::conflictCategory, LogEntry::Level::error);
        return ConflictCopy{wanted, m_conflictCopy.error()};
    }
    AppLogger::log(QStringLiteral("Conflict copy kept: ") + NoteSessionFiles::nameOf(kept), SaveCycle::conflictCategory,
                   LogEntry::Level::info);
    return ConflictCopy{kept, std::nullopt};
}
