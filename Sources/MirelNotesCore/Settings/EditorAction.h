#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The keyboard commands of the editor, the read-only previews and the navigator
// that the user can rebind. The raw value of each is its own name.
enum class EditorAction {
    bold,
    italic,
    inlineCode,
    highlight,
    codeBlock,
    bulletList,
    numberedList,
    toggleCheckbox,
    toggleCheckboxPrefix,
    closeWindow,
    openSlashMenu,
    toggleThemePicker,
    toggleShortcutsOverlay,
    toggleReadOnly,
    toggleRawMode,
    nextTab,
    prevTab,
    nextTabGroup,
    prevTabGroup,
    moveLinesUp,
    moveLinesDown,
    zoomIn,
    zoomOut,
    zoomReset,
    heading1,
    heading2,
    heading3,
    heading4,
    heading5,
    navigatorShowInFinder,
    navigatorShowInWorkspace,
    navigatorCopyPath,
};

inline constexpr std::size_t editorActionCount = 32;

QString rawValue(EditorAction action);
// Exact, case-sensitive: "bold" is an action, "Bold" is not.
std::optional<EditorAction> editorActionFromRawValue(QStringView raw);
// All 32 actions in declaration order.
std::span<const EditorAction> editorActionCases();
// The label in the preferences window's Shortcuts tab.
QString displayName(EditorAction action);

inline size_t qHash(EditorAction action, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(action), seed);
}
