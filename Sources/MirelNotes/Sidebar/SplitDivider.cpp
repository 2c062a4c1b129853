/*
 * Draws the divider and turns a left-button press, its moves and its release into one start
 * signal, a run of travel values and one end signal. The press height is held only while the
 * button is down, and its presence is what makes moves count.
 */
#include "SplitDivider.h"

#include "SidebarStyle.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

SplitDivider::SplitDivider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(grabHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SplitDivider::sizeHint() const
{
    return QSize(100, grabHeight);
}

QRect SplitDivider::lineRect() const
{
    const int thickness = m_hovering ? 3 : 1;
    // With a height of 9, the 1-pixel line starts at y = 4 and the 3-pixel one at y = 3, so both
    // share the middle row.
    return QRect(0, (grabHeight - thickness) / 2, width(), thickness);
}

void SplitDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(lineRect(), SidebarStyle::primary(palette(), m_hovering ? 0.15 : 0.06));
}

void SplitDivider::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    // Qt keeps one cursor per widget, shown while the pointer is over it.
    setCursor(Qt::SizeVerCursor);
    update();
    QWidget::enterEvent(event);
}

void SplitDivider::leaveEvent(QEvent* event)
{
    m_hovering = false;
    unsetCursor();
    update();
    QWidget::leaveEvent(event);
}

void SplitDivider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Global, because the divider may itself move during the drag, which would shift local
    // coordinates.
    m_pressY = event->globalPosition().y();
    m_dragging = false;
}

void SplitDivider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressY)
        return;
    const double travel = event->globalPosition().y() - *m_pressY;
    if (!m_dragging) {
        // A click that moves less than a pixel emits nothing. Once the drag has started, smaller
        // travel is reported too, so the pointer can go back to 0.
        if (std::abs(travel) < 1)
            return;
        m_dragging = true;
        emit dragStarted();
    }
    emit dragMoved(travel);
}

void SplitDivider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressY)
        return;
    m_pressY.reset();
    if (m_dragging) {
        m_dragging = false;
        emit dragEnded();
    }
}
