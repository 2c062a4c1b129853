#pragma once

#include "MirelNotesCore/Editing/PopupTriggers.h"

#include <optional>

// How a key acts while a caret pop-up is open. Keys are told by key code
// alone (macOS virtual key codes, as the settings store them), whatever
// modifiers are held; the first open list in the order emoji, callout type,
// slash takes the key.
namespace CaretPopups {

enum class PopupKeyAction {
    moveUp,      // the highlight one entry up, stopping at the first
    moveDown,    // one entry down, stopping at the last
    commit,      // commit the highlighted entry when it is one of the list's
    close,       // close the list (Escape does nothing else)
    ordinaryKey, // the text view's own handling, then runTriggersAfterKey
};

struct PopupKeyRoute {
    std::optional<PopupList> list; // none: no list is open
    PopupKeyAction action = PopupKeyAction::ordinaryKey;

    friend bool operator==(const PopupKeyRoute&, const PopupKeyRoute&) = default;
};

PopupKeyRoute routePopupKey(qint64 keyCode, const OpenLists& open);

// The highlight after Up or Down in a list of count entries.
qsizetype movedHighlight(qsizetype index, qsizetype count, PopupKeyAction move);
// The entry Return (or Tab on callout types) commits; none outside the list.
// The key is consumed either way: it never inserts a line break.
std::optional<qsizetype> committedEntry(qsizetype index, qsizetype count);

} // namespace CaretPopups
