/*
 * Pins the action list: its order, raw strings and labels, and the lookup from raw string back to
 * action. The walk over editorActionCases() gathers pairs and compares them as one list, so an
 * added, dropped, moved or renamed action fails here. The other tests cover exact matching and use
 * as a set element.
 */
#include "MirelNotesCore/Settings/EditorAction.h"

#include <QList>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(EditorAction, ThirtyTwoActionsNamedByThemselvesWithTheirLabels)
{
    const QList<std::pair<QString, QString>> expected{
        {"bold", "Bold"},
        {"italic", "Italic"},
        {"inlineCode", "Inline Code"},
        {"highlight", "Highlight"},
        {"codeBlock", "Code Block"},
        {"bulletList", "Bullet List"},
        {"numberedList", "Numbered List"},
        {"toggleCheckbox", "Toggle Checkbox"},
        {"toggleCheckboxPrefix", "Toggle Checkbox Prefix"},
        {"closeWindow", "Close / Collapse"},
        {"openSlashMenu", "Open Slash Menu"},
        {"toggleThemePicker", "Theme Picker"},
        {"toggleShortcutsOverlay", "Shortcuts Overlay"},
        {"toggleReadOnly", "Toggle Read-Only"},
        {"toggleRawMode", "Toggle Raw Markdown"},
        {"nextTab", "Next Tab"},
        {"prevTab", "Previous Tab"},
        {"nextTabGroup", "Next Tab Group"},
        {"prevTabGroup", "Previous Tab Group"},
        {"moveLinesUp", "Move Lines Up"},
        {"moveLinesDown", "Move Lines Down"},
        {"zoomIn", "Zoom In"},
        {"zoomOut", "Zoom Out"},
        {"zoomReset", "Reset Zoom"},
        {"heading1", "Heading 1"},
        {"heading2", "Heading 2"},
        {"heading3", "Heading 3"},
        {"heading4", "Heading 4"},
        {"heading5", "Heading 5"},
        {"navigatorShowInFinder", "Show in File Manager"},
        {"navigatorShowInWorkspace", "Show in Workspace"},
        {"navigatorCopyPath", "Copy Path"},
    };
    QList<std::pair<QString, QString>> actual;
    for (const EditorAction action : editorActionCases()) {
        actual.append({rawValue(action), displayName(action)});
        // If two actions shared a raw string, the lookup could return only one of them and this
        // would fail for the other.
        EXPECT_EQ(editorActionFromRawValue(rawValue(action)), action);
    }
    EXPECT_EQ(actual, expected);
}

TEST(EditorAction, ConstructionIsExactAndCaseSensitive)
{
    EXPECT_EQ(editorActionFromRawValue(u"bold"), EditorAction::bold);
    EXPECT_EQ(editorActionFromRawValue(u"navigatorCopyPath"), EditorAction::navigatorCopyPath);
    // Near misses: heading6 is one past the last heading, and "Copy Path" is the label of
    // navigatorCopyPath, not its raw string. Blanks are not trimmed.
    for (const QString raw : {"Bold", "BOLD", "bold ", " bold", "heading6", "Copy Path", ""})
        EXPECT_EQ(editorActionFromRawValue(raw), std::nullopt) << raw.toStdString();
}

TEST(EditorAction, HashesApartInAHash)
{
    QSet<EditorAction> actions;
    for (const EditorAction action : editorActionCases())
        actions.insert(action);
    // A QSet merges only elements that compare equal, so a count of 32 means no action repeats; a
    // hash collision alone would not lower it.
    EXPECT_EQ(actions.size(), 32);
    EXPECT_TRUE(actions.contains(EditorAction::zoomReset));
}

} // namespace
