/*
 * Puts the shade into its minimised state and checks that both restore buttons end it and bring
 * the sidebar back as it was. The fixture sets the app state by hand, sends enter and leave events
 * to the work area to fade the overlay button in and out, and clicks through the window so that
 * position decides who gets the click. The editor pane's press count shows which clicks went past
 * the button.
 */
#include "ShadeViewFixture.h"

#include "MirelNotes/Shade/MinimizeRestoreOverlay.h"
#include "MirelNotes/Shade/RestoreFromMinimizeButton.h"

#include <QEnterEvent>
#include <QTest>

namespace {

class MinimizeRestoreTest : public ShadeViewFixture {
protected:
    // Minimised the way the toolbar does it, with one tab open.
    void minimise(bool sidebarBefore)
    {
        store->tabs().openTab(note("a"));
        appState.setSidebarVisible(sidebarBefore);
        // Has to be remembered separately: the next line hides the sidebar in either case, after
        // which its visibility no longer tells what it was.
        appState.sidebarVisibleBeforeMinimize = sidebarBefore;
        appState.setSidebarVisible(false);
        appState.setIsMinimized(true);
        settle();
    }

    void enterWorkArea()
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&view->workArea(), &enter);
        // Waits for the fade to finish, so that the clicks that follow meet a fully shown button.
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->restoreOverlay().opacity() == 1; }));
    }

    void leaveWorkArea()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&view->workArea(), &leave);
        // The fade-out ends with the overlay hidden, not merely transparent.
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->restoreOverlay().isHidden(); }));
    }

    // A click the way the window system delivers it: to whatever lies under the point.
    void clickInWindow(QPoint inView)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, view->mapTo(window.get(), inView));
        settle();
    }

    QPoint overlayCentre() const
    {
        const MinimizeRestoreOverlay& overlay = view->restoreOverlay();
        return overlay.mapTo(view, overlay.rect().center());
    }
};

TEST_F(MinimizeRestoreTest, TheOverlayRestoresTheSidebarAsItWas)
{
    for (bool sidebarBefore : {true, false}) {
        SCOPED_TRACE(sidebarBefore);
        // Builds the view anew for each pass, so the second one does not start from what the first
        // restored.
        make();
        minimise(sidebarBefore);
        enterWorkArea();
        const QRect overlay = view->restoreOverlay().geometry();
        // A 28 px square, 10 px from the right side of the work area and 6 px from its top.
        EXPECT_EQ(overlay, QRect(view->workArea().width() - 28 - 10, 6, 28, 28));
        clickInWindow(overlayCentre());
        EXPECT_FALSE(appState.isMinimized());
        EXPECT_EQ(appState.sidebarVisible(), sidebarBefore);
        EXPECT_EQ(view->sidebar().isVisibleTo(view), sidebarBefore);
        EXPECT_FALSE(view->restoreOverlay().isPresent());
    }
}

TEST_F(MinimizeRestoreTest, TheTabBarButtonRestoresTheSidebarAsItWas)
{
    make();
    for (bool sidebarBefore : {true, false}) {
        SCOPED_TRACE(sidebarBefore);
        minimise(sidebarBefore);
        // Stands alone, without the view as parent, so the app state is all it is given to restore
        // from.
        RestoreFromMinimizeButton button(appState);
        EXPECT_EQ(button.size(), QSize(24, 24));
        EXPECT_EQ(button.toolTip(), QStringLiteral("Restore toolbar & sidebar"));
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_FALSE(appState.isMinimized());
        EXPECT_EQ(appState.sidebarVisible(), sidebarBefore);
    }
}

TEST_F(MinimizeRestoreTest, AClickBesideTheButtonReachesThePane)
{
    make();
    minimise(true);
    const QPoint inPane = view->workArea().mapTo(view, QPoint(40, 120));
    clickInWindow(inPane); // button faded out
    EXPECT_EQ(log.editorPane->presses, 1);
    enterWorkArea();
    clickInWindow(inPane); // button showing
    EXPECT_EQ(log.editorPane->presses, 2);
    // Just left of the button, inside its row.
    clickInWindow(overlayCentre() - QPoint(20, 0));
    EXPECT_EQ(log.editorPane->presses, 3);
    EXPECT_TRUE(appState.isMinimized());
}

TEST_F(MinimizeRestoreTest, AFadedOutButtonTakesNoClickAndKeepsItsDarkBackground)
{
    make();
    minimise(true);
    EXPECT_FALSE(view->restoreOverlay().hasDarkBackground());
    // The centre of the button: 10 + 14 = 24 px from the right and 6 + 14 = 20 px from the top.
    // The click would restore the shade if the button were showing.
    const QPoint where = QPoint(view->workArea().width() - 24, 20);
    clickInWindow(view->workArea().mapTo(view, where));
    EXPECT_TRUE(appState.isMinimized());
    EXPECT_EQ(log.editorPane->presses, 1);

    enterWorkArea();
    EXPECT_TRUE(view->restoreOverlay().hasDarkBackground());
    leaveWorkArea();
    EXPECT_EQ(view->restoreOverlay().opacity(), 0);
    // The background is missing until the first hover and then stays on through the fade-out, so
    // hiding the button does not set it back.
    EXPECT_TRUE(view->restoreOverlay().hasDarkBackground());
    clickInWindow(view->workArea().mapTo(view, where));
    EXPECT_TRUE(appState.isMinimized());
}

} // namespace
