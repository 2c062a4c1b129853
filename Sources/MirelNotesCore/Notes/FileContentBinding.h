#pragma once

#include "ExternalChangeCheck.h"
#include "FileSettling.h"
#include "KeptTextCopy.h"
#include "NoteFileCodec.h"
#include "NoteSaveQueue.h"
#include "RecoveryCopy.h"
#include "SaveCycle.h"
#include "SaveRetry.h"
#include "SharedDocument.h"

#include "MirelNotesCore/Platform/DirectoryWatcher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class DocumentRegistry;

// The text of one note file as a sticky note edits it, kept in step with the
// file's shared document (and so with the shade's editor and other sticky
// notes on the file) and with other programs that write the file. GUI thread.
//
// Who saves follows the document's `isManaged`:
// - managed (the shade's editor holds the file): every edit goes into the
//   document at once and the note store saves, watches and merges; the binding
//   has no watch and no save waiting.
// - unmanaged: edits still go into the document at once, so every holder shows
//   one text over the one undo history; the binding saves the document's text
//   half a second after the last edit, and at most half a second after the
//   first edit not yet saved, so steady typing is written every half second
//   and a crash loses no more than that. It watches the file's folder for the
//   file's name (so a replacement by rename is seen as well as a write in place).
//
// A save never writes over a text the binding has not read: the save job reads
// the file first and, for any text that is neither the last one read or
// written nor one of the application's own saves, merges the two against that
// base (and writes the merge) or stands back. When the note store hands the
// file back, the binding takes the store's base and judges the file against
// it before anything is written. A failed save is tried again on a timer
// (SaveRetry), and its text kept at once in a copy (ConflictCopyWriter) that
// the binding names through unsavedTextKept. An outside text is
// judged against the local one: taken when nothing local waits, merged when
// the two merge cleanly (and the merge saved), and otherwise taken as one
// replacement of the document's text, so that the local edit is one Undo away;
// that edit is also kept in a conflict copy beside the file at once, so both
// sides are on disk. While the binding saves the file itself, text not yet
// in it is on disk in a recovery copy within a moment (RecoveryCopy).
// A file that exists but cannot be read as a note is never written.
class FileContentBinding : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(SaveState saveState READ saveState NOTIFY saveStateChanged)
    Q_PROPERTY(QString notice READ notice WRITE setNotice NOTIFY noticeChanged)

