/*
 * Shows the shortcut pop-up on screen and checks its layout and the ways it ends: a captured
 * combination, Escape, a click outside, or its destruction by the caller. open() returns once the
 * capture view has the focus, because typed keys go to the focused widget. The pop-up deletes
 * itself on closing, by a deferred delete, so the tests mostly hold it in a QPointer and settle
 * with deferredDeletes before expecting it to be gone.
 */
#include "MirelNotes/Preferences/ShortcutCapturePopover.h"

#include "MirelNotes/Preferences/ShortcutCaptureView.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One reported combination: a macOS key code and KeyBinding modifier bits. The printer lets a
// failed comparison show the bits in hexadecimal, then sets the stream back to decimal for what
// follows.
struct Capture {
    qint64 keyCode;
    quint64 bits;
    friend bool operator==(const Capture&, const Capture&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Capture& capture)
    {
        return out << capture.keyCode << " with 0x" << std::hex << capture.bits << std::dec;
    }
};

class ShortcutCapturePopoverTest : public ::testing::Test {
protected:
    // A pop-up on screen whose capture view has taken the focus.
    ShortcutCapturePopover* open(std::function<void(qint64, quint64)> onCapture)
    {
        auto* popover = new ShortcutCapturePopover(std::move(onCapture));
        popover->setAttribute(Qt::WA_DeleteOnClose);
        popover->popUp(anchor);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popover));
        // The capture view takes the focus one turn after it is shown, so the events have to run
        // before the check.
        MirelTest::settle();
        EXPECT_EQ(QApplication::focusWidget(), &popover->captureView());
        return popover;
    }

    const QRect anchor{300, 200, 160, 24};
};

TEST_F(ShortcutCapturePopoverTest, AsksForACombinationInThreeLinesAboveTheCaptureView)
{
    QPointer<ShortcutCapturePopover> popover = open({});
    QList<QLabel*> labels = popover->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 3);
    // findChildren() follows the object tree, not the screen, so the labels are sorted from top to
    // bottom.
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Press a key combination"));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("Ctrl Alt Shift Super  +  any key"));
    EXPECT_EQ(labels[2]->text(), QStringLiteral("Esc to cancel"));
    EXPECT_EQ(labels[1]->font().pixelSize(), 13);
    EXPECT_TRUE(QFontInfo(labels[1]->font()).fixedPitch());
    EXPECT_EQ(labels[1]->foregroundRole(), QPalette::PlaceholderText);
    EXPECT_EQ(labels[2]->foregroundRole(), QPalette::PlaceholderText);
    EXPECT_GT(labels[0]->font().weight(), QFont::Normal);
    for (const QLabel* label : labels) {
        // The space the wrapped text needs within the label's width; anything larger than the
        // label would be cut off.
        const QRect needed = QFontMetrics(label->font()).boundingRect(label->contentsRect(), Qt::TextWordWrap,
                                                                      label->text());
        EXPECT_LE(needed.width(), label->contentsRect().width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), label->contentsRect().height()) << label->text().toStdString();
    }

    EXPECT_EQ(popover->width(), 210);
    EXPECT_EQ(popover->layout()->spacing(), 6);
    EXPECT_EQ(popover->layout()->contentsMargins(), QMargins(16, 16, 16, 16));
    const ShortcutCaptureView& view = popover->captureView();
    EXPECT_EQ(view.size(), QSize(1, 1));
    EXPECT_GT(view.y(), labels[2]->geometry().bottom());
    EXPECT_EQ(popover->windowType(), Qt::Popup);

    QApplication::processEvents();
    popover->grab().save(MirelTest::screenshotPath(QStringLiteral("shortcut-capture-popover-offscreen")));
    popover->close();
}

TEST_F(ShortcutCapturePopoverTest, ACaptureReachesTheCallerThenItCloses)
{
    std::vector<Capture> captures;
    QPointer<ShortcutCapturePopover> popover;
    bool openDuringCapture = false;
    // The lambda refers to the QPointer that open() fills on returning, so it tests for null
    // first. Being visible here proves that the callback runs before the pop-up closes.
    popover = open([&](qint64 keyCode, quint64 bits) {
        captures.push_back({keyCode, bits});
        openDuringCapture = popover && popover->isVisible();
    });
    QSignalSpy closed(popover.data(), &ShortcutCapturePopover::closed);
    // Sent to the window, so that the key takes the path of a typed one through the focus to the
    // capture view.
    QTest::keyClick(popover->windowHandle(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // K has the macOS code 40, and Qt's Control is stored as `command`.
    EXPECT_EQ(captures, (std::vector<Capture>{{40, KeyBinding::command | KeyBinding::shift}}));
    EXPECT_TRUE(openDuringCapture);
    EXPECT_EQ(closed.count(), 1);
    MirelTest::settle({.deferredDeletes = true});
    EXPECT_FALSE(popover);
}

TEST_F(ShortcutCapturePopoverTest, EscapeClosesItWithoutACaptureAndOtherKeysKeepItOpen)
{
    int captures = 0;
    QPointer<ShortcutCapturePopover> popover = open([&](qint64, quint64) { ++captures; });
    QSignalSpy closed(popover.data(), &ShortcutCapturePopover::closed);
    // A letter without a modifier and a modifier on its own are both incomplete, so the pop-up
    // keeps waiting.
    QTest::keyClick(popover->windowHandle(), Qt::Key_A);
    QTest::keyClick(popover->windowHandle(), Qt::Key_Control);
    EXPECT_TRUE(popover->isVisible());
    // Escape cancels even with Ctrl held, rather than being captured as a combination.
    QTest::keyClick(popover->windowHandle(), Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(closed.count(), 1);
    MirelTest::settle({.deferredDeletes = true});
    EXPECT_FALSE(popover);
}

TEST_F(ShortcutCapturePopoverTest, AClickOutsideClosesItWithoutACapture)
{
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int captures = 0;
    QPointer<ShortcutCapturePopover> popover = open([&](qint64, quint64) { ++captures; });
    QSignalSpy closed(popover.data(), &ShortcutCapturePopover::closed);
    // The point lies in the window but well away from the anchor at 300, 200. While a pop-up is
    // open it receives the mouse press, and a press outside its area closes it.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(captures, 0);
    MirelTest::settle({.deferredDeletes = true});
    EXPECT_FALSE(popover);
}

// The caller's window may go away with the write (a settings page rebuilt):
// the pop-up goes with it, and nothing touches it afterwards.
TEST_F(ShortcutCapturePopoverTest, APopoverDestroyedByItsCallerIsLeftAlone)
{
    std::vector<Capture> captures;
    ShortcutCapturePopover* popover = nullptr;
    popover = open([&](qint64 keyCode, quint64 bits) {
        // Recorded before the delete: the callback was handed to the pop-up, so its captures must
        // not be used once that is gone.
        captures.push_back({keyCode, bits});
        delete popover;
    });
    // A single press sent straight to the view. QTest's key click would follow it with a release
    // to a window that no longer exists.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::AltModifier);
    QApplication::sendEvent(&popover->captureView(), &press);
    EXPECT_EQ(captures, (std::vector<Capture>{{16, KeyBinding::option}}));
    // Runs whatever the pop-up may have left queued, which must not reach the deleted object.
    MirelTest::settle({.deferredDeletes = true});
}

} // namespace
