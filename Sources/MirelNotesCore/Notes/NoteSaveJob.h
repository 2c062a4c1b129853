#pragma once

#include "NoteFileCodec.h"
#include "SaveCycle.h"

#include "MirelNotesCore/Platform/StagedFile.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <variant>

class NoteHistoryStore;
class RevisionStore;

// Where a debounced save hands the text it has written: a "save" snapshot and a
// history record. Both stores outlive every job that names them.
struct SaveRecipients {
    RevisionStore* revisionStore = nullptr; // null while revision history is off
    NoteHistoryStore* historyStore = nullptr;
    QString workspaceRoot;
    QList<FileTreeConfig> fileTrees;
};

// One write of the open note, carried by value to the save queue.
struct NoteSaveRequest {
    enum class Kind {
        debounced, // logs "Saved: " and feeds the recipients
        immediate, // the flush: logs "FlushSave: " and feeds nothing
        // A page's or a board's rewrite of a note no editor holds: feeds
        // nothing, and its "Saved" is logged counted, without the note's
        // name, since a page may write one small change after another.
        rewrite,
    };

    QString path;
    // The vault and the file trees, for a note placed in one of them: the
    // check reads the note as its holder does (GuardedNoteRead), never
    // through a link leading out. Empty: read wherever the path leads.
    QStringList roots;
    QString text; // as edited: LF line breaks, no byte order mark
    NoteFileFormat format;
    // Texts the file may hold without another program having written it: the
    // store's base and the saves posted before this one. Any other text on disk
    // is someone else's, and this job does not write over it.
    QStringList knownTexts;
    // The text the holder last read from the file or wrote to it. With it, a
    // text of another program's found on disk is not stood back from at once:
    // once the file has settled (or after a short wait for a file that never
    // does) it is merged three ways with this text against the base, and the
    // merge written, when the two changes do not meet.
    std::optional<QString> base;
    // Texts the file held before the base, from this holder's and the other
    // holders' reads and writes, oldest first: another program that read
    // the file before our last write hands back a version built on one of
    // them, and is merged against the one it derives from.
    QStringList earlierTexts;
    // Texts the holders wrote to the file: one of them written back by
    // another program after later ones is written over
    // (ExternalChangeCheck::isWrittenBackOverOurs).
    QStringList writtenTexts;
    std::chrono::milliseconds settleDelay = SaveCycle::settleDelay;
    quint64 generation = 0; // the open document's load count when posted
    Kind kind = Kind::debounced;
    SaveRecipients recipients; // used by debounced saves only
};

struct NoteSaveOutcome {
    enum class Status {
        written,
        changedOnDisk, // another program's text was on disk: nothing written
        refused,       // the file exists but cannot be read as a note: nothing written
        failed,        // the write itself failed: the old file is kept
    };

    Status status = Status::failed;
    QString reason;                   // for refused and failed, in words for the user
    // For written: the text written when it is not the request's, because
    // another program's change was merged into it.
    std::optional<QString> merged = std::nullopt;
    // With merged: the other program's text it was merged with, which that
    // program's next version may derive from.
    std::optional<QString> mergedWith = std::nullopt;
    // For changedOnDisk: the file gave no stable read (another program kept
    // writing it), so its text is not known yet; nothing was decided on it.
    bool unsettled = false;
    // For written: another program held the file open for writing, so the
    // text was written in place rather than renamed over it (see place()),
    // and this says which program, in words for the user.
    std::optional<QString> writerHoldingIt = std::nullopt;

    // The text the file holds after a written outcome.
    QString writtenText(const NoteSaveRequest& request) const { return merged.value_or(request.text); }
};

// The body of one save, run on the save queue. It reads the file first, until
// the read is stable (FileSettling), so that an unread text is never
// overwritten and a partial one never merged, then writes atomically: the new bytes
// are staged beside the note and exchanged with it in one step, so that the
// file replaced is exactly the one checked, or else is put back and reported as
// an outside change. Where the file system cannot exchange, the file's identity,
// size and dates are checked again just before a plain rename.
//
// No write of another program lands in a file this save replaced: a program
// holding the note open for writing (a logger appending through its handle,
// a program that opened it and has yet to write) keeps writing to the file
// it opened. While one does, the text is written in place instead (same
// inode, after the same stamp check through the open handle, InPlaceFile);
// one that opened the note between that look and the exchange is found on
// the replaced file, which is then put back and the save tried again.
namespace NoteSaveJob {

// What the check found at the note's path.
struct Checked {
    std::optional<NoteFileText> note; // none: nothing there
    // The file's device, inode, size and dates at the check, for the re-check
    // of a plain rename; empty for no file.
    QByteArray stamp;
    // The text to write when it is not the request's: the request's merged
    // with another program's text found on disk.
    std::optional<QString> merged;
};

// How commit() puts the new file in place.
enum class Placement {
    exchange,           // swap in one step, then look at what was replaced; the
                        // re-check where the file system cannot exchange
    recheckThenReplace, // compare the stamp again, then rename over it
};

// The check before a write: what the file holds, or the outcome that ends the
// save without writing (an outside text, an unreadable file).
std::variant<Checked, NoteSaveOutcome> check(const NoteSaveRequest& request);
// Writes the request's text over the file that the check found.
NoteSaveOutcome commit(const NoteSaveRequest& request, const Checked& checked,
                       Placement placement = Placement::exchange);
// check(), then commit() by exchange; a merge whose file changed again
// between the check and the exchange, or that found no stable read, is tried
// again on the newer text for as long as a holder waits for a stable read
// (FileSettling::waitLimit settle delays) before the save stands back.
NoteSaveOutcome run(const NoteSaveRequest& request);
// After an exchange that took out of place a file another program wrote
// after the check: puts that file back and reports the outside change.
// `ours` are the bytes the exchange put in; what the other program wrote
// into them meanwhile is not lost with them.
NoteSaveOutcome putBack(StagedFile& staged, const QByteArray& ours);

// What the holders tell the user while another program keeps the note open
// for writing and their saves go in place.
QString writerNotice(const QString& name, const QString& writer);

} // namespace NoteSaveJob
