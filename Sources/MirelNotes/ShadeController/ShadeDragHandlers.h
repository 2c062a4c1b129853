#pragma once

#include <QVariantMap>

#include <optional>

class ShadeWindowController;

// The shade's answers to the drags and key steps that size and move it: the
// pull tab pulled down or sideways, the toolbar, the edge overlay, the sidebar
// divider and the editor's resize keys. Each drag's anchor is set by its
// gesture's first step and cleared by its end, so every step applies its
// travel to the value at the start of the gesture. A delta that is missing,
// of another type or not finite leaves everything as it was.
class ShadeDragHandlers {
public:
    explicit ShadeDragHandlers(ShadeWindowController& controller);

    void handleResizeDragging(const QVariantMap& userInfo);
    void handleResizeEnded();
    void handleEdgeResizeEnded();
    void handleSidebarResizeDragging(const QVariantMap& userInfo);
    void handleSidebarResizeEnded();
    void handleToolbarDragging(const QVariantMap& userInfo);
    void handleToolbarDragEnded();
    void handlePullTabHorizDragging(const QVariantMap& userInfo);
    void handlePullTabHorizDragEnded();
    void handleResizeShade(const QVariantMap& userInfo);

    // The anchors of the running gestures, none between them.
    std::optional<double> dragStartHeight() const { return m_dragStartHeight; }
    std::optional<double> sidebarDragStartWidth() const { return m_sidebarDragStartWidth; }
    std::optional<double> toolbarDragStartX() const { return m_toolbarDragStartX; }
    std::optional<double> pullTabDragStartShadeX() const { return m_pullTabDragStartShadeX; }

private:
    // Opens a closed (or closing) shade for a pull: the tab goes, the window stays put until framed.
    void openForPull();
    void resizeTitledWindow(double deltaW, double deltaH);

    ShadeWindowController& m_controller;
    std::optional<double> m_dragStartHeight;
    std::optional<double> m_sidebarDragStartWidth;
    std::optional<double> m_toolbarDragStartX;
    std::optional<double> m_pullTabDragStartShadeX;
};
