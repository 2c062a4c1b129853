#pragma once

#include "UndoHandle.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// The one text buffer of a note file while some holder (the note store, a
// sticky note) has it open, with the undo history all its editors share.
// Holders own it through std::shared_ptr and find each other's buffer through
// DocumentRegistry. Used on the GUI thread.
//
// Every assignment of `text` or `isManaged` emits the property's signal, also
// when the value did not change; `urlChanged` follows a move to a new file. A subscriber reads the property first and then
// connects, which gives it the current value and every later one.
//
// `isManaged` is the hand-over between holders: while it is true, the note
// store saves and watches the file, and others pass their edits in through
// `setText`; while false, another holder saves and watches it itself.
class SharedDocument : public QObject {
    Q_OBJECT

public:
    // A new buffer with a new undo handle; it is not registered.
    SharedDocument(const QUrl& url, const QString& text);
    // A new buffer that continues an existing history (a note opened again
    // keeps its undo steps); a null handle means a new plain one.
    SharedDocument(const QUrl& url, const QString& text, std::shared_ptr<UndoHandle> undoHandle);

    // Fixed for holders; only the registry moves a live buffer to a new file
    // (after its file, or a folder above it, was renamed or moved), and then
    // announces it, so that every holder saves and watches the new path.
    QUrl url() const;
    std::shared_ptr<UndoHandle> undoHandle() const;

    QString text() const;
    void setText(const QString& text);
    bool isManaged() const;
    void setManaged(bool managed);

    // Why the file cannot be read as a note, in words for the user: set by the
    // holder that read it and cleared by a good read, so that a holder that
    // opens the file later keeps it read-only without reading it again. Its
    // signal comes only with a change.
    const std::optional<QString>& readFailure() const;
    void setReadFailure(std::optional<QString> failure);

    // Why the last save of the holder that saves the file failed (read-only,
    // a link out of the vault, a disk error), so that every view showing the
    // note tells it, wherever the keys came from. Cleared by a save that goes
    // through and when that holder lets the file go. Its signal comes only
    // with a change.
    const std::optional<QString>& saveFailure() const;
    void setSaveFailure(std::optional<QString> failure);

    // Asks every holder that saves the file itself to write its waiting edit
    // now. Holders connect directly, so the edits are on disk (or their
    // failure is told) when this returns. Call it before reading the file
    // or moving it, so that no waiting save is lost or lands at the old path.
    void requestFlush();
    // Asks the holder that saves the file itself to write its waiting edit
    // now, without waiting for it: for a writer that must not hold the
    // thread (a page's update), which learns from the file when it is there.
    void requestSave();

    // Texts of the file's saves made by holders that save it themselves: those
    // posted and not yet finished, and the last one written. A holder that
    // finds one of them on disk knows it for the application's own write,
    // whichever holder made it.
    QStringList savedTexts() const;
    void savePosted(const QString& text);
    // `written`: the text the file holds now (the posted one, or a merge of
    // it with another program's change); none when nothing was written.
    void saveEnded(const QString& posted, const std::optional<QString>& written);
    // The last few texts the file held as its holders read or wrote them,
    // oldest first: another program that read the file before one of those
    // writes hands back a version built on an earlier one, which is the base
    // its change is merged against (ExternalChangeCheck::mergeBases).
    QStringList earlierTexts() const { return m_earlierTexts; }
    void rememberFileText(const QString& text);
    // Of those, the ones the document's text has taken in (loaded, posted from
    // it, reloaded or merged into it): the keys typed while a save was under
    // way derive from these alone. The version that save met and merged may
    // be one no holder took in; merged against it, the keys would seem to
    // delete what that version added.
    QStringList takenEarlierTexts() const;
    void noteTakenIn(const QString& fileText);
    // The last few texts the holders wrote to the file: one found there again
    // after later ones may be another program writing back what it read
    // before them (ExternalChangeCheck::isWrittenBackOverOurs).
    QStringList writtenTexts() const { return m_writtenTexts; }
    void rememberWrittenText(const QString& text);

    // The text the file held when the holder that saves it last read or wrote
    // it: the base the next holder compares the file with when the document
    // changes hands, so that no hand-over writes over a change that neither
    // holder has seen. None until such a holder sets it, and again from the
    // moment a holder takes the file over until it lets go.
    const std::optional<QString>& base() const;
    void setBase(const QString& base);

    // What the holder that saves and watches the file made of another
    // program's change, told to every holder so that each view showing the
    // note shows it: a clean merge, or a conflict settled by keeping the
    // local text in a conflict copy at `keptIn` (empty when even that could
    // not be written) and showing the other program's text in its place.
    void announceMerge();
    void announceConflictKept(const QString& keptIn, const QString& replacedText);
    // A conflict waits for the user's answer in the shade; nothing is saved
    // meanwhile. Its signal comes only with a change.
    bool isConflictPending() const;
    void setConflictPending(bool pending);

signals:
    void urlChanged(const QUrl& url);
    void textChanged(const QString& text);
    void isManagedChanged(bool managed);
    void readFailureChanged(const std::optional<QString>& failure);
    void saveFailureChanged(const std::optional<QString>& failure);
    void flushRequested();
    void saveRequested();
    void outsideTextMerged();
    void conflictKept(const QString& keptIn, const QString& replacedText);
    void conflictPendingChanged(bool pending);

private:
    friend class DocumentRegistry;

    QUrl m_url;
    const std::shared_ptr<UndoHandle> m_undoHandle;
    QString m_text;
    bool m_isManaged = false;
    std::optional<QString> m_readFailure;
    std::optional<QString> m_saveFailure;
    QStringList m_savesInFlight;
    std::optional<QString> m_lastWrittenText;
    QStringList m_earlierTexts;
    QStringList m_takenTexts;
    QStringList m_writtenTexts;
    std::optional<QString> m_base;
    bool m_isConflictPending = false;
};
