/*
 * Presses keys against EditorKeys::dispatchEditorKey and compares the command that comes back with
 * the expected one. For a table row the loop builds a context from baseContext(), lets the row's
 * setup change it, dispatches once and compares. Small builders fill the fields that travel with a
 * command, such as a group index or a zoom level. The table runs on the default shortcuts, while
 * the second test overrides single bindings to pin down which of two competing commands wins.
 * C::consumed is expected where a key is recognised but has nothing to act on, C::notMine where
 * the dispatcher leaves the key alone.
 */
#include "MirelNotesCore/Editing/EditorKeyDispatch.h"
#include "MirelNotesCore/Settings/EditorShortcuts.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using C = EditorKeyCommand;
using CaretPopups::PopupList;

// Bits of one mask, so the rows combine them with |.
constexpr quint64 cmd = KeyBinding::command;
constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 opt = KeyBinding::option;
constexpr quint64 ctrl = KeyBinding::control;
constexpr quint64 caps = KeyBinding::capsLock;

// macOS key codes of the keys the rows press.
enum Key : qint64 { a = 0, f = 3, g = 5, z = 6, b = 11, w = 13, e = 14, r = 15, y = 16, t = 17, one = 18, two = 19,
                    // The enum is unscoped and based on qint64, so its names go into press()
                    // without a cast. Keys without a name here appear in the rows as plain
                    // numbers, such as 20 for the 3 key.
                    five = 23, equals = 24, minus = 27, zero = 29, returnKey = 36, slash = 44, period = 47,
                    tab = 48, escape = 53, left = 123, right = 124, down = 125, up = 126 };

// The characters are separate from the key code because undo and redo are decided by them: key
// code 6 with Shift-Command is redo for "z" but notMine for "Z". Keys that type nothing, such as
// the arrows, leave them empty.
KeyDescriptor press(qint64 keyCode, quint64 modifiers, const char16_t* characters = u"")
{
    return {keyCode, modifiers, QString::fromUtf16(characters)};
}


// Without overrides the lookup gives the default shortcuts. A setup then needs to state only what
// differs from an ordinary editor with three visible workspaces.
EditorKeyContext baseContext(const QHash<QString, KeyBinding>& overrides = {})
{
    EditorKeyContext context;
    // The overrides are captured by value because the callback outlives this call, and the default
    // argument is a temporary that a captured reference would leave dangling.
    context.binding = [overrides](EditorAction action) { return EditorShortcuts::binding(action, overrides); };
    context.visibleWorkspaceIndices = {0, 1, 2};
    // Present with default flags is not the same as absent: Cmd-E expects toggleReadOnly here, but
    // redisplay once noSharedUi has reset the field.
    context.sharedUi = SharedUiFlags{};
    return context;
}

// Leaves the other fields as a new EditorKeyDispatch has them. The tests compare whole dispatches
// with ==, so a command that carries a value needs one of the builders below.
EditorKeyDispatch out(C command)
{
    EditorKeyDispatch d;
    d.command = command;
    return d;
}
// The index is the workspace's own, not its place among the visible ones. With {0, 2} visible,
// Cmd-2 takes the second entry and expects group(2); with {0, 1, 2} the same key expects group(1).
EditorKeyDispatch group(int index)
{
    EditorKeyDispatch d = out(C::switchToTabGroup);
    d.groupIndex = index;
    return d;
}
// Counts from zero, so Cmd-5 expects tabIndex(4).
EditorKeyDispatch tabIndex(int index)
{
    EditorKeyDispatch d = out(C::switchToTabByIndex);
    d.index = index;
    return d;
}
// Counts from one, unlike the tab and group indices: Option-Command-1 expects heading(1).
EditorKeyDispatch heading(int level)
{
    EditorKeyDispatch d = out(C::applyHeading);
    d.headingLevel = level;
    return d;
}
// The deltas are signed changes of 50, and Up is the positive height: Up expects resize(0, 50),
// Down resize(0, -50).
EditorKeyDispatch resize(double w, double h)
{
    EditorKeyDispatch d = out(C::resizeShade);
    d.deltaW = w;
    d.deltaH = h;
    return d;
}
// Holds the level to reach, not the change: zooming in from 3 expects zoom(4), not zoom(1).
EditorKeyDispatch zoom(double level)
{
    EditorKeyDispatch d = out(C::setZoomLevel);
    d.zoomLevel = level;
    return d;
}
// The list has to travel with the command, since popupCommit is expected for the slash and the
// callout list alike and popupClose for the emoji and the callout list.
EditorKeyDispatch popup(C command, PopupList list)
{
    EditorKeyDispatch d = out(command);
    d.list = list;
    return d;
}

