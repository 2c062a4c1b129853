#pragma once

#include "EdgeGripPainter.h"
#include "ShadeGeometry.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

// What an edge drag moves: the shade's logical frame (never a hidden window's
// geometry), the top line the frame hangs from, and how a new frame is applied.
struct EdgeDragTarget {
    std::function<QRectF()> frame;
    std::function<double()> topLine;
    std::function<void(const QRectF&)> setFrame;
};

// Lets the user resize the open shade by dragging its left, right or bottom
// edge or a bottom corner. Qt has no hit test that answers "no widget": a child
// takes every press inside its rectangle or mask, so this widget is masked to
// the hit zones and every other press reaches the content beneath. The grips
// are drawn by a separate painter above it, since a mask also clips painting.
//
// A drag uses the implicit mouse grab and global positions (the window moves
// under the pointer), reads Shift from each event, and posts
// `shadeEdgeResizeEnded` exactly once when it ends: on release (wherever the
// pointer is), at a move without the button (a release that went elsewhere),
// or when the overlay is hidden mid-drag.
class EdgeResizeOverlay : public QWidget {
    Q_OBJECT

public:
    // Fills `host` and stays above its other children.
    EdgeResizeOverlay(QWidget& host, EdgeDragTarget target, bool developerHighlight);
    ~EdgeResizeOverlay() override;

    EdgeGripPainter& painter() const { return *m_painter; }
    bool isDragging() const { return m_edge.has_value(); }
    // Shows or hides the overlay and its painter together.
    void setActive(bool active);
    // Puts both above the host's other children again (after new content).
    void raiseAboveContent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fitHost();
    void hover(std::optional<ShadeGeometry::Edge> edge);
    void endDrag();

    QWidget& m_host;
    EdgeDragTarget m_target;
    QPointer<EdgeGripPainter> m_painter;
    std::optional<ShadeGeometry::Edge> m_edge;
    QRectF m_startFrame;
    QPointF m_startPointer;
    double m_topLine = 0;
};
