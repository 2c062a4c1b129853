/*
 * Checks that a press on one of the application's own windows stays out of mouseDown even when the
 * monitor reads it late. xdotoolWhileBusy lets a whole sequence of presses, moves and releases
 * finish before the GUI thread handles any of it. By then the pointer is elsewhere, so its current
 * position cannot tell whose press it was.
 */
#include "MirelNotes/Platform/GlobalInputMonitor.h"

#include "Support/XvfbApp.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

class GlobalInputMonitorOnRealWindows : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        monitor = std::make_unique<GlobalInputMonitor>(server().displayName());
        ASSERT_EQ(monitor->pointerState(), GlobalInputMonitor::State::active);
        clicks = std::make_unique<QSignalSpy>(monitor.get(), &GlobalInputMonitor::mouseDown);
        modifiers = std::make_unique<QSignalSpy>(monitor.get(), &GlobalInputMonitor::modifiersChanged);
    }

    // xdotool runs while the GUI thread waits for it, as a busy application
    // would: every event is read only after xdotool is done. A Shift tap ends
    // the run as a marker; the verdicts left for the next turn come after it.
    bool xdotoolWhileBusy(const QStringList& arguments)
    {
        // Taken before the run, so the wait counts only this run's Shift tap; the arguments must
        // hold no modifier keys.
        const qsizetype seen = modifiers->count();
        if (!server().xdotool(arguments + QStringList{"key", "shift"})
            || !waitUntil([&] { return modifiers->count() >= seen + 2; }))
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        return true;
    }

    QList<Qt::MouseButton> clickButtons() const
    {
        QList<Qt::MouseButton> result;
        for (const QList<QVariant>& arguments : *clicks)
            result.append(arguments.at(0).value<Qt::MouseButton>());
        return result;
    }

    std::unique_ptr<GlobalInputMonitor> monitor;
    std::unique_ptr<QSignalSpy> clicks;
    std::unique_ptr<QSignalSpy> modifiers;
};

TEST_F(GlobalInputMonitorOnRealWindows, APressOnOurWindowReadOnlyAfterThePointerLeftIsStillOurs)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    // Until the window is exposed, a press at its position might not land on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window spans x 100 to 399 and y 100 to 299. Both presses, at 200,150 and 250,160, fall
    // inside it, while both releases fall outside and the pointer ends at 700,600.
    ASSERT_TRUE(xdotoolWhileBusy({"mousemove", "200", "150", "mousedown", "1", "mousemove", "700", "150", "mouseup", "1",
                                  "mousemove", "250", "160", "mousedown", "3", "mousemove", "700", "600", "mouseup", "3"}));
    EXPECT_TRUE(clicks->isEmpty()) << "pressed on our window, released far away";

    ASSERT_TRUE(xdotoolWhileBusy({"mousemove", "700", "150", "click", "1", "mousemove", "600", "500", "click", "3"}));
    // The spy still holds everything since SetUp, so exactly two entries also shows that neither
    // earlier press was reported late.
    EXPECT_EQ(clickButtons(), (QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton})) << "presses elsewhere still count";
}

} // namespace
