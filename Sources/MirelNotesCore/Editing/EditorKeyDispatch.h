#pragma once

#include "MirelNotesCore/Editing/PopupTriggers.h"
#include "MirelNotesCore/Settings/EditorAction.h"
#include "MirelNotesCore/Settings/KeyBinding.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"
#include "MirelNotesCore/Settings/SettingRanges.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Which editor command a key press is, decided in one place: first the fixed
// keys and the user's bindings that act before the text sees a key (undo,
// headings, find, workspace digits, formatting, shade resizing), then the
// editor's own keys (moving lines, the Escape cascade, tabs and groups, zoom,
// the overlay and theme toggles, table keys, the keys of an open pop-up).
// Everything else is "not mine": the text view types it and the pop-up
// triggers run (CaretPopups::runTriggersAfterKey).

// A key press as the settings describe keys: a macOS virtual key code (-1 when
// the key has none), the raw macOS modifier bits, and the characters the key
// gives without modifiers (a letter lower-cased, a digit).
struct KeyDescriptor {
    qint64 keyCode = -1;
    quint64 modifierFlags = 0;
    QString characters;

    friend bool operator==(const KeyDescriptor&, const KeyDescriptor&) = default;
};

// What the shared UI state shows, when there is one.
struct SharedUiFlags {
    bool showFindBar = false;
    bool showKeyboardShortcuts = false;
    bool sidebarSearchActive = false; // the sidebar's search query is not empty
};

struct EditorKeyContext {
    bool isSticky = false;
    std::function<KeyBinding(EditorAction)> binding; // empty: nothing is bound
    CaretPopups::OpenLists openLists;
    bool caretInTable = false;
    Cmd19Target cmd19Target = Cmd19Target::tabGroups;
    // The visible workspaces in tab-bar order: each workspace has its own
    // visibility, so they need not be the first ones.
    QList<qint64> visibleWorkspaceIndices;
    qint64 activeTabGroup = 0;
    double zoomLevel = 0;
    bool escToClose = false;
    std::optional<SharedUiFlags> sharedUi;
    bool revisionWindowVisible = false;
};

enum class EditorKeyCommand {
    notMine,  // the text view's own handling, then the pop-up triggers
    consumed, // handled, with no effect
    // Before the text: undo and redo, bindings, fixed keys.
    undo, redo, toggleCheckbox, toggleCheckboxPrefix,
    closeStickyWindow, closeActiveTab,
    toggleStickyReadOnly, toggleReadOnly, redisplay,
    toggleRawMode, rerender,
    switchToTabByIndex, switchToTabGroup,
    applyHeading,
    openFindBar, openFindAndReplace, findNextMatch, findPreviousMatch, focusHomePage,
    openSlashMenu, bold, italic, inlineCode, highlight, codeBlock, numberedList, bulletList,
    resizeShade,
    // The editor's own keys.
    moveLinesUp, moveLinesDown,
    hideFindBar, hideShortcutsOverlay, closeRevisionWindow, clearSidebarSearch, closeShade,
    nextTab, previousTab,
    setZoomLevel,
    toggleShortcutsOverlay, toggleThemePicker,
    tableNextCell, tablePrevCell, tableAddRow,
    popupMoveUp, popupMoveDown, popupCommit, popupClose,
};

// A command and its payload; only the fields the command names are set.
struct EditorKeyDispatch {
    EditorKeyCommand command = EditorKeyCommand::notMine;
    int index = 0;      // switchToTabByIndex
    int groupIndex = 0; // switchToTabGroup
    int headingLevel = 0;
    double deltaW = 0; // resizeShade
    double deltaH = 0;
    double zoomLevel = 0; // setZoomLevel: the new, clamped level
    std::optional<CaretPopups::PopupList> list; // the pop-up commands' list

    friend bool operator==(const EditorKeyDispatch&, const EditorKeyDispatch&) = default;
};

namespace EditorKeys {

inline constexpr double minZoomLevel = SettingRanges::zoomLevel.minimum;
inline constexpr double maxZoomLevel = SettingRanges::zoomLevel.maximum;

EditorKeyDispatch dispatchEditorKey(const KeyDescriptor& key, const EditorKeyContext& context);

} // namespace EditorKeys
