/*
 * Moves one window between its shade and titled roles through the controller's parts. Each
 * direction changes the window's role first, then stores a logical frame and places the window
 * from it in pixels. Slide state and the open flag are set directly, without an animation.
 */
#include "WindowModeSwitcher.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "ShadeWindowController.h"

WindowModeSwitcher::WindowModeSwitcher(ShadeWindowController& controller)
    : m_controller(controller)
{
}

void WindowModeSwitcher::setWindowMode(bool on)
{
    // The mode first: a slide stopped now completes into a mode that ignores it.
    m_controller.appState().setIsWindowMode(on);
    m_controller.slide().stop();
    on ? enter() : leave();
}

void WindowModeSwitcher::enter()
{
    ShadeWindow& window = m_controller.window();
    m_controller.pullTab().hide();
    m_controller.windowSystem().release(window, Qt::Window);
    window.setTitled(true);
    // With no frame from the geometry, the current logical frame stays and is applied below all
    // the same.
    if (const std::optional<QRectF> frame = m_controller.geometry().windowModeFrame())
        m_controller.setLogicalFrame(*frame);
    window.setGeometry(ShadeGeometry::toPixels(m_controller.logicalFrame()));
    m_controller.slide().markOpen();
    window.show();
    m_controller.bringWindowForward();
    m_controller.appState().setIsShadeOpen(true);
}

void WindowModeSwitcher::leave()
{
    ShadeWindow& window = m_controller.window();
    m_controller.windowSystem().manage(window, WindowSystem::Role::shade);
    window.setTitled(false);
    m_controller.appState().setIsShadeOpen(false);
    if (const std::optional<QRectF> frame = m_controller.geometry().windowModeExitFrame())
        m_controller.setLogicalFrame(*frame);
    // Must follow the frame update above, since the closed position is derived from the logical
    // frame read here.
    m_controller.slide().jumpClosed(ShadeGeometry::toPixels(m_controller.logicalFrame()));
    m_controller.showPullTab();
}