public:
    enum class LoadState {
        ok,
        missing,    // no file at the address: an empty note, made by the first save
        unreadable, // the file exists but is no note (see loadFailure): never written
    };
    Q_ENUM(LoadState)
    enum class SaveState {
        saved,   // the file holds the text, or the note store saves it
        pending, // a save waits for its delay or is being written
        failed,  // the last save failed (see saveFailure); the text waits for a retry
    };
    Q_ENUM(SaveState)

    static constexpr std::chrono::milliseconds defaultSaveDelay = SaveCycle::saveDelay;
    // Gathers the events of one write of the file (an atomic save is a create
    // and a rename) into one read.
    static constexpr std::chrono::milliseconds fileWatchDelay = SaveCycle::fileWatchDelay;

    struct Options {
        // The debounce of saves: made single-shot; by default one of
        // defaultSaveDelay. Its interval is also the longest a save waits
        // from the first edit it carries.
        std::unique_ptr<QTimer> debounce;
        // A queue the binding shares with others (it must outlive the
        // binding); by default the binding has its own.
        NoteSaveQueue* saveQueue = nullptr;
        // The vault and the file trees: a file whose real path (every link
        // followed) lies outside all of them is never written, as the note
        // store and the database refuse it. Empty: no such limit. The first
        // is where a text that cannot be saved is kept when its folder is gone.
        QStringList allowedRoots;
    };

    // Takes the file's live shared document from `documents` (which outlives
    // the binding) or reads the file into a new one there (on this thread),
    // and starts watching it unless the note store holds it.
    FileContentBinding(const QUrl& url, DocumentRegistry& documents, QObject* parent = nullptr);
    FileContentBinding(const QUrl& url, DocumentRegistry& documents, Options options, QObject* parent = nullptr);
    // Writes a waiting edit first, and waits for it. Should that fail, the
    // text is kept in a conflict copy beside the file (in the first allowed
    // root when its folder is gone) and unsavedTextKept tells where.
    ~FileContentBinding() override;
    FileContentBinding(const FileContentBinding&) = delete;
    FileContentBinding& operator=(const FileContentBinding&) = delete;

    // The text the editor shows; the editor sets it on every edit and then
    // calls scheduleSave().
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // Puts the text into the shared document and, while unmanaged, (re)starts
    // the save's delay. Ignored while the file is unreadable.
    void scheduleSave();
    // Writes a waiting or failed save now and waits for it. None when the file
    // holds the text (or the note store saves it); else why it does not.
    std::optional<QString> flushPendingSave();

    // Follows renames and moves made through the note store.
    QUrl url() const { return m_url; }
    std::shared_ptr<SharedDocument> sharedDocument() const { return m_document; }

    LoadState loadState() const { return m_loadState; }
    // Why the file cannot be read, for unreadable; else empty.
    const QString& loadFailure() const { return m_loadFailure; }
    SaveState saveState() const { return m_saveState; }
    // Why the last save failed, for failed; else empty. While the note store
    // saves the file, its failure: the keys typed here are the ones it failed
    // to write.
    QString saveFailure() const;
    // Tells of a merge or a conflict with another program's text; empty for
    // none. The window clears a merge's once shown; a conflict's is held until
    // the user acts on it: Undo brings the replaced text back, or the window
    // clears it when the user dismisses it.
    const QString& notice() const { return m_notice; }
    void setNotice(const QString& notice);
    bool isNoticeHeld() const { return m_replacedText.has_value() || m_document->isConflictPending(); }

    // For tests: the debounce, whether the file is watched, whether a read
    // after a change is under way, and how many such reads were applied.
    const QTimer& debounce() const { return *m_debounce; }
    bool isWatching() const { return m_watcher.isWatching(); }
    bool isReading() const { return m_readRunning; }
    quint64 readsApplied() const { return m_readsApplied; }

signals:
    void textChanged(const QString& text);
    void urlChanged(const QUrl& url);
    void loadStateChanged(FileContentBinding::LoadState state);
    void saveStateChanged(FileContentBinding::SaveState state);
    void noticeChanged(const QString& notice);
    // The text could not be saved for `reason`: it is in the file at `path`
    // (empty when even the copy could not be written). Told at once when a
    // save fails or the file turns into something that is no note while an
    // edit waits, and at the close when the last save failed.
    void unsavedTextKept(const QString& path, const QString& reason);

