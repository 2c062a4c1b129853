#include "BorderOverlay.h"

#include <QPainter>

BorderOverlay::BorderOverlay(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BorderOverlay::setStroke(std::optional<QPainterPath> path, double width, const QColor& color)
{
    m_path = std::move(path);
    m_width = width;
    m_color = color;
    setVisible(m_path.has_value());
    update();
}

void BorderOverlay::paintEvent(QPaintEvent*)
{
    if (!m_path)
        return;
    QPainter painter(this);
    QPen pen(m_color, m_width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(*m_path);
}
