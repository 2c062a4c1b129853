/*
 * Draws the tab and reports its outline from one path, so the painted form and the region given to
 * setOutline stay alike. Each resize hands over a new region; a left-button release inside the
 * widget runs onTap.
 */
#include "PlainPullTab.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double cornerRadius = 6;

} // namespace

PlainPullTab::PlainPullTab(const PullTabArguments& arguments, QWidget* parent)
    : QWidget(parent)
    , m_arguments(arguments)
{
    setCursor(Qt::PointingHandCursor);
}

QPainterPath PlainPullTab::shape() const
{
    // Square at the top edge of the screen, rounded at the bottom.
    const QRectF area(rect());
    QPainterPath path;
    // Starting 6 px above the widget puts the upper rounded corners between y -6 and 0, where the
    // intersection with the widget's area cuts them off.
    path.addRoundedRect(area.adjusted(0, -cornerRadius, 0, 0), cornerRadius, cornerRadius);
    QPainterPath visible;
    visible.addRect(area);
    return path.intersected(visible);
}

QRegion PlainPullTab::outline() const
{
    return QRegion(shape().toFillPolygon().toPolygon());
}

void PlainPullTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape(), m_arguments.accent);
}

void PlainPullTab::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_arguments.onTap)
        m_arguments.onTap();
}

void PlainPullTab::resizeEvent(QResizeEvent*)
{
    if (m_arguments.setOutline)
        m_arguments.setOutline(outline());
}
