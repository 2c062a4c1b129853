/*
 * Draws a tool button through the look shared with the bar's buttons, with a hover flag that the
 * enter and leave handlers set and the paint handler reads.
 */
#include "SidebarSortMenuLabel.h"

#include "SidebarBarButton.h"

#include <QPainter>

SidebarSortMenuLabel::SidebarSortMenuLabel(QMenu* menu, QWidget* parent)
    : QToolButton(parent)
{
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
    setFixedSize(SidebarBarButton::side, SidebarBarButton::side);
}

// QToolButton's own painting is not called, so the style adds no frame or arrow.
void SidebarSortMenuLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SidebarBarButton::paintLook(painter, QString::fromLatin1(symbol), m_hovering, palette());
}

void SidebarSortMenuLabel::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QToolButton::enterEvent(event);
}

void SidebarSortMenuLabel::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QToolButton::leaveEvent(event);
}
