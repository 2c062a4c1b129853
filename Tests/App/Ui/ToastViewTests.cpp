/*
 * Checks how a toast caps, wraps and marks its message. shownText is tested alone for the caps on
 * characters and lines; the other tests build one toast and call present on it again, which
 * replaces both text and kind, then read the symbol, the size hint and the broken lines.
 */
#include "MirelNotes/Ui/ToastView.h"

#include <gtest/gtest.h>

namespace {

TEST(ToastView, AMessageIsShownVerbatimUpToItsCaps)
{
    const QString lines = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    struct Row {
        QString message;
        QString shown;
    };
    // The caps are 600 UTF-16 units and 8 lines, and the ellipsis comes on top of them. A line
    // feed after the eighth line already starts a ninth, so it brings the ellipsis. The emoji
    // takes units 600 and 601, so the cut moves back to 599.
    const QList<Row> rows{
        {QStringLiteral("Renamed to Shopping"), QStringLiteral("Renamed to Shopping")},
        {QString(), QString()},
        {QString(600, u'x'), QString(600, u'x')},
        {QString(601, u'x'), QString(600, u'x') + QStringLiteral("…")},
        {lines, QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8…")},
        {QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n"), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8…")},
        {QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8")},
        // Never half of a character at the cut.
        {QString(599, u'x') + QStringLiteral("😀tail"), QString(599, u'x') + QStringLiteral("…")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ToastView::shownText(row.message), row.shown) << qPrintable(row.message.left(40));
}

TEST(ToastView, TheKindChoosesTheSymbolAndALongMessageWraps)
{
    ToastView toast(QStringLiteral("Saved"));
    EXPECT_EQ(toast.symbolName(), QStringLiteral("checkmark.circle.fill"));
    const int shortWidth = toast.sizeHint().width();
    toast.present(QStringLiteral("Could not save note.md: the disk is full, and the text stays open unsaved"),
                  ToastKind::warning, true);
    EXPECT_EQ(toast.symbolName(), QStringLiteral("exclamationmark.triangle.fill"));
    // 500 characters stay under the cap of 600, so the text has to wrap instead of being cut.
    toast.present(QStringLiteral("word ").repeated(100), ToastKind::warning, true);
    EXPECT_GT(toast.sizeHint().width(), shortWidth);
    // The text may use maximumMessageWidth; the rest of the toast adds 12 + 14 + 8 + 12 = 46
    // pixels.
    EXPECT_LE(toast.sizeHint().width(), ToastView::maximumMessageWidth + 12 + 14 + 8 + 12);
    EXPECT_GT(toast.sizeHint().height(), 40); // several lines
}

// Lines break at spaces; a word is cut only where it alone is wider than a line.
TEST(ToastView, LinesBreakAtSpacesAndCutOnlyAWordWiderThanALine)
{
    const QString words = QStringLiteral("The task in \"Weekly planning\" was not changed: Weekly planning.md cannot "
                                         "be written: the folder does not allow changes, so the box stays unticked");
    ToastView toast(words, ToastKind::warning);
    const QStringList lines = toast.shownLines();
    ASSERT_GE(lines.size(), 2);
    // Each line keeps the space it breaks at, so joining the lines without a separator must give
    // back the message.
    EXPECT_EQ(lines.join(QString()), words) << "nothing lost at the breaks";
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines.at(i).endsWith(u' ')) << "line " << i << " ends inside a word: " << lines.at(i).toStdString();

    const QString word(200, u'w');
    toast.present(QStringLiteral("Long ") + word, ToastKind::warning, true);
    const QStringList cut = toast.shownLines();
    // One line for "Long " and at least two for the 200 letters, which have no space to break at.
    ASSERT_GE(cut.size(), 3);
    EXPECT_EQ(cut.front(), QStringLiteral("Long ")) << "the long word starts on a line of its own";
    EXPECT_EQ(cut.join(QString()), QStringLiteral("Long ") + word);
    EXPECT_LE(toast.sizeHint().width(), ToastView::maximumMessageWidth + 12 + 14 + 8 + 12);

    toast.present(QStringLiteral("first line\nsecond"), ToastKind::success, true);
    EXPECT_EQ(toast.shownLines().size(), 2) << "a line feed still breaks";
}

} // namespace
