/*
 * Checks how the shade swaps between its frameless drop-down form and an ordinary titled window.
 * The tests build a controller with make(), drive it through direct calls or posted notifications,
 * then compare window flags, geometry, pull tab and app state. Leaving window mode must end in a
 * closed shade, whatever state it was entered from, and must keep the remembered geometry.
 */
#include "MirelNotes/ShadeController/WindowModeSwitcher.h"

#include "MirelNotes/Shade/EdgeResizeOverlay.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "ShadeFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using namespace ShadeFixtures;

// On the 1440 x 900 main screen: 1000 x 675, centred (y 112.5 rounds to 113).
const QRect titledFrame(220, 113, 1000, 675);

// Both helpers read the fixture's controller, so a test has to call make() before using them.
class WindowMode : public ShadeFixture {
protected:
    // The text in from is added to each failure message, because one test calls this several times
    // after different transitions.
    void expectWindowMode(const char* from)
    {
        ShadeWindow& window = controller->window();
        EXPECT_TRUE(appState.isWindowMode()) << from;
        EXPECT_TRUE(controller->isOpen()) << from;
        EXPECT_FALSE(controller->isAnimating()) << from;
        EXPECT_TRUE(appState.isShadeOpen()) << from;
        EXPECT_TRUE(window.isVisible()) << from;
        EXPECT_EQ(window.windowType(), Qt::Window) << from;
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint)) << from;
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << from;
        EXPECT_EQ(window.geometry(), titledFrame) << from;
        EXPECT_FALSE(controller->pullTab().window().isVisible()) << from;
        EXPECT_FALSE(window.edgeOverlay()->isVisibleTo(&window)) << from << ": the window manager resizes it";
    }

    // A closed shade keeps its x, y and width but has height 0, so closed is passed as a
    // zero-height rectangle.
    void expectClosedShade(const QRect& closed)
    {
        ShadeWindow& window = controller->window();
        EXPECT_FALSE(appState.isWindowMode());
        EXPECT_FALSE(controller->isOpen());
        EXPECT_FALSE(appState.isShadeOpen());
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.windowType(), Qt::Tool);
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(controller->shadeFrame(), closed);
        EXPECT_TRUE(controller->pullTab().window().isVisible());
        // The window is hidden here, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the overlay would appear along with the window.
        EXPECT_TRUE(window.edgeOverlay()->isVisibleTo(&window));
    }
};

TEST_F(WindowMode, EnteredFromAClosedAndAnOpenShadeAndLeftToAClosedOne)
{
    ShadeWindowController& shade = make();
    shade.setWindowMode(true);
    expectWindowMode("closed");
    EXPECT_EQ(activations, 1) << "brought forward";
    shade.setWindowMode(false);
    expectClosedShade(QRect(460, 25, 900, 0));

    shade.setRememberedGeometry(100, 600, 300);
    shade.expandShade(false);
    shade.setWindowMode(true);
    expectWindowMode("open");
    shade.setWindowMode(true);
    expectWindowMode("entered twice");
    shade.setWindowMode(false);
    // The x of 100 and width of 600 come from the remembered geometry, not from the titled frame
    // at 220 with width 1000.
    expectClosedShade(QRect(100, 25, 600, 0));
    shade.expandShade(false);
    EXPECT_EQ(shade.window().geometry(), QRect(100, 25, 600, 318)) << "the remembered geometry is untouched";
}

TEST_F(WindowMode, ASlideRunningWhenItIsEnteredNeverReachesTheTitledWindow)
{
    for (const bool opening : {true, false}) {
        ShadeWindowController& shade = make(40ms);
        // The closing pass opens without a slide first, so that the slide still running at the
        // assertion below is the one from close().
        if (!opening) {
            shade.expandShade(false);
            shade.close();
        } else {
            shade.expandShade(true);
        }
        ASSERT_TRUE(shade.isAnimating());
        // The count carries over between passes and the opening may have added to it, so only the
        // difference is compared.
        const int activationsBefore = activations;
        shade.setWindowMode(true);
        expectWindowMode(opening ? "mid-opening" : "mid-closing");
        QTest::qWait(120); // past the old slide's end
        // The same checks are repeated after 120 ms, three times the 40 ms slide, to catch a late
        // step that would move, hide or restyle the titled window.
        expectWindowMode(opening ? "after the opening's time" : "after the closing's time");
        EXPECT_EQ(activations, activationsBefore + 1) << "the stopped opening does not activate again";
        shade.setWindowMode(false);
        controller.reset();
    }
}

TEST_F(WindowMode, TheToggleAndCloseRequestsAndTheCloseButton)
{
    ShadeWindowController& shade = make();
    shade.setRememberedGeometry(100, 600, 300);
    post(Notifications::toggleWindowMode);
    expectWindowMode("toggled");
    post(Notifications::shadeWindowShouldToggle);
    expectWindowMode("a shade toggle is ignored");
    post(Notifications::toggleWindowMode);
    expectClosedShade(QRect(100, 25, 600, 0));

    post(Notifications::toggleWindowMode);
    // QWidget::close() returns false when the close event is refused. The request still has an
    // effect: it leaves window mode for the closed shade.
    EXPECT_FALSE(shade.window().close()) << "the window is never closed";
    expectClosedShade(QRect(100, 25, 600, 0));

    post(Notifications::toggleWindowMode);
    post(Notifications::shadeWindowShouldClose);
    expectClosedShade(QRect(100, 25, 600, 0));
    EXPECT_FALSE(shade.window().close());
    EXPECT_FALSE(shade.isOpen()) << "closing a closed shade does nothing";
}

TEST_F(WindowMode, ScreenChangesAreIgnoredAndTheMenuBarShowsOnlyThere)
{
    QMenu file(QStringLiteral("File"));
    file.addAction(QStringLiteral("New Note"));
    menus = {&file};
    ShadeWindowController& shade = make();
    ASSERT_NE(shade.window().menuBar(), nullptr);
    // Asked relative to the window, since the window has not been shown yet and isVisible() would
    // prove nothing.
    EXPECT_FALSE(shade.window().menuBar()->isVisibleTo(&shade.window()));
    shade.setWindowMode(true);
    EXPECT_TRUE(shade.window().menuBar()->isVisibleTo(&shade.window()));

    layout = {{ShadeFixtures::lowerScreen}, 0};
    shade.handleScreenParametersChanged();
    settle();
    EXPECT_EQ(shade.window().geometry(), titledFrame);
    // The stored values are all zero even after the titled window took its own frame and the
    // screens changed, so neither was saved as shade geometry.
    EXPECT_EQ(stored(), (ShadeGeometry::Stored{0, 0, 0}));

    shade.setWindowMode(false);
    EXPECT_FALSE(shade.window().menuBar()->isVisibleTo(&shade.window()));
}

} // namespace
