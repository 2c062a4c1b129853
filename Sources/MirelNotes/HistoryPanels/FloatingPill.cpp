/*
 * Slides a pill button in from one edge of an area and back out, fading it along the way. placeIn
 * stores the area and positions the holder directly while nothing is animating; setPresent flips
 * m_present and starts one group that drives pos and opacity together. Both first call fitToPill,
 * because the resting and away positions depend on the holder's current size.
 */
#include "MirelNotes/HistoryPanels/FloatingPill.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

constexpr int pillEdgeInset = 6;

} // namespace

FloatingPill::FloatingPill(Edge edge, DiffNavPill::Look look, QWidget* parent)
    : QWidget(parent)
    , m_edge(edge)
    , m_pill(new DiffNavPill(look, edge == Edge::top, this))
    , m_fade(new QGraphicsOpacityEffect(this))
    , m_animation(new QParallelAnimationGroup(this))
    , m_move(new QPropertyAnimation(this, "pos", this))
    , m_opacity(new QPropertyAnimation(m_fade, "opacity", this))
{
    setObjectName(edge == Edge::top ? QStringLiteral("floatingPillTop") : QStringLiteral("floatingPillBottom"));
    m_fade->setOpacity(0);
    setGraphicsEffect(m_fade);
    for (QPropertyAnimation* animation : {m_move, m_opacity}) {
        animation->setDuration(animationMs);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        m_animation->addAnimation(animation);
    }
    // Both directions end here, so m_present decides: only a departure hides the holder.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        if (!m_present)
            hide();
    });
    hide();
}

void FloatingPill::fitToPill()
{
    const QSize size = m_pill->sizeHint();
    m_pill->setGeometry(0, 0, size.width(), size.height());
    resize(size);
}

void FloatingPill::placeIn(const QRect& area)
{
    m_area = area;
    fitToPill();
    // A running move sets pos itself and would overwrite a direct move at its next step.
    if (m_animation->state() != QAbstractAnimation::Running)
        move(m_present ? restingPos() : awayPos());
}

QPoint FloatingPill::restingPos() const
{
    const int x = m_area.left() + (m_area.width() - width()) / 2;
    if (m_edge == Edge::top)
        return QPoint(x, m_area.top() + pillEdgeInset);
    // QRect::bottom() is the last row inside, hence the + 1: an area 400 tall from 0 and a pill 24
    // tall give 399 + 1 - 6 - 24 = 370.
    return QPoint(x, m_area.bottom() + 1 - pillEdgeInset - height());
}

// Just beyond the edge it comes from.
QPoint FloatingPill::awayPos() const
{
    const QPoint rest = restingPos();
    return m_edge == Edge::top ? QPoint(rest.x(), m_area.top() - height()) : QPoint(rest.x(), m_area.bottom() + 1);
}

void FloatingPill::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    fitToPill();
    m_animation->stop();
    // Starting from the present position and opacity lets a reversal halfway through carry on
    // without a jump.
    m_move->setStartValue(pos());
    m_move->setEndValue(present ? restingPos() : awayPos());
    m_opacity->setStartValue(m_fade->opacity());
    m_opacity->setEndValue(present ? 1.0 : 0.0);
    if (present) {
        show();
        raise();
    }
    m_animation->start();
}
