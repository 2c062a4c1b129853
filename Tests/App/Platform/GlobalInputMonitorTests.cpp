/*
 * Runs a live GlobalInputMonitor against an Xvfb server and checks what it emits for input made
 * with xdotool. The fixture connects the monitor and attaches a spy to each of the three signals
 * under test; tests send input, wait until it has been handled, then compare the recorded
 * emissions. The spies are never cleared within a test, so a later expectation also covers what
 * earlier steps recorded. The last test needs no server and checks the states reported when there
 * is nothing to connect to.
 */
#include "MirelNotes/Platform/GlobalInputMonitor.h"

#include "MirelNotes/Platform/PlatformSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/XvfbServer.h"

#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using State = GlobalInputMonitor::State;

// xdotool injects its input through the XTEST extension, so this is the device whose scrolling
// setting applies to its wheel clicks.
const QByteArray testPointer = QByteArrayLiteral("Virtual core XTEST pointer");
const QByteArray naturalScrolling = QByteArrayLiteral("libinput Natural Scrolling Enabled");

// Keeps the emission order, so comparing the list checks order and count as well as values. The
// pair is the scroll step and the inverted flag.
QList<QPair<int, bool>> scrollArguments(const QSignalSpy& spy)
{
    QList<QPair<int, bool>> result;
    for (const QList<QVariant>& arguments : spy)
        result.append({arguments.at(0).toInt(), arguments.at(1).toBool()});
    return result;
}

QList<Qt::MouseButton> clickButtons(const QSignalSpy& spy)
{
    QList<Qt::MouseButton> result;
    for (const QList<QVariant>& arguments : spy)
        result.append(arguments.at(0).value<Qt::MouseButton>());
    return result;
}

// Each entry is the whole set of modifiers held after a change, not the key that changed.
QList<Qt::KeyboardModifiers> modifierStates(const QSignalSpy& spy)
{
    QList<Qt::KeyboardModifiers> result;
    for (const QList<QVariant>& arguments : spy)
        result.append(arguments.at(0).value<Qt::KeyboardModifiers>());
    return result;
}

class GlobalInputMonitorOnX11 : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        // A skip or fatal assertion in the base SetUp returns only from that function, so
        // readiness is checked again before the server is used.
        if (!serverReady())
            return;
        monitor = std::make_unique<GlobalInputMonitor>(server.displayName());
        ASSERT_EQ(monitor->pointerState(), State::active);
        ASSERT_EQ(monitor->modifierState(), State::active);
        scrolls = std::make_unique<QSignalSpy>(monitor.get(), &GlobalInputMonitor::scrolled);
        clicks = std::make_unique<QSignalSpy>(monitor.get(), &GlobalInputMonitor::mouseDown);
        modifiers = std::make_unique<QSignalSpy>(monitor.get(), &GlobalInputMonitor::modifiersChanged);
    }

    // Runs xdotool, then taps Shift as a marker: once its two modifier changes
    // have arrived and the verdicts left for the next turn are in, everything
    // xdotool did before has been handled.
    bool xdotoolThenMarker(const QStringList& arguments)
    {
        // Counted before xdotool starts, so only changes from this run satisfy the wait: with 2
        // seen, it waits for 4. The arguments must not press modifier keys themselves, or the wait
        // would end before the marker arrives.
        const qsizetype seen = modifiers->count();
        if (!server.xdotool(arguments + QStringList{"key", "shift"}) ||
            !waitUntil([&] { return modifiers->count() >= seen + 2; }))
            return false;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        return true;
    }

    // Declared before the spies, so it is destroyed after them.
    std::unique_ptr<GlobalInputMonitor> monitor;
    std::unique_ptr<QSignalSpy> scrolls;
    std::unique_ptr<QSignalSpy> clicks;
    std::unique_ptr<QSignalSpy> modifiers;
};

TEST_F(GlobalInputMonitorOnX11, ScrollsAndClicksReachTheSignals)
{
    // Buttons 4 and 5 are the vertical wheel and 6 is horizontal scrolling. Neither 6 nor the
    // middle button, 2, may show up in the results.
    ASSERT_TRUE(xdotoolThenMarker({"mousemove", "600", "400", "click", "4", "click", "5", "click", "1", "click", "2",
                                   "click", "3", "click", "6"}));
    EXPECT_EQ(scrollArguments(*scrolls), (QList<QPair<int, bool>>{{1, false}, {-1, false}}));
    EXPECT_EQ(clickButtons(*clicks), (QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton}));
}

