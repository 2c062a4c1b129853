#include "FindBarButton.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

FindBarButton::FindBarButton(const QString& icon, int size, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_size(size)
{
    setFixedSize(22, 22);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus); // the fields keep the keyboard
    setAccessibleName(icon);
}

void FindBarButton::setIcon(const QString& icon)
{
    m_icon = icon;
    setAccessibleName(icon);
    update();
}

void FindBarButton::setDark(bool dark)
{
    m_dark = dark;
    update();
}

void FindBarButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FindBarButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FindBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ShadeStyle::primaryText(m_dark);
    if (m_hovering) {
        QColor plate = primary;
        plate.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    const QColor tint = m_hovering ? primary : ShadeStyle::secondaryText(m_dark);
    const QRectF symbol(QPointF(0, 0), QSizeF(m_size, m_size));
    SymbolIcons::paint(painter, m_icon, symbol.translated(QRectF(rect()).center() - symbol.center()), tint);
}
