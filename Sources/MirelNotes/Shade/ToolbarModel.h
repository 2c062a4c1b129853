#pragma once

#include "MirelNotesCore/Settings/SettingRanges.h"

#include <QList>
#include <QString>

#include <optional>

// What the shade's toolbar and its menu show, from a snapshot of the state
// they read, apart from any widget: the buttons with their symbols, help texts
// and looks, the menu's items, and the rules of the few commands that compute
// something (line numbers, minimise, zoom). Key texts are shown in the one
// Linux form and never registered.
namespace ToolbarModel {

struct Snapshot {
    bool sidebarVisible = true;
    bool rawMode = false;
    bool readOnly = false;
    bool isPinned = false;
    bool isWindowMode = false;
    bool revisionHistoryEnabled = false;
    bool lineNumbersInRaw = false;
    bool lineNumbersInReadOnly = false;
    bool lineNumbersInEdit = false;
    bool isDev = false;               // read once per process
    bool canShowRevisionHistory = false; // a revision-history window is registered
    bool canCheckForUpdates = false;
    QString appVersion;               // empty when the build names none
};

enum class Action {
    toggleSidebar,
    revisionHistory,
    toggleRawMode,
    toggleLineNumbers,
    toggleReadOnly,
    togglePinned,
    tearOff,
    minimize,
    toggleWindowMode,
    closeShade,
    // Menu only.
    newNote,
    newFolder,
    closeTab,
    zoomIn,
    zoomOut,
    actualSize,
    findReplace,
    bold,
    toggleCheckbox,
    codeBlock,
    themePicker,
    preferences,
    checkForUpdates,
    keyboardShortcuts,
    navigator,
    showLog,
    version,
    quit,
};

struct Button {
    Action action;
    QString icon;
    QString helpText;
    bool active = false;
    bool enabled = true;
    friend bool operator==(const Button&, const Button&) = default;
};

struct MenuItem {
    Action action;
    QString title;
    QString icon;
    QString keyText; // empty: no key
    bool enabled = true;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

enum class LineNumberSetting { raw, readOnly, edit };

struct MinimizeTransition {
    bool sidebarVisibleBeforeMinimize;
    bool sidebarVisible;
    bool isMinimized;
    friend bool operator==(const MinimizeTransition&, const MinimizeTransition&) = default;
};

inline constexpr double zoomMaximum = SettingRanges::zoomLevel.maximum;
inline constexpr double zoomMinimum = SettingRanges::zoomLevel.minimum;

// "Mirel Notes", or "Mirel Notes (DEV)" in developer mode.
QString title(bool isDev);
Button sidebarToggle(const Snapshot& state);
// The action group, left to right: the history button (only with history
// on), raw mode, line numbers, read-only, pin, tear-off, minimise, window
// mode, then — after the divider — close.
QList<Button> actionButtons(const Snapshot& state);

// The setting of the current mode: raw first, then read-only, then edit.
LineNumberSetting lineNumberSetting(const Snapshot& state);
bool lineNumbersShown(const Snapshot& state);
MinimizeTransition minimize(bool sidebarVisible);

// The 22 items in their seven sections.
QList<QList<MenuItem>> menuSections(const Snapshot& state);
QString versionTitle(const QString& appVersion);

// Steps of the editor zoom; a level that is not finite counts as 0.
double zoomedIn(double level);
double zoomedOut(double level);

} // namespace ToolbarModel
