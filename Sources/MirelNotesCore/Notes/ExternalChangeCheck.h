#pragma once

#include <QString>
#include <QStringList>

// What the open note's store does with a text that it has just read from the
// note's file after the file's date moved.
namespace ExternalChangeCheck {

struct Input {
    QString diskText;       // as read (LF line breaks, no byte order mark)
    QString editingContent; // the editor's text; the merge's "ours"
    QString diskContent;    // the text last read or written; the merge's base
    // Texts of the store's own recent saves (the last one and any in flight):
    // finding one on disk is the store's own write coming back, not a change.
    QStringList ownTexts;
    bool conflictPending = false;
};

struct Decision {
    enum class Action {
        adopt,         // nothing to merge: the disk text only becomes the base
        refreshTheirs, // a conflict is pending: only its "theirs" follows the disk
        reload,        // no local edits: the editor takes the disk text
        merged,        // local edits merged cleanly with the disk text
        conflicted,    // local edits and the disk text change the same lines, or
                       // the file was emptied under a text
    };

    Action action = Action::adopt;
    QString mergedText; // for merged
};

Decision decide(const Input& input);

} // namespace ExternalChangeCheck
