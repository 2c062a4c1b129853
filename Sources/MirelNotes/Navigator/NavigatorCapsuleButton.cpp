#include "NavigatorCapsuleButton.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include <cmath>

NavigatorCapsuleButton::NavigatorCapsuleButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void NavigatorCapsuleButton::setLook(Look look)
{
    m_look = std::move(look);
    setText(m_look.text);
    updateGeometry();
    update();
}

QSize NavigatorCapsuleButton::sizeHint() const
{
    const QFontMetricsF metrics(m_look.font);
    double width = 2.0 * m_look.horizontalPadding;
    const double textWidth = m_look.text.isEmpty() ? 0 : metrics.horizontalAdvance(m_look.text);
    width += textWidth;
    if (!m_look.symbol.isEmpty())
        width += m_look.symbolSide + (textWidth > 0 ? m_look.spacing : 0);
    const double height = std::max(metrics.height(), m_look.symbolSide) + 2.0 * m_look.verticalPadding;
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void NavigatorCapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    if (m_look.fill.alpha() > 0) {
        QPainterPath capsule;
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        painter.fillPath(capsule, m_look.fill);
    }
    double x = m_look.horizontalPadding;
    if (!m_look.symbol.isEmpty()) {
        const QRectF box(x, (area.height() - m_look.symbolSide) / 2, m_look.symbolSide, m_look.symbolSide);
        SymbolIcons::paint(painter, m_look.symbol, box, m_look.symbolColor);
        x += m_look.symbolSide + m_look.spacing;
    }
    if (!m_look.text.isEmpty()) {
        painter.setFont(m_look.font);
        painter.setPen(m_look.textColor);
        painter.drawText(QRectF(x, 0, area.width() - x, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_look.text);
    }
}

void NavigatorCapsuleButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_clickModifiers = event->modifiers();
    QAbstractButton::mouseReleaseEvent(event);
}
