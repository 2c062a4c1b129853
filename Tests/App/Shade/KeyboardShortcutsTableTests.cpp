/*
 * Compares the shortcut sheet with a full copy of its rows written out by hand: section, stored
 * key symbols, displayed keys and label. One index runs through the expected rows while the loops
 * go through sections and entries, so a missing, added or moved row shows up as a mismatch. The
 * other tests check that the Escape row depends on a setting and how a number of sections or rows
 * is divided between columns.
 */
#include "MirelNotes/Shade/KeyboardShortcutsTable.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The keys are the symbols as stored, and shown is what displayKeys() makes of them. U+2318
// becomes Ctrl, U+2325 Alt, U+21E7 Shift and U+2303 Super. The names come in the order Ctrl, Alt,
// Shift, Super whatever the order of the symbols, so U+21E7 U+2318 P reads Ctrl+Shift+P.
struct Row {
    const char* section;
    const char16_t* keys;
    const char16_t* shown;
    const char* label;
};

// The sheet, row by row, with the code points spelled out where a look-alike
// would pass unnoticed: U+2212 (minus) and U+2013 (en dash).
const std::vector<Row> expectedRows{
    {"General", u"\u2318N", u"Ctrl+N", "New Note"},
    {"General", u"\u2318W", u"Ctrl+W", "Close Tab"},
    {"General", u"\u2318,", u"Ctrl+,", "Preferences"},
    {"General", u"\u2318Q", u"Ctrl+Q", "Quit"},
    {"View", u"\u2318\u2325S", u"Ctrl+Alt+S", "Toggle Sidebar"},
    {"View", u"\u2303E", u"Super+E", "Raw / WYSIWYG Mode"},
    {"View", u"\u21E7\u2318P", u"Ctrl+Shift+P", "Pin on Top"},
    {"View", u"\u21E7\u2318M", u"Ctrl+Shift+M", "Minimize"},
    {"View", u"\u2318=", u"Ctrl+=", "Zoom In"},
    {"View", u"\u2318\u2212", u"Ctrl+\u2212", "Zoom Out"},
    {"View", u"\u23180", u"Ctrl+0", "Actual Size"},
    {"View", u"\u2318\u2325T", u"Ctrl+Alt+T", "Theme Picker"},
    {"Editing", u"\u2318F", u"Ctrl+F", "Find & Replace"},
    {"Editing", u"\u2318G", u"Ctrl+G", "Find Next"},
    {"Editing", u"\u21E7\u2318G", u"Ctrl+Shift+G", "Find Previous"},
    {"Editing", u"\u2318B", u"Ctrl+B", "Bold"},
    {"Editing", u"\u2318T", u"Ctrl+T", "Toggle Checkbox"},
    {"Editing", u"\u21E7\u2318K", u"Ctrl+Shift+K", "Code Block"},
    {"Editing", u"\u2318\u23251\u20135", u"Ctrl+Alt+1\u20135", "Heading Level"},
    {"Editing", u"\u2325\u2191/\u2193", u"Alt+\u2191/\u2193", "Move Line Up/Down"},
    {"Editing", u"\u2318.", u"Ctrl+.", "Slash Commands"},
    {"Navigation", u"\u2303Tab", u"Super+Tab", "Next Tab"},
    {"Navigation", u"\u21E7\u2303Tab", u"Shift+Super+Tab", "Previous Tab"},
    {"Navigation", u"\u2325Tab", u"Alt+Tab", "Next Tab Group"},
    {"Navigation", u"\u21E7\u2325Tab", u"Alt+Shift+Tab", "Previous Tab Group"},
    {"Navigation", u"Tab", u"Tab", "Next Table Cell"},
    {"Navigation", u"\u21E7Tab", u"Shift+Tab", "Previous Table Cell"},
    {"Navigation", u"\u21E7\u21A9", u"Shift+Return", "New Table Row"},
    {"Navigation", u"Esc", u"Esc", "Close Shade"},
};

TEST(KeyboardShortcutsTable, HoldsTheFourSectionsRowByRowToTheCodePoint)
{
    const QList<KeyboardShortcutsTable::Section>& sections = KeyboardShortcutsTable::sections();
    QStringList titles;
    // Not reset between sections, because the expected rows are one flat list.
    std::size_t row = 0;
    for (const KeyboardShortcutsTable::Section& section : sections) {
        titles.append(section.title);
        for (const KeyboardShortcutsTable::Entry& entry : section.items) {
            // Stops the test when the table has more rows than expected, before at() would throw.
            ASSERT_LT(row, expectedRows.size());
            const Row& expected = expectedRows.at(row++);
            // Each row repeats its section's title, so an entry that slipped into the neighbouring
            // section is found even if the order of all rows is unchanged.
            EXPECT_EQ(section.title, QLatin1String(expected.section)) << expected.label;
            EXPECT_EQ(entry.keys, QString::fromUtf16(expected.keys)) << expected.label;
            EXPECT_EQ(entry.label, QString::fromUtf8(expected.label));
            EXPECT_EQ(KeyboardShortcutsTable::displayKeys(entry), QString::fromUtf16(expected.shown))
                << expected.label;
        }
    }
    // Catches the opposite case, a table that ends too early, which the loop would pass without a
    // failure.
    EXPECT_EQ(row, expectedRows.size());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("General"), QStringLiteral("View"), QStringLiteral("Editing"),
                                   QStringLiteral("Navigation")}));
}

TEST(KeyboardShortcutsTable, EscapeIsListedOnlyWhenItClosesTheShade)
{
    for (const bool escClosesShade : {false, true}) {
        QStringList labels;
        qsizetype rows = 0;
        const QList<KeyboardShortcutsTable::Section> shown = KeyboardShortcutsTable::shownSections(escClosesShade);
        for (const KeyboardShortcutsTable::Section& section : shown) {
            rows += section.items.size();
            for (const KeyboardShortcutsTable::Entry& entry : section.items)
                labels.append(entry.label);
        }
        // Four sections either way: Navigation keeps its other seven rows when the Escape row is
        // dropped.
        EXPECT_EQ(shown.size(), 4) << escClosesShade;
        EXPECT_EQ(labels.contains(QStringLiteral("Close Shade")), escClosesShade);
        // All 29 rows when Escape closes the shade, 28 when it does not, so no other row may go
        // with it.
        EXPECT_EQ(rows, qsizetype(expectedRows.size()) - (escClosesShade ? 0 : 1)) << escClosesShade;
    }
}

TEST(KeyboardShortcutsTable, TheFirstColumnTakesTheLargerHalf)
{
    // The first column gets half the count rounded up: 5 splits into 3 and 2, 4 into 2 and 2, and
    // a single one stands in the first column.
    const std::vector<std::pair<qsizetype, qsizetype>> cases{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
    for (const auto& [count, first] : cases)
        EXPECT_EQ(KeyboardShortcutsTable::firstColumnCount(count), first) << count;
}

} // namespace
