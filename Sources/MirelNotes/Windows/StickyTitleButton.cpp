#include "StickyTitleButton.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

namespace {

constexpr double stickySymbolSide = 9;
constexpr double stickyRestingOpacity = 0.5;

} // namespace

StickyTitleButton::StickyTitleButton(const QString& icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setFixedSize(14, 14);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void StickyTitleButton::setSymbol(const QString& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    update();
}

void StickyTitleButton::setDark(bool dark)
{
    m_dark = dark;
    update();
}

void StickyTitleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = ShadeStyle::primaryText(m_dark);
    color.setAlphaF(float(m_hovering ? 1.0 : stickyRestingOpacity));
    QRectF symbol(0, 0, stickySymbolSide, stickySymbolSide);
    symbol.moveCenter(QRectF(rect()).center());
    SymbolIcons::paint(painter, m_icon, symbol, color);
}

void StickyTitleButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StickyTitleButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
