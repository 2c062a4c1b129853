#include "GroupDot.h"

#include "MirelNotes/Ui/ShadeAnimation.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int hoverMs = 150;

double mix(double from, double to, double amount)
{
    return from + (to - from) * amount;
}

} // namespace

GroupDot::GroupDot(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAcceptDrops(true);
    for (QVariantAnimation* animation : {&m_activeMix, &m_hoverMix}) {
        animation->setDuration(hoverMs);
        animation->setEasingCurve(ShadeAnimation::easeInOut());
    }
    connect(&m_activeMix, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_activeAmount = value.toDouble();
        update();
    });
    connect(&m_hoverMix, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverAmount = value.toDouble();
        update();
    });
}

void GroupDot::setGroup(qint64 index, qint64 colorIndex, const QString& name, bool active, bool dragged)
{
    m_index = index;
    m_colorIndex = colorIndex;
    m_dragged = dragged;
    setToolTip(name);
    if (!m_styled)
        m_activeAmount = active ? 1 : 0;
    else if (active != m_active)
        animate(m_activeMix, m_activeAmount, active);
    m_styled = true;
    m_active = active;
    update();
}

void GroupDot::animate(QVariantAnimation& animation, double from, bool on)
{
    animation.stop();
    animation.setStartValue(from);
    animation.setEndValue(on ? 1.0 : 0.0);
    animation.start();
}

double GroupDot::diameter() const
{
    // Hovering grows an inactive dot only.
    const double hover = m_hoverAmount * (1 - m_activeAmount);
    return mix(8, 12, m_activeAmount) * mix(1, 1.2, hover);
}

double GroupDot::opacity() const
{
    const double resting = mix(0.35, 0.7, m_hoverAmount);
    return mix(resting, 1, m_activeAmount) * (m_dragged ? 0.5 : 1);
}

QColor GroupDot::color() const
{
    return ShadeStyle::groupColor(int(std::clamp<qint64>(m_colorIndex, 0, 19)), m_hovering && !m_active);
}

void GroupDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    const double radius = diameter() / 2;
    painter.drawEllipse(QRectF(rect()).center(), radius, radius);
}

void GroupDot::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    animate(m_hoverMix, m_hoverAmount, true);
    QWidget::enterEvent(event);
}

void GroupDot::leaveEvent(QEvent* event)
{
    m_hovering = false;
    animate(m_hoverMix, m_hoverAmount, false);
    QWidget::leaveEvent(event);
}

void GroupDot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position().toPoint();
    event->accept();
}

void GroupDot::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt || (event->position().toPoint() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressAt.reset();
    emit dragStarted(m_index);
}

void GroupDot::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressAt && rect().contains(event->position().toPoint());
    m_pressAt.reset();
    if (click)
        emit clicked(m_index);
}
