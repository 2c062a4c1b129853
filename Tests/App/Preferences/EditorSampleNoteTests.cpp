/*
 * Pins the layout of the sample note by line number: where its parts stand, which lines are blank,
 * and that its tasks, code and table keep the form the preview is meant to show. The tests split
 * the text afresh and index into it, so a line added to or taken from the note moves the numbers
 * in several of them.
 */
#include "MirelNotes/Preferences/EditorSampleNote.h"

#include "MirelNotesCore/Markdown/SyntaxHighlighter.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Splitting keeps empty parts, so blank lines count and line n of the note is at index n - 1.
QStringList sampleLines()
{
    return EditorSampleNote::text().split(QLatin1Char('\n'));
}

TEST(EditorSampleNote, FiftyFiveLinesWithBlankLinesBetweenTheParts)
{
    // A final newline would add an empty 56th part to the split.
    EXPECT_FALSE(EditorSampleNote::text().endsWith(QLatin1Char('\n')));
    const QStringList lines = sampleLines();
    // Stops the test here if the count is off, since `at()` must not be called past the end.
    ASSERT_EQ(lines.size(), 55);
    // Checked both ways: each listed line must be empty, and each other line must not be.
    const QSet<int> blank{2, 4, 6, 8, 11, 14, 16, 22, 24, 29, 31, 37, 41, 43, 45, 52, 54};
    for (int n = 1; n <= 55; ++n)
        EXPECT_EQ(lines.at(n - 1).isEmpty(), blank.contains(n)) << "line " << n;
}

TEST(EditorSampleNote, PartsStandOnTheirLines)
{
    const QStringList lines = sampleLines();
    ASSERT_EQ(lines.size(), 55);
    const struct {
        int line;
        const char* text;
    } fixed[] = {
        {1, "# Project Overview"}, {3, "## Introduction"}, {9, "> [!NOTE] Tip"}, {12, "> [!WARNING] Caution"},
        {15, "## Tasks"}, {23, "## Setup"}, {25, "1. Clone the repository"}, {27, "3. Launch with `make run`"},
        {30, "## Code Example"}, {40, "```"}, {42, "---"}, {44, "## Metrics"}, {53, "### Notes"},
    };
    for (const auto& f : fixed)
        EXPECT_EQ(lines.at(f.line - 1), QLatin1String(f.text)) << "line " << f.line;
    EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral("> \"")));
    EXPECT_TRUE(lines.at(6).contains(QStringLiteral("\" \u2014 ")));
    // Asks for a command of two words in backticks but leaves open which one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2\\. Run `\\S+ \\S+` in the project root$")).match(lines.at(25)).hasMatch());
    EXPECT_TRUE(lines.at(9).contains(QStringLiteral("**Ctrl+K**")));
    EXPECT_TRUE(lines.at(27).endsWith(QStringLiteral("**Alt+Space**")));
}

TEST(EditorSampleNote, TasksShowTheThreeCheckboxStates)
{
    const QStringList tasks = sampleLines().mid(16, 5);
    const QStringList marks{"- [x] ", "- [x] ", "- [-] ", "- [ ] ", "- [ ] "};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(tasks.at(i).startsWith(marks.at(i))) << tasks.at(i).toStdString();
}

TEST(EditorSampleNote, TheCodeBlockIsInALanguageTheColouringKnows)
{
    const QStringList lines = sampleLines();
    ASSERT_TRUE(lines.at(31).startsWith(QStringLiteral("```")));
    const QString language = lines.at(31).mid(3);
    const std::optional<LanguageDefinition> definition = SyntaxHighlighter::definition(language);
    ASSERT_TRUE(definition.has_value()) << language.toStdString();
    const QList<SyntaxToken> tokens = SyntaxHighlighter::tokenize(lines.mid(32, 7).join(u'\n'), *definition);
    EXPECT_TRUE(std::any_of(tokens.begin(), tokens.end(),
                            [](const SyntaxToken& t) { return t.kind == SyntaxTokenKind::keyword; }));
    EXPECT_TRUE(std::any_of(tokens.begin(), tokens.end(),
                            [](const SyntaxToken& t) { return t.kind == SyntaxTokenKind::comment; }));
    EXPECT_TRUE(lines.at(38).endsWith(QStringLiteral("// [2, 4, 6]")));
}

TEST(EditorSampleNote, TableCellsArePaddedToTheirWidths)
{
    const QStringList rows = sampleLines().mid(45, 6);
    for (const QString& row : rows) {
        SCOPED_TRACE(row.toStdString());
        const QStringList cells = row.split(QLatin1Char('|'));
        // Five parts mean four bars: one part outside each end and three cells between. The widths
        // 12, 7 and 6 include the padding blanks.
        ASSERT_EQ(cells.size(), 5);
        EXPECT_EQ(cells.at(1).size(), 12);
        EXPECT_EQ(cells.at(2).size(), 7);
        EXPECT_EQ(cells.at(3).size(), 6);
    }
}

} // namespace
