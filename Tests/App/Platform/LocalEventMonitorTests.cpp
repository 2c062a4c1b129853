/*
 * Drives callbacks registered per event type and checks that they run in the order they were
 * added, before the widget gets the event, and that a true result ends the delivery. A shown
 * window whose child covers it receives synthetic wheel and key events. The callbacks record what
 * they saw, and the counters of the child tell what still got through.
 */
#include "MirelNotes/Platform/LocalEventMonitor.h"

#include "App/Shell/ShellTestDoubles.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Goes to the native window, not the widget, so Qt itself routes the key to the focus widget. The
// window must have been shown, since windowHandle() is null before that.
void sendKey(QWidget& widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget.window()->windowHandle(), &press);
}

class LocalEventMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(100, 100, 200, 200);
        child.setParent(&window);
        child.setGeometry(0, 0, 200, 200);
        window.show();
        child.setFocus();
        QApplication::setActiveWindow(&window);
        ASSERT_NE(window.windowHandle(), nullptr);
    }

    CountingWidget window;
    // Declared after window and so destroyed before it, which takes the child out of its parent
    // before the parent would delete it.
    CountingWidget child;
    LocalEventMonitor monitor;
};

TEST_F(LocalEventMonitorTest, EachScrollIsSeenOnceAndStillReachesTheWindow)
{
    QList<int> seen;
    monitor.addMonitor(QEvent::Wheel, [&](QEvent& event) {
        seen << static_cast<QWheelEvent&>(event).angleDelta().y();
        return false;
    });
    sendWheel(child, -120);
    sendWheel(child, 120);
    EXPECT_EQ(seen, (QList<int>{-120, 120}));
    EXPECT_EQ(child.wheels, 2);
}

TEST_F(LocalEventMonitorTest, AConsumedKeyReachesNoWindowAndLaterMonitorsNotEither)
{
    QStringList calls;
    monitor.addMonitor(QEvent::KeyPress, [&](QEvent& event) {
        calls << QStringLiteral("first");
        return static_cast<QKeyEvent&>(event).key() == Qt::Key_Tab;
    });
    monitor.addMonitor(QEvent::KeyPress, [&](QEvent&) {
        calls << QStringLiteral("second");
        return false;
    });
    sendKey(child, Qt::Key_Tab);
    EXPECT_EQ(calls, (QStringList{"first"}));
    EXPECT_EQ(child.keys, 0);

    sendKey(child, Qt::Key_A);
    EXPECT_EQ(calls, (QStringList{"first", "first", "second"}));
    EXPECT_EQ(child.keys, 1);
}

TEST_F(LocalEventMonitorTest, RemovedMonitorsStopAlsoDuringADelivery)
{
    int first = 0;
    int second = 0;
    int secondId = 0;
    const int firstId = monitor.addMonitor(QEvent::Wheel, [&](QEvent&) {
        ++first;
        // secondId is captured by reference because it gets its value only after this callback is
        // registered.
        monitor.removeMonitor(secondId);
        return false;
    });
    secondId = monitor.addMonitor(QEvent::Wheel, [&](QEvent&) {
        ++second;
        return false;
    });
    sendWheel(child, 120);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    monitor.removeMonitor(firstId);
    sendWheel(child, 120);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(child.wheels, 2);
}

} // namespace
