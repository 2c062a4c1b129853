/*
 * Holds the built-in key bindings and decides which binding applies to an action. The rows are
 * fixed at compile time, checked for completeness, and copied into a hash on first use. A lookup
 * tries the user's overrides by raw name first and falls back to that hash by action.
 */
#include "EditorShortcuts.h"

#include <array>

namespace {

struct DefaultRow {
    EditorAction action;
    qint64 keyCode;
    quint64 modifiers;
};

constexpr quint64 command = KeyBinding::command;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 shift = KeyBinding::shift;

// macOS virtual key codes; the comments name the key at that position on a US layout.
constexpr std::array<DefaultRow, editorActionCount> defaultRows{{
    {EditorAction::bold, 11, command},                               // B
    {EditorAction::italic, 34, command},                             // I
    {EditorAction::inlineCode, 40, command},                         // K
    {EditorAction::highlight, 4, shift | command},                   // H
    {EditorAction::codeBlock, 40, shift | command},                  // K
    {EditorAction::bulletList, 28, option | command},                // 8
    {EditorAction::numberedList, 26, option | command},              // 7
    {EditorAction::toggleCheckbox, 17, command},                     // T
    {EditorAction::toggleCheckboxPrefix, 17, shift | command},       // T
    {EditorAction::closeWindow, 13, command},                        // W
    {EditorAction::openSlashMenu, 47, command},                      // period
    {EditorAction::toggleThemePicker, 17, option | command},         // T
    {EditorAction::toggleShortcutsOverlay, 44, command},             // slash
    {EditorAction::toggleReadOnly, 14, command},                     // E
    {EditorAction::toggleRawMode, 14, control},                      // E
    {EditorAction::nextTab, 48, control},                            // Tab
    {EditorAction::prevTab, 48, shift | control},                    // Tab
    {EditorAction::nextTabGroup, 48, option},                        // Tab
    {EditorAction::prevTabGroup, 48, shift | option},                // Tab
    {EditorAction::moveLinesUp, 126, option},                        // Up Arrow
    {EditorAction::moveLinesDown, 125, option},                      // Down Arrow
    {EditorAction::zoomIn, 24, command},                             // equals sign
    {EditorAction::zoomOut, 27, command},                            // minus sign
    {EditorAction::zoomReset, 29, command},                          // 0
    {EditorAction::heading1, 18, option | command},                  // 1
    {EditorAction::heading2, 19, option | command},                  // 2
    {EditorAction::heading3, 20, option | command},                  // 3
    {EditorAction::heading4, 21, option | command},                  // 4
    {EditorAction::heading5, 23, option | command},                  // 5
    {EditorAction::navigatorShowInFinder, 5, shift | command},       // G
    {EditorAction::navigatorShowInWorkspace, 5, command},            // G
    {EditorAction::navigatorCopyPath, 8, shift | command},           // C
}};

// Each action has exactly one row; checked when compiling rather than at start.
constexpr bool eachActionOnce()
{
    // The counters are indexed by the action's value, so the rows may stand in any order. A
    // forgotten action leaves a 0 and a repeated one gives a 2: with two rows for bold and none
    // for italic, the counts start 2, 0 and the check fails.
    std::array<int, editorActionCount> seen{};
    for (const DefaultRow& row : defaultRows)
        ++seen[static_cast<std::size_t>(row.action)];
    for (const int count : seen) {
        if (count != 1)
            return false;
    }
    return true;
}
// Without this a repeated action would silently keep its last row, because QHash::insert replaces
// the value, and a forgotten one would end up as `disabled`.
static_assert(eachActionOnce());

} // namespace

namespace EditorShortcuts {

const QHash<EditorAction, KeyBinding>& defaults()
{
    // A local static is initialised once, even when several threads arrive together, and this one
    // is const afterwards, so returned references stay valid and overrides cannot alter it.
    static const QHash<EditorAction, KeyBinding> table = [] {
        QHash<EditorAction, KeyBinding> bindings;
        bindings.reserve(defaultRows.size());
        for (const DefaultRow& row : defaultRows)
            bindings.insert(row.action, KeyBinding{row.keyCode, row.modifiers, true});
        return bindings;
    }();
    return table;
}

KeyBinding binding(EditorAction action, const QHash<QString, KeyBinding>& overrides)
{
    // Overrides are keyed by text and defaults by the enumeration, so the action is converted just
    // for this search. An entry under "bold" wins for bold; with no such entry the default, key
    // code 11 with command, is returned.
    const auto override = overrides.constFind(rawValue(action));
    if (override != overrides.constEnd())
        return *override;
    // Each of the 32 actions has a default, so the fallback serves values cast from outside the
    // enumeration.
    return defaults().value(action, KeyBinding::disabled);
}

} // namespace EditorShortcuts
