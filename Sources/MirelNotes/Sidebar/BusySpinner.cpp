/*
 * Advances an angle on a timer and repaints an arc there. The timer runs between the show and hide
 * events, so a hidden spinner causes no wake-ups and later resumes at its last angle.
 */
#include "BusySpinner.h"

#include "SidebarStyle.h"

#include <QPainter>

namespace {

constexpr int frameMs = 80;

} // namespace

BusySpinner::BusySpinner(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + stepDegrees) % 360;
        update();
    });
}

// Half the size of a regular spinner, centred in its frame.
void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Taking 3 px off each side of 14 leaves an arc 8 px across.
    paintArc(painter, QRectF(rect()).adjusted(3, 3, -3, -3), m_angle, SidebarStyle::secondary(palette()), 1.5);
}

void BusySpinner::paintArc(QPainter& painter, const QRectF& frame, int angle, const QColor& colour, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts sixteenths of a degree, counter-clockwise, so the minus sign makes a growing
    // angle turn clockwise.
    painter.drawArc(frame, -angle * 16, 270 * 16);
    painter.restore();
}

void BusySpinner::showEvent(QShowEvent* event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
