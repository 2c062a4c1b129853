// How the outline shows each heading, and what a click on it reports.
#include "MirelNotes/HistoryPanels/OutlineRows.h"

#include "MirelNotesCore/Notes/WelcomeNote.h"

#include <gtest/gtest.h>

namespace {

// Indent grows by 10 for each level below the first, so level 6 gives (6 - 1) * 10 = 50, and the
// marker repeats "#" once per level. The table also pins where the styling changes: medium weight
// ends after level 2, and the primary colour is already gone at level 2.
TEST(OutlineRows, IndentMarkerWeightAndColourByLevel)
{
    struct Row {
        int level;
        int indent;
        QString marker;
        QFont::Weight weight;
        bool primary;
    };
    const Row rows[] = {
        {1, 0, QStringLiteral("#"), QFont::Medium, true},
        {2, 10, QStringLiteral("##"), QFont::Medium, false},
        {3, 20, QStringLiteral("###"), QFont::Normal, false},
        {6, 50, QStringLiteral("######"), QFont::Normal, false},
    };
    for (const Row& row : rows) {
        HeadingEntry heading;
        heading.level = row.level;
        // Heading lines count from 0 and reported lines from 1, so 7 here must come out as 8
        // below.
        heading.line = 7;
        heading.text = QStringLiteral("Title");
        const OutlineRow shown = OutlineRow::from(heading);
        EXPECT_EQ(shown.indent, row.indent) << row.level;
        EXPECT_EQ(shown.marker, row.marker) << row.level;
        EXPECT_EQ(shown.weight, row.weight) << row.level;
        EXPECT_EQ(shown.primaryColor, row.primary) << row.level;
        EXPECT_EQ(shown.reportedLine, 8) << row.level;
        EXPECT_EQ(shown.text, QStringLiteral("Title"));
    }
}

TEST(OutlineRows, OneRowPerHeadingEvenWhenTwoAreAlike)
{
    const DocumentStructure structure =
        DocumentStructure::scan(QStringLiteral("# Top\ntext\n## Same\n\n## Same\n### Deep\n"));
    const std::vector<OutlineRow> rows = OutlineRow::rows(structure);
    // Must stop the test on a mismatch: the loop below indexes two arrays of four entries by row
    // number.
    ASSERT_EQ(rows.size(), 4u);
    const int lines[] = {1, 3, 5, 6};
    const QString texts[] = {QStringLiteral("Top"), QStringLiteral("Same"), QStringLiteral("Same"),
                             QStringLiteral("Deep")};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].reportedLine, lines[i]) << i;
        EXPECT_EQ(rows[i].text, texts[i]) << i;
    }
}

// A heading without words (a rule under a blank line reads as one, and so does
// a "#" line with nothing after it) gets no row: an outline entry says where
// the text is.
TEST(OutlineRows, HeadingsWithoutTextGetNoRow)
{
    // The cases cover "---", "***" and "___" under blank lines, "===" under a blank line, "#"
    // lines with nothing or only spaces after them, and a document whose sole content is a rule,
    // which gives an empty list.
    const struct {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"## Rules\n\nThree ways:\n\n---\n\n***\n\n___\n\n## Next\n", {"Rules", "Next"}},
        {"# Top\n\n===\n", {"Top"}},
        {"# Top\n##\n###   \n#\n## Kept\n", {"Top", "Kept"}},
        {"\n---\n", {}},
    };
    for (const auto& c : cases) {
        QStringList shown;
        for (const OutlineRow& row : OutlineRow::rows(DocumentStructure::scan(QString::fromUtf8(c.text))))
            shown.append(row.text);
        EXPECT_EQ(shown, c.rows) << c.text;
    }
}

TEST(OutlineRows, TheWelcomeNotesOutlineHasNoEmptyEntry)
{
    const std::vector<OutlineRow> rows = OutlineRow::rows(DocumentStructure::scan(WelcomeNote::text()));
    QStringList shown;
    for (const OutlineRow& row : rows)
        shown.append(row.text);
    for (const QString& text : shown)
        EXPECT_FALSE(text.trimmed().isEmpty()) << shown.join(u'|').toStdString();
    // A missing title gives -1, and the next check would then look at entry 0, so the test stops
    // here instead.
    const qsizetype rules = shown.indexOf(QStringLiteral("Horizontal Rules"));
    ASSERT_GE(rules, 0);
    // A row made from a rule between these two headings would push "Wikilinks" further down. If
    // nothing follows, value() returns an empty string and the comparison fails without reading
    // past the end.
    EXPECT_EQ(shown.value(rules + 1), QStringLiteral("Wikilinks"));
}

TEST(OutlineRows, NoRowsAndTheirMessages)
{
    // No document at all and a document without headings both give no rows, so the rows alone
    // cannot tell which message fits; emptyMessage takes that as its flag.
    EXPECT_TRUE(OutlineRow::rows(std::nullopt).empty());
    EXPECT_TRUE(OutlineRow::rows(DocumentStructure::scan(QStringLiteral("plain text\n"))).empty());
    EXPECT_EQ(OutlineRow::emptyMessage(false), QStringLiteral("No preview loaded"));
    EXPECT_EQ(OutlineRow::emptyMessage(true), QStringLiteral("No headings in this document"));
}

} // namespace
