/*
 * Draws a fixed-size symbol button whose look depends on a hover flag. The enter and leave events
 * flip the flag and ask for a repaint, and paintEvent passes it to the static paintLook, which
 * needs no button instance and so can serve another control.
 */
#include "SidebarBarButton.h"

#include "SidebarStyle.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

namespace {

constexpr double symbolSize = 12;

} // namespace

SidebarBarButton::SidebarBarButton(QString symbol, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
{
    setFixedSize(side, side);
}

void SidebarBarButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

void SidebarBarButton::paintLook(QPainter& painter, const QString& symbol, bool hovering, const QPalette& palette)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The background goes first, so that the glyph lies on top of it.
    if (hovering) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SidebarStyle::primary(palette, 0.1));
        painter.drawRoundedRect(QRectF(0, 0, side, side), 5, 5);
    }
    // The offset is (28 - 12) / 2 = 8, which leaves an equal margin of 8 on each side of the
    // glyph.
    const QRectF glyph((side - symbolSize) / 2, (side - symbolSize) / 2, symbolSize, symbolSize);
    SymbolIcons::paint(painter, symbol, glyph, hovering ? SidebarStyle::primary(palette) : SidebarStyle::secondary(palette));
}

void SidebarBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLook(painter, m_symbol, m_hovering, palette());
}

void SidebarBarButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarBarButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
