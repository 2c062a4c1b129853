#pragma once

#include "MirelNotesCore/Navigator/NavigatorEnums.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QtGlobal>

// The navigator's key presses, decided without any widget: what a key does
// given what the navigator holds. The caller reads the state, runs the action
// and swallows the key when the result says it was consumed; a key passed on
// goes to the focused widget (the search field) untouched.
namespace NavigatorKeyHandler {

// A key press in the terms the settings use: the macOS key code (-1 for a key
// without one), the device-independent modifier flags (Caps Lock and the
// numeric-pad bit included) and whether it is a repeat of a held key.
struct KeyInput {
    qint64 keyCode = -1;
    quint64 flags = 0;
    bool isRepeat = false;
};

// What the navigator holds that a key can depend on.
struct KeyState {
    bool themePickerShown = false;
    // The focused pane shows a scrollable view.
    bool focusedPaneScrolls = false;
    bool searchQueryEmpty = true;
    bool hasSelection = false;
    // The selected note is among the listed (filtered) notes.
    bool selectionListed = false;
    // The selected note is among the listed notes or the whole list.
    bool selectionKnown = false;
    // The focused pane shows a note found in either list.
    bool focusedPaneNoteKnown = false;
    bool sidebarVisible = false;
    NavigatorSidebarTab sidebarTab = NavigatorSidebarTab::history;
    qsizetype visibleWorkspaceCount = 0;
    KeyBinding toggleRawMode = KeyBinding::disabled;
    KeyBinding toggleThemePicker = KeyBinding::disabled;
    KeyBinding showInFileManager = KeyBinding::disabled;
    KeyBinding showInWorkspace = KeyBinding::disabled;
    KeyBinding copyPath = KeyBinding::disabled;
};

enum class Action {
    none,
    scrollToTop,
    pageUp,
    scrollToBottom,
    pageDown,
    selectNext,
    selectPrevious,
    dispose,
    openSelected,
    openSelectedFloating,
    clearSearch,
    close,
    hideSidebar,
    openHistorySidebar,
    toggleWorkspaceActive, // the visible workspace at `position`
    toggleWorkspaceFilter, // the visible workspace at `position`
    toggleStarredFilter,
    toggleTrackedFilter,
    toggleChangedFilter,
    toggleDiffMarkers,
    toggleLineNumbers,
    removeSelectedPane,
    openFocusedInNewTab,
    previousDiff,
    nextDiff,
    nextPane,
    cycleWorkspaceForward,
    cycleWorkspaceBackward,
    cyclePreviewMode,
    toggleThemePicker,
    revealSelected,
    openSelectedInWorkspace,
    copySelectedPath,
};

struct Result {
    Action action = Action::none;
    bool consumed = false;
    int position = -1;

    friend bool operator==(const Result&, const Result&) = default;
};

// The macOS key codes the navigator reads.
namespace Keys {
inline constexpr qint64 s = 1, d = 2, h = 4, w = 13, r = 15, u = 32, returnKey = 36, l = 37, j = 38, k = 40,
                        tab = 48, escape = 53, home = 115, pageUp = 116, end = 119, pageDown = 121, right = 124,
                        down = 125, up = 126;
} // namespace Keys

// The position (0 for 1 … 8 for 9) of a top-row digit key; -1 for any other key.
int digitPosition(qint64 keyCode);

Result handle(const KeyInput& input, const KeyState& state);

} // namespace NavigatorKeyHandler
