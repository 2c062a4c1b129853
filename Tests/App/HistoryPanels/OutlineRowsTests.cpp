// How the outline shows each heading, and what a click on it reports.
#include "MirelNotes/HistoryPanels/OutlineRows.h"

#include <gtest/gtest.h>

namespace {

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
    ASSERT_EQ(rows.size(), 4u);
    const int lines[] = {1, 3, 5, 6};
    const QString texts[] = {QStringLiteral("Top"), QStringLiteral("Same"), QStringLiteral("Same"),
                             QStringLiteral("Deep")};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].reportedLine, lines[i]) << i;
        EXPECT_EQ(rows[i].text, texts[i]) << i;
    }
}

TEST(OutlineRows, NoRowsAndTheirMessages)
{
    EXPECT_TRUE(OutlineRow::rows(std::nullopt).empty());
    EXPECT_TRUE(OutlineRow::rows(DocumentStructure::scan(QStringLiteral("plain text\n"))).empty());
    EXPECT_EQ(OutlineRow::emptyMessage(false), QStringLiteral("No preview loaded"));
    EXPECT_EQ(OutlineRow::emptyMessage(true), QStringLiteral("No headings in this document"));
}

} // namespace
