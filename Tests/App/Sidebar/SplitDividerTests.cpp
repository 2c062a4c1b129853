/*
 * Sends synthetic pointer events to a divider widget and checks how its rule and cursor answer
 * them, and which signals a press, move and release give. Hover needs only enter and leave events
 * sent straight to the widget, while the drag test first waits for an exposed window. Its signal
 * spies keep counting to the end of the test.
 */
#include "MirelNotes/Sidebar/SplitDivider.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SplitDivider, NineHighWithAThinRuleThatWidensUnderThePointer)
{
    SplitDivider divider;
    divider.resize(200, SplitDivider::grabHeight);
    EXPECT_EQ(divider.height(), 9);
    // One pixel centred in nine rows leaves four above and four below, so it sits at y 4. The
    // three-pixel rule leaves three on each side and starts at y 3.
    EXPECT_EQ(divider.lineRect(), QRect(0, 4, 200, 1));
    EXPECT_FALSE(divider.testAttribute(Qt::WA_SetCursor));
    QEnterEvent enter(QPointF(5, 4), QPointF(5, 4), QPointF(5, 4));
    QCoreApplication::sendEvent(&divider, &enter);
    EXPECT_TRUE(divider.isHovering());
    EXPECT_EQ(divider.lineRect(), QRect(0, 3, 200, 3));
    EXPECT_EQ(divider.cursor().shape(), Qt::SizeVerCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&divider, &leave);
    EXPECT_FALSE(divider.isHovering());
    EXPECT_EQ(divider.cursor().shape(), Qt::ArrowCursor) << "the cursor is given back";
}

TEST(SplitDivider, ADragReportsTheTotalTravelFromTheFirstPixel)
{
    SplitDivider divider;
    divider.resize(200, SplitDivider::grabHeight);
    divider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&divider));
    QSignalSpy started(&divider, &SplitDivider::dragStarted);
    QSignalSpy moved(&divider, &SplitDivider::dragMoved);
    QSignalSpy ended(&divider, &SplitDivider::dragEnded);
    QTest::mousePress(&divider, Qt::LeftButton, {}, QPoint(50, 4));
    QTest::mouseMove(&divider, QPoint(51, 4));
    EXPECT_EQ(started.count(), 0) << "no vertical travel is no drag yet";
    for (const int y : {10, 40, -20})
        QTest::mouseMove(&divider, QPoint(50, y));
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(moved.count(), 3);
    // Travel is counted from the press at y 4: 10 - 4 = 6, 40 - 4 = 36 and -20 - 4 = -24. Steps
    // between moves would read 6, 30 and -60 instead.
    EXPECT_DOUBLE_EQ(moved.at(0).first().toDouble(), 6);
    EXPECT_DOUBLE_EQ(moved.at(1).first().toDouble(), 36);
    EXPECT_DOUBLE_EQ(moved.at(2).first().toDouble(), -24);
    QTest::mouseRelease(&divider, Qt::LeftButton, {}, QPoint(50, -20));
    EXPECT_EQ(ended.count(), 1);

    QTest::mouseClick(&divider, Qt::LeftButton, {}, QPoint(60, 4));
    // Both counts still hold the 1 from the drag above, so the click must add nothing.
    EXPECT_EQ(started.count(), 1) << "a click is no drag";
    EXPECT_EQ(ended.count(), 1);
}

} // namespace
