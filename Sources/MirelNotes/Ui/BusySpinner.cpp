#include "BusySpinner.h"

#include <QPainter>

namespace {

constexpr int frameMs = 80;
// The arc is the text colour at half strength, as secondary text reads.
constexpr float arcStrength = 0.5f;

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
    QColor arc = palette().color(QPalette::Text);
    arc.setAlphaF(arc.alphaF() * arcStrength);
    paintArc(painter, QRectF(rect()).adjusted(3, 3, -3, -3), m_angle, arc, 1.5);
}

void BusySpinner::paintArc(QPainter& painter, const QRectF& frame, int angle, const QColor& colour, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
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
