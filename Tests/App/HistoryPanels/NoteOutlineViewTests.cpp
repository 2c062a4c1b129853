// The outline as a user clicks it.
#include "MirelNotes/HistoryPanels/NoteOutlineView.h"
#include "MirelNotes/HistoryPanels/SidebarEmptyState.h"
#include "Support/TestEnvironment.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(NoteOutlineView, AClickAnywhereInARowReportsItsLineAndNothingStaysSelected)
{
    QList<int> reported;
    NoteOutlineView view(DocumentStructure::scan(QStringLiteral("# Top\n## Same\ntext\n## Same\n")),
                              [&reported](int line) { reported.append(line); }, true);
    view.resize(280, 300);
    view.show();
    ASSERT_FALSE(view.showsEmptyState());
    QListWidget& list = view.list();
    ASSERT_EQ(list.count(), 3);
    // Near the left edge, in the text, and in the empty space after it.
    const QRect first = list.visualItemRect(list.item(0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(first.left() + 2, first.center().y()));
    const QRect second = list.visualItemRect(list.item(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    const QRect third = list.visualItemRect(list.item(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(third.right() - 3, third.center().y()));
    EXPECT_EQ(reported, (QList<int>{1, 2, 4}));
    // A row acts as a button: its click is passed on through the callback and leaves no selection
    // behind, even after three clicks.
    EXPECT_TRUE(list.selectionModel()->selectedIndexes().isEmpty());
    view.grab().save(MirelTest::screenshotPath(QStringLiteral("outline-headings")));
}

TEST(NoteOutlineView, BothEmptyStates)
{
    // A missing structure and a structure without headings are different states with different
    // messages. Here there is no structure at all, as before a preview is loaded.
    NoteOutlineView view(std::nullopt, [](int) {}, false);
    view.resize(280, 300);
    view.show();
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.emptyState().message(), QStringLiteral("No preview loaded"));
    EXPECT_EQ(view.emptyState().symbol(), QStringLiteral("list.bullet.indent"));

    view.setStructure(DocumentStructure::scan(QStringLiteral("no headings here\n")));
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.emptyState().message(), QStringLiteral("No headings in this document"));

    // The same view must leave the empty state again once a heading arrives, so the state follows
    // each new structure and is not settled at construction.
    view.setStructure(DocumentStructure::scan(QStringLiteral("# Now one\n")));
    EXPECT_FALSE(view.showsEmptyState());
    EXPECT_EQ(view.list().count(), 1);
}

} // namespace
