#pragma once

#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <QString>
#include <QStringList>

// What a holder of a note's file (the shade's open note, a sticky note, and
// the save job of either) does with a text that it has just read from the
// note's file after the file's date moved.
namespace ExternalChangeCheck {

// What a view showing the note tells of a clean merge, and of a conflict
// settled by showing the other program's text (the local one kept in a
// conflict copy and one Undo away).
inline const QString mergedNotice = QStringLiteral("Merged external changes");
inline const QString conflictKeptNotice =
    QStringLiteral("Changed on disk — its version is shown; Undo brings yours back");
// A conflict waits for the user's answer in the shade; other views say so.
inline const QString conflictPendingNotice = QStringLiteral("Merge conflict");
// A key typed while a conflict waits for its answer: the note takes none.
inline const QString conflictTakesNoKeysNotice =
    QStringLiteral("Merge conflict — this note takes no keys until you keep yours or theirs");
// A conflict settled by keeping the local text, without asking.
inline const QString conflictKeptLocalNotice = QStringLiteral("Conflict — kept your version");
// The user's answer to a conflict: the side left out is in the copy named.
inline QString conflictAnsweredNotice(bool keptLocal, const QString& copyName)
{
    return keptLocal ? QStringLiteral("Conflict — kept your version; the other one is in %1").arg(copyName)
                     : QStringLiteral("Conflict — kept the other version; yours is in %1").arg(copyName);
}
// Whether a notice tells of a conflict: no success of the user's, so it is
// shown with the warning sign.
inline bool isConflictNotice(const QString& notice)
{
    return notice == conflictKeptNotice || notice == conflictPendingNotice
           || notice.startsWith(QStringLiteral("Conflict — "));
}
// A save of the note that did not go through, with its reason.
inline QString saveFailedNotice(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Could not save %1 — %2").arg(fileName, reason);
}

// Added to a notice of a text that could not be saved: the file that holds it.
inline QString keptInNote(const QString& path)
{
    return QStringLiteral("; your text is kept in %1").arg(path);
}

struct Input {
    QString diskText;       // as read (LF line breaks, no byte order mark)
    QString editingContent; // the editor's text; the merge's "ours"
    QString diskContent;    // the text last read or written; the merge's base
    // Texts of the holder's own recent saves (the last one and any in flight):
    // finding one on disk is the holder's own write coming back, not a change.
    QStringList ownTexts;
    bool conflictPending = false;
    // Texts the file held before diskContent, read or written by the
    // application, oldest first (see mergeBases).
    QStringList earlierTexts = {};
    // Texts the application wrote to the file, in any order.
    QStringList writtenTexts = {};
};

struct Decision {
    enum class Action {
        adopt,         // nothing to merge: the disk text only becomes the base
        refreshTheirs, // a conflict is pending: only its "theirs" follows the disk
        reload,        // no local edits: the editor takes the disk text
        merged,        // local edits merged cleanly with the disk text
        conflicted,    // local edits and the disk text change the same lines, or
                       // the file was emptied under a text
        keepLocal,     // an earlier text of ours written back over later ones
                       // (isWrittenBackOverOurs): it becomes the base, and
                       // the local text is saved over it
    };

    Action action = Action::adopt;
    QString mergedText; // for merged
};

Decision decide(const Input& input);

// Whether the disk text is one the application wrote before its later saves,
// with nothing of another program's taken in since: another program wrote
// back what it read before those saves (a sync client, a writer that lags).
// It adds nothing of its own; taken as a change, it would take away every
// word saved since, or leave a line half typed when it was read. A text the
// application only read (the one the note was opened with, say, which a
// version control checkout restores) stays the other program's change.
bool isWrittenBackOverOurs(const Input& input);

// A decision taken off the window's thread, with the inputs it was taken on.
struct Decided {
    Input input;
    Decision decision;
};
// Decided on another thread, the check holds on the window's thread only
// while the holder's texts are still those it was taken on: a key typed
// meanwhile, or a text of the file taken in, asks for a new decision, so that
// no merge lands on stale inputs and no key is lost.
bool sameInputs(const Input& taken, const Input& now);
// The decision on the holder's texts with the file's text just read: for a
// worker thread, which hands both back to be checked with sameInputs.
Decided decideOn(Input input, const QString& diskText);

// How many of the closest merge bases a check tries: a version further from
// all of them than that is no lagging writer's, and each try is a merge.
inline constexpr qsizetype mergeBasesTried = 6;

// The texts another program's version may derive from, as the base of its
// merge, closest first, at most mergeBasesTried: the base and the texts the
// file held before it, by the number of lines changed against `diskText`
// (the base first on a tie, then the newest). A program that read the file before one of our writes and
// writes after it hands back a version built on an earlier text; against the
// newer base its missing lines would pass for deletions of the user's words.
// A save still in flight is no such text: it may never have been on disk. A
// version equal to an earlier text is a return to it, judged against the
// base alone.
QStringList mergeBases(const QString& diskText, const QString& diskContent, const QStringList& earlierTexts);

// Keys typed since a save was posted, put onto the merge that save wrote in
// its place (its text with another program's change): the merge when nothing
// was typed, else the three-way merge of the typed text with it against the
// posted text or, where the keys came with an outside change taken meanwhile,
// the earlier text that merge derives from (see mergeBases); conflicted when
// the keys meet the other program's change.
MergeResult ontoMergedSave(const QString& posted, const QString& merged, const QString& typed,
                           const QStringList& earlierTexts = {});
// The posted text with each of the newest texts the file held merged into it
// (over their closest earlier text), for the keys typed since the post.
QStringList postedWithLaterReads(const QString& posted, const QStringList& earlierTexts);

} // namespace ExternalChangeCheck
