/*
 * Checks how a toast cuts its message and how its symbol and size follow what it presents. The
 * cutting is tested through a static function without a widget, the rest on one toast that is
 * presented again with new content.
 */
#include "MirelNotes/Editor/ToastView.h"

#include <gtest/gtest.h>

namespace {

TEST(ToastView, AMessageIsShownVerbatimUpToItsCaps)
{
    const QString lines = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    struct Row {
        QString message;
        QString shown;
    };
    // The caps are 600 UTF-16 units and eight lines. A newline after the eighth line already opens
    // a ninth, so it is replaced by the ellipsis. In the last row the emoji takes units 600 and
    // 601; keeping only the first would leave half a pair, so 599 remain.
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
    // One hundred words would be far wider than the cap on one line, so the width limit and the
    // height together show that the text wraps.
    toast.present(QStringLiteral("word ").repeated(100), ToastKind::warning, true);
    EXPECT_GT(toast.sizeHint().width(), shortWidth);
    EXPECT_LE(toast.sizeHint().width(), ToastView::maximumMessageWidth + 12 + 14 + 8 + 12);
    EXPECT_GT(toast.sizeHint().height(), 40); // several lines
}

} // namespace
