#include "EdgeGripPainter.h"

#include <QPainter>

EdgeGripPainter::EdgeGripPainter(bool developerHighlight, QWidget* parent)
    : QWidget(parent)
    , m_developerHighlight(developerHighlight)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void EdgeGripPainter::setHovered(std::optional<ShadeGeometry::Edge> edge)
{
    if (edge == m_hovered)
        return;
    m_hovered = edge;
    update();
}

void EdgeGripPainter::setActive(std::optional<ShadeGeometry::Edge> edge)
{
    if (edge == m_active)
        return;
    m_active = edge;
    update();
}

void EdgeGripPainter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_developerHighlight && m_hovered && !m_active) {
        QColor cyan(Qt::cyan);
        cyan.setAlphaF(highlightOpacity);
        painter.fillRect(ShadeGeometry::zone(*m_hovered, size()), cyan);
    }
    const std::optional<ShadeGeometry::Edge> shown = m_active ? m_active : m_hovered;
    if (!shown)
        return;
    const QPolygonF grip = ShadeGeometry::gripTriangle(*shown, size());
    if (grip.isEmpty())
        return;
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(m_active ? dragOpacity : hoverOpacity)));
    painter.drawPolygon(grip);
}
