/*
 * Gives each editor action its raw name and its label from one table, indexed by the action's
 * numeric value. Compile-time code checks that the table follows the enumeration's order and
 * derives the plain list of actions from it. Names and labels are found by position, while a raw
 * name is turned back into an action by scanning the rows.
 */
#include "EditorAction.h"

#include <array>

namespace {

// The views point at string literals, so a row owns no memory and the whole table can be built at
// compile time.
struct ActionName {
    EditorAction action;
    QStringView raw;
    QStringView label;
};

// A new action needs its enumerator, a higher editorActionCount and a row at the matching
// position. If the count is raised to 33 but the row forgotten, the last row is zero-filled: its
// action is bold (0) at index 32, and the order check stops the build.
constexpr std::array<ActionName, editorActionCount> actionNames{{
    {EditorAction::bold, u"bold", u"Bold"},
    {EditorAction::italic, u"italic", u"Italic"},
    {EditorAction::inlineCode, u"inlineCode", u"Inline Code"},
    {EditorAction::highlight, u"highlight", u"Highlight"},
    {EditorAction::codeBlock, u"codeBlock", u"Code Block"},
    {EditorAction::bulletList, u"bulletList", u"Bullet List"},
    {EditorAction::numberedList, u"numberedList", u"Numbered List"},
    {EditorAction::toggleCheckbox, u"toggleCheckbox", u"Toggle Checkbox"},
    {EditorAction::toggleCheckboxPrefix, u"toggleCheckboxPrefix", u"Toggle Checkbox Prefix"},
    {EditorAction::closeWindow, u"closeWindow", u"Close / Collapse"},
    {EditorAction::openSlashMenu, u"openSlashMenu", u"Open Slash Menu"},
    {EditorAction::toggleThemePicker, u"toggleThemePicker", u"Theme Picker"},
    {EditorAction::toggleShortcutsOverlay, u"toggleShortcutsOverlay", u"Shortcuts Overlay"},
    {EditorAction::toggleReadOnly, u"toggleReadOnly", u"Toggle Read-Only"},
    {EditorAction::toggleRawMode, u"toggleRawMode", u"Toggle Raw Markdown"},
    {EditorAction::nextTab, u"nextTab", u"Next Tab"},
    {EditorAction::prevTab, u"prevTab", u"Previous Tab"},
    {EditorAction::nextTabGroup, u"nextTabGroup", u"Next Tab Group"},
    {EditorAction::prevTabGroup, u"prevTabGroup", u"Previous Tab Group"},
    {EditorAction::moveLinesUp, u"moveLinesUp", u"Move Lines Up"},
    {EditorAction::moveLinesDown, u"moveLinesDown", u"Move Lines Down"},
    {EditorAction::zoomIn, u"zoomIn", u"Zoom In"},
    {EditorAction::zoomOut, u"zoomOut", u"Zoom Out"},
    {EditorAction::zoomReset, u"zoomReset", u"Reset Zoom"},
    {EditorAction::heading1, u"heading1", u"Heading 1"},
    {EditorAction::heading2, u"heading2", u"Heading 2"},
    {EditorAction::heading3, u"heading3", u"Heading 3"},
    {EditorAction::heading4, u"heading4", u"Heading 4"},
    {EditorAction::heading5, u"heading5", u"Heading 5"},
    {EditorAction::navigatorShowInFinder, u"navigatorShowInFinder", u"Show in File Manager"},
    {EditorAction::navigatorShowInWorkspace, u"navigatorShowInWorkspace", u"Show in Workspace"},
    {EditorAction::navigatorCopyPath, u"navigatorCopyPath", u"Copy Path"},
}};

// The table is in declaration order, so an action's row is at its own position.
constexpr bool inDeclarationOrder()
{
    for (std::size_t i = 0; i < actionNames.size(); ++i) {
        if (static_cast<std::size_t>(actionNames[i].action) != i)
            return false;
    }
    return true;
}
// rowFor relies on this: with two rows swapped, each of the two actions would get the other's name
// and label.
static_assert(inDeclarationOrder());

// Copied from the checked table, so the two orders cannot drift apart. It has static storage, so a
// span over it stays valid for the whole run.
constexpr std::array<EditorAction, editorActionCount> actionList = [] {
    std::array<EditorAction, editorActionCount> actions{};
    for (std::size_t i = 0; i < actions.size(); ++i)
        actions[i] = actionNames[i].action;
    return actions;
}();

// Out-of-range values (cast from outside the enumeration) have no row.
const ActionName* rowFor(EditorAction action)
{
    // A negative value becomes a huge unsigned index, so the single upper-bound test rejects it
    // too.
    const auto index = static_cast<std::size_t>(action);
    return index < actionNames.size() ? &actionNames[index] : nullptr;
}

} // namespace

QString rawValue(EditorAction action)
{
    const ActionName* row = rowFor(action);
    return row ? row->raw.toString() : QString();
}

std::optional<EditorAction> editorActionFromRawValue(QStringView raw)
{
    for (const ActionName& row : actionNames) {
        if (row.raw == raw)
            return row.action;
    }
    return std::nullopt;
}

std::span<const EditorAction> editorActionCases()
{
    return actionList;
}

QString displayName(EditorAction action)
{
    const ActionName* row = rowFor(action);
    return row ? row->label.toString() : QString();
}
