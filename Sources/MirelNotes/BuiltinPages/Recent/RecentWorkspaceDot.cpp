/*
 * Paints a workspace's dot and blends it from one look to the next. m_opacity and m_ring hold the
 * look a fade starts from, the two flags hold where it heads, and each tick of the animation
 * repaints the mix.
 */
#include "RecentWorkspaceDot.h"

#include <QPainter>

RecentWorkspaceDot::RecentWorkspaceDot(int group, const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_group(group)
    , m_color(color)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    m_fade.setDuration(120);
    m_fade.setEasingCurve(QEasingCurve::InOutQuad);
    // One animated value from the old look (0) to the new (1).
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void RecentWorkspaceDot::setState(bool chosen, bool dimmed)
{
    if (chosen == m_chosen && dimmed == m_dimmed)
        return;
    // A fade cut short goes on from the look on screen. This must precede the new flags, as
    // targetOpacity still has to give the old goal: halfway from 1.0 to 0.25, m_opacity becomes
    // 0.625.
    const qreal progress = m_fade.state() == QAbstractAnimation::Running ? m_fade.currentValue().toReal() : 1.0;
    m_opacity += (targetOpacity() - m_opacity) * progress;
    m_ring += ((m_chosen ? 1.0 : 0.0) - m_ring) * progress;
    m_chosen = chosen;
    m_dimmed = dimmed;
    m_fade.stop();
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.start();
}

void RecentWorkspaceDot::paintEvent(QPaintEvent*)
{
    const qreal progress = m_fade.state() == QAbstractAnimation::Running ? m_fade.currentValue().toReal() : 1.0;
    const qreal opacity = m_opacity + (targetOpacity() - m_opacity) * progress;
    const qreal ring = m_ring + ((m_chosen ? 1.0 : 0.0) - m_ring) * progress;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    QColor fill = m_color;
    fill.setAlphaF(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, 7, 7);
    if (ring > 0) {
        QColor line = palette().color(QPalette::Text);
        line.setAlphaF(0.5 * ring);
        painter.setPen(QPen(line, 1.5));
        painter.setBrush(Qt::NoBrush);
        // With the 1.5 wide pen the ring spans radii 6.5 to 8, overlapping the fill and just
        // reaching the widget's edge.
        painter.drawEllipse(centre, 7.25, 7.25);
    }
}
