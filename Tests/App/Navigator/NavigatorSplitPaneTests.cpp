/*
 * Drives a two-pane splitter widget through real layouts, resizes and mouse drags, and checks the
 * size its first pane ends up with. The tests share a fixture that builds the widget with a bound
 * size, shows it and drags its handle. A bound size passes through the limits of the current width
 * or height before it becomes a shown size, so the two are checked separately. A test has to make
 * the widget before it shows it, since nothing is placed until the first layout has run.
 */
#include "MirelNotes/Navigator/NavigatorSplitPane.h"

#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class NavigatorSplitPaneTest : public testing::Test {
protected:
    NavigatorSplitPane& make(double size, bool horizontal = true)
    {
        // The panes start without a parent and become children of the splitter, so these two
        // pointers own nothing and are stale once another call replaces the split.
        first = new QWidget;
        second = new QWidget;
        split = std::make_unique<NavigatorSplitPane>(first, second, horizontal, size);
        split->setCommitDelay(50ms);
        return *split;
    }
    void showAt(int width, int height = 500)
    {
        split->resize(width, height);
        split->show();
        QCoreApplication::processEvents();
    }
    // Drags the divider as a user does, through the handle.
    void drag(int by)
    {
        // Handle 0 of a QSplitter stays hidden; the divider between the two panes is handle 1.
        QSplitterHandle* handle = split->splitter().handle(1);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        // The move is built by hand so that it reports the left button as held, without which a
        // splitter handle ignores it. The offset goes into both axes, so the same drag works for
        // either orientation.
        QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(by, by)), handle->mapToGlobal(QPointF(middle + QPoint(by, by))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(by, by));
    }

    QWidget* first = nullptr;
    QWidget* second = nullptr;
    std::unique_ptr<NavigatorSplitPane> split;
};

TEST_F(NavigatorSplitPaneTest, TheFirstLayoutPlacesTheDividerWithinTheLimits)
{
    // Side by side, the first pane keeps at least 150 pixels and leaves 200 for the second plus 5
    // for the handle. So 560 fits in 1000, is cut to 600 - 5 - 200 = 395 in 600, and 100 is raised
    // to 150.
    const struct {
        double bound;
        int width;
        int expected;
    } cases[] = {{560, 1000, 560}, {560, 600, 395}, {100, 1000, 150}};
    for (const auto& placement : cases) {
        make(placement.bound);
        showAt(placement.width);
        EXPECT_EQ(split->shownFirstSize(), placement.expected) << placement.bound << " in " << placement.width;
        EXPECT_EQ(split->splitter().handleWidth(), 5);
    }
}

TEST_F(NavigatorSplitPaneTest, AWindowResizeKeepsTheFirstPaneAtTheBoundSizeAsFarAsItFits)
{
    make(560);
    showAt(1000);
    split->resize(1400, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(split->shownFirstSize(), 560);
    split->resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(split->shownFirstSize(), 495);
    split->resize(1200, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(split->shownFirstSize(), 560) << "the bound size is not changed by a resize";
    EXPECT_EQ(split->firstPaneSize(), 560);
}

TEST_F(NavigatorSplitPaneTest, ADragIsCommittedOnceAfterItStops)
{
    make(400);
    showAt(1000);
    QSignalSpy commits(split.get(), &NavigatorSplitPane::dragCommitted);
    drag(60);
    drag(20);
    EXPECT_EQ(commits.count(), 0) << "nothing while the drag goes on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return commits.count() == 1; }, 2000)) << "waited for commits.count()";
    EXPECT_EQ(commits.at(0).at(0).toDouble(), split->shownFirstSize());
    EXPECT_NEAR(split->firstPaneSize(), 480, 3);
    // More than twice the 50 ms commit delay, so a second commit from the same drags would have
    // arrived by now.
    QTest::qWait(120);
    EXPECT_EQ(commits.count(), 1);
}

TEST_F(NavigatorSplitPaneTest, DraggedDividersKeepTheirDistanceFromTheEdges)
{
    const struct {
        bool horizontal;
        int by;
        int expected;
    } cases[] = {{true, -900, 150}, {true, 900, 1000 - 5 - 200}, {false, -900, 60}, {false, 900, 500 - 5 - 100}};
    for (const auto& limit : cases) {
        make(400, limit.horizontal);
        showAt(1000, 500);
        drag(limit.by);
        EXPECT_EQ(split->shownFirstSize(), limit.expected) << limit.horizontal << " " << limit.by;
    }
}

TEST_F(NavigatorSplitPaneTest, OutsideChangesAboveTwoPixelsMoveTheDivider)
{
    make(400);
    showAt(1000);
    // A difference of exactly 2 still counts as no change; 450 is 50 away and moves the divider.
    split->setFirstPaneSize(402);
    EXPECT_EQ(split->shownFirstSize(), 400);
    split->setFirstPaneSize(450);
    EXPECT_EQ(split->shownFirstSize(), 450);
}

TEST_F(NavigatorSplitPaneTest, AnOrientationChangeBuildsAFreshSplitterWithTheSamePanes)
{
    make(300);
    showAt(1000, 600);
    const QSplitter* before = &split->splitter();
    split->setHorizontal(false);
    QCoreApplication::processEvents();
    EXPECT_NE(&split->splitter(), before);
    EXPECT_EQ(split->splitter().orientation(), Qt::Vertical);
    EXPECT_EQ(split->splitter().widget(0), first);
    EXPECT_EQ(split->splitter().widget(1), second);
    EXPECT_EQ(split->shownFirstSize(), 300) << "placed afresh at its first layout";
}

} // namespace
