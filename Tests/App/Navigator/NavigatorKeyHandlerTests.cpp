/*
 * Checks the decision table that turns one key press and a snapshot of the navigator into an
 * action, a consumed flag and a workspace position. A ready state is built, a case may alter it,
 * and handle() is asked for its result, with no window or event loop involved. The handler tries
 * its steps in a fixed order, and a step that does not apply lets the key go on to the later ones,
 * down to the configurable bindings. The cases therefore cover both the match itself and what
 * happens when an earlier step declines.
 */
#include "MirelNotes/Navigator/NavigatorKeyHandler.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using NavigatorKeyHandler::Action;
using NavigatorKeyHandler::KeyInput;
using NavigatorKeyHandler::KeyState;
using NavigatorKeyHandler::Result;
namespace Keys = NavigatorKeyHandler::Keys;

// The case labels name the keys differently from these constants: Ctrl is the command bit, Meta
// the control bit and Alt the option bit.
constexpr quint64 cmd = KeyBinding::command;
constexpr quint64 ctl = KeyBinding::control;
constexpr quint64 opt = KeyBinding::option;
constexpr quint64 shf = KeyBinding::shift;
constexpr quint64 caps = KeyBinding::capsLock;
// Extra flag bits that the cases add to a chord to show that a single additional bit is enough to
// stop the match.
constexpr quint64 numericPad = 0x200000;
constexpr quint64 function = 0x800000;
constexpr qint64 digit1 = 18, digit2 = 19, digit3 = 20, keyT = 17, keyE = 14, keyG = 5, keyC = 8;

// Three visible workspaces, a listed selection, a focused pane that scrolls and
// shows a known note, the default bindings of the five actions.
KeyState keyHandlerState()
{
    // The state is set so that the steps for scrolling, opening and searching can all act; a case
    // switches off what it wants to see declined. The sidebar and the theme picker keep their
    // defaults here.
    KeyState state;
    state.focusedPaneScrolls = true;
    state.searchQueryEmpty = false;
    state.hasSelection = true;
    state.selectionListed = true;
    state.selectionKnown = true;
    state.focusedPaneNoteKnown = true;
    // With three visible workspaces the digits 1 to 3 give positions 0 to 2, and a higher digit
    // has nothing to act on.
    state.visibleWorkspaceCount = 3;
    state.toggleRawMode = {keyE, ctl, true};
    state.toggleThemePicker = {keyT, opt | cmd, true};
    // This binding and the next share a key code and differ in Shift alone, so a match that
    // ignored a modifier would pick the wrong one.
    state.showInFileManager = {keyG, shf | cmd, true};
    state.showInWorkspace = {keyG, cmd, true};
    state.copyPath = {keyC, shf | cmd, true};
    return state;
}

// One row of the table: a key, its flags, the result wanted and an optional change to the ready
// state.
struct KeyCase {
    const char* what;
    qint64 keyCode;
    quint64 flags;
    Result expected;
    // Left empty when the ready state suits the case. It is tested before the call, because
    // calling an empty std::function throws.
    std::function<void(KeyState&)> change = {};
};

// A position is given for the workspace actions alone; -1 says that the action has none.
Result eaten(Action action, int position = -1)
{
    return {action, true, position};
}

// The key is left for the search field. This differs from eaten(Action::none), where nothing
// happens either but the field does not see the key.
const Result passed{};

