#pragma once

#include "ConflictCopyWriter.h"
#include "FileSettling.h"
#include "KeptTextCopy.h"
#include "NoteFileCodec.h"
#include "NoteSaveQueue.h"
#include "RecoveryCopy.h"
#include "SaveCycle.h"
#include "SaveRetry.h"
#include "SharedDocument.h"

#include "ExternalChangeCheck.h"

#include "MirelNotesCore/History/ThreeWayMerge.h"
#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DocumentRegistry;

// What an operation that must not lose the open note's text learns from
// NoteEditingSession::flushSave().
enum class FlushResult {
    clean,           // nothing unsaved remains (written now, or nothing was pending)
    failed,          // the text could not be written; it stays in the editor, unsaved
    conflictPending, // an outside change waits for the user; the local text is unsaved
};

// The open note of the note store: its text as edited, its shared document, the
// debounced save and the watch on its file with the handling of changes that
// other programs make. Lives on the GUI thread.
//
// Saves go to the open document's file (never to the selected tab's address,
// which may be a plug-in page) through the one serial save queue. A save never
// writes over a text it has not seen: when the file holds something that is
// neither the store's base nor one of its own saves, the save job merges the
// two against the base and writes the merge, or, when they meet, stands back
// and the external-change check decides by the user's conflict-resolution
// mode. A reload of the open note writes its waiting save first, as a flush,
// and hands its base over with the document, so that a sticky note taking the
// file meanwhile judges the file against it.
// A failed save or read leaves the text in the editor, unsaved, and says so
// through `fileErrorNotice`; the text is kept at once in a copy that the
// notice names (ConflictCopyWriter), the save is tried again with a growing
// delay (SaveRetry), and its success is told once (`saveRecovered`). Whatever
// keeps the text from the file (a save waiting or held back, a conflict
// waiting for the user, a failure), it is on disk in a recovery copy within a
// moment (RecoveryCopy). A file that exists but cannot be
// read as UTF-8 opens read-only and is never written. An outside change is
// decided only once the file has settled (no write for a short delay), so a
// write caught half way is never merged or offered. The file is read and the
// check decided for that on the thread pool, one check at a time, and the
// decision applied here only while the texts it was taken on are still the
// session's (else it is taken again); only a flush reads and decides on this
// thread, since it must decide before it returns.
//
// Published properties emit their `…Changed` signal on every assignment, also of
// an equal value.
class NoteEditingSession : public QObject {
    Q_OBJECT

public:
    // What the session asks of its owner, each time it needs it.
    struct Environment {
        std::function<std::optional<QUrl>()> selectedURL;
        std::function<ConflictResolutionMode()> conflictMode;
        std::function<SaveRecipients()> saveRecipients;
        // The undo history a document made for the URL continues; empty (or
        // a null answer) gives the document a new one.
        std::function<std::shared_ptr<UndoHandle>(const QUrl&)> undoHandle;
    };

    static constexpr std::chrono::milliseconds defaultSaveDelay = SaveCycle::saveDelay;
    // A failed save is tried again after the first delay, then after twice
    // as long each time, up to the longest, for as long as the text is unsaved.
    static constexpr std::chrono::milliseconds defaultFirstRetryDelay = SaveRetry::defaultFirstDelay;
    static constexpr std::chrono::milliseconds defaultLongestRetryDelay = SaveRetry::defaultLongestDelay;
    // A file written this recently may be in the middle of another program's
    // write (truncated, not yet filled): its check waits until it is older.
    static constexpr std::chrono::milliseconds defaultSettleDelay = SaveCycle::settleDelay;
    // Gathers the events of one write of the open file (an atomic save is a
    // create and a rename) into one check.
    static constexpr std::chrono::milliseconds fileWatchDelay = SaveCycle::fileWatchDelay;

    // A save waits for `saveDelay` of quiet after the last change, but never
    // longer than `saveDelay` after the first unsaved one, however fast the
    // changes come.
    // `documents` holds the live documents of the vault's files; it outlives the session.
    NoteEditingSession(Environment environment, DocumentRegistry& documents,
                       std::chrono::milliseconds saveDelay = defaultSaveDelay, QObject* parent = nullptr);
    // Posts a save still pending, and keeps the local side of an unresolved
    // conflict as a conflict copy: no way out of the program loses typed text.
    ~NoteEditingSession() override;

    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    // The wait before the retry of a failed save, while one is scheduled.
    std::optional<std::chrono::milliseconds> retryDelay() const;
    void setSettleDelay(std::chrono::milliseconds delay);

