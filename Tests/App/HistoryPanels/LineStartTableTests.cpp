/*
 * Tests the table that turns a text offset into a line number. Expected numbers come from a slow
 * count of line feeds, so the table must agree that other separators, such as a lone carriage
 * return or U+2028, start no line. Separate cases cover offsets beyond both ends and one very long
 * line.
 */
#include "MirelNotes/HistoryPanels/LineStartTable.h"

#include <gtest/gtest.h>

namespace {

// The line feeds before the offset, plus 1, counted the slow way.
qint64 naiveLine(const QString& text, qsizetype offset)
{
    return text.left(offset).count(QLatin1Char('\n')) + 1;
}

TEST(LineStartTable, EveryOffsetAgreesWithCountingLineFeeds)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("one line"),
        QStringLiteral("a\nb\n\nc\n"),
        QStringLiteral("\n\n\n"),
        QStringLiteral("crlf\r\nline\r\nend"),
        QStringLiteral("line\u2028separator\u2029paragraph\nnext"),
        QStringLiteral("cr only\rstays\rone line\nsecond"),
    };
    for (const QString& text : texts) {
        const LineStartTable table(text);
        EXPECT_EQ(table.lineCount(), naiveLine(text, text.size())) << text.toStdString();
        // The bound is inclusive, so the offset just past the last character is tested too; for
        // the empty text it is the only one.
        for (qsizetype offset = 0; offset <= text.size(); ++offset)
            EXPECT_EQ(table.lineAt(offset), naiveLine(text, offset)) << text.toStdString() << " at " << offset;
    }
}

TEST(LineStartTable, OffsetsOutsideTheTextAreClamped)
{
    const LineStartTable table(QStringLiteral("a\nb\nc"));
    EXPECT_EQ(table.lineAt(-5), 1);
    EXPECT_EQ(table.lineAt(1000), 3);
}

TEST(LineStartTable, AMegabyteLineIsOneLine)
{
    const QString text = QString(1 << 20, QLatin1Char('x')) + QStringLiteral("\ntail");
    const LineStartTable table(text);
    EXPECT_EQ(table.lineAt(1 << 19), 1);
    EXPECT_EQ(table.lineAt(text.size() - 1), 2);
}

} // namespace
