/*
 * Places a frameless pop-up under its anchor and reports its closing. Content must be set before
 * popUp(), which sizes the panel first because the centring uses its width; hiding it emits
 * dismissed().
 */
#include "PopoverPanel.h"

#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

PopoverPanel::PopoverPanel(QWidget& anchor)
    : QFrame(&anchor, Qt::Popup)
    , m_anchor(&anchor)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Takes the window's palette and font, as a child would: a window does not by default.
    setAttribute(Qt::WA_WindowPropagation);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PopoverPanel::setContent(QWidget* content)
{
    m_content = content;
    layout()->addWidget(content);
}

void PopoverPanel::popUp()
{
    adjustSize();
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    QPoint origin(anchor.center().x() - width() / 2, anchor.bottom() + 1);
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // With an area from 0 to 1919 and a width of 200, an origin of 1800 becomes 1720. The
        // inner max keeps the bounds ordered when the panel is wider than the area.
        origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    }
    move(origin);
    show();
}

void PopoverPanel::mousePressEvent(QMouseEvent* event)
{
    if (m_anchor && !rect().contains(event->position().toPoint())) {
        const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
        // Set afresh at each outside press, so presses elsewhere are still replayed.
        setAttribute(Qt::WA_NoMouseReplay, anchor.contains(event->globalPosition().toPoint()));
    }
    QFrame::mousePressEvent(event);
}

void PopoverPanel::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit dismissed();
}
