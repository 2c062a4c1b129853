/*
 * Checks the size, the click and the hover state of two neighbouring bar buttons, where moving the
 * pointer to one must take the highlight off the other.
 */
#include "MirelNotes/Sidebar/SidebarBarButton.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SidebarBarButton, ASquareThatHighlightsUnderThePointerAndActsOnAClick)
{
    // Declared before its buttons, so they are destroyed first and the parent does not delete them
    // again.
    QWidget bar;
    SidebarBarButton add(QStringLiteral("plus"), &bar);
    SidebarBarButton remove(QStringLiteral("minus"), &bar);
    remove.move(30, 0);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(add.size(), QSize(28, 28));
    QSignalSpy clicks(&add, &QAbstractButton::clicked);
    QTest::mouseMove(&add, QPoint(10, 10));
    EXPECT_TRUE(add.isHovering());
    QTest::mouseMove(&remove, QPoint(10, 10));
    EXPECT_FALSE(add.isHovering()) << "never two at once";
    EXPECT_TRUE(remove.isHovering());
    QTest::mouseClick(&add, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);

    // The pointer was last moved onto remove, so this picture includes its highlight.
    const QImage rest = remove.grab().toImage();
    QTest::mouseMove(&add, QPoint(10, 10));
    EXPECT_NE(remove.grab().toImage(), rest) << "the hover square goes at once";
}

} // namespace
