/*
 * Draws the shared ellipsis symbol upright by turning the painter, and leaves clicks to
 * QAbstractButton, whose signal the tab bar connects to its menu.
 */
#include "TabBarMenuButton.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "TabStripLayout.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

TabBarMenuButton::TabBarMenuButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(TabStripLayout::menuButton);
    setAccessibleName(QStringLiteral("Tab menu"));
    setFocusPolicy(Qt::NoFocus);
}

void TabBarMenuButton::setDark(bool dark)
{
    m_dark = dark;
    update();
}

QSize TabBarMenuButton::sizeHint() const
{
    return TabStripLayout::menuButton;
}

void TabBarMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The horizontal ellipsis turned a quarter about its centre.
    painter.translate(QRectF(rect()).center());
    painter.rotate(90);
    // Centred on the origin, which translate() has moved to the button's centre: a side of 10 runs
    // from -5 to 5.
    const QRectF box(-glyphSide / 2.0, -glyphSide / 2.0, glyphSide, glyphSide);
    SymbolIcons::paint(painter, QStringLiteral("ellipsis"), box, ShadeStyle::secondaryText(m_dark));
}
