/*
 * Holds a toolbar and lets the user drag it by a strip at its left edge. The strip turns its mouse
 * events into beginDrag(), dragTo() and endDrag() calls with global points, and the container
 * moves itself within its parent. The drag state exists only between press and release.
 */
#include "ToolbarContainerView.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

namespace {

// The strip lies over the toolbar's dot handle (which lets the mouse
// through), so presses there move the container instead of reaching the
// toolbar.
class DragStrip : public QWidget {
public:
    DragStrip(ToolbarContainerView& container)
        : QWidget(&container)
        , m_container(container)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setToolTip(QStringLiteral("Drag to reposition"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Other buttons start no drag, and dragTo() then ignores the moves that follow.
        if (event->button() == Qt::LeftButton)
            m_container.beginDrag(event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override { m_container.dragTo(event->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent*) override { m_container.endDrag(); }

private:
    ToolbarContainerView& m_container;
};

} // namespace

ToolbarContainerView::ToolbarContainerView(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_strip(new DragStrip(*this))
{
    content->setParent(this);
    setCursor(Qt::ArrowCursor);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.35f));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
    // The content was parented after the strip was made and so lies above it; without this the
    // strip would get no presses.
    m_strip->raise();
    hide();
}

void ToolbarContainerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
    m_strip->setGeometry(0, 0, handleWidth, height());
}

void ToolbarContainerView::beginDrag(const QPoint& globalPoint)
{
    m_dragState = DragState{pos(), mapFromGlobal(globalPoint)};
}

void ToolbarContainerView::dragTo(const QPoint& globalPoint)
{
    if (!m_dragState || !parentWidget())
        return;
    // Subtracting the grabbed point keeps it under the pointer: a pointer at 200, 100 in the
    // parent with a grab at 10, 12 puts the container at 190, 88.
    move(parentWidget()->mapFromGlobal(globalPoint) - m_dragState->grab);
}

void ToolbarContainerView::endDrag()
{
    m_dragState.reset();
}