// One key press in one state. The name is printed when the comparison fails, so it should tell the
// row from its neighbours.
struct Row {
    const char* name;
    KeyDescriptor key;
    // Runs on a finished base context, so it may overwrite or reset whatever baseContext() has
    // set.
    std::function<void(EditorKeyContext&)> setup;
    EditorKeyDispatch expected;
};

const auto plain = [](EditorKeyContext&) {};
const auto sticky = [](EditorKeyContext& c) { c.isSticky = true; };
const auto noSharedUi = [](EditorKeyContext& c) { c.sharedUi.reset(); };
// Turns the Command-digits from workspaces to tabs: Cmd-5 gives a tab index here, while with three
// workspaces it is merely consumed.
const auto tabsTarget = [](EditorKeyContext& c) { c.cmd19Target = Cmd19Target::tabs; };
// The gap makes position and index differ, which catches a digit used directly as an index:
// position 1 holds workspace 2.
const auto middleHidden = [](EditorKeyContext& c) { c.visibleWorkspaceIndices = {0, 2}; };
// Ctrl-Cmd-0 means the tenth visible workspace, so it takes ten entries to reach group(9); with
// three the key is consumed.
const auto tenVisible = [](EditorKeyContext& c) { c.visibleWorkspaceIndices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; };
const auto inTable = [](EditorKeyContext& c) { c.caretInTable = true; };
// The table flag is set together with the lists because they compete for Tab. In a table Tab still
// moves to the next cell while the emoji or callout list is open, but is notMine while the slash
// list is. Outside tables Tab commits the callout list.
std::function<void(EditorKeyContext&)> lists(bool slashOpen, bool emojiOpen, bool calloutOpen, bool table = false)
{
    return [=](EditorKeyContext& c) {
        c.openLists = {slashOpen, emojiOpen, calloutOpen};
        c.caretInTable = table;
    };
}
// Escape closes one thing at a time, in the order find bar, shortcuts overlay, revision window,
// sidebar search, shade. The arguments are not in that order: revision comes fourth but is closed
// before the search, so ui(false, false, true, true, true) expects closeRevisionWindow.
std::function<void(EditorKeyContext&)> ui(bool find, bool overlay, bool search, bool revision = false, bool esc = false)
{
    return [=](EditorKeyContext& c) {
        c.sharedUi = SharedUiFlags{find, overlay, search};
        c.revisionWindowVisible = revision;
        c.escToClose = esc;
    };
}
// Stepping goes through the visible list and wraps, so going back from group 0 of {0, 1, 2}
// expects 2. An active group that is hidden counts as if it stood at position 0: from 1 with {0,
// 2} visible, one step forward is position 1 and one step back wraps to the last, also position 1,
// so both expect group(2).
std::function<void(EditorKeyContext&)> active(qint64 activeGroup, QList<qint64> visible = {0, 1, 2})
{
    return [=](EditorKeyContext& c) {
        c.activeTabGroup = activeGroup;
        c.visibleWorkspaceIndices = visible;
    };
}
// Zoom moves in steps of 1 and is held between -8 and 20: 19.5 would become 20.5 and stops at 20,
// and -8 stays when zooming out. Reset expects 0 from 5 as well as from -3.
std::function<void(EditorKeyContext&)> zoomAt(double level)
{
    return [=](EditorKeyContext& c) { c.zoomLevel = level; };
}

