/*
 * Paints a cross whose strength follows the pointer: enter, leave and theme changes each store a
 * flag and ask for a repaint, and paintEvent() works out the colours from those two flags.
 */
#include "TabCloseButton.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

namespace {
constexpr double glyphSide = 8; // the 8-px bold cross
} // namespace

TabCloseButton::TabCloseButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setToolTip(QStringLiteral("Close Tab"));
    setAccessibleName(QStringLiteral("Close Tab"));
    // Clicking the cross must not take the keyboard focus from the widget in use.
    setFocusPolicy(Qt::NoFocus);
}

void TabCloseButton::setDark(bool dark)
{
    m_dark = dark;
    update();
}

void TabCloseButton::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
}

void TabCloseButton::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
}

void TabCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = ShadeStyle::primaryText(m_dark);
    if (m_hovering) {
        QColor circle = primary;
        circle.setAlphaF(0.15f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(circle);
        painter.drawEllipse(QRectF(rect()));
    }
    QColor ink = primary;
    if (!m_hovering)
        ink.setAlphaF(0.35f);
    // Centres the cross: (14 - 8) / 2 leaves 3 pixels on each side.
    const double inset = (side - glyphSide) / 2;
    SymbolIcons::paint(painter, QStringLiteral("xmark"), QRectF(inset, inset, glyphSide, glyphSide), ink);
}