    // Published state. A text set here (read, merged, settled in a conflict,
    // typed in another view of the note) is also announced as
    // `editingContentReplaced`; the editor's own edits (updateContent) are not.
    const QString& editingContent() const { return m_editingContent; }
    void setEditingContent(QString content);
    const std::optional<MergeConflict>& mergeConflict() const { return m_mergeConflict; }
    const std::optional<QString>& externalReloadNotice() const { return m_externalReloadNotice; }
    void setExternalReloadNotice(std::optional<QString> notice);
    void tellOfWriter(const QString& path, const std::optional<QString>& writer);
    // A failed save or an unreadable note, naming the file and the reason. Set
    // back to nothing by the next successful save or load, or by the view.
    const std::optional<QString>& fileErrorNotice() const { return m_fileErrorNotice; }
    void setFileErrorNotice(std::optional<QString> notice);
    // The open note's file exists but could not be read: nothing is saved and
    // edits are ignored until a later read succeeds.
    bool isReadOnly() const { return m_isReadOnly; }
    // The file that holds the open note's text while its saves fail; none
    // when the text is saved or not even the copy could be written.
    std::optional<QString> unsavedTextKeptIn() const;

    std::shared_ptr<SharedDocument> activeDocument() const { return m_activeDocument; }
    const QString& diskContent() const { return m_diskContent; }
    // The file's stamp when last read or written, to skip a check that would
    // read the same file; empty while that cannot be trusted (see
    // FileSettling::watchStamp), which makes the next check read.
    const QByteArray& diskStamp() const { return m_diskStamp; }
    // How the open note's file writes its text (BOM, CRLF): what a snapshot of the
    // edited text must use so that it matches the bytes a save would write.
    const NoteFileFormat& diskFormat() const { return m_diskFormat; }
    // The open note's text is not yet known to be on disk: a save waits for its
    // delay, for a retry after a failure, or is being written.
    bool hasUnsavedChanges() const;
    std::chrono::milliseconds saveDelay() const { return m_saveTask.intervalAsDuration(); }

    // Makes the URL the open note: reads it, adopts or creates its shared
    // document and watches the file. A save still waiting for the previous note
    // is posted first, not dropped.
    void load(const QUrl& url);
    // Clears the open note: empty text, no disk state, no watch, no pending save
    // or conflict, and the shared document handed back. Flush first.
    void close();
    // The editor's entry for every change of the text. False when ignored: while
    // a conflict is pending or the note is read-only.
    bool updateContent(const QString& text);
    // Writes a pending or failed save now, after every save already queued.
    FlushResult flushSave();
    // Drops the pending save and waits for the saves in flight, so that none
    // lands after a caller that writes the file itself.
    void cancelPendingSave();
    // Waits for the saves already posted (not one still waiting for its delay):
    // a written save hands its text to the histories only after the file is in
    // place, so a wait for their queues starts after this.
    void finishSavesInFlight();
    // The check of the open file, run on its watch events and by vault rescans:
    // the file is read on the pool and the outcome applied on this thread.
    void reloadCurrentFileIfChanged();
    // For tests: a check asked for is under way (or waits for one to end).
    bool isCheckingFile() const { return m_checkRunning; }
    void resolveConflict(bool keepOurs);
    // With a conflict pending: writes the local side beside the note as
    // "<name> (conflict <date>).md" (a free name) and returns its path, or the
    // reason it could not be written. Nothing without a conflict; the same
    // local text is written once.
    struct ConflictCopy {
        QString path;
        std::optional<QString> error;
    };
    std::optional<ConflictCopy> keepConflictCopy();
    // Watches the open document's file under its current URL (after a save, a
    // resolution or a rename); nothing for a document that is not a file.
    void startWatchingCurrentFile();

signals:
    void editingContentChanged(const QString& content);
    // What an editor showing the note takes in: every text but its own keys.
    void editingContentReplaced(const QString& content);
    void mergeConflictChanged(const std::optional<MergeConflict>& conflict);
    void externalReloadNoticeChanged(const std::optional<QString>& notice);
    void fileErrorNoticeChanged(const std::optional<QString>& notice);
    void isReadOnlyChanged(bool readOnly);
    // A save went through after one or more had failed: said once per failure.
    void saveRecovered(const QString& message);

private:
    // The vault's and the file trees' folders: a link in one of them leading
    // out of all of them is neither read nor written.
    QStringList fileRoots() const;

    struct SaveInFlight {
        quint64 generation = 0;
        QString text;
    };

    template <typename T, typename Signal>
    void publish(T& field, T value, Signal signal)
    {
        field = std::move(value);
        emit(this->*signal)(field);
    }

    void detachDocument();
    void attachDocument(const QUrl& url, const QString& text, bool assignText);
    void setDocumentText(const QString& text);
    void documentTextChanged(const QString& text);
    void adoptLoadedText(const NoteFileText& note);
    void followInRecoveryCopy(const QString& path);
    void openReadOnly(const QString& name, const NoteFileReadResult& result);
    void setReadOnly(bool readOnly);