TEST(NavigatorKeyHandler, DecidesEachKeyInStepOrder)
{
    // The rows follow the handler's steps. Near the end, the code 0x10000 + keyE has the same low
    // 16 bits as keyE, and it must match nothing even though the binding holds exactly that
    // number. The last two rows separate flag bits that are ignored, such as 0x108, from a bit
    // that stops a chord, such as 0x400000.
    const QList<KeyCase> cases = {
        // Keys by code.
        {"Home scrolls the focused pane", Keys::home, 0, eaten(Action::scrollToTop)},
        {"Page Up", Keys::pageUp, 0, eaten(Action::pageUp)},
        {"End", Keys::end, 0, eaten(Action::scrollToBottom)},
        {"Page Down, whatever the flags", Keys::pageDown, cmd | shf, eaten(Action::pageDown)},
        {"Home without a scroll view goes on and is passed", Keys::home, 0, passed,
         [](KeyState& s) { s.focusedPaneScrolls = false; }},
        {"End without a scroll view still meets a binding on End", Keys::end, cmd, eaten(Action::cyclePreviewMode),
         [](KeyState& s) {
             // Both changes are needed. While the pane scrolls, End is taken by the scrolling step
             // whatever the flags are, and the binding on the same key is not reached.
             s.focusedPaneScrolls = false;
             s.toggleRawMode = {Keys::end, cmd, true};
         }},
        {"Down", Keys::down, 0, eaten(Action::selectNext)},
        {"Up with Caps Lock on still moves", Keys::up, caps, eaten(Action::selectPrevious)},
        {"Down with an empty list is still consumed", Keys::down, 0, eaten(Action::selectNext),
         [](KeyState& s) { s.hasSelection = s.selectionListed = s.selectionKnown = false; }},
        {"Ctrl+W disposes", Keys::w, cmd, eaten(Action::dispose)},
        {"Ctrl+W with Caps Lock goes on", Keys::w, cmd | caps, passed},
        {"W alone goes on to the field", Keys::w, 0, passed},
        {"Return opens the listed selection", Keys::returnKey, 0, eaten(Action::openSelected)},
        {"Alt+Return opens it floating", Keys::returnKey, opt, eaten(Action::openSelectedFloating)},
        {"Alt among more flags still floats", Keys::returnKey, opt | shf | caps, eaten(Action::openSelectedFloating)},
        {"Return on a note the filters hide does nothing", Keys::returnKey, 0, eaten(Action::none),
         [](KeyState& s) { s.selectionListed = false; }},
        {"Return without a selection does nothing", Keys::returnKey, 0, eaten(Action::none),
         [](KeyState& s) { s.hasSelection = s.selectionListed = s.selectionKnown = false; }},
        {"Escape empties the search", Keys::escape, 0, eaten(Action::clearSearch)},
        {"Escape with an empty search closes", Keys::escape, 0, eaten(Action::close),
         [](KeyState& s) { s.searchQueryEmpty = true; }},
        // History sidebar.
        {"Shift+Ctrl+H opens the history", Keys::h, shf | cmd, eaten(Action::openHistorySidebar)},
        {"Shift+Ctrl+H switches from another tab", Keys::h, shf | cmd, eaten(Action::openHistorySidebar),
         [](KeyState& s) {
             // A visible sidebar on another tab is switched to the history. The next case sets
             // only the visibility and relies on the history being the default tab, so there the
             // same chord hides it.
             s.sidebarVisible = true;
             s.sidebarTab = NavigatorSidebarTab::outline;
         }},
        {"Shift+Ctrl+H hides the shown history", Keys::h, shf | cmd, eaten(Action::hideSidebar),
         [](KeyState& s) { s.sidebarVisible = true; }},
        {"Shift+Ctrl+H with an unknown note does nothing but is consumed", Keys::h, shf | cmd, eaten(Action::none),
         [](KeyState& s) { s.focusedPaneNoteKnown = false; }},
        {"Shift+Ctrl+H with Caps Lock does not match", Keys::h, shf | cmd | caps, passed},
        // Workspaces by digit.
        {"Meta+Ctrl+1 toggles the first visible workspace", digit1, ctl | cmd, eaten(Action::toggleWorkspaceActive, 0)},
        {"Meta+Ctrl+3", digit3, ctl | cmd, eaten(Action::toggleWorkspaceActive, 2)},
        {"Meta+Ctrl+3 with two visible workspaces goes on", digit3, ctl | cmd, passed,
         [](KeyState& s) { s.visibleWorkspaceCount = 2; }},
        {"Ctrl+2 filters the second workspace", digit2, cmd, eaten(Action::toggleWorkspaceFilter, 1)},
        {"Ctrl+3 with two visible workspaces goes on to the bindings", digit3, cmd, passed,
         [](KeyState& s) { s.visibleWorkspaceCount = 2; }},
        {"Ctrl+3 beyond the workspaces meets a binding on it", digit3, cmd, eaten(Action::toggleThemePicker),
         [](KeyState& s) {
             // Digit 3 stands for position 2, which is not below a count of 2, so the digit step
             // declines and the binding on the very same chord gets the key.
             s.visibleWorkspaceCount = 2;
             s.toggleThemePicker = {digit3, cmd, true};
         }},
        {"Ctrl+1 with no visible workspace goes on", digit1, cmd, passed,
         [](KeyState& s) { s.visibleWorkspaceCount = 0; }},
        {"a keypad 1 is no digit key", 83, cmd | numericPad, passed},
        // Command letters.
        {"Ctrl+S starred", Keys::s, cmd, eaten(Action::toggleStarredFilter)},
        {"Ctrl+D diff marks", Keys::d, cmd, eaten(Action::toggleDiffMarkers)},
        {"Ctrl+R tracked", Keys::r, cmd, eaten(Action::toggleTrackedFilter)},
        {"Ctrl+U changed", Keys::u, cmd, eaten(Action::toggleChangedFilter)},
        {"Ctrl+L line numbers", Keys::l, cmd, eaten(Action::toggleLineNumbers)},
        {"Ctrl+Shift+S is no chord", Keys::s, cmd | shf, passed},
        {"Ctrl+S with the function bit does not match", Keys::s, cmd | function, passed},
        // Control+Option and Control.
        {"Meta+Alt+W closes the selected pane", Keys::w, ctl | opt, eaten(Action::removeSelectedPane)},
        {"Meta+Alt+Right opens a new tab", Keys::right, ctl | opt, eaten(Action::openFocusedInNewTab)},
        {"Meta+Alt+Right with the numeric-pad bit does not match", Keys::right, ctl | opt | numericPad, passed},
        {"Meta+K previous change", Keys::k, ctl, eaten(Action::previousDiff)},
        {"Meta+J next change", Keys::j, ctl, eaten(Action::nextDiff)},
        {"Meta+Tab next pane", Keys::tab, ctl, eaten(Action::nextPane)},
        {"Meta+Tab with Caps Lock goes on", Keys::tab, ctl | caps, passed},
        // Option+Tab.
        {"Alt+Tab cycles forward", Keys::tab, opt, eaten(Action::cycleWorkspaceForward)},
        {"Alt+Shift+Tab cycles back", Keys::tab, opt | shf, eaten(Action::cycleWorkspaceBackward)},
        {"Alt+Tab with Caps Lock does not match", Keys::tab, opt | caps, passed},
        {"Tab alone goes to the field", Keys::tab, 0, passed},
        // Bindings.
        {"the raw-mode binding", keyE, ctl, eaten(Action::cyclePreviewMode)},
        {"the raw-mode binding with Caps Lock does not match", keyE, ctl | caps, passed},
        {"the theme-picker binding", keyT, opt | cmd, eaten(Action::toggleThemePicker)},
        {"the reveal binding", keyG, shf | cmd, eaten(Action::revealSelected)},
        {"the open-in-workspace binding", keyG, cmd, eaten(Action::openSelectedInWorkspace)},
        {"the copy-path binding", keyC, shf | cmd, eaten(Action::copySelectedPath)},
        {"the reveal binding works on a note the filters hide", keyG, shf | cmd, eaten(Action::revealSelected),
         [](KeyState& s) { s.selectionListed = false; }},
        {"open in workspace without any item goes on to copy path", keyC, shf | cmd,
         eaten(Action::copySelectedPath),
         [](KeyState& s) {
             // Two bindings now share one chord. With an item that is neither listed nor known,
             // opening in a workspace has nothing to work on and lets the key go on, so copying
             // the path takes it. A selection still exists, which copying needs.
             s.selectionListed = s.selectionKnown = false;
             s.showInWorkspace = {keyC, shf | cmd, true};
         }},
        {"open in workspace without any item and nothing after it is passed on", keyG, cmd, passed,
         [](KeyState& s) { s.selectionListed = s.selectionKnown = false; }},
        {"the selection bindings need a selection", keyG, shf | cmd, passed,
         [](KeyState& s) { s.hasSelection = s.selectionListed = s.selectionKnown = false; }},
        {"the raw-mode binding needs no selection", keyE, ctl, eaten(Action::cyclePreviewMode),
         [](KeyState& s) { s.hasSelection = false; }},
        {"a switched-off binding matches nothing", keyE, ctl, passed,
         [](KeyState& s) { s.toggleRawMode.isEnabled = false; }},
        {"a binding with a negative code matches nothing", -1, cmd, passed,
         [](KeyState& s) { s.toggleRawMode = {-1, cmd, true}; }},
        {"a binding beyond 16 bits matches nothing", 0x10000 + keyE, cmd, passed,
         [](KeyState& s) { s.toggleRawMode = {0x10000 + keyE, cmd, true}; }},
        // Bad input.
        {"an unknown key", -1, 0, passed},
        {"an unknown key with Ctrl", -1, cmd, passed},
        {"stray low bits are ignored", Keys::s, cmd | 0x108, eaten(Action::toggleStarredFilter)},
        {"the Help bit stops a chord", Keys::s, cmd | 0x400000, passed},
    };
    for (const KeyCase& keyCase : cases) {
        // A fresh state for each row keeps one case's change from leaking into the next.
        KeyState state = keyHandlerState();
        if (keyCase.change)
            keyCase.change(state);
        const Result result = NavigatorKeyHandler::handle({keyCase.keyCode, keyCase.flags, false}, state);
        // The three parts are compared one by one, so a failure names the part that differs along
        // with the case.
        EXPECT_EQ(result.action, keyCase.expected.action) << keyCase.what;
        EXPECT_EQ(result.consumed, keyCase.expected.consumed) << keyCase.what;
        EXPECT_EQ(result.position, keyCase.expected.position) << keyCase.what;
    }
}