TEST_F(GlobalInputMonitorOnX11, NaturalScrollingDevicesReportInverted)
{
    X11TestClient settings(server.displayName());
    // The property changes while the monitor is already connected, so a setting read once at
    // startup would not pass.
    ASSERT_TRUE(settings.setDeviceProperty(testPointer, naturalScrolling, 1));
    ASSERT_TRUE(xdotoolThenMarker({"mousemove", "600", "10", "click", "4", "click", "5"}));
    // Reset only after the first marker, so the earlier scrolls have already been reported as
    // inverted.
    ASSERT_TRUE(settings.setDeviceProperty(testPointer, naturalScrolling, 0));
    ASSERT_TRUE(xdotoolThenMarker({"click", "4"}));
    // The step keeps its sign, 1 for button 4 and -1 for button 5; only the flag follows the
    // property.
    EXPECT_EQ(scrollArguments(*scrolls), (QList<QPair<int, bool>>{{1, true}, {-1, true}, {1, false}}));
}

TEST_F(GlobalInputMonitorOnX11, PressesOverOurOwnWindowsAreLeftToTheApplication)
{
    QWidget window;
    // Covers x 100 to 399 and y 100 to 299, so 200,150 is inside and 700,150 is outside.
    window.setGeometry(100, 100, 300, 200);
    window.show();
    ASSERT_TRUE(xdotoolThenMarker({"mousemove", "200", "150", "click", "1", "click", "4"}));
    // The marker has arrived by now, so an empty spy means the press was withheld, not that it is
    // late.
    EXPECT_TRUE(clicks->isEmpty());
    EXPECT_TRUE(scrolls->isEmpty());

    ASSERT_TRUE(xdotoolThenMarker({"mousemove", "700", "150", "click", "3"}));
    window.hide();
    // The same point as the first press, which counts now that the window is hidden.
    ASSERT_TRUE(xdotoolThenMarker({"mousemove", "200", "150", "click", "1"}));
    EXPECT_EQ(clickButtons(*clicks), (QList<Qt::MouseButton>{Qt::RightButton, Qt::LeftButton}));
}

TEST_F(GlobalInputMonitorOnX11, ModifierChangesFollowTheKeys)
{
    // Calls xdotool directly because these keys would satisfy the marker's wait too early.
    ASSERT_TRUE(server.xdotool({"keydown", "alt", "keydown", "super", "keydown", "ctrl", "keyup", "alt", "keyup",
                                "super", "keyup", "ctrl", "key", "Caps_Lock", "key", "Num_Lock", "key", "shift"}));
    using M = Qt::KeyboardModifiers;
    // Caps Lock and Num Lock add no entry between the empty set after Ctrl and the final Shift
    // tap.
    const QList<M> expected{M(Qt::AltModifier),
                            Qt::AltModifier | Qt::MetaModifier,
                            Qt::AltModifier | Qt::MetaModifier | Qt::ControlModifier,
                            Qt::MetaModifier | Qt::ControlModifier,
                            M(Qt::ControlModifier),
                            M(),
                            M(Qt::ShiftModifier),
                            M()};
    ASSERT_TRUE(waitUntil([&] { return modifiers->count() >= expected.size(); }));
    EXPECT_EQ(modifierStates(*modifiers), expected);
}

TEST_F(GlobalInputMonitorOnX11, LostServerIsAState)
{
    server.stop();
    EXPECT_TRUE(waitUntil([&] { return monitor->pointerState() == State::connectionLost; }));
    // Checked without a second wait, so both states have to change together.
    EXPECT_EQ(monitor->modifierState(), State::connectionLost);
}

TEST(GlobalInputMonitor, WithoutAnX11SessionNothingIsWatched)
{
    const GlobalInputMonitor offscreen(PlatformSession::x11DisplayName());
    EXPECT_EQ(offscreen.pointerState(), State::noX11Session);
    EXPECT_EQ(offscreen.modifierState(), State::noX11Session);
    // A well-formed display name with no server behind it, so the state differs from having no X11
    // session at all.
    const GlobalInputMonitor noServer(QByteArray(":65000"));
    EXPECT_EQ(noServer.pointerState(), State::noConnection);
    EXPECT_EQ(noServer.modifierState(), State::noConnection);
}

} // namespace
