/*
 * Checks how an action gets its key binding. An override stored under the action's raw string
 * wins, then the shared defaults table applies, and an action in neither gets
 * KeyBinding::disabled. An override replaces the whole binding, including its on/off flag, and is
 * not merged with the default.
 */
#include "MirelNotesCore/Settings/EditorShortcuts.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// Each modifier is its own bit, so they combine with OR: in the table below 0x120000 is cmd |
// shift, 0x180000 is cmd | opt, 0x60000 is ctrl | shift and 0xA0000 is opt | shift.
constexpr quint64 cmd = 0x100000;
constexpr quint64 opt = 0x80000;
constexpr quint64 ctrl = 0x40000;
constexpr quint64 shift = 0x20000;

TEST(EditorShortcuts, DefaultsBindEveryActionToItsKey)
{
    struct Row {
        const char* action;
        qint64 keyCode;
        quint64 modifiers;
    };
    // Several actions share a key code and differ only in modifiers: 17 serves three of them and
    // 48 serves four. No pair of code and modifiers occurs twice.
    const QList<Row> expected{
        {"bold", 11, cmd},
        {"italic", 34, cmd},
        {"inlineCode", 40, cmd},
        {"highlight", 4, 0x120000},
        {"codeBlock", 40, 0x120000},
        {"bulletList", 28, 0x180000},
        {"numberedList", 26, 0x180000},
        {"toggleCheckbox", 17, cmd},
        {"toggleCheckboxPrefix", 17, 0x120000},
        {"closeWindow", 13, cmd},
        {"openSlashMenu", 47, cmd},
        {"toggleThemePicker", 17, 0x180000},
        {"toggleShortcutsOverlay", 44, cmd},
        {"toggleReadOnly", 14, cmd},
        {"toggleRawMode", 14, ctrl},
        {"nextTab", 48, ctrl},
        {"prevTab", 48, 0x60000},
        {"nextTabGroup", 48, opt},
        {"prevTabGroup", 48, 0xA0000},
        {"moveLinesUp", 126, opt},
        {"moveLinesDown", 125, opt},
        {"zoomIn", 24, cmd},
        {"zoomOut", 27, cmd},
        {"zoomReset", 29, cmd},
        {"heading1", 18, 0x180000},
        {"heading2", 19, 0x180000},
        {"heading3", 20, 0x180000},
        {"heading4", 21, 0x180000},
        {"heading5", 23, 0x180000},
        {"navigatorShowInFinder", 5, 0x120000},
        {"navigatorShowInWorkspace", 5, cmd},
        {"navigatorCopyPath", 8, 0x120000},
    };
    const QHash<EditorAction, KeyBinding>& defaults = EditorShortcuts::defaults();
    EXPECT_EQ(defaults.size(), 32);
    // The same address from both calls shows that the table is not rebuilt for each call.
    EXPECT_EQ(&EditorShortcuts::defaults(), &defaults);
    for (const Row& row : expected) {
        const std::optional<EditorAction> action = editorActionFromRawValue(QString::fromLatin1(row.action));
        ASSERT_TRUE(action.has_value()) << row.action;
        const KeyBinding binding{row.keyCode, row.modifiers, true};
        // For a missing key value() returns a default-built KeyBinding, so a gap in the table
        // shows up as a mismatch here.
        EXPECT_EQ(defaults.value(*action), binding) << row.action;
        EXPECT_EQ(EditorShortcuts::binding(*action, {}), binding) << row.action;
    }
}

TEST(EditorShortcuts, AnOverrideWinsEvenWhenItSwitchesTheActionOff)
{
    const KeyBinding rebound{2, cmd | shift, true};
    // Bold's default key with only the flag cleared, so the result can differ from the default in
    // nothing but the flag.
    const KeyBinding off{11, cmd, false};
    const KeyBinding noKey{-1, 0, true};
    const QHash<QString, KeyBinding> overrides{
        {QStringLiteral("italic"), rebound},
        {QStringLiteral("bold"), off},
        {QStringLiteral("zoomIn"), noKey},
        {QStringLiteral("Highlight"), rebound}, // not an action's raw value: ignored
        {QStringLiteral("unknownAction"), rebound},
    };
    EXPECT_EQ(EditorShortcuts::binding(EditorAction::italic, overrides), rebound);
    EXPECT_EQ(EditorShortcuts::binding(EditorAction::bold, overrides), off);
    EXPECT_EQ(EditorShortcuts::binding(EditorAction::zoomIn, overrides), noKey);
    // The "Highlight" override does not match the raw string "highlight", so the default stands.
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(EditorShortcuts::binding(EditorAction::highlight, overrides), (KeyBinding{4, cmd | shift, true}));
    EXPECT_EQ(EditorShortcuts::binding(EditorAction::zoomOut, overrides), (KeyBinding{27, cmd, true}));
}

TEST(EditorShortcuts, AnActionOutsideTheTableIsDisabled)
{
    // The cast makes a value that the defaults table does not hold, which forces the last
    // fallback.
    const auto outside = static_cast<EditorAction>(editorActionCount);
    EXPECT_EQ(EditorShortcuts::binding(outside, {}), KeyBinding::disabled);
}

} // namespace
