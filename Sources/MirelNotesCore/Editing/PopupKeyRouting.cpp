/*
 * Decides what a key does to the caret pop-ups, from the key code and the open flags alone.
 * routePopupKey names the list and the action; movedHighlight turns a move into a new index, and
 * committedEntry tells whether an index can be committed.
 */
#include "PopupKeyRouting.h"

#include <algorithm>

namespace CaretPopups {

namespace {

constexpr qint64 returnKey = 36;
constexpr qint64 tabKey = 48;
constexpr qint64 escapeKey = 53;
constexpr qint64 downKey = 125;
constexpr qint64 upKey = 126;

std::optional<PopupList> firstOpen(const OpenLists& open)
{
    if (open.emoji)
        return PopupList::emoji;
    if (open.calloutType)
        return PopupList::calloutType;
    if (open.slash)
        return PopupList::slash;
    return std::nullopt;
}

PopupKeyAction actionFor(qint64 keyCode, PopupList list)
{
    switch (keyCode) {
    case upKey:
        return PopupKeyAction::moveUp;
    case downKey:
        return PopupKeyAction::moveDown;
    case returnKey:
        return PopupKeyAction::commit;
    case tabKey:
        // Tab commits a callout type only; with a slash or emoji list open it stays an ordinary
        // key.
        return list == PopupList::calloutType ? PopupKeyAction::commit : PopupKeyAction::ordinaryKey;
    case escapeKey:
        return PopupKeyAction::close;
    default:
        return PopupKeyAction::ordinaryKey;
    }
}

} // namespace

PopupKeyRoute routePopupKey(qint64 keyCode, const OpenLists& open)
{
    const std::optional<PopupList> list = firstOpen(open);
    if (!list)
        return {std::nullopt, PopupKeyAction::ordinaryKey};
    // The list is named even for an ordinary key, so callers must look at the action to know
    // whether the pop-up takes it.
    return {list, actionFor(keyCode, *list)};
}

qsizetype movedHighlight(qsizetype index, qsizetype count, PopupKeyAction move)
{
    // Kept at 0 for an empty list so that the clamp's bounds stay in order. The resulting index 0
    // is then refused by committedEntry.
    const qsizetype last = std::max<qsizetype>(count - 1, 0);
    // Other actions keep the index, yet the clamp still applies: 7 in a list of three becomes 2.
    const qsizetype moved = move == PopupKeyAction::moveUp ? index - 1 : move == PopupKeyAction::moveDown ? index + 1 : index;
    return std::clamp<qsizetype>(moved, 0, last);
}

std::optional<qsizetype> committedEntry(qsizetype index, qsizetype count)
{
    if (index < 0 || index >= count)
        return std::nullopt;
    return index;
}

} // namespace CaretPopups