TEST(NavigatorKeyHandler, PassesEveryKeyOnWhileTheThemePickerIsShown)
{
    // The picker is checked before anything else: even Escape and the picker's own binding must go
    // through unconsumed, though with the picker hidden the same state would act on these keys.
    KeyState state = keyHandlerState();
    state.themePickerShown = true;
    for (const auto& [code, flags] : QList<std::pair<qint64, quint64>>{
             {Keys::down, 0}, {Keys::escape, 0}, {Keys::returnKey, 0}, {Keys::w, cmd}, {keyT, opt | cmd}, {Keys::tab, opt}})
        EXPECT_EQ(NavigatorKeyHandler::handle({code, flags, false}, state), passed) << code;
}

TEST(NavigatorKeyHandler, NamesTheTopRowDigitsOnly)
{
    // The codes do not rise with the digits: 23 gives position 4 and 22 gives position 5, so the
    // position cannot be had by subtracting 18. Code 29 and the keypad code 83 give -1, as does an
    // unknown key.
    const QList<std::pair<qint64, int>> cases = {{18, 0}, {19, 1}, {20, 2}, {21, 3}, {23, 4}, {22, 5},
                                                 {26, 6}, {28, 7}, {25, 8}, {29, -1}, {83, -1}, {-1, -1}};
    for (const auto& [code, position] : cases)
        EXPECT_EQ(NavigatorKeyHandler::digitPosition(code), position) << code;
}

} // namespace
