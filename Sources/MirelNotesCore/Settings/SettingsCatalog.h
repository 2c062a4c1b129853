#pragma once

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/SettingKinds.h"
#include "MirelNotesCore/Settings/SettingsJson.h"

// The one declaration of every setting: X(name, setter, type, kind, default),
// in the order the preferences declare them. The kind fixes how the value is
// read back and written (SettingKinds.h); the default is the value when nothing
// usable is stored. Loading, storing and the values themselves are generated
// from this list; the getter, setter and signal are declared in AppPreferences.h.
// The JSON settings are read by the loading sequence in order, because the
// migrations of earlier versions' keys depend on one another.

// A JSON setting stored as compact JSON data.
struct JsonKind {
    template <typename T>
    static QVariant toStored(const T& value)
    {
        return SettingsJson::encode(value);
    }
};

// The key-binding overrides: stored with the entries that could not be read.
struct ShortcutsKind {};

// The file trees: stored with the trees beyond those loaded after them.
struct TreeListKind {};

// clang-format off
#define MIREL_SETTINGS(X) \
    /* Fonts and zoom */ \
    X(bodyFontName, setBodyFontName, QString, TextKind, AppPreferences::defaultBodyFontName) \
    X(bodyFontSize, setBodyFontSize, double, ZeroUnsetRealKind, AppPreferences::defaultBodyFontSize) \
    X(monoFontName, setMonoFontName, QString, TextKind, AppPreferences::defaultMonoFontName) \
    X(monoFontSize, setMonoFontSize, double, ZeroUnsetRealKind, AppPreferences::defaultMonoFontSize) \
    X(headingFontName, setHeadingFontName, QString, TextKind, AppPreferences::defaultHeadingFontName) \
    X(tableFontName, setTableFontName, QString, TextKind, AppPreferences::defaultTableFontName) \
    X(tableFontSize, setTableFontSize, double, ZeroUnsetRealKind, AppPreferences::defaultTableFontSize) \
    /* Theme */ \
    X(theme, setTheme, Theme, EnumTextKind<Theme>, Theme::dark) \
    /* Keyboard */ \
    X(escToClose, setEscToClose, bool, PlainFlagKind, false) \
    /* Shade trigger and global hot keys */ \
    X(triggerPadding, setTriggerPadding, double, StrictRealKind, AppPreferences::defaultTriggerPadding) \
    X(toggleShadeKeyCode, setToggleShadeKeyCode, qint64, StrictIntegerKind, AppPreferences::defaultToggleShadeKeyCode) \
    X(toggleShadeModifiers, setToggleShadeModifiers, quint64, UnsignedIntegerKind, AppPreferences::defaultToggleShadeModifiers) \
    X(stickyNoteKeyCode, setStickyNoteKeyCode, qint64, StrictIntegerKind, AppPreferences::defaultStickyNoteKeyCode) \
    X(stickyNoteModifiers, setStickyNoteModifiers, quint64, UnsignedIntegerKind, AppPreferences::defaultStickyNoteModifiers) \
    X(navigatorKeyCode, setNavigatorKeyCode, qint64, StrictIntegerKind, AppPreferences::defaultNavigatorKeyCode) \
    X(navigatorModifiers, setNavigatorModifiers, quint64, UnsignedIntegerKind, AppPreferences::defaultNavigatorModifiers) \
    /* Navigator */ \
    X(navigatorWindowMode, setNavigatorWindowMode, NavigatorWindowMode, EnumTextKind<NavigatorWindowMode>, NavigatorWindowMode::floating) \
    X(navigatorFilesPerWorkspace, setNavigatorFilesPerWorkspace, qint64, StrictIntegerKind, 1000) \
    X(scrollDirection, setScrollDirection, ScrollDirection, EnumTextKind<ScrollDirection>, ScrollDirection::automatic) \
    /* Tables and zoom */ \
    X(showTableRowLines, setShowTableRowLines, bool, StrictFlagKind, true) \
    X(showTableColumnLines, setShowTableColumnLines, bool, StrictFlagKind, true) \
    X(tableStripedRows, setTableStripedRows, bool, StrictFlagKind, false) \
    X(tableAutoFormat, setTableAutoFormat, TableAutoFormat, EnumTextKind<TableAutoFormat>, TableAutoFormat::always) \
    X(zoomLevel, setZoomLevel, double, StrictRealKind, 0) \
    /* Active workspace, start at login, window */ \
    X(activeTabGroup, setActiveTabGroup, qint64, StrictIntegerKind, 0) \
    X(launchAtStartup, setLaunchAtStartup, bool, StrictFlagKind, false) \
    X(chromeBorderWidth, setChromeBorderWidth, double, StrictRealKind, 4) \
    X(newNoteNaming, setNewNoteNaming, NewNoteNaming, EnumTextKind<NewNoteNaming>, NewNoteNaming::counter) \
    X(windowMaterial, setWindowMaterial, WindowMaterial, EnumTextKind<WindowMaterial>, WindowMaterial::ultraThin) \
    X(windowTransparent, setWindowTransparent, bool, StrictFlagKind, true) \
    X(documentTransparent, setDocumentTransparent, bool, StrictFlagKind, false) \
    X(floatingTransparent, setFloatingTransparent, bool, StrictFlagKind, true) \
    X(tintEditorBackground, setTintEditorBackground, bool, StrictFlagKind, true) \
    X(stickyNoteBorder, setStickyNoteBorder, bool, StrictFlagKind, true) \
    X(stickyCollapseSnap, setStickyCollapseSnap, StickyCollapseSnap, EnumTextKind<StickyCollapseSnap>, StickyCollapseSnap::withOption) \
    /* Note history */ \
    X(revisionHistoryEnabled, setRevisionHistoryEnabled, bool, StrictFlagKind, true) \
    X(noteHistoryEnabled, setNoteHistoryEnabled, bool, StrictFlagKind, true) \
    X(noteHistoryRepoPath, setNoteHistoryRepoPath, std::optional<QString>, OptionalTextKind, std::nullopt) \
    X(noteHistoryInterval, setNoteHistoryInterval, double, StrictRealKind, 60) \
    X(noteHistoryMaxConcurrentLoads, setNoteHistoryMaxConcurrentLoads, qint64, StrictIntegerKind, 8) \
    X(noteHistoryExternalDebounce, setNoteHistoryExternalDebounce, double, StrictRealKind, 10) \
    /* Command-1 to 9, awning */ \
    X(cmd19Target, setCmd19Target, Cmd19Target, EnumTextKind<Cmd19Target>, Cmd19Target::tabGroups) \
    X(awningPullTab, setAwningPullTab, bool, StrictFlagKind, false) \
    X(awningTabWidth, setAwningTabWidth, double, StrictRealKind, 24) \
    X(awningStyle, setAwningStyle, AwningStyle, AwningStyleKind, AwningStyle::stripes) \
    X(awningInactiveOpacity, setAwningInactiveOpacity, double, StrictRealKind, 0) \
    /* Code blocks, margin, images */ \
    X(codeBlockSoftWrap, setCodeBlockSoftWrap, bool, StrictFlagKind, false) \
    X(codeBlockMaxWidth, setCodeBlockMaxWidth, qint64, StrictIntegerKind, 0) \
    X(codeBlockShowLangHeader, setCodeBlockShowLangHeader, bool, StrictFlagKind, true) \
    X(codeBlockLineHeight, setCodeBlockLineHeight, double, StrictRealKind, 1.1) \
    X(editorMargin, setEditorMargin, qint64, PositiveIntegerKind, 20) \
    X(attachmentFolder, setAttachmentFolder, QString, TextKind, QStringLiteral("_img")) \
    X(imageResizeStep, setImageResizeStep, qint64, PositiveIntegerKind, 16) \
    X(multiImageDropMode, setMultiImageDropMode, MultiImageDropMode, EnumTextKind<MultiImageDropMode>, MultiImageDropMode::doubleLineBreak) \
    X(animateGifs, setAnimateGifs, bool, StrictFlagKind, true) \
    /* External edits, checkboxes, continuation */ \
    X(conflictResolutionMode, setConflictResolutionMode, ConflictResolutionMode, EnumTextKind<ConflictResolutionMode>, ConflictResolutionMode::alwaysAsk) \
    X(useSystemCheckbox, setUseSystemCheckbox, bool, StrictFlagKind, false) \
    X(checkboxStyle, setCheckboxStyle, CheckboxStyle, EnumTextKind<CheckboxStyle>, CheckboxStyle::roundedCheckmark) \
    X(checkboxColorMode, setCheckboxColorMode, CheckboxColorMode, EnumTextKind<CheckboxColorMode>, CheckboxColorMode::bodyText) \
    X(autoContinueLists, setAutoContinueLists, bool, StrictFlagKind, true) \
    X(autoContinueCheckboxLists, setAutoContinueCheckboxLists, bool, StrictFlagKind, true) \
    X(autoContinueCheckboxes, setAutoContinueCheckboxes, bool, StrictFlagKind, true) \
    X(autoContinueBlockquotes, setAutoContinueBlockquotes, bool, StrictFlagKind, true) \
    X(parentCheckboxTracking, setParentCheckboxTracking, bool, StrictFlagKind, false) \
    /* Line numbers and whitespace marks */ \
    X(lineNumbersInRaw, setLineNumbersInRaw, bool, StrictFlagKind, false) \
    X(lineNumbersInEdit, setLineNumbersInEdit, bool, StrictFlagKind, false) \
    X(lineNumbersInReadOnly, setLineNumbersInReadOnly, bool, StrictFlagKind, false) \
    X(showWhitespaceInRaw, setShowWhitespaceInRaw, bool, StrictFlagKind, false) \
    X(showWhitespaceInEdit, setShowWhitespaceInEdit, bool, StrictFlagKind, false) \
    X(showWhitespaceInReadOnly, setShowWhitespaceInReadOnly, bool, StrictFlagKind, false) \
    /* Key bindings, vault and workspaces */ \
    X(editorShortcuts, setEditorShortcuts, EditorShortcutOverrides, ShortcutsKind, {}) \
    X(fileSortMode, setFileSortMode, FileSortMode, EnumTextKind<FileSortMode>, FileSortMode::dateDesc) \
    X(manualOrders, setManualOrders, ManualOrders, JsonKind, {}) \
    X(fileTrees, setFileTrees, QList<FileTreeConfig>, TreeListKind, {}) \
    X(workspaces, setWorkspaces, QList<WorkspaceConfig>, JsonKind, {}) \
    /* Previews and code colours */ \
    X(previewBackend, setPreviewBackend, PreviewBackend, EnumTextKind<PreviewBackend>, PreviewBackend::visiblePart) \
    X(inlineCodeColor, setInlineCodeColor, AdaptiveColor, JsonKind, AppPreferences::defaultInlineCodeColor()) \
    X(fenceCodeColor, setFenceCodeColor, AdaptiveColor, JsonKind, AppPreferences::defaultFenceCodeColor()) \
    X(inlineCodeBgColor, setInlineCodeBgColor, AdaptiveColor, JsonKind, AppPreferences::defaultInlineCodeBgColor()) \
    X(fenceCodeBgColor, setFenceCodeBgColor, AdaptiveColor, JsonKind, AppPreferences::defaultFenceCodeBgColor()) \
    X(codeColorScope, setCodeColorScope, CodeColorScope, EnumTextKind<CodeColorScope>, CodeColorScope::featured)
// clang-format on

#define MIREL_SETTING_MEMBER(name, setter, Type, Kind, fallback) Type name = fallback;

struct SettingValues {
    MIREL_SETTINGS(MIREL_SETTING_MEMBER)
};

#undef MIREL_SETTING_MEMBER
