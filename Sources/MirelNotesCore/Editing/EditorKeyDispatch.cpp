#include "EditorKeyDispatch.h"

#include "MirelNotesCore/Editing/PopupKeyRouting.h"

#include <algorithm>
#include <array>

namespace EditorKeys {

namespace {

using Command = EditorKeyCommand;
using Result = std::optional<EditorKeyDispatch>;

constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 cmd = KeyBinding::command;

constexpr qint64 returnKey = 36;
constexpr qint64 tabKey = 48;
constexpr qint64 escapeKey = 53;
constexpr qint64 leftArrow = 123;
constexpr qint64 upArrow = 126;

EditorKeyDispatch make(Command command)
{
    EditorKeyDispatch dispatch;
    dispatch.command = command;
    return dispatch;
}

// A decimal integer: an optional sign and digits only.
std::optional<int> decimal(QStringView characters)
{
    const QStringView digits = characters.startsWith(u'+') || characters.startsWith(u'-') ? characters.sliced(1) : characters;
    if (digits.isEmpty() || digits.size() > 9
        || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int value = digits.toInt();
    return characters.startsWith(u'-') ? -value : value;
}

struct KeyPress {
    const KeyDescriptor& key;
    const EditorKeyContext& context;

    // Only Shift, Control, Option and Command count: Caps Lock, Fn and the
    // numeric-pad flag never stop a match.
    quint64 modifiers() const { return key.modifierFlags & (shift | control | option | cmd); }
    bool bound(EditorAction action) const
    {
        return context.binding && context.binding(action).matchesEditorKey(key.keyCode, key.modifierFlags);
    }
    bool chord(quint64 held, QStringView characters) const { return modifiers() == held && key.characters == characters; }
    std::optional<int> digit(quint64 held) const
    {
        return modifiers() == held ? decimal(key.characters) : std::nullopt;
    }
};

Result groupAt(const QList<qint64>& visible, qsizetype position)
{
    if (position < 0 || position >= visible.size())
        return make(Command::consumed);
    EditorKeyDispatch dispatch = make(Command::switchToTabGroup);
    dispatch.groupIndex = static_cast<int>(visible[position]);
    return dispatch;
}

Result boundCommand(const KeyPress& key, EditorAction action, Command command)
{
    return key.bound(action) ? Result(make(command)) : std::nullopt;
}

Result undoAndRedo(const KeyPress& key)
{
    if (key.chord(cmd, u"z"))
        return make(Command::undo);
    if (key.chord(shift | cmd, u"z"))
        return make(Command::redo);
    return std::nullopt;
}

Result windowBindings(const KeyPress& key)
{
    const bool sticky = key.context.isSticky;
    const bool shared = key.context.sharedUi.has_value();
    if (key.bound(EditorAction::toggleCheckbox))
        return make(Command::toggleCheckbox);
    if (key.bound(EditorAction::toggleCheckboxPrefix))
        return make(Command::toggleCheckboxPrefix);
    if (key.bound(EditorAction::closeWindow))
        return make(sticky ? Command::closeStickyWindow : Command::closeActiveTab);
    if (key.bound(EditorAction::toggleReadOnly))
        return make(sticky ? Command::toggleStickyReadOnly : shared ? Command::toggleReadOnly : Command::redisplay);
    if (key.bound(EditorAction::toggleRawMode))
        return make(shared ? Command::toggleRawMode : Command::rerender);
    return std::nullopt;
}

// Command-1 to Command-9: the n-th tab, or the n-th visible workspace.
Result commandDigit(const KeyPress& key)
{
    const std::optional<int> n = key.digit(cmd);
    if (!n || *n < 1 || *n > 9)
        return std::nullopt;
    if (key.context.cmd19Target == Cmd19Target::tabs) {
        EditorKeyDispatch dispatch = make(Command::switchToTabByIndex);
        dispatch.index = *n - 1;
        return dispatch;
    }
    return groupAt(key.context.visibleWorkspaceIndices, *n - 1);
}

Result headings(const KeyPress& key)
{
    constexpr std::array levels{EditorAction::heading1, EditorAction::heading2, EditorAction::heading3,
                                EditorAction::heading4, EditorAction::heading5};
    for (size_t i = 0; i < levels.size(); ++i) {
        if (key.bound(levels[i])) {
            EditorKeyDispatch dispatch = make(Command::applyHeading);
            dispatch.headingLevel = static_cast<int>(i) + 1;
            return dispatch;
        }
    }
    return std::nullopt;
}

// Control-Command-1 to -9 and -0 (the tenth): a visible workspace.
Result controlCommandDigit(const KeyPress& key)
{
    const std::optional<int> n = key.digit(control | cmd);
    if (!n || *n < 0 || *n > 9)
        return std::nullopt;
    return groupAt(key.context.visibleWorkspaceIndices, *n == 0 ? 9 : *n - 1);
}

Result findKeys(const KeyPress& key)
{
    const bool shared = key.context.sharedUi.has_value();
    if (key.chord(cmd, u"f") && !key.context.isSticky)
        return make(shared ? Command::openFindBar : Command::consumed);
    if (key.chord(cmd, u"g"))
        return make(Command::findNextMatch);
    if (key.chord(shift | cmd, u"g"))
        return make(Command::findPreviousMatch);
    if (key.chord(cmd, u"y") && !key.context.isSticky)
        return make(Command::focusHomePage);
    if (key.chord(cmd, u"r") && !key.context.isSticky)
        return make(shared ? Command::openFindAndReplace : Command::consumed);
    return std::nullopt;
}

Result formattingBindings(const KeyPress& key)
{
    constexpr std::array<std::pair<EditorAction, Command>, 8> rows{{
        {EditorAction::openSlashMenu, Command::openSlashMenu},
        {EditorAction::bold, Command::bold},
        {EditorAction::italic, Command::italic},
        {EditorAction::inlineCode, Command::inlineCode},
        {EditorAction::highlight, Command::highlight},
        {EditorAction::codeBlock, Command::codeBlock},
        {EditorAction::numberedList, Command::numberedList},
        {EditorAction::bulletList, Command::bulletList},
    }};
    for (const auto& [action, command] : rows) {
        if (auto result = boundCommand(key, action, command))
            return result;
    }
    return std::nullopt;
}

// Control-Command and an arrow: the shade grows or shrinks by 50 points.
Result resizeShade(const KeyPress& key)
{
    if (key.modifiers() != (control | cmd) || key.key.keyCode < leftArrow || key.key.keyCode > upArrow)
        return std::nullopt;
    constexpr std::array<std::pair<double, double>, 4> deltas{{{-50, 0}, {50, 0}, {0, -50}, {0, 50}}};
    EditorKeyDispatch dispatch = make(Command::resizeShade);
    std::tie(dispatch.deltaW, dispatch.deltaH) = deltas[size_t(key.key.keyCode - leftArrow)];
    return dispatch;
}

// The fixed keys and bindings tested before the text sees a key, in order; a
// fixed key tested before a binding wins over it.
Result keyEquivalent(const KeyPress& key)
{
    using Row = Result (*)(const KeyPress&);
    constexpr std::array<std::pair<Row, bool>, 8> rows{{
        {undoAndRedo, true}, {windowBindings, true}, {commandDigit, false}, {headings, true},
        {controlCommandDigit, false}, {findKeys, true}, {formattingBindings, true}, {resizeShade, false},
    }};
    for (const auto& [row, inStickyNotes] : rows) {
        if (key.context.isSticky && !inStickyNotes)
            continue;
        if (auto result = row(key))
            return result;
    }
    return std::nullopt;
}

// Escape with no pop-up open closes the first thing shown; none: the key goes on.
Result escapeCascade(const KeyPress& key)
{
    if (key.key.keyCode != escapeKey || key.context.openLists.any())
        return std::nullopt;
    const std::optional<SharedUiFlags>& ui = key.context.sharedUi;
    if (ui && ui->showFindBar)
        return make(Command::hideFindBar);
    if (ui && ui->showKeyboardShortcuts)
        return make(Command::hideShortcutsOverlay);
    if (key.context.revisionWindowVisible)
        return make(Command::closeRevisionWindow);
    if (ui && ui->sidebarSearchActive)
        return make(Command::clearSidebarSearch);
    if (key.context.escToClose)
        return make(Command::closeShade);
    return std::nullopt;
}

// The next or previous visible workspace after the active one; from a hidden
// one, counted from the first visible.
EditorKeyDispatch stepGroup(const EditorKeyContext& context, qsizetype direction)
{
    const QList<qint64>& visible = context.visibleWorkspaceIndices;
    const qsizetype n = visible.size();
    if (n == 0)
        return make(Command::consumed);
    const qsizetype i = std::max<qsizetype>(visible.indexOf(context.activeTabGroup), 0);
    return *groupAt(visible, (i + direction + n) % n);
}

Result tabsAndGroups(const KeyPress& key)
{
    if (key.bound(EditorAction::nextTab))
        return make(Command::nextTab);
    if (key.bound(EditorAction::prevTab))
        return make(Command::previousTab);
    if (key.bound(EditorAction::nextTabGroup))
        return stepGroup(key.context, 1);
    if (key.bound(EditorAction::prevTabGroup))
        return stepGroup(key.context, -1);
    return std::nullopt;
}

EditorKeyDispatch zoomTo(double level)
{
    EditorKeyDispatch dispatch = make(Command::setZoomLevel);
    dispatch.zoomLevel = level;
    return dispatch;
}

Result zoomAndToggles(const KeyPress& key)
{
    const double zoom = key.context.zoomLevel;
    const bool shared = key.context.sharedUi.has_value();
    if (key.bound(EditorAction::zoomIn))
        return zoomTo(std::min(zoom + 1, maxZoomLevel));
    if (key.bound(EditorAction::zoomOut))
        return zoomTo(std::max(zoom - 1, minZoomLevel));
    if (key.bound(EditorAction::zoomReset))
        return zoomTo(0);
    if (key.bound(EditorAction::toggleShortcutsOverlay))
        return make(shared ? Command::toggleShortcutsOverlay : Command::consumed);
    if (key.bound(EditorAction::toggleThemePicker))
        return make(shared ? Command::toggleThemePicker : Command::consumed);
    return std::nullopt;
}

// Tab, Shift-Tab and Shift-Return in a table, unless the slash list is open.
Result tableKeys(const KeyPress& key)
{
    if (key.context.openLists.slash || !key.context.caretInTable)
        return std::nullopt;
    if (key.key.keyCode == tabKey && key.modifiers() == 0)
        return make(Command::tableNextCell);
    if (key.key.keyCode == tabKey && key.modifiers() == shift)
        return make(Command::tablePrevCell);
    if (key.key.keyCode == returnKey && key.modifiers() == shift)
        return make(Command::tableAddRow);
    return std::nullopt;
}

Result popupKeys(const KeyPress& key)
{
    using CaretPopups::PopupKeyAction;
    const CaretPopups::PopupKeyRoute route = CaretPopups::routePopupKey(key.key.keyCode, key.context.openLists);
    if (!route.list || route.action == PopupKeyAction::ordinaryKey)
        return std::nullopt;
    constexpr std::array<std::pair<PopupKeyAction, Command>, 4> commands{{
        {PopupKeyAction::moveUp, Command::popupMoveUp},
        {PopupKeyAction::moveDown, Command::popupMoveDown},
        {PopupKeyAction::commit, Command::popupCommit},
        {PopupKeyAction::close, Command::popupClose},
    }};
    EditorKeyDispatch dispatch = make(std::find_if(commands.begin(), commands.end(), [&](const auto& row) {
                                          return row.first == route.action;
                                      })->second);
    dispatch.list = route.list;
    return dispatch;
}

// The editor's own keys, in order, after the key equivalents.
Result keyDown(const KeyPress& key)
{
    if (key.bound(EditorAction::moveLinesUp))
        return make(Command::moveLinesUp);
    if (key.bound(EditorAction::moveLinesDown))
        return make(Command::moveLinesDown);
    using Step = Result (*)(const KeyPress&);
    for (const Step step : {escapeCascade, tabsAndGroups, zoomAndToggles, tableKeys, popupKeys}) {
        if (auto result = step(key))
            return result;
    }
    return std::nullopt;
}

} // namespace

EditorKeyDispatch dispatchEditorKey(const KeyDescriptor& key, const EditorKeyContext& context)
{
    const KeyPress press{key, context};
    if (auto result = keyEquivalent(press))
        return *result;
    if (auto result = keyDown(press))
        return *result;
    return make(Command::notMine);
}

} // namespace EditorKeys
