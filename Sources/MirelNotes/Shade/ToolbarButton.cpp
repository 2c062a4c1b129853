/*
 * Paints a flat symbol button whose look comes from setLook() and the hover flag. The theme is
 * read from the AppState at each paint, so a theme change needs only a repaint, and the AppState
 * must outlive the button.
 */
#include "ToolbarButton.h"

#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

namespace {

constexpr double cornerRadius = 6;
constexpr int glyphSize = 13;

} // namespace

ToolbarButton::ToolbarButton(const AppState& appState, QWidget* parent)
    : QAbstractButton(parent)
    , m_appState(appState)
{
    setFixedSize(side, side);
    // A click must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void ToolbarButton::setLook(const QString& icon, const QString& helpText, bool active)
{
    m_icon = icon;
    m_active = active;
    setToolTip(helpText);
    update();
}

void ToolbarButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolbarButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    const bool dark = m_appState.isDarkTheme();
    // A disabled button is never lit, even when active or hovered.
    const bool lit = isEnabled() && (m_active || m_hovering);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (lit) {
        QColor fill = ShadeStyle::primaryText(dark);
        // Active wins over hovered, so hovering an active button changes nothing.
        fill.setAlphaF(m_active ? 0.15f : 0.12f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    QColor ink = lit ? ShadeStyle::primaryText(dark) : ShadeStyle::secondaryText(dark);
    // Scales the colour's own alpha instead of replacing it: 0.5 would become 0.2.
    if (!isEnabled())
        ink.setAlphaF(ink.alphaF() * 0.4f);
    const QRectF glyph((width() - glyphSize) / 2.0, (height() - glyphSize) / 2.0, glyphSize, glyphSize);
    SymbolIcons::paint(painter, m_icon, glyph, ink);
}
