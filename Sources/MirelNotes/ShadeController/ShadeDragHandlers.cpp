#include "ShadeDragHandlers.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "ShadeWindowController.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<double> finiteDelta(const QVariantMap& userInfo, const QString& key)
{
    const std::optional<double> value = NotificationUserInfo::doubleValue(userInfo, key);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

} // namespace

ShadeDragHandlers::ShadeDragHandlers(ShadeWindowController& controller)
    : m_controller(controller)
{
}

void ShadeDragHandlers::handleResizeDragging(const QVariantMap& userInfo)
{
    const std::optional<double> deltaY = finiteDelta(userInfo, NotificationUserInfo::deltaY);
    if (m_controller.appState().isWindowMode() || !deltaY || !m_controller.geometry().screenForShade())
        return;
    if (!m_controller.isOpen())
        openForPull();
    if (!m_dragStartHeight)
        m_dragStartHeight = std::max(m_controller.logicalFrame().height() - ShadeGeometry::bottomStrip, 0.0);
    const ShadeGeometry::Stored stored = m_controller.geometry().stored();
    const double reveal = *m_controller.geometry().pulledRevealHeight(*m_dragStartHeight, *deltaY);
    m_controller.setRememberedGeometry(stored.x, stored.width, reveal);
    // Pulled open, not activated: the pointer is still on the tab.
    m_controller.frameOpenShade(*m_controller.geometry().pulledFrame(reveal));
}

void ShadeDragHandlers::openForPull()
{
    // A closing slide ends here, so its completion cannot close the pulled shade.
    m_controller.slide().stop();
    m_controller.pullTab().hide();
    m_controller.appState().setIsShadeOpen(true);
}

void ShadeDragHandlers::handleResizeEnded()
{
    // The pulled shade is already open at its height (the frame made it so).
    m_dragStartHeight.reset();
}

void ShadeDragHandlers::handleEdgeResizeEnded()
{
    // A titled window is sized by the window manager: it is no shade geometry.
    if (m_controller.appState().isWindowMode())
        return;
    const QRectF frame = m_controller.logicalFrame();
    m_controller.setRememberedGeometry(frame.x(), frame.width(),
                                       std::max(frame.height() - ShadeGeometry::bottomStrip, 0.0));
    m_controller.repositionPullTab();
}

void ShadeDragHandlers::handleSidebarResizeDragging(const QVariantMap& userInfo)
{
    const std::optional<double> deltaX = finiteDelta(userInfo, NotificationUserInfo::deltaX);
    if (!deltaX)
        return;
    AppState& state = m_controller.appState();
    if (!m_sidebarDragStartWidth)
        m_sidebarDragStartWidth = state.sidebarWidth();
    state.setSidebarWidth(ShadeGeometry::sidebarDragWidth(*m_sidebarDragStartWidth, *deltaX));
}

void ShadeDragHandlers::handleSidebarResizeEnded()
{
    m_sidebarDragStartWidth.reset();
}

void ShadeDragHandlers::handleToolbarDragging(const QVariantMap& userInfo)
{
    const std::optional<double> deltaX = finiteDelta(userInfo, NotificationUserInfo::deltaX);
    if (m_controller.appState().isWindowMode() || !deltaX)
        return;
    QRectF frame = m_controller.logicalFrame();
    if (!m_toolbarDragStartX)
        m_toolbarDragStartX = frame.x();
    frame.moveLeft(ShadeGeometry::toolbarDragX(*m_toolbarDragStartX, *deltaX));
    m_controller.moveShade(frame);
}

void ShadeDragHandlers::handleToolbarDragEnded()
{
    m_toolbarDragStartX.reset();
    if (m_controller.appState().isWindowMode())
        return;
    const QRectF frame = m_controller.logicalFrame();
    m_controller.setRememberedGeometry(frame.x(), frame.width(), m_controller.geometry().stored().revealHeight);
    m_controller.repositionPullTab();
}

void ShadeDragHandlers::handlePullTabHorizDragging(const QVariantMap& userInfo)
{
    const std::optional<double> deltaX = finiteDelta(userInfo, NotificationUserInfo::deltaX);
    const std::optional<QRect> tab = m_controller.pullTab().frame();
    if (!deltaX || !tab)
        return;
    if (!m_pullTabDragStartShadeX)
        m_pullTabDragStartShadeX = tab->x();
    const std::optional<double> x = m_controller.geometry().pullTabDragX(*m_pullTabDragStartShadeX, *deltaX, tab->width());
    if (x)
        m_controller.pullTab().place(QRect(int(std::lround(*x)), tab->y(), tab->width(), tab->height()));
}

void ShadeDragHandlers::handlePullTabHorizDragEnded()
{
    const std::optional<QRect> tab = m_controller.pullTab().frame();
    if (!tab)
        return;
    m_pullTabDragStartShadeX.reset();
    if (const auto stored = m_controller.geometry().centredOnPullTab(tab->x(), tab->width()))
        m_controller.setRememberedGeometry(stored->x, stored->width, stored->revealHeight);
}

void ShadeDragHandlers::handleResizeShade(const QVariantMap& userInfo)
{
    const std::optional<double> deltaW = finiteDelta(userInfo, NotificationUserInfo::deltaW);
    const std::optional<double> deltaH = finiteDelta(userInfo, NotificationUserInfo::deltaH);
    if (!deltaW || !deltaH || !m_controller.geometry().screenForShade())
        return;
    if (m_controller.appState().isWindowMode()) {
        resizeTitledWindow(*deltaW, *deltaH);
        return;
    }
    if (!m_controller.isOpen())
        return;
    const ShadeGeometry::Stored stored = *m_controller.geometry().resizedBy(*deltaW, *deltaH);
    m_controller.setRememberedGeometry(stored.x, stored.width, stored.revealHeight);
    m_controller.frameOpenShade(*m_controller.geometry().openFrame(stored.revealHeight));
}

void ShadeDragHandlers::resizeTitledWindow(double deltaW, double deltaH)
{
    // The window manager's frame is taken as it is; the top edge stays.
    QWidget& window = m_controller.window();
    const QRectF frame = ShadeGeometry::windowResizedBy(QRectF(window.geometry()), deltaW, deltaH);
    window.setGeometry(ShadeGeometry::toPixels(frame));
}
