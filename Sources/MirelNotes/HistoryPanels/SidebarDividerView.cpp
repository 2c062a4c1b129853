/*
 * Turns mouse drags on the strip into width reports and a closing commit. A press freezes the
 * start width and pointer position, each move is measured against those two, and both a release
 * and a hide end the drag through endDrag().
 */
#include "MirelNotes/HistoryPanels/SidebarDividerView.h"

#include "MirelNotes/HistoryPanels/SidebarWidth.h"

#include <QMouseEvent>
#include <QPainter>

SidebarDividerView::SidebarDividerView(std::function<void(double)> onDrag, std::function<void()> onCommit,
                                       QWidget* parent)
    : QWidget(parent)
    , m_onDrag(std::move(onDrag))
    , m_onCommit(std::move(onCommit))
{
    setObjectName(QStringLiteral("sidebarDivider"));
    setFixedWidth(stripWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// cursor() can return a cursor inherited from the parent, so the attribute check makes sure that
// this widget set its own.
bool SidebarDividerView::showsResizeCursor() const
{
    return testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::SizeHorCursor;
}

void SidebarDividerView::paintEvent(QPaintEvent* event)
{
    QPainter(this).fillRect(event->rect(), QColor::fromRgbF(1, 1, 1, 0.12f));
}

void SidebarDividerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    // A copy is needed because the drag callback may call setCurrentWidth() during the drag;
    // measuring from that changing value would count the movement twice.
    m_panStartWidth = m_startWidth;
    m_panStartX = event->globalPosition().x();
}

void SidebarDividerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    // Global positions are used because the strip itself moves as the width changes, which would
    // shift local ones.
    const double width = SidebarWidth::dragged(m_panStartWidth, event->globalPosition().x() - m_panStartX);
    if (m_onDrag)
        m_onDrag(width);
}

void SidebarDividerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    endDrag();
}

void SidebarDividerView::hideEvent(QHideEvent* event)
{
    // A drag cut off by the sidebar going away still commits what it showed.
    if (m_dragging)
        endDrag();
    QWidget::hideEvent(event);
}

void SidebarDividerView::endDrag()
{
    // Cleared before the callback, so that a commit which hides the strip does not commit again
    // from hideEvent().
    m_dragging = false;
    if (m_onCommit)
        m_onCommit();
}

void SidebarDividerView::enterEvent(QEnterEvent* event)
{
    m_pointerInside = true;
    updateCursor();
    QWidget::enterEvent(event);
}

void SidebarDividerView::leaveEvent(QEvent* event)
{
    m_pointerInside = false;
    updateCursor();
    QWidget::leaveEvent(event);
}

void SidebarDividerView::changeEvent(QEvent* event)
{
    // The window can gain or lose activation while the pointer rests on the strip, with no enter
    // or leave event.
    if (event->type() == QEvent::ActivationChange)
        updateCursor();
    QWidget::changeEvent(event);
}

void SidebarDividerView::updateCursor()
{
    if (m_pointerInside && isActiveWindow())
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}
