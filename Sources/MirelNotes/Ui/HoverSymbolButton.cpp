#include "HoverSymbolButton.h"

#include "SymbolIcons.h"

#include <QPainter>

HoverSymbolButton::HoverSymbolButton(const QString& symbol, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_look(look)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void HoverSymbolButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void HoverSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovering && m_look.plateAlpha > 0) {
        QColor plate = tint(true);
        plate.setAlphaF(float(m_look.plateAlpha));
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(rect()), m_look.plateRadius, m_look.plateRadius);
    }
    QRectF square(0, 0, m_look.symbolSide, m_look.symbolSide);
    square.moveCenter(QRectF(rect()).center());
    SymbolIcons::paint(painter, m_symbol, square, tint(m_hovering));
}

void HoverSymbolButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HoverSymbolButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