// The rows are independent, but many fix an order of precedence that a change to the dispatcher
// must keep. Option-Down moves lines even with the emoji list open, because the binding wins over
// the list; Escape closes that list before the find bar. Without UI state Cmd-F is still consumed,
// while Escape goes on to the revision window. Caps Lock and unknown modifier bits are ignored, so
// Command with 0x1 and 0x800000 is still bold, but an extra Shift makes it notMine.
const Row rows[] = {
    // Undo and redo go by the characters, case-sensitively.
    {"undo", press(z, cmd, u"z"), plain, out(C::undo)},
    {"undo with Caps Lock", press(z, cmd | caps, u"z"), plain, out(C::undo)},
    {"redo", press(z, shift | cmd, u"z"), plain, out(C::redo)},
    {"shifted Z is no redo", press(z, shift | cmd, u"Z"), plain, out(C::notMine)},
    // Bindings of the first rows; sticky notes close their window.
    {"toggle checkbox", press(t, cmd, u"t"), plain, out(C::toggleCheckbox)},
    {"checkbox prefix", press(t, shift | cmd, u"t"), plain, out(C::toggleCheckboxPrefix)},
    {"close tab", press(w, cmd, u"w"), plain, out(C::closeActiveTab)},
    {"close sticky", press(w, cmd, u"w"), sticky, out(C::closeStickyWindow)},
    {"read-only", press(e, cmd, u"e"), plain, out(C::toggleReadOnly)},
    {"read-only, sticky", press(e, cmd, u"e"), sticky, out(C::toggleStickyReadOnly)},
    {"read-only, no UI state", press(e, cmd, u"e"), noSharedUi, out(C::redisplay)},
    {"raw mode", press(e, ctrl, u"e"), plain, out(C::toggleRawMode)},
    {"raw mode, no UI state", press(e, ctrl, u"e"), noSharedUi, out(C::rerender)},
    // Command-digits: tabs, or the n-th visible workspace.
    {"Cmd-2, workspaces", press(two, cmd, u"2"), plain, group(1)},
    {"Cmd-3 of three", press(20, cmd, u"3"), plain, group(2)},
    {"Cmd-5 beyond the visible", press(five, cmd, u"5"), plain, out(C::consumed)},
    {"Cmd-5, tabs", press(five, cmd, u"5"), tabsTarget, tabIndex(4)},
    {"Cmd-2 past a hidden workspace", press(two, cmd, u"2"), middleHidden, group(2)},
    {"Cmd-3 with two visible", press(20, cmd, u"3"), middleHidden, out(C::consumed)},
    {"Cmd-2 in a sticky note", press(two, cmd, u"2"), sticky, out(C::notMine)},
    {"Cmd-0 falls through to zoom reset", press(zero, cmd, u"0"), zoomAt(5), zoom(0)},
    {"Ctrl-Cmd-1", press(one, ctrl | cmd, u"1"), plain, group(0)},
    {"Ctrl-Cmd-2 past a hidden workspace", press(two, ctrl | cmd, u"2"), middleHidden, group(2)},
    {"Ctrl-Cmd-0 with ten visible", press(zero, ctrl | cmd, u"0"), tenVisible, group(9)},
    {"Ctrl-Cmd-0 with three", press(zero, ctrl | cmd, u"0"), plain, out(C::consumed)},
    {"Ctrl-Cmd-0 in a sticky note", press(zero, ctrl | cmd, u"0"), sticky, out(C::notMine)},
    {"heading 1", press(one, opt | cmd, u"1"), plain, heading(1)},
    {"heading 5", press(23, opt | cmd, u"5"), plain, heading(5)},
    // Find and the home page.
    {"find", press(f, cmd, u"f"), plain, out(C::openFindBar)},
    {"find, no UI state", press(f, cmd, u"f"), noSharedUi, out(C::consumed)},
    {"find in a sticky note", press(f, cmd, u"f"), sticky, out(C::notMine)},
    {"next match", press(g, cmd, u"g"), sticky, out(C::findNextMatch)},
    {"previous match", press(g, shift | cmd, u"g"), plain, out(C::findPreviousMatch)},
    {"home page", press(y, cmd, u"y"), plain, out(C::focusHomePage)},
    {"home page in a sticky note", press(y, cmd, u"y"), sticky, out(C::notMine)},
    {"replace", press(r, cmd, u"r"), plain, out(C::openFindAndReplace)},
    {"replace, no UI state", press(r, cmd, u"r"), noSharedUi, out(C::consumed)},
    // Formatting bindings.
    {"slash menu", press(period, cmd, u"."), plain, out(C::openSlashMenu)},
    {"bold", press(b, cmd, u"b"), plain, out(C::bold)},
    {"bold with Caps Lock", press(b, cmd | caps, u"b"), plain, out(C::bold)},
    {"bold with an extra modifier", press(b, shift | cmd, u"b"), plain, out(C::notMine)},
    {"bold without Command", press(b, 0, u"b"), plain, out(C::notMine)},
    {"italic", press(34, cmd, u"i"), plain, out(C::italic)},
    {"inline code", press(40, cmd, u"k"), plain, out(C::inlineCode)},
    {"highlight", press(4, shift | cmd, u"h"), plain, out(C::highlight)},
    {"code block", press(40, shift | cmd, u"k"), plain, out(C::codeBlock)},
    {"numbered list", press(26, opt | cmd, u"7"), plain, out(C::numberedList)},
    {"bullet list", press(28, opt | cmd, u"8"), plain, out(C::bulletList)},
    // Shade resizing.
    {"resize left", press(left, ctrl | cmd), plain, resize(-50, 0)},
    {"resize right", press(right, ctrl | cmd), plain, resize(50, 0)},
    {"resize down", press(down, ctrl | cmd), plain, resize(0, -50)},
    {"resize up", press(up, ctrl | cmd), plain, resize(0, 50)},
    {"resize in a sticky note", press(up, ctrl | cmd), sticky, out(C::notMine)},
    {"Ctrl-Cmd-A", press(a, ctrl | cmd, u"a"), plain, out(C::notMine)},
    // The editor's own keys.
    {"move lines up", press(up, opt), plain, out(C::moveLinesUp)},
    {"move lines down", press(down, opt), plain, out(C::moveLinesDown)},
    {"next tab", press(tab, ctrl), plain, out(C::nextTab)},
    {"previous tab", press(tab, shift | ctrl), plain, out(C::previousTab)},
    {"next group", press(tab, opt), active(0), group(1)},
    {"previous group", press(tab, shift | opt), active(0), group(2)},
    {"next group past a hidden one", press(tab, opt), active(0, {0, 2}), group(2)},
    {"next group from a hidden one", press(tab, opt), active(1, {0, 2}), group(2)},
    {"previous group from a hidden one", press(tab, shift | opt), active(1, {0, 2}), group(2)},
    {"next group from a hidden one, two visible", press(tab, opt), active(2, {0, 1}), group(1)},
    {"previous group from a hidden one, two visible", press(tab, shift | opt), active(2, {0, 1}), group(1)},
    {"next group, none visible", press(tab, opt), active(0, {}), out(C::consumed)},
    {"zoom in", press(equals, cmd, u"="), zoomAt(3), zoom(4)},
    {"zoom in at the top", press(equals, cmd, u"="), zoomAt(20), zoom(20)},
    {"zoom in near the top", press(equals, cmd, u"="), zoomAt(19.5), zoom(20)},
    {"zoom out at the bottom", press(minus, cmd, u"-"), zoomAt(-8), zoom(-8)},
    {"zoom out", press(minus, cmd, u"-"), zoomAt(0), zoom(-1)},
    {"zoom reset", press(zero, cmd, u"0"), zoomAt(-3), zoom(0)},
    {"shortcuts overlay", press(slash, cmd, u"/"), plain, out(C::toggleShortcutsOverlay)},
    {"shortcuts overlay, no UI state", press(slash, cmd, u"/"), noSharedUi, out(C::consumed)},
    {"theme picker", press(t, opt | cmd, u"t"), plain, out(C::toggleThemePicker)},
    {"theme picker, no UI state", press(t, opt | cmd, u"t"), noSharedUi, out(C::consumed)},
    // The Escape cascade.
    {"Escape, find bar", press(escape, 0), ui(true, true, true, true, true), out(C::hideFindBar)},
    {"Escape, overlay", press(escape, 0), ui(false, true, true, true, true), out(C::hideShortcutsOverlay)},
    {"Escape, revision window", press(escape, 0), ui(false, false, true, true, true), out(C::closeRevisionWindow)},
    {"Escape, sidebar search", press(escape, 0), ui(false, false, true, false, true), out(C::clearSidebarSearch)},
    {"Escape closes the shade", press(escape, 0), ui(false, false, false, false, true), out(C::closeShade)},
    {"Escape, nothing to close", press(escape, 0), ui(false, false, false), out(C::notMine)},
    {"Escape without UI state", press(escape, 0), noSharedUi, out(C::notMine)},
    {"Escape without UI state, revision window",
     press(escape, 0), [](EditorKeyContext& c) { c.sharedUi.reset(); c.revisionWindowVisible = true; },
     out(C::closeRevisionWindow)},
    {"Escape with the emoji list open", press(escape, 0),
     [](EditorKeyContext& c) { c.sharedUi = SharedUiFlags{true, false, false}; c.openLists.emoji = true; },
     popup(C::popupClose, PopupList::emoji)},
    // Table keys.
    {"Tab in a table", press(tab, 0), inTable, out(C::tableNextCell)},
    {"Shift-Tab in a table", press(tab, shift), inTable, out(C::tablePrevCell)},
    {"Shift-Return in a table", press(returnKey, shift), inTable, out(C::tableAddRow)},
    {"Return in a table", press(returnKey, 0), inTable, out(C::notMine)},
    {"Cmd-Tab in a table", press(tab, cmd), inTable, out(C::notMine)},
    {"Option-Tab in a table", press(tab, opt), inTable, group(1)},
    {"Tab outside tables", press(tab, 0), plain, out(C::notMine)},
    {"Tab in a table, slash list open", press(tab, 0), lists(true, false, false, true), out(C::notMine)},
    {"Tab in a table, emoji list open", press(tab, 0), lists(false, true, false, true), out(C::tableNextCell)},
    {"Tab in a table, callout list open", press(tab, 0), lists(false, false, true, true), out(C::tableNextCell)},
    // Keys of an open list, whatever the modifiers.
    {"Down, emoji", press(down, 0), lists(false, true, false), popup(C::popupMoveDown, PopupList::emoji)},
    {"Shift-Down, emoji", press(down, shift), lists(false, true, false), popup(C::popupMoveDown, PopupList::emoji)},
    {"Option-Down, emoji: a binding first", press(down, opt), lists(false, true, false), out(C::moveLinesDown)},
    {"Up, slash", press(up, 0), lists(true, false, false), popup(C::popupMoveUp, PopupList::slash)},
    {"Return, slash", press(returnKey, 0), lists(true, false, false), popup(C::popupCommit, PopupList::slash)},
    {"Cmd-Return, callout", press(returnKey, cmd), lists(false, false, true), popup(C::popupCommit, PopupList::calloutType)},
    {"Tab, callout", press(tab, 0), lists(false, false, true), popup(C::popupCommit, PopupList::calloutType)},
    {"Tab, slash", press(tab, 0), lists(true, false, false), out(C::notMine)},
    {"Escape, callout", press(escape, cmd), lists(false, false, true), popup(C::popupClose, PopupList::calloutType)},
    {"a letter, slash", press(a, 0, u"a"), lists(true, false, false), out(C::notMine)},
    // Unknown keys and stray bits.
    {"unknown key code", press(-1, cmd, u""), plain, out(C::notMine)},
    {"key code out of the table", press(999, cmd | ctrl, u""), plain, out(C::notMine)},
    {"stray device bits", press(b, 0x1 | 0x100, u"b"), plain, out(C::notMine)},
    {"stray device bits with Command", press(b, cmd | 0x1 | 0x800000, u"b"), plain, out(C::bold)},
};

