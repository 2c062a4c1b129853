#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Editing/PopupTriggers.h"

#include <QDateTime>

#include <optional>

// What choosing an entry of a caret pop-up writes, and the slash menu's
// shortcut. Each commit is one replacement; its caret is placed also when the
// view refuses the change (the view clamps it to the text it kept).
namespace CaretPopups {

struct SlashCommit {
    EditStep step;
    // "callout": the caret stands in the new header, so the callout-type
    // list is to be checked at once on the changed text.
    bool handsOverToCalloutList = false;
    // "emoji": the desktop's character picker is to be opened (deferred).
    bool opensCharacterPicker = false;
};

// "/" and the query before the caret become the command's text for now; the
// caret goes to the command's cursor offset, or after the text.
SlashCommit commitSlashCommand(const QString& text, qsizetype caret, const SlashCommand& command,
                               const QDateTime& now);
// The prefix's last ":" and the query become ":" + shortcode + ": ". None
// when the prefix holds no ":" (the list then stays open).
std::optional<EditStep> commitEmoji(const QString& text, qsizetype caret, const QString& shortcode);
// The header's type (from after "> [!" through the first "]") becomes the
// name and "] "; none when the paragraph is no callout header.
std::optional<EditStep> commitCalloutType(const QString& text, qsizetype caret, const CalloutType& type);

// The slash menu's shortcut: "/" inserted at the selection's start (a
// selection is never replaced), the caret after it, and the whole command
// table shown. None while the slash list is already open.
struct SlashShortcut {
    EditStep step;
    SlashChange list;
};
std::optional<SlashShortcut> openSlashPanelFromShortcut(const QString& text, TextSelection selection,
                                                        const OpenLists& open);

} // namespace CaretPopups