    void scheduleSave();
    bool hasPendingSave() const { return m_saveTask.isActive() || m_retryNeeded; }
    void stopPendingSave();
    void saveDue();
    void retryDue();
    bool postSave(NoteSaveRequest::Kind kind);
    FlushResult flush(NoteSaveRequest::Kind kind);
    std::optional<QString> saveTargetPath() const;
    QStringList ownTexts() const;
    void saveFinished(const NoteSaveRequest& request, const NoteSaveOutcome& outcome);
    void saveWritten(const NoteSaveRequest& request, const NoteSaveOutcome& outcome);
    void saveNotWritten(const NoteSaveRequest& request, const NoteSaveOutcome& outcome);
    void takeMergedSave(const QString& posted, const NoteFileText& merged);
    QString keepFailedText(const QString& reason);

    void requestCheck(bool evenWithSameStamp);
    void startCheck();
    static void handBack(const QPointer<NoteEditingSession>& self, quint64 ticket, const QString& path,
                         std::optional<FileSettling::SettledRead> settled,
                         std::optional<ExternalChangeCheck::Decided> decided);
    void decideAgain(quint64 ticket, const QString& path, const FileSettling::SettledRead& settled);
    void checkFinished(quint64 ticket, const QString& path, const std::optional<FileSettling::SettledRead>& settled,
                       const std::optional<ExternalChangeCheck::Decided>& decided);
    void checkNow();
    void checkDone();
    bool applyRead(const FileSettling::SettledRead& settled, const QString& path,
                   const std::optional<ExternalChangeCheck::Decided>& decided);
    ExternalChangeCheck::Input checkInput(const QString& diskText) const;
    QStringList knownTexts() const;
    QStringList earlierTexts() const;
    QStringList writtenTexts() const;
    void noteTakenIn(const QString& fileText);
    void resetNoteState();
    void saveHeldBack();
    void applyDecision(const ExternalChangeCheck::Decision& decision, const NoteFileText& disk, const QString& name);
    void takeDiskText(const NoteFileText& disk);
    void reloadSilently(const NoteFileText& disk, const QString& name);
    void keepLocalOverStaleText(const NoteFileText& disk, const QString& name);
    void mergeCleanly(const NoteFileText& disk, const QString& merged, const QString& name);
    void handleConflict(const NoteFileText& disk, const QString& name);
    void refreshTheirs(const NoteFileText& disk);
    void settleConflictWhereTyped(const NoteFileText& disk, const QString& name);
    void settlePendingConflictWhereTyped();
    void keepLocalAndShowTheirs(const QString& theirs);
    void dropConflict();
    void publishConflict(std::optional<MergeConflict> conflict);
    std::optional<ConflictCopy> writeConflictCopy(const QString& text);
    void stopWatching();

    const Environment m_environment;
    DocumentRegistry& m_documents;
    NoteSaveQueue m_saveQueue;
    QTimer m_saveTask;
    QTimer m_saveDeadline; // the longest wait of a save, from the first unsaved change
    SaveRetry m_retry;
    std::chrono::milliseconds m_settleDelay = defaultSettleDelay;
    // The check after a change of the file: the newest one started (an older
    // one's result is dropped), whether it runs, whether another change came
    // meanwhile, and whether a save that stood back waits for its outcome.
    quint64 m_checkTicket = 0;
    bool m_checkRunning = false;
    bool m_checkAgain = false;
    bool m_checkEvenWithSameStamp = false;
    bool m_saveAfterCheck = false;
    bool m_isFlushing = false;
    DirectoryWatcher m_currentFileSource{fileWatchDelay};
    QString m_watchedPath;

    // Published.
    QString m_editingContent;
    std::optional<MergeConflict> m_mergeConflict;
    std::optional<QString> m_externalReloadNotice;
    std::optional<QString> m_fileErrorNotice;
    bool m_isReadOnly = false;

    std::shared_ptr<SharedDocument> m_activeDocument;
    QMetaObject::Connection m_documentSub;
    QMetaObject::Connection m_flushSub;
    bool m_isSyncingDocument = false;
    // The last edit came from another holder of the document (a sticky note)
    // rather than the shade's editor: a conflict is settled there, not asked.
    bool m_lastEditFromHolder = false;
    QString m_diskContent;
    QByteArray m_diskStamp;
    NoteFileFormat m_diskFormat;
    // Counts loads, so that the outcome of a save posted for an earlier note
    // never sets the disk state of the one open now.
    quint64 m_generation = 0;
    QList<SaveInFlight> m_savesInFlight;
    std::optional<QString> m_lastSavedText;
    bool m_retryNeeded = false; // the last save failed; the next edit or flush tries again
    bool m_saveFailed = false;  // a save of this note failed and none went through since
    bool m_toldOfWriter = false; // told that another program holds the note open for writing
    // The copy of our side of a conflict: the same text is copied once.
    KeptTextCopy m_conflictCopy;
    // The copy of a text whose saves fail.
    KeptTextCopy m_failureCopy;
    // The open note's text not yet in its file, on disk within a moment.
    RecoveryCopy m_recovery;
};
