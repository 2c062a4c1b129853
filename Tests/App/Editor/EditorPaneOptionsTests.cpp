/*
 * Checks how the editor pane's options are put together from the preferences, the read-only
 * reasons and the active group's index. Each test makes its own preferences under an unused suite
 * name, calls EditorPaneOptions::make and compares the fields of the result. The gutter tests
 * compare with the colour table itself, or with a colour read before a reorder, so they hold no
 * colour values of their own.
 */
#include "MirelNotes/Editor/EditorPaneOptions.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/TestEnvironment.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A new UUID in each name keeps values set by one test, or by one row of a loop, out of the next
// preferences object.
QString freshSuite()
{
    return QStringLiteral("pane.options.") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(EditorPaneOptions, AnyReasonMakesTheEditorReadOnly)
{
    using Reasons = EditorPaneOptions::ReadOnlyReasons;
    struct Row {
        Reasons reasons;
        bool readOnly;
    };
    for (const Row& row : {Row{{false, false, false}, false}, Row{{true, false, false}, true},
                           Row{{false, true, false}, true}, Row{{false, false, true}, true},
                           Row{{true, true, true}, true}}) {
        AppPreferences prefs(MirelTest::settings(), freshSuite());
        EXPECT_EQ(EditorPaneOptions::isReadOnly(row.reasons), row.readOnly);
        EXPECT_EQ(EditorPaneOptions::make(prefs, row.reasons, 0).readOnly, row.readOnly);
    }
}

TEST(EditorPaneOptions, TheGutterTakesTheActiveGroupsColourClampedIntoTheTable)
{
    AppPreferences prefs(MirelTest::settings(), freshSuite());
    const auto& table = AppPreferences::tabGroupColors();
    ASSERT_EQ(table.size(), 20u);
    const auto colour = [&table](size_t index) {
        const PaletteColor& entry = table.at(index).normal;
        return QColor::fromRgbF(float(entry.r), float(entry.g), float(entry.b), 1.0f);
    };
    struct Row {
        qint64 group;
        size_t entry;
    };
    // Indexes outside 0 to 19 take the nearest end of the table: 20 and 500 give entry 19, -1 and
    // -40 give entry 0.
    for (const Row& row : {Row{0, 0}, Row{3, 3}, Row{19, 19}, Row{20, 19}, Row{500, 19}, Row{-1, 0}, Row{-40, 0}}) {
        const QColor gutter = EditorPaneOptions::make(prefs, {}, row.group).gutterAccentColor;
        EXPECT_EQ(gutter, colour(row.entry)) << row.group;
        EXPECT_EQ(gutter.alphaF(), 1.0f);
    }
}

TEST(EditorPaneOptions, TheGutterKeepsTheWorkspacesColourAfterAReorder)
{
    AppPreferences prefs(MirelTest::settings(), freshSuite());
    const qint64 count = prefs.workspaces().size();
    // With a single workspace the reversed order would equal the old one and the test would prove
    // nothing.
    ASSERT_GE(count, 2);
    const QColor lastColour = EditorPaneOptions::make(prefs, {}, count - 1).gutterAccentColor;
    QList<qint64> reversed;
    // Counts down to 0, so three workspaces give the order 2, 1, 0.
    for (qint64 group = count - 1; group >= 0; --group)
        reversed.append(group);
    prefs.setTabGroupOrder(reversed);
    EXPECT_EQ(EditorPaneOptions::make(prefs, {}, 0).gutterAccentColor, lastColour)
        << "the workspace that was last is first now, in its own colour";
}

TEST(EditorPaneOptions, SettingsAndTheShadeEditorsFixedValues)
{
    AppPreferences prefs(MirelTest::settings(), freshSuite());
    prefs.setLineNumbersInEdit(true);
    prefs.setShowWhitespaceInRaw(true);
    prefs.setEditorMargin(42);
    prefs.setAutoContinueBlockquotes(false);
    prefs.setAttachmentFolder(QStringLiteral("pictures"));
    const EditorOptions options = EditorPaneOptions::make(prefs, {}, 0);
    EXPECT_TRUE(options.lineNumbersInEdit);
    // Never set above, so it shows that the edit mode's line number setting does not spill over
    // into raw mode.
    EXPECT_FALSE(options.lineNumbersInRaw);
    EXPECT_TRUE(options.showWhitespaceInRaw);
    EXPECT_EQ(options.editorMargin, 42);
    EXPECT_FALSE(options.autoContinueBlockquotes);
    EXPECT_EQ(options.attachmentFolder, QStringLiteral("pictures"));
    EXPECT_TRUE(options.isShadeEditor);
    EXPECT_FALSE(options.isSticky);
    EXPECT_FALSE(options.forceRawMode);
    // Stays empty although group 0 was passed in; here the group decides only the gutter's colour.
    EXPECT_EQ(options.accentGroup, std::nullopt);
    EXPECT_EQ(options.editorVerticalInset, 24);
    EXPECT_EQ(options.headingScaleFactor, 1.0);
}

} // namespace