private:
    struct SaveInFlight {
        quint64 generation = 0;
        QString text;
    };

    // Opening.
    void attach();
    void takeFirstRead(const NoteFileReadResult& read);
    void takeHandedBack();
    void setBase(const QString& base);
    void learnDiskState();
    void followDocument();
    void followInRecoveryCopy();

    // The document's signals.
    void documentTextChanged(const QString& text);
    void documentManagedChanged(bool managed);
    void documentUrlChanged(const QUrl& url);
    void documentReadFailureChanged(const std::optional<QString>& failure);
    void documentConflictKept(const QString& keptIn, const QString& replacedText);
    void documentConflictPending(bool pending);
    void documentSaveFailureChanged();

    // Watching and reading after a change.
    void startWatching();
    void stopWatching();
    void fileChanged();
    void readInBackground();
    static void handBack(const QPointer<FileContentBinding>& self, quint64 ticket, FileSettling::SettledRead settled,
                         std::optional<ExternalChangeCheck::Decided> decided);
    void decideAgain(quint64 ticket, const FileSettling::SettledRead& settled);
    ExternalChangeCheck::Input checkInput(const QString& diskText) const;
    void readFinished(quint64 ticket, const FileSettling::SettledRead& settled,
                      const std::optional<ExternalChangeCheck::Decided>& decided);
    void readUnsettled();
    void readFailed(const NoteFileReadResult& read);
    void applyRead(const NoteFileText& disk, const ExternalChangeCheck::Decision& decision);
    void becameUnreadable(const QString& reason);
    void applyDiskText(const NoteFileText& disk);
    void applyDiskText(const NoteFileText& disk, const ExternalChangeCheck::Decision& decision);
    void conflicted(const QString& diskText);
    void takeOutsideText(const QString& text);

    // Saving.
    bool hasPendingSave() const { return m_debounce->isActive() || m_retryNeeded; }
    // The file may be written: a local note that could be read (or is missing).
    bool canWrite() const;
    // The binding saves edits itself: it may write and the note store does not hold the file.
    bool savesItself() const;
    void arm();
    void disarm();
    void saveDue();
    bool postSave(NoteSaveRequest::Kind kind);
    QStringList ownTexts() const;
    void saveFinished(const NoteSaveRequest& request, const NoteSaveOutcome& outcome);
    void saveWritten(const NoteSaveRequest& request, const NoteSaveOutcome& outcome);
    void tellOfWriter(const std::optional<QString>& writer);
    void takeMergedSave(const QString& posted, const QString& merged);
    void retryDue();
    void saveHeldBack();
    void saveFailed(const QString& path, const QString& reason);
    void publishSaveFailure();
    void readNowAndApply();
    std::optional<QString> unsavedReason() const;
    QString keptCopyNote() const;
    // Why the file must not be written though it could be: its real path lies
    // outside every allowed root.
    std::optional<QString> outsideRoots() const;
    void keepUnsavedText(const QString& reason);
    void keepUnsavedText(const QString& reason, const QString& text);
    QString keepCopy(const QString& reason, const QString& text);
    QString keepFailedText(const QString& reason, const QString& text);

    // Published state.
    void pushIntoDocument(const QString& text);
    void setLoadState(LoadState state, const QString& failure = {});
    void updateSaveState();
    QString fileName() const { return m_url.fileName(); }

    QUrl m_url;
    DocumentRegistry& m_documents;
    QString m_text;
    std::shared_ptr<SharedDocument> m_document;
    std::unique_ptr<QTimer> m_debounce;
    QTimer m_saveDeadline; // the longest wait of a save, from the first edit not yet posted
    std::unique_ptr<NoteSaveQueue> m_ownQueue;
    NoteSaveQueue* m_saveQueue = nullptr;
    QStringList m_allowedRoots;
    DirectoryWatcher m_watcher{fileWatchDelay};
    QString m_watchedPath;

    // What the file held when last read or written: the merge's base.
    QString m_base;
    NoteFileFormat m_format;
    // Tells this binding's save jobs apart from any other's on a shared queue,
    // and from its own for an earlier address.
    quint64 m_generation = 0;
    QList<SaveInFlight> m_savesInFlight;
    std::optional<QString> m_lastWrittenText;
    // The text last kept in a conflict copy: the same words are not copied twice.
    KeptTextCopy m_kept;
    // The copy of a text that failed to save, kept up to date while saves fail.
    bool m_keptForFailure = false;
    bool m_toldOfWriter = false; // told that another program holds the file open for writing
    SaveRetry m_retry;
    // The local text an outside one replaced in a conflict, while its notice shows.
    std::optional<QString> m_replacedText;
    bool m_retryNeeded = false;
    bool m_isFlushing = false;
    // Another program's text replaced the local one during a flush: the flush
    // says so, since the local text is then only in the undo history.
    std::optional<QString> m_flushConflict;
    // The newest read in the background; an older one's result is dropped.
    quint64 m_readTicket = 0;
    bool m_readRunning = false;
    bool m_readAgain = false; // the file changed while a read ran
    quint64 m_readsApplied = 0;

    LoadState m_loadState = LoadState::ok;
    QString m_loadFailure;
    SaveState m_saveState = SaveState::saved;
    QString m_saveFailure;
    QString m_notice;
    // While the binding saves the file itself: its text not yet in the file,
    // on disk within a moment.
    RecoveryCopy m_recovery;
};