TEST(EditorKeyDispatchTest, EachKeyIsOneCommandOrNotMine)
{
    for (const Row& row : rows) {
        // Built anew for each row, because setups write into the context and nothing undoes their
        // changes.
        EditorKeyContext context = baseContext();
        row.setup(context);
        // EXPECT lets the loop go on after a mismatch, so one run reports all failing rows by
        // name.
        EXPECT_EQ(EditorKeys::dispatchEditorKey(row.key, context), row.expected) << row.name;
    }
}

// A stored shortcut as a user setting would override it. The case of an unbound action passes -1
// and 0; a disabled one keeps its key but has enabled set to false.
KeyBinding bound(qint64 keyCode, quint64 modifiers, bool enabled = true)
{
    return {keyCode, modifiers, enabled};
}

// Two commands compete for one key in most cases, and the expected one shows which is tried first.
// Cmd-R opens replace before bold is reached, and bold wins over a zoom binding moved to Cmd-B.
// Cmd-F reaches bold only in a sticky note, where find does not take the key.
TEST(EditorKeyDispatchTest, FixedKeysBeatBindingsAndOverridesDecideTheRest)
{
    // The overrides are keyed by action name. In the Caps Lock case the bit is dropped from the
    // press but not from the stored binding, so Command alone is compared with Command plus Caps
    // Lock and never matches.
    const struct {
        const char* name;
        QHash<QString, KeyBinding> overrides;
        KeyDescriptor key;
        EditorKeyDispatch expected;
    } cases[] = {
        {"bold on Cmd-R never reaches bold", {{"bold", bound(r, cmd)}}, press(r, cmd, u"r"), out(C::openFindAndReplace)},
        {"bold on Cmd-F in a sticky note reaches bold", {{"bold", bound(f, cmd)}}, press(f, cmd, u"f"), out(C::bold)},
        {"italic on Cmd-Z never reaches italic", {{"italic", bound(z, cmd)}}, press(z, cmd, u"z"), out(C::undo)},
        {"an unbound action", {{"bold", bound(-1, 0)}}, press(b, cmd, u"b"), out(C::notMine)},
        {"a disabled binding", {{"bold", bound(b, cmd, false)}}, press(b, cmd, u"b"), out(C::notMine)},
        {"a binding stored with Caps Lock", {{"bold", bound(b, cmd | caps)}}, press(b, cmd | caps, u"b"), out(C::notMine)},
        {"zoom in moved to Cmd-B: bold comes first", {{"zoomIn", bound(b, cmd)}}, press(b, cmd, u"b"), out(C::bold)},
        {"checkbox on Cmd-1 beats the digit row", {{"toggleCheckbox", bound(one, cmd)}}, press(one, cmd, u"1"), out(C::toggleCheckbox)},
    };
    for (const auto& c : cases) {
        EditorKeyContext context = baseContext(c.overrides);
        // The case's name sets the state here: without the word "sticky" in it, Cmd-F would open
        // the find bar and the expected bold would fail. Keep the word when renaming the case, and
        // out of cases for ordinary editors.
        if (QString::fromLatin1(c.name).contains(QStringLiteral("sticky")))
            context.isSticky = true;
        EXPECT_EQ(EditorKeys::dispatchEditorKey(c.key, context), c.expected) << c.name;
    }
    EditorKeyContext nothingBound = baseContext();
    // An empty callback has to count as no bindings at all: Cmd-B then comes back as notMine
    // instead of the lookup being called.
    nothingBound.binding = nullptr;
    EXPECT_EQ(EditorKeys::dispatchEditorKey(press(b, cmd, u"b"), nothingBound), out(C::notMine));
}

// The notification readers take only the stored type.
static_assert(std::is_same_v<decltype(EditorKeyDispatch::index), int>);
static_assert(std::is_same_v<decltype(EditorKeyDispatch::groupIndex), int>);
// Indices are int and deltas double; a changed field type stops the build here instead of reaching
// a reader that expects the old one.
static_assert(std::is_same_v<decltype(EditorKeyDispatch::deltaW), double>);
static_assert(std::is_same_v<decltype(EditorKeyDispatch::deltaH), double>);

} // namespace
